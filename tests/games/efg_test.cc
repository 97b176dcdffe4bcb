// The extensive-form model: construction, numbering by the sorting pass,
// the read-only queries, and copies of a game or a subtree.

#include "games/efg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "games/efg_fixtures.h"

using efgtest::Broken;
using efgtest::Shape;

// A game without moves is one terminal node. The root is its own subgame root and the single entry
// of TerminalNodes. Lists count from 1, and the ASSERT on the length keeps t[1] from being read
// when the list is empty.
TEST(Efg, NewGame) {
  FullEfg e;
  EXPECT_EQ(e.GetTitle(), gText("UNTITLED"));
  EXPECT_EQ(e.Comment(), gText(""));
  EXPECT_EQ(e.NumPlayers(), 0);
  EXPECT_EQ(e.NumOutcomes(), 0);
  EXPECT_EQ(e.RevisionNumber(), 0);
  EXPECT_FALSE(e.IsDirty());
  EXPECT_TRUE(e.RootNode()->IsTerminal());
  EXPECT_EQ(e.RootNode()->GetSubgameRoot(), e.RootNode());
  EXPECT_EQ(e.Chance()->GetNumber(), 0);
  EXPECT_TRUE(e.Chance()->IsChance());
  gList<const Node *> t = e.TerminalNodes();
  ASSERT_EQ(t.Length(), 1);
  EXPECT_EQ(t[1], e.RootNode());
  EXPECT_EQ(e.GetLexicon(), nullptr);
  EXPECT_EQ(e.GetReducedNfg(), nullptr);
  EXPECT_EQ(e.GetAgentNfg(), nullptr);
  EXPECT_EQ(Efg::Exception().Message(), gText("Efg error"));
}

TEST(Efg, PerfectInformationNumbering) {
  auto e = efgtest::PerfectInfo();
  EXPECT_EQ(Shape(*e), "1:1(2:1(t t) 1:2(t t))");
  EXPECT_EQ(Broken(*e), "");
  Node *r = e->RootNode();
  EXPECT_EQ(r->GetNumber(), 1);
  // Preorder numbers a whole subtree before the next sibling: the root is 1, its first child 2,
  // that child's leaves 3 and 4, so the second child gets 5.
  EXPECT_EQ(r->GetChild(1)->GetNumber(), 2);
  EXPECT_EQ(r->GetChild(2)->GetNumber(), 5);
  EXPECT_EQ(e->NumPlayerInfosets(), 3);
  EXPECT_EQ(e->TotalNumInfosets(), 3);
  // Three personal sets with two actions each give 6 entries.
  EXPECT_EQ(e->BehavProfileLength(), 6);
  gArray<int> sets = e->NumInfosets();
  EXPECT_EQ(sets[1], 2);
  EXPECT_EQ(sets[2], 1);
  // Both vectors are indexed by (player, set), with as many entries per player as that player has
  // sets: 2 for player 1 and 1 for player 2.
  gPVector<int> acts = e->NumActions(), mem = e->NumMembers();
  EXPECT_EQ(acts.Lengths(), sets);
  EXPECT_EQ(mem.Lengths(), sets);
  EXPECT_EQ(acts(1, 2), 2);
  EXPECT_EQ(mem(2, 1), 1);
  // Flat order is player-major.
  EXPECT_EQ(acts.Length(), 3);

  // The leaves come in preorder, so the first is the leftmost one and the fourth the rightmost.
  gList<const Node *> t = e->TerminalNodes();
  ASSERT_EQ(t.Length(), 4);
  EXPECT_EQ(t[1], r->GetChild(1)->GetChild(1));
  EXPECT_EQ(t[4], r->GetChild(2)->GetChild(2));
}

TEST(Efg, SortingMovesEmptiedSetsBehind) {
  auto e = efgtest::PerfectInfo();
  EFPlayer *p1 = e->Players()[1];
  Node *r = e->RootNode();
  // A third set of player 1 below player 2's node: preorder puts it second.
  Infoset *c = e->NewInfoset(p1, 2);
  e->AddMove(c, r->GetChild(1)->GetChild(1));
  // AddMove ran the sorting pass. Preorder meets the root's set, then c below player 2's node, and
  // only then the set of the root's second child, so c takes number 2 and that set moves to 3.
  EXPECT_EQ(c->GetNumber(), 2);
  EXPECT_EQ(p1->GetInfoset(3), r->GetChild(2)->GetInfoset());
  // Deleting player 2's subtree empties c, which moves behind the others.
  e->DeleteTree(r->GetChild(1)->GetChild(1));
  // Deleting the tree only takes the member away. The set itself stays with its player, so the
  // pointer c can still be used here.
  EXPECT_EQ(c->NumMembers(), 0);
  EXPECT_EQ(p1->GetInfoset(3), c);
  EXPECT_EQ(c->GetNumber(), 3);
  EXPECT_EQ(r->GetChild(2)->GetInfoset()->GetNumber(), 2);
  EXPECT_EQ(Broken(*e), "");
}

