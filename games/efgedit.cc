// The edits of an extensive-form game. Each one throws Efg::Exception on a
// null argument before anything changes, refuses (returning the value its
// contract names, with the game as it was) when its guards fail, and
// otherwise keeps the invariants of efg.h. "Edit" below means the revision
// moves and the game is marked changed; structural edits also move the
// structure counter.

#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/gguard.h"
#include "games/efg.h"

namespace {

void Require(const void *p) {
  if (!p) throw Efg::Exception();
}

// True when s has members and they lie in another subgame than n.
bool InOtherSubgame(const Infoset *s, const Node *n) {
  return s->NumMembers() > 0 && s->GetMember(1)->GetSubgameRoot() != n->GetSubgameRoot();
}

}  // namespace

// ------------------------------------------------------------ game level

void FullEfg::SetTitle(const gText &s) {
  Edit();
  title = s;
}

void FullEfg::SetComment(const gText &s) {
  Edit();
  comment = s;
}

EFPlayer *FullEfg::NewPlayer() {
  Edit();
  StructureChanged();
  DeleteLexicon();
  // EFPlayer's destructor is the tree's: the deleter is made here.
  std::unique_ptr<EFPlayer, void (*)(EFPlayer *)> owned(new EFPlayer(this, players.Length() + 1),
                                                        [](EFPlayer *x) { delete x; });
  EFPlayer *p = owned.get();
  players.Append(p);
  owned.release();
  for (int i = 1; i <= outcomes.Length(); ++i) {
    outcomes[i]->payoffs.Append(gNumber(0));
    outcomes[i]->doublePayoffs.Append(0.0);
  }
  return p;
}

EFOutcome *FullEfg::NewOutcome() { return CreateOutcomeByIndex(outcomes.Length() + 1); }

void FullEfg::DeleteOutcome(EFOutcome *o) {
  Require(o);
  const int at = outcomes.Find(o);
  if (!at) throw Efg::Exception();
  Edit();
  std::vector<Node *> pre;
  Preorder(root, pre);
  for (Node *n : pre)
    if (n->outcome == o) n->outcome = nullptr;
  delete outcomes.Remove(at);
  for (int i = 1; i <= outcomes.Length(); ++i) outcomes[i]->number = i;
  DeleteLexicon();
}

void FullEfg::SetPayoff(EFOutcome *o, int pl, const gNumber &value) {
  if (!o) return;
  Edit();
  o->payoffs[pl] = value;
}

void FullEfg::SetChanceProb(Infoset *s, int act, const gNumber &value) {
  Require(s);
  if (!s->IsChanceInfoset()) return;
  Edit();
  static_cast<ChanceInfoset *>(s)->probs[act] = value;
}

// ------------------------------------------------------------ information sets

Infoset *FullEfg::NewInfoset(EFPlayer *p, int k) {
  Require(p);
  if (p->game != this || k < 1) throw Efg::Exception();
  Edit();
  StructureChanged();
  return CreateInfoset(p->infosets.Length() + 1, p, k);
}

bool FullEfg::DeleteEmptyInfoset(Infoset *s) {
  Require(s);
  if (s->members.Length() > 0) return false;
  Edit();
  StructureChanged();
  gBlock<Infoset *> &sets = s->player->infosets;
  sets.Remove(sets.Find(s));
  delete s;
  return true;
}

void FullEfg::DeleteEmptyInfosets() {
  for (int i = 1; i <= players.Length(); ++i) {
    gBlock<Infoset *> &sets = players[i]->infosets;
    for (int j = sets.Length(); j >= 1; --j) DeleteEmptyInfoset(sets[j]);
  }
}

Infoset *FullEfg::MoveToInfoset(Node *n, Infoset *s) {
  Require(n);
  Require(s);
  if (InOtherSubgame(s, n)) return nullptr;
  if (!n->infoset) return nullptr;
  if (n->infoset == s) return s;
  if (s->NumActions() != n->children.Length()) return n->infoset;
  Edit();
  StructureChanged();
  RemoveMember(n->infoset, n);
  s->members.Append(n);
  n->infoset = s;
  DeleteLexicon();
  SortInfosets();
  return s;
}

