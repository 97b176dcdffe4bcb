#ifndef GAMES_BEHAVPURE_H
#define GAMES_BEHAVPURE_H

// Pure behaviour profiles: one chosen action at every information set of
// every personal player, and the payoffs and set probabilities of the play
// they give, chance moves weighted by their probabilities.
//
// Invariant: every choice is an action of its own set.
//
// Payoffs count the outcome of every node on the path, interior nodes
// included, as the game's own payoff of pure choices, the behaviour
// profiles and the normal forms do; from a node, its own outcome counts.

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/gpvector.h"
#include "games/efg.h"

template <class T>
class PureBehavProfile {
 public:
  // Every set chooses its action 1; the game's double payoffs refreshed.
  explicit PureBehavProfile(const FullEfg &e);
  PureBehavProfile(const PureBehavProfile<T> &p);
  ~PureBehavProfile() = default;

  // Nothing when p is this profile or of another game.
  PureBehavProfile<T> &operator=(const PureBehavProfile<T> &p);

  const FullEfg &Game() const { return *m_game; }
  // a becomes the choice of its set.
  void Set(const Action *a);
  const Action *Get(const Infoset *s) const;

  // Player pl's payoff of play starting at n.
  T Payoff(const Node *n, int pl) const;
  // Every player's payoff of play from the root, into payoff (entries
  // 1..NumPlayers).
  void Payoff(gArray<T> &payoff) const;
  // probs(pl, iset): the probability that play reaches that personal set.
  void InfosetProbs(gPVector<T> &probs) const;
  // o's payoff for pl, 0 for a null outcome.
  T OutcomePayoff(const EFOutcome *o, int pl) const;

 private:
  // The walk of Payoff from n, adding into payoff.
  void Walk(const Node *n, gArray<T> &payoff) const;

  const FullEfg *m_game;
  gArray<gBlock<const Action *>> m_choices;
};

extern template class PureBehavProfile<gNumber>;

#endif  // GAMES_BEHAVPURE_H
