// Extensive-form supports and their active-information variant.

#include "games/efsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/efg_files.h"
#include "games/efg_fixtures.h"

using efgtest::Load;

namespace {

// Checks supports, the choice of actions kept at each information set, through editing,
// comparison, copying, reachability counts and printing. The variant with active flags is then
// tested against a recomputation from scratch: Flags takes a snapshot of its state and
// FlagsMatchReachability derives the same state from the tree. Supports point at actions of one
// particular game, so each test creates the game first and takes sets and actions from that same
// object. The parameterised test near the end runs once for each file named here.
const char *kFixtures[] = {"poker.efg", "entry.efg", "forgetful.efg", "absentminded.efg"};

// Every flag of an active-info support, sets (chance included) then nodes.
std::vector<bool> Flags(const EFSupportWithActiveInfo &s, const FullEfg &e) {
  // The order of the entries is fixed by player, set and preorder position, so two snapshots of
  // the same unchanged tree can be compared entry by entry.
  std::vector<bool> flags;
  for (int pl = 0; pl <= e.NumPlayers(); ++pl) {
    // Chance is player 0 and is fetched through its own accessor; Players() is indexed from 1
    // here.
    const EFPlayer *p = pl == 0 ? e.Chance() : e.Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i) flags.push_back(s.InfosetIsActive(pl, i));
  }
  std::vector<Node *> pre;
  FullEfg::Preorder(e.RootNode(), pre);
  // Terminal nodes have no set and no action to choose, so they add no entry.
  for (const Node *n : pre)
    if (n->IsNonterminal()) flags.push_back(s.NodeIsActive(n));
  return flags;
}

// The invariant: a node is active exactly when reachable, a set exactly
// when one of its members is.
bool FlagsMatchReachability(const EFSupportWithActiveInfo &s, const FullEfg &e) {
  // Works from the support's actions alone, so a flag that went stale during incremental updates
  // shows up as a mismatch.
  std::vector<Node *> pre;
  FullEfg::Preorder(e.RootNode(), pre);
  for (const Node *n : pre) {
    if (n->IsTerminal()) continue;
    bool reach = true;
    // GetAction on a node is the action that leads into it. The walk stops at the root, which has
    // no parent, so the root counts as reachable whatever the support holds.
    for (const Node *m = n; m->GetParent(); m = m->GetParent()) reach = reach && s.Contains(m->GetAction());
    if (s.NodeIsActive(n) != reach) return false;
    const Infoset *t = n->GetInfoset();
    bool any = false;
    // Members later in preorder have not been checked themselves yet. That is enough, because a
    // wrong flag on one of them makes the outer loop return false when it gets there.
    for (int k = 1; k <= t->NumMembers(); ++k) any = any || s.NodeIsActive(t->GetMember(k));
    if (s.InfosetIsActive(t) != any) return false;
  }
  return true;
}

// One set of player 1 with three actions at the root.
std::unique_ptr<FullEfg> ThreeActions() {
  auto e = std::make_unique<FullEfg>();
  e->AddMove(e->NewInfoset(e->NewPlayer(), 3), e->RootNode());
  return e;
}

}  // namespace

TEST(EFSupport, AddKeepsActionOrder) {
  auto e = ThreeActions();
  EFSupport s(*e);
  Infoset *root = e->RootNode()->GetInfoset();
  EXPECT_EQ(s.NumActions(1, 1), 3);
  EXPECT_TRUE(s.RemoveAction(root->GetAction(2)));
  // The second removal finds nothing to remove and reports that by returning false.
  EXPECT_FALSE(s.RemoveAction(root->GetAction(2)));
  // Positions close up after a removal: with actions 1 and 3 left, action 3 sits at position 2.
  EXPECT_EQ(s.ActionNumber(root->GetAction(3)), 2);
  s.AddAction(root->GetAction(2));
  ASSERT_EQ(s.NumActions(root), 3);
  // Action 2 must go back between 1 and 3, not to the end of the list.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.Actions(1, 1)[i], root->GetAction(i));
  s.AddAction(root->GetAction(2));  // present: nothing changes
  EXPECT_EQ(s.NumActions(1, 1), 3);
  for (int i = 1; i <= 3; ++i) s.RemoveAction(root->GetAction(i));
  EXPECT_FALSE(s.HasActiveActionAt(root));
  s.AddAction(root->GetAction(3));  // an empty set appends
  s.AddAction(root->GetAction(1));
  EXPECT_EQ(s.Actions(root)[1], root->GetAction(1));
  EXPECT_EQ(s.Actions(root)[2], root->GetAction(3));
  // The third argument is the action's number in the game, not its position: the support holds two
  // actions here, yet 3 is found and 2 is not.
  EXPECT_TRUE(s.Contains(1, 1, 3));
  EXPECT_FALSE(s.Contains(1, 1, 2));
}