Infoset *FullEfg::MergeInfosets(Infoset *to, Infoset *from) {
  Require(to);
  Require(from);
  if (to == from || to->NumActions() != from->NumActions()) return from;
  // A set without members throws gArray's BadIndex here, before any change.
  if (to->members[1]->subgameRoot != from->members[1]->subgameRoot) return from;
  Edit();
  StructureChanged();
  for (int i = 1; i <= from->members.Length(); ++i) {
    Node *m = from->members[i];
    to->members.Append(m);
    m->infoset = to;
  }
  from->members.Flush();
  DeleteLexicon();
  SortInfosets();
  return to;
}

Infoset *FullEfg::LeaveInfoset(Node *n) {
  Require(n);
  if (!n->infoset) return nullptr;
  Infoset *old = n->infoset;
  if (old->members.Length() == 1) return old;
  Edit();
  StructureChanged();
  EFPlayer *p = old->player;
  Infoset *s = CreateInfoset(p->infosets.Length() + 1, p, n->children.Length());
  s->name = old->name;
  for (int i = 1; i <= s->NumActions() && i <= old->NumActions(); ++i)
    s->actions[i]->name = old->actions[i]->name;
  RemoveMember(old, n);
  s->members.Append(n);
  n->infoset = s;
  DeleteLexicon();
  SortInfosets();
  return s;
}

Infoset *FullEfg::SplitInfoset(Node *n) {
  Require(n);
  if (!n->infoset) return nullptr;
  Infoset *old = n->infoset;
  if (old->members.Length() == 1) return old;
  const int at = old->members.Find(n);
  if (at == old->members.Length()) return old;  // nobody follows n
  Edit();
  StructureChanged();
  EFPlayer *p = old->player;
  Infoset *s = CreateInfoset(p->infosets.Length() + 1, p, old->NumActions());
  s->name = old->name;
  for (int i = 1; i <= s->NumActions(); ++i) s->actions[i]->name = old->actions[i]->name;
  if (p->IsChance()) {
    auto *from = static_cast<ChanceInfoset *>(old);
    auto *to = static_cast<ChanceInfoset *>(s);
    for (int i = 1; i <= s->NumActions(); ++i) to->probs[i] = from->probs[i];
  }
  while (old->members.Length() > at) {
    Node *m = old->members.Remove(at + 1);
    s->members.Append(m);
    m->infoset = s;
  }
  DeleteLexicon();
  SortInfosets();
  return old;
}

Infoset *FullEfg::SwitchPlayer(Infoset *s, EFPlayer *p) {
  Require(s);
  Require(p);
  if (s->player->IsChance() || p->IsChance()) throw Efg::Exception();
  if (s->player != p) {
    Edit();
    StructureChanged();
    gBlock<Infoset *> &sets = s->player->infosets;
    sets.Remove(sets.Find(s));
    p->infosets.Append(s);
    s->player = p;
    DeleteLexicon();
    SortInfosets();
  }
  return s;
}

void FullEfg::Reveal(Infoset *s, const gArray<EFPlayer *> &who) {
  Require(s);
  if (s->NumActions() <= 1) return;
  std::vector<Node *> all;
  Preorder(root, all);
  for (Node *n : all) n->mark = false;
  Edit();
  StructureChanged();

  std::vector<Node *> below;
  for (int i = 1; i <= s->NumActions(); ++i) {
    // The members are re-sorted by the steps below, but a set's members stay
    // the same nodes: only the other players' sets are split.
    for (int j = 1; j <= s->members.Length(); ++j) {
      below.clear();
      Preorder(s->members[j]->children[i], below);
      for (Node *n : below) n->mark = true;
    }
    for (int w = who.First(); w <= who.Last(); ++w) {
      EFPlayer *p = who[w];
      for (int k = 1; k <= p->infosets.Length(); ++k) {
        const gBlock<Node *> members = p->infosets[k]->members;
        Infoset *moved = nullptr;
        for (int m = 1; m <= members.Length(); ++m) {
          Node *n = members[m];
          if (!n->mark) continue;
          n->mark = false;
          if (!moved)
            moved = LeaveInfoset(n);
          else
            MoveToInfoset(n, moved);
        }
      }
    }
  }
  Reindex();
}

// ------------------------------------------------------------ the tree