TEST(Efg, PartitionReversesTwoTrailingEmptySets) {
  auto e = efgtest::PerfectInfo();
  EFPlayer *p1 = e->Players()[1];
  // New sets are appended behind the two that player 1 already has, hence the numbers 3 and 4
  // before any sorting.
  Infoset *e1 = e->NewInfoset(p1, 1), *e2 = e->NewInfoset(p1, 3);
  EXPECT_EQ(e1->GetNumber(), 3);
  EXPECT_EQ(e2->GetNumber(), 4);
  // A move on a non-terminal node changes nothing but runs the pass: the
  // first empty set is swapped with the last, so the two change places.
  e->AddMove(p1->GetInfoset(1), e->RootNode());
  EXPECT_EQ(p1->GetInfoset(3), e2);
  EXPECT_EQ(p1->GetInfoset(4), e1);
  EXPECT_EQ(e2->GetNumber(), 3);
  EXPECT_EQ(e1->GetNumber(), 4);
}

TEST(Efg, ChanceSetsAndProbabilities) {
  auto e = efgtest::ChanceSpan();
  EXPECT_EQ(Shape(*e), "c1(1:1(t t) 1:1(t t))");
  EXPECT_EQ(Broken(*e), "");
  Node *r = e->RootNode();
  Infoset *cs = r->GetInfoset(), *s = r->GetChild(1)->GetInfoset();
  EXPECT_EQ(e->NumChanceInfosets(), 1);
  EXPECT_EQ(e->NumChanceActions(), 2);
  // Actions are counted per set and not per member: player 1's set has two members, yet adds 2 and
  // not 4.
  EXPECT_EQ(e->NumPlayerActions(), 2);
  EXPECT_EQ(e->TotalNumInfosets(), 2);
  EXPECT_EQ(e->ChanceProb(cs, 1), gNumber(gRational(gInteger(1), gInteger(2))));
  EXPECT_EQ(e->ChanceProb(cs->GetAction(2)), gNumber(gRational(gInteger(1), gInteger(2))));
  // Exact 0 at a personal set, whatever the action.
  EXPECT_EQ(e->ChanceProb(s, 1), gNumber(0));
  EXPECT_EQ(e->ChanceProb(s, 1).Precision(), precRATIONAL);
  EXPECT_EQ(e->ChanceProb(s->GetAction(2)), gNumber(0));
  // At a chance set the index does reach the probability array, so a third action of two ends in
  // the container's own exception.
  EXPECT_THROW(e->ChanceProb(cs, 3), gArray<gNumber>::BadIndex);
  EXPECT_EQ(s->NumMembers(), 2);
  EXPECT_EQ(s->GetMember(1), r->GetChild(1));
  // The number is the position in the member list. A terminal node belongs to no set and therefore
  // has no such position, which is an exception and not 0.
  EXPECT_EQ(r->GetChild(2)->NumberInInfoset(), 2);
  EXPECT_THROW(r->GetChild(1)->GetChild(1)->NumberInInfoset(), Efg::Exception);

  gStringOutput out;
  cs->PrintActions(out);
  s->GetAction(1)->SetName("say \"hi\"");
  s->PrintActions(out);
  // Both calls write into the same stream, so the two texts follow each other directly. A chance
  // set prints each action name with its probability, a personal set the names alone, and a quote
  // inside a name gets a backslash.
  EXPECT_EQ(out.Text(), gText("{ \"\" 1/2 \"\" 1/2 }{ \"say \\\"hi\\\"\" \"\" }"));

  // The caller owns the returned lists, so they go straight into unique_ptr.
  std::unique_ptr<gList<Action *>> acts(s->ActionList());
  std::unique_ptr<gList<const Node *>> mem(s->MemberList());
  EXPECT_EQ(acts->Length(), 2);
  EXPECT_EQ((*acts)[2], s->GetAction(2));
  EXPECT_EQ((*mem)[2], r->GetChild(2));
  // The chance set is left out, which leaves one entry although the game has two sets.
  gBlock<Infoset *> all = AllPlayerInfosets(*e);
  ASSERT_EQ(all.Length(), 1);
  EXPECT_EQ(all[1], s);
}

