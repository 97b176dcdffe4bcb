// Polynomial enumeration on one support: the system's shape, the pure
// case, stopAfter, roots beaten outside the support, degenerate supports,
// and phc as the oracle of the roots.

#include "solvers/polenum.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "support/phc.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;

struct PolRun {
  gList<MixedSolution> solutions;
  int evals = -1;
  double time = -1;
  bool singular = true;
  std::string trace;
};

PolRun PolEnum(const NFSupport &support, int stopAfter = 0, int traceLevel = 0,
               TestStatus *status = nullptr) {
  TestStatus own(1000000);
  gStringOutput trace;
  PolEnumParams params(status ? *status : own);
  params.stopAfter = stopAfter;
  params.traceLevel = traceLevel;
  params.traceFile = &trace;
  PolRun r;
  EXPECT_EQ(RunPolEnum(support, params, r.solutions, r.evals, r.time, r.singular), 1);
  r.trace = static_cast<const char *>(trace.Text());
  return r;
}

// The support with player pl's strategies restricted to `keep`.
NFSupport Restrict(const Nfg &game, const std::vector<std::vector<int>> &keep) {
  NFSupport s(game);
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int st = 1; st <= game.NumStrats(pl); st++)
      if (std::find(keep[pl - 1].begin(), keep[pl - 1].end(), st) == keep[pl - 1].end())
        s.RemoveStrategy(game.Strategies(pl)[st]);
  return s;
}

TEST(PolEnum, OneStrategyEachGivesThePureProfile) {
  auto game = Bimatrix({{1, 5}, {2, 0}}, {{3, 1}, {0, 4}});
  const PolRun r = PolEnum(Restrict(*game, {{2}, {1}}));
  ASSERT_EQ(r.solutions.Length(), 1);
  const MixedSolution &s = r.solutions[1];
  EXPECT_EQ(s.Creator(), NfgAlg_PolEnum);
  EXPECT_EQ(s.Precision(), precDOUBLE);
  EXPECT_EQ(s.Epsilon(), gNumber(1e-8));
  const double want[] = {0, 1, 1, 0};
  for (int k = 1; k <= 4; k++) EXPECT_EQ(s.Profile()[k].ToDouble(), want[k - 1]);
  EXPECT_EQ(r.evals, 0);
  EXPECT_FALSE(r.singular);
}

TEST(PolEnum, TwoByTwoHasTwoEquationsAndNoInequality) {
  // Player 1 indifferent at y = 1/3, player 2 at x = 3/4.
  auto game = Bimatrix({{2, 0}, {0, 1}}, {{1, 0}, {0, 3}});
  const PolRun r = PolEnum(NFSupport(*game), 0, 1);
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_NEAR(r.solutions[1].Profile()(1, 1).ToDouble(), 0.75, 1e-9);
  EXPECT_NEAR(r.solutions[1].Profile()(2, 1).ToDouble(), 1.0 / 3, 1e-9);
  const std::string system = r.trace.substr(0, r.trace.find("\nThe system has"));
  EXPECT_NE(system.find("\nThe equilibrium equations are \n"), std::string::npos);
  EXPECT_NE(system.find("2:"), std::string::npos) << system;
  EXPECT_EQ(system.find("3:"), std::string::npos) << system;
  EXPECT_NE(r.trace.find("\nThe system has the following roots in [0,1]^2 :\n"), std::string::npos);
  // The time is whole seconds of the machine's clock: 0 unless it is busy.
  EXPECT_TRUE(std::regex_search(
      r.trace, std::regex("The QuikSolv computation of roots took [0-9]+ seconds\\.\n\n")))
      << r.trace;
}

TEST(PolEnum, AThirdStrategyAddsItsInequality) {
  auto game = Bimatrix({{3, 0, 1}, {0, 2, 1}, {1, 1, 2}}, {{1, 0, 2}, {0, 3, 1}, {2, 1, 0}});
  const PolRun r = PolEnum(NFSupport(*game), 0, 1);
  const std::string system = r.trace.substr(0, r.trace.find("\nThe system has"));
  EXPECT_NE(system.find("6:"), std::string::npos) << system;  // 4 equations, 2 inequalities
  EXPECT_EQ(system.find("7:"), std::string::npos) << system;
}

