// Strategy dominance: pure and mixed elimination with their traces, the
// single-strategy tests and the test of a mixed profile's own strategy.

#include "games/nfdom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/mixed.h"
#include "games/nfg_util.h"
#include "support/teststatus.h"

namespace {

using nfgtest::MakeGame;

// A two-player game from player 1's payoff matrix rows[i][j] (strategy i
// against player 2's strategy j); player 2 gets col[i][j] when given.
std::unique_ptr<Nfg> Bimatrix(const std::vector<std::vector<gNumber>> &rows,
                              const std::vector<std::vector<gNumber>> &col = {}) {
  const int m = rows.size(), n = rows[0].size();
  std::vector<gNumber> pay;
  // Player 1's strategy runs fastest because MakeGame fills cells in table order with the first
  // player's digit lowest. For rows {{4, 0}, {0, 4}, {1, 1}} player 1's payoffs go out as 4, 0, 1,
  // 0, 4, 1, each followed by player 2's. Swapping the loops would transpose the game without any
  // error.
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      pay.push_back(rows[i][j]);
      pay.push_back(col.empty() ? gNumber(0) : col[i][j]);
    }
  }
  return MakeGame({m, n}, pay);
}

// Collects GetNumber() instead of the position j, so expected lists name strategies and not slots
// of the support.
std::vector<int> Kept(const NFSupport &s, int pl) {
  std::vector<int> v;
  for (int j = 1; j <= s.NumStrats(pl); ++j) v.push_back(s.Strategies(pl)[j]->GetNumber());
  return v;
}

struct DomCase {
  const char *label;
  std::vector<std::vector<gNumber>> rows;
  bool strong;
  bool mixed;
  // Selects the arithmetic of the mixed test: 1 gives fractions in the trace, 0 gives decimals,
  // and another value makes the call return null with an empty trace. The pure test never receives
  // it, but pure rows still need 0 or 1 here for the poll check to run.
  int precision;
  std::vector<int> kept;  // player 1's strategies left; empty: nothing removed (null)
  const char *trace;
};

class DominanceTable : public testing::TestWithParam<DomCase> {};

TEST_P(DominanceTable, KeptStrategiesAndTrace) {
  const DomCase &c = GetParam();
  auto g = Bimatrix(c.rows);
  NFSupport s(*g);
  // Only player 1 is listed, so the expected traces hold no section for player 2.
  gArray<int> players(1);
  players[1] = 1;
  gStringOutput trace;
  TestStatus status;
  // Both functions hand back a raw pointer that the test owns, and null when nothing was
  // eliminated.
  std::unique_ptr<NFSupport> result(
      c.mixed ? UnDominatedMixed(s, c.strong, c.precision, players, trace, status)
              : UnDominated(s, c.strong, players, trace, status));
  if (c.kept.empty()) {
    EXPECT_EQ(result, nullptr);
  } else {
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Kept(*result, 1), c.kept);
  }
  EXPECT_EQ(std::string(trace.Text()), c.trace);
  // With an unsupported precision no poll of the status is required, so the check covers just the
  // rows where the test really runs.
  if (c.precision == 0 || c.precision == 1) {
    EXPECT_GT(status.GetCalls(), 0);
  }
}

const gNumber Half = gNumber(gRational(1, 2));

