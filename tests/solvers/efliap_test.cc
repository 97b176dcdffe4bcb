// Liapunov minimisation on extensive forms: tries and stopAfter, the
// nudge of a pure start, duplicates, the solutions' tolerance, interrupts,
// and every returned profile checked against its own regrets.

#include "solvers/efliap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "foundation/gstream.h"
#include "solver_fixtures.h"
#include "solvers/finitegame.h"
#include "support/teststatus.h"

namespace {

// Matching pennies as a tree: player 2 does not see player 1's choice.
const char *kPennies = R"(EFG 2 R "pennies" { "1" "2" }
""

p "" 1 1 "" { "H" "T" } 0
p "" 2 1 "" { "h" "t" } 0
t "" 1 "" { 1 -1 }
t "" 2 "" { -1 1 }
p "" 2 1 "" { "h" "t" } 0
t "" 3 "" { -1 1 }
t "" 4 "" { 1 -1 }
)";

// A coordination game with chance: both pure profiles and a mixed one.
const char *kCoordination = R"(EFG 2 R "coordination" { "1" "2" }
""

c "" 1 "" { "x" 1/2 "y" 1/2 } 0
p "" 1 1 "" { "A" "B" } 0
p "" 2 1 "" { "a" "b" } 0
t "" 1 "" { 2 1 }
t "" 2 "" { 0 0 }
p "" 2 1 "" { "a" "b" } 0
t "" 3 "" { 0 0 }
t "" 4 "" { 1 2 }
p "" 1 1 "" { "A" "B" } 0
p "" 2 1 "" { "a" "b" } 0
t "" 5 "" { 2 1 }
t "" 6 "" { 0 0 }
p "" 2 1 "" { "a" "b" } 0
t "" 7 "" { 0 0 }
t "" 8 "" { 1 2 }
)";

// The counts start at -1, so a test that reads 0 or more knows RunEFLiap wrote them.
struct LiapRun {
  gList<BehavSolution> solutions;
  bool found = false;
  int evals = -1, iters = -1;
  std::string trace;
};

// A null start means the centroid. If RunEFLiap throws, the LiapRun is lost with whatever it had
// gathered, so a test that needs results after an interrupt has to call RunEFLiap itself.
LiapRun Liap(const FullEfg &game, int nTries, int stopAfter, TestStatus &status,
             const BehavProfile<double> *start = nullptr, int traceLevel = 0) {
  gStringOutput trace;
  // The nudge test searches the trace for a number with twelve decimals; fewer digits would round
  // 0.999999995 to 1.
  trace.SetPrecision(12);
  EFLiapParams params(status);
  params.nTries = nTries;
  params.stopAfter = stopAfter;
  params.traceLevel = traceLevel;
  params.traceFile = &trace;
  BehavProfile<double> centroid{EFSupport(game)};
  LiapRun r;
  r.found = RunEFLiap(game, params, start ? *start : centroid, r.solutions, r.evals, r.iters);
  // Copied into a std::string because the stream is local and its text ends with it.
  r.trace = static_cast<const char *>(trace.Text());
  return r;
}

// Recomputes the regret in doubles from the probabilities alone, so the check does not rest on any
// regret the solution itself reports.
double MaxRegret(const BehavSolution &s) {
  BehavProfile<double> p{EFSupport(s.Game())};
  for (int k = p.First(); k <= p.Last(); k++) p[k] = s.Profile()[k].ToDouble();
  return p.MaxRegret();
}

TEST(EFLiapFunc, IsTheProfilesLiapunovValueAndCountsItsCalls) {
  auto game = fixtures::EfgFromText(kPennies);
  BehavProfile<double> start{EFSupport(*game)};
  EFLiapFunc F(*game, start);
  // At the centroid both players mix evenly, which is the equilibrium of matching pennies, so the
  // value is zero up to rounding.
  EXPECT_NEAR(F.Value(start), 0.0, 1e-15);
  gVector<double> x(start);
  // Player 1 now plays H with 0.8 while player 2 stays at one half. Against that, t earns player 2
  // 0.8 - 0.2 = 0.6 instead of 0, so there is regret and the value must be positive.
  x[1] = 0.8;
  x[2] = 0.2;
  BehavProfile<double> q(start);
  for (int k = q.First(); k <= q.Last(); k++) q[k] = x[k];
  EXPECT_NEAR(F.Value(x), q.LiapValue(), 1e-15);
  EXPECT_GT(F.Value(x), 0.0);
  // One call at the start and two at x; q.LiapValue() does not go through F.
  EXPECT_EQ(F.NumEvals(), 3);
}

