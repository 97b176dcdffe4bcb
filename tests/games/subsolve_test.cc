// The subgame decomposition, driven by a scripted solver that returns
// chosen solutions per subgame.

#include "games/subsolve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "games/efg_fixtures.h"
#include "games/efgfile.h"
#include "games/efgutil.h"

namespace {

std::unique_ptr<FullEfg> Load(const std::string &name) {
  std::ifstream f(std::string(ZEM_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  gStringInput in(s.str().c_str());
  return std::unique_ptr<FullEfg>(ReadEfgFile(in));
}

struct Call {
  int number;      // from the hooks
  std::string shape;
  gPVector<int> actions;  // the support's action counts
};

// Each call of SolveSubgame goes to the script with its subgame number.
class Scripted : public SubgameSolver {
 public:
  using Script = std::function<void(int, const FullEfg &, const EFSupport &, gList<BehavSolution> &)>;
  Scripted(int limit, Script s) : SubgameSolver(limit), script(std::move(s)) {}

  std::vector<Call> calls;
  std::vector<int> post;

 protected:
  void PreSolveHook(int n, const FullEfg &g, const EFSupport &s) override {
    calls.push_back({n, efgtest::Shape(g), s.NumActions()});
  }
  void SolveSubgame(const FullEfg &g, const EFSupport &s, gList<BehavSolution> &out) override {
    script(calls.back().number, g, s, out);
  }
  void PostSolveHook(int n, const FullEfg &, gList<BehavSolution> &) override { post.push_back(n); }
  EfgAlgType AlgorithmID() const override { return EfgAlg_LcpEfg; }

 private:
  Script script;
};

// Pure solutions of a one-set subgame: one per support action of set 1 of
// the player who moves.
void PureAtFirstSet(const FullEfg &g, const EFSupport &s, gList<BehavSolution> &out, int pl) {
  const int n = s.NumActions(pl, 1);
  for (int k = 1; k <= n; ++k) {
    BehavProfile<gNumber> b(s);
    for (int j = 1; j <= n; ++j) b(pl, 1, j) = gNumber(j == k ? 1 : 0);
    out.Append(BehavSolution(b));
  }
  (void)g;
}

// Player 1 chooses L or R at the root; player 2 then moves at set A (after
// L) or B (after R), each a marked subgame of two actions.
std::unique_ptr<FullEfg> Siblings() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(p1, 2), r);
  e->AddMove(e->NewInfoset(p2, 2), r->GetChild(1));
  e->AddMove(e->NewInfoset(p2, 2), r->GetChild(2));
  std::vector<Node *> pre;
  FullEfg::Preorder(r, pre);
  int k = 0;
  for (Node *n : pre) {
    if (!n->IsTerminal()) continue;
    EFOutcome *o = e->NewOutcome();
    e->SetPayoff(o, 1, gNumber(++k));
    e->SetPayoff(o, 2, gNumber(10 * k));
    n->SetOutcome(o);
  }
  e->MarkSubgame(r->GetChild(1));
  e->MarkSubgame(r->GetChild(2));
  return e;
}

// The scripted answer for Siblings: pure solutions below, the centroid at
// the root.
void SiblingsScript(int, const FullEfg &g, const EFSupport &s, gList<BehavSolution> &out) {
  if (g.RootNode()->GetPlayer()->GetNumber() == 2)
    PureAtFirstSet(g, s, out, 2);
  else
    out.Append(BehavSolution(BehavProfile<gNumber>(s)));
}

}  // namespace

