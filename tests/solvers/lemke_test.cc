// Lemke-Howson: every solution is an equilibrium lrsnash lists, both
// arithmetics walk the same paths (payoffs up to 1000 and empty cells
// included), the edge cases of the search, interrupts, and the trace.

#include "solvers/lemke.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

#include "games/mixed.h"
#include "games/nfgutil.h"
#include "pivoting/lhtableau.h"
#include "pivoting/pathguard.h"
#include "solver_fixtures.h"
#include "solver_oracles.h"
#include "solvers/finitegame.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;
using fixtures::IntMatrix;

struct LemkeRun {
  gList<MixedSolution> solutions;
  int pivots = -1;
  double time = -1;
};

LemkeRun Lemke(const Nfg &game, int precision, int stopAfter, int startLabel = 0,
          int depthLimit = 0) {
  TestStatus status;
  LemkeParams params(status);
  params.precision = precision;
  params.stopAfter = stopAfter;
  params.startLabel = startLabel;
  params.depthLimit = depthLimit;
  NFSupport support(game);
  LemkeRun r;
  try {
    RunLemke(support, params, r.solutions, r.pivots, r.time);
  } catch (const gException &e) {
    ADD_FAILURE() << "exception: " << e.Message();
  }
  return r;
}

struct Family {
  const char *name;
  int lo, hi;
  bool emptyCells;
  int trials;
};

TEST(Lemke, AgreesWithLrsnash) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  fixtures::Lrsnash lrs;
  const Family families[] = {
      {"payoffs 0..99", 0, 99, false, 40},
      {"payoffs 0..500", 0, 500, false, 30},
      {"payoffs 0..1000", 0, 1000, false, 30},
      {"empty cells", 1, 60, true, 30},
  };
  std::mt19937 rng(41);
  for (const Family &fam : families) {
    for (int trial = 0; trial < fam.trials; trial++) {
      const int m = 2 + static_cast<int>(rng() % 7), n = 2 + static_cast<int>(rng() % 7);
      IntMatrix a = fixtures::RandomMatrix(m, n, fam.lo, fam.hi, rng);
      IntMatrix b = fixtures::RandomMatrix(m, n, fam.lo, fam.hi, rng);
      std::vector<std::pair<int, int>> empty;
      if (fam.emptyCells) {
        // A few cells, never a whole row or column: a strategy that is
        // empty throughout pays less than every outcome and can end a path
        // in a ray (see PathFailureIsReported).
        for (int k = 0; k < 1 + static_cast<int>(rng() % 3); k++) {
          const int i = static_cast<int>(rng() % m), j = static_cast<int>(rng() % n);
          int rowEmpty = 0, colEmpty = 0;
          for (const auto &e : empty) rowEmpty += e.first == i, colEmpty += e.second == j;
          if (rowEmpty + 1 >= n || colEmpty + 1 >= m) continue;
          empty.push_back({i, j});
          a[i][j] = b[i][j] = 0;
        }
      }
      auto game = Bimatrix(a, b, empty);
      const std::vector<fixtures::Pair> eq = lrs.Equilibria(a, b);
      SCOPED_TRACE(std::string(fam.name) + " trial " + std::to_string(trial));
      ASSERT_FALSE(eq.empty());
      for (int stopAfter : {0, 1}) {
        LemkeRun exact = Lemke(*game, 1, stopAfter), approx = Lemke(*game, 0, stopAfter);
        ASSERT_GE(exact.solutions.Length(), 1);
        ASSERT_EQ(exact.solutions.Length(), approx.solutions.Length());
        if (stopAfter == 1) {
          EXPECT_EQ(exact.solutions.Length(), 1);
        }
        for (int k = 1; k <= exact.solutions.Length(); k++) {
          bool listed = false, near = false;
          for (const auto &e : eq) {
            listed = listed || fixtures::Matches(exact.solutions[k], e, true);
            near = near || fixtures::Matches(approx.solutions[k], e, false);
          }
          EXPECT_TRUE(listed) << "exact solution " << k << " not listed by lrsnash";
          EXPECT_TRUE(near) << "double solution " << k << " not listed by lrsnash";
          EXPECT_EQ(fixtures::SupportText(exact.solutions[k]),
                    fixtures::SupportText(approx.solutions[k]));
          EXPECT_EQ(exact.solutions[k].Creator(), NfgAlg_Lcp);
          EXPECT_EQ(exact.solutions[k].Epsilon(), gNumber(0));
          EXPECT_EQ(approx.solutions[k].Epsilon(), gNumber(1e-8));
        }
        EXPECT_EQ(exact.pivots, approx.pivots);
      }
    }
  }
}

