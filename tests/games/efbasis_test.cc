// Extensive-form bases: node lists, equality, the dump and the
// consistency program, read through its printed solution.

#include "games/efbasis.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/gstream.h"
#include "games/efg_fixtures.h"
#include "games/efgstatus.h"
#include "support/teststatus.h"

namespace {

// Runs the test with gout captured.
bool Consistent(const EFBasis &b, gText &printed) {
  gStringOutput out, solution;
  bool answer;
  {
    gRedirect r(gout, out);
    answer = b.IsConsistent(&solution);
  }
  // The solution goes to the stream asked for, never to gout.
  EXPECT_EQ(out.Text(), gText(""));
  printed = solution.Text();
  return answer;
}

// Player 1 at the root; both children in one set of player 2.
std::unique_ptr<FullEfg> Imperfect() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(p1, 2), r);
  Infoset *s = e->NewInfoset(p2, 2);
  e->AddMove(s, r->GetChild(1));
  e->AddMove(s, r->GetChild(2));
  return e;
}

class WithTestStatus : public testing::Test {
 protected:
  void SetUp() override { previous = SetGameStatus(&status); }
  void TearDown() override { SetGameStatus(previous); }
  TestStatus status;
  gStatus *previous = nullptr;
};

}  // namespace

TEST(EFBasis, NodesAndEquality) {
  auto e = Imperfect();
  EFBasis b(*e);
  Node *m1 = e->RootNode()->GetChild(1), *m2 = e->RootNode()->GetChild(2);
  EXPECT_EQ(b.NumNodes(2, 1), 2);
  EXPECT_EQ(b.NodeNumber(m2), 2);
  EXPECT_EQ(b.NumNodes().Lengths(), e->NumInfosets());
  EXPECT_TRUE(b.RemoveNode(m1));
  EXPECT_FALSE(b.RemoveNode(m1));
  EXPECT_EQ(b.NodeNumber(m1), 0);
  EXPECT_EQ(b.NodeNumber(m2), 1);
  b.AddNode(m1);
  b.AddNode(m1);  // appended again: no duplicate check
  EXPECT_EQ(b.NumNodes(2, 1), 3);
  EXPECT_EQ(b.Nodes(2, 1)[1], m2);
  EXPECT_EQ(b.NodeNumber(m1), 2);
  // Terminal nodes are never chosen.
  Node *leaf = m1->GetChild(1);
  EXPECT_EQ(b.NodeNumber(leaf), 0);
  b.AddNode(leaf);
  EXPECT_FALSE(b.RemoveNode(leaf));
  EXPECT_EQ(b.NumNodes(2, 1), 3);

  EFBasis full(*e), copy(b);
  EXPECT_TRUE(copy == b);
  EXPECT_TRUE(full != b);
  EFBasis other(*e);
  other.SetName("other");
  EXPECT_TRUE(other == full);
  other.RemoveAction(e->RootNode()->GetInfoset()->GetAction(1));
  EXPECT_TRUE(other != full);
}

TEST(EFBasis, ChanceNodeKeepsTheIndexError) {
  auto e = efgtest::ChanceSpan();
  EFBasis b(*e);
  EXPECT_THROW(b.AddNode(e->RootNode()), gArray<EFNodeSet *>::BadIndex);
}

TEST(EFBasis, Dump) {
  auto e = Imperfect();
  e->Players()[1]->SetName("A");
  e->Players()[2]->SetName("B");
  e->RootNode()->GetChild(1)->SetName("x");
  e->RootNode()->GetChild(2)->SetName("y");
  e->RootNode()->SetName("r");
  EFBasis b(*e);
  b.RemoveNode(e->RootNode()->GetChild(1));
  gStringOutput out;
  out << b;
  EXPECT_EQ(out.Text(), gText("\nActions: \"\" { \"A\" { \"\" { \"\" \"\" } } \"B\" { \"\" { \"\" \"\" } } } "
                              "\nNodes:   { \"A\" { \"\" { \"r\" } } \"B\" { \"\" { \"y\" } } } "));
}

