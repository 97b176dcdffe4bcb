// Behaviour profiles: records, construction, and the derived data.

#include "games/behav.h"

#include <utility>

#include "foundation/rational.h"

namespace {

// Stores the choice probabilities of an extensive-form game as one vector over the supported
// actions and works out what follows from them: reach probabilities, beliefs, values and regrets.
// The constructors note the game's structure revision and copy its chance probabilities; the flat
// tables of sets, actions and nodes are built later, and their action records point straight at
// the probabilities. ComputeDerivedData fills those records and marks them current, and the lookup
// methods return references into them. CheckGame guards this path, because the tables hold bare
// pointers into the game.
template <class T>
T Reciprocal(int n);
template <>
double Reciprocal<double>(int n) {
  return 1.0 / n;
}
template <>
gRational Reciprocal<gRational>(int n) {
  return gRational(gInteger(1), gInteger(n));
}
// The fraction is kept exact, so a centroid over three actions holds 1/3 three times and sums to
// exactly 1.
template <>
gNumber Reciprocal<gNumber>(int n) {
  return gNumber(gRational(gInteger(1), gInteger(n)));
}

// The test has no tolerance: a set reached with probability 1e-300 still counts as reached, and
// its beliefs are still found by division.
template <class T>
bool IsZero(const T &x) {
  return x == x * T(0);
}

}  // namespace

// Reads the doubles stored with the outcome instead of converting at each node; RefreshChanceProbs
// asks the game to bring them up to date.
template <>
double OutcomePayoffAs<double>(const EFOutcome *o, int pl) {
  return o->DoublePayoffs()[pl];
}
template <>
gRational OutcomePayoffAs<gRational>(const EFOutcome *o, int pl) {
  return o->Payoffs()[pl].ToRational();
}
template <>
gNumber OutcomePayoffAs<gNumber>(const EFOutcome *o, int pl) {
  return o->Payoffs()[pl];
}

// ------------------------------------------------------------ records

template <class T>
BehavProfile<T>::BehavProfile(const EFSupport &s)
    : gDPVector<T>(s.NumActions()),
      m_game(const_cast<FullEfg *>(static_cast<const FullEfg *>(&s.Game()))),
      m_support(s),
      m_structure(m_game->StructureRevision()) {
  MakeChanceProbs();
  SetCentroid();
}

// Leaves out the centroid, so the caller has to write the entries before the profile is read. The
// chance probabilities are set up all the same.
template <class T>
BehavProfile<T>::BehavProfile(const EFSupport &s, EntriesToBeWritten)
    : gDPVector<T>(s.NumActions()),
      m_game(const_cast<FullEfg *>(static_cast<const FullEfg *>(&s.Game()))),
      m_support(s),
      m_structure(m_game->StructureRevision()) {
  MakeChanceProbs();
}

// The tables of p are not copied, because their action records point into p's own vector and
// chance table. The copy builds its own when they are needed.
template <class T>
BehavProfile<T>::BehavProfile(const BehavProfile<T> &p)
    : gDPVector<T>(p), m_game(p.m_game), m_support(p.m_support), m_structure(p.m_structure) {
  p.CheckGame();
  MakeChanceProbs();
}

template <class T>
void BehavProfile<T>::CheckGame() const {
  if (m_game->StructureRevision() != m_structure) throw GameChanged();
}

template <class T>
void BehavProfile<T>::MakeChanceProbs() {
  CheckGame();
  int chanceActions = 0;
  for (int i = 1; i <= m_game->NumChanceInfosets(); ++i)
    chanceActions += m_game->Chance()->GetInfoset(i)->NumActions();
  m_chanceProbs.assign(chanceActions, T(0));
  RefreshChanceProbs();
}

// m_built is cleared first because existing action records point into the chance table, which
// MakeChanceProbs assigns afresh.
template <class T>
void BehavProfile<T>::BuildRecords() {
  m_built = false;
  MakeChanceProbs();
  BuildTables();
}

