#ifndef GAMEFUNCS_SFGFUNCS_H
#define GAMEFUNCS_SFGFUNCS_H

// The sequence-form built-ins of the extensive-form library.

class Jorvel;

// Adds WriteSequenceForm, SequenceForm, SequenceFormStrats and
// SequenceFormConstraints, in this order.
void RegisterSequenceFormFunctions(Jorvel *machine);

#endif  // GAMEFUNCS_SFGFUNCS_H
