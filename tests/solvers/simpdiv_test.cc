// Simplicial subdivision in both arithmetics: the run's limits and counts,
// repeated searches, interrupts, a golden walk trace, and the oracles
// (regret against maxz, lrsnash on two players, phc's equilibria on three,
// the two arithmetics against each other).

#include "solvers/simpdiv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/nashsupport.h"
#include "solver_fixtures.h"
#include "solver_oracles.h"
#include "solvers/finitegame.h"
#include "support/indifference.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;

struct SimpdivRun {
  gList<MixedSolution> solutions;
  int evals = -1, iters = -1;
  double time = -1;
  std::string trace;
};

struct Settings {
  int precision = 0;
  int stopAfter = 1;
  int nRestarts = 20;
  int leashLength = 0;
  int traceLevel = 0;
};

SimpdivRun Simpdiv(const NFSupport &support, const Settings &s, TestStatus *status = nullptr) {
  TestStatus own;
  gStringOutput trace;
  SimpdivParams params(status ? *status : own);
  params.precision = s.precision;
  params.stopAfter = s.stopAfter;
  params.nRestarts = s.nRestarts;
  params.leashLength = s.leashLength;
  params.traceLevel = s.traceLevel;
  params.traceFile = &trace;
  SimpdivRun r;
  EXPECT_EQ(RunSimpdiv(support, params, r.solutions, r.evals, r.iters, r.time), 1);
  r.trace = trace.Text();
  return r;
}

int Count(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The last "maxz = " value of a "SimpDiv solution" line.
double ReportedMaxz(const std::string &trace) {
  const std::regex line("SimpDiv solution # [0-9]+ : [^\n]* maxz = ([-0-9./e]+)");
  double v = -1;
  for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it) {
    const std::string t = (*it)[1];
    const size_t slash = t.find('/');
    v = slash == std::string::npos ? std::stod(t)
                                   : std::stod(t.substr(0, slash)) / std::stod(t.substr(slash + 1));
  }
  return v;
}

double MaxRegret(const MixedSolution &s) {
  MixedProfile<double> p(NFSupport(s.Game()));
  for (int k = p.First(); k <= p.Last(); k++) p[k] = s.Profile()[k].ToDouble();
  return p.MaxRegret();
}

class SimpdivBoth : public testing::TestWithParam<int> {};

TEST_P(SimpdivBoth, StopAfterZeroRunsNothing) {
  auto game = Bimatrix({{3, 0}, {0, 1}}, {{1, 0}, {0, 3}});
  Settings s;
  s.precision = GetParam();
  s.stopAfter = 0;
  const SimpdivRun r = Simpdiv(NFSupport(*game), s);
  EXPECT_EQ(r.solutions.Length(), 0);
  EXPECT_EQ(r.evals, 0);
  EXPECT_EQ(r.iters, 0);
}

TEST_P(SimpdivBoth, NoRestartsGivesOneWalkOnMeshOneHalf) {
  auto game = Bimatrix({{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}});
  Settings s;
  s.precision = GetParam();
  s.nRestarts = 0;
  s.traceLevel = 2;
  TestStatus status;
  const SimpdivRun r = Simpdiv(NFSupport(*game), s, &status);
  EXPECT_EQ(Count(r.trace, "\ngrid = "), 1);
  EXPECT_NE(r.trace.find(GetParam() == 0 ? "\ngrid = 0.500000" : "\ngrid = 1/2"), std::string::npos)
      << r.trace;
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_DOUBLE_EQ(status.LastProgress(), 1.0);
  // Matching pennies: the centre is on the grid of mesh 1/2.
  for (int k = 1; k <= 4; k++) EXPECT_EQ(r.solutions[1].Profile()[k].ToDouble(), 0.5);
}

TEST_P(SimpdivBoth, LeashZeroActsAs32000) {
  std::mt19937 rng(143);
  auto game = fixtures::RandomNfg({3, 3, 2}, 10, rng);
  Settings s;
  s.precision = GetParam();
  s.nRestarts = 6;
  const SimpdivRun zero = Simpdiv(NFSupport(*game), s);
  s.leashLength = 32000;
  const SimpdivRun full = Simpdiv(NFSupport(*game), s);
  ASSERT_EQ(zero.solutions.Length(), 1);
  ASSERT_EQ(full.solutions.Length(), 1);
  EXPECT_TRUE(zero.solutions[1] == full.solutions[1]);
  EXPECT_EQ(zero.evals, full.evals);
  // A short leash changes the walk.
  s.leashLength = 1;
  const SimpdivRun shortLeash = Simpdiv(NFSupport(*game), s);
  EXPECT_NE(shortLeash.evals, full.evals);
}

