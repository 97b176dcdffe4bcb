// Subgame marking and the payoff queries of an extensive-form game.
//
// Marking and unmarking subgames is not an edit: neither the revision nor
// the dirty flag moves, since the subgame-perfection check marks the user's
// game in the middle of a query about one of its solutions.

#include <vector>

#include "games/efg.h"

// ------------------------------------------------------------ subgames

void FullEfg::SetGameRoot(Node *n, Node *r) {
  std::vector<Node *> stack{n};
  while (!stack.empty()) {
    Node *m = stack.back();
    stack.pop_back();
    if (m->subgameRoot == m) continue;
    m->subgameRoot = r;
    for (int i = 1; i <= m->children.Length(); ++i) stack.push_back(m->children[i]);
  }
}

bool FullEfg::IsLegalSubgame(Node *n) {
  if (n->children.Length() == 0) return false;
  // Each test stamps the nodes of n's subtree with a number of its own, so
  // tags left by earlier tests never count as inside.
  if (++legalStamp == 0) {
    // The stamps wrapped: clear every tag once so that an old tag cannot
    // equal a new stamp.
    std::vector<Node *> all;
    Preorder(root, all);
    for (Node *m : all) {
      m->subgameTag = 0;
      if (m->infoset) m->infoset->legalStamp = 0;
    }
    legalStamp = 1;
  }
  const unsigned stamp = legalStamp;
  std::vector<Node *> sub;
  Preorder(n, sub);
  for (Node *m : sub) m->subgameTag = stamp;
  // The order of the visits does not change the answer; each set is looked
  // at once.
  for (Node *m : sub) {
    Infoset *s = m->infoset;
    if (!s || s->player->IsChance() || s->legalStamp == stamp) continue;
    s->legalStamp = stamp;
    for (int i = 1; i <= s->members.Length(); ++i)
      if (s->members[i]->subgameTag != stamp) return false;
  }
  return true;
}

bool FullEfg::MarkSubgame(Node *n) {
  if (n->subgameRoot == n) return true;
  if (!IsLegalSubgame(n)) return false;
  n->subgameRoot = nullptr;
  SetGameRoot(n, n);
  return true;
}

void FullEfg::MarkSubgames(const gList<Node *> &list) {
  for (int i = 1; i <= list.Length(); ++i) {
    Node *n = list[i];
    if (IsLegalSubgame(n)) {
      n->subgameRoot = nullptr;
      SetGameRoot(n, n);
    }
  }
}

void FullEfg::UnMarkSubgame(Node *n) {
  if (n->subgameRoot == n && n->parent) {
    n->subgameRoot = nullptr;
    SetGameRoot(n, n->parent->subgameRoot);
  }
}

void FullEfg::UnMarkSubgames(Node *n) {
  if (n->children.Length() == 0) return;
  // Postorder over the non-terminal nodes: children first, left to right.
  std::vector<std::pair<Node *, int>> stack{{n, 1}};
  while (!stack.empty()) {
    auto &[m, next] = stack.back();
    if (next <= m->children.Length()) {
      Node *c = m->children[next++];
      if (c->children.Length() > 0) stack.emplace_back(c, 1);
    } else {
      Node *done = m;
      stack.pop_back();
      UnMarkSubgame(done);
    }
  }
}

// ------------------------------------------------------------ payoffs

gNumber FullEfg::Payoff(const EFOutcome *o, const EFPlayer *p) const {
  if (!o) return gNumber(0);
  return o->payoffs[p->number];
}

gNumber FullEfg::Payoff(const Node *n, const EFPlayer *p) const {
  if (!n->outcome) return gNumber(0);
  return n->outcome->payoffs[p->number];
}

gArray<gNumber> FullEfg::Payoff(const EFOutcome *o) const {
  if (!o) return gArray<gNumber>(players.Length());
  return o->payoffs;
}

