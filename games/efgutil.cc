// Free utilities over an extensive-form tree.

#include "games/efgutil.h"

#include <algorithm>
#include <unordered_map>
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
  const TreeIndex t(efg);
  // The child of x on the path down to y (y strictly below x).
  auto branch = [](const Node *x, const Node *y) {
    while (y->GetParent() != x) y = y->GetParent();
    for (int i = 1; i <= x->NumChildren(); ++i)
      if (x->GetChild(i) == y) return i;
    return 0;
  };
  for (int pl = 1; pl <= efg.NumPlayers(); ++pl) {
    const EFPlayer *player = efg.Players()[pl];
    for (int j = 1; j <= player->NumInfosets(); ++j) {
      Infoset *p = player->GetInfoset(j);
      for (int k = 1; k <= player->NumInfosets(); ++k) {
        Infoset *q = player->GetInfoset(k);
        int recorded = 0;
        bool preceded = false, unpreceded = false, bad = false;
        for (int m = 1; m <= q->NumMembers() && !bad; ++m) {
          const Node *y = q->GetMember(m);
          const Node *x = nullptr;
          for (int l = 1; l <= p->NumMembers() && !x; ++l)
            if (t.Below(p->GetMember(l), y)) x = p->GetMember(l);
          if (x) {
            const int b = branch(x, y);
            if (recorded && b != recorded) {
              bad = true;
            } else {
              recorded = b;
              preceded = true;
              bad = p == q || unpreceded;
            }
          } else if (preceded) {
            bad = true;
          } else {
            unpreceded = true;
          }
        }
        if (bad) {
          s1 = p;
          s2 = q;
          return false;
        }
      }
    }
  }
  return true;
}

bool IsPerfectRecall(const Efg &efg) {
  Infoset *s1 = nullptr, *s2 = nullptr;
  return IsPerfectRecall(efg, s1, s2);
}

FullEfg *CompressEfg(const Efg &efg, const EFSupport &sup) {
  auto *copy = new FullEfg(static_cast<const FullEfg &>(efg), nullptr);
  try {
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
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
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