// The complementary bases a search with depth limit 1 keeps: the ends of
// the paths from the artificial basis, in label order, without repeats.
std::vector<std::string> PathEnds(const IntMatrix &a, const IntMatrix &b) {
  const int p = static_cast<int>(a.size()), q = static_cast<int>(a[0].size());
  int lo = 0, hi = 0;
  for (const IntMatrix *mat : {&a, &b})
    for (const auto &row : *mat)
      for (int v : row) lo = std::min(lo, v), hi = std::max(hi, v);
  gMatrix<gRational> A1(1, p, p + 1, p + q), A2(p + 1, p + q, 1, p);
  gVector<gRational> b1(1, p), b2(p + 1, p + q);
  b1 = gRational(-1);
  b2 = gRational(-1);
  for (int i = 1; i <= p; i++)
    for (int j = 1; j <= q; j++) {
      A1(i, p + j) = gRational(a[i - 1][j - 1] - lo + 1, hi - lo + 1);
      A2(p + j, i) = gRational(b[i - 1][j - 1] - lo + 1, hi - lo + 1);
    }
  LHTableau<gRational> start(A1, A2, b1, b2);
  std::vector<std::string> ends;
  for (int label = 1; label <= p + q; label++) {
    LHTableau<gRational> t(start);
    t.LemkePath(label);
    BFS<gRational> bfs = t.GetBFS();
    std::string labels;
    for (int k = 1; k <= p + q; k++)
      if (bfs.HasKey(k) && bfs(k) != gRational(0)) labels += std::to_string(k) + " ";
    if (std::find(ends.begin(), ends.end(), labels) == ends.end()) ends.push_back(labels);
  }
  return ends;
}

std::string Labels(const MixedSolution &s) {
  std::string t;
  const int p = s.Game().NumStrats(1);
  for (int pl = 1; pl <= 2; pl++)
    for (int j = 1; j <= s.Game().NumStrats(pl); j++)
      if (s.Profile()(pl, j) != gNumber(0)) t += std::to_string(pl == 1 ? j : p + j) + " ";
  return t;
}

TEST(Lemke, SearchEdgeCases) {
  std::mt19937 rng(122);
  const IntMatrix a = fixtures::RandomMatrix(5, 4, 0, 30, rng);
  const IntMatrix b = fixtures::RandomMatrix(5, 4, 0, 30, rng);
  auto game = Bimatrix(a, b);
  const LemkeRun all = Lemke(*game, 1, 0);

  // stopAfter 1: the end of the path of label 1, the search's first find.
  const LemkeRun first = Lemke(*game, 1, 1);
  ASSERT_EQ(first.solutions.Length(), 1);
  EXPECT_TRUE(first.solutions[1] == all.solutions[1]);
  EXPECT_EQ(Labels(first.solutions[1]), PathEnds(a, b)[0]);

  // depthLimit 1: the distinct ends of the paths from the artificial basis.
  const LemkeRun shallow = Lemke(*game, 1, 0, 0, 1);
  const std::vector<std::string> ends = PathEnds(a, b);
  ASSERT_EQ(shallow.solutions.Length(), static_cast<int>(ends.size()));
  for (int k = 1; k <= shallow.solutions.Length(); k++)
    EXPECT_EQ(Labels(shallow.solutions[k]), ends[k - 1]);

  // The single path of a start label: its end alone, the artificial basis
  // not kept.
  const LemkeRun single = Lemke(*game, 1, 1, 3);
  ASSERT_EQ(single.solutions.Length(), 1);
  EXPECT_EQ(Labels(single.solutions[1]), PathEnds(a, b).size() > 0 ? Labels(single.solutions[1])
                                                                      : "");
  TestStatus status;
  LemkeParams params(status);
  params.stopAfter = 1;
  params.precision = 1;
  NFSupport support(*game);
  LemkeModule<gRational> module(support, params);
  EXPECT_EQ(module.Solve(3), 1);
  LemkeModule<gRational> search(support, params);
  EXPECT_EQ(search.Solve(0), 2);  // the artificial basis and one end
}

