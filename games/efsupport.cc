// Extensive-form supports, and the walks of FullEfg that take one.

#include "games/efsupport.h"

#include <unordered_set>

#include "foundation/gguard.h"

// ------------------------------------------------------------ action arrays

EFActionArray::EFActionArray(const gArray<Action *> &all) : acts(all.Length()) {
  // Only the pointers are copied, so the array can lose or gain entries while the infoset's own
  // list stays as it is.
  for (int i = 1; i <= all.Length(); ++i) acts[i] = all[i];
}

int EFActionArray::Find(const Action *a) const {
  for (int i = 1; i <= acts.Length(); ++i)
    if (acts[i] == a) return i;
  return 0;
}

int EFActionArray::Add(Action *a) {
  // Adding an action already held changes nothing and gives its present position.
  if (const int at = Find(a)) return at;
  // The array stays in ascending action number: with 1 and 3 held, adding 2 stops at i = 2 and
  // goes in before 3. HasEveryAction compares position by position and the tree walks visit
  // children in this order, so both lean on it.
  for (int i = 1; i <= acts.Length(); ++i)
    if (acts[i]->GetNumber() >= a->GetNumber()) return acts.InsertAt(a, i);
  return acts.Append(a);
}

bool EFActionArray::Remove(const Action *a) {
  const int at = Find(a);
  if (!at) return false;
  acts.Remove(at);
  return true;
}

// The filling constructors delegate to the one with every slot empty, so
// that a failure part way leaves through the destructor, which deletes the
// arrays made so far.
EFActionSet::EFActionSet(EFPlayer *p, int numSets) : player(p), infosets(numSets) {}

EFActionSet::EFActionSet(EFPlayer *p) : EFActionSet(p, p->NumInfosets()) {
  for (int i = 1; i <= infosets.Length(); ++i)
    infosets[i] = new EFActionArray(p->GetInfoset(i)->Actions());
}

EFActionSet::EFActionSet(const EFActionSet &s) : EFActionSet(s.player, s.infosets.Length()) {
  // New arrays over the same Action pointers: a change to the copy's arrays leaves those of s
  // alone, which is what OwnSet needs from a clone.
  for (int i = 1; i <= infosets.Length(); ++i) infosets[i] = new EFActionArray(*s.infosets[i]);
}

EFActionSet::~EFActionSet() {
  // A slot still null after a failed fill is harmless here, as deleting null does nothing.
  for (int i = 1; i <= infosets.Length(); ++i) delete infosets[i];
}

bool EFActionSet::HasActiveActionAt(int iset) const {
  // A set number out of range gives false instead of an exception.
  return iset >= 1 && iset <= infosets.Length() && infosets[iset]->Length() > 0;
}

bool EFActionSet::operator==(const EFActionSet &s) const {
  // Players are compared by address, so sets for different players differ even when both are
  // empty. The equal lengths also keep the loop below within s.
  if (player != s.player || infosets.Length() != s.infosets.Length()) return false;
  for (int i = 1; i <= infosets.Length(); ++i)
    if (!(*infosets[i] == *s.infosets[i])) return false;
  return true;
}

// ------------------------------------------------------------ supports

// As for the action sets: the filling constructors start from every slot
// empty, and a failure part way leaves through the destructor.
EFSupport::EFSupport(const Efg *e, int numPlayers) : befg(e), sets(numPlayers > 0 ? numPlayers : 0) {}

EFSupport::EFSupport(const Efg &e) : EFSupport(&e, e.NumPlayers()) {
  // Player numbers start at 1 and vector places at 0, hence pl - 1 throughout. Chance gets no set
  // here; queries about it are answered from the infoset itself.
  for (int pl = 1; pl <= NumPlayerSets(); ++pl) sets[pl - 1] = std::make_shared<EFActionSet>(e.Players()[pl]);
}

// The copy shares every player's action set with s through the shared pointers. OwnSet splits off
// a player's set at the first change to it.
EFSupport::EFSupport(const EFSupport &s) : name(s.name), befg(s.befg), sets(s.sets) {}

EFSupport::~EFSupport() = default;

