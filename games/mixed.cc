// Mixed profiles: construction, the payoff walks, regrets and the Liapunov
// value.
//
// The walks run over the players with explicit arrays instead of
// recursion (a game may have many players): level k holds the next support
// position to try, the running cell and the running sum (or probability).
// In double the additions happen in the order of the nested sums
// sum_s1 p1 (sum_s2 p2 (...)), so results do not depend on how the walk is
// organised.

#include "games/mixed.h"

#include <utility>

namespace {

// Converts the integer 0, so for gNumber the result is exact. The walks compare entries with it
// and start their sums from it.
template <class T>
T Zero() {
  return T(0);
}
template <class T>
T One() {
  return T(1);
}
// The primary template has no definition, so a T without one of the specialisations below fails to
// build instead of getting a division of the wrong kind.
template <class T>
T Reciprocal(int n);
template <>
double Reciprocal<double>(int n) {
  return 1.0 / n;
}
template <>
gRational Reciprocal<gRational>(int n) {
  return gRational(1, n);
}
// Goes through gRational to stay exact; wrapping 1.0 / n would turn the centroid's entries into
// doubles.
template <>
gNumber Reciprocal<gNumber>(int n) {
  return gNumber(gRational(1, n));
}

}  // namespace

template <class T>
MixedProfile<T>::MixedProfile(const NFSupport &s)
    : gPVector<T>(s.NumStrats()), nfg(&s.Game()), support(s) {
  // Must come before the shares are formed: it refuses an empty group, for which Reciprocal would
  // divide by 0.
  BuildIndex();
  for (int pl = 1; pl <= NumPlayers(); ++pl) {
    // A player with 4 support strategies gets 1/4 in each entry.
    const T share = Reciprocal<T>(GroupLength(pl));
    for (int j = 1; j <= GroupLength(pl); ++j) (*this)(pl, j) = share;
  }
  nfg->RefreshDoublePayoffs();
}

template <class T>
MixedProfile<T>::MixedProfile(const MixedProfile<T> &p)
    : gPVector<T>(p), nfg(p.nfg), support(p.support), stratIndex(p.stratIndex),
      scratchValue(p.scratchValue), scratchPos(p.scratchPos), scratchCell(p.scratchCell),
      scratchPlayer(p.scratchPlayer) {
  nfg->RefreshDoublePayoffs();
}

template <class T>
MixedProfile<T>::~MixedProfile() = default;

// Shape and support must already be set. The indices are stored so that a cell number is 1 plus
// the sum of one index per player.
template <class T>
void MixedProfile<T>::BuildIndex() {
  const int n = NumPlayers();
  for (int pl = 1; pl <= n; ++pl) {
    if (support.NumStrats(pl) < 1) {
      throw NfgError("MixedProfile: player " + ToText(pl) +
                     " has no strategy in the support");
    }
  }
  stratIndex.assign(this->Length(), 0);
  for (int pl = 1; pl <= n; ++pl) {
    const gBlock<Strategy *> &strats = support.Strategies(pl);
    for (int j = 1; j <= strats.Length(); ++j)
      stratIndex[GroupStart(pl) + j - 1] = strats[j]->GetIndex();
  }
  // Players are numbered from 1 and a walk over m free players uses levels 0 to m, so n + 1 slots
  // always suffice. Even the const payoff methods write these arrays, so two walks on the same
  // profile must not overlap.
  scratchValue.assign(n + 1, Zero<T>());
  scratchPos.assign(n + 1, 0);
  scratchCell.assign(n + 1, 0);
  scratchPlayer.assign(n + 1, 0);
}

template <class T>
MixedProfile<T> &MixedProfile<T>::operator=(const MixedProfile<T> &p) {
  if (this == &p || nfg != p.nfg) return *this;
  // Tested before the first member changes, so a throw leaves the profile as it was.
  if (!this->SameShape(p)) throw typename gVector<T>::BadDim();
  support = p.support;
  gPVector<T>::operator=(p);
  // Has to follow the support, since the same shape may stand for different strategies. The
  // scratch arrays can stay: the game, and so the number of players, is the same.
  stratIndex = p.stratIndex;
  return *this;
}

