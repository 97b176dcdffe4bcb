#ifndef TESTS_SUPPORT_RANDOMNFG_H
#define TESTS_SUPPORT_RANDOMNFG_H

// Random normal-form games for the solver tests and benchmarks. Every cell
// has an outcome of its own; cell c (1-based) has player 1's strategy
// changing fastest, so a seed gives the same game to a test and a bench.

#include <memory>
#include <random>
#include <vector>

#include "games/nfg.h"

namespace randomnfg {

// A game with the given dimensions (at least one player, each at least one
// strategy) whose payoffs are drawn as rng() % values, player by player
// within a cell, cell by cell; few values give many ties.
std::unique_ptr<Nfg> RandomNfg(const std::vector<int> &dims, int values, std::mt19937 &rng);

// Whether some cell is a pure equilibrium: no player gains by a change of
// its own strategy. Every cell must have an outcome, as RandomNfg's do.
bool HasPureEquilibrium(const Nfg &game);

// The first game RandomNfg draws that has no pure equilibrium, so that a
// solver has to mix (at most `draws` draws; the last one otherwise).
std::unique_ptr<Nfg> RandomNfgWithoutPureEquilibrium(const std::vector<int> &dims, int values,
                                                     std::mt19937 &rng, int draws = 1000);

}  // namespace randomnfg

#endif  // TESTS_SUPPORT_RANDOMNFG_H