template <class T>
void BehavProfile<T>::BuildTables() const {
  CheckGame();
  m_built = false;
  const FullEfg &e = *m_game;
  const int np = e.NumPlayers();
  m_nodes.clear();
  m_children.clear();
  m_nodeValues.clear();
  m_isets.clear();
  m_actions.clear();
  m_setBase.assign(np + 1, 0);
  m_nodeIndex.clear();
  m_isetIndex.clear();
  m_actionStart.clear();
  m_actionIndex.clear();

  // Sizes first, so that every table is allocated once and the records'
  // pointers into the chance probabilities stay put. Every non-terminal
  // node is a member of one set and has a child per action of it.
  int sets = 0, actions = 0, numbers = 0;
  // Starts at 1 for the root, which is no node's child. If the root has 2 actions, both leading to
  // one set of 2 members with 3 actions, the count is 1 + 1*2 + 2*3 = 9.
  size_t nodes = 1;
  auto count = [&](const Infoset *s, int supported) {
    ++sets;
    actions += supported;
    // A set takes one slot per action of the game plus an unused slot 0, as actions count from 1.
    // With 3 actions and a support of the first and third, slots 1 and 3 get record indices, slot
    // 2 stays -1, and the next set starts 4 slots on.
    numbers += s->NumActions() + 1;
    nodes += static_cast<size_t>(s->NumMembers()) * s->NumActions();
  };
  for (int pl = 1; pl <= np; ++pl)
    for (int i = 1; i <= e.Players()[pl]->NumInfosets(); ++i)
      count(e.Players()[pl]->GetInfoset(i), m_support.NumActions(pl, i));
  for (int i = 1; i <= e.NumChanceInfosets(); ++i) {
    const Infoset *s = e.Chance()->GetInfoset(i);
    count(s, s->NumActions());
  }
  m_isets.reserve(sets);
  m_actions.reserve(actions);
  m_actionStart.reserve(sets);
  m_actionIndex.assign(numbers, -1);
  m_nodes.reserve(nodes);
  m_children.reserve(nodes);

  // Sets: the personal ones player by player, then chance.
  int chanceAt = 0, nextStart = 0;
  auto addSet = [&](Infoset *s, int pl, int position) {
    BehavInfoset rec{s, static_cast<int>(m_actions.size()), 0, T(0), T(0)};
    const int start = nextStart;
    nextStart += s->NumActions() + 1;
    if (pl == 0) {
      for (int k = 1; k <= s->NumActions(); ++k) {
        m_actionIndex[start + k] = static_cast<int>(m_actions.size());
        // chanceAt runs through the chance table in the order in which RefreshChanceProbs writes
        // it: set by set, action by action. Changing one order without the other would give
        // actions each other's probabilities.
        m_actions.push_back({s->GetAction(k), const_cast<T *>(&m_chanceProbs[chanceAt++]), T(0), T(0)});
      }
    } else {
      const gArray<Action *> &acts = m_support.Actions(pl, position);
      for (int k = 1; k <= acts.Length(); ++k) {
        m_actionIndex[start + acts[k]->GetNumber()] = static_cast<int>(m_actions.size());
        // The record points at the entry itself, so a changed probability is seen without
        // rebuilding the tables.
        m_actions.push_back({acts[k], const_cast<T *>(&(*this)(pl, position, k)), T(0), T(0)});
      }
    }
    rec.numActions = static_cast<int>(m_actions.size()) - rec.firstAction;
    m_isets.push_back(rec);
    m_actionStart.push_back(start);
  };
  for (int pl = 1; pl <= np; ++pl) {
    m_setBase[pl] = static_cast<int>(m_isets.size());
    for (int i = 1; i <= e.Players()[pl]->NumInfosets(); ++i) addSet(e.Players()[pl]->GetInfoset(i), pl, i);
  }
  // Chance has player number 0 but its sets come last. With two players owning 2 and 3 sets, the
  // bases are 0 for player 1, 2 for player 2 and 5 for chance.
  m_setBase[0] = static_cast<int>(m_isets.size());
  for (int i = 1; i <= e.NumChanceInfosets(); ++i) addSet(e.Chance()->GetInfoset(i), 0, i);

  // The set tables are complete: the node walk below looks sets up. A
  // walk that fails (out of memory) leaves no half-made records in use.
  m_built = true;
  struct Unbuilt {
    bool &built;
    bool done = false;
    ~Unbuilt() {
      if (!done) built = false;
    }
  } unbuilt{m_built};

  // Nodes in preorder (children in order, with an explicit stack); each
  // child's record knows the action leading to it, and its parent's child
  // table gets its index when it is reached.
  struct Frame {
    Node *node;
    int parent, child;  // the parent's record and this node's position under it
  };
  std::vector<Frame> stack{{e.RootNode(), -1, 0}};
  while (!stack.empty()) {
    const Frame f = stack.back();
    stack.pop_back();
    const Node *n = f.node;
    const int i = static_cast<int>(m_nodes.size());
    BehavNode rec{n, f.parent, -1, -1, static_cast<int>(m_children.size()), n->NumChildren(), T(0), T(0)};
    if (f.parent >= 0) {
      const BehavNode &p = m_nodes[f.parent];
      m_children[p.firstChild + f.child - 1] = i;
      // Stays -1 when the action is outside the support; the node still gets a record, so each
      // child slot leads somewhere.
      rec.action = m_actionIndex[m_actionStart[p.infoset] + f.child];
    }
    if (n->GetInfoset()) rec.infoset = InfosetIndex(n->GetInfoset());
    m_children.resize(m_children.size() + n->NumChildren(), -1);
    m_nodes.push_back(rec);
    // Pushed from last to first, so that the first child is popped next and the records come out
    // in preorder.
    for (int k = n->NumChildren(); k >= 1; --k) stack.push_back({n->GetChild(k), i, k});
  }
  unbuilt.done = true;
}

