// Free utilities over an extensive-form tree.

#include "games/efgutil.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/gmisc.h"

namespace {

std::vector<Node *> PreorderOf(const Node *n) {
  std::vector<Node *> pre;
  FullEfg::Preorder(const_cast<Node *>(n), pre);
  return pre;
}

// Postorder (children left to right before their parent), without
// recursion.
std::vector<Node *> PostorderOf(Node *root) {
  std::vector<Node *> post;
  std::vector<std::pair<Node *, int>> stack{{root, 1}};
  while (!stack.empty()) {
    auto &[n, next] = stack.back();
    if (next <= n->NumChildren()) {
      Node *c = n->GetChild(next++);
      stack.emplace_back(c, 1);
    } else {
      post.push_back(n);
      stack.pop_back();
    }
  }
  return post;
}

// Preorder positions and subtree sizes: m lies in n's subtree exactly when
// pos[n] <= pos[m] < pos[n] + size[n].
struct TreeIndex {
  std::unordered_map<const Node *, int> pos;
  std::vector<Node *> pre;
  std::vector<int> size;

  explicit TreeIndex(const Efg &efg) : pre(PreorderOf(efg.RootNode())), size(pre.size(), 1) {
    for (size_t i = 0; i < pre.size(); ++i) pos[pre[i]] = static_cast<int>(i);
    for (size_t i = pre.size(); i-- > 0;)
      if (const Node *p = pre[i]->GetParent()) size[pos[p]] += size[i];
  }
  bool Below(const Node *x, const Node *y) const {  // y strictly below x
    const int px = pos.at(x), py = pos.at(y);
    return px < py && py < px + size[px];
  }
};

// Whether each node roots a legal subgame, indexed by preorder position: a
// non-terminal node whose subtree holds, for every personal set met in it,
// all that set's members.
std::vector<char> LegalSubgames(const Efg &efg, const TreeIndex &t) {
  const int n = static_cast<int>(t.pre.size());
  std::unordered_map<const Infoset *, std::pair<int, int>> span;  // first, last member
  for (int i = 0; i < n; ++i) {
    const Infoset *s = t.pre[i]->GetInfoset();
    if (!s || s->IsChanceInfoset()) continue;
    auto [it, fresh] = span.emplace(s, std::make_pair(i, i));
    if (!fresh) it->second.second = i;
  }
  std::vector<int> lo(n), hi(n);
  for (int i = 0; i < n; ++i) {
    lo[i] = i;
    hi[i] = i;
    const Infoset *s = t.pre[i]->GetInfoset();
    if (s && !s->IsChanceInfoset()) {
      lo[i] = span[s].first;
      hi[i] = span[s].second;
    }
  }
  // Children come after their parent in preorder: fold from the back.
  for (int i = n - 1; i > 0; --i) {
    const int p = t.pos.at(t.pre[i]->GetParent());
    lo[p] = std::min(lo[p], lo[i]);
    hi[p] = std::max(hi[p], hi[i]);
  }
  std::vector<char> legal(n, 0);
  for (int i = 0; i < n; ++i)
    legal[i] = t.pre[i]->IsNonterminal() && lo[i] >= i && hi[i] < i + t.size[i];
  (void)efg;
  return legal;
}

// The perfect-recall test in one pass. A pair (p, q) of one player's sets
// offends when some of q's members lie below p and some not, when p's
// members lead to q's members through different actions, or when p = q and
// one member lies below another. Every member of a personal node's set has
// an own history: the player's (set, action) pairs on its path, nearest
// last. Call q clean when its members share one history in which no set
// repeats and q itself is absent. A clean q is in no offending pair (every
// p either precedes all its members once, through one action, or none);
// and a set that is not clean always gives its player some offending pair
// (a repeated set precedes itself; a set missing from one history and not
// another splits q; the same pairs in another order split the later set by
// the earlier one). So the answer is whether every set is clean, and only
// the sets that are not need the pairwise look.
class RecallIndex {
 public:
  explicit RecallIndex(const Efg &efg)
      : game(efg), pre(PreorderOf(efg.RootNode())), info(pre.size()) {
    // The sorting pass numbers the nodes in preorder; when the numbers are
    // current they give the positions, otherwise a map does.
    for (size_t i = 0; i < pre.size() && numbered; ++i)
      numbered = pre[i]->GetNumber() == static_cast<int>(i) + 1;
    if (!numbered) {
      pos.reserve(pre.size());
      for (size_t i = 0; i < pre.size(); ++i) pos.emplace(pre[i], static_cast<int>(i));
    }
    Walk(efg);
  }

