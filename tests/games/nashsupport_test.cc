// Possible Nash supports: hand-worked normal-form lists, the filter, the
// progress and interrupts, lrsnash's equilibrium supports among the
// candidates, and the reachability rules of the extensive-form search.

#include "games/nashsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "games/efgfile.h"
#include "games/nfg_util.h"
#include "games/random_efg.h"
#include "support/oracle.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

// A support as text: per player the strategy numbers, "12|2".
std::string Text(const NFSupport &s) {
  std::string out;
  for (int pl = 1; pl <= s.Game().NumPlayers(); ++pl) {
    if (pl > 1) out += "|";
    for (int j = 1; j <= s.NumStrats(pl); ++j) out += std::to_string(s.Strategies(pl)[j]->GetNumber());
  }
  return out;
}

// Per player and set the support's action numbers, "1:12 2:1|...".
std::string Text(const EFSupport &s) {
  std::string out;
  const Efg &e = s.Game();
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    if (pl > 1) out += "|";
    for (int i = 1; i <= e.Players()[pl]->NumInfosets(); ++i) {
      if (i > 1) out += " ";
      out += std::to_string(i) + ":";
      const gArray<Action *> &acts = s.Actions(pl, i);
      for (int k = 1; k <= acts.Length(); ++k) out += std::to_string(acts[k]->GetNumber());
    }
  }
  return out;
}

template <class L>
std::vector<std::string> Texts(const L &list) {
  std::vector<std::string> out;
  for (int k = 1; k <= list.Length(); ++k) out.push_back(Text(list[k]));
  return out;
}

// Records every progress fraction.
class ProgressLog : public TestStatus {
 public:
  void SetProgress(double frac) override {
    TestStatus::SetProgress(frac);
    fractions.push_back(frac);
  }
  std::vector<double> fractions;
};

std::unique_ptr<Nfg> Bimatrix(const std::vector<std::vector<int>> &a,
                              const std::vector<std::vector<int>> &b) {
  const int m = static_cast<int>(a.size()), n = static_cast<int>(a[0].size());
  std::vector<gNumber> payoffs;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      payoffs.push_back(gNumber(a[i][j]));
      payoffs.push_back(gNumber(b[i][j]));
    }
  return nfgtest::MakeGame({m, n}, payoffs);
}

TEST(NfgNashSupports, HandWorkedLists) {
  {
    auto n = nfgtest::ReadFixture("matching_pennies.nfg");
    ASSERT_TRUE(n);
    ProgressLog status;
    // The search finds the whole game, {Tails} x {Heads} and {Heads} x
    // {Tails} (five progress reports: start, end of search, one per
    // candidate); the filter drops both pure ones, each beaten against the
    // opponent's single strategy by a strategy outside the candidate.
    EXPECT_EQ(Texts(PossibleNashSupports(NFSupport(*n), status)),
              std::vector<std::string>{"12|12"});
    EXPECT_EQ(status.fractions, (std::vector<double>{0, 0.5, 0.5, 0.5, 0.5}));
  }
  {
    auto n = nfgtest::ReadFixture("prisoners_dilemma.nfg");
    ASSERT_TRUE(n);
    TestStatus status;
    EXPECT_EQ(Texts(PossibleNashSupports(NFSupport(*n), status)),
              std::vector<std::string>{"2|2"});
  }
  {
    auto n = Bimatrix({{1}}, {{1}});
    TestStatus status;
    EXPECT_EQ(Texts(PossibleNashSupports(NFSupport(*n), status)), std::vector<std::string>{"1|1"});
  }
}

// Column 2 is strictly dominated, and row 1 once column 2 is gone.
TEST(NfgNashSupports, DominatedStrategiesInNoCandidate) {
  auto n = Bimatrix({{0, 1}, {1, 0}}, {{1, 0}, {1, 0}});
  ProgressLog status;
  const auto list = PossibleNashSupports(NFSupport(*n), status);
  EXPECT_EQ(Texts(list), std::vector<std::string>{"2|1"});
  // Every fraction of the filter lies in [0.5, 1).
  ASSERT_GE(status.fractions.size(), 3u);
  for (size_t k = 2; k < status.fractions.size(); ++k) {
    EXPECT_GE(status.fractions[k], 0.5);
    EXPECT_LT(status.fractions[k], 1.0);
  }
}