TEST_F(WithTestStatus, FullBasisHasAnEmptyProgram) {
  auto e = Imperfect();
  EFBasis b(*e);
  gText printed;
  EXPECT_TRUE(Consistent(b, printed));
  EXPECT_EQ(printed, gText("\nacts: { { 0 0 } }{ { 0 0 } }\nnodes: { { 0 } }{ { 0 0 } }"));
}

TEST_F(WithTestStatus, RemovedActionNeedsItsNodes) {
  // Leaving out action 1 at the root: x >= 1 and y(player 2's first member)
  // = x, minimised at 1 and 1; printed at every call.
  auto e = efgtest::PerfectInfo();
  EFBasis b(*e);
  b.RemoveAction(e->RootNode()->GetInfoset()->GetAction(1));
  gText first, second;
  EXPECT_TRUE(Consistent(b, first));
  EXPECT_EQ(first, gText("\nacts: { { 1 0 }{ 0 0 } }{ { 0 0 } }\nnodes: { { 0 }{ 0 } }{ { 1 } }"));
  EXPECT_TRUE(Consistent(b, second));
  EXPECT_EQ(second, first);
}

TEST_F(WithTestStatus, OneChosenMemberOfAPair) {
  auto e = Imperfect();
  Node *m1 = e->RootNode()->GetChild(1), *m2 = e->RootNode()->GetChild(2);
  Action *right = e->RootNode()->GetInfoset()->GetAction(2);
  // m2 is cut off: y(m2) = x(right) >= 1. With m1 chosen alone the pair
  // adds y(m2) - y(m1) >= 1, which holds.
  EFBasis b(*e);
  b.RemoveAction(right);
  b.RemoveNode(m2);
  gText printed;
  EXPECT_TRUE(Consistent(b, printed));
  EXPECT_EQ(printed, gText("\nacts: { { 0 1 } }{ { 0 0 } }\nnodes: { { 0 } }{ { 0 1 } }"));
  // With m2 chosen alone the pair asks y(m1) - y(m2) >= 1, and y(m1) has no
  // variable: infeasible, and nothing printed.
  EFBasis c(*e);
  c.RemoveAction(right);
  c.RemoveNode(m1);
  EXPECT_FALSE(Consistent(c, printed));
  EXPECT_EQ(printed, gText(""));
  // Without removed actions no node has a variable, and a pair with one
  // chosen member reads 0 >= 1.
  EFBasis d(*e);
  d.RemoveNode(m1);
  EXPECT_FALSE(Consistent(d, printed));
}

TEST_F(WithTestStatus, ChanceActionsAddNothing) {
  auto e = efgtest::ChanceSpan();
  Node *m2 = e->RootNode()->GetChild(2);
  // Nothing removed: the members below the chance move have no variables,
  // whatever the chance actions.
  EFBasis b(*e);
  gText printed;
  EXPECT_TRUE(Consistent(b, printed));
  EXPECT_EQ(printed, gText("\nacts: { { 0 0 } }\nnodes: { { 0 0 } }"));
  // Removing player 1's action 1 cuts nothing off below the chance move.
  b.RemoveAction(m2->GetInfoset()->GetAction(1));
  EXPECT_TRUE(Consistent(b, printed));
  EXPECT_EQ(printed, gText("\nacts: { { 1 0 } }\nnodes: { { 0 0 } }"));
}

TEST_F(WithTestStatus, InterruptReachesTheCaller) {
  auto e = efgtest::PerfectInfo();
  EFBasis b(*e);
  b.RemoveAction(e->RootNode()->GetInfoset()->GetAction(1));
  status.SetInterrupt();
  gStringOutput out;
  gRedirect r(gout, out);
  EXPECT_THROW(b.IsConsistent(), gSignalBreak);
}

TEST(GameStatus, SilentUntilInstalled) {
  gStatus &s = GameStatus();
  EXPECT_NO_THROW(s.Get());
  TestStatus mine;
  gStatus *before = SetGameStatus(&mine);
  EXPECT_EQ(&GameStatus(), &mine);
  SetGameStatus(before);
  EXPECT_EQ(&GameStatus(), &s);
}
