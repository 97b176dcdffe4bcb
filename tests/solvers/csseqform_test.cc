// Constant-sum sequence-form linear programming: the root value against
// glpsol on the sequence-form program and against the reduced normal
// form's value, zero regret of both plans, and the edge cases.

#include "solvers/csseqform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "efg_solver_fixtures.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "solvers/finitegame.h"
#include "solvers/zsum.h"
#include "support/oracle.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

struct LpRun {
  gList<BehavSolution> solutions;
  int pivots = -1;
  double time = -1;
};

LpRun Solve(const EFSupport &support, int precision, int stopAfter = 1) {
  TestStatus status;
  CSSeqFormParams params(status);
  params.precision = precision;
  params.stopAfter = stopAfter;
  LpRun r;
  gStringOutput listing;  // the solver's listing of all optimal bases
  gRedirect redirect(gout, listing);
  RunCSSeqForm(support, params, r.solutions, r.pivots, r.time);
  return r;
}

// The value of the reduced normal form, exactly, by the normal-form program.
gRational ReducedValue(const FullEfg &e) {
  EFSupport full(e);
  std::unique_ptr<Nfg> nfg(BuildReducedNfg(full));
  TestStatus status;
  ZSumParams params(status);
  params.precision = 1;
  params.stopAfter = 1;
  gList<MixedSolution> sols;
  int pivots;
  double time;
  NFSupport support(*nfg);
  RunZSum(support, params, sols, pivots, time);
  EXPECT_EQ(sols.Length(), 1);
  return MixedProfile<gNumber>(sols[1]).Payoff(1).ToRational();
}

double GlpsolValue(const EFSupport &support, const oracle::ScratchDir &dir, bool exact) {
  const std::string lp = dir.File("sf.lp"), sol = dir.File("sf.sol");
  fixtures::WriteSequenceFormLp(support.Game(), lp);
  std::remove(sol.c_str());
  oracle::Succeeds(std::string("glpsol ") + (exact ? "--exact" : "--nopresol") + " --lp '" + lp +
                   "' -w '" + sol + "' > /dev/null 2>&1");
  std::ifstream in(sol);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("c Objective:", 0) == 0)
      return std::atof(line.substr(line.find('=') + 1).c_str());
  return std::numeric_limits<double>::quiet_NaN();
}

TEST(CSSeqForm, RandomTreesAgreeWithGlpsolAndTheReducedForm) {
  ZEM_REQUIRE_TOOL("glpsol", "glpk-utils");
  oracle::ScratchDir dir("csseqform");
  int trees = 0;
  for (unsigned seed = 1; seed <= 60 && trees < 25; seed++) {
    SCOPED_TRACE(seed);
    auto e = fixtures::PerfectRecallTree(seed, 6 + seed % 7);
    if (!e) continue;
    // A nonzero constant needs one outcome on every play to stay
    // constant-sum.
    const int constant = seed % 3 == 0 ? 2 : 0;
    if (constant) fixtures::OneOutcomePerPlay(*e);
    fixtures::MakeConstantSum(*e, gNumber(constant));
    trees++;
    EFSupport support(*e);
    const LpRun exact = Solve(support, 1), approx = Solve(support, 0);
    ASSERT_EQ(exact.solutions.Length(), 1);
    ASSERT_EQ(approx.solutions.Length(), 1);
    const BehavSolution &x = exact.solutions[1], &d = approx.solutions[1];
    EXPECT_EQ(x.Creator(), EfgAlg_LpEfg);
    // Both plans are best replies: no reduced strategy gains.
    EXPECT_EQ(x.MaxNfgRegret(), gNumber(0));
    EXPECT_LT(d.MaxNfgRegret().ToDouble(), 1e-8);
    const gRational value = x.Profile().Payoff(1).ToRational();
    EXPECT_EQ(value, ReducedValue(*e));
    EXPECT_NEAR(d.Profile().Payoff(1).ToDouble(), value.ToDouble(), 1e-8);
    const double digits = 1e-8 * std::max(1.0, std::fabs(value.ToDouble()));
    EXPECT_NEAR(GlpsolValue(support, dir, true), value.ToDouble(), digits);
    EXPECT_NEAR(GlpsolValue(support, dir, false), value.ToDouble(), digits);
  }
  EXPECT_GE(trees, 15);
}