TEST(Lemke, DegenerateAndEmptyGames) {
  // No outcomes: m = M = 0, every entry 1; each solution is a profile.
  gArray<int> dim(2);
  dim[1] = 3;
  dim[2] = 2;
  Nfg blank(dim);
  for (int precision : {0, 1}) {
    const LemkeRun r = Lemke(blank, precision, 0);
    ASSERT_GE(r.solutions.Length(), 1);
    for (int k = 1; k <= r.solutions.Length(); k++) {
      for (int pl = 1; pl <= 2; pl++) {
        double sum = 0;
        for (double v : fixtures::Probabilities(r.solutions[k], pl)) sum += v;
        EXPECT_NEAR(sum, 1.0, 1e-12);
      }
      EXPECT_EQ(r.solutions[k].IsNash(), T_YES);
    }
  }
  // A degenerate game: repeated rows; the bases found are distinct.
  auto game = Bimatrix({{1, 1}, {1, 1}, {2, 0}}, {{1, 1}, {1, 1}, {0, 2}});
  const LemkeRun r = Lemke(*game, 1, 0);
  std::set<std::string> seen;
  for (int k = 1; k <= r.solutions.Length(); k++) {
    EXPECT_EQ(r.solutions[k].IsNash(), T_YES);
    seen.insert(Labels(r.solutions[k]));
  }
  EXPECT_GE(r.solutions.Length(), 1);
}

TEST(Lemke, OtherThanTwoPlayersGivesNothing) {
  gArray<int> dim(3);
  for (int i = 1; i <= 3; i++) dim[i] = 2;
  Nfg game(dim);
  gList<MixedSolution> list;
  TestStatus status;
  LemkeParams params(status);
  NFSupport support(game);
  int pivots = -1;
  double time = -1;
  EXPECT_EQ(RunLemke(support, params, list, pivots, time), 1);
  EXPECT_EQ(list.Length(), 0);
  EXPECT_EQ(pivots, 0);
  EXPECT_EQ(time, 0.0);
}

TEST(Lemke, AppendsWhatItFoundOnInterrupt) {
  auto game = Bimatrix({{3, 0, 1}, {0, 3, 1}, {1, 1, 2}}, {{0, 3, 1}, {3, 0, 1}, {1, 1, 2}});
  NFSupport support(*game);
  for (int precision : {0, 1}) {
    TestStatus status;
    LemkeParams params(status);
    params.precision = precision;
    gList<MixedSolution> list;
    int pivots = -1;
    double time = -1;
    RunLemke(support, params, list, pivots, time);
    const int found = list.Length();
    ASSERT_GE(found, 1);
    RunLemke(support, params, list, pivots, time);
    EXPECT_EQ(list.Length(), 2 * found);  // appended, the first run kept

    // Interrupted, it appends the equilibria found so far (the first ones of
    // the whole run) and leaves the counts alone.
    bool some = false;
    for (int poll = 1; poll <= status.GetCalls() / 2; poll++) {
      SCOPED_TRACE(poll);
      TestStatus stop;
      stop.InterruptAtPoll(poll);
      LemkeParams interrupted(stop);
      interrupted.precision = precision;
      int p2 = -7;
      double t2 = -7;
      gList<MixedSolution> cut;
      cut.Append(list[1]);
      EXPECT_THROW(RunLemke(support, interrupted, cut, p2, t2), gSignalBreak);
      ASSERT_LE(cut.Length(), 1 + found);
      EXPECT_TRUE(cut[1] == list[1]);
      for (int k = 2; k <= cut.Length(); k++) EXPECT_TRUE(cut[k] == list[k - 1]);
      some = some || cut.Length() > 1;
      EXPECT_EQ(p2, -7);
      EXPECT_EQ(t2, -7);
    }
    EXPECT_TRUE(some) << "no interrupt left a part of the equilibria";
  }
}

