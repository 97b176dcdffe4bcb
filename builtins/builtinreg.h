#ifndef BUILTINS_BUILTINREG_H
#define BUILTINS_BUILTINREG_H

// The registrations of this library, first and second of zem's built-ins:
// the general functions (operators, output and input, formats, help,
// variables, environment), then the list and text functions.

class Jorvel;

void InitGeneralFunctions(Jorvel *machine);
void InitListFunctions(Jorvel *machine);

#endif  // BUILTINS_BUILTINREG_H
