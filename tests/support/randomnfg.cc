// Random normal-form games; see randomnfg.h.

#include "support/randomnfg.h"

namespace randomnfg {

std::unique_ptr<Nfg> RandomNfg(const std::vector<int> &dims, int values, std::mt19937 &rng) {
  gArray<int> dim(static_cast<int>(dims.size()));
  for (size_t i = 0; i < dims.size(); i++) dim[static_cast<int>(i) + 1] = dims[i];
  auto game = std::make_unique<Nfg>(dim);
  for (int c = 1; c <= game->NumCells(); c++) {
    NFOutcome *o = game->NewOutcome();
    for (int pl = 1; pl <= game->NumPlayers(); pl++)
      game->SetPayoff(o, pl, gNumber(static_cast<int>(rng() % values)));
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

}  // namespace randomnfg