// The value vectors are allocated apart from the node records, so that Payoff, which does not use
// them, can run without them.
template <class T>
void BehavProfile<T>::MakeNodeValues() {
  if (m_nodeValues.size() == m_nodes.size()) return;
  gVector<T> zero(m_game->NumPlayers());
  zero = T(0);
  m_nodeValues.assign(m_nodes.size(), zero);
}

// Overwrites the table in place and never resizes it, so the pointers held by the chance records
// stay good.
template <class T>
void BehavProfile<T>::RefreshChanceProbs() {
  CheckGame();
  m_game->RefreshDoublePayoffs();
  // In the order of the chance records, which point into this table.
  size_t at = 0;
  for (int i = 1; i <= m_game->NumChanceInfosets(); ++i) {
    const Infoset *s = m_game->Chance()->GetInfoset(i);
    for (int k = 1; k <= s->NumActions(); ++k)
      m_chanceProbs[at++] = NumberAs<T>(m_game->ChanceProb(s->GetAction(k)));
  }
}

template <class T>
void BehavProfile<T>::SetCentroid() {
  for (int pl = 1; pl <= m_support.Game().NumPlayers(); ++pl)
    for (int i = 1; i <= m_support.Game().Players()[pl]->NumInfosets(); ++i) {
      const int n = m_support.NumActions(pl, i);
      for (int k = 1; k <= n; ++k) (*this)(pl, i, k) = Reciprocal<T>(n);
    }
}

template <class T>
BehavProfile<T> &BehavProfile<T>::operator=(const BehavProfile<T> &p) {
  // A profile of another game is ignored without an error, and this one keeps its entries.
  if (this == &p || m_game != p.m_game) return *this;
  CheckGame();
  p.CheckGame();
  m_computed = false;
  gDPVector<T>::operator=(p);
  // Compared before m_support is overwritten. With equal supports the tables are kept, which
  // relies on the vector keeping its storage, since the action records point into it.
  const bool sameActions = m_support == p.m_support;
  m_support = p.m_support;
  if (!sameActions) {
    // Made again from the new support when next needed.
    m_built = false;
    RefreshChanceProbs();
  }
  return *this;
}

template <class T>
bool BehavProfile<T>::operator==(const BehavProfile<T> &p) const {
  return m_game == p.m_game && gDPVector<T>::operator==(p);
}

template <class T>
void BehavProfile<T>::Dump(gOutput &out) const {
  gDPVector<T>::Dump(out);
}

template <class T>
void BehavAssessment<T>::Dump(gOutput &out) const {
  BehavProfile<T>::Dump(out);
  out << ' ';
  m_second.Dump(out);
}

// ------------------------------------------------------------ lookups