Infoset *FullEfg::AddMove(Infoset *s, Node *n) {
  Require(s);
  Require(n);
  if (InOtherSubgame(s, n)) return nullptr;
  if (n->children.Length() > 0) {
    DeleteLexicon();
    SortInfosets();
    return s;
  }
  Edit();
  StructureChanged();
  JoinAsMove(s, n);
  // The sorting pass allocates before it changes anything: when it fails,
  // n is made terminal again.
  gGuard undo([s, n]() noexcept {
    RemoveMember(s, n);
    n->infoset = nullptr;
    while (n->children.Length() > 0) delete n->children.Remove(n->children.Length());
  });
  SortInfosets();
  undo.Dismiss();
  DeleteLexicon();
  return s;
}

Infoset *FullEfg::InsertMove(Infoset *s, Node *n) {
  Require(s);
  Require(n);
  if (InOtherSubgame(s, n)) return nullptr;
  Edit();
  StructureChanged();
  // The new move m is built whole (n its first child, a new terminal node
  // for each further action) before the tree is touched. Relinking it, and
  // undoing that, only moves pointers; the sorting pass allocates before it
  // changes anything. So a failure anywhere leaves the game as it was.
  Node *m = new Node(this, n->parent);
  bool joined = false, linked = false;
  gGuard undo([this, s, n, m, &joined, &linked]() noexcept {
    if (linked) {
      n->parent = m->parent;
      if (m->parent)
        m->parent->children[m->parent->children.Find(m)] = n;
      else
        root = n;
    }
    if (joined) RemoveMember(s, m);
    for (int i = m->children.Length(); i >= 2; --i) delete m->children[i];
    delete m;
  });
  m->children.Append(n);
  for (int i = 2; i <= s->NumActions(); ++i) AppendTerminalChild(m);
  s->members.Append(m);
  joined = true;
  m->infoset = s;
  if (n->parent)
    n->parent->children[n->parent->children.Find(n)] = m;
  else
    root = m;
  n->parent = m;
  linked = true;
  SortInfosets();
  undo.Dismiss();
  DeleteLexicon();
  return m->infoset;
}

Node *FullEfg::DeleteMove(Node *n, Node *keep) {
  Require(n);
  Require(keep);
  const int at = n->children.Find(keep);
  if (!at) return n;
  if (n->subgameRoot == n) SetGameRoot(keep, keep);
  Edit();
  StructureChanged();
  sortFlag = false;
  n->children.Remove(at);
  DeleteTree(n);
  keep->parent = n->parent;
  if (n->parent)
    n->parent->children[n->parent->children.Find(n)] = keep;
  else
    root = keep;
  delete n;
  DeleteLexicon();
  sortFlag = true;
  SortInfosets();
  return keep;
}

Node *FullEfg::CopyTree(Node *from, Node *to) {
  Require(from);
  Require(to);
  if (from == to || to->children.Length() > 0 || from->subgameRoot != to->subgameRoot) return from;
  if (from->children.Length() == 0) return to;

  // A marked subgame root that the copy would reach below from: its set
  // lies in another subgame, so the copy could not give it a move. Refuse
  // before anything changes rather than leave a half-copied tree.
  {
    std::vector<const Node *> stack;
    for (int i = 1; i <= from->children.Length(); ++i) stack.push_back(from->children[i]);
    while (!stack.empty()) {
      const Node *src = stack.back();
      stack.pop_back();
      if (src == to || src->children.Length() == 0) continue;
      if (src->subgameRoot == src) return from;
      for (int i = 1; i <= src->children.Length(); ++i) stack.push_back(src->children[i]);
    }
  }

  Edit();
  StructureChanged();
  JoinAsMove(from->infoset, to);
  for (int i = 1; i <= from->children.Length(); ++i)
    CopySubtree(to->children[i], from->children[i], to);
  DeleteLexicon();
  SortInfosets();
  return to;
}

// Copies src's subtree onto the terminal dest, stopping at stop (which gets
// only the outcome of its source). Outcomes are shared, not duplicated.
void FullEfg::CopySubtree(Node *destRoot, Node *srcRoot, Node *stop) {
  std::vector<std::pair<Node *, Node *>> todo{{destRoot, srcRoot}};
  while (!todo.empty()) {
    auto [dest, src] = todo.back();
    todo.pop_back();
    if (src != stop) {
      if (src->children.Length() > 0) {
        JoinAsMove(src->infoset, dest);
        for (int i = src->children.Length(); i >= 1; --i)
          todo.emplace_back(dest->children[i], src->children[i]);
      }
      dest->name = src->name;
    }
    dest->outcome = src->outcome;
  }
}