TEST(EFSupport, EqualityAssignmentAndGames) {
  // Two games of the same shape but separate objects, so that c belongs to a different game than a
  // and b.
  auto e = efgtest::PerfectInfo(), other = efgtest::PerfectInfo();
  EFSupport a(*e), b(*e), c(*other);
  b.SetName("named");
  // Names play no part in equality: b is already named and a is not.
  EXPECT_TRUE(a == b);
  b.RemoveAction(e->RootNode()->GetInfoset()->GetAction(1));
  EXPECT_TRUE(a != b);
  a = b;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetName(), gText("named"));
  a = c;  // another game: nothing changes
  EXPECT_TRUE(a == b);
  EXPECT_EQ(&a.Game(), e.get());
  // Membership goes by the action object. Action 2 of this game is in a, but the action with the
  // same number in the other game is not.
  EXPECT_FALSE(a.Contains(other->RootNode()->GetInfoset()->GetAction(2)));
  EXPECT_THROW(a.ActionNumber(other->RootNode()->GetInfoset()->GetAction(2)), Efg::Exception);
  EFSupport copy(b);
  EXPECT_TRUE(copy == b);
  EXPECT_EQ(copy.GetName(), gText("named"));
}

TEST(EFSupport, HasEveryActionOfTheGameAsItIsNow) {
  auto e = Load("poker.efg");
  Infoset *s = e->Players()[1]->GetInfoset(1);
  EFSupport full(*e), part(*e);
  EXPECT_TRUE(full.HasEveryAction());
  part.RemoveAction(s->GetAction(2));
  EXPECT_FALSE(part.HasEveryAction());
  part.AddAction(s->GetAction(2));
  EXPECT_TRUE(part.HasEveryAction());
  // The game grows past the support: an action, then a set, then a player.
  e->InsertAction(s);
  // The support was filled when it was built and does not follow the game, so the inserted action
  // is missing from it.
  EXPECT_FALSE(full.HasEveryAction());
  EXPECT_TRUE(EFSupport(*e).HasEveryAction());
  EFSupport before(*e);
  e->NewInfoset(e->Players()[2], 2);
  // The new set has no member nodes, yet its two actions already count as missing.
  EXPECT_FALSE(before.HasEveryAction());
  EFSupport twoPlayers(*e);
  e->NewPlayer();
  // A player without any set is enough to make an older support incomplete.
  EXPECT_FALSE(twoPlayers.HasEveryAction());
  EXPECT_TRUE(EFSupport(*e).HasEveryAction());
}

// Copies and assignments share storage until one side changes: every
// change stays with the support it was made on.
TEST(EFSupport, CopiesChangeIndependently) {
  auto e = ThreeActions();
  Infoset *root = e->RootNode()->GetInfoset();
  EFSupport a(*e);
  EFSupport b(a), c(*e);
  c = a;
  EXPECT_TRUE(b.RemoveAction(root->GetAction(1)));
  EXPECT_EQ(a.NumActions(1, 1), 3);
  EXPECT_EQ(c.NumActions(1, 1), 3);
  EXPECT_EQ(b.NumActions(1, 1), 2);
  EXPECT_TRUE(a.RemoveAction(root->GetAction(3)));
  // By now a holds actions 1 and 2, b holds 2 and 3, and c still holds all three.
  EXPECT_EQ(a.Actions(root)[2], root->GetAction(2));
  EXPECT_EQ(c.Actions(root)[3], root->GetAction(3));
  EXPECT_EQ(b.Actions(root)[2], root->GetAction(3));
  {
    // Here the copy stays untouched and the source changes, the reverse of the first case above.
    const EFSupport d(b);
    b.AddAction(root->GetAction(1));
    EXPECT_EQ(d.NumActions(1, 1), 2);
  }
  EXPECT_EQ(b.NumActions(1, 1), 3);
  // Equality compares contents: b lost and regained action 1, and matches c again.
  EXPECT_TRUE(b == c);
  EXPECT_FALSE(a == c);
  // The game has one player, so index 2 is out of range and must throw.
  EXPECT_THROW(a.NumActions(2, 1), gArray<EFActionSet *>::BadIndex);
}

