/*
 * Walks through combinations of pure action choices in an extensive game, keeping a vector of
 * positions and a pure profile that yields the payoffs. The three iterators step through Choose
 * and Step in the shared base, and two of them pass their own activity flags to its
 * NextContingency. Their constructors fill those flags before calling First, which reads them. A
 * caller begins at First, reads payoffs for the current combination, and advances until a step
 * answers false.
 */
#include "games/efgiter.h"

namespace {

// The support gives only const access to its game, while the iterators keep a non-const pointer,
// hence the cast.
FullEfg *GameOf(const EFSupport &s) {
  return const_cast<FullEfg *>(static_cast<const FullEfg *>(&s.Game()));
}

// Flags for every set of every player, all off; counts all 0.
void NoneActive(const Efg &e, gBlock<gBlock<bool>> &active, gBlock<int> &counts) {
  // Both blocks must arrive empty: entries are appended, so index pl matches player pl only when
  // counting starts from nothing.
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    gBlock<bool> flags;
    for (int i = 1; i <= e.Players()[pl]->NumInfosets(); ++i) flags.Append(false);
    active.Append(flags);
    counts.Append(0);
  }
}

void ListedActive(const Efg &e, const gList<Infoset *> &list, gBlock<gBlock<bool>> &active,
                  gBlock<int> &counts) {
  NoneActive(e, active, counts);
  for (int k = 1; k <= list.Length(); ++k) {
    const Infoset *s = list[k];
    // Chance sets have no flags here, and play at them is weighted by probability instead of
    // chosen.
    if (s->IsChanceInfoset()) continue;
    const int pl = s->GetPlayer()->GetNumber();
    // A set listed twice is counted once.
    if (!active[pl][s->GetNumber()]) {
      active[pl][s->GetNumber()] = true;
      ++counts[pl];
    }
  }
}

}  // namespace

// ------------------------------------------------------------ shared

EfgIterBase::EfgIterBase(const EFSupport &s)
    : game(GameOf(s)),
      support(s),
      profile(*GameOf(s)),
      positions(GameOf(s)->NumInfosets()),
      payoffs(GameOf(s)->NumPlayers()) {}

void EfgIterBase::Choose(int pl, int iset, int k) {
  // Fetched first, so a BadIndex leaves both the position and the profile unchanged.
  const Action *a = support.Actions(pl, iset)[k];
  positions(pl, iset) = k;
  profile.Set(a);
}

// With 3 actions, positions run 1, 2, 3 with true each time, then 3 goes back to 1 with false. A
// set with one action answers false at once, and a set with none is left untouched.
bool EfgIterBase::Step(int pl, int iset) {
  const int n = support.NumActions(pl, iset);
  if (n == 0) return false;
  if (positions(pl, iset) >= n) {
    Choose(pl, iset, 1);
    return false;
  }
  Choose(pl, iset, positions(pl, iset) + 1);
  return true;
}

bool EfgIterBase::NextContingency(const gBlock<gBlock<bool>> &active, const gBlock<int> &counts,
                                  int frozenPl, int frozenSet) {
  // A wrapped set answers false and the loop carries on to the next slower one. With two active
  // sets of 2 and 3 actions, (1,3) becomes (2,1); from (2,3) both wrap to (1,1) and the result is
  // false.
  for (int pl = game->NumPlayers(); pl >= 1; --pl) {
    if (counts[pl] == 0) continue;
    for (int iset = game->Players()[pl]->NumInfosets(); iset >= 1; --iset) {
      if (!active[pl][iset] || (pl == frozenPl && iset == frozenSet)) continue;
      if (support.NumActions(pl, iset) == 0) continue;
      if (Step(pl, iset)) return true;
    }
  }
  return false;
}

gNumber EfgIterBase::Payoff(int pl) {
  profile.Payoff(payoffs);
  return payoffs[pl];
}

void EfgIterBase::Payoff(gVector<gNumber> &payoff) const { profile.Payoff(payoff); }

void EfgIterBase::Dump(gOutput &out) const { positions.Dump(out); }

// ------------------------------------------------------------ EfgIter

EfgIter::EfgIter(FullEfg &e) : EfgIterBase(EFSupport(e)) { First(); }

EfgIter::EfgIter(const EFSupport &s) : EfgIterBase(s) { First(); }

// No First here: the new iterator starts at the combination the other one currently holds.
EfgIter::EfgIter(const EfgContIter &it) : EfgIterBase(it) {}

EfgIter &EfgIter::operator=(const EfgIter &it) {
  // Position vectors are shaped by their game, so assignment across games does nothing. The
  // support is not copied either way.
  if (this != &it && game == it.game) {
    profile = it.profile;
    positions = it.positions;
  }
  return *this;
}