TEST(Efg, PathsAndSiblings) {
  auto e = efgtest::ChanceSpan();
  Node *r = e->RootNode(), *a = r->GetChild(1), *b = r->GetChild(2);
  Node *aa = a->GetChild(2);
  // A node counts as its own predecessor.
  EXPECT_TRUE(e->IsPredecessor(a, a));
  EXPECT_TRUE(e->IsPredecessor(r, aa));
  EXPECT_FALSE(e->IsPredecessor(aa, r));
  EXPECT_FALSE(e->IsPredecessor(b, aa));
  EXPECT_TRUE(e->IsSuccessor(aa, r));
  EXPECT_FALSE(e->IsSuccessor(r, aa));

  EXPECT_EQ(a->NextSibling(), b);
  EXPECT_EQ(b->NextSibling(), nullptr);
  EXPECT_EQ(b->PriorSibling(), a);
  EXPECT_EQ(a->PriorSibling(), nullptr);
  // The root has no parent, so it has neither a sibling nor an action leading to it; the first
  // gives null, the second throws.
  EXPECT_EQ(r->NextSibling(), nullptr);
  EXPECT_EQ(aa->GetAction(), a->GetInfoset()->GetAction(2));
  EXPECT_THROW(r->GetAction(), Efg::Exception);

  Infoset *cs = r->GetInfoset(), *s = a->GetInfoset();
  // An action is on the path only when the path takes that very branch: aa is reached by action 1
  // of cs and then action 2 of s.
  EXPECT_TRUE(IsOnPathToNode(cs->GetAction(1), aa));
  EXPECT_FALSE(IsOnPathToNode(cs->GetAction(2), aa));
  EXPECT_TRUE(IsOnPathToNode(s->GetAction(2), aa));
  EXPECT_FALSE(IsOnPathToNode(cs->GetAction(1), r));
  EXPECT_TRUE(IsOnPathToNode(s, aa));
  // The node itself is tested too, so a member of s lies on its own path.
  EXPECT_TRUE(IsOnPathToNode(s, a));
  // The root is never tested, though it is a member of cs.
  EXPECT_FALSE(IsOnPathToNode(cs, r));
  // The root is left out for deeper nodes as well, so cs is not found even though the path to aa
  // starts there.
  EXPECT_FALSE(IsOnPathToNode(cs, aa));
}

TEST(Efg, LookupsByIndex) {
  auto e = efgtest::PerfectInfo();
  EFPlayer *p1 = e->Players()[1];
  EXPECT_EQ(e->GetInfosetByIndex(p1, 2), e->RootNode()->GetChild(2)->GetInfoset());
  EXPECT_EQ(e->GetInfosetByIndex(p1, 3), nullptr);
  EFOutcome *o = e->NewOutcome();
  EXPECT_EQ(o->GetNumber(), 1);
  EXPECT_EQ(e->GetOutcomeByIndex(1), o);
  EXPECT_EQ(e->GetOutcomeByIndex(2), nullptr);
  // The outcome gets the number asked for although it is only the second one, and lookups go by
  // that number. Reindex then replaces 7 by the position, 2.
  EFOutcome *o7 = e->CreateOutcomeByIndex(7);
  EXPECT_EQ(o7->GetNumber(), 7);
  EXPECT_EQ(e->GetOutcomeByIndex(7), o7);
  e->Reindex();
  EXPECT_EQ(o7->GetNumber(), 2);
  EXPECT_EQ(o7->Payoffs().Length(), 2);
  EXPECT_EQ(o7->Payoffs()[2], gNumber(0));
}

namespace {

// The ASSERTs on the counts guard the loops, which index both games with the same i. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void ExpectSameGame(const FullEfg &a, const FullEfg &b) {
  EXPECT_EQ(Shape(a), Shape(b));
  EXPECT_EQ(a.GetTitle(), b.GetTitle());
  EXPECT_EQ(a.Comment(), b.Comment());
  ASSERT_EQ(a.NumPlayers(), b.NumPlayers());
  for (int i = 1; i <= a.NumPlayers(); ++i)
    EXPECT_EQ(a.Players()[i]->GetName(), b.Players()[i]->GetName());
  ASSERT_EQ(a.NumOutcomes(), b.NumOutcomes());
  for (int i = 1; i <= a.NumOutcomes(); ++i) {
    EXPECT_EQ(a.Outcomes()[i]->GetName(), b.Outcomes()[i]->GetName());
    EXPECT_EQ(a.Outcomes()[i]->Payoffs(), b.Outcomes()[i]->Payoffs());
  }
}

}  // namespace

