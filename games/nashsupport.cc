// The enumeration of possible Nash supports: cursors, the two searches and
// the two filters.
//
// Each search is the depth-first recursion of its definition run on an
// explicit stack of frames. A frame is one call: it first finds the
// actions that must go (stage kStart), then either recurses once without
// them (kAfterRemoval, which puts them back) or, with nothing to remove,
// collects the support and branches once per later cursor position
// (kBranch, which puts the branch's action back before the next one).

#include "games/nashsupport.h"

#include <memory>
#include <vector>

#include "games/efdom.h"
#include "games/nfdom.h"

// ------------------------------------------------------------ cursors

ActionCursorForSupport::ActionCursorForSupport(const EFSupport &s) : support(&s) {}

Action *ActionCursorForSupport::Current() const {
  const Efg &e = support->Game();
  if (pl < 1 || pl > e.NumPlayers() || iset > e.Players()[pl]->NumInfosets()) return nullptr;
  const gArray<Action *> &acts = support->Actions(pl, iset);
  return act <= acts.Length() ? acts[act] : nullptr;
}

bool ActionCursorForSupport::Next() {
  const Efg &e = support->Game();
  if (pl >= 1 && pl <= e.NumPlayers() && iset <= e.Players()[pl]->NumInfosets() &&
      act < support->NumActions(pl, iset)) {
    ++act;
    return true;
  }
  int p = pl, s = iset + 1;
  for (; p <= e.NumPlayers(); ++p, s = 1)
    for (; s <= e.Players()[p]->NumInfosets(); ++s)
      if (support->NumActions(p, s) > 0) {
        pl = p;
        iset = s;
        act = 1;
        return true;
      }
  return false;
}

bool ActionCursorForSupport::IsPast(const Action *a) const {
  const Infoset *s = a->BelongsTo();
  const int p = s->GetPlayer()->GetNumber();
  if (p == 0 || p < pl) return true;
  if (p > pl) return false;
  if (s->GetNumber() != iset) return s->GetNumber() < iset;
  return support->ActionNumber(a) < act;
}

StrategyCursorForSupport::StrategyCursorForSupport(const NFSupport &s) : support(&s) {}

Strategy *StrategyCursorForSupport::Current() const {
  if (pl < 1 || pl > support->Game().NumPlayers()) return nullptr;
  const gBlock<Strategy *> &strats = support->Strategies(pl);
  return strat <= strats.Length() ? strats[strat] : nullptr;
}

bool StrategyCursorForSupport::Next() {
  const int players = support->Game().NumPlayers();
  if (pl < 1 || pl > players) return false;
  if (strat < support->NumStrats(pl)) {
    ++strat;
    return true;
  }
  if (pl == players) return false;
  ++pl;
  strat = 1;
  return true;
}

bool StrategyCursorForSupport::IsPast(const Strategy *s) const {
  const int p = s->Player()->GetNumber();
  if (p != pl) return p < pl;
  return support->StrategyNumber(s) < strat;
}

// ------------------------------------------------------------ extensive form

namespace {

bool Wanting(const EFSupport &S, EFSupportWithActiveInfo &T);
bool Wanting(const NFSupport &S, NFSupport &T);

// The candidates of the search, then, from the last one back, those left
// where a kept strategy or action is weakly beaten (Wanting on a working
// copy of type Work); progress runs 0 to 0.5 for the search, then to 1.
template <class Search, class Work, class Support>
gList<const Support> SearchAndFilter(const Support &S, gStatus &status) {
  gList<const Support> L;
  status.SetProgress(0);
  Search(S, status, L).Run();
  status.SetProgress(0.5);
  for (int q = L.Length(); q >= 1; --q) {
    status.SetProgress((2 - static_cast<double>(q) / L.Length()) * 0.5);
    status.Get();
    Work T(L[q]);
    if (Wanting(S, T)) L.Remove(q);
  }
  return L;
}

// The walk both searches share, on an explicit stack of frames (see the
// top of the file). Search provides Start() for a frame's kStart stage,
// Restore(e) to put element e back into the working support, and
// TakeBranch(e, c2), which takes branch e out of it and says whether to
// recurse below it from cursor c2.
template <class Search, class Cursor, class Element>
class SupportWalk {
 protected:
  enum Stage { kStart, kAfterRemoval, kBranch };
  struct Frame {
    explicit Frame(const Cursor &cursor) : c(cursor), c2(cursor) {}
    Cursor c;
    Stage stage = kStart;
    std::vector<Element> removed;
    Cursor c2;
    bool first = true;
    Element branch = nullptr;
  };

