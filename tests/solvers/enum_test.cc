// Pure-strategy enumeration on normal forms: the cases of the deviation
// test, the walk's order, stopAfter, progress and interrupts, mixed
// precisions, and a NumPy best-response check on random games with ties.

#include "solvers/enum.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "games/nfgiter.h"
#include "solver_fixtures.h"
#include "solvers/finitegame.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;

// Each solution as its players' strategy numbers, "1 2" for (1, 2).
std::vector<std::string> Profiles(const gList<MixedSolution> &solutions) {
  std::vector<std::string> out;
  for (int k = 1; k <= solutions.Length(); k++) {
    const MixedSolution &s = solutions[k];
    std::string t;
    for (int pl = 1; pl <= s.Game().NumPlayers(); pl++) {
      int ones = 0;
      for (int j = 1; j <= s.Game().NumStrats(pl); j++) {
        const gNumber &v = s.Profile()(pl, j);
        EXPECT_EQ(v.Precision(), precRATIONAL);
        if (v == gNumber(1)) {
          t += (t.empty() ? "" : " ") + std::to_string(j);
          ones++;
        } else {
          EXPECT_EQ(v, gNumber(0));
        }
      }
      EXPECT_EQ(ones, 1);
    }
    EXPECT_EQ(s.Creator(), NfgAlg_EnumPure);
    out.push_back(t);
  }
  return out;
}

struct EnumCase {
  const char *name;
  fixtures::IntMatrix a, b;
  int stopAfter;
  std::vector<std::string> expected;
};

class EnumPureTable : public testing::TestWithParam<EnumCase> {};