Node *FullEfg::MoveTree(Node *from, Node *to) {
  Require(from);
  Require(to);
  if (from == to || to->children.Length() > 0 || IsPredecessor(from, to) ||
      from->subgameRoot != to->subgameRoot)
    return from;
  Edit();
  StructureChanged();
  Node *pf = from->parent, *pt = to->parent;
  const int i = pf->children.Find(from), j = pt->children.Find(to);
  pf->children[i] = to;
  pt->children[j] = from;
  from->parent = pt;
  to->parent = pf;
  to->name = "";
  to->outcome = nullptr;
  DeleteLexicon();
  SortInfosets();
  return to;
}

Node *FullEfg::DeleteTree(Node *n) {
  Require(n);
  Edit();
  StructureChanged();
  // Every node below n leaves its set; the member lists of the sets touched
  // are filtered once each, so the cost is linear in what is removed plus
  // the sizes of those sets.
  std::vector<Node *> doomed;
  for (int i = 1; i <= n->children.Length(); ++i) Preorder(n->children[i], doomed);
  std::unordered_set<Infoset *> touched;
  for (Node *d : doomed) {
    if (d->infoset) {
      touched.insert(d->infoset);
      d->infoset = nullptr;
    }
  }
  for (Infoset *s : touched) {
    gBlock<Node *> kept;
    for (int i = 1; i <= s->members.Length(); ++i)
      if (s->members[i]->infoset == s) kept.Append(s->members[i]);
    s->members = kept;
  }
  for (int i = 1; i <= n->children.Length(); ++i) DestroySubtree(n->children[i]);
  n->children.Flush();
  if (n->infoset) {
    RemoveMember(n->infoset, n);
    n->infoset = nullptr;
  }
  n->outcome = nullptr;
  n->name = "";
  DeleteLexicon();
  SortInfosets();
  return n;
}

Infoset *FullEfg::AppendNode(Node *n, EFPlayer *p, int k) {
  Require(n);
  Require(p);
  if (k < 1) throw Efg::Exception();
  if (n->children.Length() == 0) AddMove(NewInfoset(p, k), n);
  DeleteLexicon();
  SortInfosets();
  return n->infoset;
}

Infoset *FullEfg::InsertNode(Node *n, EFPlayer *p, int k) {
  Require(n);
  Require(p);
  if (k < 1) throw Efg::Exception();
  Infoset *s = NewInfoset(p, k);
  Infoset *t = InsertMove(s, n);
  if (!t) DeleteEmptyInfoset(s);
  return t;
}

// ------------------------------------------------------------ actions

// The members' new children go in before the action: taking them out again
// only moves pointers, while the action (and a chance set's probability)
// goes in all or nothing, so either both are in or the set is as it was.
Action *FullEfg::InsertAction(Infoset *s) {
  Require(s);
  Edit();
  StructureChanged();
  Action *a = InsertActionAt(s, s->NumActions() + 1);
  DeleteLexicon();
  return a;
}

Action *FullEfg::InsertAction(Infoset *s, Action *at) {
  Require(s);
  Require(at);
  Edit();
  if (at->infoset != s) return nullptr;
  StructureChanged();
  Action *a = InsertActionAt(s, at->number);
  DeleteLexicon();
  return a;
}

Action *FullEfg::InsertActionAt(Infoset *s, int where) {
  int done = 0;
  gGuard takeOut([s, where, &done]() noexcept {
    for (int i = 1; i <= done; ++i) delete s->members[i]->children.Remove(where);
  });
  for (; done < s->members.Length(); ++done) {
    Node *m = s->members[done + 1];
    Node *child = new Node(this, m);
    gGuard drop([child]() noexcept { delete child; });
    m->children.InsertAt(child, where);
    drop.Dismiss();
  }
  Action *a = s->InsertAction(where);
  takeOut.Dismiss();
  return a;
}

Infoset *FullEfg::DeleteAction(Infoset *s, Action *a) {
  Require(s);
  Require(a);
  Edit();
  if (a->infoset != s || s->NumActions() == 1) return s;
  StructureChanged();
  const int which = a->number;
  s->RemoveAction(which);
  for (int i = 1; i <= s->members.Length(); ++i) {
    Node *m = s->members[i];
    DeleteTree(m->children[which]);
    DestroySubtree(m->children.Remove(which));
  }
  DeleteLexicon();
  return s;
}