namespace {

// The walk behind both pure-combination payoffs: every node on a path that
// play under the choice and chance can take adds its outcome, weighted by
// the path's probability; the children are visited in order, so the sums
// are formed as a depth-first walk forms them.
template <class Choose, class Visit>
void WalkPure(const FullEfg &e, Choose choose, Visit visit) {
  std::vector<std::pair<const Node *, gNumber>> stack;
  stack.emplace_back(e.RootNode(), gNumber(1));
  while (!stack.empty()) {
    const Node *n = stack.back().first;
    const gNumber prob = stack.back().second;
    stack.pop_back();
    visit(n, prob);
    const Infoset *s = n->GetInfoset();
    if (!s) continue;
    if (s->IsChanceInfoset()) {
      for (int i = n->NumChildren(); i >= 1; --i)
        stack.emplace_back(n->GetChild(i), prob * e.ChanceProb(s, i));
    } else {
      stack.emplace_back(n->GetChild(choose(s)), prob);
    }
  }
}

}  // namespace

void FullEfg::Payoff(const gPVector<int> &choice, gVector<gNumber> &payoff) const {
  for (int i = payoff.First(); i <= payoff.Last(); ++i) payoff[i] = gNumber(0);
  WalkPure(
      *this,
      [&](const Infoset *s) { return choice(s->GetPlayer()->GetNumber(), s->GetNumber()); },
      [&](const Node *n, const gNumber &prob) {
        if (const EFOutcome *o = n->GetOutcome())
          for (int pl = 1; pl <= players.Length(); ++pl) payoff[pl] += prob * o->payoffs[pl];
      });
}

void FullEfg::Payoff(const gArray<gArray<int> *> &choice, gArray<gNumber> &payoff) const {
  for (int i = payoff.First(); i <= payoff.Last(); ++i) payoff[i] = gNumber(0);
  WalkPure(
      *this,
      [&](const Infoset *s) { return (*choice[s->GetPlayer()->GetNumber()])[s->GetNumber()]; },
      [&](const Node *n, const gNumber &prob) {
        if (const EFOutcome *o = n->GetOutcome())
          for (int pl = 1; pl <= players.Length(); ++pl) payoff[pl] += prob * o->payoffs[pl];
      });
}

void FullEfg::InfosetProbs(const gPVector<int> &choice, gPVector<gNumber> &prob) const {
  prob = gNumber(0);
  WalkPure(
      *this,
      [&](const Infoset *s) { return choice(s->GetPlayer()->GetNumber(), s->GetNumber()); },
      [&](const Node *n, const gNumber &p) {
        const Infoset *s = n->GetInfoset();
        if (s && !s->IsChanceInfoset()) prob(s->GetPlayer()->GetNumber(), s->GetNumber()) += p;
      });
}

namespace {

// The extreme payoff over the considered players; better(x, y) says x
// replaces the current value y.
template <class Better>
gNumber ExtremePayoff(const gArray<EFOutcome *> &outcomes, int numPlayers, int pl,
                      Better better) {
  if (outcomes.Length() == 0) return gNumber(0);
  const int lo = pl ? pl : 1, hi = pl ? pl : numPlayers;
  gNumber best = outcomes[1]->Payoffs()[lo];
  for (int i = 1; i <= outcomes.Length(); ++i)
    for (int j = lo; j <= hi; ++j)
      if (better(outcomes[i]->Payoffs()[j], best)) best = outcomes[i]->Payoffs()[j];
  return best;
}

}  // namespace

gNumber FullEfg::MinPayoff(int pl) const {
  return ExtremePayoff(outcomes, players.Length(), pl,
                       [](const gNumber &x, const gNumber &y) { return x < y; });
}

gNumber FullEfg::MaxPayoff(int pl) const {
  return ExtremePayoff(outcomes, players.Length(), pl,
                       [](const gNumber &x, const gNumber &y) { return x > y; });
}

bool FullEfg::IsConstSum() const {
  if (outcomes.Length() == 0) return true;
  auto sumOf = [&](const EFOutcome *o) {
    gNumber sum(0);
    for (int j = 1; j <= players.Length(); ++j) sum += o->payoffs[j];
    return sum;
  };
  const gNumber first = sumOf(outcomes[1]);
  for (int i = 2; i <= outcomes.Length(); ++i) {
    const gNumber sum = sumOf(outcomes[i]);
    if (sum > first || sum < first) return false;
  }
  return true;
}

void FullEfg::RefreshDoublePayoffs() {
  if (payoffCacheRevision == revision) return;
  for (int i = 1; i <= outcomes.Length(); ++i) {
    EFOutcome *o = outcomes[i];
    for (int j = 1; j <= players.Length(); ++j) o->doublePayoffs[j] = o->payoffs[j].ToDouble();
  }
  payoffCacheRevision = revision;
}
