// Supports of normal-form games.

#include "games/nfsupport.h"

#include <memory>
#include <vector>

// ---------------------------------------------------------------- per player

nfgSupportPlayer::nfgSupportPlayer(NFPlayer *p) : player(p) {
  // Appending in the player's own order sets up the sorted list that StrategyNumber searches and
  // AddStrategy maintains.
  for (int j = 1; j <= p->NumStrats(); ++j) strategies.Append(p->Strategies()[j]);
}

nfgSupportPlayer::~nfgSupportPlayer() = default;

int nfgSupportPlayer::StrategyNumber(const Strategy *s) const {
  // The player test is needed because the search compares only numbers, and strategies of
  // different players can share a number. Positions start at 1, so 0 means absent.
  if (!s || s->Player() != player) return 0;
  // The list is sorted by strategy number: a binary search.
  int lo = 1, hi = strategies.Length();
  const int number = s->GetNumber();
  // In a list of strategies 1, 3, 4, looking for 4 tries place 2, then returns 3. Looking for 2
  // tries places 2 and 1, then lo passes hi and the result is 0.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int at = strategies[mid]->GetNumber();
    if (at == number) return mid;
    if (at < number)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return 0;
}

void nfgSupportPlayer::AddStrategy(Strategy *s) {
  if (!s || s->Player() != player || StrategyNumber(s) > 0) return;
  // Finds the first place whose number is not smaller, so the list stays sorted: adding 3 to 1, 4
  // inserts at place 2. A number above all others goes one past the end.
  int at = 1;
  while (at <= strategies.Length() && strategies[at]->GetNumber() < s->GetNumber()) ++at;
  strategies.Insert(s, at);
}

// The last strategy can be removed too, which leaves an empty list.
bool nfgSupportPlayer::RemoveStrategy(Strategy *s) {
  const int at = StrategyNumber(s);
  if (at == 0) return false;
  strategies.Remove(at);
  return true;
}

// ---------------------------------------------------------------- support

namespace {

// Fills sets[1..] with make(pl), player by player; until every set is
// made, those made so far belong to this function.
template <class Make>
void MakeSets(gArray<nfgSupportPlayer *> &sets, const Make &make) {
  std::vector<std::unique_ptr<nfgSupportPlayer>> made;
  made.reserve(static_cast<size_t>(sets.Length()));
  for (int pl = 1; pl <= sets.Length(); ++pl) made.push_back(make(pl));
  // Ownership moves only after every set exists. If a constructor throws, the support's destructor
  // does not run, so raw pointers already stored in sets would leak.
  for (int pl = 1; pl <= sets.Length(); ++pl) sets[pl] = made[pl - 1].release();
}

}  // namespace

// The const is cast away because iterators built on a support change the game's cells through it.
NFSupport::NFSupport(const Nfg &n) : nfg(const_cast<Nfg *>(&n)), sets(n.NumPlayers()) {
  MakeSets(sets, [&n](int pl) { return std::make_unique<nfgSupportPlayer>(n.Players()[pl]); });
}

NFSupport::NFSupport(const NFSupport &s) : nfg(s.nfg), name(s.name), sets(s.sets.Length()) {
  // Each player's list is duplicated, so later additions and removals stay separate, while both
  // supports refer to the same game.
  MakeSets(sets, [&s](int pl) { return std::make_unique<nfgSupportPlayer>(*s.sets[pl]); });
}

NFSupport::~NFSupport() {
  for (int pl = 1; pl <= sets.Length(); ++pl) delete sets[pl];
}

NFSupport &NFSupport::operator=(const NFSupport &s) {
  // Assigning from a support of another game changes nothing and reports nothing.
  if (this == &s || nfg != s.nfg) return *this;
  // Both supports have one list per player of the same game.
  for (int pl = 1; pl <= sets.Length(); ++pl) *sets[pl] = *s.sets[pl];
  name = s.name;
  return *this;
}

// Names are not compared. Since the lists are sorted, the order in which strategies were added
// makes no difference.
bool NFSupport::operator==(const NFSupport &s) const {
  if (nfg != s.nfg) return false;
  for (int pl = 1; pl <= sets.Length(); ++pl)
    if (sets[pl]->Strategies() != s.sets[pl]->Strategies()) return false;
  return true;
}

gArray<int> NFSupport::NumStrats() const {
  gArray<int> dim(sets.Length());
  for (int pl = 1; pl <= sets.Length(); ++pl) dim[pl] = sets[pl]->NumStrats();
  return dim;
}

int NFSupport::MixedProfileLength() const {
  int total = 0;
  for (int pl = 1; pl <= sets.Length(); ++pl) total += sets[pl]->NumStrats();
  return total;
}

nfgSupportPlayer *NFSupport::ListOf(const Strategy *s) const {
  if (!s) return nullptr;
  const int pl = s->Player()->GetNumber();
  // The player pointers are compared as well as the range, since a strategy of another game can
  // have a player with the same number.
  if (pl < 1 || pl > sets.Length() || sets[pl]->Player() != s->Player()) return nullptr;
  return sets[pl];
}

int NFSupport::StrategyNumber(const Strategy *s) const {
  nfgSupportPlayer *list = ListOf(s);
  return list ? list->StrategyNumber(s) : 0;
}

void NFSupport::AddStrategy(Strategy *s) {
  if (nfgSupportPlayer *list = ListOf(s)) list->AddStrategy(s);
}

bool NFSupport::RemoveStrategy(Strategy *s) {
  nfgSupportPlayer *list = ListOf(s);
  return list ? list->RemoveStrategy(s) : false;
}

// A support named s with lists U, D and L is written as "s" { { "U" "D" } { "L" } } and a trailing
// space, with no line end.
gOutput &operator<<(gOutput &f, const NFSupport &s) {
  f << '"' << s.GetName() << "\" { ";
  for (int pl = 1; pl <= s.Game().NumPlayers(); ++pl) {
    f << "{ ";
    const gBlock<Strategy *> &strats = s.Strategies(pl);
    for (int j = 1; j <= strats.Length(); ++j) f << '"' << strats[j]->GetName() << "\" ";
    f << "} ";
  }
  f << "} ";
  return f;
}