TEST_P(EnumPureTable, FindsThePureEquilibriaInOrder) {
  const EnumCase &c = GetParam();
  auto game = Bimatrix(c.a, c.b);
  TestStatus status;
  gList<MixedSolution> solutions;
  RunEnumPure(NFSupport(*game), c.stopAfter, status, solutions);
  EXPECT_EQ(Profiles(solutions), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnumPureTable,
    testing::Values(
        // Matching pennies has none.
        EnumCase{"none", {{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}}, 0, {}},
        // Coordination: (1,1) and (2,2), in the walk's order.
        EnumCase{"two", {{2, 0}, {0, 1}}, {{2, 0}, {0, 1}}, 0, {"1 1", "2 2"}},
        EnumCase{"stopAfterOne", {{2, 0}, {0, 1}}, {{2, 0}, {0, 1}}, 1, {"1 1"}},
        EnumCase{"stopAfterMore", {{2, 0}, {0, 1}}, {{2, 0}, {0, 1}}, 5, {"1 1", "2 2"}},
        // Every payoff equal: every profile is an equilibrium; the last
        // player's strategy changes fastest.
        EnumCase{"allTies", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, 0, {"1 1", "1 2", "2 1", "2 2"}},
        // A deviation that pays as much does not reject.
        EnumCase{"tieBestResponse", {{1, 1}, {1, 0}}, {{0, 0}, {3, 3}}, 0,
                 {"1 1", "1 2", "2 1"}}),
    [](const testing::TestParamInfo<EnumCase> &tp) { return tp.param.name; });

TEST(EnumPure, OnlyEquilibriumAtTheLastContingencyWithProgressOne) {
  // Strictly dominant strategies 3 and 2: the last contingency of 3 x 2.
  auto game = Bimatrix({{0, 1}, {1, 2}, {2, 3}}, {{0, 1}, {0, 1}, {0, 1}});
  TestStatus status;
  gList<MixedSolution> solutions;
  RunEnumPure(NFSupport(*game), 0, status, solutions);
  EXPECT_EQ(Profiles(solutions), std::vector<std::string>{"3 2"});
  EXPECT_EQ(status.GetCalls(), 6);
  EXPECT_EQ(status.ProgressCalls(), 6);
  EXPECT_DOUBLE_EQ(status.LastProgress(), 1.0);
}

TEST(EnumPure, OnePlayerGetsEveryMaximiser) {
  gArray<int> dim(1);
  dim[1] = 4;
  Nfg game(dim);
  const int pay[] = {3, 5, 1, 5};
  for (int j = 1; j <= 4; j++) {
    NFOutcome *o = game.NewOutcome();
    game.SetPayoff(o, 1, gNumber(pay[j - 1]));
    StrategyProfile p(game);
    p.Set(1, game.Strategies(1)[j]);
    game.SetOutcome(p, o);
  }
  TestStatus status;
  gList<MixedSolution> solutions;
  RunEnumPure(NFSupport(game), 0, status, solutions);
  EXPECT_EQ(Profiles(solutions), (std::vector<std::string>{"2", "4"}));
}

TEST(EnumPure, WorksOnASupportAndReportsWholeGameProfiles) {
  // Without row 3, (2,2) is an equilibrium; row 3 would beat it.
  auto game = Bimatrix({{1, 0}, {0, 2}, {0, 9}}, {{1, 0}, {0, 2}, {0, 0}});
  NFSupport support(*game);
  support.RemoveStrategy(game->Strategies(1)[3]);
  TestStatus status;
  gList<MixedSolution> solutions;
  RunEnumPure(support, 0, status, solutions);
  EXPECT_EQ(Profiles(solutions), (std::vector<std::string>{"1 1", "2 2"}));
  gList<MixedSolution> whole;
  RunEnumPure(NFSupport(*game), 0, status, whole);
  EXPECT_EQ(Profiles(whole), (std::vector<std::string>{"1 1", "3 2"}));
}

TEST(EnumPure, ComparesMixedPrecisionsAsGNumberDoes) {
  // Player 1: row 1 pays exactly 1/3, row 2 the double nearest 1/3 (equal
  // as doubles, so no deviation), row 3 pays 1/3 + 10^-30 exactly: beats
  // row 1 exactly but equals row 2 as a double.
  gArray<int> dim(2);
  dim[1] = 3;
  dim[2] = 1;
  Nfg game(dim);
  const gNumber third(gRational(1L, 3L));
  gInteger big(1);
  for (int k = 0; k < 30; k++) big = big * gInteger(10);
  const gNumber values[] = {third, gNumber(1.0 / 3.0),
                            gNumber(gRational(1L, 3L) + gRational(gInteger(1), big))};
  for (int j = 1; j <= 3; j++) {
    NFOutcome *o = game.NewOutcome();
    game.SetPayoff(o, 1, values[j - 1]);
    game.SetPayoff(o, 2, gNumber(0));
    StrategyProfile p(game);
    p.Set(1, game.Strategies(1)[j]);
    game.SetOutcome(p, o);
  }
  TestStatus status;
  gList<MixedSolution> solutions;
  RunEnumPure(NFSupport(game), 0, status, solutions);
  // Row 1 loses to row 3; row 2 ties both; row 3 ties row 2, beats row 1.
  EXPECT_EQ(Profiles(solutions), (std::vector<std::string>{"2 1", "3 1"}));
}

TEST(EnumPure, ExactAndDoublePayoffsThatDoublesHoldExactly) {
  // Exact 1/2 and the double 0.5 tie; exact 1 beats the double 0.75.
  auto game = Bimatrix({{0, 0}, {0, 0}}, {{0, 0}, {0, 0}});
  const gNumber values[4][2] = {{gNumber(gRational(1L, 2L)), gNumber(1)},
                                {gNumber(0.5), gNumber(0.75)},
                                {gNumber(0.25), gNumber(1)},
                                {gNumber(0.5), gNumber(1)}};
  for (int k = 1; k <= 4; k++) {
    game->SetPayoff(game->Outcomes()[k], 1, values[k - 1][0]);
    game->SetPayoff(game->Outcomes()[k], 2, values[k - 1][1]);
  }
  // Outcomes by cell (row, column): 1 (1,1), 2 (1,2), 3 (2,1), 4 (2,2).
  TestStatus status;
  gList<MixedSolution> solutions;
  RunEnumPure(NFSupport(*game), 0, status, solutions);
  EXPECT_EQ(Profiles(solutions), (std::vector<std::string>{"1 1", "2 2"}));
}

TEST(EnumPure, InterruptKeepsWhatWasAppended) {
  auto game = Bimatrix({{0, 0}, {0, 0}}, {{0, 0}, {0, 0}});
  TestStatus status;
  status.InterruptAtPoll(3);
  gList<MixedSolution> solutions;
  EXPECT_THROW(RunEnumPure(NFSupport(*game), 0, status, solutions), gSignalBreak);
  EXPECT_EQ(Profiles(solutions), (std::vector<std::string>{"1 1", "1 2"}));
}

TEST(EnumPure, RefusesANonFinitePayoff) {
  auto game = Bimatrix({{1, 0}, {0, 1}}, {{1, 0}, {0, 1}});
  game->SetPayoff(game->Outcomes()[2], 1, gNumber(std::numeric_limits<double>::infinity()));
  TestStatus status;
  gList<MixedSolution> solutions;
  EXPECT_THROW(RunEnumPure(NFSupport(*game), 0, status, solutions), NonFinitePayoff);
  EXPECT_EQ(solutions.Length(), 0);
}

// Random games with few payoff values (so many ties), against a vectorised
// NumPy check: a profile is an equilibrium when every player's payoff is
// the largest along that player's axis. Ours must come in the walk's
// order, the last player fastest, which is C order of the array.
TEST(EnumPure, AgreesWithNumPyOnRandomGamesWithTies) {
  ZEM_REQUIRE_PYTHON("numpy");
  oracle::ScratchDir dir("enumpure");
  const std::string script = dir.File("pure.py");
  std::ofstream(script) << fixtures::kPythonReadArrays << R"(
import sys, numpy as np
dims, pay = read_arrays(sys.argv[1])
ok = np.ones(dims, dtype=bool)
for i in range(len(dims)):
    ok &= pay[i] >= pay[i].max(axis=i, keepdims=True)
for idx in zip(*np.nonzero(ok)):
    print(' '.join(str(k + 1) for k in idx))
)";
  std::mt19937 rng(52);
  const std::vector<std::vector<int>> shapes = {{3, 4}, {5, 5}, {2, 3, 2}, {3, 3, 3},
                                                {2, 2, 2, 2}, {3, 2, 2, 3}, {6, 7}};
  int found = 0;
  for (const auto &shape : shapes) {
    for (int values : {2, 3}) {
      auto game = fixtures::RandomNfg(shape, values, rng);
      fixtures::WriteNfgArrays(*game, dir.File("game.txt"));
      std::vector<std::string> want;
      std::istringstream out(oracle::Run(std::string(oracle::kPython) + " " + script + " " +
                                         dir.File("game.txt")));
      for (std::string line; std::getline(out, line);) want.push_back(line);
      TestStatus status;
      gList<MixedSolution> solutions;
      RunEnumPure(NFSupport(*game), 0, status, solutions);
      EXPECT_EQ(Profiles(solutions), want);
      found += static_cast<int>(want.size());
    }
  }
  EXPECT_GT(found, 20);  // the games exercise the test
}

}  // namespace

