#ifndef TESTS_SUPPORT_RANDOM_EFG_H
#define TESTS_SUPPORT_RANDOM_EFG_H

// Seeded random extensive forms for the brute-force checks: personal and
// chance moves, multi-member sets (which may break perfect recall), and
// outcomes on terminal and interior nodes, with exact, double or mixed
// payoffs; perfect-recall trees of two players made constant-sum, for the
// zero-sum solvers' checks and benchmarks.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "foundation/gmisc.h"
#include "foundation/rational.h"
#include "games/efg.h"
#include "games/efgutil.h"

namespace efgtest {

enum class Payoffs { kExact, kDouble, kMixed };

struct RandomTreeOptions {
  int players = 2;
  int moves = 8;             // non-terminal nodes to create
  int maxActions = 3;
  double chanceShare = 0.2;  // of the moves
  double joinShare = 0.3;    // of personal moves that join an existing set
  bool perfectRecall = false;  // joins only where they keep perfect recall
  Payoffs payoffs = Payoffs::kExact;
};

// True when joining n to s keeps perfect recall: every member of s and n
// have the same sequence of own (set, action) pairs on their paths.
inline bool SameOwnHistory(const Node *a, const Node *b, const EFPlayer *p) {
  auto history = [p](const Node *n) {
    std::vector<const Action *> h;
    for (const Node *m = n; m->GetParent(); m = m->GetParent())
      if (m->GetParent()->GetPlayer() == p) h.push_back(m->GetAction());
    return h;
  };
  return history(a) == history(b);
}

inline std::unique_ptr<FullEfg> RandomTree(unsigned seed, const RandomTreeOptions &opt) {
  std::mt19937 rng(seed);
  auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto e = std::make_unique<FullEfg>();
  e->SetTitle("random " + ToText(static_cast<int>(seed)));
  for (int pl = 1; pl <= opt.players; ++pl) e->NewPlayer();
  std::vector<Node *> frontier{e->RootNode()};
  for (int step = 0; step < opt.moves && !frontier.empty(); ++step) {
    const int at = uniform(0, static_cast<int>(frontier.size()) - 1);
    Node *n = frontier[at];
    frontier.erase(frontier.begin() + at);
    if (chance(opt.chanceShare)) {
      const int k = uniform(2, opt.maxActions);
      Infoset *s = e->AppendNode(n, e->Chance(), k);
      std::vector<int> w(k);
      int total = 0;
      for (int &x : w) total += (x = uniform(1, 4));
      for (int i = 1; i <= k; ++i) {
        if (opt.payoffs == Payoffs::kDouble)
          e->SetChanceProb(s, i, gNumber(static_cast<double>(w[i - 1]) / total));
        else
          e->SetChanceProb(s, i, gNumber(gRational(gInteger(w[i - 1]), gInteger(total))));
      }
    } else {
      EFPlayer *p = e->GetPlayer(uniform(1, opt.players));
      Infoset *join = nullptr;
      if (p->NumInfosets() > 0 && chance(opt.joinShare)) {
        Infoset *s = p->GetInfoset(uniform(1, p->NumInfosets()));
        if (s->NumMembers() > 0 && (!opt.perfectRecall || SameOwnHistory(s->GetMember(1), n, p))) {
          // A member below another member of the same set, or above, would
          // break perfect recall too.
          bool related = false;
          for (int m = 1; m <= s->NumMembers(); ++m)
            related = related || e->IsPredecessor(s->GetMember(m), n);
          if (!opt.perfectRecall || !related) join = s;
        }
      }
      if (join)
        e->AddMove(join, n);
      else
        e->AppendNode(n, p, uniform(2, opt.maxActions));
    }
    for (int k = 1; k <= n->NumChildren(); ++k) frontier.push_back(n->GetChild(k));
  }
  // Outcomes: about half of the terminal nodes, a few interior ones.
  std::vector<Node *> pre;
  FullEfg::Preorder(e->RootNode(), pre);
  for (Node *n : pre) {
    if (!chance(n->IsTerminal() ? 0.7 : 0.15)) continue;
    EFOutcome *o = e->NewOutcome();
    for (int pl = 1; pl <= opt.players; ++pl) {
      const bool asDouble =
          opt.payoffs == Payoffs::kDouble || (opt.payoffs == Payoffs::kMixed && chance(0.5));
      if (asDouble)
        e->SetPayoff(o, pl, gNumber(uniform(-40, 40) / 7.0));
      else
        e->SetPayoff(o, pl, gNumber(gRational(gInteger(uniform(-9, 9)), gInteger(uniform(1, 3)))));
    }
    n->SetOutcome(o);
  }
  return e;
}

// A random perfect-recall tree of two players with chance moves and
// interior outcomes; null when the generator broke perfect recall.
inline std::unique_ptr<FullEfg> PerfectRecallTree(unsigned seed, int moves,
                                                  Payoffs payoffs = Payoffs::kExact) {
  RandomTreeOptions opt;
  opt.perfectRecall = true;
  opt.moves = moves;
  opt.payoffs = payoffs;
  auto e = RandomTree(seed, opt);
  if (!IsPerfectRecall(*e)) return nullptr;
  return e;
}

// Makes every outcome pay player 2 `constant` minus player 1's payoff.
inline void MakeConstantSum(FullEfg &e, const gNumber &constant) {
  for (int k = 1; k <= e.NumOutcomes(); k++) {
    EFOutcome *o = e.Outcomes()[k];
    e.SetPayoff(o, 2, constant - o->Payoffs()[1]);
  }
}

// The number of sequences of player pl of a tree whose sets all have
// members.
inline int Sequences(const Efg &e, int pl) {
  int count = 1;
  for (int k = 1; k <= e.Players()[pl]->NumInfosets(); k++)
    count += e.Players()[pl]->GetInfoset(k)->NumActions();
  return count;
}

// A zero-sum perfect-recall tree whose larger player has about n
// sequences: the generator's number of moves is scaled towards n a few
// times, and seeds that break perfect recall are passed over.
inline std::unique_ptr<FullEfg> ZeroSumTreeWithSequences(int n) {
  int moves = n;
  std::unique_ptr<FullEfg> e;
  for (int round = 0; round < 6; round++) {
    e.reset();
    for (unsigned seed = 7000 + n; !e; seed++) e = PerfectRecallTree(seed, moves);
    const int most = std::max(Sequences(*e, 1), Sequences(*e, 2));
    if (std::abs(most - n) * 20 <= n) break;
    moves = std::max(1, static_cast<int>(static_cast<long>(moves) * n / most));
  }
  MakeConstantSum(*e, gNumber(0));
  return e;
}

}  // namespace efgtest

#endif  // TESTS_SUPPORT_RANDOM_EFG_H
