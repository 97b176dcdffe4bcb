// Liapunov minimisation on normal forms: the objective and its gradient,
// the driver's tries, stopAfter, duplicates, the nudge of a pure start,
// interrupts, and the oracles (regrets, lrsnash on two players, phc on
// 2x2x2 games).

#include "solvers/nfliap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "solver_fixtures.h"
#include "solver_oracles.h"
#include "support/phc.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;

struct LiapRun {
  gList<MixedSolution> solutions;
  bool converged = false;
  int evals = -1, iters = -1;
  std::string trace;
};

LiapRun Liap(const Nfg &game, int nTries, int stopAfter, TestStatus &status,
             const MixedProfile<gNumber> *start = nullptr, int traceLevel = 0) {
  gStringOutput trace;
  trace.SetPrecision(12);
  NFLiapParams params(status);
  params.SetAccuracy(gNumber(1e-8));
  params.nTries = nTries;
  params.stopAfter = stopAfter;
  params.traceLevel = traceLevel;
  params.traceFile = &trace;
  NFSupport support(game);
  MixedProfile<gNumber> centroid(support);
  LiapRun r;
  r.converged = RunNFLiap(game, params, start ? *start : centroid, r.solutions, r.evals, r.iters);
  r.trace = trace.Text();
  return r;
}

double MaxRegret(const MixedSolution &s) {
  MixedProfile<double> p(NFSupport(s.Game()));
  for (int k = p.First(); k <= p.Last(); k++) p[k] = s.Profile()[k].ToDouble();
  return p.MaxRegret();
}

// The objective (1) of nfliap.h computed the plain way: every payoff
// against x by a sum over all the game's cells, every entry of x counted.
double BruteForceLiap(const Nfg &game, const gPVector<double> &x) {
  const int n = game.NumPlayers();
  NFSupport support(game);
  double value = 0.0;
  for (int i = 1; i <= n; i++) {
    const int ni = game.NumStrats(i);
    std::vector<double> u(ni + 1, 0.0);
    // Odometer over the contingencies, player 1 fastest.
    std::vector<int> s(n + 1, 1);
    for (;;) {
      int cell = 1;
      double w = 1.0;
      for (int pl = 1; pl <= n; pl++) {
        cell += support.Strategies(pl)[s[pl]]->GetIndex();
        if (pl != i) w *= x(pl, s[pl]);
      }
      const NFOutcome *o = game.CellOutcome(cell);
      if (o) u[s[i]] += w * game.Payoff(o, i).ToDouble();
      int pl = 1;
      while (pl <= n && ++s[pl] > game.NumStrats(pl)) s[pl++] = 1;
      if (pl > n) break;
    }
    double U = 0.0, sum = 0.0;
    for (int j = 1; j <= ni; j++) U += x(i, j) * u[j];
    for (int j = 1; j <= ni; j++) {
      value += std::pow(std::max(0.0, u[j] - U), 2);
      value += 100.0 * std::pow(std::min(0.0, x(i, j)), 2);
      sum += x(i, j);
    }
    value += 100.0 * (sum - 1.0) * (sum - 1.0);
  }
  return value;
}

// Points off the simplices, with negative entries (the minimiser is
// unconstrained and goes there): the value is the plain sum over all cells,
// and the gradient its derivative.
TEST(NFLiapFunc, ValueAndGradientCountEveryEntryNegativeOnesIncluded) {
  std::mt19937 rng(142);
  std::uniform_real_distribution<double> where(-0.6, 0.9);
  for (const auto &shape :
       std::vector<std::vector<int>>{{2, 3}, {3, 3}, {4, 2}, {2, 2, 2}, {3, 2, 2}, {2, 3, 2}}) {
    auto game = fixtures::RandomNfg(shape, 10, rng);
    MixedProfile<double> start{NFSupport(*game)};
    NFLiapFunc F(*game, start);
    int negatives = 0;
    for (int trial = 0; trial < 6; trial++) {
      gPVector<double> x(start.Lengths());
      for (int k = x.First(); k <= x.Last(); k++) {
        x[k] = where(rng);
        negatives += x[k] < 0.0;
      }
      if (trial == 0) x[x.First()] = -0.25;  // at least one negative entry
      const double v = F.Value(x);
      EXPECT_NEAR(v, BruteForceLiap(*game, x), 1e-9 * std::max(1.0, v))
          << "a " << shape.size() << "-player game, trial " << trial;
      gVector<double> g(x.First(), x.Last());
      ASSERT_TRUE(F.Gradient(x, g));
      for (int k = x.First(); k <= x.Last(); k++) {
        const double h = 1e-6;
        gVector<double> up(x), down(x);
        up[k] += h;
        down[k] -= h;
        const double numeric = (F.Value(up) - F.Value(down)) / (2 * h);
        EXPECT_NEAR(g[k], numeric, 1e-5 * std::max(1.0, std::fabs(numeric)))
            << "entry " << k << " of a " << shape.size() << "-player game, trial " << trial;
      }
    }
    EXPECT_GT(negatives, 0);
  }
}