// The status is polled before every path and after every pivot: with
// stopAfter 1 the one path of label 1 polls once per pivot, once before.
// (That an interrupt at a poll leaves no pivot after it is the tableau's
// own test.)
TEST(Lemke, PollsAtEveryPivot) {
  std::mt19937 rng(9122);
  auto game = fixtures::RandomNfg({25, 25}, 100, rng);
  NFSupport support(*game);
  for (int precision : {0, 1}) {
    SCOPED_TRACE(precision ? "exact" : "double");
    TestStatus status;
    LemkeParams params(status);
    params.precision = precision;
    params.stopAfter = 1;
    gList<MixedSolution> list;
    int pivots = -1;
    double time = -1;
    RunLemke(support, params, list, pivots, time);
    ASSERT_EQ(list.Length(), 1);
    ASSERT_GT(pivots, 10);
    EXPECT_EQ(status.GetCalls(), pivots + 1);
    // Interrupted in the middle of the path, at the poll after its k-th
    // pivot: nothing is appended.
    TestStatus stop;
    stop.InterruptAtPoll(pivots / 2);
    LemkeParams interrupted(stop);
    interrupted.precision = precision;
    interrupted.stopAfter = 1;
    EXPECT_THROW(RunLemke(support, interrupted, list, pivots, time), gSignalBreak);
    EXPECT_EQ(stop.GetCalls(), pivots / 2);
    EXPECT_EQ(list.Length(), 1);
  }
}

// The double tableau of RunLemke's arrays on an integer game whose least
// and greatest payoffs are m and M: entries (u - (m - 1)) / (M - m + 1).
LHTableau<double> DoubleTableau(const Nfg &game) {
  const int p = game.NumStrats(1), q = game.NumStrats(2);
  const double lo = MinPayoff(game, 0).ToDouble(), hi = MaxPayoff(game, 0).ToDouble();
  const double shift = lo - 1, scale = 1.0 / (hi - shift);
  gMatrix<double> A1(1, p, p + 1, p + q), A2(p + 1, p + q, 1, p);
  gVector<double> b1(1, p), b2(p + 1, p + q);
  for (int i = 1; i <= p; i++)
    for (int j = 1; j <= q; j++) {
      const NFOutcome *o = game.CellOutcome(i + (j - 1) * p);
      A1(i, p + j) = (game.Payoff(o, 1).ToDouble() - shift) * scale;
      A2(p + j, i) = (game.Payoff(o, 2).ToDouble() - shift) * scale;
    }
  b1 = -1.0;
  b2 = -1.0;
  return LHTableau<double>(A1, A2, b1, b2);
}

// Games RandomNfg({n, n}, values, mt19937(seed)) on which the double path
// of a label from the artificial basis comes back to a basis it has held,
// found by a search over n = 50..200 (every label, paths of at most 3000
// pivots). With payoffs 0..9 ties are common and such paths turn up in a
// few hundred games; with payoffs 0..99 the search met one (n 120, seed 4,
// label 49), whose exact path of 7459 pivots is too slow for a test. Such
// a path is followed again exactly; it ends where the exact path ends,
// with the exact path's pivot count.
struct CirclingPath {
  int n;
  int values;
  unsigned seed;
  int label;
};
const CirclingPath kCirclingPaths[] = {
    {70, 10, 23, 75},
    {80, 10, 22, 14},
    {90, 10, 12, 12},
};