namespace {

// Each solution as the chosen action's number at every set, players and
// sets in order ("1 2 | 1").
std::vector<std::string> Choices(const gList<BehavSolution> &solutions) {
  std::vector<std::string> out;
  for (int k = 1; k <= solutions.Length(); k++) {
    const BehavSolution &s = solutions[k];
    EXPECT_EQ(s.Creator(), EfgAlg_EnumPureEfg);
    std::string t;
    const FullEfg &game = s.Game();
    for (int pl = 1; pl <= game.NumPlayers(); pl++) {
      if (pl > 1) t += " |";
      const EFPlayer *player = game.Players()[pl];
      for (int iset = 1; iset <= player->NumInfosets(); iset++) {
        const Infoset *set = player->Infosets()[iset];
        int chosen = 0;
        for (int a = 1; a <= set->NumActions(); a++) {
          const gNumber &v = s(set->Actions()[a]);
          EXPECT_EQ(v.Precision(), precRATIONAL);
          if (v == gNumber(1)) chosen = chosen ? -1 : a;
          else EXPECT_EQ(v, gNumber(0));
        }
        t += " " + std::to_string(chosen);
      }
    }
    out.push_back(t.substr(1));
  }
  return out;
}

gList<BehavSolution> EFEnum(const FullEfg &game, int stopAfter = 0, TestStatus *status = nullptr) {
  TestStatus own;
  gList<BehavSolution> solutions;
  RunEFEnumPure(EFSupport(game), solutions, stopAfter, status ? *status : own);
  return solutions;
}

// Player 1 takes out (1, 1) or lets player 2 choose between (2, 0) and
// (0, 2); player 1 moves again after player 2's first action.
const char *kEntry = R"(EFG 2 R "entry" { "1" "2" }
""

p "" 1 1 "" { "out" "in" } 0
t "" 1 "o" { 1 1 }
p "" 2 1 "" { "l" "r" } 0
p "" 1 2 "" { "a" "b" } 0
t "" 2 "la" { 3 0 }
t "" 3 "lb" { 0 1 }
t "" 4 "r" { 0 2 }
)";

