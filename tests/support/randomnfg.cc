// Random normal-form games; see randomnfg.h.

#include "support/randomnfg.h"

namespace randomnfg {

std::unique_ptr<Nfg> RandomNfg(const std::vector<int> &dims, int values, std::mt19937 &rng) {
  // Payoffs run from 0 to values - 1; values must be positive, being the divisor.
  return RandomNfgOf(dims, [&](int) { return gNumber(static_cast<int>(rng() % values)); });
}

bool HasPureEquilibrium(const Nfg &game) {
  const int players = game.NumPlayers();
  // stride[pl]: the cell-index step of one strategy of pl (player 1 fastest).
  std::vector<int> stride(players + 1, 1);
  for (int pl = 2; pl <= players; pl++) stride[pl] = stride[pl - 1] * game.NumStrats(pl - 1);
  for (int c = 0; c < game.NumCells(); c++) {
    bool stable = true;
    for (int pl = 1; pl <= players && stable; pl++) {
      // With dimensions 2 and 3 the strides are 1 and 2: c = 5 gives player 2 strategy 5 / 2 % 3 =
      // 2, and its s = 0 is cell 5 - 4 = 1.
      const int own = c / stride[pl] % game.NumStrats(pl);
      const double here = game.Payoff(game.CellOutcome(c + 1), pl).ToDouble();
      for (int s = 0; s < game.NumStrats(pl) && stable; s++) {
        const int other = c + (s - own) * stride[pl];
        // Equal payoffs keep the cell stable, so s == own needs no special case.
        stable = game.Payoff(game.CellOutcome(other + 1), pl).ToDouble() <= here;
      }
    }
    if (stable) return true;
  }
  return false;
}

std::unique_ptr<Nfg> RandomNfgWithoutPureEquilibrium(const std::vector<int> &dims, int values,
                                                     std::mt19937 &rng, int draws) {
  std::unique_ptr<Nfg> game = RandomNfg(dims, values, rng);
  // The draw above is the first, so draws below 1 still yields a game.
  for (int d = 1; d < draws && HasPureEquilibrium(*game); d++) game = RandomNfg(dims, values, rng);
  return game;
}

}  // namespace randomnfg