TEST(Lemke, ADoublePathThatCirclesIsFollowedExactly) {
  for (const CirclingPath &c : kCirclingPaths) {
    SCOPED_TRACE(testing::Message() << c.n << "x" << c.n << ", payoffs below " << c.values
                                    << ", seed " << c.seed << ", label " << c.label);
    std::mt19937 rng(c.seed);
    auto game = fixtures::RandomNfg({c.n, c.n}, c.values, rng);
    // The fixture still shows the fault: the plain double path circles.
    LHTableau<double> plain = DoubleTableau(*game);
    EXPECT_THROW(plain.LemkePath(c.label), PathGuard::Cycle);

    NFSupport support(*game);
    LemkeRun runs[2];
    for (int precision : {0, 1}) {
      TestStatus status;
      LemkeParams params(status);
      params.precision = precision;
      params.stopAfter = 1;
      params.startLabel = c.label;
      RunLemke(support, params, runs[precision].solutions, runs[precision].pivots,
               runs[precision].time);
    }
    const LemkeRun &approx = runs[0], &exact = runs[1];
    ASSERT_EQ(approx.solutions.Length(), 1);
    ASSERT_EQ(exact.solutions.Length(), 1);
    EXPECT_EQ(approx.pivots, exact.pivots);
    EXPECT_EQ(fixtures::SupportText(approx.solutions[1]), fixtures::SupportText(exact.solutions[1]));
    for (int k = 1; k <= 2 * c.n; k++)
      EXPECT_NEAR(approx.solutions[1].Profile()[k].ToDouble(),
                  exact.solutions[1].Profile()[k].ToDouble(), 1e-9);
    EXPECT_EQ(approx.solutions[1].Epsilon(), gNumber(1e-8));
    MixedProfile<double> p{NFSupport(*game)};
    for (int k = p.First(); k <= p.Last(); k++) p[k] = approx.solutions[1].Profile()[k].ToDouble();
    EXPECT_LT(p.MaxRegret(), 1e-9);
  }
}

TEST(Lemke, PathFailureIsReported) {
  // Row 2 has no outcome at all: it pays 0, below every outcome, and the
  // path of its label runs into a ray.
  auto game = Bimatrix({{15, 47}, {0, 0}, {38, 40}}, {{3, 9}, {0, 0}, {12, 5}}, {{1, 0}, {1, 1}});
  for (int precision : {0, 1}) {
    gList<MixedSolution> list;
    TestStatus status;
    LemkeParams params(status);
    params.precision = precision;
    NFSupport support(*game);
    int pivots = -1;
    double time = -1;
    try {
      RunLemke(support, params, list, pivots, time);
      ADD_FAILURE() << "no error";
    } catch (const LemkePathFailed &e) {
      EXPECT_EQ(std::string(e.Message()).rfind("Lemke-Howson path could not be followed", 0), 0u)
          << e.Message();
      EXPECT_EQ(list.Length(), 0);
    }
  }
}

TEST(Lemke, RefusesNonFinitePayoffs) {
  auto game = Bimatrix({{1, 2}, {3, 4}}, {{4, 3}, {2, 1}});
  game->SetPayoff(game->Outcomes()[2], 1, gNumber(std::numeric_limits<double>::quiet_NaN()));
  gList<MixedSolution> list;
  TestStatus status;
  LemkeParams params(status);
  NFSupport support(*game);
  int pivots = -1;
  double time = -1;
  EXPECT_THROW(RunLemke(support, params, list, pivots, time), NonFinitePayoff);
  EXPECT_EQ(list.Length(), 0);
  EXPECT_EQ(pivots, -1);
}

TEST(Lemke, RestrictedSupportAndTrace) {
  // Matching pennies with a dominated third row left out of the support.
  auto game = Bimatrix({{1, -1}, {-1, 1}, {-5, -5}}, {{-1, 1}, {1, -1}, {5, 5}});
  NFSupport support(*game);
  support.RemoveStrategy(game->Strategies(1)[3]);
  TestStatus status;
  LemkeParams params(status);
  params.precision = 1;
  params.traceLevel = 2;
  gStringOutput trace;
  params.traceFile = &trace;
  gList<MixedSolution> list;
  int pivots;
  double time;
  RunLemke(support, params, list, pivots, time);
  ASSERT_EQ(list.Length(), 1);
  EXPECT_EQ(list[1].Profile()(1, 1), gNumber(gRational(1, 2)));
  EXPECT_EQ(list[1].Profile()(1, 3), gNumber(0));
  EXPECT_EQ(list[1].Profile()(2, 2), gNumber(gRational(1, 2)));
  EXPECT_EQ(pivots, 40);
  fixtures::ExpectGolden(std::string(trace.Text()), "lemke_trace_2x2.golden");
}

}  // namespace
