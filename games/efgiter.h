#ifndef GAMES_EFGITER_H
#define GAMES_EFGITER_H

// Iterators over the pure behaviour strategy combinations of an extensive
// form restricted to a support: each holds a pure profile whose choice at
// every set it steps follows its position there.
//
// Positions live in a vector shaped like the game's NumInfosets():
// (pl, iset) is the position of the chosen action among the support's
// actions at that set, not the action's number. Sets the support leaves
// without actions are never stepped. An iterator is valid while its game's
// structure is unchanged; it owns a copy of its support.
//
// NextContingency is an odometer: the last counted player's last active
// set is the fastest digit, the first one's first set the slowest; a full
// cycle from First() visits every combination once and then answers false,
// with every stepped set back at its first action.

#include "foundation/gblock.h"
#include "foundation/glist.h"
#include "foundation/gpvector.h"
#include "foundation/gvector.h"
#include "games/behavpure.h"
#include "games/efg.h"
#include "games/efsupport.h"

// What the three iterators share: the game, the support copy, the pure
// profile, the positions and the payoff vector.
class EfgIterBase {
 public:
  // Every player's payoff of the current combination into the payoff
  // vector; returns player pl's.
  gNumber Payoff(int pl);
  void Payoff(gVector<gNumber> &payoff) const;
  // Writes the positions.
  void Dump(gOutput &out) const;
  const PureBehavProfile<gNumber> &Profile() const { return profile; }

 protected:
  explicit EfgIterBase(const EFSupport &s);
  EfgIterBase(const EfgIterBase &b) = default;

  // Position k and the support's k-th action at (pl, iset); BadIndex when
  // the support has no such action.
  void Choose(int pl, int iset, int k);
  // One odometer step at (pl, iset): false, back at 1, after the last.
  bool Step(int pl, int iset);
  // The odometer over the active, counted sets other than (frozenPl,
  // frozenSet).
  bool NextContingency(const gBlock<gBlock<bool>> &active, const gBlock<int> &counts, int frozenPl,
                       int frozenSet);

  FullEfg *game;
  EFSupport support;
  PureBehavProfile<gNumber> profile;
  gPVector<int> positions;
  gVector<gNumber> payoffs;
};

class EfgContIter;

class EfgIter : public EfgIterBase {
 public:
  explicit EfgIter(FullEfg &e);
  explicit EfgIter(const EFSupport &s);
  EfgIter(const EfgIter &it) = default;
  explicit EfgIter(const EfgContIter &it);
  ~EfgIter() = default;

  // Profile and positions, between iterators of one game only.
  EfgIter &operator=(const EfgIter &it);

  // Every set at its first support action.
  void First();
  bool Next(int pl, int iset);
  // False, with nothing changed, unless pl, iset and act lie in range.
  bool Set(int pl, int iset, int act);
};

class EfgContIter : public EfgIterBase {
  friend class EfgIter;

 public:
  // The sets reachable under s are active; every set counts.
  explicit EfgContIter(const EFSupport &s);
  // Only the listed sets are active and counted.
  EfgContIter(const EFSupport &s, const gList<Infoset *> &active);
  ~EfgContIter() = default;

  // Records the frozen set, then First().
  void Freeze(int pl, int iset);
  // Every set but the frozen one at position 1, the active ones at their
  // first support action; the frozen set keeps its own.
  void First();
  // Only at the frozen set (no range test: the support's BadIndex).
  void Set(int pl, int iset, int act);
  void Set(const Action *a);
  // The odometer step at the frozen set; true with nothing changed
  // elsewhere.
  bool Next(int pl, int iset);
  bool NextContingency();

 private:
  int frozenPl = 0, frozenSet = 0;
  gBlock<gBlock<bool>> isActive;
  gBlock<int> numActiveInfosets;
};

class EfgConditionalContIter : public EfgIterBase {
 public:
  // Every set active.
  explicit EfgConditionalContIter(const EFSupport &s);
  // Only the listed sets active.
  EfgConditionalContIter(const EFSupport &s, const gList<Infoset *> &active);
  ~EfgConditionalContIter() = default;

  void First();
  // No range test: the support's BadIndex.
  void Set(int pl, int iset, int act);
  void Set(const Action *a);
  bool Next(int pl, int iset);
  bool NextContingency();
  using EfgIterBase::Payoff;
  // Player pl's payoff of play starting at n, chance weighted.
  gNumber Payoff(const Node *n, int pl) const;

 private:
  gBlock<gBlock<bool>> isActive;
  gBlock<int> numActiveInfosets;
};

#endif  // GAMES_EFGITER_H