TEST(Efg, WholeCopySharesNothing) {
  auto e = efgtest::ChanceSpan();
  e->SetTitle("spans");
  e->SetComment("two deals");
  Node *r = e->RootNode();
  // One probability is a double and the other a rational, so the copy is tested with both kinds of
  // number.
  e->SetChanceProb(r->GetInfoset(), 1, gNumber(0.25));
  e->SetChanceProb(r->GetInfoset(), 2, gNumber(gRational(gInteger(3), gInteger(4))));
  EFOutcome *o = e->NewOutcome();
  o->SetName("win");
  e->SetPayoff(o, 1, gNumber(5));
  // One outcome sits on two nodes; the copy must point to its own single outcome and not to the
  // one of the source.
  r->GetChild(2)->GetChild(1)->SetOutcome(o);
  r->GetChild(1)->SetOutcome(o);
  r->GetChild(1)->SetName("left");
  r->GetChild(1)->GetInfoset()->SetName("s");
  r->GetChild(1)->GetInfoset()->GetAction(2)->SetName("b");
  e->MarkSubgame(r->GetChild(1));  // not legal: the set spans both deals

  FullEfg c(*e, nullptr);
  ExpectSameGame(*e, c);
  EXPECT_EQ(Broken(c), "");
  // The edits above moved the source's counter, but a copy starts again from 0.
  EXPECT_EQ(c.RevisionNumber(), 0);
  EXPECT_FALSE(c.IsDirty());
  EXPECT_EQ(c.ChanceProb(c.RootNode()->GetInfoset(), 1), gNumber(0.25));
  EXPECT_EQ(c.ChanceProb(c.RootNode()->GetInfoset(), 2),
            gNumber(gRational(gInteger(3), gInteger(4))));
  Node *cl = c.RootNode()->GetChild(1);
  EXPECT_EQ(cl->GetName(), gText("left"));
  EXPECT_EQ(cl->GetInfoset()->GetName(), gText("s"));
  EXPECT_EQ(cl->GetInfoset()->GetAction(2)->GetName(), gText("b"));
  EXPECT_EQ(cl->GetOutcome(), c.Outcomes()[1]);

  // The address lists cover nodes, players, chance, sets, actions and outcomes; a single common
  // address would mean that the two games share an object.
  std::vector<const void *> mine = efgtest::Objects(*e), theirs = efgtest::Objects(c);
  std::set<const void *> seen(mine.begin(), mine.end());
  for (const void *p : theirs) EXPECT_EQ(seen.count(p), 0u);
  std::vector<Node *> pre;
  FullEfg::Preorder(c.RootNode(), pre);
  for (Node *n : pre) {
    EXPECT_EQ(n->GetGame(), &c);
    if (n->GetInfoset()) {
      EXPECT_EQ(n->GetInfoset()->GetGame(), &c);
    }
  }
}

TEST(Efg, SubtreeCopy) {
  // Chance at the root; player 1 after each deal in separate sets; after
  // deal 2 a chance set of its own and a set of player 2.
  FullEfg e;
  EFPlayer *p1 = e.NewPlayer(), *p2 = e.NewPlayer();
  Node *r = e.RootNode();
  e.AddMove(e.NewInfoset(e.Chance(), 2), r);
  e.AddMove(e.NewInfoset(p1, 2), r->GetChild(1));
  Infoset *lonely = e.NewInfoset(e.Chance(), 3);  // an empty chance set
  e.AddMove(e.NewInfoset(p2, 2), r->GetChild(1)->GetChild(1));
  e.AddMove(e.NewInfoset(p1, 2), r->GetChild(2));
  ASSERT_EQ(e.NumChanceInfosets(), 2);
  // The value 0.5 marks this set, so that it can be recognised in the copy after the two chance
  // sets have changed places.
  e.SetChanceProb(lonely, 1, gNumber(0.5));

  Node *sub = r->GetChild(2);
  // The copied node is not a subgame root here, yet its copy becomes the root of a game and must
  // be marked as one.
  ASSERT_NE(sub->GetSubgameRoot(), sub);
  FullEfg c(e, sub);
  EXPECT_EQ(Shape(c), "1:1(t t)");
  EXPECT_EQ(c.RootNode()->GetSubgameRoot(), c.RootNode());
  // Personal sets are treated differently from chance sets: those without a member in the subtree
  // are dropped, so player 1 keeps one of two sets and player 2 none.
  EXPECT_EQ(c.Players()[1]->NumInfosets(), 1);
  EXPECT_EQ(c.Players()[2]->NumInfosets(), 0);
  // Both chance sets stay, though neither has a member now; the partition
  // of the sorting pass swaps the two empty sets.
  ASSERT_EQ(c.NumChanceInfosets(), 2);
  EXPECT_EQ(c.Chance()->GetInfoset(1)->NumMembers(), 0);
  EXPECT_EQ(c.Chance()->GetInfoset(2)->NumMembers(), 0);
  // The set with three actions was number 2 and is now 1, while the root's set with two actions
  // went from 1 to 2.
  EXPECT_EQ(c.ChanceProb(c.Chance()->GetInfoset(1), 1), gNumber(0.5));
  EXPECT_EQ(c.Chance()->GetInfoset(2)->NumActions(), 2);
  EXPECT_EQ(Broken(c), "");
}
