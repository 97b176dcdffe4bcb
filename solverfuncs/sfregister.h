#ifndef SOLVERFUNCS_SFREGISTER_H
#define SOLVERFUNCS_SFREGISTER_H

// The registration of each solver built-in, one function per name, called
// by InitAlgorithmFunctions in the order of the function table.

class Jorvel;

void RegisterAgentForm(Jorvel *machine);
void RegisterBehav(Jorvel *machine);
void RegisterEnumMixedSolve(Jorvel *machine);
void RegisterEnumPureSolve(Jorvel *machine);
void RegisterQreGridSolve(Jorvel *machine);
void RegisterQreSolve(Jorvel *machine);
void RegisterLcpSolve(Jorvel *machine);
void RegisterLiapSolve(Jorvel *machine);
void RegisterLpSolve(Jorvel *machine);
void RegisterNfg(Jorvel *machine);
void RegisterPolEnumSolve(Jorvel *machine);
// Payoff of a behaviour or mixed profile, joining the game built-ins' Payoff.
void RegisterPayoff(Jorvel *machine);
void RegisterSimpDivSolve(Jorvel *machine);
void RegisterVertEnum(Jorvel *machine);

// The solver functions, fifth of zem's built-ins; the machine calls the
// first, the second is the same on a machine given by reference.
void InitAlgorithmFunctions(Jorvel *machine);
void InitAlgorithmFunctions(Jorvel &machine);

#endif  // SOLVERFUNCS_SFREGISTER_H