TEST(NfgNashSupports, InterruptsInTheSearchAndInTheFilter) {
  auto n = nfgtest::ReadFixture("matching_pennies.nfg");
  ASSERT_TRUE(n);
  TestStatus full;
  PossibleNashSupports(NFSupport(*n), full);
  const int polls = full.GetCalls();
  for (int at : {1, polls}) {
    TestStatus status;
    status.InterruptAtPoll(at);
    EXPECT_THROW(PossibleNashSupports(NFSupport(*n), status), gSignalBreak) << "poll " << at;
  }
}

// lrsnash's equilibria of a bimatrix game, as their supports ("12|3").
std::vector<std::string> LrsnashSupports(const std::vector<std::vector<int>> &a,
                                         const std::vector<std::vector<int>> &b) {
  oracle::ScratchDir dir("games_nashsupport_");
  const std::string in = dir.File("game.txt");
  const int m = static_cast<int>(a.size()), n = static_cast<int>(a[0].size());
  {
    std::ofstream f(in);
    f << m << " " << n << "\n\n";
    for (const auto *mat : {&a, &b}) {
      for (const auto &row : *mat) {
        for (int v : row) f << v << " ";
        f << "\n";
      }
      f << "\n";
    }
  }
  // Lines "2 y_1 .. y_n payoff" precede the line "1 x_1 .. x_m payoff"
  // they pair with.
  std::istringstream out(oracle::Run("lrsnash " + in + " 2>&1"));
  std::vector<std::string> found, pending;
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::string who;
    if (!(words >> who) || (who != "1" && who != "2")) continue;
    std::vector<std::string> values;
    for (std::string t; words >> t;) values.push_back(t);
    values.pop_back();
    std::string support;
    for (size_t k = 0; k < values.size(); ++k)
      if (values[k] != "0") support += std::to_string(k + 1);
    if (who == "2") {
      pending.push_back(support);
      continue;
    }
    for (const auto &y : pending) found.push_back(support + "|" + y);
    pending.clear();
  }
  return found;
}

TEST(NfgNashSupports, EveryLrsnashEquilibriumSupportIsACandidate) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  std::mt19937 rng(26);
  std::uniform_int_distribution<int> payoff(-50, 50);
  int checked = 0;
  for (int round = 0; round < 12; ++round) {
    const int m = 2 + round % 3, k = 2 + (round / 3) % 3;
    std::vector<std::vector<int>> a(m, std::vector<int>(k)), b = a;
    for (auto *mat : {&a, &b})
      for (auto &row : *mat)
        for (int &v : row) v = payoff(rng);
    auto n = Bimatrix(a, b);
    TestStatus status;
    const std::vector<std::string> candidates = Texts(PossibleNashSupports(NFSupport(*n), status));
    const std::set<std::string> have(candidates.begin(), candidates.end());
    for (const std::string &s : LrsnashSupports(a, b)) {
      EXPECT_TRUE(have.count(s)) << "round " << round << ": equilibrium support " << s;
      ++checked;
    }
  }
  EXPECT_GT(checked, 12);
}

// ------------------------------------------------------------ extensive form

TEST(EfgNashSupports, SingleActionsEverywhereGiveOneCandidate) {
  FullEfg e;
  EFPlayer *p1 = e.NewPlayer(), *p2 = e.NewPlayer();
  e.AppendNode(e.RootNode(), e.Chance(), 2);
  e.AppendNode(e.RootNode()->GetChild(1), p1, 1);
  e.AppendNode(e.RootNode()->GetChild(2), p2, 1);
  TestStatus status;
  const EFSupport S(e);
  const auto list = PossibleNashSupports(S, status);
  ASSERT_EQ(list.Length(), 1);
  EXPECT_TRUE(list[1] == S);
}

// Every candidate keeps no action at a set it makes unreachable, keeps one
// at every set it reaches, and reaches every chance set S reaches.
void CheckReachability(const FullEfg &e) {
  const EFSupport S(e);
  TestStatus status(200000);
  const auto list = PossibleNashSupports(S, status);
  for (int q = 1; q <= list.Length(); ++q) {
    const EFSupport &c = list[q];
    for (int pl = 0; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = pl == 0 ? e.Chance() : e.Players()[pl];
      for (int i = 1; i <= p->NumInfosets(); ++i) {
        const Infoset *s = p->GetInfoset(i);
        if (pl == 0) {
          if (S.IsReachable(s)) {
            EXPECT_TRUE(c.IsReachable(s)) << Text(c) << " cuts chance set " << i;
          }
          continue;
        }
        EXPECT_EQ(c.NumActions(pl, i) > 0, c.IsReachable(s)) << Text(c) << " at " << pl << ":" << i;
      }
    }
  }
}