TEST(EFSupport, ChanceActionsAreAlwaysIn) {
  auto e = Load("poker.efg");
  ASSERT_TRUE(e);
  EFSupport s(*e);
  const Infoset *deal = e->RootNode()->GetInfoset();
  EXPECT_TRUE(s.Contains(deal->GetAction(2)));
  EXPECT_EQ(s.NumActions(deal), 2);
  // For chance the game's own array is handed out, which is why the addresses are compared and not
  // just the contents.
  EXPECT_EQ(&s.Actions(deal), &deal->Actions());
  // Position lookup covers personal players only, although Contains and NumActions accept chance.
  EXPECT_THROW(s.ActionNumber(deal->GetAction(1)), gArray<EFActionSet *>::BadIndex);
}

TEST(EFSupport, SequencesAndReachability) {
  auto e = Load("entry.efg");
  ASSERT_TRUE(e);
  EFSupport s(*e);
  // Player 1: 1 + 2 + 2 actions at reachable sets; player 2: 1 + 2.
  EXPECT_EQ(s.NumSequences(1), 5);
  // The leading 1 in each count is the empty sequence.
  EXPECT_EQ(s.NumSequences(2), 3);
  EXPECT_EQ(s.NumSequences(0), 1);
  EXPECT_EQ(s.NumSequences(3), 1);
  // The total is 5 + 3; the single sequence reported for chance is not added.
  EXPECT_EQ(s.TotalNumSequences(), 8);
  Node *root = e->RootNode();
  Action *in = root->GetInfoset()->GetAction(2);
  // Both members of the entrant's second set lie below In: listed once.
  gList<Infoset *> below = s.ReachableInfosets(root, in);
  ASSERT_EQ(below.Length(), 2);
  EXPECT_EQ(below[1], root->GetChild(2)->GetInfoset());
  EXPECT_EQ(below[2], e->Players()[1]->GetInfoset(2));
  // Player 2's node and the two members of the entrant's second set. The start node is not
  // counted, which is why the call without an action also gives 3.
  EXPECT_EQ(s.ReachableNonterminalNodes(root, in).Length(), 3);
  EXPECT_EQ(s.ReachableNonterminalNodes(root, root->GetInfoset()->GetAction(1)).Length(), 0);
  EXPECT_EQ(s.ReachableNonterminalNodes(root).Length(), 3);
  s.RemoveAction(in);
  EXPECT_FALSE(s.IsReachable(e->Players()[1]->GetInfoset(2)));
  // The second set is now out of reach, so its two actions drop out: the empty sequence and action
  // 1 remain.
  EXPECT_EQ(s.NumSequences(1), 2);
  EXPECT_EQ(s.ReachableInfosets(e->Players()[1]).Length(), 1);
  EXPECT_EQ(e->ReachableTerminalNodes(root, s).Length(), 1);
  EXPECT_EQ(e->ReachableNodes(root, s).Length(), 2);
  // Unlike the support's own method, the game's version counts the start node: the root is the one
  // nonterminal node left, and the leaf after action 1 makes two nodes in all.
  EXPECT_EQ(e->ReachableNonterminalNodes(root, s).Length(), 1);
  EXPECT_EQ(e->ReachableInfosets(root, s).Length(), 1);
  EFSupport full(*e);
  EXPECT_EQ(e->ReachableTerminalNodes(root, full), e->TerminalNodes());
}

TEST(EFSupport, TextForm) {
  auto e = efgtest::PerfectInfo();
  EFSupport s(*e);
  s.SetName("S");
  e->RootNode()->GetInfoset()->SetName("top");
  e->RootNode()->GetInfoset()->GetAction(1)->SetName("L");
  e->RootNode()->GetInfoset()->GetAction(2)->SetName("R");
  s.RemoveAction(e->RootNode()->GetInfoset()->GetAction(1));
  gStringOutput out;
  out << s;
  // The removed L is left out, and unnamed sets and actions print as empty quotes. The trailing
  // space is part of the format.
  EXPECT_EQ(out.Text(), gText("\"S\" { \"Alice\" { \"top\" { \"R\" } \"\" { \"\" \"\" } } "
                              "\"Bob\" { \"\" { \"\" \"\" } } } "));
}