EFSupport &EFSupport::operator=(const EFSupport &s) {
  // Assigning from a support of another game leaves this one unchanged, without any error.
  if (this == &s || befg != s.befg) return *this;
  // The pointers are copied before any member is touched, so a failed allocation here leaves the
  // support as it was.
  std::vector<std::shared_ptr<EFActionSet>> shared(s.sets);
  name = s.name;
  sets = std::move(shared);
  return *this;
}

const EFActionSet &EFSupport::PlayerSet(int pl) const {
  // Chance, numbered 0, is refused too, so callers that may meet a chance infoset must test for it
  // first.
  if (pl < 1 || pl > NumPlayerSets()) throw gArray<EFActionSet *>::BadIndex();
  return *sets[pl - 1];
}

EFActionSet &EFSupport::OwnSet(int pl) {
  // Called only for its range check, which has to come before sets is indexed.
  PlayerSet(pl);
  std::shared_ptr<EFActionSet> &set = sets[pl - 1];
  // Copy on write, one player at a time. After B is copied from A, a change to player 1 in B finds
  // a use count of 2 and clones that set; A keeps the old one, and the other players' sets stay
  // shared. A reference taken from PlayerSet or Actions before the change may therefore still
  // refer to the old set.
  if (set.use_count() > 1) set = std::make_shared<EFActionSet>(*set);
  return *set;
}

bool EFSupport::operator==(const EFSupport &s) const {
  if (sets.size() != s.sets.size()) return false;
  // A set shared by both supports is equal without a look inside. The supports' names play no part
  // in the comparison.
  for (size_t k = 0; k < sets.size(); ++k)
    if (sets[k] != s.sets[k] && !(*sets[k] == *s.sets[k])) return false;
  return true;
}

bool EFSupport::HasEveryAction() const {
  // The comparison is with the game as it stands now, not as it was when the support was made. The
  // counts are checked before anything is indexed, so a game that has since gained or lost
  // infosets gives false.
  const Efg &e = *befg;
  if (NumPlayerSets() != e.NumPlayers()) return false;
  for (int pl = 1; pl <= NumPlayerSets(); ++pl) {
    const EFActionSet &set = *sets[pl - 1];
    const EFPlayer *player = e.Players()[pl];
    if (set.GetPlayer() != player || set.NumInfosets() != player->NumInfosets()) return false;
    for (int i = 1; i <= set.NumInfosets(); ++i) {
      const gArray<Action *> &acts = set.Set(i).Actions();
      const gArray<Action *> &all = player->GetInfoset(i)->Actions();
      if (acts.Length() != all.Length()) return false;
      for (int k = 1; k <= acts.Length(); ++k)
        if (acts[k] != all[k]) return false;
    }
  }
  return true;
}

int EFSupport::NumActions(int pl, int iset) const { return PlayerSet(pl).Set(iset).Length(); }

int EFSupport::NumActions(const Infoset *s) const {
  // The support stores nothing for chance, so all of a chance infoset's actions count.
  if (s->IsChanceInfoset()) return s->NumActions();
  return NumActions(s->GetPlayer()->GetNumber(), s->GetNumber());
}

gPVector<int> EFSupport::NumActions() const {
  // One row per player, as long as that player has infosets: with 2 and 1 infosets the entries are
  // n(1, 1), n(1, 2) and n(2, 1).
  gArray<int> shape(NumPlayerSets());
  for (int pl = 1; pl <= NumPlayerSets(); ++pl) shape[pl] = PlayerSet(pl).NumInfosets();
  gPVector<int> n(shape);
  for (int pl = 1; pl <= NumPlayerSets(); ++pl)
    for (int i = 1; i <= shape[pl]; ++i) n(pl, i) = NumActions(pl, i);
  return n;
}

const gArray<Action *> &EFSupport::Actions(int pl, int iset) const {
  return PlayerSet(pl).Set(iset).Actions();
}

const gArray<Action *> &EFSupport::Actions(const Infoset *s) const {
  if (s->IsChanceInfoset()) return s->Actions();
  return Actions(s->GetPlayer()->GetNumber(), s->GetNumber());
}

