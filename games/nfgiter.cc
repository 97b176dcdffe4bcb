// Contingency iterators over supports.

#include "games/nfgiter.h"

// ---------------------------------------------------------------- NfgIter

NfgIter::NfgIter(const Nfg &n)
    : support(n), nfg(&support.Game()), current(n.NumPlayers()), profile(n) {
  // The game pointer is taken from the support member, not from n, because n is const while the
  // support hands the game out as non-const. This relies on support being declared before nfg.
  First();
}

NfgIter::NfgIter(const NFSupport &s)
    : support(s), nfg(&s.Game()), current(s.Game().NumPlayers()), profile(s.Game()) {
  First();
}

NfgIter::NfgIter(const NfgContIter &it)
    : support(it.support), nfg(it.nfg), current(it.current), profile(it.profile) {}

void NfgIter::First() {
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) {
    profile.Set(pl, support.Strategies(pl)[1]);
    current[pl] = 1;
  }
}

// To visit every contingency the caller steps one player and, on false, carries to another. With
// two strategies, number 1 goes to 2 and returns true; the next call goes back to 1 and returns
// false.
bool NfgIter::Next(int pl) {
  const gBlock<Strategy *> &strats = support.Strategies(pl);
  if (current[pl] < strats.Length()) {
    profile.Set(pl, strats[++current[pl]]);
    return true;
  }
  profile.Set(pl, strats[1]);
  current[pl] = 1;
  return false;
}

// ---------------------------------------------------------------- NfgContIter

NfgContIter::NfgContIter(const NFSupport &s)
    : support(s), current(s.Game().NumPlayers()), nfg(&s.Game()), profile(s.Game()) {
  // The list must be filled before First, which sets only thawed players; otherwise current and
  // profile would get no starting strategies.
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) thawed.Append(pl);
  First();
}

void NfgContIter::First() {
  for (int j = 1; j <= thawed.Length(); ++j) {
    const int pl = thawed[j];
    profile.Set(pl, support.Strategies(pl)[1]);
    current[pl] = 1;
  }
  // A player frozen right after construction keeps support number 1, which
  // the constructor's First gave it.
}

void NfgContIter::Freeze(int pl) {
  if (frozen.Contains(pl)) return;
  const int at = thawed.Find(pl);
  thawed.Remove(at);  // at 0 (no such player): Bad index, nothing changed
  frozen.Append(pl);
  First();
}

void NfgContIter::Set(int pl, int st) {
  if (!frozen.Contains(pl)) return;
  // A bad st raises while the argument is evaluated, so neither profile nor current has changed by
  // then.
  profile.Set(pl, support.Strategies(pl)[st]);
  current[pl] = st;
}

void NfgContIter::Set(const Strategy *s) {
  const int pl = s->Player()->GetNumber();
  if (!frozen.Contains(pl)) return;
  profile.Set(pl, s);
  current[pl] = support.StrategyNumber(s);
}

// With two thawed players of 2 and 3 strategies the walk goes (1,1), (1,2), (1,3), (2,1), (2,2),
// (2,3), then returns false at (1,1).
bool NfgContIter::NextContingency() {
  for (int j = thawed.Length(); j >= 1; --j) {
    const int pl = thawed[j];
    const gBlock<Strategy *> &strats = support.Strategies(pl);
    if (current[pl] < strats.Length()) {
      profile.Set(pl, strats[++current[pl]]);
      return true;
    }
    profile.Set(pl, strats[1]);
    current[pl] = 1;
  }
  return false;
}

gArray<int> NfgContIter::Get() const {
  gArray<int> numbers(nfg->NumPlayers());
  // The numbers come from the profile because current counts places in the support. In a support
  // holding strategies 1 and 3, place 2 is strategy 3.
  for (int pl = 1; pl <= numbers.Length(); ++pl) numbers[pl] = profile[pl]->GetNumber();
  return numbers;
}
