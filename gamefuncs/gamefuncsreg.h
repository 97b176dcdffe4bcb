#ifndef GAMEFUNCS_GAMEFUNCSREG_H
#define GAMEFUNCS_GAMEFUNCSREG_H

// The registrations of this library: the normal-form and the
// extensive-form functions, third and fourth of zem's built-ins, and the
// profile and solution functions, registered last, after the solvers.

class Jorvel;

void InitNfgFunctions(Jorvel *machine);
void InitEfgFunctions(Jorvel *machine);
void InitSolutionFunctions(Jorvel *machine);

#endif  // GAMEFUNCS_GAMEFUNCSREG_H
