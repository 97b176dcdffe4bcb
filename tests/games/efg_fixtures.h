#ifndef TESTS_GAMES_EFG_FIXTURES_H
#define TESTS_GAMES_EFG_FIXTURES_H

// Small extensive forms built in code, and a compact text of a tree's shape
// that tests compare against.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/efg.h"

// Readable numbers in test failures.
inline void PrintTo(const gNumber &x, std::ostream *os) {
  gStringOutput out;
  out << x;
  *os << static_cast<const char *>(out.Text()) << (x.Precision() == precDOUBLE ? " (double)" : "");
}

namespace efgtest {

// The exact number n/d.
inline gNumber Q(int n, int d) { return gNumber(gRational(gInteger(n), gInteger(d))); }

// The tree in preorder: "t" for a terminal node, "c<set>(...)" for a chance
// node, "<player>:<set>(...)" for a personal node, children separated by
// blanks; an outcome adds "#<number>" after the node.
inline std::string Shape(const Node *n) {
  std::string out;
  // (node, next child) stack: preorder text without recursion.
  std::vector<std::pair<const Node *, int>> stack{{n, 0}};
  while (!stack.empty()) {
    auto &[m, next] = stack.back();
    if (next == 0) {
      if (!m->GetInfoset()) {
        out += "t";
      } else if (m->GetInfoset()->IsChanceInfoset()) {
        out += "c" + std::to_string(m->GetInfoset()->GetNumber());
      } else {
        out += std::to_string(m->GetPlayer()->GetNumber()) + ":" +
               std::to_string(m->GetInfoset()->GetNumber());
      }
      if (m->GetOutcome()) out += "#" + std::to_string(m->GetOutcome()->GetNumber());
      if (m->NumChildren() > 0) out += "(";
    }
    if (next < m->NumChildren()) {
      if (next > 0) out += " ";
      const Node *c = m->GetChild(++next);
      stack.emplace_back(c, 0);
    } else {
      if (m->NumChildren() > 0) out += ")";
      stack.pop_back();
    }
  }
  return out;
}

inline std::string Shape(const FullEfg &e) { return Shape(e.RootNode()); }

// Player 1 at the root; player 2 after action 1; player 1 again after
// action 2. Shape "1:1(2:1(t t) 1:2(t t))".
inline std::unique_ptr<FullEfg> PerfectInfo() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  p1->SetName("Alice");
  p2->SetName("Bob");
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(p1, 2), r);
  e->AddMove(e->NewInfoset(p2, 2), r->GetChild(1));
  e->AddMove(e->NewInfoset(p1, 2), r->GetChild(2));
  return e;
}

// Chance at the root (two actions, 1/2 each); both children are members of
// one set of player 1 with two actions. Shape "c1(1:1(t t) 1:1(t t))".
inline std::unique_ptr<FullEfg> ChanceSpan() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(e->Chance(), 2), r);
  Infoset *s = e->NewInfoset(p1, 2);
  e->AddMove(s, r->GetChild(1));
  e->AddMove(s, r->GetChild(2));
  return e;
}

// Every object of a game, for tests that two games share nothing.
inline std::vector<const void *> Objects(const FullEfg &e) {
  std::vector<const void *> all;
  std::vector<Node *> pre;
  FullEfg::Preorder(e.RootNode(), pre);
  for (const Node *n : pre) all.push_back(n);
  for (int i = 0; i <= e.NumPlayers(); ++i) {
    const EFPlayer *p = i == 0 ? e.Chance() : e.Players()[i];
    all.push_back(p);
    for (int j = 1; j <= p->NumInfosets(); ++j) {
      const Infoset *s = p->GetInfoset(j);
      all.push_back(s);
      for (int k = 1; k <= s->NumActions(); ++k) all.push_back(s->GetAction(k));
    }
  }
  for (int i = 1; i <= e.NumOutcomes(); ++i) all.push_back(e.Outcomes()[i]);
  return all;
}