TEST(CSSeqForm, BenchTreesGiveProbabilitiesInDouble) {
  // The benchmark's zero-sum trees: in double some sets sit behind parent
  // sequences whose realisation value is round-off, not play. Every
  // probability lies in [0, 1], no set's add up to more than 1, and the
  // value is the program's.
  ZEM_REQUIRE_TOOL("glpsol", "glpk-utils");
  oracle::ScratchDir dir("csseqform_bench");
  for (int n : {100, 200}) {
    SCOPED_TRACE(n);
    std::unique_ptr<FullEfg> e = efgtest::ZeroSumTreeWithSequences(n);
    EFSupport support(*e);
    const LpRun r = Solve(support, 0);
    ASSERT_EQ(r.solutions.Length(), 1);
    const BehavSolution &sol = r.solutions[1];
    for (int pl = 1; pl <= 2; pl++) {
      for (int k = 1; k <= e->Players()[pl]->NumInfosets(); k++) {
        SCOPED_TRACE(testing::Message() << "player " << pl << " set " << k);
        const Infoset *h = e->Players()[pl]->GetInfoset(k);
        double sum = 0;
        for (int j = 1; j <= h->NumActions(); j++) {
          const double p = sol.Profile()(pl, k, j).ToDouble();
          EXPECT_GE(p, -1e-12);
          EXPECT_LE(p, 1 + 1e-12);
          sum += p;
        }
        EXPECT_LE(sum, 1 + 1e-9);
      }
    }
    const double value = GlpsolValue(support, dir, false);
    EXPECT_NEAR(sol.Profile().Payoff(1).ToDouble(), value,
                1e-8 * std::max(1.0, std::fabs(value)));
  }
}

// Player 1 picks L (a play without outcome, worth 0) or R, where player 2
// picks between -1/2 and -1 for player 1, or an interior outcome pays
// first. Zero-sum throughout.
TEST(CSSeqForm, PlaysWithoutOutcomesAndInteriorOutcomes) {
  struct Case {
    const char *tree;
    double right;  // player 1's probability of R at equilibrium
  } cases[] = {
      // An empty play beats R's -1/2: a shift added only at outcomes would
      // make R look better.
      {"p \"\" 1 1 \"\" { \"L\" \"R\" } 0\nt \"\" 0\n"
       "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\nt \"\" 1 \"\" { -1/2, 1/2 }\n"
       "t \"\" 2 \"\" { -1, 1 }\n",
       0.0},
      // An interior outcome of +2 at R, then -1/2 or -1: R is worth 1.
      {"p \"\" 1 1 \"\" { \"L\" \"R\" } 0\nt \"\" 3 \"\" { 0, 0 }\n"
       "p \"\" 2 1 \"\" { \"a\" \"b\" } 4 \"\" { 2, -2 }\nt \"\" 1 \"\" { -1/2, 1/2 }\n"
       "t \"\" 2 \"\" { -1, 1 }\n",
       1.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tree);
    auto e = fixtures::Tree(c.tree);
    ASSERT_TRUE(e);
    EFSupport support(*e);
    for (int precision : {0, 1}) {
      const LpRun r = Solve(support, precision);
      ASSERT_EQ(r.solutions.Length(), 1);
      EXPECT_EQ(r.solutions[1].Profile()(1, 1, 2).ToDouble(), c.right);
      EXPECT_LE(r.solutions[1].MaxNfgRegret().ToDouble(), 1e-12);
    }
  }
}

TEST(CSSeqForm, ZeroProbabilityAndUnreachableSets) {
  // L pays 1 for sure; player 1's own second set, after R, is reached
  // with probability 0.
  auto e = fixtures::Tree(
      "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\nt \"\" 1 \"\" { 1, -1 }\n"
      "p \"\" 1 2 \"\" { \"a\" \"b\" } 0\nt \"\" 2 \"\" { 0, 0 }\n"
      "t \"\" 3 \"\" { -1, 1 }\n");
  ASSERT_TRUE(e);
  EFSupport full(*e);
  const LpRun r = Solve(full, 1);
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_EQ(r.solutions[1].Profile()(1, 1, 1), gNumber(1));
  EXPECT_EQ(r.solutions[1].Profile()(1, 2, 1), gNumber(0));
  EXPECT_EQ(r.solutions[1].Profile()(1, 2, 2), gNumber(0));
  // Without R the set cannot be reached: it keeps the centroid.
  EFSupport noRight(*e);
  noRight.RemoveAction(e->Players()[1]->GetInfoset(1)->GetAction(2));
  const LpRun u = Solve(noRight, 1);
  ASSERT_EQ(u.solutions.Length(), 1);
  EXPECT_EQ(u.solutions[1].Profile()(1, 2, 1), gNumber(gRational(1, 2)));
}