template <class T>
int BehavProfile<T>::NodeIndex(const Node *n) const {
  CheckGame();
  Records();
  const int k = n->GetNumber() - 1;
  if (k >= 0 && k < static_cast<int>(m_nodes.size()) && m_nodes[k].node == n) return k;
  if (m_nodeIndex.empty())
    for (size_t i = 0; i < m_nodes.size(); ++i) m_nodeIndex.emplace(m_nodes[i].node, static_cast<int>(i));
  const auto it = m_nodeIndex.find(n);
  if (it == m_nodeIndex.end()) throw typename gArray<T>::BadIndex();
  return it->second;
}

// The guess is the player's base plus the set's number less 1: with bases 0 and 2, player 2's
// first set is looked for at 2 + 1 - 1 = 2. A wrong guess falls back to a map, as in NodeIndex.
template <class T>
int BehavProfile<T>::InfosetIndex(const Infoset *s) const {
  CheckGame();
  Records();
  const int pl = s->GetPlayer()->GetNumber();
  if (pl >= 0 && pl < static_cast<int>(m_setBase.size())) {
    const int k = m_setBase[pl] + s->GetNumber() - 1;
    if (k >= 0 && k < static_cast<int>(m_isets.size()) && m_isets[k].infoset == s) return k;
  }
  if (m_isetIndex.empty())
    for (size_t i = 0; i < m_isets.size(); ++i) m_isetIndex.emplace(m_isets[i].infoset, static_cast<int>(i));
  const auto it = m_isetIndex.find(s);
  if (it == m_isetIndex.end()) throw typename gArray<T>::BadIndex();
  return it->second;
}

// The next set's start bounds this set's slots, or the table's end for the last set. An action
// outside the support has -1 in its slot and throws BadIndex, so callers must test the support
// first.
template <class T>
int BehavProfile<T>::ActionIndex(const Action *a) const {
  const int set = InfosetIndex(a->BelongsTo());
  const int start = m_actionStart[set];
  const int end = set + 1 < static_cast<int>(m_actionStart.size()) ? m_actionStart[set + 1]
                                                                   : static_cast<int>(m_actionIndex.size());
  const int k = a->GetNumber();
  if (k < 1 || k >= end - start || m_actionIndex[start + k] < 0) throw typename gArray<T>::BadIndex();
  return m_actionIndex[start + k];
}

template <class T>
T BehavProfile<T>::NodePayoff(int i, int pl) const {
  const EFOutcome *o = m_nodes[i].node->GetOutcome();
  return o ? OutcomePayoffAs<T>(o, pl) : T(0);
}

// Derived data is computed before the lookup, which would find the record but not fill it. The
// reference lasts only until the tables are rebuilt.
template <class T>
T &BehavProfile<T>::RealizProb(const Node *n) {
  ComputeDerivedData();
  return m_nodes[NodeIndex(n)].realizProb;
}

template <class T>
T &BehavProfile<T>::Belief(const Node *n) {
  ComputeDerivedData();
  return m_nodes[NodeIndex(n)].belief;
}

template <class T>
gVector<T> &BehavProfile<T>::NodeValue(const Node *n) {
  ComputeDerivedData();
  MakeNodeValues();
  return m_nodeValues[NodeIndex(n)];
}

template <class T>
T &BehavProfile<T>::InfosetProb(const Infoset *s) {
  ComputeDerivedData();
  return m_isets[InfosetIndex(s)].prob;
}

template <class T>
T &BehavProfile<T>::InfosetValue(const Infoset *s) {
  ComputeDerivedData();
  return m_isets[InfosetIndex(s)].value;
}

template <class T>
T &BehavProfile<T>::ActionValue(const Action *a) {
  ComputeDerivedData();
  return m_actions[ActionIndex(a)].value;
}

template <class T>
T &BehavProfile<T>::Regret(const Action *a) {
  ComputeDerivedData();
  return m_actions[ActionIndex(a)].regret;
}

// Needs no derived data. The reference is to the profile's own entry or, for a chance action, to
// its copy of the game's probability.
template <class T>
T &BehavProfile<T>::ActionProb(const Action *a) {
  CheckGame();
  return *m_actions[ActionIndex(a)].prob;
}

// ------------------------------------------------------------ derived data