// The weak rows compare (3, 3) with (1, 3): better in one column and tied in the other, hence
// dominated weakly but not strongly. In the mixture rows neither (4, 0) nor (0, 4) beats (1, 1)
// alone, but half of each gives (2, 2), which does. Identical strategies never eliminate each
// other, as that would lose both; the mixed test merely notes the duplicate. Traces are compared
// character for character, including the order in which dominated strategies are reported.
const DomCase kCases[] = {
    {"weak not strong, strong", {{3, 3}, {1, 3}}, true, false, 1, {},
     "Dominated strategies for player 1:\n"},
    {"weak not strong, weak", {{3, 3}, {1, 3}}, false, false, 1, {1},
     "Dominated strategies for player 1:\n2 dominated by 1\n"},
    {"identical, pure weak", {{2, 5}, {2, 5}}, false, false, 1, {},
     "Dominated strategies for player 1:\n"},
    {"identical, mixed weak", {{2, 5}, {2, 5}}, false, true, 1, {},
     "\nPlayer = 1 Strat = 1 Duplicated strategy? \nPlayer = 1 Strat = 2 Duplicated strategy? \n"},
    {"mixture only, pure", {{4, 0}, {0, 4}, {1, 1}}, true, false, 1, {},
     "Dominated strategies for player 1:\n"},
    {"mixture only, mixed exact", {{4, 0}, {0, 4}, {1, 1}}, true, true, 1, {1, 2},
     "\nPlayer = 1 Strat = 1\nPlayer = 1 Strat = 2\nPlayer = 1 Strat = 3 Strongly Dominated by "
     "{ 1/2 1/2 0 }\n"},
    {"mixture only, mixed double", {{4, 0}, {0, 4}, {1, 1}}, true, true, 0, {1, 2},
     "\nPlayer = 1 Strat = 1\nPlayer = 1 Strat = 2\nPlayer = 1 Strat = 3 Strongly Dominated by "
     "{ 0.500000 0.500000 0.000000 }\n"},
    {"mixture, other precision", {{4, 0}, {0, 4}, {1, 1}}, true, true, 2, {}, ""},
    {"1 beats 2 and 3", {{5, 5}, {1, 2}, {2, 1}}, true, false, 1, {1},
     "Dominated strategies for player 1:\n3 dominated by 1\n2 dominated by 1\n"},
    {"single strategy, pure", {{1, 2}}, false, false, 1, {},
     "Dominated strategies for player 1:\n"},
    {"single strategy, mixed", {{1, 2}}, true, true, 1, {}, "\nPlayer = 1 Strat = 1\n"},
    {"nothing dominated", {{1, 0}, {0, 1}}, false, false, 1, {},
     "Dominated strategies for player 1:\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DominanceTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DomCase> &row) {
                           // Test names may hold only letters, digits and underscores, so "single
                           // strategy, pure" becomes single_strategy__pure. Labels must stay
                           // distinct after this replacement. The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string name;
                           for (const char *p = row.param.label; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(Dominance, RoundTestsAgainstTheStartingSupport) {
  // Player 1's B is strictly dominated by A; player 2's R is beaten by L
  // against A only, so it survives a round that starts with both of
  // player 1's strategies.
  auto g = Bimatrix({{2, 2}, {1, 1}}, {{1, 0}, {0, 1}});
  NFSupport s(*g);
  gArray<int> players(2);
  players[1] = 1;
  players[2] = 2;
  gStringOutput trace;
  TestStatus status;
  std::unique_ptr<NFSupport> t(UnDominated(s, true, players, trace, status));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Kept(*t, 1), std::vector<int>{1});
  EXPECT_EQ(Kept(*t, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(std::string(trace.Text()),
            "Dominated strategies for player 1:\n2 dominated by 1\n"
            "Dominated strategies for player 2:\n");
  // The second round starts from the reduced support. Against A alone L pays player 2 1 and R pays
  // 0, so R now goes. Iterated elimination therefore needs repeated calls, each fed the previous
  // result.
  std::unique_ptr<NFSupport> second(UnDominated(*t, true, players, trace, status));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Kept(*second, 2), std::vector<int>{1});
  // With two players listed, the last progress value reported is one half, not one.
  EXPECT_DOUBLE_EQ(status.LastProgress(), 1.0 / 2);
}

TEST(Dominance, SingleStrategyTests) {
  auto g = Bimatrix({{3, 3}, {3, 1}, {2, 2}});
  NFSupport s(*g);
  Strategy *s1 = g->Strategies(1)[1], *s2 = g->Strategies(1)[2], *s3 = g->Strategies(1)[3];
  // Strategy 1 pays (3, 3) and strategy 2 pays (3, 1); the tie in the first column allows weak
  // dominance and rules out strong.
  EXPECT_TRUE(Dominates(s, s1, s2, false));
  EXPECT_FALSE(Dominates(s, s1, s2, true));
  EXPECT_TRUE(IsDominated(s, s3, true));
  EXPECT_FALSE(IsDominated(s, s1, false));
  // With strategy 1 dropped, 2 is still compared with every remaining one.
  s.RemoveStrategy(s1);
  // Strategies 2 and 3 remain with (3, 1) and (2, 2). Each is better in one column, so neither
  // dominates the other.
  EXPECT_FALSE(IsDominated(s, s2, true));
  EXPECT_FALSE(IsDominated(s, s1, false));  // 1 need not be in the support
  gStringOutput trace;
  EXPECT_FALSE(IsDominatedMixed(s, s3, true, 1, trace));
  // The trace says 2 for s3, which is second in the support once s1 is gone although the game
  // lists it third.
  EXPECT_EQ(std::string(trace.Text()), "\nPlayer = 1 Strat = 2");
  NFSupport full(*g);
  EXPECT_TRUE(IsDominatedMixed(full, s3, true, 0, gNullOut));
  // An unsupported precision answers false even though s3 is dominated here, so false alone does
  // not prove that a strategy is undominated.
  EXPECT_FALSE(IsDominatedMixed(full, s3, true, 5, gNullOut));
}

TEST(Dominance, InterruptPassesOut) {
  auto g = Bimatrix({{5, 5}, {1, 2}, {2, 1}});
  NFSupport s(*g);
  gArray<int> players(1);
  players[1] = 1;
  TestStatus status;
  // The break has to leave the elimination as an exception, not as a null result, which would read
  // as "nothing dominated". The same status object serves both runs, so it is reset and armed
  // again before the mixed one.
  status.InterruptAtPoll(2);
  EXPECT_THROW(UnDominated(s, true, players, gNullOut, status), gSignalBreak);
  status.Reset();
  status.InterruptAtPoll(2);
  EXPECT_THROW(UnDominatedMixed(s, true, 1, players, gNullOut, status), gSignalBreak);
}

TEST(Dominance, MixedProfileDominatedByAThirdStrategy) {
  auto g = Bimatrix({{0, 2}, {2, 0}, {2, 2}});
  // The braces are needed: with parentheses this line would declare a function p taking an
  // NFSupport pointer named g.
  MixedProfile<gNumber> p{NFSupport(*g)};
  p(1, 1) = Half;
  p(1, 2) = Half;
  p(1, 3) = gNumber(0);
  gStringOutput trace;
  // Half of (0, 2) and half of (2, 0) pays (1, 1), strictly less than the (2, 2) of strategy 3.
  EXPECT_TRUE(p.IsDominated(true, 1, trace));
  EXPECT_EQ(std::string(trace.Text()),
            "\nPlayer = 1 Strat: { 1/2 1/2 0 } Strongly Dominated by { 0 0 1 }");
  EXPECT_TRUE(p.IsDominated(true, 0, gNullOut));
  EXPECT_TRUE(p.IsDominated(false, 1, gNullOut));
  EXPECT_FALSE(p.IsDominated(true, 3, gNullOut));
  // Now all weight is on strategy 3. No mixture can pay more than 2 in either column, so the
  // profile is not dominated even weakly.
  p(1, 1) = gNumber(0);
  p(1, 2) = gNumber(0);
  p(1, 3) = gNumber(1);
  EXPECT_FALSE(p.IsDominated(true, 1, gNullOut));
  EXPECT_FALSE(p.IsDominated(false, 1, gNullOut));
}

}  // namespace