TEST_P(SimpdivBoth, FirstPureProfileEquilibriumAfterOneWalk) {
  // (1, 1) is strict: the first labelling has gain 0.
  auto game = Bimatrix({{2, 0}, {1, 1}}, {{2, 1}, {0, 0}});
  Settings s;
  s.precision = GetParam();
  s.traceLevel = 2;
  const SimpdivRun r = Simpdiv(NFSupport(*game), s);
  EXPECT_EQ(Count(r.trace, "\ngrid = "), 1);
  EXPECT_EQ(ReportedMaxz(r.trace), 0.0);
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_EQ(r.solutions[1].Profile()(1, 1).ToDouble(), 1.0);
  EXPECT_EQ(r.solutions[1].Profile()(2, 1).ToDouble(), 1.0);
  EXPECT_EQ(r.solutions[1].Creator(), NfgAlg_Simpdiv);
  EXPECT_EQ(r.solutions[1].Precision(), GetParam() == 0 ? precDOUBLE : precRATIONAL);
}

TEST_P(SimpdivBoth, SecondSearchRepeatsTheProfile) {
  auto game = Bimatrix({{3, 0}, {0, 1}}, {{1, 0}, {0, 3}});
  Settings s;
  s.precision = GetParam();
  s.stopAfter = 2;
  s.traceLevel = 2;
  const SimpdivRun r = Simpdiv(NFSupport(*game), s);
  ASSERT_EQ(r.solutions.Length(), 2);
  EXPECT_TRUE(r.solutions[1] == r.solutions[2]);
  EXPECT_EQ(r.iters, 0);
  EXPECT_GT(r.evals, 0);
}

// Interrupted in its second search, the run hands on the first search's
// solution in place of what the list held, and writes no count.
TEST_P(SimpdivBoth, InterruptReturnsTheSearchesFinished) {
  auto game = Bimatrix({{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}});
  TestStatus status;
  status.InterruptAtPoll(3);
  SimpdivParams params(status);
  params.precision = GetParam();
  params.stopAfter = 2;
  gList<MixedSolution> solutions;
  MixedProfile<double> centroid{NFSupport(*game)};
  solutions.Append(MixedSolution(centroid));
  int evals = -1, iters = -1;
  double time = -1;
  EXPECT_THROW(RunSimpdiv(NFSupport(*game), params, solutions, evals, iters, time), gSignalBreak);
  ASSERT_EQ(solutions.Length(), 1);
  EXPECT_EQ(solutions[1].Creator(), NfgAlg_Simpdiv);
  EXPECT_EQ(evals, -1);
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, SimpdivBoth, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int> &tp) {
                           return tp.param == 0 ? "Double" : "Rational";
                         });

TEST(Simpdiv, AnotherPrecisionRunsNothing) {
  auto game = Bimatrix({{1, 0}, {0, 1}}, {{1, 0}, {0, 1}});
  Settings s;
  s.precision = 2;
  const SimpdivRun r = Simpdiv(NFSupport(*game), s);
  EXPECT_EQ(r.solutions.Length(), 0);
  EXPECT_EQ(r.evals, -1);
  EXPECT_EQ(r.time, -1);
}

TEST(Simpdiv, RefusesANonFinitePayoff) {
  auto game = Bimatrix({{1, 0}, {0, 1}}, {{1, 0}, {0, 1}});
  game->SetPayoff(game->Outcomes()[1], 2, gNumber(std::nan("")));
  TestStatus status;
  SimpdivParams params(status);
  gList<MixedSolution> solutions;
  int evals, iters;
  double time;
  EXPECT_THROW(RunSimpdiv(NFSupport(*game), params, solutions, evals, iters, time),
               NonFinitePayoff);
}

TEST(Simpdiv, GoldenWalkTraceOnA2x2Game) {
  // The equilibrium (1/4, 3/4), (1/2, 1/2) is on the grid of mesh 1/4.
  auto game = Bimatrix({{3, 0}, {1, 2}}, {{0, 3}, {2, 1}});
  Settings s;
  s.nRestarts = 2;
  s.traceLevel = 4;
  const SimpdivRun r = Simpdiv(NFSupport(*game), s);
  fixtures::ExpectGolden(r.trace, "simpdiv_trace_2x2.golden");
}