  bool AllClean() const { return unclean == 0; }
  bool IsClean(const Infoset *q) const {
    const int at = SetIndex(q);
    return at < 0 || sets[at].clean;
  }

  // The number (in its player's list) of the first set p that offends
  // together with q, or 0 when none does. Looks at the own ancestors of
  // every member of q; where p precedes a member more than once, the member
  // of p first in member order is the one that counts.
  int FirstOffender(const Infoset *q) const {
    struct Seen {
      int count = 0;   // members of q below p
      int branch = 0;  // the action the first of them came through
      bool split = false;
    };
    std::unordered_map<const Infoset *, Seen, PointerHash> seen;
    std::unordered_map<const Infoset *, std::pair<int, int>, PointerHash> nearest;  // member, branch
    for (int m = 1; m <= q->NumMembers(); ++m) {
      nearest.clear();
      const NodeInfo *y = &info[Position(q->GetMember(m))];
      for (int x = y->ownParent, b = y->branch; x >= 0; b = info[x].branch, x = info[x].ownParent) {
        const Infoset *p = pre[x]->GetInfoset();
        auto [it, fresh] = nearest.emplace(p, std::make_pair(info[x].member, b));
        if (!fresh && info[x].member < it->second.first) it->second = {info[x].member, b};
      }
      for (const auto &[p, mb] : nearest) {
        Seen &s = seen[p];
        if (s.count++ == 0)
          s.branch = mb.second;
        else if (s.branch != mb.second)
          s.split = true;
      }
    }
    int first = 0;
    for (const auto &[p, s] : seen)
      if (s.split || s.count < q->NumMembers() || p == q) {
        const int j = sets.at(SetIndex(p)).number;
        if (!first || j < first) first = j;
      }
    return first;
  }

 private:
  struct NodeInfo {
    int ownParent = -1;  // preorder position of the nearest own ancestor
    int branch = 0;      // the child of ownParent on the path here
    int member = 0;      // position among its set's members
  };
  struct SetInfo {
    int number = 0;    // in its player's list
    int history = -1;  // own history of its first member met
    bool clean = true;
  };
  struct Step {  // one (set, action) pair appended to a history
    int history;
    int branch;
    const Infoset *set;
  };
  // Pointers and small integers mixed by multiplication, so that the
  // regular strides of allocated nodes and of history numbers spread over
  // the buckets.
  static size_t Mix(std::uint64_t x) {
    x ^= x >> 31;
    x *= 0x9e3779b97f4a7c15ULL;
    return static_cast<size_t>(x ^ (x >> 29));
  }
  struct PointerHash {
    size_t operator()(const void *p) const { return Mix(reinterpret_cast<std::uintptr_t>(p)); }
  };
  struct StepHash {
    size_t operator()(const Step &s) const {
      return Mix(reinterpret_cast<std::uintptr_t>(s.set) ^
                 (static_cast<std::uint64_t>(static_cast<unsigned>(s.history)) << 20) ^
                 (static_cast<std::uint64_t>(static_cast<unsigned>(s.branch)) << 52));
    }
  };
  // Histories numbered 1, 2, ... in order of first appearance. A Step is
  // interned once per child of an own node entered, so at most `steps`
  // times: a table of twice as many slots (open addressing, linear
  // probing) never fills, and needs no allocation per entry.
  class HistoryTable {
   public:
    explicit HistoryTable(size_t steps) {
      size_t n = 16;
      while (n < 2 * steps + 2) n *= 2;
      slots.assign(n, Slot{});
    }
    // The number of step, given the next one when it is new.
    int Intern(const Step &step) {
      const size_t mask = slots.size() - 1;
      for (size_t at = StepHash()(step) & mask;; at = (at + 1) & mask) {
        Slot &slot = slots[at];
        if (slot.id == 0) {
          slot = Slot{step.set, step.history, step.branch, ++count};
          return count;
        }
        if (slot.set == step.set && slot.history == step.history && slot.branch == step.branch)
          return slot.id;
      }
    }

