/*
 * Spreads a profile given on a support over the full game: both overloads walk the game's own
 * strategies or actions with a running index and ask the support for the number under which the
 * profile holds that entry.
 */
#include "solvers/wholegame.h"

gVector<double> WholeGameProbabilities(const Nfg &game, const MixedProfile<double> &p) {
  gVector<double> probs(game.MixedProfileLength());
  int k = 1;
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int st = 1; st <= game.NumStrats(pl); st++, k++) {
      // If player 1 has three strategies and the support keeps 1 and 3, strategy 3 has number 2,
      // so probs[3] reads p(1, 2).
      const int j = p.Support().StrategyNumber(game.Strategies(pl)[st]);
      probs[k] = j > 0 ? p(pl, j) : 0.0;
    }
  return probs;
}

gVector<double> WholeGameProbabilities(const FullEfg &game, const BehavProfile<double> &p) {
  gVector<double> probs(game.NumPlayerActions());
  int k = 1;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    const EFPlayer *player = game.Players()[pl];
    for (int iset = 1; iset <= player->NumInfosets(); iset++) {
      const Infoset *s = player->Infosets()[iset];
      for (int a = 1; a <= s->NumActions(); a++, k++) {
        const int j = p.Support().ActionNumber(s->Actions()[a]);
        probs[k] = j > 0 ? p(pl, iset, j) : 0.0;
      }
    }
  }
  return probs;
}
