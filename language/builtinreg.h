#ifndef LANGUAGE_BUILTINREG_H
#define LANGUAGE_BUILTINREG_H

// The registration functions of the built-in libraries, called by the
// machine at its construction in this order. Each is defined in its own
// library: the general and list functions in builtins/, the normal-form,
// extensive-form and solution functions in gamefuncs/, the solver functions
// in solverfuncs/.

class Jorvel;

void InitGeneralFunctions(Jorvel *machine);
void InitListFunctions(Jorvel *machine);
void InitNfgFunctions(Jorvel *machine);
void InitEfgFunctions(Jorvel *machine);
void InitAlgorithmFunctions(Jorvel *machine);
void InitSolutionFunctions(Jorvel *machine);

#endif  // LANGUAGE_BUILTINREG_H
