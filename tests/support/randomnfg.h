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
// strategy) whose payoff for player pl in each cell is draw(pl), drawn
// player by player within a cell, cell by cell.
template <class Draw>
std::unique_ptr<Nfg> RandomNfgOf(const std::vector<int> &dims, Draw &&draw) {
  gArray<int> dim(static_cast<int>(dims.size()));
  for (size_t i = 0; i < dims.size(); i++) dim[static_cast<int>(i) + 1] = dims[i];
  auto game = std::make_unique<Nfg>(dim);
  for (int c = 1; c <= game->NumCells(); c++) {
    NFOutcome *o = game->NewOutcome();
    for (int pl = 1; pl <= game->NumPlayers(); pl++) game->SetPayoff(o, pl, draw(pl));
    StrategyProfile profile(*game);
    int rest = c - 1;
    for (int pl = 1; pl <= game->NumPlayers(); pl++) {
      profile.Set(pl, game->Strategies(pl)[rest % dims[pl - 1] + 1]);
      rest /= dims[pl - 1];
    }
    game->SetOutcome(profile, o);
  }
  return game;
}

// RandomNfgOf with payoffs rng() % values; few values give many ties.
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
