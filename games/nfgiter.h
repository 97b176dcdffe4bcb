#ifndef GAMES_NFGITER_H
#define GAMES_NFGITER_H

// Walks over the contingencies of a support.
//
// Both iterators copy their support when built (later changes to the
// caller's support do not reach them) and keep, per player, the current
// support number and the StrategyProfile of the current contingency, whose
// index is updated on every step, so reading the current cell is one array
// access.
//
//  - NfgIter: an odometer the caller drives player by player (Next).
//  - NfgContIter: an odometer over the thawed players (increasing player
//    number, the last one fastest) with the frozen players held on the
//    strategies set for them.
//
// A player with an empty support list makes First (and so the
// constructors) raise the list's bad-index error.

#include "foundation/gblock.h"
#include "games/nfg.h"
#include "games/nfsupport.h"

class NfgContIter;

class NfgIter {
 public:
  explicit NfgIter(const Nfg &n);
  explicit NfgIter(const NFSupport &s);
  // Takes over the other iterator's support, numbers and profile as they
  // are, without restarting.
  explicit NfgIter(const NfgContIter &it);

  // Every player on support number 1.
  void First();
  // One odometer step for player pl: true when pl advanced; false when pl
  // was on its last support strategy and went back to the first.
  bool Next(int pl);

  int GetIndex() const { return profile.GetIndex(); }
  const StrategyProfile &Profile() const { return profile; }
  NFOutcome *GetOutcome() const { return nfg->Outcome(profile); }
  // Nfg::SetOutcome with the current profile.
  void SetOutcome(NFOutcome *o) { nfg->SetOutcome(profile, o); }

 private:
  NFSupport support;
  Nfg *nfg;
  gArray<int> current;
  StrategyProfile profile;
};

class NfgContIter {
 public:
  // Every player thawed, on support number 1.
  explicit NfgContIter(const NFSupport &s);

  // Every thawed player to support number 1; frozen players stay.
  void First();
  // Holds pl on its current strategy from now on (no effect when pl is
  // frozen already), then First. A pl that is neither frozen nor thawed
  // raises Bad index in gArray.
  void Freeze(int pl);
  // A frozen pl goes to support number st (Bad index in gArray when st is
  // outside its list); a thawed pl is left alone.
  void Set(int pl, int st);
  // When s's player is frozen, puts it on s.
  void Set(const Strategy *s);

  // The next contingency of the thawed players, the last in the thawed list
  // fastest: true when there is one; false, with every thawed player back
  // on support number 1, when the walk is over (at once when nothing is
  // thawed).
  bool NextContingency();

  const StrategyProfile &Profile() const { return profile; }
  int GetIndex() const { return profile.GetIndex(); }
  // Each player's current strategy number in the game.
  gArray<int> Get() const;
  NFOutcome *GetOutcome() const { return nfg->Outcome(profile); }
  void SetOutcome(NFOutcome *o) { nfg->SetOutcome(profile, o); }

 private:
  friend class NfgIter;

  NFSupport support;
  gArray<int> current;
  Nfg *nfg;
  StrategyProfile profile;
  gBlock<int> frozen, thawed;
};

#endif  // GAMES_NFGITER_H