TEST(NFLiapFunc, MatchingPenniesWithANegativeEntry) {
  // Player 1 at (1/2, 1/2), player 2 at (5/4, -1/4): player 1's first
  // strategy earns 5/4 + 1/4 = 3/2 against U = 0 (regret 9/4), and the
  // negative entry costs 100/16; the sums are 1.
  auto game = Bimatrix({{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}});
  MixedProfile<double> start{NFSupport(*game)};
  NFLiapFunc F(*game, start);
  gPVector<double> x(start.Lengths());
  x(1, 1) = x(1, 2) = 0.5;
  x(2, 1) = 1.25;
  x(2, 2) = -0.25;
  EXPECT_DOUBLE_EQ(F.Value(x), 8.5);
  // Player 1's own entries: -2 * 3/2 * u_1(l) with u_1 = (3/2, -3/2).
  // Player 2 has no regret, so its entries take player 1's:
  // 2 * 3/2 * (u_1(1; 2: l) - U_1(2: l)) with u_1(1; 2: l) = (1, -1) and
  // U_1(2: l) = 0, and the last one the penalty 200 * (-1/4).
  gVector<double> g(x.First(), x.Last());
  ASSERT_TRUE(F.Gradient(x, g));
  EXPECT_DOUBLE_EQ(g[1], -4.5);
  EXPECT_DOUBLE_EQ(g[2], 4.5);
  EXPECT_DOUBLE_EQ(g[3], 3.0);
  EXPECT_DOUBLE_EQ(g[4], -3.0 + 200.0 * -0.25);
}

TEST(NFLiapFunc, ValueIsZeroAtAnEquilibriumAndCountsItsCalls) {
  auto game = Bimatrix({{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}});
  MixedProfile<double> start{NFSupport(*game)};
  NFLiapFunc F(*game, start);
  EXPECT_DOUBLE_EQ(F.Value(start), 0.0);
  gPVector<double> x(start);
  x(1, 1) = 0.7;
  x(1, 2) = 0.3;
  // Player 2's regret: column 2 earns 0.4 against U = 0; sum is 1.
  EXPECT_NEAR(F.Value(x), 0.4 * 0.4, 1e-12);
  x(1, 2) = -0.5;  // negative entry and sum 0.2 penalised, weight 100
  const double v = F.Value(x);
  EXPECT_GT(v, 100 * 0.25 + 100 * 0.64 - 1e-9);
  EXPECT_EQ(F.NumEvals(), 3);
}

TEST(NFLiap, StopAfterOneEndsAtTheFirstSolution) {
  auto game = Bimatrix({{2, 0}, {0, 1}}, {{1, 0}, {0, 2}});
  TestStatus status;
  const LiapRun r = Liap(*game, 10, 1, status);
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_EQ(r.solutions[1].Creator(), NfgAlg_Liap);
  EXPECT_EQ(r.solutions[1].Epsilon(), gNumber(1e-8));  // the accuracy, as a double
  EXPECT_LT(MaxRegret(r.solutions[1]), 1e-6);
  EXPECT_EQ(r.iters, 0);
  EXPECT_GT(r.evals, 0);
  EXPECT_TRUE(r.converged);
  // Only the first try ran: one DFP start in the trace.
  const LiapRun traced = Liap(*game, 10, 1, status, nullptr, 2);
  EXPECT_NE(traced.trace.find("\nTry #: 1 p: "), std::string::npos);
  EXPECT_EQ(traced.trace.find("Try #: 2"), std::string::npos);
}

TEST(NFLiap, DuplicateMinimaCountOnce) {
  // Matching pennies: every try ends at (1/2, 1/2).
  auto game = Bimatrix({{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}});
  TestStatus status;
  const LiapRun r = Liap(*game, 6, 0, status, nullptr, 1);
  ASSERT_EQ(r.solutions.Length(), 1);
  for (int k = 1; k <= 4; k++) EXPECT_NEAR(r.solutions[1].Profile()[k].ToDouble(), 0.5, 1e-5);
  EXPECT_NE(r.trace.find("Try #: 6"), std::string::npos);
  EXPECT_EQ(r.trace.find("Try #: 7"), std::string::npos);
}