TEST(SubgameSolver, WholeGameWithoutMarkedSubgames) {
  auto e = efgtest::PerfectInfo();
  EFSupport s(*e);
  Scripted solver(0, [](int, const FullEfg &g, const EFSupport &sup, gList<BehavSolution> &out) {
    PureAtFirstSet(g, sup, out, 1);
  });
  gList<BehavSolution> found = solver.Solve(s);
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(solver.calls[0].shape, efgtest::Shape(*e));
  EXPECT_EQ(solver.calls[0].number, 1);
  ASSERT_EQ(found.Length(), 2);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(&found[k].Game(), e.get());
    EXPECT_EQ(found[k].Creator(), EfgAlg_LcpEfg);
    EXPECT_EQ(found[k](e->Players()[1]->GetInfoset(1)->GetAction(k)), gNumber(1));
    EXPECT_EQ(found[k](e->Players()[1]->GetInfoset(1)->GetAction(3 - k)), gNumber(0));
  }
  EXPECT_GE(solver.Time(), 0.0);
}

TEST(SubgameSolver, CombinationsOfSiblingSolutions) {
  auto e = Siblings();
  EFSupport s(*e);
  Infoset *A = e->Players()[2]->GetInfoset(1), *B = e->Players()[2]->GetInfoset(2);
  struct Case {
    int limit;
    std::vector<std::pair<int, int>> pure;  // the actions at A and B of each result
  } cases[] = {{0, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}}, {1, {{1, 1}, {1, 2}}}};
  for (const Case &c : cases) {
    Scripted solver(c.limit, SiblingsScript);
    gList<BehavSolution> found = solver.Solve(s);
    // The two subgames first (post-order numbers 1 and 2), then the root,
    // once per combination.
    ASSERT_EQ(solver.calls.size(), 2 + c.pure.size()) << c.limit;
    EXPECT_EQ(solver.calls[0].number, 1);
    EXPECT_EQ(solver.calls[0].shape, "2:1(t#1 t#2)");
    EXPECT_EQ(solver.calls[1].number, 2);
    for (size_t i = 2; i < solver.calls.size(); ++i) {
      EXPECT_EQ(solver.calls[i].number, 3);
      // The solved subgames are terminal nodes carrying their value
      // outcomes: 5 and 6 for A's solutions, 7 and 8 for B's.
      const auto [a, b] = c.pure[i - 2];
      EXPECT_EQ(solver.calls[i].shape,
                "1:1(t#" + std::to_string(4 + a) + " t#" + std::to_string(6 + b) + ")")
          << i;
    }
    std::vector<int> numbers;
    for (const Call &k : solver.calls) numbers.push_back(k.number);
    EXPECT_EQ(solver.post, numbers);
    ASSERT_EQ(found.Length(), static_cast<int>(c.pure.size())) << c.limit;
    for (int r = 1; r <= found.Length(); ++r) {
      const auto [a, b] = c.pure[r - 1];
      EXPECT_EQ(found[r](A->GetAction(a)), gNumber(1)) << r;
      EXPECT_EQ(found[r](A->GetAction(3 - a)), gNumber(0)) << r;
      EXPECT_EQ(found[r](B->GetAction(b)), gNumber(1)) << r;
      EXPECT_EQ(found[r](B->GetAction(3 - b)), gNumber(0)) << r;
      EXPECT_EQ(found[r](e->Players()[1]->GetInfoset(1)->GetAction(1)), gNumber(gRational(gInteger(1), gInteger(2))));
      EXPECT_EQ(found[r].Creator(), EfgAlg_LcpEfg);
    }
  }
}