  void Walk(const Cursor &start) {
    frames.emplace_back(start);
    while (!frames.empty()) Step();
  }

  std::vector<Frame> frames;

 private:
  Search &Self() { return static_cast<Search &>(*this); }

  void Step() {
    Frame &f = frames.back();
    switch (f.stage) {
      case kStart:
        Self().Start();
        return;
      case kAfterRemoval:
        for (Element e : f.removed) Self().Restore(e);
        frames.pop_back();
        return;
      case kBranch:
        Branch();
        return;
    }
  }

  void Branch() {
    Frame &f = frames.back();
    if (f.branch) {
      Self().Restore(f.branch);
      f.branch = nullptr;
    }
    if (f.first) {
      f.first = false;
    } else if (!f.c2.Next()) {
      frames.pop_back();
      return;
    }
    Element e = f.c2.Current();
    if (!e || !Self().CanBranch(e)) return;
    f.branch = e;
    if (Self().TakeBranch(e, f.c2)) {
      const Cursor c2 = f.c2;
      frames.emplace_back(c2);
    }
  }
};

// S's actions in cursor order.
std::vector<Action *> ActionsInCursorOrder(const EFSupport &S) {
  std::vector<Action *> all;
  const Efg &e = S.Game();
  for (int pl = 1; pl <= e.NumPlayers(); ++pl)
    for (int iset = 1; iset <= e.Players()[pl]->NumInfosets(); ++iset) {
      const gArray<Action *> &acts = S.Actions(pl, iset);
      for (int k = acts.First(); k <= acts.Last(); ++k) all.push_back(acts[k]);
    }
  return all;
}

class EfgSearch : public SupportWalk<EfgSearch, ActionCursorForSupport, const Action *> {
 public:
  EfgSearch(const EFSupport &s, gStatus &st, gList<const EFSupport> &out)
      : S(s), W(s), order(ActionsInCursorOrder(s)), status(st), L(out) {}

  void Run() { Walk(ActionCursorForSupport(S)); }

 private:
  friend class SupportWalk<EfgSearch, ActionCursorForSupport, const Action *>;

  void Restore(const Action *a) { W.AddAction(a); }
  bool CanBranch(const Action *a) const { return W.Contains(a); }
  bool TakeBranch(const Action *a, const ActionCursorForSupport &c2) {
    return !RemoveConflicts(a, c2);
  }

  void Start() {
    status.Get();
    Frame &f = frames.back();
    const bool tested = W.HasActiveActionsAtActiveInfosets();
    bool clean = true, abort = false;
    std::vector<const Action *> D;
    for (const Action *a : order) {
      if (abort) break;
      if (!W.Contains(a)) continue;
      bool go = false;
      if (!W.InfosetIsActive(a->BelongsTo())) {
        go = true;
      } else if (tested) {
        switch (StrongDominance(a, f.c)) {
          case kUndominated:
            break;
          case kDominated:
            clean = false;
            break;
          case kDominatedByPinned:
            clean = false;
            go = SureToBeReached(a->BelongsTo(), f.c);
            break;
        }
      }
      if (go) {
        if (f.c.IsPast(a))
          abort = true;
        else
          D.push_back(a);
      }
    }
    if (abort) {
      frames.pop_back();
      return;
    }
    if (!D.empty()) {
      for (const Action *a : D) {
        f.removed.push_back(a);
        if (RemoveConflicts(a, f.c)) {
          abort = true;
          break;
        }
      }
      if (abort) {
        for (const Action *a : f.removed) W.AddAction(a);
        frames.pop_back();
        return;
      }
      f.stage = kAfterRemoval;
      const ActionCursorForSupport c = f.c;
      frames.emplace_back(c);
      return;
    }
    if (clean && W.HasActiveActionsAtActiveInfosetsAndNoOthers()) L.Append(EFSupport(W));
    f.stage = kBranch;
  }

  enum Dominance { kUndominated, kDominated, kDominatedByPinned };