int EFSupport::ActionNumber(const Action *a) const {
  const Infoset *s = a->BelongsTo();
  // An action of another game is an error, whereas an action of this game outside the support
  // gives 0. A chance action throws as well, from PlayerSet.
  if (s->GetGame() != befg) throw Efg::Exception();
  return PlayerSet(s->GetPlayer()->GetNumber()).Set(s->GetNumber()).Find(a);
}

int EFSupport::ActionNumber(int pl, int iset, const Action *a) const {
  return PlayerSet(pl).Set(iset).Find(a);
}

bool EFSupport::Contains(const Action *a) const {
  const Infoset *s = a->BelongsTo();
  // Both tests must come before ActionNumber, which throws for a foreign action and for a chance
  // action. Here the first is simply not contained and the second always is.
  if (s->GetGame() != befg) return false;
  if (s->IsChanceInfoset()) return true;
  return ActionNumber(a) != 0;
}

bool EFSupport::Contains(int pl, int iset, int act) const {
  return Contains(befg->Players()[pl]->GetInfoset(iset)->GetAction(act));
}

bool EFSupport::HasActiveActionAt(const Infoset *s) const {
  return PlayerSet(s->GetPlayer()->GetNumber()).HasActiveActionAt(s->GetNumber());
}

void EFSupport::AddAction(const Action *a) {
  const Infoset *s = a->BelongsTo();
  // OwnSet comes first so that a set shared with another support is cloned before it changes. The
  // cast is needed because the array holds pointers to non-const actions.
  OwnSet(s->GetPlayer()->GetNumber()).Set(s->GetNumber()).Add(const_cast<Action *>(a));
}

bool EFSupport::RemoveAction(const Action *a) {
  const Infoset *s = a->BelongsTo();
  // The set is split off before the search, so even a removal that finds nothing and returns false
  // ends the sharing.
  return OwnSet(s->GetPlayer()->GetNumber()).Set(s->GetNumber()).Remove(a);
}

bool EFSupport::IsReachable(const Node *n) const {
  // Climbs from n to the root, testing the action that leads into each node. The root has no
  // parent and so is reachable under any support; chance actions pass through Contains.
  for (; n->GetParent(); n = n->GetParent())
    if (!Contains(n->GetAction())) return false;
  return true;
}

bool EFSupport::IsReachable(const Infoset *s) const {
  // One reachable member is enough to make the infoset reachable.
  for (int i = 1; i <= s->NumMembers(); ++i)
    if (IsReachable(s->GetMember(i))) return true;
  return false;
}

gList<Infoset *> EFSupport::ReachableInfosets(const EFPlayer *p) const {
  gList<Infoset *> list;
  for (int i = 1; i <= p->NumInfosets(); ++i)
    if (IsReachable(p->GetInfoset(i))) list.Append(p->GetInfoset(i));
  return list;
}

int EFSupport::NumSequences(int pl) const {
  // A number that is no personal player's, such as chance's 0, counts as having the empty sequence
  // alone.
  if (pl < 1 || pl > befg->NumPlayers()) return 1;
  const gList<Infoset *> reach = ReachableInfosets(befg->Players()[pl]);
  // Starts at 1 for the empty sequence, then adds one for each support action at a reachable
  // infoset: two such sets with 2 and 3 actions give 1 + 2 + 3 = 6.
  int n = 1;
  for (int i = 1; i <= reach.Length(); ++i) n += NumActions(reach[i]);
  return n;
}

int EFSupport::TotalNumSequences() const {
  int n = 0;
  for (int pl = 1; pl <= befg->NumPlayers(); ++pl) n += NumSequences(pl);
  return n;
}

void EFSupport::AppendReachableBelow(const Node *start, gList<Node *> &out) const {
  // Preorder without recursion: at each node the support actions in their
  // order, each non-terminal child followed at once by its own list.
  std::vector<const Node *> stack{start};
  while (!stack.empty()) {
    const Node *n = stack.back();
    stack.pop_back();
    // The start node is left out; a caller that wants it in the list appends it first, as the
    // overload taking an action does.
    if (n != start) out.Append(const_cast<Node *>(n));
    if (n->IsTerminal()) continue;
    const gArray<Action *> &acts = Actions(n->GetInfoset());
    // Pushed last to first, so that the first action's child is popped, and its whole subtree
    // listed, before the second's.
    for (int i = acts.Length(); i >= 1; --i) {
      // The child is found by the action's number, not by its place in the support: with actions 1
      // and 3 held, acts[2] leads to child 3.
      const Node *c = n->GetChild(acts[i]->GetNumber());
      if (c->IsNonterminal()) stack.push_back(c);
    }
  }
}

