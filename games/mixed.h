#ifndef GAMES_MIXED_H
#define GAMES_MIXED_H

// Mixed-strategy profiles of a normal-form game, in double, gRational or
// gNumber arithmetic.
//
// A MixedProfile<T> is a gPVector<T> with one group per player and, in
// group i, one entry per strategy of player i in the profile's support, in
// support order: entry (i, j) is the probability of the j-th support
// strategy of player i. Entries are unconstrained (the solvers put any
// values in them); the measures say how negative entries and groups not
// summing to 1 count.
//
// Invariants:
//  - the support is a copy, of the same game, whose NumStrats() equal the
//    group lengths; every player keeps at least one strategy;
//  - stratIndex[k] is the contingency index of the support strategy whose
//    probability is the k-th flat entry (0-based), so the payoff walks add
//    indices to a running cell without looking at strategies;
//  - the scratch arrays are sized for the number of players; they hold no
//    state between calls.
//
// Every constructor refreshes the game's double payoff cache. The double
// fixed-strategy forms read that cache, so after an edit of the game they
// see the payoffs of the last refresh; the plain double payoff reads the
// current payoffs.

#include <concepts>
#include <vector>

#include "foundation/gnumber.h"
#include "foundation/gpvector.h"
#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "games/nfg.h"
#include "games/nfsupport.h"

class MixedSolution;
template <class T>
class BehavProfile;

template <class T>
class MixedProfile : public gPVector<T> {
 public:
  // The centroid of s: every entry of group i is 1/n, n the support size of
  // player i (an exact fraction for gRational and gNumber). A player
  // without support strategies is refused (NfgError).
  explicit MixedProfile(const NFSupport &s);
  MixedProfile(const MixedProfile<T> &p);
  // The record's profile over the full support of its game.
  explicit MixedProfile(const MixedSolution &s)
    requires std::same_as<T, gNumber>;
  // The mixed profile, over the full support of the reduced normal form of
  // b's game, equivalent to b (games/behavmixed.cc). Refused with
  // gException when that reduced form has not been built (or its Lexicon
  // has been dropped since).
  explicit MixedProfile(const BehavProfile<double> &b)
    requires std::same_as<T, double>;
  ~MixedProfile() override;

  // Nothing when p is this profile or belongs to another game; otherwise
  // the support and the entries of p. Profiles of different shape raise
  // gVector<T>::BadDim and nothing changes.
  MixedProfile<T> &operator=(const MixedProfile<T> &p);
  // Same game and equal entries (supports not compared).
  bool operator==(const MixedProfile<T> &p) const;
  bool operator!=(const MixedProfile<T> &p) const { return !(*this == p); }

  Nfg &Game() const { return *nfg; }
  const NFSupport &Support() const { return support; }
  int NumPlayers() const { return nfg->NumPlayers(); }

  // ---- payoffs (pl, pl1, pl2 player numbers; j1, j2 support positions)
  // Player pl's payoff at outcome o (not null) in this arithmetic: the
  // cached double, the exact rational, or the stored gNumber.
  T Payoff(const NFOutcome *o, int pl) const;
  // Expected payoff of pl. Entries equal to zero are skipped with their
  // subtree (a double 0.0 is not an exact zero in gNumber).
  T Payoff(int pl) const;
  // Expected payoff of pl when pl1 plays its j1-th support strategy. The
  // fixed-strategy forms skip entries <= 0.
  T Payoff(int pl, int pl1, int j1) const;
  // ... when the player of s plays s, in the support or not.
  T Payoff(int pl, const Strategy *s) const;
  // ... when pl1 plays j1 and pl2 plays j2; 0 when pl1 == pl2.
  T Payoff(int pl, int pl1, int j1, int pl2, int j2) const;
  // v[j] = the payoff of pl when pl1 plays its j-th support strategy, for
  // every support position j of pl1 (v indexed by those positions).
  void Payoff(int pl, int pl1, gArray<T> &v) const;

  // ---- measures
  // r, shaped like the full game, receives every strategy's regret: the
  // gain over Payoff(i), or a zero of the payoff's precision.
  void Regret(gPVector<T> &r) const;
  // The largest regret, from an exact 0.
  T MaxRegret() const;
  // The Liapunov value (weights 100 on negative entries and on the groups'
  // distance from 1).
  T LiapValue() const;

  // ---- dominance (games/nfdommix.cc)
  // Whether some player's mixed strategy is dominated by another mixture
  // of its support strategies, tested exactly (precision 1) or in doubles
  // (precision 0); any other precision gives false.
  bool IsDominated(bool strong, int precision, gOutput &tracefile) const
    requires std::same_as<T, gNumber>;
  // Whether player pl's mixed strategy is dominated.
  bool IsDominated(int pl, bool strong, gOutput &tracefile) const
    requires(!std::same_as<T, gNumber>);

 private:
  // Checks the support and the game's players, builds stratIndex, sizes
  // the scratch arrays.
  void BuildIndex();
  // Offset of group pl's first entry in the flat storage.
  int GroupStart(int pl) const { return this->SegmentStart(pl); }
  int GroupLength(int pl) const { return this->svlen[pl]; }
  // The payoff of pl in cell c, read the way Payoff(int) reads it.
  T LeafPayoff(int cell, int pl, bool cacheCurrent) const;
  // The walk of the fixed-strategy forms: the players with fixed[i] set
  // are held, the running cell starts at baseCell; every leaf adds
  // prob * payoff to the result.
  T FixedWalk(int pl, const std::vector<char> &fixed, int baseCell) const;
  void CheckPlayer(int pl) const;

  Nfg *nfg;
  NFSupport support;
  std::vector<int> stratIndex;
  mutable std::vector<T> scratchValue;
  mutable std::vector<int> scratchPos, scratchCell, scratchPlayer;
};

extern template class MixedProfile<double>;
extern template class MixedProfile<gRational>;
extern template class MixedProfile<gNumber>;

#endif  // GAMES_MIXED_H