  // Whether another action b of a's set in W strongly dominates a in W,
  // conditionally or else unconditionally; kDominatedByPinned when such a
  // b is pinned (below).
  //
  // Dominance in W alone does not rule a out of the supports below this
  // frame. A candidate T only fixes play at the sets it reaches; an
  // equilibrium with support T may play, at sets that T leaves unreached
  // but b would reach, actions that W no longer holds, and against those b
  // need not beat a. (With player 2 at the root choosing between a, worth
  // 0, and b, leading to player 1's x or y worth -1 or 1 to player 2: a
  // with x is an equilibrium, yet once y alone is left, b dominates a.)
  // So a goes only when it is beaten by a b whose continuation every
  // equilibrium below plays inside W: b lies before the cursor (kept in
  // every support below, hence in T, whose play after b is T's), or every
  // set W reaches below b is sure to be reached (so T reaches it and plays
  // T's actions there). Any dominance still makes W itself unclean: when W
  // is the candidate, every dominating action is in it.
  Dominance StrongDominance(const Action *a, const ActionCursorForSupport &c) const {
    const gArray<Action *> &acts = W.Actions(a->BelongsTo());
    Dominance found = kUndominated;
    for (int k = acts.First(); k <= acts.Last(); ++k) {
      const Action *b = acts[k];
      if (b == a) continue;
      const bool pinned = Pinned(b, c);
      if (found == kDominated && !pinned) continue;
      if (Dominates(W, b, a, true, true) || Dominates(W, b, a, true, false)) {
        if (pinned) return kDominatedByPinned;
        found = kDominated;
      }
    }
    return found;
  }

  // Whether play after b is W's in every equilibrium of a support below
  // this frame: b lies before c, or every personal set W reaches below b,
  // from the active members of b's set, is sure to be reached.
  bool Pinned(const Action *b, const ActionCursorForSupport &c) const {
    if (c.IsPast(b)) return true;
    const gList<const Node *> members = W.ReachableNodesInInfoset(b->BelongsTo());
    for (int m = 1; m <= members.Length(); ++m) {
      const gList<Infoset *> below = W.ReachableInfosets(members[m], b);
      for (int j = 1; j <= below.Length(); ++j)
        if (!below[j]->GetPlayer()->IsChance() && !SureToBeReached(below[j], c)) return false;
    }
    return true;
  }

  // Removes a from W; whether a set it deactivated conflicts with the
  // commitments of c.
  bool RemoveConflicts(const Action *a, const ActionCursorForSupport &c) {
    gList<Infoset *> gone;
    W.RemoveActionReturningDeletedInfosets(a, gone);
    for (int j = 1; j <= gone.Length(); ++j)
      if (Conflicts(gone[j], c)) return true;
    return false;
  }

  // A set just deactivated conflicts when it lies before the cursor's set
  // and W still has an action there, or when it is the cursor's set and W
  // still has one of S's actions there before the cursor's position: those
  // actions are kept below this point, and a candidate keeps none at a set
  // it does not reach. A chance set never conflicts: nothing is kept
  // there, and an equilibrium whose play avoids a chance move has its
  // support among the supports that cut the move off.
  bool Conflicts(const Infoset *J, const ActionCursorForSupport &c) const {
    const int p = J->GetPlayer()->GetNumber();
    if (p == 0) return false;
    const int i = J->GetNumber();
    if ((p < c.PlayerNumber() || (p == c.PlayerNumber() && i < c.InfosetNumber())) &&
        W.NumActions(p, i) > 0)
      return true;
    if (p == c.PlayerNumber() && i == c.InfosetNumber()) {
      const gArray<Action *> &acts = S.Actions(p, i);
      for (int k = 1; k < c.Position() && k <= acts.Length(); ++k)
        if (W.Contains(acts[k])) return true;
    }
    return false;
  }

  // Some member is the root, or its path to the root takes only actions
  // of W that lie before c.
  bool SureToBeReached(const Infoset *s, const ActionCursorForSupport &c) const {
    for (int m = 1; m <= s->NumMembers(); ++m) {
      bool reached = true;
      for (const Node *n = s->GetMember(m); n->GetParent() && reached; n = n->GetParent()) {
        const Action *a = n->GetAction();
        reached = W.Contains(a) && c.IsPast(a);
      }
      if (reached) return true;
    }
    return false;
  }

