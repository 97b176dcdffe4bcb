// Action dominance: hand cases on small trees, the elimination's marking
// rule, and agreement with strategy dominance in the agent form.

#include "games/efdom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "games/agentform.h"
#include "games/efgfile.h"
#include "games/nfdom.h"
#include "games/nfsupport.h"
#include "support/random_efg.h"
#include "support/teststatus.h"

namespace {

// Player 1 chooses among rows (one set), player 2 among two columns without
// seeing the row; player 1 gets u[row][column], player 2 gets 0.
std::unique_ptr<FullEfg> Matrix(const std::vector<std::vector<int>> &u) {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AppendNode(r, p1, static_cast<int>(u.size()));
  Infoset *col = nullptr;
  for (size_t a = 0; a < u.size(); ++a) {
    Node *n = r->GetChild(static_cast<int>(a) + 1);
    if (col)
      e->AddMove(col, n);
    else
      col = e->AppendNode(n, p2, 2);
    for (int b = 1; b <= 2; ++b) {
      EFOutcome *o = e->NewOutcome();
      e->SetPayoff(o, 1, gNumber(u[a][b - 1]));
      n->GetChild(b)->SetOutcome(o);
    }
  }
  return e;
}

const Action *RootAction(const FullEfg &e, int k) { return e.RootNode()->GetInfoset()->GetAction(k); }

struct PairCase {
  const char *name;
  std::vector<std::vector<int>> u;
  int a, b;
  bool strong, weak;
};

TEST(ActionDominance, PairsBothWays) {
  const PairCase cases[] = {
      {"an action against itself", {{1, 2}, {0, 0}}, 1, 1, false, false},
      {"equal everywhere", {{1, 2}, {1, 2}}, 1, 2, false, false},
      {"equal everywhere, reversed", {{1, 2}, {1, 2}}, 2, 1, false, false},
      {"better once, equal once", {{1, 0}, {0, 0}}, 1, 2, false, true},
      {"better everywhere", {{2, 1}, {1, 0}}, 1, 2, true, true},
      {"worse once", {{2, 0}, {1, 1}}, 1, 2, false, false},
  };
  for (const PairCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto e = Matrix(c.u);
    const EFSupport S(*e);
    for (bool conditional : {false, true}) {
      EXPECT_EQ(Dominates(S, RootAction(*e, c.a), RootAction(*e, c.b), true, conditional), c.strong);
      EXPECT_EQ(Dominates(S, RootAction(*e, c.a), RootAction(*e, c.b), false, conditional), c.weak);
    }
  }
}

TEST(ActionDominance, ActionsOfDifferentSetsAreRefused) {
  auto e = Matrix({{1, 2}, {0, 0}});
  const Action *col = e->GetPlayer(2)->GetInfoset(1)->GetAction(1);
  try {
    Dominates(EFSupport(*e), RootAction(*e, 1), col, true, false);
    FAIL() << "no exception";
  } catch (const efgDominanceException &x) {
    EXPECT_EQ(x.Message(), gText("Dominates(..) needs actions in same infoset.\n"));
  }
}

// Player 1 at the root: action 1 leads to player 2's set X (one member),
// action 2 ends the game. At X, action 1 pays player 2 one more than
// action 2.
TEST(ActionDominance, ConditionalAtAnUnreachableSetComparesAtItsMembers) {
  FullEfg e;
  EFPlayer *p1 = e.NewPlayer(), *p2 = e.NewPlayer();
  e.AppendNode(e.RootNode(), p1, 2);
  Infoset *X = e.AppendNode(e.RootNode()->GetChild(1), p2, 2);
  for (int k = 1; k <= 2; ++k) {
    EFOutcome *o = e.NewOutcome();
    e.SetPayoff(o, 2, gNumber(2 - k));
    e.RootNode()->GetChild(1)->GetChild(k)->SetOutcome(o);
  }
  EFSupport S(e);
  S.RemoveAction(RootAction(e, 1));
  EXPECT_TRUE(Dominates(S, X->GetAction(1), X->GetAction(2), true, true));
  EXPECT_FALSE(Dominates(S, X->GetAction(1), X->GetAction(2), true, false));
  EXPECT_FALSE(Dominates(S, X->GetAction(1), X->GetAction(2), false, false));
}

// Only the interior outcome below action 1 tells the two actions apart.
TEST(ActionDominance, DecidedByAnInteriorOutcome) {
  FullEfg e;
  EFPlayer *p1 = e.NewPlayer(), *p2 = e.NewPlayer();
  e.AppendNode(e.RootNode(), p1, 2);
  Infoset *s2 = e.AppendNode(e.RootNode()->GetChild(1), p2, 2);
  e.AddMove(s2, e.RootNode()->GetChild(2));
  EFOutcome *bonus = e.NewOutcome();
  e.SetPayoff(bonus, 1, gNumber(1));
  e.RootNode()->GetChild(1)->SetOutcome(bonus);
  const EFSupport S(e);
  for (bool conditional : {false, true}) {
    EXPECT_TRUE(Dominates(S, RootAction(e, 1), RootAction(e, 2), true, conditional));
    EXPECT_FALSE(Dominates(S, RootAction(e, 2), RootAction(e, 1), false, conditional));
  }
}

TEST(ActionDominance, EliminationMarkingRule) {
  const gArray<int> players = [] {
    gArray<int> p(2);
    p[1] = 1;
    p[2] = 2;
    return p;
  }();
  gNullOutput out;
  {
    // Two identical actions and a third both beat: the third goes, both
    // identical ones stay.
    auto e = Matrix({{2, 2}, {2, 2}, {0, 1}});
    const EFSupport S(*e);
    TestStatus status;
    std::unique_ptr<EFSupport> T(UnDominated(S, true, false, players, out, status));
    ASSERT_TRUE(T);
    EXPECT_EQ(T->NumActions(1, 1), 2);
    EXPECT_TRUE(T->Contains(RootAction(*e, 1)));
    EXPECT_TRUE(T->Contains(RootAction(*e, 2)));
  }
  {
    // A chain: action 1 marks 2 and then 3; 2, once marked, marks nothing.
    // Polls: one per player, one per set, one per marked action.
    auto e = Matrix({{3, 3}, {2, 2}, {1, 1}});
    const EFSupport S(*e);
    TestStatus status;
    std::unique_ptr<EFSupport> T(UnDominated(S, true, false, players, out, status));
    ASSERT_TRUE(T);
    EXPECT_EQ(T->NumActions(1, 1), 1);
    EXPECT_TRUE(T->Contains(RootAction(*e, 1)));
    EXPECT_EQ(status.GetCalls(), 2 + 2 + 2);
    EXPECT_DOUBLE_EQ(status.LastProgress(), 0.5);
  }
  {
    // Nothing dominated: null.
    auto e = Matrix({{1, 0}, {0, 1}});
    TestStatus status;
    EXPECT_EQ(UnDominated(EFSupport(*e), true, false, players, out, status), nullptr);
    EXPECT_EQ(UnDominated(EFSupport(*e), false, true, players, out, status), nullptr);
  }
  {
    // An interrupt passes on.
    auto e = Matrix({{3, 3}, {2, 2}, {1, 1}});
    TestStatus status;
    status.InterruptAtPoll(3);
    EXPECT_THROW(UnDominated(EFSupport(*e), true, false, players, out, status), gSignalBreak);
  }
}

// Over the full support, unconditional action dominance is the dominance
// of the agent's strategies in the agent form.
// Returns how many of the compared pairs were dominated.
int CheckAgainstAgentForm(FullEfg &e) {
  int dominated = 0;
  std::unique_ptr<Nfg> a(AgentForm(e));
  const NFSupport N(*a);
  const EFSupport S(e);
  const gBlock<Infoset *> sets = AllPlayerInfosets(e);
  for (int k = 1; k <= sets.Length(); ++k) {
    const Infoset *s = sets[k];
    if (s->NumMembers() == 0) continue;
    for (int i = 1; i <= s->NumActions(); ++i)
      for (int j = 1; j <= s->NumActions(); ++j)
        for (bool strong : {true, false}) {
          const bool ours = Dominates(S, s->GetAction(i), s->GetAction(j), strong, false);
          EXPECT_EQ(ours, Dominates(N, a->Strategies(k)[i], a->Strategies(k)[j], strong))
              << "set " << k << " actions " << i << ", " << j << (strong ? " strong" : " weak");
          dominated += ours;
        }
  }
  return dominated;
}

TEST(ActionDominance, AgreesWithTheAgentForm) {
  for (const char *name : {"poker.efg", "absentminded.efg", "forgetful.efg"}) {
    SCOPED_TRACE(name);
    gFileInput in((std::string(ZEM_TEST_DATA) + "/" + name).c_str());
    std::unique_ptr<FullEfg> e(ReadEfgFile(in));
    ASSERT_TRUE(e);
    CheckAgainstAgentForm(*e);
  }
  int dominated = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    efgtest::RandomTreeOptions opt;
    opt.players = 2 + seed % 2;
    opt.moves = 3 + seed % 6;
    opt.perfectRecall = seed % 3 != 0;
    auto e = efgtest::RandomTree(seed, opt);
    dominated += CheckAgainstAgentForm(*e);
  }
  EXPECT_GT(dominated, 20);  // the check is not vacuous
}

}  // namespace