gList<Node *> EFSupport::ReachableNonterminalNodes(const Node *n) const {
  gList<Node *> list;
  AppendReachableBelow(n, list);
  return list;
}

gList<Node *> EFSupport::ReachableNonterminalNodes(const Node *n, const Action *a) const {
  gList<Node *> list;
  const Node *c = n->GetChild(a->GetNumber());
  // An action that ends the game gives an empty list.
  if (c->IsNonterminal()) {
    list.Append(const_cast<Node *>(c));
    AppendReachableBelow(c, list);
  }
  return list;
}

gList<Infoset *> EFSupport::ReachableInfosets(const Node *n, const Action *a) const {
  const gList<Node *> nodes = ReachableNonterminalNodes(n, a);
  gList<Infoset *> list;
  // Infosets are listed in the order the preorder walk first meets them, once each however many of
  // their nodes it reaches.
  std::unordered_set<const Infoset *> seen;
  for (int i = 1; i <= nodes.Length(); ++i) {
    Infoset *s = nodes[i]->GetInfoset();
    if (seen.insert(s).second) list.Append(s);
  }
  return list;
}

void EFSupport::Dump(gOutput &out) const {
  // With one player, one infoset and two actions the output reads "S" { "P" { "I" { "a" "b" } } }
  // followed by a space.
  out << '"' << name << "\" { ";
  for (int pl = 1; pl <= NumPlayerSets(); ++pl) {
    const EFPlayer *p = PlayerSet(pl).GetPlayer();
    out << '"' << p->GetName() << "\" { ";
    for (int i = 1; i <= PlayerSet(pl).NumInfosets(); ++i) {
      out << '"' << p->GetInfoset(i)->GetName() << "\" { ";
      const gArray<Action *> &acts = PlayerSet(pl).Set(i).Actions();
      for (int k = 1; k <= acts.Length(); ++k) out << '"' << acts[k]->GetName() << "\" ";
      out << "} ";
    }
    out << "} ";
  }
  out << "} ";
}

gOutput &operator<<(gOutput &out, const EFSupport &s) {
  s.Dump(out);
  return out;
}

// ------------------------------------------------------------ active info

EFSupportWithActiveInfo::EFSupportWithActiveInfo(const EFSupport &s)
    : EFSupport(s), setActive(befg->NumPlayers() + 1), nodeActive(befg->NumPlayers() + 1) {
  // Slot 0 is for chance, whose nodes carry flags too; this is why both tables have one slot more
  // than there are players.
  for (int pl = 0; pl <= befg->NumPlayers(); ++pl) {
    const EFPlayer *p = pl == 0 ? befg->Chance() : befg->Players()[pl];
    setActive[pl].assign(p->NumInfosets(), 0);
    nodeActive[pl].resize(p->NumInfosets());
    for (int i = 1; i <= p->NumInfosets(); ++i) {
      const Infoset *t = p->GetInfoset(i);
      nodeActive[pl][i - 1].assign(t->NumMembers(), 0);
      // Remembers where a node stands among its infoset's members, so NodeFlag can find its flag
      // without a search.
      for (int m = 1; m <= t->NumMembers(); ++m) memberPosition[t->GetMember(m)] = m;
    }
  }
  // All flags are 0 up to here; this walk sets those of the non-terminal nodes the support reaches
  // from the root. The tables keep the sizes taken from the game above.
  Activate(befg->RootNode());
}

char &EFSupportWithActiveInfo::SetFlag(const Infoset *s) {
  return setActive[s->GetPlayer()->GetNumber()].at(s->GetNumber() - 1);
}

