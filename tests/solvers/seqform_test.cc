// Sequence-form complementarity: on random perfect-recall trees every
// solution has zero regret in the tree and in the reduced normal form, and
// its payoffs are those of an equilibrium lrsnash lists for that form; the
// single path, the chain of perturbed paths and the edge cases.

#include "solvers/seqform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "efg_solver_fixtures.h"
#include "games/mixed.h"
#include "games/nfsupport.h"
#include "solver_oracles.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

struct LcpRun {
  gList<BehavSolution> solutions;
  int pivots = -1;
  double time = -1;
};

LcpRun Solve(const EFSupport &support, int precision, int stopAfter, int depthLimit = 0) {
  TestStatus status;
  SeqFormParams params(status);
  params.precision = precision;
  params.stopAfter = stopAfter;
  params.depthLimit = depthLimit;
  LcpRun r;
  RunSeqForm(support, params, r.solutions, r.pivots, r.time);
  return r;
}

// The largest regret in the tree (action regrets weighted by the reach
// probability of their sets) and in the reduced normal form.
std::pair<gNumber, gNumber> Regrets(const BehavSolution &s) {
  BehavProfile<gNumber> p(s.Profile());
  return {p.MaxRegret(), s.MaxNfgRegret()};
}

// The payoff pairs of lrsnash's equilibria of the tree's reduced form, in
// the tree's units.
std::set<std::pair<gRational, gRational>> LrsnashPayoffs(const FullEfg &e, fixtures::Lrsnash &lrs,
                                                         bool &degenerate) {
  std::unique_ptr<Nfg> nfg(BuildReducedNfg(EFSupport(e)));
  fixtures::IntMatrix a, b;
  fixtures::IntegerTables(*nfg, a, b);
  std::set<std::pair<gRational, gRational>> payoffs;
  const std::vector<fixtures::Pair> eqs = lrs.Equilibria(a, b);
  degenerate = false;
  for (const fixtures::Pair &eq : eqs) {
    MixedProfile<gNumber> m{NFSupport(*nfg)};
    int support1 = 0, support2 = 0;
    for (int j = 1; j <= nfg->NumStrats(1); ++j) {
      m(1, j) = gNumber(eq.x[j - 1]);
      support1 += eq.x[j - 1] != gRational(0);
    }
    for (int j = 1; j <= nfg->NumStrats(2); ++j) {
      m(2, j) = gNumber(eq.y[j - 1]);
      support2 += eq.y[j - 1] != gRational(0);
    }
    // An equilibrium with unequal support sizes marks a degenerate form.
    degenerate = degenerate || support1 != support2;
    payoffs.insert({m.Payoff(1).ToRational(), m.Payoff(2).ToRational()});
  }
  return payoffs;
}

TEST(SeqForm, RandomTreesHaveZeroRegretAndLrsnashPayoffs) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  fixtures::Lrsnash lrs;
  int trees = 0, compared = 0, chains = 0;
  for (unsigned seed = 1; seed <= 80 && trees < 30; seed++) {
    SCOPED_TRACE(seed);
    auto e = fixtures::PerfectRecallTree(seed, 5 + seed % 8);
    if (!e) continue;
    trees++;
    EFSupport support(*e);
    bool degenerate;
    const auto lrsPayoffs = LrsnashPayoffs(*e, lrs, degenerate);
    for (int precision : {1, 0}) {
      for (int stopAfter : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "precision " << precision << " stopAfter " << stopAfter);
        const LcpRun r = Solve(support, precision, stopAfter);
        if (stopAfter == 1) {
          ASSERT_EQ(r.solutions.Length(), 1);
        }
        if (stopAfter == 0) chains += r.solutions.Length() > 1;
        if (stopAfter == 0 && r.solutions.Length() >= 3) {
          // stopAfter k cuts the chain to its first k.
          const LcpRun cut = Solve(support, precision, 2);
          ASSERT_EQ(cut.solutions.Length(), 2);
          for (int l = 1; l <= 2; l++) EXPECT_TRUE(cut.solutions[l] == r.solutions[l]);
        }
        for (int k = 1; k <= r.solutions.Length(); k++) {
          const BehavSolution &sol = r.solutions[k];
          EXPECT_EQ(sol.Creator(), EfgAlg_LcpEfg);
          const auto [tree, reduced] = Regrets(sol);
          if (precision == 1) {
            EXPECT_EQ(tree, gNumber(0));
            EXPECT_EQ(reduced, gNumber(0));
          } else {
            EXPECT_LT(tree.ToDouble(), 1e-8);
            EXPECT_LT(reduced.ToDouble(), 1e-8);
          }
          if (precision == 1 && !degenerate) {
            compared++;
            const std::pair<gRational, gRational> mine{sol.Profile().Payoff(1).ToRational(),
                                                       sol.Profile().Payoff(2).ToRational()};
            EXPECT_TRUE(lrsPayoffs.count(mine)) << "payoffs not among lrsnash's equilibria";
          }
        }
      }
    }
  }
  EXPECT_GE(trees, 20);
  EXPECT_GE(compared, 20);
  EXPECT_GE(chains, 1);
}