   private:
    // A step and its number, in 24 bytes: the table is touched all over,
    // so its size is the fresh memory the test costs.
    struct Slot {
      const Infoset *set = nullptr;
      int history = 0, branch = 0;
      int id = 0;  // 0: empty
    };
    std::vector<Slot> slots;
    int count = 0;
  };
  // Per player, along the current path: the own nodes with the action
  // taken at each and the history up to and including it.
  struct Trail {
    std::vector<int> node, branch, history;
    int repeats = 0;  // sets met twice on the path
  };

  // The sets get places player by player in list order; a set is found
  // through its number where that is its place in the list, as after every
  // sorting pass, else through a map. A set in no list gets a place when
  // first met.
  int SetIndex(const Infoset *s) const {
    const EFPlayer *player = s->GetPlayer();
    const int pl = player->GetNumber(), k = s->GetNumber();
    if (pl >= 1 && pl < static_cast<int>(firstPlace.size()) && game.Players()[pl] == player &&
        k >= 1 && k <= player->NumInfosets() && player->GetInfoset(k) == s)
      return firstPlace[pl] + k - 1;
    const auto it = placed.find(s);
    return it == placed.end() ? -1 : it->second;
  }
  int SetPlace(const Infoset *s) {
    const int at = SetIndex(s);
    if (at >= 0) return at;
    placed.emplace(s, static_cast<int>(sets.size()));
    sets.emplace_back();
    return static_cast<int>(sets.size()) - 1;
  }

  // SetPlace, with a count of 0 on the path for a set placed just now.
  int PathPlace(const Infoset *s, std::vector<int> &onPath) {
    const int at = SetPlace(s);
    if (onPath.size() < sets.size()) onPath.resize(sets.size(), 0);
    return at;
  }

  void Walk(const Efg &efg) {
    const int players = efg.NumPlayers();
    firstPlace.assign(players + 1, 0);
    for (int pl = 1; pl <= players; ++pl) {
      firstPlace[pl] = static_cast<int>(sets.size());
      const EFPlayer *player = efg.Players()[pl];
      sets.resize(sets.size() + player->NumInfosets());
      for (int j = 1; j <= player->NumInfosets(); ++j) {
        const Infoset *s = player->GetInfoset(j);
        if (SetIndex(s) != firstPlace[pl] + j - 1) placed.emplace(s, firstPlace[pl] + j - 1);
        sets[firstPlace[pl] + j - 1].number = j;
        for (int m = 1; m <= s->NumMembers(); ++m) info[Position(s->GetMember(m))].member = m;
      }
    }
    std::vector<Trail> trails(players + 1);
    // How often each set (by place) lies on the current path.
    std::vector<int> onPath(sets.size(), 0);
    // A step is interned per child of an own node.
    size_t steps = 0;
    for (const Node *n : pre)
      if (Personal(n)) steps += n->NumChildren();
    HistoryTable histories(steps);
    // Depth-first with an explicit stack, children in order, which meets
    // the nodes in preorder: the k-th node entered is pre[k]. A frame holds
    // a node and its next child to visit.
    std::vector<std::pair<int, int>> stack{{0, 1}};
    int entered = 0;
    Enter(0, trails, onPath);
    while (!stack.empty()) {
      auto &[i, next] = stack.back();
      const Node *n = pre[i];
      const int pl = Personal(n);
      if (next > 1 && pl) {  // back from child next - 1
        Trail &t = trails[pl];
        if (--onPath[SetIndex(n->GetInfoset())] > 0) --t.repeats;
        t.node.pop_back();
        t.branch.pop_back();
        t.history.pop_back();
      }
      if (next > n->NumChildren()) {
        stack.pop_back();
        continue;
      }
      const int c = next++;
      if (pl) {
        Trail &t = trails[pl];
        const Infoset *s = n->GetInfoset();
        if (onPath[PathPlace(s, onPath)]++ > 0) ++t.repeats;
        const Step step{t.history.empty() ? 0 : t.history.back(), c, s};
        const int id = histories.Intern(step);
        t.node.push_back(i);
        t.branch.push_back(c);
        t.history.push_back(id);
      }
      const int child = ++entered;
      Enter(child, trails, onPath);
      stack.emplace_back(child, 1);
    }
  }