char &EFSupportWithActiveInfo::NodeFlag(const Node *n) {
  const Infoset *s = n->GetInfoset();
  return nodeActive[s->GetPlayer()->GetNumber()].at(s->GetNumber() - 1).at(
      memberPosition.at(n) - 1);
}

// Marks start and the non-terminal nodes reachable below it. It does not stop at nodes already
// marked, because a newly added action may open a branch beneath them; marking twice does no harm.
void EFSupportWithActiveInfo::Activate(const Node *start) {
  std::vector<const Node *> stack{start};
  while (!stack.empty()) {
    const Node *n = stack.back();
    stack.pop_back();
    if (n->IsTerminal()) continue;
    NodeFlag(n) = 1;
    SetFlag(n->GetInfoset()) = 1;
    const gArray<Action *> &acts = Actions(n->GetInfoset());
    for (int i = acts.Length(); i >= 1; --i) stack.push_back(n->GetChild(acts[i]->GetNumber()));
  }
}

// Clears the flags that Activate would set from start. In a tree a node has one path from the
// root, so once start is cut off nothing below it can still be reached another way. The walk reads
// the support, so actions must still be in it when this runs.
void EFSupportWithActiveInfo::Deactivate(const Node *start, gList<Infoset *> *deactivated) {
  std::vector<const Node *> stack{start};
  while (!stack.empty()) {
    const Node *n = stack.back();
    stack.pop_back();
    if (n->IsTerminal()) continue;
    NodeFlag(n) = 0;
    Infoset *s = n->GetInfoset();
    bool any = false;
    for (int m = 1; m <= s->NumMembers() && !any; ++m) any = NodeFlag(s->GetMember(m));
    // An infoset goes inactive only with its last active member: with members 1 and 3 active,
    // clearing 1 still finds 3, and clearing 3 finds none. Testing the set's own flag keeps it
    // from being listed twice.
    if (!any && SetFlag(s)) {
      SetFlag(s) = 0;
      if (deactivated) deactivated->Append(s);
    }
    const gArray<Action *> &acts = Actions(s);
    for (int i = acts.Length(); i >= 1; --i) stack.push_back(n->GetChild(acts[i]->GetNumber()));
  }
}

void EFSupportWithActiveInfo::AddAction(const Action *a) {
  // The support must gain the action before the walk, since Activate follows only actions it finds
  // there. Removal needs the opposite order.
  EFSupport::AddAction(a);
  const Infoset *s = a->BelongsTo();
  // Members that are not active are passed over, as nothing below an unreachable node becomes
  // reachable.
  for (int m = 1; m <= s->NumMembers(); ++m)
    if (NodeFlag(s->GetMember(m))) Activate(s->GetMember(m));
}

bool EFSupportWithActiveInfo::RemoveActionReturningDeletedInfosets(const Action *a,
                                                                   gList<Infoset *> &list) {
  const Infoset *s = a->BelongsTo();
  // The flags are cleared while the action is still in the support. If one member lies below
  // another, the walk from the upper one must also follow this action at the lower one; were it
  // removed first, that branch would keep its flags, because the lower member is by then inactive
  // and the loop skips it.
  for (int m = 1; m <= s->NumMembers(); ++m)
    if (NodeFlag(s->GetMember(m))) Deactivate(s->GetMember(m)->GetChild(a->GetNumber()), &list);
  return EFSupport::RemoveAction(a);
}

bool EFSupportWithActiveInfo::RemoveAction(const Action *a) {
  const Infoset *s = a->BelongsTo();
  // As in RemoveActionReturningDeletedInfosets, before the support changes, but the infosets that
  // go inactive are not reported.
  for (int m = 1; m <= s->NumMembers(); ++m)
    if (NodeFlag(s->GetMember(m))) Deactivate(s->GetMember(m)->GetChild(a->GetNumber()), nullptr);
  return EFSupport::RemoveAction(a);
}

gList<const Node *> EFSupportWithActiveInfo::ReachableNodesInInfoset(const Infoset *s) const {
  gList<const Node *> list;
  const std::vector<char> &flags = nodeActive[s->GetPlayer()->GetNumber()].at(s->GetNumber() - 1);
  for (int m = 1; m <= s->NumMembers(); ++m)
    if (flags.at(m - 1)) list.Append(s->GetMember(m));
  return list;
}