TEST(EFEnumPure, UnreachedSetsAreNeverTestedAndEveryChoiceThereCounts) {
  auto game = fixtures::EfgFromText(kEntry);
  TestStatus status;
  const gList<BehavSolution> solutions = EFEnum(*game, 0, &status);
  // After "out" neither player 1's second set nor player 2's is reached:
  // (out, a, l) falls to "in" (then a pays 3), the other three "out"
  // profiles stand whatever they choose there. Every "in" profile has a
  // deviation. Players in order, the last player's set fastest.
  EXPECT_EQ(Choices(solutions), (std::vector<std::string>{"1 1 | 2", "1 2 | 1", "1 2 | 2"}));
  EXPECT_EQ(status.GetCalls(), 8);
  EXPECT_DOUBLE_EQ(status.LastProgress(), 1.0);
}

TEST(EFEnumPure, ChanceWeightsTheReachAndOnePlayerGetsEveryMaximiser) {
  // Chance 1/4, 3/4 to two sets of player 1; the second set pays 1 either
  // way, the first 2 for "a" and 1 for "b".
  auto game = fixtures::EfgFromText(R"(EFG 2 R "chance" { "1" }
""

c "" 1 "" { "x" 1/4 "y" 3/4 } 0
p "" 1 1 "" { "a" "b" } 0
t "" 1 "" { 2 }
t "" 2 "" { 1 }
p "" 1 2 "" { "a" "b" } 0
t "" 3 "" { 1 }
t "" 4 "" { 1 }
)");
  EXPECT_EQ(Choices(EFEnum(*game)), (std::vector<std::string>{"1 1", "1 2"}));
}

TEST(EFEnumPure, ZeroChanceProbabilityLeavesASetUntested) {
  auto game = fixtures::EfgFromText(R"(EFG 2 R "chance" { "1" }
""

c "" 1 "" { "x" 0 "y" 1 } 0
p "" 1 1 "" { "a" "b" } 0
t "" 1 "" { 2 }
t "" 2 "" { 1 }
t "" 3 "" { 0 }
)");
  EXPECT_EQ(Choices(EFEnum(*game)), (std::vector<std::string>{"1", "2"}));
}

TEST(EFEnumPure, StopAfterAndInterrupt) {
  auto game = fixtures::EfgFromText(kEntry);
  EXPECT_EQ(Choices(EFEnum(*game, 1)), std::vector<std::string>{"1 1 | 2"});
  TestStatus status;
  status.InterruptAtPoll(4);
  gList<BehavSolution> solutions;
  EXPECT_THROW(RunEFEnumPure(EFSupport(*game), solutions, 0, status), gSignalBreak);
  EXPECT_EQ(Choices(solutions), (std::vector<std::string>{"1 1 | 2", "1 2 | 1"}));
}

TEST(EFEnumPure, RefusesANonFinitePayoff) {
  auto game = fixtures::EfgFromText(kEntry);
  game->SetPayoff(game->Outcomes()[1], 1, gNumber(std::numeric_limits<double>::infinity()));
  gList<BehavSolution> solutions;
  TestStatus status;
  EXPECT_THROW(RunEFEnumPure(EFSupport(*game), solutions, 0, status), NonFinitePayoff);
}

}  // namespace