  int Position(const Node *n) const { return numbered ? n->GetNumber() - 1 : pos.at(n); }

  static int Personal(const Node *n) {
    const Infoset *s = n->GetInfoset();
    return s && !s->IsChanceInfoset() ? s->GetPlayer()->GetNumber() : 0;
  }

  // Records node i's own parent and whether its set stays clean: i's own
  // history must repeat no set, hold no member of i's set, and equal the
  // history of the set's first member met.
  void Enter(int i, const std::vector<Trail> &trails,
             std::vector<int> &onPath) {
    const int pl = Personal(pre[i]);
    if (!pl) return;
    const Trail &t = trails[pl];
    NodeInfo &me = info[i];
    if (!t.node.empty()) {
      me.ownParent = t.node.back();
      me.branch = t.branch.back();
    }
    const Infoset *q = pre[i]->GetInfoset();
    SetInfo &s = sets[PathPlace(q, onPath)];
    const int history = t.history.empty() ? 0 : t.history.back();
    bool clean = t.repeats == 0 && onPath[PathPlace(q, onPath)] == 0;
    if (s.history < 0)
      s.history = history;
    else
      clean = clean && s.history == history;
    if (!clean && s.clean) {
      s.clean = false;
      ++unclean;
    }
  }

  const Efg &game;
  std::vector<Node *> pre;
  std::vector<NodeInfo> info;
  bool numbered = true;
  std::unordered_map<const Node *, int, PointerHash> pos;
  std::vector<SetInfo> sets;  // by place
  std::vector<int> firstPlace;  // per player, the place of its first set
  std::unordered_map<const Infoset *, int, PointerHash> placed;  // sets found by address
  int unclean = 0;
};

}  // namespace

void Nodes(const Efg &efg, gList<Node *> &list) { SubtreeNodes(efg, efg.RootNode(), list); }

void SubtreeNodes(const Efg &, const Node *n, gList<Node *> &list) {
  list.Flush();
  for (Node *m : PreorderOf(n)) list.Append(m);
}

void MarkedSubgames(const Efg &efg, gList<Node *> &list) {
  list.Flush();
  for (Node *n : PostorderOf(efg.RootNode()))
    if (n->GetSubgameRoot() == n) list.Append(n);
}

void Subgames(const Efg &efg, gList<Node *> &list) {
  list.Flush();
  const TreeIndex t(efg);
  const std::vector<char> legal = LegalSubgames(efg, t);
  for (Node *n : PostorderOf(efg.RootNode()))
    if (legal[t.pos.at(n)]) list.Append(n);
}

bool HasSubgames(const Efg &efg) {
  gList<Node *> list;
  Subgames(efg, list);
  return list.Length() > 1;
}

void ChildSubgames(const Efg &, const Node *n, gList<Node *> &list) {
  list.Flush();
  std::vector<Node *> stack;
  for (int i = n->NumChildren(); i >= 1; --i) stack.push_back(n->GetChild(i));
  while (!stack.empty()) {
    Node *m = stack.back();
    stack.pop_back();
    if (m->GetSubgameRoot() == m) {
      list.Append(m);
      continue;
    }
    for (int i = m->NumChildren(); i >= 1; --i) stack.push_back(m->GetChild(i));
  }
}