TEST(EFLiap, FindsTheMixedEquilibriumOncePerDistinctMinimum) {
  auto game = fixtures::EfgFromText(kPennies);
  TestStatus status;
  const LiapRun r = Liap(*game, 5, 0, status, nullptr, 1);
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_TRUE(r.found);
  const BehavSolution &s = r.solutions[1];
  EXPECT_EQ(s.Creator(), EfgAlg_LiapEfg);
  EXPECT_NEAR(s.Epsilon().ToDouble(), std::sqrt(1.0e-10), 1e-20);
  for (int k = 1; k <= 4; k++) EXPECT_NEAR(s.Profile()[k].ToDouble(), 0.5, 1e-4);
  // With stopAfter 0 the first solution does not end the run: all five tries happen, and the four
  // repeats add nothing to the list.
  EXPECT_NE(r.trace.find("Try #: 5"), std::string::npos);
  EXPECT_EQ(r.evals > 0, true);
  EXPECT_EQ(r.iters, 0);
}

TEST(EFLiap, StopAfterOneAndDistinctEquilibria) {
  auto game = fixtures::EfgFromText(kCoordination);
  TestStatus status;
  const LiapRun one = Liap(*game, 10, 1, status, nullptr, 1);
  ASSERT_EQ(one.solutions.Length(), 1);
  // Ten tries were allowed, so a missing second try shows that stopAfter ended the run after the
  // first.
  EXPECT_EQ(one.trace.find("Try #: 2"), std::string::npos);
  const LiapRun many = Liap(*game, 30, 0, status);
  // The equilibria are (A, a), (B, b) and a mixed one with A at 2/3 and a at 1/3. Random starts
  // need not reach all three, so two are enough.
  ASSERT_GE(many.solutions.Length(), 2);
  for (int a = 1; a <= many.solutions.Length(); a++) {
    EXPECT_LT(MaxRegret(many.solutions[a]), 1e-4);
    for (int b = a + 1; b <= many.solutions.Length(); b++) {
      gArray<double> v(4);
      for (int k = 1; k <= 4; k++) v[k] = many.solutions[b].Profile()[k].ToDouble();
      EXPECT_FALSE(many.solutions[a].Equals(v));
    }
  }
}

TEST(EFLiap, APureStartIsNudgedAndTheFirstTryStartsThere) {
  auto game = fixtures::EfgFromText(kCoordination);
  BehavProfile<double> start{EFSupport(*game)};
  // Entries 1 and 2 are player 1's A and B, 3 and 4 player 2's a and b, so this is the pure
  // equilibrium (A, a).
  start[1] = 1.0;
  start[2] = 0.0;
  start[3] = 1.0;
  start[4] = 0.0;
  TestStatus status;
  const LiapRun r = Liap(*game, 1, 0, status, &start, 2);
  // The nudge takes 5e-9 off the probability 1.
  EXPECT_NE(r.trace.find("0.999999995000"), std::string::npos) << r.trace;
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_NEAR(r.solutions[1].Profile()[1].ToDouble(), 1.0, 1e-4);
  EXPECT_NEAR(r.solutions[1].Profile()[3].ToDouble(), 1.0, 1e-4);
}

TEST(EFLiap, NoLimitsEndOnlyByInterruptKeepingTheSolutions) {
  auto game = fixtures::EfgFromText(kPennies);
  TestStatus status;
  status.InterruptAtPoll(300);
  EFLiapParams params(status);
  // Zero tries means no limit on tries, so the interrupt has to end this run.
  params.nTries = 0;
  BehavProfile<double> start{EFSupport(*game)};
  gList<BehavSolution> solutions;
  int evals = -1, iters = -1;
  EXPECT_THROW(RunEFLiap(*game, params, start, solutions, evals, iters), gSignalBreak);
  // The list and counts are passed by reference, so they survive the throw. Later tries only find
  // the same equilibrium again, hence exactly one entry.
  EXPECT_EQ(solutions.Length(), 1);
  EXPECT_GT(evals, 0);
  TestStatus bounded(100000);
  // Still no limit on tries, but here stopAfter 1 ends the run normally.
  EXPECT_EQ(Liap(*game, 0, 1, bounded).solutions.Length(), 1);
}

TEST(EFLiap, RefusesANonFinitePayoff) {
  auto game = fixtures::EfgFromText(kPennies);
  // A single NaN, in one player's payoff at one outcome, is enough for the refusal.
  game->SetPayoff(game->Outcomes()[2], 2, gNumber(std::nan("")));
  TestStatus status;
  EFLiapParams params(status);
  BehavProfile<double> start{EFSupport(*game)};
  gList<BehavSolution> solutions;
  int evals, iters;
  EXPECT_THROW(RunEFLiap(*game, params, start, solutions, evals, iters), NonFinitePayoff);
}

}  // namespace
