// Registration of the solver built-ins, in the order of the function table.
// The machine calls it fifth of its six registrations, after the
// extensive-form functions and before the profile and solution functions:
// Payoff joins the signatures the game built-ins registered under that
// name, and the solution built-ins later add theirs to Behav.

#include "language/builtinreg.h"
#include "language/jorvel.h"
#include "solverfuncs/sfregister.h"

void InitAlgorithmFunctions(Jorvel &machine) {
  Jorvel *m = &machine;
  RegisterEnumMixedSolve(m);
  RegisterQreSolve(m);
  RegisterLcpSolve(m);
  RegisterLpSolve(m);
  RegisterVertEnum(m);
}

void InitAlgorithmFunctions(Jorvel *machine) { InitAlgorithmFunctions(*machine); }
