// The extensive-form game model: construction, destruction, copies, the
// sorting pass and the read-only queries. The edits are in efgedit.cc, the
// subgame and payoff queries in efgsubgame.cc, the file in efgfile.cc.

#include "games/efg.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/gguard.h"
#include "foundation/gmisc.h"
#include "games/lexicon.h"
#include "games/nfg.h"

Efg::Exception::~Exception() = default;
gText Efg::Exception::Message() const { return "Efg error"; }

Efg::~Efg() = default;

// ------------------------------------------------------------ elements

EFPlayer::~EFPlayer() {
  for (int i = 1; i <= infosets.Length(); ++i) delete infosets[i];
}

Infoset::Infoset(FullEfg *g, int n, EFPlayer *p) : game(g), number(n), player(p) {}

// Delegates to the set with no action, so that a failure part way leaves
// through the destructor, which deletes the actions made so far. Each
// action's slot is made first, so the action is held from its birth.
Infoset::Infoset(FullEfg *g, int n, EFPlayer *p, int k) : Infoset(g, n, p) {
  for (int i = 1; i <= k; ++i) {
    actions.Append(nullptr);
    actions[i] = new Action(i, this);
  }
}

// The game counts every element destroyed, for the values that hold them.
Action::~Action() { infoset->GetGame()->ElementDeleted(); }

Node::~Node() { game->ElementDeleted(); }

EFOutcome::~EFOutcome() { game->ElementDeleted(); }

Infoset::~Infoset() {
  game->ElementDeleted();
  for (int i = 1; i <= actions.Length(); ++i) delete actions[i];
}

gList<Action *> *Infoset::ActionList() const {
  auto *list = new gList<Action *>;
  for (int i = 1; i <= actions.Length(); ++i) list->Append(actions[i]);
  return list;
}

gList<const Node *> *Infoset::MemberList() const {
  auto *list = new gList<const Node *>;
  for (int i = 1; i <= members.Length(); ++i) list->Append(members[i]);
  return list;
}

namespace {

// An element of the tree owned until the tree holds it. The elements'
// destructors are the tree's, so each deleter is made where they are
// accessible.
template <class T>
using Unlinked = std::unique_ptr<T, void (*)(T *)>;

}  // namespace

void Infoset::PrintActions(gOutput &out) const {
  out << "{ ";
  for (int i = 1; i <= actions.Length(); ++i)
    out << '"' << EscapeQuotes(actions[i]->name) << "\" ";
  out << "}";
}

Action *Infoset::InsertAction(int where) {
  Unlinked<Action> owned(new Action(where, this), [](Action *x) { delete x; });
  Action *a = owned.get();
  actions.InsertAt(a, where);
  owned.release();
  for (int i = where + 1; i <= actions.Length(); ++i) actions[i]->number = i;
  return a;
}

void Infoset::RemoveAction(int which) {
  delete actions.Remove(which);
  for (int i = which; i <= actions.Length(); ++i) actions[i]->number = i;
}

ChanceInfoset::ChanceInfoset(FullEfg *g, int n, EFPlayer *p, int k) : Infoset(g, n, p, k) {
  const gNumber share(gRational(gInteger(1), gInteger(k)));
  for (int i = 1; i <= k; ++i) probs.Append(share);
}

void ChanceInfoset::PrintActions(gOutput &out) const {
  out << "{ ";
  for (int i = 1; i <= NumActions(); ++i)
    out << '"' << EscapeQuotes(GetAction(i)->GetName()) << "\" " << probs[i] << ' ';
  out << "}";
}

Action *ChanceInfoset::InsertAction(int where) {
  // The action goes in first: if its probability cannot be inserted, the
  // action is taken out again (which only moves pointers) and both lists
  // are as they were.
  Action *a = Infoset::InsertAction(where);
  gGuard takeOut([this, where]() noexcept { Infoset::RemoveAction(where); });
  probs.InsertAt(gNumber(0), where);
  takeOut.Dismiss();
  return a;
}

void ChanceInfoset::RemoveAction(int which) {
  Infoset::RemoveAction(which);
  probs.Remove(which);
}

Node::Node(FullEfg *g, Node *par)
    : game(g), parent(par), subgameRoot(par ? par->subgameRoot : this) {}

Node *Node::NextSibling() const {
  if (!parent) return nullptr;
  const gArray<Node *> &sibs = parent->children;
  for (int i = 1; i < sibs.Length(); ++i)
    if (sibs[i] == this) return sibs[i + 1];
  return nullptr;
}

Node *Node::PriorSibling() const {
  if (!parent) return nullptr;
  const gArray<Node *> &sibs = parent->children;
  for (int i = 2; i <= sibs.Length(); ++i)
    if (sibs[i] == this) return sibs[i - 1];
  return nullptr;
}