void EfgIter::First() {
  positions = 1;
  for (int pl = 1; pl <= game->NumPlayers(); ++pl)
    for (int i = 1; i <= game->Players()[pl]->NumInfosets(); ++i)
      if (support.NumActions(pl, i) > 0) Choose(pl, i, 1);
}

bool EfgIter::Next(int pl, int iset) { return Step(pl, iset); }

bool EfgIter::Set(int pl, int iset, int act) {
  // The order matters: pl is tested before it indexes Players(), and iset before it reaches the
  // support. A set without support actions refuses every act.
  if (pl < 1 || pl > game->NumPlayers()) return false;
  if (iset < 1 || iset > game->Players()[pl]->NumInfosets()) return false;
  if (act < 1 || act > support.NumActions(pl, iset)) return false;
  Choose(pl, iset, act);
  return true;
}

// ------------------------------------------------------------ EfgContIter

EfgContIter::EfgContIter(const EFSupport &s) : EfgIterBase(s) {
  NoneActive(*game, isActive, numActiveInfosets);
  for (int pl = 1; pl <= game->NumPlayers(); ++pl) {
    const EFPlayer *p = game->Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i) isActive[pl][i] = support.IsReachable(p->GetInfoset(i));
    // The count only lets NextContingency skip a player whose count is 0; the flags decide which
    // sets move, so counting unreachable sets changes no result.
    numActiveInfosets[pl] = p->NumInfosets();
  }
  First();
}

EfgContIter::EfgContIter(const EFSupport &s, const gList<Infoset *> &active) : EfgIterBase(s) {
  ListedActive(*game, active, isActive, numActiveInfosets);
  First();
}

void EfgContIter::Freeze(int pl, int iset) {
  frozenPl = pl;
  frozenSet = iset;
  // Runs after the new pair is stored, so the newly frozen set keeps its position while a
  // different set frozen earlier returns to 1.
  First();
}

void EfgContIter::First() {
  for (int pl = 1; pl <= game->NumPlayers(); ++pl)
    for (int i = 1; i <= game->Players()[pl]->NumInfosets(); ++i) {
      // Until Freeze is called the pair is (0, 0), which matches no set, so the constructors'
      // First covers them all.
      if (pl == frozenPl && i == frozenSet) continue;
      positions(pl, i) = 1;
      if (isActive[pl][i] && support.NumActions(pl, i) > 0) Choose(pl, i, 1);
    }
}

void EfgContIter::Set(int pl, int iset, int act) {
  if (pl != frozenPl || iset != frozenSet) return;
  Choose(pl, iset, act);
}

void EfgContIter::Set(const Action *a) {
  const Infoset *s = a->BelongsTo();
  if (s->IsChanceInfoset() || s->GetPlayer()->GetNumber() != frozenPl || s->GetNumber() != frozenSet)
    return;
  profile.Set(a);
}

bool EfgContIter::Next(int pl, int iset) {
  // The false that ends a loop can come only from the frozen set.
  if (pl != frozenPl || iset != frozenSet) return true;
  return Step(pl, iset);
}

bool EfgContIter::NextContingency() {
  return EfgIterBase::NextContingency(isActive, numActiveInfosets, frozenPl, frozenSet);
}

// ------------------------------------------------------------ conditional

EfgConditionalContIter::EfgConditionalContIter(const EFSupport &s) : EfgIterBase(s) {
  NoneActive(*game, isActive, numActiveInfosets);
  for (int pl = 1; pl <= game->NumPlayers(); ++pl) {
    // Reachability is not consulted, so sets that play under the support cannot reach are stepped
    // too.
    for (int i = 1; i <= game->Players()[pl]->NumInfosets(); ++i) isActive[pl][i] = true;
    numActiveInfosets[pl] = game->Players()[pl]->NumInfosets();
  }
  First();
}

EfgConditionalContIter::EfgConditionalContIter(const EFSupport &s, const gList<Infoset *> &active)
    : EfgIterBase(s) {
  ListedActive(*game, active, isActive, numActiveInfosets);
  First();
}

void EfgConditionalContIter::First() {
  positions = 1;
  for (int pl = 1; pl <= game->NumPlayers(); ++pl)
    for (int i = 1; i <= game->Players()[pl]->NumInfosets(); ++i)
      if (isActive[pl][i] && support.NumActions(pl, i) > 0) Choose(pl, i, 1);
}

void EfgConditionalContIter::Set(int pl, int iset, int act) { Choose(pl, iset, act); }

void EfgConditionalContIter::Set(const Action *a) { profile.Set(a); }

bool EfgConditionalContIter::Next(int pl, int iset) { return Step(pl, iset); }

bool EfgConditionalContIter::NextContingency() {
  // Players and sets are numbered from 1, so (0, 0) holds no set still.
  return EfgIterBase::NextContingency(isActive, numActiveInfosets, 0, 0);
}

gNumber EfgConditionalContIter::Payoff(const Node *n, int pl) const {
  return profile.Payoff(n, pl);
}
