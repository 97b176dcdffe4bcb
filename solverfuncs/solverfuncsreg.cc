// Registration of the solver built-ins, in the order of the function table.
// The machine calls it fifth of its six registrations, after the
// extensive-form functions and before the profile and solution functions.
// Payoff joins the two signatures of the game built-ins (outcomes) with the
// two of profiles.

#include "language/jorvel.h"
#include "solverfuncs/sfregister.h"

void InitAlgorithmFunctions(Jorvel &machine) {
  Jorvel *m = &machine;
  RegisterAgentForm(m);
  RegisterBehav(m);
  RegisterEnumMixedSolve(m);
  RegisterEnumPureSolve(m);
  RegisterQreGridSolve(m);
  RegisterQreSolve(m);
  RegisterLcpSolve(m);
  RegisterLiapSolve(m);
  RegisterLpSolve(m);
  RegisterNfg(m);
  RegisterPolEnumSolve(m);
  RegisterPayoff(m);
  RegisterSimpDivSolve(m);
  RegisterVertEnum(m);
}

void InitAlgorithmFunctions(Jorvel *machine) { InitAlgorithmFunctions(*machine); }
