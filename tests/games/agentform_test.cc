// The agent form: its agents, names and cells on a game with sets of 2, 3
// and 2 actions (the brute-force check of every cell is in lexicon_test).

#include "games/agentform.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "games/efg.h"

namespace {

gArray<int> Arr(std::initializer_list<int> v) {
  gArray<int> a(static_cast<int>(v.size()));
  int i = 1;
  for (int x : v) a[i++] = x;
  return a;
}

// Player 1 at the root (2 actions); after action 1 player 1 again (3
// actions), after action 2 player 2 (2 actions). Terminal outcome payoffs
// (10 * a + b, -(10 * a + b)) for root action a and second action b.
std::unique_ptr<FullEfg> ThreeSets() {
  auto e = std::make_unique<FullEfg>();
  e->SetTitle("Three sets");
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AppendNode(r, p1, 2);
  e->AppendNode(r->GetChild(1), p1, 3);
  e->AppendNode(r->GetChild(2), p2, 2);
  for (int a = 1; a <= 2; ++a)
    for (int b = 1; b <= r->GetChild(a)->NumChildren(); ++b) {
      EFOutcome *o = e->NewOutcome();
      e->SetPayoff(o, 1, gNumber(10 * a + b));
      e->SetPayoff(o, 2, gNumber(-(10 * a + b)));
      r->GetChild(a)->GetChild(b)->SetOutcome(o);
    }
  return e;
}

TEST(AgentForm, AgentsNamesAndCells) {
  auto e = ThreeSets();
  std::unique_ptr<Nfg> a(AgentForm(*e));
  ASSERT_EQ(a->NumPlayers(), 3);
  EXPECT_EQ(a->NumStrats(1), 2);
  EXPECT_EQ(a->NumStrats(2), 3);
  EXPECT_EQ(a->NumStrats(3), 2);
  EXPECT_EQ(a->NumOutcomes(), 12);
  EXPECT_EQ(a->GetTitle(), gText("Three sets (Agent Form)"));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(a->Players()[k]->GetName(), ToText(k));
    for (int j = 1; j <= a->NumStrats(k); ++j)
      EXPECT_EQ(a->Strategies(k)[j]->GetName(), ToText(j));
  }
  EXPECT_EQ(a->AssociatedEfg(), e.get());
  EXPECT_EQ(e->GetAgentNfg(), a.get());
  int number = 1;
  for (int s1 = 1; s1 <= 2; ++s1)
    for (int s2 = 1; s2 <= 3; ++s2)
      for (int s3 = 1; s3 <= 2; ++s3, ++number) {
        const NFOutcome *o = a->Outcome(Arr({s1, s2, s3}));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetNumber(), number);  // the last agent fastest
        const int v = 10 * s1 + (s1 == 1 ? s2 : s3);
        EXPECT_EQ(o->Payoffs()[1], gNumber(v));   // agents 1 and 2: player 1
        EXPECT_EQ(o->Payoffs()[2], gNumber(v));
        EXPECT_EQ(o->Payoffs()[3], gNumber(-v));  // agent 3: player 2
      }
  // The first cell: every agent on action 1.
  EXPECT_EQ(a->CellOutcome(1)->Payoffs()[1], gNumber(11));
}

TEST(AgentForm, GameWithoutPersonalSets) {
  FullEfg e;
  e.NewPlayer();
  std::unique_ptr<Nfg> a(AgentForm(e));
  EXPECT_EQ(a->NumPlayers(), 0);
  EXPECT_EQ(a->NumCells(), 1);
  EXPECT_EQ(a->NumOutcomes(), 1);
}

}  // namespace
