// Two-person mixed enumeration: the set of equilibria equals lrsnash's
// (degenerate games and empty cells included), the loop order and
// stopAfter, the clique report, and interrupts.

#include "solvers/enummixed.h"

#include <gtest/gtest.h>

#include <random>

#include "solver_fixtures.h"
#include "solver_oracles.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;
using fixtures::IntMatrix;

struct EnumRun {
  gList<MixedSolution> solutions;
  int pivots = -1;
  double time = -1;
};

EnumRun Enumerate(const Nfg &game, int precision, int stopAfter = 0) {
  TestStatus status;
  EnumParams params(status);
  params.precision = precision;
  params.stopAfter = stopAfter;
  NFSupport support(game);
  EnumRun r;
  RunEnumMixed(support, params, r.solutions, r.pivots, r.time);
  return r;
}

TEST(EnumMixed, SameSetAsLrsnash) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  fixtures::Lrsnash lrs;
  std::mt19937 rng(42);
  struct Family {
    const char *name;
    int hi;
    bool empty;
    int trials;
  } families[] = {{"random", 99, false, 40}, {"degenerate", 2, false, 40}, {"empty cells", 9, true, 25}};
  for (const Family &fam : families) {
    for (int trial = 0; trial < fam.trials; trial++) {
      SCOPED_TRACE(std::string(fam.name) + " " + std::to_string(trial));
      const int m = 2 + static_cast<int>(rng() % 7), n = 2 + static_cast<int>(rng() % 7);
      IntMatrix a = fixtures::RandomMatrix(m, n, 1, fam.hi, rng);
      IntMatrix b = fixtures::RandomMatrix(m, n, 1, fam.hi, rng);
      std::vector<std::pair<int, int>> empty;
      if (fam.empty) {
        const int i = static_cast<int>(rng() % m), j = static_cast<int>(rng() % n);
        empty.push_back({i, j});
        a[i][j] = b[i][j] = 0;
      }
      auto game = Bimatrix(a, b, empty);
      const std::vector<fixtures::Pair> eq = lrs.Equilibria(a, b);
      for (int precision : {1, 0}) {
        const EnumRun r = Enumerate(*game, precision);
        EXPECT_EQ(r.solutions.Length(), static_cast<int>(eq.size())) << "precision " << precision;
        for (const auto &e : eq) {
          int matches = 0;
          for (int k = 1; k <= r.solutions.Length(); k++)
            matches += fixtures::Matches(r.solutions[k], e, precision == 1);
          EXPECT_EQ(matches, 1) << "precision " << precision;
        }
        // The method's own tolerance rides on its solutions and governs
        // their Nash test: 10^-12 in double, exact 0 in rationals.
        for (int k = 1; k <= r.solutions.Length(); k++) {
          EXPECT_EQ(r.solutions[k].Creator(), NfgAlg_EnumMixed);
          const gNumber eps = precision == 1 ? gNumber(gRational(0)) : gNumber(1e-12);
          EXPECT_EQ(r.solutions[k].Epsilon(), eps);
          EXPECT_EQ(r.solutions[k].IsNash(), T_YES);
        }
      }
    }
  }
}

// Payoffs beyond the machine words: a positive affine change of each
// player's payoffs keeps the equilibria, so games whose exact tableaux hold
// integers of 70 bits and more from the start give exactly the equilibria of
// their small originals.
TEST(EnumMixed, PayoffsBeyondMachineWordsKeepTheEquilibria) {
  const gRational scale1(Pow(gInteger(3), 41)), scale2(Pow(gInteger(2), 67) + gInteger(1));
  const gRational shift1(-Pow(gInteger(5), 30)), shift2(gInteger(1), Pow(gInteger(7), 25));
  std::mt19937 rng(314159);
  for (int trial = 0; trial < 12; trial++) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int m = 2 + static_cast<int>(rng() % 5), n = 2 + static_cast<int>(rng() % 5);
    const IntMatrix a = fixtures::RandomMatrix(m, n, 1, 99, rng);
    const IntMatrix b = fixtures::RandomMatrix(m, n, 1, 99, rng);
    auto small = Bimatrix(a, b), large = Bimatrix(a, b);
    for (int o = 1; o <= large->NumOutcomes(); o++) {
      NFOutcome *outcome = large->Outcomes()[o];
      const gRational u1 = outcome->Payoffs()[1].ToRational(), u2 = outcome->Payoffs()[2].ToRational();
      large->SetPayoff(outcome, 1, gNumber(u1 * scale1 + shift1));
      large->SetPayoff(outcome, 2, gNumber(u2 * scale2 + shift2));
    }
    const EnumRun want = Enumerate(*small, 1), got = Enumerate(*large, 1);
    ASSERT_EQ(got.solutions.Length(), want.solutions.Length());
    for (int k = 1; k <= got.solutions.Length(); k++) {
      int matches = 0;
      for (int w = 1; w <= want.solutions.Length(); w++) {
        bool same = true;
        for (int pl = 1; pl <= 2 && same; pl++)
          for (int s = 1; s <= (pl == 1 ? m : n) && same; s++)
            same = got.solutions[k].Profile()(pl, s).ToRational() ==
                   want.solutions[w].Profile()(pl, s).ToRational();
        matches += same;
      }
      EXPECT_EQ(matches, 1) << "equilibrium " << k;
    }
  }
}