Action *PriorAction(const Efg &, const Node *n) {
  const Node *p = n->GetParent();
  if (!p || !p->GetInfoset()) return nullptr;
  for (int i = 1; i <= p->NumChildren(); ++i)
    if (p->GetChild(i) == n)
      return i <= p->GetInfoset()->NumActions() ? p->GetInfoset()->GetAction(i) : nullptr;
  return nullptr;
}

bool IsPerfectRecall(const Efg &efg, Infoset *&s1, Infoset *&s2) {
  const RecallIndex r(efg);
  if (r.AllClean()) return true;
  // Only a set that is not clean can be the second of an offending pair;
  // the first pair is the least (p, q) in the player's set order, players
  // in turn.
  for (int pl = 1; pl <= efg.NumPlayers(); ++pl) {
    const EFPlayer *player = efg.Players()[pl];
    int bestP = 0, bestQ = 0;
    for (int k = 1; k <= player->NumInfosets(); ++k) {
      const Infoset *q = player->GetInfoset(k);
      if (r.IsClean(q)) continue;
      const int j = r.FirstOffender(q);
      if (j && (!bestP || j < bestP)) {
        bestP = j;
        bestQ = k;
      }
    }
    if (bestP) {
      s1 = player->GetInfoset(bestP);
      s2 = player->GetInfoset(bestQ);
      return false;
    }
  }
  return true;
}

bool IsPerfectRecall(const Efg &efg) { return RecallIndex(efg).AllClean(); }

bool IsConstSumOverPlays(const Efg &efg) {
  const int players = efg.NumPlayers();
  std::vector<std::pair<const Node *, gNumber>> stack{{efg.RootNode(), gNumber(0)}};
  bool seen = false;
  gNumber first(0);
  while (!stack.empty()) {
    auto [n, paid] = std::move(stack.back());
    stack.pop_back();
    if (const EFOutcome *o = n->GetOutcome())
      for (int pl = 1; pl <= players; ++pl) paid += o->Payoffs()[pl];
    if (n->NumChildren() == 0) {
      if (!seen) {
        first = paid;
        seen = true;
      } else if (paid > first || paid < first) {
        return false;
      }
      continue;
    }
    for (int i = n->NumChildren(); i >= 1; --i) stack.emplace_back(n->GetChild(i), paid);
  }
  return true;
}

FullEfg *CompressEfg(const Efg &efg, const EFSupport &sup) {
  auto copy = std::make_unique<FullEfg>(static_cast<const FullEfg &>(efg), nullptr);
  for (int i = 1; i <= efg.NumPlayers(); ++i) {
    const EFPlayer *from = efg.Players()[i];
    EFPlayer *to = copy->Players()[i];
    for (int j = 1; j <= from->NumInfosets() && j <= to->NumInfosets(); ++j) {
      const Infoset *s = from->GetInfoset(j);
      Infoset *t = to->GetInfoset(j);
      for (int n = s->NumActions(); n >= 1; --n)
        if (!sup.ActionNumber(s->GetAction(n)) && n <= t->NumActions())
          copy->DeleteAction(t, t->GetAction(n));
    }
  }
  return copy.release();
}

bool HasProperSubgame(const Efg &efg, const Node *n) {
  const TreeIndex t(efg);
  const std::vector<char> legal = LegalSubgames(efg, t);
  for (const Node *m : PreorderOf(n))
    if (m != n && legal[t.pos.at(m)]) return true;
  return false;
}

bool AllSubgamesMarked(const Efg &efg) {
  gList<Node *> marked, legal;
  MarkedSubgames(efg, marked);
  Subgames(efg, legal);
  return marked == legal;
}

int NumNodes(const Efg &efg) { return static_cast<int>(PreorderOf(efg.RootNode()).size()); }

void RandomEfg(FullEfg &efg) {
  for (int i = 1; i <= efg.NumOutcomes(); ++i)
    for (int pl = 1; pl <= efg.NumPlayers(); ++pl)
      efg.SetPayoff(efg.Outcomes()[i], pl, gNumber(Uniform()));
}
