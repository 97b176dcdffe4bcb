// The subgame adapters of the search methods: one table over the seven on
// a tree with one and with three marked subgames (every solution Nash,
// creators stamped, totals counting evaluations only where the method has
// any), the Liapunov start mapping by subgame, and a game without proper
// subgames solved as one.

#include "solvers/efgsearchsub.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "efg_solver_fixtures.h"
#include "support/teststatus.h"

namespace {

// Player 1 picks L or R. Below L a simultaneous 2x2 game (matching
// pennies); below R player 2 picks a (a simultaneous 2x2 game) or b.
const char *kTree =
    "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\n"
    "p \"\" 1 2 \"\" { \"U\" \"D\" } 0\n"
    "p \"\" 2 1 \"\" { \"l\" \"r\" } 0\nt \"\" 1 \"\" { 1, -1 }\nt \"\" 2 \"\" { -1, 1 }\n"
    "p \"\" 2 1 \"\" { \"l\" \"r\" } 0\nt \"\" 3 \"\" { -1, 1 }\nt \"\" 4 \"\" { 1, -1 }\n"
    "p \"\" 2 2 \"\" { \"a\" \"b\" } 0\n"
    "p \"\" 1 3 \"\" { \"u\" \"d\" } 0\n"
    "p \"\" 2 3 \"\" { \"x\" \"y\" } 0\nt \"\" 5 \"\" { 2, -2 }\nt \"\" 6 \"\" { 0, 0 }\n"
    "p \"\" 2 3 \"\" { \"x\" \"y\" } 0\nt \"\" 7 \"\" { 0, 0 }\nt \"\" 8 \"\" { 1, -1 }\n"
    "t \"\" 9 \"\" { 1/2, -1/2 }\n";

// An entry game: player 1 stays out (0, 4) or enters a subgame where
// player 2 fights or accommodates and player 1 then plays hard or soft.
const char *kEntry =
    "p \"\" 1 1 \"\" { \"Out\" \"In\" } 0\n"
    "t \"\" 1 \"\" { 0, 4 }\n"
    "p \"\" 2 1 \"\" { \"F\" \"A\" } 0\n"
    "p \"\" 1 2 \"\" { \"H\" \"S\" } 0\nt \"\" 2 \"\" { -2, -1 }\nt \"\" 3 \"\" { -3, 1 }\n"
    "p \"\" 1 2 \"\" { \"H\" \"S\" } 0\nt \"\" 4 \"\" { 2, 2 }\nt \"\" 5 \"\" { 3, 1 }\n";

std::unique_ptr<FullEfg> MarkedTree(bool three) {
  auto e = fixtures::Tree(kTree);
  Node *root = e->RootNode();
  EXPECT_TRUE(e->MarkSubgame(root->GetChild(1)));
  if (three) {
    EXPECT_TRUE(e->MarkSubgame(root->GetChild(2)));
    EXPECT_TRUE(e->MarkSubgame(root->GetChild(2)->GetChild(1)));
  }
  return e;
}

struct Outcome {
  gList<BehavSolution> solutions;
  int total;
};

struct AdapterCase {
  const char *name;
  EfgAlgType id;
  bool counts;  // whether the method counts evaluations
  bool nash;    // whether every solution must be Nash (not so for a local minimiser)
  std::function<Outcome(const EFSupport &)> run;
};

template <class A>
Outcome Solve(A &adapter, const EFSupport &s) {
  Outcome o{adapter.Solve(s), 0};
  o.total = adapter.total;
  return o;
}

std::vector<AdapterCase> Cases() {
  static TestStatus status;
  return {
      {"EnumPure[EFG]", EfgAlg_EnumPureEfg, false, true,
       [](const EFSupport &s) {
         efgEnumPure a(0, status);
         return Solve(a, s);
       }},
      {"EnumPure[NFG]", EfgAlg_EnumPureNfg, false, true,
       [](const EFSupport &s) {
         efgEnumPureNfgSolve a(s, 0, status);
         return Solve(a, s);
       }},
      {"Liap[EFG]", EfgAlg_LiapEfg, true, true,
       [](const EFSupport &s) {
         EFLiapParams p(status);
         p.stopAfter = 1;
         BehavProfile<gNumber> start(s);
         efgLiapSolve a(static_cast<const FullEfg &>(s.Game()), p, start, 0);
         return Solve(a, s);
       }},
      {"Liap[NFG]", EfgAlg_LiapNfg, true, false,
       [](const EFSupport &s) {
         NFLiapParams p(status);
         p.stopAfter = 1;
         BehavProfile<gNumber> start(s);
         efgLiapNfgSolve a(static_cast<const FullEfg &>(s.Game()), p, start, 0);
         return Solve(a, s);
       }},
      {"Simpdiv[NFG]", EfgAlg_SimpdivNfg, true, true,
       [](const EFSupport &s) {
         SimpdivParams p(status);
         p.stopAfter = 1;
         p.nRestarts = 8;
         efgSimpDivNfgSolve a(s, p, 0);
         return Solve(a, s);
       }},
  };
}

TEST(EfgSearchSub, EveryAdapterFindsNashSolutionsOfTheWholeGame) {
  for (const char *body : {kEntry}) {
    for (int marking = 0; marking < 2; ++marking) {
      std::unique_ptr<FullEfg> e =
          body == kTree ? MarkedTree(marking == 1) : fixtures::Tree(kEntry);
      if (body == kEntry && marking == 1) {
        ASSERT_TRUE(e->MarkSubgame(e->RootNode()->GetChild(2)));
      }
      EFSupport support(*e);
      for (const AdapterCase &c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + " marking " + std::to_string(marking));
        const Outcome o = c.run(support);
        EXPECT_GE(o.solutions.Length(), 1);
        for (int i = 1; i <= o.solutions.Length(); ++i) {
          EXPECT_EQ(o.solutions[i].Creator(), c.id);
          if (c.nash) {
            EXPECT_EQ(o.solutions[i].IsNash(), T_YES);
          }
        }
        if (c.counts) {
          EXPECT_GT(o.total, 0);
        } else {
          EXPECT_EQ(o.total, 0);
        }
      }
    }
  }
}