  const EFSupport &S;
  EFSupportWithActiveInfo W;
  const std::vector<Action *> order;
  gStatus &status;
  gList<const EFSupport> &L;
};

// Whether b, weakly, dominates a in T conditionally or else
// unconditionally.
bool WeaklyBeaten(const EFSupport &T, const Action *b, const Action *a) {
  return Dominates(T, b, a, false, true) || Dominates(T, b, a, false, false);
}

// Whether a kept action of T is weakly dominated by another action of its
// set, in T or added to T for the test.
bool Wanting(const EFSupport &S, EFSupportWithActiveInfo &T) {
  for (const Action *a : ActionsInCursorOrder(S)) {
    if (!T.Contains(a)) continue;
    const Infoset *s = a->BelongsTo();
    for (int k = 1; k <= s->NumActions(); ++k) {
      const Action *b = s->GetAction(k);
      if (b == a) continue;
      if (T.Contains(b)) {
        if (WeaklyBeaten(T, b, a)) return true;
        continue;
      }
      T.AddAction(b);
      const bool beaten = T.HasActiveActionsAtActiveInfosetsAndNoOthers() && WeaklyBeaten(T, b, a);
      T.RemoveAction(b);
      if (beaten) return true;
    }
  }
  return false;
}

}  // namespace

gList<const EFSupport> PossibleNashSupports(const EFSupport &S, gStatus &status) {
  return SearchAndFilter<EfgSearch, EFSupportWithActiveInfo>(S, status);
}

// ------------------------------------------------------------ normal form

namespace {

std::vector<Strategy *> StrategiesInCursorOrder(const NFSupport &S) {
  std::vector<Strategy *> all;
  for (int pl = 1; pl <= S.Game().NumPlayers(); ++pl) {
    const gBlock<Strategy *> &strats = S.Strategies(pl);
    for (int j = 1; j <= strats.Length(); ++j) all.push_back(strats[j]);
  }
  return all;
}

class NfgSearch : public SupportWalk<NfgSearch, StrategyCursorForSupport, Strategy *> {
 public:
  NfgSearch(const NFSupport &s, gStatus &st, gList<const NFSupport> &out)
      : W(s), order(StrategiesInCursorOrder(s)), status(st), L(out), start(s) {}

  void Run() { Walk(start); }

 private:
  friend class SupportWalk<NfgSearch, StrategyCursorForSupport, Strategy *>;

  void Restore(Strategy *s) { W.AddStrategy(s); }
  bool CanBranch(Strategy *s) const {
    return W.Contains(s) && W.NumStrats(s->Player()->GetNumber()) >= 2;
  }
  bool TakeBranch(Strategy *s, const StrategyCursorForSupport &) {
    W.RemoveStrategy(s);
    return true;
  }

  void Start() {
    status.Get();
    Frame &f = frames.back();
    std::vector<Strategy *> D;
    for (Strategy *s : order) {
      if (!W.Contains(s) || !IsDominated(W, s, true)) continue;
      if (f.c.IsPast(s)) {
        frames.pop_back();
        return;
      }
      D.push_back(s);
    }
    if (!D.empty()) {
      for (Strategy *s : D) W.RemoveStrategy(s);
      f.removed = D;
      f.stage = kAfterRemoval;
      const StrategyCursorForSupport c = f.c;
      frames.emplace_back(c);
      return;
    }
    L.Append(NFSupport(W));
    f.stage = kBranch;
  }

  NFSupport W;
  const std::vector<Strategy *> order;
  gStatus &status;
  gList<const NFSupport> &L;
  StrategyCursorForSupport start;
};

bool Wanting(const NFSupport &S, NFSupport &T) {
  for (Strategy *s : StrategiesInCursorOrder(S)) {
    if (!T.Contains(s)) continue;
    const gArray<Strategy *> &all = s->Player()->Strategies();
    for (int k = 1; k <= all.Length(); ++k) {
      Strategy *t = all[k];
      if (t == s) continue;
      if (T.Contains(t)) {
        if (Dominates(T, t, s, false)) return true;
        continue;
      }
      T.AddStrategy(t);
      const bool beaten = Dominates(T, t, s, false);
      T.RemoveStrategy(t);
      if (beaten) return true;
    }
  }
  return false;
}

}  // namespace

gList<const NFSupport> PossibleNashSupports(const NFSupport &S, gStatus &status) {
  return SearchAndFilter<NfgSearch, NFSupport>(S, status);
}
