// Possible Nash supports: hand-worked normal-form lists, the filter, the
// progress and interrupts, lrsnash's equilibrium supports among the
// candidates, and the reachability rules of the extensive-form search.

#include "games/nashsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "games/efg_fixtures.h"
#include "games/efgfile.h"
#include "games/lexicon.h"
#include "games/nfg_util.h"
#include "support/lrs.h"
#include "support/oracle.h"
#include "support/random_efg.h"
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

// Per player, the numbers of the strategies of positive probability in an
// equilibrium (or the strategies of a support).
using StrategySets = std::vector<std::vector<int>>;

// "1,3|2": numbers separated, since reduced forms have many strategies.
std::string Text(const StrategySets &s) {
  std::string out;
  for (size_t pl = 0; pl < s.size(); ++pl) {
    if (pl > 0) out += "|";
    for (size_t j = 0; j < s[pl].size(); ++j)
      out += (j > 0 ? "," : "") + std::to_string(s[pl][j]);
  }
  return out;
}

StrategySets Sets(const NFSupport &s) {
  StrategySets out(s.Game().NumPlayers());
  for (int pl = 1; pl <= s.Game().NumPlayers(); ++pl)
    for (int j = 1; j <= s.NumStrats(pl); ++j) out[pl - 1].push_back(s.Strategies(pl)[j]->GetNumber());
  return out;
}

std::set<std::string> CandidateKeys(const gList<const NFSupport> &list) {
  std::set<std::string> keys;
  for (int q = 1; q <= list.Length(); ++q) keys.insert(Text(Sets(list[q])));
  return keys;
}

gRational PayoffAt(const Nfg &n, const std::vector<int> &profile, int pl) {
  gArray<int> numbers(static_cast<int>(profile.size()));
  for (size_t k = 0; k < profile.size(); ++k) numbers[static_cast<int>(k) + 1] = profile[k];
  return n.Payoff(n.Outcome(numbers), pl).ToRational();
}

// lrsnash's (extreme) equilibria of a two-player game with exact payoffs,
// as their supports.
std::vector<StrategySets> LrsnashSupports(const Nfg &n) {
  oracle::ScratchDir dir("games_nashsupport_");
  const std::string in = dir.File("game.txt");
  const int m = n.NumStrats(1), k = n.NumStrats(2);
  {
    std::ofstream f(in);
    f << m << " " << k << "\n\n";
    for (int pl = 1; pl <= 2; ++pl) {
      for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= k; ++j) f << ToText(PayoffAt(n, {i, j}, pl)) << " ";
        f << "\n";
      }
      f << "\n";
    }
  }
  // A strategy is in the support where its probability is not 0.
  const auto support = [](const std::vector<gRational> &probabilities) {
    std::vector<int> members;
    for (size_t j = 0; j < probabilities.size(); ++j)
      if (!(probabilities[j] == gRational(0))) members.push_back(static_cast<int>(j) + 1);
    return members;
  };
  std::vector<StrategySets> found;
  for (const auto &e : oracle::LrsnashEquilibria(in, m, k)) found.push_back({support(e.x), support(e.y)});
  return found;
}