template <class T>
void BehavProfile<T>::ComputeDerivedData() {
  CheckGame();
  if (m_computed) return;
  Records();
  MakeNodeValues();
  const int np = m_game->NumPlayers();
  for (BehavInfoset &s : m_isets) s.prob = T(0);
  for (BehavAction &a : m_actions) a.value = T(0);

  // Pass 1, in preorder: realisation probabilities, set probabilities. An
  // action outside the support contributes 0.
  const int nn = static_cast<int>(m_nodes.size());
  // A parent's record comes before its children's, so its probability is ready when theirs are
  // computed.
  for (int i = 0; i < nn; ++i) {
    BehavNode &n = m_nodes[i];
    if (n.parent < 0)
      n.realizProb = T(1);
    else if (n.action >= 0)
      n.realizProb = m_nodes[n.parent].realizProb * *m_actions[n.action].prob;
    else
      n.realizProb = T(0);
    m_nodeValues[i] = T(0);
    if (n.infoset >= 0) m_isets[n.infoset].prob += n.realizProb;
  }

  // Pass 2, depth first with its own stack: payoffs carried down from the
  // root, expected totals folded back up child by child.
  std::vector<std::pair<int, int>> stack;  // (record, next child)
  auto enter = [&](int i) {
    BehavNode &n = m_nodes[i];
    gVector<T> &v = m_nodeValues[i];
    // The vector already holds the payoffs met above this node, copied in by its parent. An
    // outcome paying 2 at the root and one paying 5 at a leaf below make the leaf's value 7.
    for (int pl = 1; pl <= np; ++pl) v[pl] += NodePayoff(i, pl);
    if (n.infoset < 0) return false;
    const T &setProb = m_isets[n.infoset].prob;
    // A set no longer reached: beliefs as on a fresh profile.
    n.belief = IsZero(setProb) ? T(0) : n.realizProb / setProb;
    for (int k = 0; k < n.numChildren; ++k) m_nodeValues[m_children[n.firstChild + k]] = v;
    // Cleared once the children have the running total; from here on it gathers their expected
    // values.
    v = T(0);
    return true;
  };
  if (enter(0)) stack.emplace_back(0, 0);
  while (!stack.empty()) {
    auto &[i, next] = stack.back();
    const BehavNode &n = m_nodes[i];
    if (next > 0) {
      // Fold in the child just finished.
      const int c = m_children[n.firstChild + next - 1];
      const int a = m_nodes[c].action;
      // A child reached by an unsupported action is walked and gets its own value, but adds
      // nothing to its parent.
      if (a >= 0) {
        const T &prob = *m_actions[a].prob;
        gVector<T> &v = m_nodeValues[i];
        const gVector<T> &cv = m_nodeValues[c];
        for (int pl = 1; pl <= np; ++pl) v[pl] += cv[pl] * prob;
        const Infoset *s = n.node->GetInfoset();
        if (!s->IsChanceInfoset()) {
          const int q = s->GetPlayer()->GetNumber();
          if (!IsZero(m_isets[n.infoset].prob))
            m_actions[a].value += n.belief * cv[q];
          else
            m_actions[a].value = T(0);
        }
      }
    }
    if (next < n.numChildren) {
      const int c = m_children[n.firstChild + next];
      // Advanced before the push, which may move the stack and leave i and next dangling.
      ++next;
      if (enter(c)) stack.emplace_back(c, 0);
      // A terminal child is finished at once; the loop folds it in next.
    } else {
      stack.pop_back();
    }
  }

  for (BehavInfoset &s : m_isets) {
    s.value = T(0);
    for (int k = 0; k < s.numActions; ++k) {
      const BehavAction &a = m_actions[s.firstAction + k];
      s.value += *a.prob * a.value;
    }
    for (int k = 0; k < s.numActions; ++k) {
      BehavAction &a = m_actions[s.firstAction + k];
      // Regret is signed and scaled by the chance of reaching the set. Action values 5 and 1,
      // played half each, give a set value of 3; in a set reached with probability 1/2 the regrets
      // are 1 and -1.
      a.regret = (a.value - s.value) * s.prob;
    }
  }
  m_computed = true;
}

