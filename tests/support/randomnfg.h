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

}  // namespace randomnfg

#endif  // TESTS_SUPPORT_RANDOMNFG_H
