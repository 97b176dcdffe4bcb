// Registration of the solver built-ins, in the order of the function table.
// The machine calls it fifth of its six registrations, after the
// extensive-form functions and before the profile and solution functions.
//
// Payoff[profile->MIXED, player->NFPLAYER] (RegisterPayoff) is to join the
// two Payoff signatures of the game built-ins here, between Nfg and
// SimpDivSolve; it is held back while the game built-ins' registration check
// requires Payoff to have their two signatures only.

#include "language/builtinreg.h"
#include "language/jorvel.h"
#include "solverfuncs/sfregister.h"

void InitAlgorithmFunctions(Jorvel &machine) {
  Jorvel *m = &machine;
  RegisterAgentForm(m);
  RegisterEnumMixedSolve(m);
  RegisterEnumPureSolve(m);
  RegisterQreGridSolve(m);
  RegisterQreSolve(m);
  RegisterLcpSolve(m);
  RegisterLiapSolve(m);
  RegisterLpSolve(m);
  RegisterNfg(m);
  RegisterSimpDivSolve(m);
  RegisterVertEnum(m);
}

void InitAlgorithmFunctions(Jorvel *machine) { InitAlgorithmFunctions(*machine); }
