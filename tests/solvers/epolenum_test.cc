// Extensive-form polynomial enumeration: the pure profile of one-action
// supports, mixed roots on the sequence form, the Nash test that drops
// roots beaten outside the support, and the search over candidate supports.

#include "solvers/epolenum.h"

#include <gtest/gtest.h>

#include "efg_solver_fixtures.h"
#include "support/teststatus.h"

namespace {

// Matching pennies played simultaneously, and a game where player 1's
// second action is strictly better.
const char *kPennies =
    "p \"\" 1 1 \"\" { \"H\" \"T\" } 0\n"
    "p \"\" 2 1 \"\" { \"h\" \"t\" } 0\nt \"\" 1 \"\" { 1, -1 }\nt \"\" 2 \"\" { -1, 1 }\n"
    "p \"\" 2 1 \"\" { \"h\" \"t\" } 0\nt \"\" 3 \"\" { -1, 1 }\nt \"\" 4 \"\" { 1, -1 }\n";
const char *kDominated =
    "p \"\" 1 1 \"\" { \"A\" \"B\" \"C\" } 0\n"
    "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\nt \"\" 1 \"\" { 0, 0 }\nt \"\" 2 \"\" { 0, 1 }\n"
    "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\nt \"\" 3 \"\" { 2, 0 }\nt \"\" 4 \"\" { 2, 1 }\n"
    "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\nt \"\" 5 \"\" { 0, 0 }\nt \"\" 6 \"\" { 0, 1 }\n";

// Player 2 gets 0 whatever happens: with her at one half, every mixture of
// player 1 is an equilibrium.
const char *kIndifferent =
    "p \"\" 1 1 \"\" { \"H\" \"T\" } 0\n"
    "p \"\" 2 1 \"\" { \"h\" \"t\" } 0\nt \"\" 1 \"\" { 1, 0 }\nt \"\" 2 \"\" { -1, 0 }\n"
    "p \"\" 2 1 \"\" { \"h\" \"t\" } 0\nt \"\" 3 \"\" { -1, 0 }\nt \"\" 4 \"\" { 1, 0 }\n";

gList<BehavSolution> Solve(const EFSupport &support, bool all = false) {
  TestStatus status;
  EfgPolEnumParams params(status);
  gList<BehavSolution> sols;
  int evals = -1;
  double time = -1;
  bool singular = true;
  gList<const EFSupport> singulars;
  if (all)
    RunAllEFNash(support, params, sols, evals, time, singulars);
  else
    RunEfgPolEnum(support, params, sols, evals, time, singular);
  EXPECT_EQ(evals, 0);
  return sols;
}

TEST(EfgPolEnum, MixedRootOnTheSequenceForm) {
  auto e = fixtures::Tree(kPennies);
  const gList<BehavSolution> sols = Solve(EFSupport(*e));
  ASSERT_EQ(sols.Length(), 1);
  EXPECT_NEAR(sols[1].Profile()(1, 1, 1).ToDouble(), 0.5, 1e-9);
  EXPECT_NEAR(sols[1].Profile()(2, 1, 1).ToDouble(), 0.5, 1e-9);
  EXPECT_EQ(sols[1].Creator(), EfgAlg_PolEnumEfg);
  EXPECT_EQ(sols[1].Epsilon(), gNumber(1.0e-8));
  EXPECT_EQ(sols[1].IsNash(), T_YES);
}

TEST(EfgPolEnum, OneActionSupportsAndTheNashTest) {
  auto e = fixtures::Tree(kDominated);
  Infoset *one = e->Players()[1]->GetInfoset(1), *two = e->Players()[2]->GetInfoset(1);
  // B and b alone: the pure profile, an equilibrium.
  EFSupport pure(*e);
  pure.RemoveAction(one->GetAction(1));
  pure.RemoveAction(one->GetAction(3));
  pure.RemoveAction(two->GetAction(1));
  gList<BehavSolution> sols = Solve(pure);
  ASSERT_EQ(sols.Length(), 1);
  EXPECT_EQ(sols[1].Profile()(1, 1, 2).ToDouble(), 1.0);
  EXPECT_EQ(sols[1].IsNash(), T_YES);
  // A and b: a root of its system, but B is better outside the support.
  EFSupport beaten(*e);
  beaten.RemoveAction(one->GetAction(2));
  beaten.RemoveAction(one->GetAction(3));
  beaten.RemoveAction(two->GetAction(1));
  EXPECT_EQ(Solve(beaten).Length(), 0);
  // Over all candidate supports: the equilibria with B, each a Nash one.
  sols = Solve(EFSupport(*e), true);
  ASSERT_GE(sols.Length(), 1);
  for (int k = 1; k <= sols.Length(); k++) {
    EXPECT_EQ(sols[k].IsNash(), T_YES);
    EXPECT_NEAR(sols[k].Profile()(1, 1, 2).ToDouble(), 1.0, 1e-9);
  }
}

// Player 2 does not see player 1's first move. Its equilibrium plays A and
// b, and leaves both second sets unreached; (B, c; a, e) is an equilibrium
// of the agent form only: player 1 gains by A followed by d.
const char *kUnreachedSets =
    "p \"\" 1 1 \"\" { \"A\" \"B\" } 0\n"
    "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\n"
    "p \"\" 1 2 \"\" { \"c\" \"d\" } 0\nt \"\" 1 \"\" { -9, -7 }\nt \"\" 2 \"\" { 4, 8 }\n"
    "t \"\" 3 \"\" { -2, 9 }\n"
    "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\nt \"\" 4 \"\" { -8, -2 }\n"
    "p \"\" 2 2 \"\" { \"e\" \"f\" } 0\nt \"\" 5 \"\" { -7, -5 }\nt \"\" 6 \"\" { -4, 9 }\n";

// The sets a candidate leaves unreached hold zeros in its solution; its
// Nash and agent-form tests must not read the zero play there as the
// value of a deviation.
TEST(EfgPolEnum, AnEquilibriumLeavingSetsUnreachedIsKept) {
  auto e = fixtures::Tree(kUnreachedSets);
  const gList<BehavSolution> sols = Solve(EFSupport(*e), true);
  ASSERT_EQ(sols.Length(), 1);
  EXPECT_EQ(sols[1].Profile()(1, 1, 1).ToDouble(), 1.0);
  EXPECT_EQ(sols[1].Profile()(2, 1, 2).ToDouble(), 1.0);
  EXPECT_EQ(sols[1].IsANFNash(), T_YES);
  EXPECT_EQ(sols[1].IsNash(), T_YES);
}

TEST(EfgPolEnum, AllEquilibriaOfPennies) {
  auto e = fixtures::Tree(kPennies);
  const gList<BehavSolution> sols = Solve(EFSupport(*e), true);
  ASSERT_EQ(sols.Length(), 1);
  EXPECT_NEAR(sols[1].Profile()(2, 1, 2).ToDouble(), 0.5, 1e-9);
}

}  // namespace