TEST(PolEnum, StopAfterOneGivesOneRoot) {
  // A 2x2x2 game with two fully mixed equilibria (phc-checked below).
  std::mt19937 rng(144);
  for (int trial = 0; trial < 2000; trial++) {
    auto game = fixtures::RandomNfg({2, 2, 2}, 1000, rng);
    const PolRun all = PolEnum(NFSupport(*game));
    if (all.solutions.Length() < 2) continue;
    const PolRun one = PolEnum(NFSupport(*game), 1);
    ASSERT_EQ(one.solutions.Length(), 1);
    EXPECT_TRUE(one.solutions[1] == all.solutions[1]);
    return;
  }
  FAIL() << "no game with two mixed equilibria drawn";
}

TEST(PolEnum, KeepsARootThatAStrategyOutsideTheSupportBeats) {
  // On rows 1-2 the mixed profile (3/4, 1/4), (1/3, 2/3) solves the
  // indifference equations, but row 3 pays 5 against anything.
  auto game = Bimatrix({{2, 0}, {0, 1}, {5, 5}}, {{1, 0}, {0, 3}, {0, 0}});
  const PolRun r = PolEnum(Restrict(*game, {{1, 2}, {1, 2}}));
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_EQ(r.solutions[1].IsNash(), gTriBool(false));
  EXPECT_NEAR(r.solutions[1].Profile()(1, 3).ToDouble(), 0.0, 0.0);
}

// Row 3 pays player 2 nothing whatever column is played: on the support
// {row 3} x {columns 1, 2} player 2's indifference equation is the zero
// polynomial, and every mixture of the columns solves it. The root finder
// used to split [0, 1] along that continuum without end; it now leaves it
// undecided after a thousand boxes, which the vanishing equation shows
// before any search: the support is singular, with no root listed.
TEST(PolEnum, AContinuumOfRootsEndsAndMarksTheSupportSingular) {
  auto game = Bimatrix({{2, 0}, {0, 1}, {5, 5}}, {{1, 0}, {0, 3}, {0, 0}});
  TestStatus status(10000);
  const PolRun r = PolEnum(Restrict(*game, {{3}, {1, 2}}), 0, 0, &status);
  EXPECT_TRUE(r.singular);
  EXPECT_EQ(r.solutions.Length(), 0);
}

TEST(PolEnum, AnInterruptInTheRootFinderIsAbsorbed) {
  auto game = Bimatrix({{2, 0}, {0, 1}}, {{1, 0}, {0, 3}});
  TestStatus status;
  status.SetInterrupt();
  const PolRun r = PolEnum(NFSupport(*game), 0, 0, &status);
  EXPECT_EQ(r.solutions.Length(), 0);
  EXPECT_TRUE(status.Interrupted());  // still pending for the caller
}

TEST(PolEnum, RefusesANonFinitePayoff) {
  auto game = Bimatrix({{1, 0}, {0, 1}}, {{1, 0}, {0, 1}});
  game->SetPayoff(game->Outcomes()[3], 1, gNumber(-std::numeric_limits<double>::infinity()));
  TestStatus status;
  PolEnumParams params(status);
  gList<MixedSolution> solutions;
  int evals;
  double time;
  bool singular;
  EXPECT_THROW(RunPolEnum(NFSupport(*game), params, solutions, evals, time, singular),
               NonFinitePayoff);
}

// Shifts the payoffs of every player's first strategy so that the fully
// mixed point x (x_j: player j's first strategy) solves the indifference
// equations: each equation's weights sum to 1, so the shift moves its value
// by the same amount everywhere. Every cell has an outcome of its own.
void Plant(Nfg &game, const std::vector<double> &x) {
  const rootfind::System system = indifference::IndifferenceSystem(NFSupport(game));
  const int n = game.NumPlayers();
  for (int c = 1; c <= game.NumCells(); c++)
    for (int i = 1; i <= n; i++)
      if (((c - 1) >> (i - 1) & 1) == 0) {
        NFOutcome *o = game.CellOutcome(c);
        game.SetPayoff(
            o, i, gNumber(game.Payoff(o, i).ToDouble() - rootfind::Evaluate(system[i - 1], x)));
      }
}