TEST(NFLiap, KeptSolutionsAreDistinctEquilibria) {
  // Battle of the sexes: two pure equilibria and a mixed one.
  auto game = Bimatrix({{2, 0}, {0, 1}}, {{1, 0}, {0, 2}});
  TestStatus status;
  const LiapRun r = Liap(*game, 30, 0, status);
  ASSERT_GE(r.solutions.Length(), 2);
  for (int a = 1; a <= r.solutions.Length(); a++) {
    EXPECT_LT(MaxRegret(r.solutions[a]), 1e-6);
    for (int b = a + 1; b <= r.solutions.Length(); b++) {
      gArray<double> v(4);
      for (int k = 1; k <= 4; k++) v[k] = r.solutions[b].Profile()[k].ToDouble();
      EXPECT_FALSE(r.solutions[a].Equals(v));
    }
  }
}

TEST(NFLiap, APureStartIsNudgedTowardTheCentroid) {
  auto game = Bimatrix({{2, 0}, {0, 1}}, {{1, 0}, {0, 2}});
  MixedProfile<gNumber> start{NFSupport(*game)};
  start(1, 1) = gNumber(1);
  start(1, 2) = gNumber(0);
  start(2, 1) = gNumber(1);
  start(2, 2) = gNumber(0);
  TestStatus status;
  const LiapRun r = Liap(*game, 1, 0, status, &start, 2);
  // (1 - 1e-8) * 1 + 1e-8 / 2 and 1e-8 / 2, written with 12 decimals.
  EXPECT_NE(r.trace.find("0.999999995000"), std::string::npos) << r.trace;
  EXPECT_NE(r.trace.find("0.000000005000"), std::string::npos);
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_NEAR(r.solutions[1].Profile()(1, 1).ToDouble(), 1.0, 1e-6);
}

TEST(NFLiap, NoTryLimitWithStopAfterOneEndsAtTheFirstMinimum) {
  auto game = Bimatrix({{3, 0}, {0, 1}}, {{1, 0}, {0, 3}});
  TestStatus status(10000);  // fails the test rather than running forever
  const LiapRun r = Liap(*game, 0, 1, status);
  EXPECT_EQ(r.solutions.Length(), 1);
}

TEST(NFLiap, WithoutAnyLimitOnlyAnInterruptEndsTheSearchAndKeepsTheSolutions) {
  auto game = Bimatrix({{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}});
  TestStatus status;
  status.InterruptAtPoll(200);
  NFLiapParams params(status);
  params.nTries = 0;
  params.stopAfter = 0;
  NFSupport support(*game);
  MixedProfile<gNumber> start(support);
  gList<MixedSolution> solutions;
  int evals = -1, iters = -1;
  EXPECT_THROW(RunNFLiap(*game, params, start, solutions, evals, iters), gSignalBreak);
  // Without SetAccuracy the accuracy is the exact 0; the solution carries it
  // as a double, so duplicates still compare within 10^-4.
  EXPECT_EQ(solutions.Length(), 1);
  EXPECT_EQ(solutions[1].Epsilon(), gNumber(0.0));
  EXPECT_GT(evals, 0);
}

// Whether player 1 has equal payoffs in some column or player 2 in some row.
bool HasPureTie(const fixtures::IntMatrix &a, const fixtures::IntMatrix &b) {
  const size_t m = a.size(), n = a[0].size();
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++) {
      for (size_t k = i + 1; k < m; k++)
        if (a[i][j] == a[k][j]) return true;
      for (size_t k = j + 1; k < n; k++)
        if (b[i][j] == b[i][k]) return true;
    }
  return false;
}

// Every solution has a regret below 1e-6 and, on generic two-player games,
// lies within 1e-4 of an equilibrium that lrsnash lists.
TEST(NFLiap, SolutionsAreNearLrsnashEquilibria) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  std::mt19937 rng(4142);
  fixtures::Lrsnash lrs;
  int checked = 0;
  for (int trial = 0; trial < 24; trial++) {
    const int m = 2 + trial % 3, n = 2 + (trial / 3) % 3;
    // Generic: no player has two best replies to a pure strategy, so no
    // continuum of equilibria beyond lrsnash's extreme ones.
    fixtures::IntMatrix a, b;
    do {
      a = fixtures::RandomMatrix(m, n, -100, 100, rng);
      b = fixtures::RandomMatrix(m, n, -100, 100, rng);
    } while (HasPureTie(a, b));
    auto game = Bimatrix(a, b);
    TestStatus status;
    const LiapRun r = Liap(*game, 5, 0, status);
    const auto eqs = lrs.Equilibria(a, b);
    for (int k = 1; k <= r.solutions.Length(); k++) {
      const MixedSolution &s = r.solutions[k];
      EXPECT_LT(MaxRegret(s), 1e-6);
      bool near = false;
      for (const auto &e : eqs) {
        double d = 0.0;
        for (int pl = 1; pl <= 2; pl++) {
          const auto &want = pl == 1 ? e.x : e.y;
          for (int j = 1; j <= static_cast<int>(want.size()); j++)
            d = std::max(d, std::fabs(s.Profile()(pl, j).ToDouble() - want[j - 1].ToDouble()));
        }
        near = near || d < 1e-4;
      }
      EXPECT_TRUE(near) << "trial " << trial << " solution " << k << " "
                        << fixtures::SupportText(s) << " " << s.Profile()(1, 1).ToDouble() << " "
                        << s.Profile()(2, 1).ToDouble() << " of " << eqs.size();
      checked++;
    }
  }
  EXPECT_GT(checked, 12);  // enough tries converged to test something
}