class ActiveInfoFixture : public testing::TestWithParam<const char *> {};

TEST_P(ActiveInfoFixture, RemovingAndAddingBackRestoresEveryFlag) {
  auto e = Load(GetParam());
  ASSERT_TRUE(e);
  // The braces matter: with parentheses this line would declare a function taking a pointer named
  // e.
  EFSupportWithActiveInfo s{EFSupport(*e)};
  const std::vector<bool> start = Flags(s, *e);
  EXPECT_TRUE(FlagsMatchReachability(s, *e));
  for (int pl = 1; pl <= e->NumPlayers(); ++pl)
    for (int i = 1; i <= e->Players()[pl]->NumInfosets(); ++i) {
      const Infoset *t = e->Players()[pl]->GetInfoset(i);
      for (int k = 1; k <= t->NumActions(); ++k) {
        EXPECT_TRUE(s.RemoveAction(t->GetAction(k)));
        EXPECT_TRUE(FlagsMatchReachability(s, *e));
        s.AddAction(t->GetAction(k));
        // Each action is put back before the next is removed, so one snapshot serves the whole
        // loop.
        EXPECT_EQ(Flags(s, *e), start);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Efg, ActiveInfoFixture, testing::ValuesIn(kFixtures));

TEST(EFSupportWithActiveInfo, RemovingTheOnlyAction) {
  auto e = Load("entry.efg");
  ASSERT_TRUE(e);
  EFSupportWithActiveInfo s{EFSupport(*e)};
  Node *root = e->RootNode();
  Infoset *top = root->GetInfoset(), *respond = root->GetChild(2)->GetInfoset();
  Infoset *after = e->Players()[1]->GetInfoset(2);
  EXPECT_TRUE(s.HasActiveActionsAtActiveInfosets());
  EXPECT_TRUE(s.HasActiveActionsAtActiveInfosetsAndNoOthers());
  gList<Infoset *> gone;
  s.RemoveActionReturningDeletedInfosets(top->GetAction(1), gone);
  // Nothing lies below action 1 but a leaf, so no set loses its last active member.
  EXPECT_EQ(gone.Length(), 0);
  s.RemoveActionReturningDeletedInfosets(top->GetAction(2), gone);
  // The set keeps its flag, everything below goes, in the order of the walk.
  EXPECT_TRUE(s.InfosetIsActive(top));
  ASSERT_EQ(gone.Length(), 2);
  EXPECT_EQ(gone[1], respond);
  EXPECT_EQ(gone[2], after);
  EXPECT_FALSE(s.InfosetIsActive(after));
  EXPECT_EQ(s.ReachableNodesInInfoset(after).Length(), 0);
  // The top set is active but has no action left, which is what this test rejects.
  EXPECT_FALSE(s.HasActiveActionsAtActiveInfosets());
  s.AddAction(top->GetAction(2));
  EXPECT_TRUE(s.HasActiveActionsAtActiveInfosets());
  EXPECT_EQ(s.ReachableNodesInInfoset(after).Length(), 2);
  // An inactive set with actions fails the stricter test only.
  s.RemoveAction(top->GetAction(2));
  s.AddAction(top->GetAction(1));
  EXPECT_TRUE(s.HasActiveActionsAtActiveInfosets());
  // Only action 1 is kept at the top, so the two sets below are inactive while still holding their
  // actions.
  EXPECT_FALSE(s.HasActiveActionsAtActiveInfosetsAndNoOthers());
}

TEST(EFSupportWithActiveInfo, PartialSupportAtStart) {
  auto e = Load("poker.efg");
  ASSERT_TRUE(e);
  EFSupport base(*e);
  base.RemoveAction(e->Players()[1]->GetInfoset(1)->GetAction(1));
  // The flags must be worked out from a support that already lacks an action, not assumed to be
  // all on.
  EFSupportWithActiveInfo s(base);
  EXPECT_TRUE(FlagsMatchReachability(s, *e));
  const Infoset *raise = e->Players()[2]->GetInfoset(1);
  gList<const Node *> live = s.ReachableNodesInInfoset(raise);
  ASSERT_EQ(live.Length(), 1);
  // Member 1 lies below the removed action, so only member 2 is still reached.
  EXPECT_EQ(live[1], raise->GetMember(2));
  EXPECT_EQ(s.ReachableNodesInInfoset(e->RootNode()->GetInfoset()).Length(), 1);
}