namespace {

// A segment of roots leaves boxes undecided: the support is singular, in
// the single run and in the list over the candidates, and the search ends.
TEST(EfgPolEnum, AContinuumOfRootsMarksTheSupportSingular) {
  auto e = fixtures::Tree(kIndifferent);
  const EFSupport full(*e);
  TestStatus status;
  EfgPolEnumParams params(status);
  gList<BehavSolution> sols;
  int evals = -1;
  double time = -1;
  bool singular = false;
  RunEfgPolEnum(full, params, sols, evals, time, singular);
  EXPECT_TRUE(singular);

  gList<const EFSupport> singulars;
  RunAllEFNash(full, params, sols, evals, time, singulars);
  ASSERT_GE(singulars.Length(), 1);
  bool listed = false;
  for (int k = 1; k <= singulars.Length(); k++) listed = listed || singulars[k] == full;
  EXPECT_TRUE(listed);
  // The pure supports are regular.
  EFSupport pure(*e);
  pure.RemoveAction(e->Players()[1]->GetInfoset(1)->GetAction(2));
  pure.RemoveAction(e->Players()[2]->GetInfoset(1)->GetAction(2));
  RunEfgPolEnum(pure, params, sols, evals, time, singular);
  EXPECT_FALSE(singular);
  EXPECT_EQ(sols.Length(), 1);
}

}  // namespace
