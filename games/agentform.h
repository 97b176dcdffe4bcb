#ifndef GAMES_AGENTFORM_H
#define GAMES_AGENTFORM_H

// The agent normal form of an extensive form: one player (agent) per
// information set of the personal players, player 1's sets first, then
// player 2's, and so on; agent k's strategy j is action j of the k-th set,
// and agent k gets the payoff of the player owning the k-th set.
//
// Invariant: an agent form is associated with its extensive form from the
// moment it is built until its table is edited, it is destroyed, the
// extensive form is destroyed, or a newer agent form of the same game is
// built; while associated it is the game's agent form (Efg::GetAgentNfg).

#include "games/efg.h"
#include "games/nfg.h"

// The agent form of E over all actions: title E's title plus
// " (Agent Form)", agents and strategies named by their numbers, one new
// outcome per cell in walk order (the last agent fastest) with the payoffs
// of that choice of actions. A new game owned by the caller; E keeps a
// reference to it, and the agent form E had before loses its association.
// A table beyond NfgMaxCells is refused with NfgError before anything is
// built.
Nfg *AgentForm(FullEfg &E);

#endif  // GAMES_AGENTFORM_H