// Random games: the answer's largest regret is the maxz reported; for two
// players it lies within two final meshes of an lrsnash equilibrium, and on
// games without near-ties the exact and double runs agree.
TEST(Simpdiv, AgreesWithLrsnashAndAcrossArithmetics) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  std::mt19937 rng(1143);
  fixtures::Lrsnash lrs;
  for (int trial = 0; trial < 10; trial++) {
    const int m = 2 + trial % 3, n = 2 + (trial / 2) % 3;
    const auto a = fixtures::RandomMatrix(m, n, -30, 30, rng);
    const auto b = fixtures::RandomMatrix(m, n, -30, 30, rng);
    auto game = Bimatrix(a, b);
    Settings s;
    s.nRestarts = 14;
    const SimpdivRun d = Simpdiv(NFSupport(*game), s);
    ASSERT_EQ(d.solutions.Length(), 1);
    const double maxz = ReportedMaxz(d.trace);
    EXPECT_LE(MaxRegret(d.solutions[1]), maxz + 1e-12) << "trial " << trial;
    const double mesh = 1.0 / (1 << (s.nRestarts + 1));
    bool near = false;
    double best = 1.0;
    for (const auto &e : lrs.Equilibria(a, b)) {
      double dist = 0.0;
      for (int pl = 1; pl <= 2; pl++) {
        const auto &want = pl == 1 ? e.x : e.y;
        for (int j = 1; j <= static_cast<int>(want.size()); j++)
          dist = std::max(
              dist, std::fabs(d.solutions[1].Profile()(pl, j).ToDouble() - want[j - 1].ToDouble()));
      }
      // A move adds the mesh to one coordinate and takes it from another,
      // so a vertex of the final simplex is within two meshes per entry.
      near = near || dist <= 2 * mesh + 1e-12;
      best = std::min(best, dist);
    }
    EXPECT_TRUE(near) << "trial " << trial << " closest " << best << " maxz " << maxz << " "
                      << fixtures::SupportText(d.solutions[1]);
    s.precision = 1;
    const SimpdivRun x = Simpdiv(NFSupport(*game), s);
    ASSERT_EQ(x.solutions.Length(), 1);
    for (int k = 1; k <= game->MixedProfileLength(); k++)
      EXPECT_EQ(x.solutions[1].Profile()[k].ToDouble(), d.solutions[1].Profile()[k].ToDouble())
          << "trial " << trial << " entry " << k;
    EXPECT_EQ(x.evals, d.evals);
  }
}

// The equilibria of a game from phc's roots of the indifference systems of
// its candidate supports, those that no strategy of the whole game beats
// by more than 1e-6, as probabilities over the game's strategies; nothing
// when a candidate's system is degenerate (its roots are not isolated).
std::vector<std::vector<double>> PhcEquilibria(const Nfg &game) {
  TestStatus counter;
  const gList<const NFSupport> candidates = PossibleNashSupports(NFSupport(game), counter);
  std::vector<std::vector<double>> equilibria;
  for (int c = 1; c <= candidates.Length(); c++) {
    const indifference::SupportRoots roots = indifference::PhcSupportRoots(candidates[c]);
    EXPECT_TRUE(roots.ran);
    if (roots.degenerate) return {};
    for (const rootfind::Point &root : roots.roots) {
      const std::vector<double> probs = indifference::ProfileOf(candidates[c], root);
      if (indifference::MaxRegret(game, probs) <= 1e-6) equilibria.push_back(probs);
    }
  }
  return equilibria;
}

// Seeded 2x2x2 games, which lrsnash cannot solve, each with a mixed
// equilibrium: the answer's largest regret is the maxz reported (which the
// trace rounds to six decimals), it lies near an equilibrium from phc's
// roots, and the exact run returns it too. Near is 16 final meshes, not the
// two of two-player games: with three players a player's payoffs are no
// longer linear in the others' strategies, and the distance from the
// completely labelled simplex to the equilibrium, though it shrinks with
// the mesh, runs to 11 meshes on these games.
TEST(Simpdiv, ThreePlayersLieNearAnEquilibriumFromPhc) {
  ZEM_REQUIRE_TOOL("phc", "phcpack");
  std::mt19937 rng(2143);
  int tested = 0;
  for (int draw = 0; draw < 200 && tested < 6; draw++) {
    auto game = fixtures::RandomNfg({2, 2, 2}, 100, rng);
    const std::vector<std::vector<double>> equilibria = PhcEquilibria(*game);
    bool mixed = false;
    for (const auto &e : equilibria)
      for (double p : e) mixed = mixed || (p > 1e-9 && p < 1 - 1e-9);
    if (!mixed) continue;
    tested++;
    Settings s;
    s.nRestarts = 14;
    const SimpdivRun d = Simpdiv(NFSupport(*game), s);
    ASSERT_EQ(d.solutions.Length(), 1);
    const double maxz = ReportedMaxz(d.trace);
    EXPECT_LE(MaxRegret(d.solutions[1]), maxz + 5e-7) << "draw " << draw;
    std::vector<double> ours;
    for (int k = 1; k <= game->MixedProfileLength(); k++)
      ours.push_back(d.solutions[1].Profile()[k].ToDouble());
    const double mesh = 1.0 / (1 << (s.nRestarts + 1));
    bool near = false;
    for (const auto &e : equilibria) near = near || indifference::Near(ours, e, 16 * mesh);
    EXPECT_TRUE(near) << "draw " << draw << " maxz " << maxz << " "
                      << fixtures::SupportText(d.solutions[1]);

    s.precision = 1;
    const SimpdivRun x = Simpdiv(NFSupport(*game), s);
    ASSERT_EQ(x.solutions.Length(), 1);
    for (int k = 1; k <= game->MixedProfileLength(); k++)
      EXPECT_EQ(x.solutions[1].Profile()[k].ToDouble(), ours[k - 1])
          << "draw " << draw << " entry " << k;
    EXPECT_EQ(x.evals, d.evals);
  }
  EXPECT_EQ(tested, 6);
}

}  // namespace