// Sums each outcome's payoff times the probability of reaching its node, following supported
// actions only. It leaves the derived data alone, so it suits callers who need just one player's
// total.
template <class T>
T BehavProfile<T>::Payoff(int pl) const {
  CheckGame();
  Records();
  T sum(0);
  std::vector<std::pair<int, T>> stack;
  stack.emplace_back(0, T(1));
  while (!stack.empty()) {
    const int i = stack.back().first;
    const T prob = stack.back().second;
    stack.pop_back();
    if (m_nodes[i].node->GetOutcome()) sum += prob * NodePayoff(i, pl);
    const int set = m_nodes[i].infoset;
    if (set < 0) continue;
    const BehavInfoset &s = m_isets[set];
    for (int k = s.numActions - 1; k >= 0; --k) {
      const BehavAction &a = m_actions[s.firstAction + k];
      // Children are laid out by the game's action numbers, not by support position: if the
      // support holds actions 1 and 3, its second action leads to the child at offset 2.
      const int c = m_children[m_nodes[i].firstChild + a.action->GetNumber() - 1];
      stack.emplace_back(c, prob * *a.prob);
    }
  }
  return sum;
}

// Finds action values given that their set is reached, in a single walk that skips unsupported
// branches. Beliefs, set values and regrets are not computed here.
template <class T>
void BehavProfile<T>::ComputeConditionalActionValues() {
  CheckGame();
  Records();
  const int np = m_game->NumPlayers();
  for (BehavInfoset &s : m_isets) s.prob = T(0);
  for (BehavAction &a : m_actions) a.value = T(0);
  MakeNodeValues();
  // Other nodes have their vector overwritten by their parent before they are entered; the root
  // has none, so it is cleared by hand.
  m_nodeValues[0] = T(0);

  // (record, path probability, next support action)
  std::vector<ConditionalFrame> &stack = m_conditionalStack;
  // The stack is a member, so clearing it keeps its memory for the next call.
  stack.clear();
  auto enter = [&](int i, const T &x) {
    gVector<T> &v = m_nodeValues[i];
    for (int pl = 1; pl <= np; ++pl) v[pl] += NodePayoff(i, pl);
    const BehavNode &n = m_nodes[i];
    if (n.infoset < 0) return false;
    for (int k = 0; k < n.numChildren; ++k) m_nodeValues[m_children[n.firstChild + k]] = v;
    v = T(0);
    stack.push_back({i, x, 0});
    return true;
  };
  enter(0, T(1));
  while (!stack.empty()) {
    ConditionalFrame &f = stack.back();
    const BehavNode &n = m_nodes[f.node];
    const BehavInfoset &s = m_isets[n.infoset];
    const bool personal = !s.infoset->IsChanceInfoset();
    if (f.next > 0) {
      const BehavAction &a = m_actions[s.firstAction + f.next - 1];
      const int c = m_children[n.firstChild + a.action->GetNumber() - 1];
      gVector<T> &v = m_nodeValues[f.node];
      const gVector<T> &cv = m_nodeValues[c];
      for (int pl = 1; pl <= np; ++pl) v[pl] += *a.prob * cv[pl];
      // Weighted by the path probability for now, because the set's total is not known until the
      // walk ends.
      if (personal)
        m_actions[s.firstAction + f.next - 1].value +=
            f.x * cv[s.infoset->GetPlayer()->GetNumber()];
    }
    if (f.next < s.numActions) {
      const BehavAction &a = m_actions[s.firstAction + f.next];
      const int c = m_children[n.firstChild + a.action->GetNumber() - 1];
      const T x = f.x * *a.prob;
      ++f.next;
      enter(c, x);  // may grow the stack: f is not used after this
    } else {
      if (personal) m_isets[n.infoset].prob += f.x;
      stack.pop_back();
    }
  }

  for (BehavInfoset &s : m_isets) {
    // An unreached set has only zero-weighted sums and is left undivided.
    if (s.infoset->IsChanceInfoset() || IsZero(s.prob)) continue;
    // Two members reached with 1/8 and 3/8, where the action is worth 8 and 4, give (1 + 1.5) /
    // 0.5 = 5.
    for (int k = 0; k < s.numActions; ++k) m_actions[s.firstAction + k].value /= s.prob;
  }
}

// The method bodies are in this source file, so a profile over another number type would need its
// own line here to link.
template class BehavProfile<double>;
template class BehavProfile<gRational>;
template class BehavProfile<gNumber>;
template class BehavAssessment<double>;
template class BehavAssessment<gRational>;
template class BehavAssessment<gNumber>;
