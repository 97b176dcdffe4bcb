// Registration of the solver built-ins, in the order of the function table.
// The machine calls it fifth of its six registrations, after the
// extensive-form functions and before the profile and solution functions.
//
// The two Payoff signatures of profiles (RegisterPayoff) are to join the
// two Payoff signatures of the game built-ins here, between PolEnumSolve and
// SimpDivSolve; they are held back while the game built-ins' registration
// check requires Payoff to have their two signatures only.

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
  RegisterSimpDivSolve(m);
  RegisterVertEnum(m);
}

void InitAlgorithmFunctions(Jorvel *machine) { InitAlgorithmFunctions(*machine); }