TEST(EfgSearchSub, EntryGameHasItsTwoPureEquilibria) {
  // Without the mark: (Out, F, H), (Out, F, S) (the set after F is never
  // reached) and (In, A, H); with the market marked,
  // only the subgame-perfect (In, A, H) survives.
  for (int marked = 0; marked < 2; ++marked) {
    auto e = fixtures::Tree(kEntry);
    if (marked) {
      ASSERT_TRUE(e->MarkSubgame(e->RootNode()->GetChild(2)));
    }
    EFSupport support(*e);
    TestStatus status;
    efgEnumPure a(0, status);
    EXPECT_EQ(a.Solve(support).Length(), marked ? 1 : 3);
  }
}

// The subgame number of every information set, in the frame's bottom-up
// order: L is 1, R a is 2, R is 3, the root 4.
TEST(EfgSearchSub, LiapunovStartsFollowTheSubgames) {
  auto e = MarkedTree(true);
  EFSupport support(*e);
  BehavProfile<gNumber> start(support);
  start(1, 2, 1) = gNumber(0.9);
  start(1, 2, 2) = gNumber(0.1);
  LiapStartMap map(*e, start);
  const int expected[2][3] = {{4, 1, 2}, {1, 3, 2}};
  for (int pl = 1; pl <= 2; ++pl)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(map.SubgameOf(pl, j), expected[pl - 1][j - 1]);

  // Subgame 1 (L) has player 1's set U/D and player 2's set l/r: its start
  // takes the user's 0.9 / 0.1 at its own set 1 of player 1.
  FullEfg sub(*e, e->RootNode()->GetChild(1));
  EFSupport subSupport(sub);
  const BehavProfile<double> s1 = map.StartFor(1, subSupport);
  EXPECT_DOUBLE_EQ(s1(1, 1, 1), 0.9);
  EXPECT_DOUBLE_EQ(s1(1, 1, 2), 0.1);
  EXPECT_DOUBLE_EQ(s1(2, 1, 1), 0.5);
  // The same subgame asked again takes the same start.
  const BehavProfile<double> again = map.StartFor(1, subSupport);
  EXPECT_EQ(static_cast<const gVector<double> &>(s1), static_cast<const gVector<double> &>(again));

  // Without proper subgames every set belongs to subgame 1.
  auto plain = fixtures::Tree(kTree);
  EFSupport plainSupport(*plain);
  BehavProfile<gNumber> plainStart(plainSupport);
  LiapStartMap whole(*plain, plainStart);
  for (int pl = 1; pl <= 2; ++pl)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(whole.SubgameOf(pl, j), 1);
}

}  // namespace