template <class T>
bool MixedProfile<T>::operator==(const MixedProfile<T> &p) const {
  return nfg == p.nfg && gPVector<T>::operator==(p);
}

template <class T>
void MixedProfile<T>::CheckPlayer(int pl) const {
  if (pl < 1 || pl > NumPlayers()) throw typename gArray<T>::BadIndex();
}

// ---------------------------------------------------------------- payoffs

template <class T>
T MixedProfile<T>::Payoff(const NFOutcome *o, int pl) const {
  if constexpr (std::same_as<T, double>) {
    return o->DoublePayoffs()[pl];
  } else if constexpr (std::same_as<T, gRational>) {
    return o->Payoffs()[pl].ToRational();
  } else {
    return o->Payoffs()[pl];
  }
}

// The cell number is 1-based, and a cell without an outcome pays 0 to everyone.
template <class T>
T MixedProfile<T>::LeafPayoff(int cell, int pl, bool cacheCurrent) const {
  const NFOutcome *o = nfg->Cells()[cell - 1];
  if (!o) return Zero<T>();
  if constexpr (std::same_as<T, double>) {
    // The current payoff as a double: the cache when it is up to date.
    return cacheCurrent ? o->DoublePayoffData()[pl - 1] : o->PayoffData()[pl - 1].ToDouble();
  } else {
    (void)cacheCurrent;
    return Payoff(o, pl);
  }
}

// Depth-first walk over the support, one level per player, that forms the nested sums from the
// inside out. With entries (1/2, 1/2) and (1/4, 3/4) and payoffs 4, 0 in the first row and 0, 4 in
// the second, the inner sums are 1 and 3, and the result is 1/2 + 3/2 = 2.
template <class T>
T MixedProfile<T>::Payoff(int pl) const {
  CheckPlayer(pl);
  const int n = NumPlayers();
  const bool cacheCurrent = nfg->DoublePayoffsCurrent();
  const T *prob = this->Begin();
  const int *index = stratIndex.data();
  const T zero = Zero<T>();
  std::vector<T> &sum = scratchValue;
  std::vector<int> &pos = scratchPos, &cell = scratchCell;

  int k = 0;  // 0-based level: player k + 1
  cell[0] = 1;
  pos[0] = 0;
  sum[0] = zero;
  for (;;) {
    T v;
    const int start = GroupStart(k + 1), len = GroupLength(k + 1);
    // The last player's level is summed in place, without descending; in a one-player game this is
    // the whole walk.
    if (k == n - 1) {
      v = zero;
      for (int j = 0; j < len; ++j) {
        const T &p = prob[start + j];
        if (p == zero) continue;
        v += p * LeafPayoff(cell[k] + index[start + j], pl, cacheCurrent);
      }
    } else {
      int j = pos[k];
      while (j < len && prob[start + j] == zero) ++j;
      if (j < len) {
        // Stores the position after the one being entered: the walk resumes there, and the return
        // step subtracts 1 to find the entry to weight with.
        pos[k] = j + 1;
        cell[k + 1] = cell[k] + index[start + j];
        ++k;
        pos[k] = 0;
        sum[k] = zero;
        continue;
      }
      v = sum[k];
    }
    // Level k is complete with value v: hand it to the level above.
    if (k == 0) return v;
    // After the decrement, k is the level that descended, so its own sum takes the finished value
    // times the entry it descended through.
    --k;
    sum[k] += prob[GroupStart(k + 1) + pos[k] - 1] * v;
  }
}