TEST(EnumMixed, StopAfterInsideTheInnerLoop) {
  // The identity game: 2^n - 1 equilibria, several with the same P2 vertex
  // outside.
  const IntMatrix id = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  auto game = Bimatrix(id, id);
  const EnumRun all = Enumerate(*game, 1);
  ASSERT_EQ(all.solutions.Length(), 7);
  for (int k : {1, 2, 5}) {
    const EnumRun some = Enumerate(*game, 1, k);
    ASSERT_EQ(some.solutions.Length(), k);
    for (int s = 1; s <= k; s++) EXPECT_TRUE(some.solutions[s] == all.solutions[s]);
  }
}

TEST(EnumMixed, EqualPayoffsAndOtherPlayerCounts) {
  // All payoffs equal: arrays of ones, every profile an equilibrium; the
  // extreme ones are the pure pairs.
  auto flat = Bimatrix({{4, 4}, {4, 4}}, {{4, 4}, {4, 4}});
  for (int precision : {0, 1}) EXPECT_EQ(Enumerate(*flat, precision).solutions.Length(), 4);

  gArray<int> dim(3);
  for (int i = 1; i <= 3; i++) dim[i] = 2;
  Nfg three(dim);
  TestStatus status;
  EnumParams params(status);
  NFSupport support(three);
  gList<MixedSolution> list;
  list.Append(Enumerate(*flat, 1).solutions[1]);
  int pivots = -1;
  double time = -1;
  RunEnumMixed(support, params, list, pivots, time);
  EXPECT_EQ(list.Length(), 0);  // replaced by nothing
  EXPECT_EQ(pivots, 0);
  EXPECT_EQ(time, 0.0);
}

// An interrupt at any poll passes on with the equilibria found before it,
// the first ones of the whole run, in the caller's list (replacing what it
// held); the counts stay unwritten and no clique report is made.
TEST(EnumMixed, InterruptKeepsTheEquilibriaFoundAndReportsNothing) {
  auto game = Bimatrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  NFSupport support(*game);
  const gList<MixedSolution> all = Enumerate(*game, 1).solutions;
  ASSERT_EQ(all.Length(), 7);
  TestStatus counter;
  {
    EnumParams params(counter);
    params.precision = 1;
    gList<MixedSolution> list;
    int pivots;
    double time;
    RunEnumMixed(support, params, list, pivots, time);
  }
  int partial = 0;
  for (int poll = 1; poll <= counter.GetCalls(); poll++) {
    SCOPED_TRACE(poll);
    TestStatus status;
    status.InterruptAtPoll(poll);
    EnumParams params(status);
    params.precision = 1;
    params.cliques = true;
    gList<MixedSolution> list;
    list.Append(all[7]);
    int pivots = -1;
    double time = -1;
    fixtures::CapturedFile out;
    gStringOutput key;
    gRedirect redirect(gout, key);
    EXPECT_THROW(RunEnumMixed(support, params, list, pivots, time, out.File()), gSignalBreak);
    ASSERT_LT(list.Length(), all.Length());
    for (int k = 1; k <= list.Length(); k++) EXPECT_TRUE(list[k] == all[k]);
    if (list.Length() > 0) partial++;
    EXPECT_EQ(pivots, -1);
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(std::string(key.Text()), "");
  }
  EXPECT_GT(partial, 0);
}

TEST(EnumMixed, CliqueReportOfADegenerateGame) {
  // Player 1's first strategy meets two of player 2's: one component,
  // cliques {1} x {1, 2} and the pure equilibrium on the side.
  auto game = Bimatrix({{1, 1, 0}, {0, 0, 2}}, {{1, 1, 0}, {0, 0, 1}});
  NFSupport support(*game);
  for (int precision : {1, 0}) {
    TestStatus status;
    EnumParams params(status);
    params.precision = precision;
    params.cliques = true;
    gList<MixedSolution> list;
    int pivots;
    double time;
    fixtures::CapturedFile out;
    gStringOutput key;
    {
      gRedirect redirect(gout, key);
      RunEnumMixed(support, params, list, pivots, time, out.File());
    }
    SCOPED_TRACE(precision);
    fixtures::ExpectGolden(std::string(key.Text()) + "\n--- cliques ---\n" + out.Text(),
                           precision ? "enummixed_cliques_exact.golden"
                                     : "enummixed_cliques_double.golden");
  }
}

}  // namespace