Action *Node::GetAction() const {
  if (!parent || !parent->infoset) throw Efg::Exception();
  const gArray<Node *> &sibs = parent->children;
  for (int i = 1; i <= sibs.Length(); ++i) {
    if (sibs[i] == this) {
      if (i > parent->infoset->NumActions()) throw Efg::Exception();
      return parent->infoset->GetAction(i);
    }
  }
  throw Efg::Exception();
}

int Node::NumberInInfoset() const {
  if (infoset) {
    const gArray<Node *> &m = infoset->members;
    for (int i = 1; i <= m.Length(); ++i)
      if (m[i] == this) return i;
  }
  throw Efg::Exception();
}

EFOutcome::EFOutcome(FullEfg *g, int n, int numPlayers)
    : number(n), game(g), payoffs(numPlayers), doublePayoffs(numPlayers) {}

// ------------------------------------------------------------ the game

FullEfg::FullEfg()
    : title("UNTITLED"), root(nullptr), chance(nullptr) {
  Unlinked<EFPlayer> ownChance(new EFPlayer(this, 0), [](EFPlayer *x) { delete x; });
  chance = ownChance.get();
  root = new Node(this, nullptr);
  ownChance.release();
}

// Starts from the empty game, so that a copy failing part way leaves
// through the destructor, which deletes whatever was copied.
FullEfg::FullEfg(const FullEfg &g, Node *subroot) : FullEfg() {
  sortFlag = false;
  title = g.title;
  comment = g.comment;
  for (int i = 1; i <= g.players.Length(); ++i) {
    EFPlayer *p = NewPlayer();
    p->name = g.players[i]->name;
    const EFPlayer *from = g.players[i];
    for (int j = 1; j <= from->infosets.Length(); ++j) {
      const Infoset *s = from->infosets[j];
      Infoset *t = CreateInfoset(j, p, s->NumActions());
      t->name = s->name;
      for (int k = 1; k <= s->NumActions(); ++k) t->actions[k]->name = s->actions[k]->name;
    }
  }
  for (int j = 1; j <= g.chance->infosets.Length(); ++j) {
    const auto *s = static_cast<const ChanceInfoset *>(g.chance->infosets[j]);
    auto *t = static_cast<ChanceInfoset *>(CreateInfoset(j, chance, s->NumActions()));
    t->name = s->name;
    for (int k = 1; k <= s->NumActions(); ++k) {
      t->actions[k]->name = s->actions[k]->name;
      t->probs[k] = s->probs[k];
    }
  }
  for (int i = 1; i <= g.outcomes.Length(); ++i) {
    EFOutcome *o = CreateOutcomeByIndex(i);
    o->name = g.outcomes[i]->name;
    for (int pl = 1; pl <= o->payoffs.Length(); ++pl) o->payoffs[pl] = g.outcomes[i]->payoffs[pl];
  }
  CopyNodeFrom(root, subroot ? subroot : g.root);

  if (subroot) {
    for (int i = 1; i <= players.Length(); ++i) {
      gBlock<Infoset *> &sets = players[i]->infosets;
      for (int j = sets.Length(); j >= 1; --j)
        if (sets[j]->members.Length() == 0) delete sets.Remove(j);
    }
  }
  // A copy is a new game: whatever its building counted, it starts afresh.
  revision = 0;
  structure = 0;
  dirty = false;
  sortFlag = true;
  SortInfosets();
}

// The copy of the tree, node by node in preorder; the source relies on set
// and outcome numbers equal to their positions, which every sorting pass
// leaves.
void FullEfg::CopyNodeFrom(Node *dest, const Node *srcRoot) {
  std::vector<std::pair<Node *, const Node *>> todo{{dest, srcRoot}};
  while (!todo.empty()) {
    auto [d, src] = todo.back();
    todo.pop_back();
    d->name = src->name;
    // Before d gets children, so that they inherit it.
    if (src->subgameRoot == src) d->subgameRoot = d;
    if (src->outcome) d->outcome = outcomes[src->outcome->number];
    if (src->infoset) {
      const Infoset *s = src->infoset;
      EFPlayer *p = s->player->IsChance() ? chance : players[s->player->number];
      JoinAsMove(p->infosets[s->number], d);
      for (int i = src->children.Length(); i >= 1; --i)
        todo.emplace_back(d->children[i], src->children[i]);
    }
  }
}