TEST(SeqForm, SinglePathAndTheChain) {
  // A 3x3 coordination game played simultaneously: seven equilibria, of
  // which the chain reaches what it reaches; every one is an equilibrium,
  // and a cut chain is its prefix. (The chain's first solution
  // may differ from the single path's, every path of the chain running with
  // one entry of the covering column perturbed; no small tree here shows
  // it.)
  std::string text = "p \"\" 1 1 \"\" { \"A\" \"B\" \"C\" } 0\n";
  for (int i = 1; i <= 3; i++) {
    text += "p \"\" 2 1 \"\" { \"a\" \"b\" \"c\" } 0\n";
    for (int j = 1; j <= 3; j++) {
      const int o = 3 * (i - 1) + j, v = i == j ? i : 0;
      text += "t \"\" " + std::to_string(o) + " \"\" { " + std::to_string(v) + ", " +
              std::to_string(v) + " }\n";
    }
  }
  auto e = fixtures::Tree(text);
  ASSERT_TRUE(e);
  EFSupport support(*e);
  for (int precision : {0, 1}) {
    const LcpRun one = Solve(support, precision, 1), chain = Solve(support, precision, 0);
    ASSERT_EQ(one.solutions.Length(), 1);
    ASSERT_GE(chain.solutions.Length(), 1);
    for (int k = 2; k < chain.solutions.Length(); k++) {
      const LcpRun cut = Solve(support, precision, k);
      ASSERT_EQ(cut.solutions.Length(), k);
      for (int l = 1; l <= k; l++) EXPECT_TRUE(cut.solutions[l] == chain.solutions[l]);
    }
    for (int k = 1; k <= chain.solutions.Length(); k++)
      EXPECT_LT(BehavProfile<gNumber>(chain.solutions[k].Profile()).MaxRegret().ToDouble(), 1e-8);
  }
}

TEST(SeqForm, DepthLimitCountsLevels) {
  // The search at depth 0 finds the chain's first basis, each deeper level
  // one more; a limit of d stops it below level d, so d + 1 solutions are
  // kept, the chain's first ones. A random tree whose chain in double
  // precision is long enough to show it.
  auto e = fixtures::PerfectRecallTree(36, 9);
  ASSERT_TRUE(e);
  EFSupport support(*e);
  const LcpRun chain = Solve(support, 0, 0);
  const int length = chain.solutions.Length();
  ASSERT_GE(length, 4) << "the chain is too short to show the limit";
  for (int limit = 1; limit <= length; limit++) {
    SCOPED_TRACE("depth limit " + std::to_string(limit));
    const LcpRun cut = Solve(support, 0, 0, limit);
    ASSERT_EQ(cut.solutions.Length(), std::min(limit + 1, length));
    for (int k = 1; k <= cut.solutions.Length(); k++)
      EXPECT_TRUE(cut.solutions[k] == chain.solutions[k]);
  }
}

TEST(SeqForm, SetsReachedWithProbabilityZeroAndZeroPayoffs) {
  // L pays 1 against everything; player 1's own set after R is reached
  // with probability 0 (player 2's plan still sums to 1 at its set).
  auto e = fixtures::Tree(
      "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\nt \"\" 1 \"\" { 1, 1 }\n"
      "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\np \"\" 1 2 \"\" { \"c\" \"d\" } 0\n"
      "t \"\" 2 \"\" { 0, 0 }\nt \"\" 3 \"\" { -1, 2 }\nt \"\" 4 \"\" { 0, 3 }\n");
  ASSERT_TRUE(e);
  for (int precision : {0, 1}) {
    const LcpRun r = Solve(EFSupport(*e), precision, 1);
    ASSERT_EQ(r.solutions.Length(), 1);
    const BehavSolution &sol = r.solutions[1];
    EXPECT_NEAR(sol.Profile()(1, 1, 1).ToDouble(), 1.0, 1e-12);
    EXPECT_EQ(sol.Profile()(1, 2, 1).ToDouble(), 0.0);
    EXPECT_EQ(sol.Profile()(1, 2, 2).ToDouble(), 0.0);
  }
  // Every payoff 0, with chance: any profile is an equilibrium, and the
  // path still ends at a complementary basis.
  auto zero = fixtures::Tree(
      "c \"\" 1 \"\" { \"x\" 1/3 \"y\" 2/3 } 0\n"
      "p \"\" 1 1 \"\" { \"L\" \"R\" } 1 \"\" { 0, 0 }\nt \"\" 0\nt \"\" 0\n"
      "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\nt \"\" 0\nt \"\" 0\n");
  ASSERT_TRUE(zero);
  for (int precision : {0, 1}) {
    const LcpRun r = Solve(EFSupport(*zero), precision, 0);
    ASSERT_GE(r.solutions.Length(), 1);
    for (int k = 1; k <= r.solutions.Length(); k++) EXPECT_TRUE(r.solutions[k].IsComplete());
  }
}

TEST(SeqForm, InterruptsPassThrough) {
  auto e = fixtures::PerfectRecallTree(3, 8);
  ASSERT_TRUE(e);
  EFSupport support(*e);
  for (int stopAfter : {1, 0}) {
    for (int precision : {0, 1}) {
      TestStatus status;
      SeqFormParams params(status);
      params.precision = precision;
      params.stopAfter = stopAfter;
      status.SetInterrupt();
      gList<BehavSolution> list;
      list.Append(BehavSolution(BehavProfile<double>(support)));
      int pivots = -5;
      double time = -5;
      EXPECT_THROW(RunSeqForm(support, params, list, pivots, time), gSignalBreak);
      EXPECT_EQ(list.Length(), 1);
      EXPECT_EQ(pivots, -5);
    }
  }
}

}  // namespace