// Unlike the nested sums of Payoff(pl), this carries the product of probabilities downwards and
// adds complete terms at the leaves. baseCell must already hold the 1 and the index of every held
// player, whose own entries are ignored.
template <class T>
T MixedProfile<T>::FixedWalk(int pl, const std::vector<char> &fixed, int baseCell) const {
  const int n = NumPlayers();
  const T *prob = this->Begin();
  const int *index = stratIndex.data();
  const T zero = Zero<T>();
  std::vector<int> &freePlayer = scratchPlayer;
  int m = 0;
  for (int i = 1; i <= n; ++i)
    if (!fixed[i]) freePlayer[m++] = i;

  std::vector<T> &running = scratchValue;  // running[d]: probability at level d
  std::vector<int> &pos = scratchPos, &cell = scratchCell;
  T result = zero;
  int d = 0;
  running[0] = One<T>();
  cell[0] = baseCell;
  pos[0] = 0;
  for (;;) {
    // All free players are placed. When every player is held, m is 0 and this reads the single
    // cell baseCell with weight 1.
    if (d == m) {
      const NFOutcome *o = nfg->Cells()[cell[d] - 1];
      if (o) result = running[d] * Payoff(o, pl) + result;
    } else {
      const int start = GroupStart(freePlayer[d]), len = GroupLength(freePlayer[d]);
      int j = pos[d];
      while (j < len && !(prob[start + j] > zero)) ++j;
      if (j < len) {
        pos[d] = j + 1;
        cell[d + 1] = cell[d] + index[start + j];
        running[d + 1] = running[d] * prob[start + j];
        ++d;
        pos[d] = 0;
        continue;
      }
    }
    // Both a leaf and an exhausted level back up here; the level above continues from its stored
    // pos.
    if (d == 0) return result;
    --d;
  }
}

template <class T>
T MixedProfile<T>::Payoff(int pl, int pl1, int j1) const {
  CheckPlayer(pl);
  CheckPlayer(pl1);
  if (j1 < 1 || j1 > GroupLength(pl1)) throw typename gArray<T>::BadIndex();
  std::vector<char> fixed(NumPlayers() + 1, 0);
  fixed[pl1] = 1;
  return FixedWalk(pl, fixed, 1 + stratIndex[GroupStart(pl1) + j1 - 1]);
}

// Takes the index from s itself and not from stratIndex, which is why s need not be in the
// support. A strategy of another game raises BadIndex.
template <class T>
T MixedProfile<T>::Payoff(int pl, const Strategy *s) const {
  CheckPlayer(pl);
  const int pl1 = s->Player()->GetNumber();
  if (s->Player()->Game() != nfg) throw typename gArray<T>::BadIndex();
  std::vector<char> fixed(NumPlayers() + 1, 0);
  fixed[pl1] = 1;
  return FixedWalk(pl, fixed, 1 + s->GetIndex());
}

template <class T>
T MixedProfile<T>::Payoff(int pl, int pl1, int j1, int pl2, int j2) const {
  CheckPlayer(pl);
  CheckPlayer(pl1);
  CheckPlayer(pl2);
  // One player cannot play two strategies at once, and adding both indices would not name their
  // cell. This precedes the range check, so j1 and j2 go unchecked here.
  if (pl1 == pl2) return Zero<T>();
  if (j1 < 1 || j1 > GroupLength(pl1) || j2 < 1 || j2 > GroupLength(pl2))
    throw typename gArray<T>::BadIndex();
  std::vector<char> fixed(NumPlayers() + 1, 0);
  fixed[pl1] = fixed[pl2] = 1;
  return FixedWalk(pl, fixed,
                   1 + stratIndex[GroupStart(pl1) + j1 - 1] + stratIndex[GroupStart(pl2) + j2 - 1]);
}