FullEfg::~FullEfg() {
  // The derived normal forms outlive the game as plain normal forms: the
  // Lexicon's destructor clears the reduced form's association, and the
  // agent form's is cleared here.
  DeleteLexicon();
  if (agentNfg && agentNfg->AssociatedEfg() == this) NfgDerivedForms::Dissociate(*agentNfg);
  DestroySubtree(root);
  delete chance;
  for (int i = 1; i <= players.Length(); ++i) delete players[i];
  for (int i = 1; i <= outcomes.Length(); ++i) delete outcomes[i];
}

void FullEfg::DestroySubtree(Node *n) noexcept {
  if (!n) return;
  // Children are destroyed before their parent, the last child first. A
  // node's number counts down the children still to go, and the walk goes
  // back up by the parent links.
  n->number = n->children.Length();
  for (Node *node = n;;) {
    if (node->number > 0) {
      Node *child = node->children[node->number--];
      child->number = child->children.Length();
      node = child;
      continue;
    }
    Node *parent = node->parent;
    const bool done = node == n;
    delete node;
    if (done) return;
    node = parent;
  }
}

void FullEfg::Preorder(Node *n, std::vector<Node *> &out) {
  std::vector<Node *> stack{n};
  while (!stack.empty()) {
    Node *m = stack.back();
    stack.pop_back();
    out.push_back(m);
    for (int i = m->children.Length(); i >= 1; --i) stack.push_back(m->children[i]);
  }
}

void FullEfg::SetLexicon(std::shared_ptr<Lexicon> lex, Nfg *reduced) {
  lexicon = std::move(lex);
  reducedNfg = lexicon ? reduced : nullptr;
}

void FullEfg::DeleteLexicon() {
  lexicon.reset();
  reducedNfg = nullptr;
}

// ------------------------------------------------------------ numbering

void FullEfg::SortInfosets() {
  if (!sortFlag) return;
  // Everything the pass needs is allocated before it renumbers anything,
  // so that running out of memory leaves the numbering as it was.
  std::vector<Node *> pre;
  Preorder(root, pre);

  // Players are indexed 0 (chance) .. n here.
  const int np = players.Length();
  auto playerAt = [&](int i) { return i == 0 ? chance : players[i]; };
  std::vector<int> counter(np + 1, 0);
  std::vector<std::vector<int>> fill(np + 1);
  for (int i = 0; i <= np; ++i) fill[i].assign(playerAt(i)->infosets.Length() + 1, 0);

  for (int i = 0; i <= np; ++i) {
    gBlock<Infoset *> &sets = playerAt(i)->infosets;
    int j = 1, k = sets.Length();
    while (j < k) {
      if (sets[j]->members.Length() > 0) {
        ++j;
      } else {
        std::swap(sets[j], sets[k]);
        --k;
      }
    }
    for (int m = 1; m <= sets.Length(); ++m)
      sets[m]->number = sets[m]->members.Length() > 0 ? 0 : m;
  }

  // One preorder walk for all players: each set's first member, in
  // preorder, gives it the next number of its player and that position in
  // the player's list.
  for (Node *n : pre) {
    Infoset *s = n->infoset;
    if (!s || s->number != 0) continue;
    EFPlayer *p = s->player;
    const int c = ++counter[p->number];
    s->number = c;
    p->infosets[c] = s;
  }

  // Member lists in preorder: the sets are now numbered 1..k per player, so
  // the fill counters are indexed by player and set number.
  int number = 0;
  for (Node *n : pre) {
    n->number = ++number;
    if (Infoset *s = n->infoset) s->members[++fill[s->player->number][s->number]] = n;
  }
}

void FullEfg::Reindex() {
  for (int i = 1; i <= players.Length(); ++i) {
    gBlock<Infoset *> &sets = players[i]->infosets;
    for (int j = 1; j <= sets.Length(); ++j) sets[j]->number = j;
  }
  for (int j = 1; j <= outcomes.Length(); ++j) outcomes[j]->number = j;
}

// ------------------------------------------------------------ queries

int FullEfg::BehavProfileLength() const { return NumPlayerActions(); }

int FullEfg::TotalNumInfosets() const { return NumPlayerInfosets() + NumChanceInfosets(); }

gArray<int> FullEfg::NumInfosets() const {
  gArray<int> n(players.Length());
  for (int i = 1; i <= players.Length(); ++i) n[i] = players[i]->infosets.Length();
  return n;
}

int FullEfg::NumPlayerInfosets() const {
  int n = 0;
  for (int i = 1; i <= players.Length(); ++i) n += players[i]->infosets.Length();
  return n;
}

int FullEfg::NumChanceInfosets() const { return chance->infosets.Length(); }

gPVector<int> FullEfg::NumActions() const {
  gPVector<int> n(NumInfosets());
  for (int i = 1; i <= players.Length(); ++i)
    for (int j = 1; j <= players[i]->infosets.Length(); ++j)
      n(i, j) = players[i]->infosets[j]->NumActions();
  return n;
}