// Per full support of 2x2x2 and 2x2x2x2 games, our roots in the unit cube
// are the real roots phc finds in it, within 1e-6.
TEST(PolEnum, RootsAreThoseOfPhc) {
  ZEM_REQUIRE_TOOL("phc", "phcpack");
  std::mt19937 rng(1144);
  int roots = 0;
  for (int trial = 0; trial < 12; trial++) {
    const std::vector<int> shape(trial < 8 ? 3 : 4, 2);
    auto game = fixtures::RandomNfg(shape, 100, rng);
    const int n = static_cast<int>(shape.size());
    if (trial % 2 == 0) Plant(*game, rootfind::RandomInteriorPoint(rng, n));
    const PolRun r = PolEnum(NFSupport(*game));
    const rootfind::PhcResult phc =
        rootfind::RunPhc(indifference::IndifferenceSystem(NFSupport(*game)), n, 0.0, 1.0);
    ASSERT_TRUE(phc.ran);
    ASSERT_EQ(phc.failures, 0);
    // phc may list a root once per path that reaches it.
    std::vector<std::vector<double>> theirs;
    for (const auto &root : phc.real_roots_in_box) {
      bool seen = false;
      for (const auto &t : theirs) {
        double d = 0.0;
        for (int v = 0; v < n; v++) d = std::max(d, std::fabs(t[v] - root[v]));
        seen = seen || d < 1e-6;
      }
      if (!seen) theirs.push_back(root);
    }
    std::vector<std::vector<double>> ours;
    for (int k = 1; k <= r.solutions.Length(); k++) {
      std::vector<double> x;
      for (int pl = 1; pl <= n; pl++) x.push_back(r.solutions[k].Profile()(pl, 1).ToDouble());
      ours.push_back(x);
    }
    EXPECT_EQ(ours.size(), theirs.size()) << "trial " << trial;

    for (const auto &root : theirs) {
      bool found = false;
      for (const auto &x : ours) {
        double d = 0.0;
        for (int v = 0; v < n; v++) d = std::max(d, std::fabs(x[v] - root[v]));
        found = found || d < 1e-6;
      }
      EXPECT_TRUE(found) << "trial " << trial;
    }
    roots += static_cast<int>(ours.size());
  }
  EXPECT_GE(roots, 6);  // at least the planted ones
}

// Every candidate support of seeded 2x2x2, 2x2x2x2 and 3x3x3 games, each
// the first drawn with many candidates (dominance leaves at most eight of
// the 27 supports of most 2x2x2 games): the roots we keep are the real
// roots phc finds in the box with every last probability nonnegative,
// within 1e-6.
TEST(PolEnum, RootsOfEveryCandidateSupportAreThoseOfPhc) {
  ZEM_REQUIRE_TOOL("phc", "phcpack");
  std::mt19937 rng(3144);
  const struct {
    std::vector<int> shape;
    int candidates;
  } cases[] = {{{2, 2, 2}, 6}, {{2, 2, 2, 2}, 20}, {{3, 3, 3}, 20}};
  for (const auto &[shape, atLeast] : cases) {
    std::unique_ptr<Nfg> game;
    gList<const NFSupport> candidates;
    for (int draw = 0; draw < 100 && candidates.Length() < atLeast; draw++) {
      game = fixtures::RandomNfg(shape, 100, rng);
      TestStatus counter;
      candidates = PossibleNashSupports(NFSupport(*game), counter);
    }
    ASSERT_GE(candidates.Length(), atLeast);
    int solved = 0, roots = 0;
    for (int c = 1; c <= candidates.Length(); c++) {
      const indifference::SupportRoots theirs = indifference::PhcSupportRoots(candidates[c]);
      ASSERT_TRUE(theirs.ran);
      if (theirs.degenerate) continue;
      solved++;
      const PolRun ours = PolEnum(candidates[c]);
      EXPECT_FALSE(ours.singular) << "support " << c;
      EXPECT_EQ(ours.solutions.Length(), static_cast<int>(theirs.roots.size()))
          << "support " << c << " phc failures " << theirs.failures;
      for (const rootfind::Point &root : theirs.roots) {
        const std::vector<double> want = indifference::ProfileOf(candidates[c], root);
        bool found = false;
        for (int k = 1; k <= ours.solutions.Length(); k++) {
          std::vector<double> got;
          for (int e = 1; e <= game->MixedProfileLength(); e++)
            got.push_back(ours.solutions[k].Profile()[e].ToDouble());
          found = found || indifference::Near(got, want, 1e-6);
        }
        EXPECT_TRUE(found) << "support " << c;
      }
      roots += static_cast<int>(theirs.roots.size());
    }
    EXPECT_GE(solved, atLeast - 2);
    EXPECT_GT(roots, 0);
  }
}

}  // namespace