TEST(SubgameSolver, ValueOutcomesAddTheSubgameRootsOutcome) {
  // The market after entry is a marked subgame whose root carries the
  // entry cost (-1, 0).
  auto e = Load("entry.efg");
  Node *market = e->RootNode()->GetChild(2);
  ASSERT_TRUE(e->MarkSubgame(market));
  EFSupport s(*e);
  std::vector<std::string> payoffs;
  Scripted solver(0, [&](int n, const FullEfg &g, const EFSupport &sup, gList<BehavSolution> &out) {
    if (n == 1) {
      EXPECT_EQ(g.RootNode()->GetOutcome(), nullptr);  // the root's outcome stays outside
      BehavProfile<gNumber> b(sup);  // fight and hard half the time each
      out.Append(BehavSolution(b));
      return;
    }
    const EFOutcome *v = g.RootNode()->GetChild(2)->GetOutcome();
    ASSERT_NE(v, nullptr);
    gStringOutput text;
    text << v->Payoffs()[1] << " " << v->Payoffs()[2];
    payoffs.push_back(static_cast<const char *>(text.Text()));
    out.Append(BehavSolution(BehavProfile<gNumber>(sup)));
  });
  gList<BehavSolution> found = solver.Solve(s);
  // Inside the market at the centroid: (-2 - 3 + 2 + 3) / 4 = 0 and
  // (-1 + 1.25 + 2 + 1) / 4 = 0.8125; with the entry cost -1 and 0.
  ASSERT_EQ(payoffs.size(), 1u);
  EXPECT_EQ(payoffs[0], "-1 0.812500");
  ASSERT_EQ(found.Length(), 1);
  // The game and the support are untouched.
  EXPECT_EQ(e->RootNode()->GetChild(2)->GetOutcome()->GetName(), gText("Entry cost"));
  EXPECT_EQ(e->NumOutcomes(), 6);
}

TEST(SubgameSolver, NoSolutionBelowEmptiesTheResult) {
  auto e = Siblings();
  Scripted solver(0, [](int n, const FullEfg &g, const EFSupport &s, gList<BehavSolution> &out) {
    if (n != 2) SiblingsScript(n, g, s, out);
  });
  EXPECT_EQ(solver.Solve(EFSupport(*e)).Length(), 0);
  EXPECT_EQ(solver.calls.size(), 2u);  // the root is never solved
}

TEST(SubgameSolver, InterruptsReturnNormally) {
  auto e = Siblings();
  // At the top: the solution written before the interrupt stays.
  Scripted top(0, [](int n, const FullEfg &g, const EFSupport &s, gList<BehavSolution> &out) {
    SiblingsScript(n, g, s, out);
    if (n == 3) throw gSignalBreak();
  });
  EXPECT_EQ(top.Solve(EFSupport(*e)).Length(), 1);
  EXPECT_EQ(top.calls.size(), 3u);
  EXPECT_TRUE(top.post.size() == 2u);
  // Lower down: nothing.
  Scripted low(0, [](int n, const FullEfg &g, const EFSupport &s, gList<BehavSolution> &out) {
    SiblingsScript(n, g, s, out);
    if (n == 2) throw gSignalBreak();
  });
  EXPECT_EQ(low.Solve(EFSupport(*e)).Length(), 0);
  EXPECT_EQ(low.calls.size(), 2u);
}

TEST(SubgameSolver, PartialSupportKeepsActionsApart) {
  // Set A keeps only its second action: the combined profile must put the
  // subgame's answer on that action, not on A's first.
  auto e = Siblings();
  Infoset *A = e->Players()[2]->GetInfoset(1), *B = e->Players()[2]->GetInfoset(2);
  EFSupport s(*e);
  s.RemoveAction(A->GetAction(1));
  s.RemoveAction(e->Players()[1]->GetInfoset(1)->GetAction(2));
  Scripted solver(0, SiblingsScript);
  gList<BehavSolution> found = solver.Solve(s);
  // Player 1 has no move in A's subgame; player 2 one action there.
  EXPECT_EQ(solver.calls[0].actions.Lengths()[1], 0);
  EXPECT_EQ(solver.calls[0].actions(2, 1), 1);
  ASSERT_EQ(found.Length(), 2);  // A's one solution with B's two
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(found[r](A->GetAction(1)), gNumber(0)) << r;
    EXPECT_EQ(found[r](A->GetAction(2)), gNumber(1)) << r;
    EXPECT_EQ(found[r](B->GetAction(r)), gNumber(1)) << r;
    EXPECT_EQ(found[r](e->Players()[1]->GetInfoset(1)->GetAction(1)), gNumber(1)) << r;
    EXPECT_EQ(found[r](e->Players()[1]->GetInfoset(1)->GetAction(2)), gNumber(0)) << r;
  }
}