// On 2x2x2 games, each solution is a pure profile or lies within 1e-4 of a
// root that phc finds for the indifference system of its support.
TEST(NFLiap, SolutionsOf2x2x2GamesAreRootsOfTheirIndifferenceSystems) {
  ZEM_REQUIRE_TOOL("phc", "phcpack");
  std::mt19937 rng(1422);
  int mixed = 0;
  for (int trial = 0; trial < 6; trial++) {
    auto game = fixtures::RandomNfg({2, 2, 2}, 20, rng);
    TestStatus status;
    const LiapRun r = Liap(*game, 6, 0, status);
    for (int k = 1; k <= r.solutions.Length(); k++) {
      const MixedSolution &s = r.solutions[k];
      EXPECT_LT(MaxRegret(s), 1e-6);
      // The players that mix; the others' strategies are fixed.
      std::vector<int> mixers;
      std::vector<double> x(4, 0.0);  // x[pl]: probability of strategy 1
      for (int pl = 1; pl <= 3; pl++) {
        x[pl] = s.Profile()(pl, 1).ToDouble();
        if (x[pl] > 1e-6 && x[pl] < 1 - 1e-6) mixers.push_back(pl);
      }
      if (mixers.empty()) continue;
      // With one mixer its indifference is a constant (a tie of payoffs):
      // nothing for phc to solve.
      if (mixers.size() < 2) continue;
      // Unknowns y_v, the probability of strategy 1 of the v-th mixer; the
      // gain of a mixer's strategy 1 over 2 is multiaffine in the others'.
      const int nv = static_cast<int>(mixers.size());
      const std::vector<int> zero(nv, 0);
      auto unit = [&](int v) {
        std::vector<int> e(nv, 0);
        e[v - 1] = 1;
        return e;
      };
      rootfind::System system;
      for (int i : mixers) {
        std::map<std::vector<int>, double> sum;
        for (int c = 0; c < 8; c++) {
          int st[4];
          for (int pl = 1; pl <= 3; pl++) st[pl] = ((c >> (pl - 1)) & 1) + 1;
          if (st[i] != 1) continue;
          StrategyProfile cell(*game);
          for (int pl = 1; pl <= 3; pl++) cell.Set(pl, game->Strategies(pl)[st[pl]]);
          const double u1 = game->Payoff(game->Outcome(cell), i).ToDouble();
          cell.Set(i, game->Strategies(i)[2]);
          const double u2 = game->Payoff(game->Outcome(cell), i).ToDouble();
          rootfind::Poly weight{{u1 - u2, zero}};
          for (int pl = 1; pl <= 3; pl++) {
            if (pl == i) continue;
            auto at = std::find(mixers.begin(), mixers.end(), pl);
            if (at == mixers.end()) {
              // A pure player: the cell counts when it is on its strategy.
              const int played = x[pl] > 0.5 ? 1 : 2;
              if (st[pl] != played) weight = {};
              continue;
            }
            const int v = static_cast<int>(at - mixers.begin()) + 1;
            weight = rootfind::Times(weight, st[pl] == 1
                                                 ? rootfind::Poly{{1.0, unit(v)}}
                                                 : rootfind::Poly{{1.0, zero}, {-1.0, unit(v)}});
          }
          for (const auto &t : weight) sum[t.exps] += t.coef;
        }
        rootfind::Poly eq;
        for (const auto &[e, coef] : sum) eq.push_back({coef, e});
        system.push_back(eq);
      }
      const rootfind::PhcResult phc = rootfind::RunPhc(system, nv, 0.0, 1.0);
      ASSERT_TRUE(phc.ran);
      bool near = false;
      for (const auto &root : phc.real_roots_in_box) {
        double d = 0.0;
        for (int v = 0; v < nv; v++) d = std::max(d, std::fabs(root[v] - x[mixers[v]]));
        near = near || d < 1e-4;
      }
      EXPECT_TRUE(near) << "trial " << trial << " solution " << k;
      mixed++;
    }
  }
  EXPECT_GT(mixed, 0);
}

}  // namespace