namespace {

struct AllRun {
  gList<MixedSolution> solutions;
  gList<const NFSupport> singular;
  int evals = -1;
  double time = -1;
};

AllRun AllNash(const Nfg &game, TestStatus &status, int stopAfter = 0) {
  PolEnumParams params(status);
  params.stopAfter = stopAfter;
  AllRun r;
  EXPECT_EQ(RunAllNash(NFSupport(game), params, r.solutions, r.evals, r.time, r.singular), 1);
  return r;
}

// Row 3 beats rows 1 and 2 whatever player 2 does. On {row 3} x {columns
// 1, 2} every mixture of the columns solves the equations (see above): that
// support, and it alone, is singular, and the search goes on with the pure
// ones. The poll budget turns a search that never ends into a failure.
TEST(AllNash, DropsTheRootsThatAreNoEquilibriaOfTheGame) {
  auto game = Bimatrix({{2, 0}, {0, 1}, {5, 5}}, {{1, 0}, {0, 3}, {0, 0}});
  TestStatus status(20000);
  const AllRun r = AllNash(*game, status);
  ASSERT_GE(r.solutions.Length(), 1);
  for (int k = 1; k <= r.solutions.Length(); k++) {
    EXPECT_NE(r.solutions[k].IsNash(), gTriBool(false));
    EXPECT_EQ(r.solutions[k].Profile()(1, 3).ToDouble(), 1.0);
  }
  EXPECT_EQ(r.evals, 0);
  ASSERT_EQ(r.singular.Length(), 1);
  EXPECT_TRUE(r.singular[1] == Restrict(*game, {{3}, {1, 2}}));
}

TEST(AllNash, ListsTheSupportsWhereTheRootFinderMetASingularMatrix) {
  // Every payoff equal: each candidate's equations vanish identically, and
  // every candidate where a player mixes is a continuum of equilibria (the
  // pure ones have no equation at all). They are listed in candidate order.
  auto game = Bimatrix({{1, 1}, {1, 1}}, {{1, 1}, {1, 1}});
  TestStatus status(50000);
  const AllRun r = AllNash(*game, status);
  TestStatus counter;
  const gList<const NFSupport> candidates = PossibleNashSupports(NFSupport(*game), counter);
  gList<const NFSupport> mixed;
  for (int k = 1; k <= candidates.Length(); k++)
    if (candidates[k].NumStrats(1) + candidates[k].NumStrats(2) > 2) mixed.Append(candidates[k]);
  ASSERT_EQ(r.singular.Length(), mixed.Length());
  ASSERT_GT(mixed.Length(), 0);
  for (int k = 1; k <= mixed.Length(); k++) EXPECT_TRUE(r.singular[k] == mixed[k]) << k;
  EXPECT_EQ(r.solutions.Length(), 4);  // the pure profiles
  for (int k = 1; k <= r.solutions.Length(); k++)
    EXPECT_NE(r.solutions[k].IsNash(), gTriBool(false));
}

TEST(AllNash, StopAfterOneGivesAtMostOneRootPerSupport) {
  auto game = Bimatrix({{2, 0}, {0, 1}}, {{1, 0}, {0, 3}});
  TestStatus status;
  const AllRun r = AllNash(*game, status, 1);
  EXPECT_EQ(r.solutions.Length(), 3);  // two pure, one mixed: one per support
}

// Interrupted at a candidate's poll, the run hands on the solutions of the
// candidates before it, in place of what the list held, and nothing else.
TEST(AllNash, AnInterruptAtTheCandidatePollReturnsTheCandidatesDone) {
  auto game = Bimatrix({{2, 0}, {0, 1}}, {{1, 0}, {0, 3}});
  TestStatus status;
  PolEnumParams params(status);
  gList<MixedSolution> solutions;
  MixedProfile<double> centroid{NFSupport(*game)};
  solutions.Append(MixedSolution(centroid));
  gList<const NFSupport> singular;
  int evals = -1;
  double time = -1;
  // Let the enumeration of candidates run, then interrupt at the first
  // candidate's poll.
  TestStatus counter;
  PossibleNashSupports(NFSupport(*game), counter);
  status.InterruptAtPoll(counter.GetCalls() + 1);
  EXPECT_THROW(RunAllNash(NFSupport(*game), params, solutions, evals, time, singular),
               gSignalBreak);
  EXPECT_EQ(solutions.Length(), 0);
  EXPECT_EQ(evals, -1);
  // At each later poll: the first solutions of the whole run.
  TestStatus polls;
  const AllRun whole = AllNash(*game, polls);
  ASSERT_GE(whole.solutions.Length(), 2);
  int partial = 0;
  for (int poll = counter.GetCalls() + 2; poll <= polls.GetCalls(); poll++) {
    SCOPED_TRACE(poll);
    TestStatus later;
    later.InterruptAtPoll(poll);
    PolEnumParams laterParams(later);
    gList<MixedSolution> found;
    try {
      RunAllNash(NFSupport(*game), laterParams, found, evals, time, singular);
    } catch (const gSignalBreak &) {
      ASSERT_LT(found.Length(), whole.solutions.Length());
      for (int k = 1; k <= found.Length(); k++) EXPECT_TRUE(found[k] == whole.solutions[k]);
      if (found.Length() > 0) partial++;
    }
    EXPECT_EQ(evals, -1);
  }
  EXPECT_GT(partial, 0);
}

// On nondegenerate two-player games every equilibrium is extreme and
// isolated: RunAllNash and lrsnash list the same set.
TEST(AllNash, AgreesWithLrsnashOnNondegenerateBimatrixGames) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  std::mt19937 rng(2144);
  fixtures::Lrsnash lrs;
  for (int trial = 0; trial < 10; trial++) {
    const int m = 2 + trial % 4, n = 2 + (trial / 2) % 4;
    const auto a = fixtures::RandomMatrix(m, n, -1000, 1000, rng);
    const auto b = fixtures::RandomMatrix(m, n, -1000, 1000, rng);
    auto game = Bimatrix(a, b);
    TestStatus status(10000000);
    const AllRun r = AllNash(*game, status);
    const auto eqs = lrs.Equilibria(a, b);
    EXPECT_EQ(r.solutions.Length(), static_cast<int>(eqs.size())) << "trial " << trial;
    // Supports of unequal sizes have a Jacobian that is singular everywhere
    // but, the game being nondegenerate, no root: none is singular.
    EXPECT_EQ(r.singular.Length(), 0) << "trial " << trial;
    for (const auto &e : eqs) {
      bool found = false;
      for (int k = 1; k <= r.solutions.Length(); k++)
        found = found || fixtures::Matches(r.solutions[k], e, false, 1e-6);
      EXPECT_TRUE(found) << "trial " << trial;
    }
  }
}

}  // namespace