bool EFSupportWithActiveInfo::InfosetIsActive(int pl, int iset) const {
  // Player 0 is accepted and means chance. Numbers outside the tables throw from at().
  return setActive.at(pl).at(iset - 1);
}

bool EFSupportWithActiveInfo::InfosetIsActive(const Infoset *s) const {
  return InfosetIsActive(s->GetPlayer()->GetNumber(), s->GetNumber());
}

bool EFSupportWithActiveInfo::NodeIsActive(const Node *n) const {
  // A terminal node has no infoset and so no flag; the answer is false even when play can reach
  // it.
  if (n->IsTerminal()) return false;
  // NodeFlag hands out a writable reference and is not const, hence the cast; the flag is only
  // read here.
  return const_cast<EFSupportWithActiveInfo *>(this)->NodeFlag(n);
}

bool EFSupportWithActiveInfo::HasActiveActionsAtActiveInfosets() const {
  // Chance is left out, since the support cannot restrict its actions.
  for (int pl = 1; pl <= befg->NumPlayers(); ++pl)
    for (int i = 1; i <= befg->Players()[pl]->NumInfosets(); ++i)
      if (InfosetIsActive(pl, i) && NumActions(pl, i) == 0) return false;
  return true;
}

bool EFSupportWithActiveInfo::HasActiveActionsAtActiveInfosetsAndNoOthers() const {
  for (int pl = 1; pl <= befg->NumPlayers(); ++pl)
    for (int i = 1; i <= befg->Players()[pl]->NumInfosets(); ++i) {
      if (InfosetIsActive(pl, i) && NumActions(pl, i) == 0) return false;
      // The stricter half: an infoset that play cannot reach under the support must hold no
      // actions at all.
      if (!InfosetIsActive(pl, i) && NumActions(pl, i) > 0) return false;
    }
  return true;
}

// ------------------------------------------------------------ FullEfg walks

namespace {

// At a personal node only the children of the support's actions, in
// action order; at a chance node every child.
template <class Visit>
void WalkReachable(const Node *start, const EFSupport &sup, Visit visit) {
  std::vector<const Node *> stack{start};
  while (!stack.empty()) {
    const Node *n = stack.back();
    stack.pop_back();
    // The visit comes before the terminal test, so terminal nodes are seen too, and start is the
    // first node visited.
    visit(n);
    if (n->IsTerminal()) continue;
    const gArray<Action *> &acts = sup.Actions(n->GetInfoset());
    for (int i = acts.Length(); i >= 1; --i) stack.push_back(n->GetChild(acts[i]->GetNumber()));
  }
}

}  // namespace

gList<const Node *> FullEfg::ReachableTerminalNodes(const Node *n, const EFSupport &s) const {
  gList<const Node *> list;
  WalkReachable(n, s, [&](const Node *m) {
    if (m->IsTerminal()) list.Append(m);
  });
  return list;
}

gList<const Node *> FullEfg::ReachableNonterminalNodes(const Node *n, const EFSupport &s) const {
  gList<const Node *> list;
  WalkReachable(n, s, [&](const Node *m) {
    // Here n itself is listed when it is non-terminal, unlike in
    // EFSupport::ReachableNonterminalNodes(n), which begins below it.
    if (m->IsNonterminal()) list.Append(m);
  });
  return list;
}

gList<const Node *> FullEfg::ReachableNodes(const Node *n, const EFSupport &s) const {
  gList<const Node *> list;
  WalkReachable(n, s, [&](const Node *m) { list.Append(m); });
  return list;
}

gList<Infoset *> FullEfg::ReachableInfosets(const Node *n, const EFSupport &s) const {
  gList<Infoset *> list;
  std::unordered_set<const Infoset *> seen;
  WalkReachable(n, s, [&](const Node *m) {
    Infoset *t = m->GetInfoset();
    // Terminal nodes have no infoset, hence the null test. Chance infosets are listed along with
    // personal ones, in order of first meeting.
    if (t && seen.insert(t).second) list.Append(t);
  });
  return list;
}