int FullEfg::NumPlayerActions() const {
  int n = 0;
  for (int i = 1; i <= players.Length(); ++i)
    for (int j = 1; j <= players[i]->infosets.Length(); ++j)
      n += players[i]->infosets[j]->NumActions();
  return n;
}

int FullEfg::NumChanceActions() const {
  int n = 0;
  for (int j = 1; j <= chance->infosets.Length(); ++j) n += chance->infosets[j]->NumActions();
  return n;
}

gPVector<int> FullEfg::NumMembers() const {
  gPVector<int> n(NumInfosets());
  for (int i = 1; i <= players.Length(); ++i)
    for (int j = 1; j <= players[i]->infosets.Length(); ++j)
      n(i, j) = players[i]->infosets[j]->NumMembers();
  return n;
}

gNumber FullEfg::ChanceProb(const Infoset *s, int act) const {
  if (s->IsChanceInfoset()) return static_cast<const ChanceInfoset *>(s)->probs[act];
  return gNumber(0);
}

gNumber FullEfg::ChanceProb(const Action *a) const {
  return ChanceProb(a->BelongsTo(), a->GetNumber());
}

bool FullEfg::IsSuccessor(const Node *n, const Node *from) const { return IsPredecessor(from, n); }

bool FullEfg::IsPredecessor(const Node *n, const Node *of) const {
  for (; of; of = of->parent)
    if (of == n) return true;
  return false;
}

gList<const Node *> FullEfg::TerminalNodes() const {
  gList<const Node *> list;
  std::vector<Node *> pre;
  Preorder(root, pre);
  for (Node *n : pre)
    if (n->children.Length() == 0) list.Append(n);
  return list;
}

Infoset *FullEfg::GetInfosetByIndex(EFPlayer *p, int n) const {
  for (int i = 1; i <= p->infosets.Length(); ++i)
    if (p->infosets[i]->number == n) return p->infosets[i];
  return nullptr;
}

EFOutcome *FullEfg::GetOutcomeByIndex(int n) const {
  for (int i = 1; i <= outcomes.Length(); ++i)
    if (outcomes[i]->number == n) return outcomes[i];
  return nullptr;
}

Infoset *FullEfg::CreateInfoset(int n, EFPlayer *p, int k) {
  if (k < 1) throw Efg::Exception();
  Unlinked<Infoset> owned(
      p->IsChance() ? new ChanceInfoset(this, n, p, k) : new Infoset(this, n, p, k),
      [](Infoset *x) { delete x; });
  Infoset *s = owned.get();
  p->infosets.Append(s);
  owned.release();
  return s;
}

EFOutcome *FullEfg::CreateOutcomeByIndex(int n) {
  NewOutcomeNumbered(n);
  return outcomes[outcomes.Last()];
}

void FullEfg::NewOutcomeNumbered(int n) {
  Edit();
  Unlinked<EFOutcome> o(new EFOutcome(this, n, players.Length()),
                       [](EFOutcome *x) { delete x; });
  outcomes.Append(o.get());
  o.release();
}

void FullEfg::JoinAsMove(Infoset *s, Node *n) {
  // The children come first, so that n joins s only with all of them; on a
  // failure the ones made are freed and n is terminal again.
  gGuard undo([n]() noexcept {
    while (n->children.Length() > 0) delete n->children.Remove(n->children.Length());
  });
  for (int i = 1; i <= s->NumActions(); ++i) AppendTerminalChild(n);
  s->members.Append(n);
  undo.Dismiss();
  n->infoset = s;
}

void FullEfg::AppendTerminalChild(Node *n) {
  Unlinked<Node> child(new Node(this, n), [](Node *x) { delete x; });
  n->children.Append(child.get());
  child.release();
}

void FullEfg::RemoveMember(Infoset *s, Node *n) {
  const int at = s->members.Find(n);
  if (at) s->members.Remove(at);
}

// ------------------------------------------------------------ free functions

bool IsOnPathToNode(const Action *a, const Node *n) {
  for (; n && n->GetParent(); n = n->GetParent())
    if (n->GetAction() == a) return true;
  return false;
}

bool IsOnPathToNode(const Infoset *s, const Node *n) {
  for (; n && n->GetParent(); n = n->GetParent())
    if (n->GetInfoset() == s) return true;
  return false;
}

gBlock<Infoset *> AllPlayerInfosets(const Efg &e) {
  gBlock<Infoset *> all;
  for (int i = 1; i <= e.NumPlayers(); ++i) {
    const gArray<Infoset *> &sets = e.Players()[i]->Infosets();
    for (int j = 1; j <= sets.Length(); ++j) all.Append(sets[j]);
  }
  return all;
}
