#ifndef GAMES_NFGUTIL_H
#define GAMES_NFGUTIL_H

// Utilities on normal-form games: the game restricted to a support, the
// constant-sum test and the payoff bounds.

#include "foundation/gnumber.h"
#include "games/nfg.h"
#include "games/nfsupport.h"

// A new game (owned by the caller) that is N restricted to S: S's
// dimensions, N's player names and title (not its comment), the names of
// S's strategies, a copy of every outcome of N (used or not, same numbers)
// and, cell for cell, the outcomes of S's contingencies. A support that
// leaves a player no strategy is refused by the game's constructor.
Nfg *CompressNfg(const Nfg &N, const NFSupport &S);

// Whether every outcome's payoffs add up to the same total (gNumber
// comparisons, no tolerance); true without outcomes. Empty cells are not
// considered.
bool IsConstSum(const Nfg &N);

// Whether every cell pays the same total, an empty cell paying 0 to
// everyone: IsConstSum, and either the total is 0 or no cell is empty. This
// is what a solver that reads the game as constant-sum needs.
bool IsConstSumOverCells(const Nfg &N);

// The smallest (largest) payoff over every outcome, for every player when
// pl is 0 and for player pl otherwise; an exact 0 without outcomes.
gNumber MinPayoff(const Nfg &N, int pl);
gNumber MaxPayoff(const Nfg &N, int pl);

#endif  // GAMES_NFGUTIL_H