// The invariants of the model, as a text naming the first one broken (""
// when all hold): children match actions, member lists match the nodes'
// sets, each set lies in one subgame, and after sorting the numbers are
// positions and preorder.
inline std::string Broken(const FullEfg &e, bool sorted = true) {
  std::vector<Node *> pre;
  FullEfg::Preorder(e.RootNode(), pre);
  if (e.RootNode()->GetSubgameRoot() != e.RootNode()) return "root not marked";
  for (size_t i = 0; i < pre.size(); ++i) {
    const Node *n = pre[i];
    if (sorted && n->GetNumber() != static_cast<int>(i) + 1) return "node numbers";
    const Infoset *s = n->GetInfoset();
    if (!s) {
      if (n->NumChildren() != 0) return "children without a set";
      continue;
    }
    if (s->NumActions() != n->NumChildren()) return "children differ from actions";
    int seen = 0;
    for (int j = 1; j <= s->NumMembers(); ++j) seen += s->GetMember(j) == n;
    if (seen != 1) return "member lists";
    if (s->GetMember(1)->GetSubgameRoot() != n->GetSubgameRoot()) return "set spans subgames";
    for (int j = 1; j <= n->NumChildren(); ++j)
      if (n->GetChild(j)->GetParent() != n) return "parent links";
  }
  for (int i = 0; i <= e.NumPlayers(); ++i) {
    const EFPlayer *p = i == 0 ? e.Chance() : e.Players()[i];
    bool empty = false;
    for (int j = 1; j <= p->NumInfosets(); ++j) {
      const Infoset *s = p->GetInfoset(j);
      if (s->GetPlayer() != p) return "set's player";
      if (sorted && s->GetNumber() != j) return "set numbers";
      if (s->NumMembers() == 0) empty = true;
      else if (sorted && empty) return "empty set before a non-empty one";
      for (int k = 1; k <= s->NumMembers(); ++k) {
        if (s->GetMember(k)->GetInfoset() != s) return "member's set";
        if (sorted && k > 1 && s->GetMember(k - 1)->GetNumber() >= s->GetMember(k)->GetNumber())
          return "members out of preorder";
      }
      for (int k = 1; k <= s->NumActions(); ++k)
        if (s->GetAction(k)->GetNumber() != k || s->GetAction(k)->BelongsTo() != s)
          return "action numbers";
    }
  }
  for (int i = 1; i <= e.NumOutcomes(); ++i)
    if (e.Outcomes()[i]->GetNumber() != i) return "outcome numbers";
  return "";
}

// "" when a and b are the same game: title, comment, players, the tree
// with node names and outcomes, sets with names, actions and chance
// probabilities, and outcomes with names and payoffs (precision included);
// otherwise what differs first. With doubleValues off, two doubles count as
// equal whatever their values (for games read back from rounded decimals).
inline std::string SameGame(const FullEfg &a, const FullEfg &b, bool doubleValues = true) {
  auto same = [doubleValues](const gNumber &x, const gNumber &y) {
    if (!doubleValues && x.Precision() == precDOUBLE && y.Precision() == precDOUBLE) return true;
    return x == y;
  };
  if (a.GetTitle() != b.GetTitle()) return "title";
  if (a.Comment() != b.Comment()) return "comment";
  if (a.NumPlayers() != b.NumPlayers()) return "number of players";
  if (Shape(a) != Shape(b)) return "tree: " + Shape(a) + " vs " + Shape(b);
  for (int i = 0; i <= a.NumPlayers(); ++i) {
    const EFPlayer *p = i == 0 ? a.Chance() : a.Players()[i];
    const EFPlayer *q = i == 0 ? b.Chance() : b.Players()[i];
    if (p->GetName() != q->GetName()) return "player name";
    if (p->NumInfosets() != q->NumInfosets()) return "number of sets";
    for (int j = 1; j <= p->NumInfosets(); ++j) {
      const Infoset *s = p->GetInfoset(j), *t = q->GetInfoset(j);
      if (s->GetName() != t->GetName()) return "set name";
      if (s->NumActions() != t->NumActions()) return "number of actions";
      for (int k = 1; k <= s->NumActions(); ++k) {
        if (s->GetAction(k)->GetName() != t->GetAction(k)->GetName()) return "action name";
        if (!same(a.ChanceProb(s, k), b.ChanceProb(t, k))) return "chance probability";
      }
    }
  }
  std::vector<Node *> pa, pb;
  FullEfg::Preorder(a.RootNode(), pa);
  FullEfg::Preorder(b.RootNode(), pb);
  for (size_t i = 0; i < pa.size(); ++i)
    if (pa[i]->GetName() != pb[i]->GetName()) return "node name";
  if (a.NumOutcomes() != b.NumOutcomes()) return "number of outcomes";
  for (int i = 1; i <= a.NumOutcomes(); ++i) {
    const EFOutcome *o = a.Outcomes()[i], *u = b.Outcomes()[i];
    if (o->GetName() != u->GetName()) return "outcome name";
    for (int j = 1; j <= o->Payoffs().Length(); ++j)
      if (!same(o->Payoffs()[j], u->Payoffs()[j])) return "payoffs";
  }
  return "";
}

}  // namespace efgtest

#endif  // TESTS_GAMES_EFG_FIXTURES_H