// The walk of FixedWalk with pl1 left out of the cell, so each leaf serves all of pl1's strategies
// and one walk replaces one per strategy. v must accept the indices 1 to the size of pl1's
// support.
template <class T>
void MixedProfile<T>::Payoff(int pl, int pl1, gArray<T> &v) const {
  CheckPlayer(pl);
  CheckPlayer(pl1);
  const int len1 = GroupLength(pl1), start1 = GroupStart(pl1);
  for (int i = 1; i <= len1; ++i) v[i] = Zero<T>();
  const int n = NumPlayers();
  const T *prob = this->Begin();
  const int *index = stratIndex.data();
  const T zero = Zero<T>();
  NFOutcome *const *cells = nfg->Cells();
  std::vector<int> &freePlayer = scratchPlayer;
  int m = 0;
  for (int i = 1; i <= n; ++i)
    if (i != pl1) freePlayer[m++] = i;

  std::vector<T> &running = scratchValue;
  std::vector<int> &pos = scratchPos, &cell = scratchCell;
  int d = 0;
  running[0] = One<T>();
  cell[0] = 1;
  pos[0] = 0;
  for (;;) {
    if (d == m) {
      for (int i = 1; i <= len1; ++i) {
        // Only here is pl1's index added; the running cell holds just the free players' indices.
        const NFOutcome *o = cells[cell[d] + index[start1 + i - 1] - 1];
        if (o) v[i] = running[d] * Payoff(o, pl) + v[i];
      }
    } else {
      const int start = GroupStart(freePlayer[d]), len = GroupLength(freePlayer[d]);
      int j = pos[d];
      while (j < len && !(prob[start + j] > zero)) ++j;
      if (j < len) {
        pos[d] = j + 1;
        cell[d + 1] = cell[d] + index[start + j];
        running[d + 1] = running[d] * prob[start + j];
        ++d;
        pos[d] = 0;
        continue;
      }
    }
    if (d == 0) return;
    --d;
  }
}

// ---------------------------------------------------------------- measures

template <class T>
void MixedProfile<T>::Regret(gPVector<T> &r) const {
  for (int i = 1; i <= NumPlayers(); ++i) {
    const T pay = Payoff(i);
    const gArray<Strategy *> &strats = nfg->Strategies(i);
    for (int j = 1; j <= strats.Length(); ++j) {
      const T v = Payoff(i, strats[j]);
      r(i, j) = v > pay ? v - pay : pay - pay;
    }
  }
}

template <class T>
T MixedProfile<T>::MaxRegret() const {
  gPVector<T> r(nfg->NumStrats());
  Regret(r);
  T best = Zero<T>();
  for (int k = r.First(); k <= r.Last(); ++k)
    if (r[k] > best) best = r[k];
  return best;
}

// Per player, adds the squared gains of the strategies over the average payoff and the two
// penalties. With entries (1.5, -0.5) and strategy payoffs 2 and 4, the average is 1, the gains 1
// and 3 give 10, the negative entry gives 100 * 0.25 = 25, and the sum of 1 adds nothing: 35.
template <class T>
T MixedProfile<T>::LiapValue() const {
  // Weights of the penalties for negative entries and for groups that do
  // not sum to 1.
  static const T kNegativeWeight = T(100), kSumWeight = T(100);
  const T zero = Zero<T>();
  MixedProfile<T> q(*this);
  gPVector<T> u(this->Lengths());  // all zero
  T result = zero;
  for (int i = 1; i <= NumPlayers(); ++i) {
    const int len = GroupLength(i);
    // Group i of u is still zero at this point, so this clears the player's group in q.
    for (int j = 1; j <= len; ++j) q(i, j) = u(i, j);
    T avg = zero, sum = zero;
    for (int j = 1; j <= len; ++j) {
      q(i, j) = One<T>();
      T x = (*this)(i, j);
      // q plays strategy j alone for player i. The plain walk keeps the other players' negative
      // entries, which the fixed-strategy forms would skip.
      u(i, j) = q.Payoff(i);
      avg += x * u(i, j);
      sum += x;
      // Keeps only the negative part for the penalty; it must follow avg and sum, which need the
      // full entry.
      if (x > zero) x = zero;
      result += (kNegativeWeight * x) * x;
      q(i, j) = zero;
    }
    // Restores the group, so that the next players are measured against the real profile.
    for (int j = 1; j <= len; ++j) q(i, j) = (*this)(i, j);
    // A second loop, because the gains need the finished average.
    for (int j = 1; j <= len; ++j) {
      T x = u(i, j) - avg;
      if (x <= zero) x = zero;
      result += x * x;
    }
    T x = sum - One<T>();
    result += (kSumWeight * x) * x;
  }
  return result;
}

// The header declares these three instantiations extern, so other units link to the code generated
// here. A further T needs a line in both places and its own Reciprocal.
template class MixedProfile<double>;
template class MixedProfile<gRational>;
template class MixedProfile<gNumber>;