// The pure equilibria of n, by trying every deviation of every profile.
std::vector<StrategySets> PureEquilibria(const Nfg &n) {
  const int players = n.NumPlayers();
  std::vector<StrategySets> found;
  std::vector<int> profile(players, 1);
  for (;;) {
    bool nash = true;
    for (int pl = 1; pl <= players && nash; ++pl) {
      const gRational u = PayoffAt(n, profile, pl);
      std::vector<int> other = profile;
      for (int t = 1; t <= n.NumStrats(pl) && nash; ++t) {
        other[pl - 1] = t;
        nash = PayoffAt(n, other, pl) <= u;
      }
    }
    if (nash) {
      StrategySets s;
      for (int x : profile) s.push_back({x});
      found.push_back(s);
    }
    int pl = 0;
    while (pl < players && profile[pl] == n.NumStrats(pl + 1)) profile[pl++] = 1;
    if (pl == players) return found;
    ++profile[pl];
  }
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
    const std::set<std::string> have = CandidateKeys(PossibleNashSupports(NFSupport(*n), status));
    for (const StrategySets &s : LrsnashSupports(*n)) {
      EXPECT_TRUE(have.count(Text(s))) << "round " << round << ": equilibrium support " << Text(s);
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

// Every candidate keeps no action at a set it makes unreachable and keeps
// one at every set it reaches. (A candidate may well cut a chance move off:
// an equilibrium's play can avoid one.)
void CheckReachability(const FullEfg &e) {
  const EFSupport S(e);
  TestStatus status(200000);
  const auto list = PossibleNashSupports(S, status);
  for (int q = 1; q <= list.Length(); ++q) {
    const EFSupport &c = list[q];
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = e.Players()[pl];
      for (int i = 1; i <= p->NumInfosets(); ++i) {
        const Infoset *s = p->GetInfoset(i);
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

// The support, in the form of Text(EFSupport), of the behaviour form of a
// mixed profile of e's reduced form whose strategies of positive
// probability are supp: an action is in it when a node of its set is
// reached with positive probability (every player has a strategy of supp
// that takes the path's actions at the player's nodes; chance
// probabilities are positive) and such a strategy of the set's player
// takes it there. Sets that play does not reach get no action.
std::string BehaviourSupport(const FullEfg &e, const StrategySets &supp) {
  const Lexicon &lex = *e.GetLexicon();
  const int players = e.NumPlayers();
  std::vector<std::vector<std::set<int>>> taken(players + 1);
  for (int pl = 1; pl <= players; ++pl) taken[pl].resize(e.Players()[pl]->NumInfosets() + 1);
  struct Item {
    const Node *node;
    StrategySets consistent;
  };
  std::vector<Item> stack{{e.RootNode(), supp}};
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    const Node *n = item.node;
    if (n->IsTerminal()) continue;
    if (n->GetInfoset()->IsChanceInfoset()) {
      for (int k = 1; k <= n->NumChildren(); ++k) stack.push_back({n->GetChild(k), item.consistent});
      continue;
    }
    const int pl = n->GetPlayer()->GetNumber(), set = n->GetInfoset()->GetNumber();
    for (int k = 1; k <= n->NumChildren(); ++k) {
      Item next{n->GetChild(k), item.consistent};
      std::vector<int> &mine = next.consistent[pl - 1];
      mine.erase(std::remove_if(mine.begin(), mine.end(),
                                [&](int s) { return (*lex.Strategies(pl)[s])[set] != k; }),
                 mine.end());
      if (mine.empty()) continue;
      taken[pl][set].insert(k);
      stack.push_back(next);
    }
  }
  std::string out;
  for (int pl = 1; pl <= players; ++pl) {
    if (pl > 1) out += "|";
    for (int i = 1; i <= e.Players()[pl]->NumInfosets(); ++i) {
      if (i > 1) out += " ";
      out += std::to_string(i) + ":";
      for (int k : taken[pl][i]) out += std::to_string(k);
    }
  }
  return out;
}

// Every equilibrium of e's reduced form (lrsnash's extreme ones for two
// players, the pure ones by brute force otherwise) has its behaviour
// support among the extensive-form candidates of the whole tree, and its
// own support among the normal-form candidates of the reduced form (when
// that is small enough for the normal-form search). Returns the number of
// equilibria checked.
int CheckEquilibriaAreCandidates(const FullEfg &e) {
  std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(e)));
  TestStatus status(2000000);
  std::set<std::string> efKeys;
  for (const std::string &t : Texts(PossibleNashSupports(EFSupport(e), status))) efKeys.insert(t);
  int cells = 1;
  for (int pl = 1; pl <= n->NumPlayers(); ++pl) cells *= n->NumStrats(pl);
  const bool small = cells <= 48;
  std::set<std::string> nfKeys;
  if (small) nfKeys = CandidateKeys(PossibleNashSupports(NFSupport(*n), status));
  const std::vector<StrategySets> equilibria =
      e.NumPlayers() == 2 ? LrsnashSupports(*n) : PureEquilibria(*n);
  for (const StrategySets &eq : equilibria) {
    const std::string behav = BehaviourSupport(e, eq);
    EXPECT_TRUE(efKeys.count(behav)) << efgtest::Shape(e) << ": equilibrium " << Text(eq)
                                     << " with behaviour support " << behav << " is no candidate";
    if (small) {
      EXPECT_TRUE(nfKeys.count(Text(eq)))
          << efgtest::Shape(e) << ": reduced-form support " << Text(eq) << " is no candidate";
    }
  }
  return static_cast<int>(equilibria.size());
}

// Seeded random trees with perfect recall, with and without chance moves.
TEST(EfgNashSupports, EveryEquilibriumOfTheReducedFormIsACandidate) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  int checked = 0;
  for (const double chance : {0.0, 0.35})
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", chance share " + std::to_string(chance));
      efgtest::RandomTreeOptions opt;
      opt.moves = 3 + seed % 5;
      opt.chanceShare = chance;
      opt.perfectRecall = true;
      checked += CheckEquilibriaAreCandidates(*efgtest::RandomTree(seed, opt));
    }
  EXPECT_GT(checked, 80);
}

TEST(EfgNashSupports, EveryPureEquilibriumOfThreePlayersIsACandidate) {
  int checked = 0;
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    efgtest::RandomTreeOptions opt;
    opt.players = 3;
    opt.moves = 3 + seed % 4;
    opt.chanceShare = seed % 2 ? 0.3 : 0.0;
    opt.perfectRecall = true;
    checked += CheckEquilibriaAreCandidates(*efgtest::RandomTree(seed, opt));
  }
  EXPECT_GT(checked, 10);
}

// Two trees on which the search once came back empty. Seed 1: player 2
// keeps the chance move out of play by taking action 1, and player 1 then
// takes his action 1; cutting the chance move off used to abort the
// branch. Seed 21: player 2 ends the game at the root with action 3, its
// subgame-perfect play; while player 1's actions were removed one by one,
// action 3 looked strongly dominated against what was left of them and was
// dropped, although the equilibrium plays none of them.
TEST(EfgNashSupports, EquilibriaThatWereMissed) {
  struct Case {
    unsigned seed;
    double chanceShare;
    const char *shape;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {1, 0.35, "2:1(1:1(t#1 2:2(t#2 t t#3)) c1(t#4 t))", {"1:|1:2 2:", "1:2|1:1 2:3", "1:1|1:1 2:"}},
      {21, 0.0, "2:1(1:1(t#1 t#2 t#3) 2:2(1:2(t#4 t) t#5) t#6)", {"1: 2:|1:3 2:"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    efgtest::RandomTreeOptions opt;
    opt.moves = 4;
    opt.chanceShare = c.chanceShare;
    opt.perfectRecall = true;
    auto e = efgtest::RandomTree(c.seed, opt);
    ASSERT_EQ(efgtest::Shape(*e), c.shape);
    TestStatus status;
    EXPECT_EQ(Texts(PossibleNashSupports(EFSupport(*e), status)), c.candidates);
  }
}

}  // namespace