TEST(CSSeqForm, ConstantAddedToEveryPayoffChangesNothing) {
  for (unsigned seed = 1, done = 0; seed <= 40 && done < 6; seed++) {
    auto e = fixtures::PerfectRecallTree(seed, 9);
    if (!e) continue;
    // One outcome per play, at its end, so that the constant shifts every
    // play alike.
    fixtures::OneOutcomePerPlay(*e);
    fixtures::MakeConstantSum(*e, gNumber(0));
    std::vector<Node *> nodes;
    FullEfg::Preorder(e->RootNode(), nodes);
    bool chance = false;
    for (Node *n : nodes) chance = chance || (n->GetInfoset() && n->GetInfoset()->IsChanceInfoset());
    if (!chance) continue;
    done++;
    const LpRun before = Solve(EFSupport(*e), 1);
    for (int k = 1; k <= e->NumOutcomes(); k++) {
      EFOutcome *o = e->Outcomes()[k];
      e->SetPayoff(o, 1, o->Payoffs()[1] + gNumber(7));
      e->SetPayoff(o, 2, o->Payoffs()[2] + gNumber(7));
    }
    const LpRun after = Solve(EFSupport(*e), 1);
    ASSERT_EQ(before.solutions.Length(), 1);
    ASSERT_EQ(after.solutions.Length(), 1);
    EXPECT_EQ(before.pivots, after.pivots) << "seed " << seed;
    EXPECT_TRUE(before.solutions[1].Profile() == after.solutions[1].Profile()) << "seed " << seed;
  }
}

TEST(CSSeqForm, StopAfterAndDegenerateBases) {
  // Player 1's two actions are worth the same: several optimal bases.
  auto e = fixtures::Tree(
      "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\n"
      "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\nt \"\" 1 \"\" { 1, -1 }\nt \"\" 2 \"\" { 1, -1 }\n"
      "p \"\" 2 2 \"\" { \"c\" \"d\" } 0\nt \"\" 3 \"\" { 1, -1 }\nt \"\" 4 \"\" { 2, -2 }\n");
  ASSERT_TRUE(e);
  EFSupport support(*e);
  for (int precision : {0, 1}) {
    SCOPED_TRACE(precision);
    EXPECT_EQ(Solve(support, precision, 1).solutions.Length(), 1);
    const LpRun all = Solve(support, precision, 0);
    ASSERT_GE(all.solutions.Length(), 2);
    for (int k = 1; k <= all.solutions.Length(); k++)
      EXPECT_LE(all.solutions[k].MaxNfgRegret().ToDouble(), 1e-12);
    EXPECT_LE(Solve(support, precision, 2).solutions.Length(), 2);
  }
}

TEST(CSSeqForm, RefusalsAndInterrupts) {
  TestStatus status;
  CSSeqFormParams params(status);
  gList<BehavSolution> list;
  int pivots = -5;
  double time = -5;
  // Imperfect recall: no solutions, the list still emptied.
  auto forgetful = fixtures::Tree(
      "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\np \"\" 1 2 \"\" { \"l\" \"r\" } 0\n"
      "t \"\" 1 \"\" { 1, -1 }\nt \"\" 2 \"\" { 0, 0 }\np \"\" 1 2 \"\" { \"l\" \"r\" } 0\n"
      "t \"\" 3 \"\" { 0, 0 }\nt \"\" 4 \"\" { 2, -2 }\n");
  ASSERT_TRUE(forgetful);
  EFSupport fs(*forgetful);
  list.Append(BehavSolution(BehavProfile<double>(fs)));
  RunCSSeqForm(fs, params, list, pivots, time);
  EXPECT_EQ(list.Length(), 0);
  EXPECT_EQ(pivots, 0);
  // A precision other than 0 or 1 touches nothing.
  list.Append(BehavSolution(BehavProfile<double>(fs)));
  params.precision = 2;
  pivots = -5;
  RunCSSeqForm(fs, params, list, pivots, time);
  EXPECT_EQ(list.Length(), 1);
  EXPECT_EQ(pivots, -5);
  // An interrupt in the program leaves the list as it was.
  auto e = fixtures::Tree(
      "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\nt \"\" 1 \"\" { 1, -1 }\nt \"\" 2 \"\" { -1, 1 }\n");
  EFSupport support(*e);
  params.precision = 1;
  status.SetInterrupt();
  EXPECT_THROW(RunCSSeqForm(support, params, list, pivots, time), gSignalBreak);
  EXPECT_EQ(list.Length(), 1);
  status.SetInterrupt(false);
  // A non-finite payoff is refused before any work.
  e->SetPayoff(e->Outcomes()[1], 2, gNumber(std::numeric_limits<double>::infinity()));
  EXPECT_THROW(RunCSSeqForm(support, params, list, pivots, time), NonFinitePayoff);
  EXPECT_EQ(list.Length(), 1);
}

}  // namespace