TEST(EfgNashSupports, ReachabilityRules) {
  for (const char *name : {"poker.efg", "entry.efg"}) {
    SCOPED_TRACE(name);
    gFileInput in((std::string(ZEM_TEST_DATA) + "/" + name).c_str());
    std::unique_ptr<FullEfg> e(ReadEfgFile(in));
    ASSERT_TRUE(e);
    CheckReachability(*e);
  }
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    efgtest::RandomTreeOptions opt;
    opt.moves = 3 + seed % 5;
    opt.chanceShare = 0.35;
    opt.perfectRecall = true;
    auto e = efgtest::RandomTree(seed, opt);
    CheckReachability(*e);
  }
}

TEST(EfgNashSupports, InterruptsInTheSearchAndInTheFilter) {
  gFileInput in((std::string(ZEM_TEST_DATA) + "/poker.efg").c_str());
  std::unique_ptr<FullEfg> e(ReadEfgFile(in));
  ASSERT_TRUE(e);
  TestStatus full;
  PossibleNashSupports(EFSupport(*e), full);
  for (int at : {1, full.GetCalls()}) {
    TestStatus status;
    status.InterruptAtPoll(at);
    EXPECT_THROW(PossibleNashSupports(EFSupport(*e), status), gSignalBreak) << "poll " << at;
  }
}

// Player 1's second set keeps no action in the support: the cursor skips
// it; chance actions always lie before the cursor.
TEST(ActionCursor, OrderSkipsSetsWithoutSupportActions) {
  FullEfg e;
  EFPlayer *p1 = e.NewPlayer(), *p2 = e.NewPlayer();
  e.AppendNode(e.RootNode(), e.Chance(), 3);
  Infoset *a = e.AppendNode(e.RootNode()->GetChild(1), p1, 2);
  Infoset *b = e.AppendNode(e.RootNode()->GetChild(2), p1, 1);
  Infoset *c = e.AppendNode(e.RootNode()->GetChild(3), p2, 2);
  EFSupport S(e);
  S.RemoveAction(b->GetAction(1));
  ActionCursorForSupport cursor(S);
  std::vector<const Action *> seen{cursor.Current()};
  while (cursor.Next()) seen.push_back(cursor.Current());
  EXPECT_EQ(seen, (std::vector<const Action *>{a->GetAction(1), a->GetAction(2), c->GetAction(1),
                                               c->GetAction(2)}));
  EXPECT_EQ(cursor.Current(), c->GetAction(2));  // stays put at the end
  EXPECT_TRUE(cursor.IsPast(a->GetAction(2)));
  EXPECT_TRUE(cursor.IsPast(c->GetAction(1)));
  EXPECT_FALSE(cursor.IsPast(c->GetAction(2)));
  EXPECT_TRUE(cursor.IsPast(e.RootNode()->GetInfoset()->GetAction(3)));
}

// Poker: the equilibrium support (the King raises, the Queen mixes, player
// 2 mixes) and "everyone checks", which no weak dominance rules out: trying
// Raise makes player 2's set active with no action, so the filter's test
// is skipped. Entry: the whole game, entry with both responses kept, and
// staying out with nothing reached.
TEST(EfgNashSupports, FixtureLists) {
  const std::pair<const char *, std::vector<std::string>> cases[] = {
      {"poker.efg", {"1:2 2:2|1:", "1:1 2:12|1:12"}},
      {"entry.efg", {"1:12 2:12|1:12", "1:2 2:12|1:12", "1:1 2:|1:"}},
  };
  for (const auto &[name, expected] : cases) {
    SCOPED_TRACE(name);
    gFileInput in((std::string(ZEM_TEST_DATA) + "/" + name).c_str());
    std::unique_ptr<FullEfg> e(ReadEfgFile(in));
    ASSERT_TRUE(e);
    TestStatus status;
    EXPECT_EQ(Texts(PossibleNashSupports(EFSupport(*e), status)), expected);
  }
}

}  // namespace
