// The edits of an extensive form: one table of rows, each with its result,
// whether it counts as an edit, and the tree afterwards; then the cases
// that need more than a row (null arguments, container errors, subgames).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "games/efg.h"
#include "games/efg_fixtures.h"

using efgtest::Broken;
using efgtest::Shape;

namespace {

// One row of the table. The test builds the game with make, copies it and runs act on the copy, so
// act must find its nodes, sets and players in the game it is given.
struct EditRow {
  // Also the name of the test instance, so it must be unique and made of characters that
  // GoogleTest accepts in a test name.
  const char *name;
  std::function<std::unique_ptr<FullEfg>()> make;
  // Runs the edit on the game and checks its result and side effects
  // beyond the shape.
  std::function<bool(FullEfg &)> act;
  // Whether the revision number and the dirty flag have moved after act. This covers all that act
  // does: a row that calls NewInfoset as preparation has true here even when the edit under test
  // is refused.
  bool edit;
  // The tree afterwards; "=" for unchanged.
  std::string after;
  // Whether the sorting pass is expected to have run last.
  bool sorted = true;
};

// Follows child numbers, counted from 1, down from the root: {2, 1} is the first child of the
// root's second child. Every step must exist. The path is looked up at the time of the call, so
// after an edit it may lead to another node than before.
Node *At(FullEfg &e, std::initializer_list<int> path) {
  Node *n = e.RootNode();
  for (int i : path) n = n->GetChild(i);
  return n;
}

// Lets the rows name this builder in the same way as the ones below.
std::unique_ptr<FullEfg> PerfectInfo() { return efgtest::PerfectInfo(); }

// PerfectInfo with three outcomes: #1 on the left leaf of player 2, #2 on
// player 2's node, #3 on the root.
std::unique_ptr<FullEfg> WithOutcomes() {
  auto e = efgtest::PerfectInfo();
  for (int i = 1; i <= 3; ++i) {
    EFOutcome *o = e->NewOutcome();
    // Outcome i pays i to player 1 and -i to player 2, so each outcome can be told from the others
    // by its payoffs.
    e->SetPayoff(o, 1, gNumber(i));
    e->SetPayoff(o, 2, gNumber(-i));
  }
  At(*e, {1, 1})->SetOutcome(e->Outcomes()[1]);
  At(*e, {1})->SetOutcome(e->Outcomes()[2]);
  e->RootNode()->SetOutcome(e->Outcomes()[3]);
  return e;
}

// PerfectInfo with player 2's node marked as a subgame root.
std::unique_ptr<FullEfg> MarkedLeft() {
  auto e = efgtest::PerfectInfo();
  // The mark is possible because player 2's set has this node as its only member and so does not
  // reach outside the subtree.
  e->MarkSubgame(e->RootNode()->GetChild(1));
  return e;
}

// Player 1 at the root; both children in one set of player 2.
std::unique_ptr<FullEfg> Imperfect() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(p1, 2), r);
  Infoset *s = e->NewInfoset(p2, 2);
  // The names let the tests see that a set made by splitting this one takes over the set name and
  // the action names.
  s->SetName("guess");
  s->GetAction(1)->SetName("up");
  e->AddMove(s, r->GetChild(1));
  e->AddMove(s, r->GetChild(2));
  return e;
}

// Refused edits are rows too. They differ in what they hand back, so act compares the result with
// the exact pointer expected.
const EditRow kRows[] = {
    {"InsertMoveAtRoot", PerfectInfo,
     [](FullEfg &e) {
       // The old root becomes child 1 of the new node and stays marked as a subgame root. Preorder
       // now meets the new set of player 2 first, so it becomes 2:1 and the former 2:1 becomes
       // 2:2. The other two of its three actions lead to new leaves.
       Node *old = e.RootNode();
       Infoset *s = e.NewInfoset(e.Players()[2], 3);
       Infoset *res = e.InsertMove(s, old);
       Node *r = e.RootNode();
       return res == s && r != old && r->GetChild(1) == old && old->GetParent() == r &&
              r->GetSubgameRoot() == r && old->GetSubgameRoot() == old;
     },
     true, "2:1(1:1(2:2(t t) 1:2(t t)) t t)"},
    {"DeleteMoveAtRoot", PerfectInfo,
     [](FullEfg &e) {
       // The kept child takes the root's place and loses its parent. Its set was number 2 and
       // becomes 1, because the old root's set is now empty and moves behind it.
       Node *keep = At(e, {2});
       Node *res = e.DeleteMove(e.RootNode(), keep);
       return res == keep && e.RootNode() == keep && keep->GetParent() == nullptr &&
              keep->GetSubgameRoot() == keep && e.Players()[1]->GetInfoset(2)->NumMembers() == 0;
     },
     true, "1:1(t t)"},
    {"DeleteMoveKeepNotAChild", PerfectInfo,
     [](FullEfg &e) { return e.DeleteMove(e.RootNode(), At(e, {1, 1})) == e.RootNode(); }, false,
     "="},
    {"MoveTreeFromRootRefused", PerfectInfo,
     [](FullEfg &e) { return e.MoveTree(e.RootNode(), At(e, {2, 1})) == e.RootNode(); }, false,
     "="},
    {"MoveTreeSwapsPlaces", WithOutcomes,
     [](FullEfg &e) {
       // Both pointers are fetched before the move, since the paths lead to the other node
       // afterwards. The leaf comes back in the place of the moved tree without its name and
       // outcome, while the moved tree keeps its outcomes #2 and #1.
       Node *from = At(e, {1}), *to = At(e, {2, 1});
       to->SetName("gone");
       to->SetOutcome(e.Outcomes()[1]);
       return e.MoveTree(from, to) == to && At(e, {1}) == to && At(e, {2, 1}) == from &&
              to->GetName() == gText("") && !to->GetOutcome();
     },
     true, "1:1#3(t 1:2(2:1#2(t#1 t) t))"},
    {"MergeIntoItselfRefused", PerfectInfo,
     [](FullEfg &e) {
       Infoset *s = e.RootNode()->GetInfoset();
       return e.MergeInfosets(s, s) == s;
     },
     false, "="},
    {"MergeActionCountsDifferRefused", PerfectInfo,
     [](FullEfg &e) {
       Infoset *big = e.NewInfoset(e.Players()[2], 3);
       // A refused merge returns the second argument, a successful one the first. The caller can
       // tell them apart by the pointer.
       return e.MergeInfosets(big, e.RootNode()->GetInfoset()) == e.RootNode()->GetInfoset();
     },
     true /* the NewInfoset */, "="},
    {"MergeAcrossSubgamesRefused", MarkedLeft,
     [](FullEfg &e) {
       Infoset *left = At(e, {1})->GetInfoset();
       return e.MergeInfosets(e.RootNode()->GetInfoset(), left) == left;
     },
     false, "="},
    {"MergeJoinsMembers", Imperfect,
     [](FullEfg &e) {
       // Split first, then merge back: the emptied set stays behind.
       Infoset *s = At(e, {1})->GetInfoset();
       // LeaveInfoset puts the second node alone into a new set t. The merge then moves it back to
       // s, and t remains as player 2's second set without members.
       Infoset *t = e.LeaveInfoset(At(e, {2}));
       Infoset *res = e.MergeInfosets(s, t);
       return res == s && s->NumMembers() == 2 && t->NumMembers() == 0 &&
              e.Players()[2]->GetInfoset(2) == t;
     },
     true, "1:1(2:1(t t) 2:1(t t))"},
    {"MoveToInfosetOtherSubgame", MarkedLeft,
     [](FullEfg &e) { return e.MoveToInfoset(At(e, {1}), e.RootNode()->GetInfoset()) == nullptr; },
     false, "="},
    {"MoveToInfosetTerminal", PerfectInfo,
     [](FullEfg &e) {
       // A terminal node has no set to leave, so the result is null, as it is for a target set in
       // another subgame.
       return e.MoveToInfoset(At(e, {2, 1}), e.RootNode()->GetInfoset()) == nullptr;
     },
     false, "="},
    {"MoveToInfosetAlreadyThere", PerfectInfo,
     [](FullEfg &e) {
       Infoset *s = e.RootNode()->GetInfoset();
       return e.MoveToInfoset(e.RootNode(), s) == s;
     },
     false, "="},
    {"MoveToInfosetActionCountDiffers", PerfectInfo,
     [](FullEfg &e) {
       Infoset *big = e.NewInfoset(e.Players()[1], 3);
       // With differing action counts the refusal returns the set that the node stays in, and not
       // null.
       return e.MoveToInfoset(e.RootNode(), big) == e.RootNode()->GetInfoset();
     },
     true /* the NewInfoset */, "="},
    {"MoveToInfosetJoins", PerfectInfo,
     [](FullEfg &e) {
       Infoset *s = At(e, {1})->GetInfoset();
       // The old set must be fetched before the move, because afterwards the node already answers
       // with s.
       Infoset *old = At(e, {2})->GetInfoset();
       return e.MoveToInfoset(At(e, {2}), s) == s && s->NumMembers() == 2 &&
              old->NumMembers() == 0 && e.Players()[1]->GetInfoset(2) == old;
     },
     true, "1:1(2:1(t t) 2:1(t t))"},
    {"DeleteFirstOfThreeOutcomes", WithOutcomes,
     [](FullEfg &e) {
       // The outcomes behind the deleted one close up: 2 becomes 1 and 3 becomes 2, so the next
       // new outcome gets 3. The leaf that carried the deleted outcome is left without one, and
       // the marks in the shape change from #3 to #2 and from #2 to #1.
       EFOutcome *o2 = e.Outcomes()[2], *o3 = e.Outcomes()[3];
       e.DeleteOutcome(e.Outcomes()[1]);
       if (o2->GetNumber() != 1 || o3->GetNumber() != 2 || e.NumOutcomes() != 2) return false;
       EFOutcome *o = e.NewOutcome();
       return o->GetNumber() == 3 && e.Outcomes()[3] == o && !At(e, {1, 1})->GetOutcome();
     },
     true, "1:1#2(2:1#1(t t) 1:2(t t))"},
    {"NewPlayerExtendsPayoffs", WithOutcomes,
     [](FullEfg &e) {
       EFPlayer *p = e.NewPlayer();
       if (p->GetNumber() != 3 || p->NumInfosets() != 0) return false;
       // The double payoffs are refreshed before they are read, so that they also have an entry
       // for the new player.
       e.RefreshDoublePayoffs();
       for (int i = 1; i <= 3; ++i) {
         const EFOutcome *o = e.Outcomes()[i];
         if (o->Payoffs().Length() != 3 || o->DoublePayoffs().Length() != 3) return false;
         if (e.Payoff(o, p) != gNumber(0) || o->DoublePayoffs()[3] != 0.0) return false;
         if (o->DoublePayoffs()[1] != static_cast<double>(i)) return false;
       }
       return true;
     },
     true, "="},
    {"SetPayoffOnNullOutcome", PerfectInfo,
     [](FullEfg &e) {
       // A null outcome is ignored here without an exception, unlike in DeleteOutcome, which
       // throws for null.
       e.SetPayoff(nullptr, 1, gNumber(3));
       return true;
     },
     false, "="},
    {"SetTitle", PerfectInfo,
     [](FullEfg &e) {
       e.SetTitle("t");
       return e.GetTitle() == gText("t");
     },
     true, "="},
    {"RevealHandWorked", Imperfect,
     [](FullEfg &e) {
       EFPlayer *p2 = e.Players()[2];
       gArray<EFPlayer *> who(1);
       who[1] = p2;
       // Player 2 learns which action was taken at the root. The set with two members is split by
       // that action: the node after action 1 and the node after action 2 end up alone in sets 1
       // and 2, both with the names of the old set.
       e.Reveal(e.RootNode()->GetInfoset(), who);
       if (p2->NumInfosets() != 2) return false;
       for (int i = 1; i <= 2; ++i) {
         const Infoset *s = p2->GetInfoset(i);
         if (s->NumMembers() != 1 || s->GetMember(1) != At(e, {i})) return false;
         if (s->GetName() != gText("guess") || s->GetAction(1)->GetName() != gText("up"))
           return false;
       }
       return true;
     },
     true, "1:1(2:1(t t) 2:2(t t))"},
    {"RevealOneActionSet", Imperfect,
     [](FullEfg &e) {
       Infoset *one = e.NewInfoset(e.Players()[1], 1);
       // The revision is taken after NewInfoset, so the comparison below concerns Reveal alone. A
       // set with one action has nothing to reveal.
       const int rev = e.RevisionNumber();
       e.Reveal(one, e.Players());
       return e.RevisionNumber() == rev;
     },
     true /* the NewInfoset */, "="},
    {"CopyTreeStopsAtTarget", WithOutcomes,
     [](FullEfg &e) {
       // The target lies inside the tree being copied, so the copy must not follow the nodes it is
       // adding. {1, 1} receives the root's move, {1, 1, 1} is the copy of player 2's node, and
       // {1, 1, 1, 1} is the copy of the target itself, which stays a leaf. The root's outcome #3
       // is not carried over, because the target keeps #1.
       Node *to = At(e, {1, 1});
       EFOutcome *own = to->GetOutcome();
       to->SetName("target");
       At(e, {1, 2})->SetOutcome(e.Outcomes()[2]);
       At(e, {1})->SetName("bob");
       if (e.CopyTree(e.RootNode(), to) != to) return false;
       // The target keeps its name and outcome; its copy gets only the
       // outcome; the rest is copied with names, outcomes shared.
       return to->GetName() == gText("target") && to->GetOutcome() == own &&
              At(e, {1, 1, 1, 1}) != to && At(e, {1, 1, 1, 1})->GetOutcome() == own &&
              At(e, {1, 1, 1, 1})->GetName() == gText("") &&
              At(e, {1, 1, 1})->GetName() == gText("bob") &&
              At(e, {1, 1, 1, 2})->GetOutcome() == e.Outcomes()[2];
     },
     true, "1:1#3(2:1#2(1:1#1(2:1#2(t#1 t#2) 1:2(t t)) t#2) 1:2(t t))"},
    {"CopyTreeOverMarkedSubgameRefused", PerfectInfo,
     [](FullEfg &e) {
       // Marking a subgame does not move the revision, so the row still expects no edit. The tree
       // to be copied contains the marked node, and the refusal returns the source.
       e.MarkSubgame(At(e, {2}));
       return e.CopyTree(e.RootNode(), At(e, {1, 1})) == e.RootNode();
     },
     false, "="},
    {"CopyTreeFromTerminal", PerfectInfo,
     [](FullEfg &e) { return e.CopyTree(At(e, {2, 1}), At(e, {1, 1})) == At(e, {1, 1}); }, false,
     "="},
    {"AddMoveOnNonterminal", PerfectInfo,
     [](FullEfg &e) {
       Infoset *s = At(e, {1})->GetInfoset();
       // The set is returned although the node already has a move. The shape stays the same and no
       // edit is counted.
       return e.AddMove(s, e.RootNode()) == s;
     },
     false, "="},
    {"AddMoveOnTerminal", PerfectInfo,
     [](FullEfg &e) {
       Infoset *s = At(e, {1})->GetInfoset();
       // The leaf joins a set that already exists, so it takes over its two actions, and the set
       // now has members in two places of the tree.
       return e.AddMove(s, At(e, {2, 2})) == s && s->NumMembers() == 2;
     },
     true, "1:1(2:1(t t) 1:2(t 2:1(t t)))"},
    {"AddMoveAcrossSubgamesRefused", MarkedLeft,
     [](FullEfg &e) { return e.AddMove(At(e, {1})->GetInfoset(), At(e, {2, 1})) == nullptr; },
     false, "="},
    {"DeleteTree", WithOutcomes,
     [](FullEfg &e) {
       Node *n = At(e, {1});
       n->SetName("x");
       Infoset *s = n->GetInfoset();
       // The node itself survives as a leaf and is returned; its children, name and outcome are
       // gone, and its set is left without members.
       return e.DeleteTree(n) == n && n->IsTerminal() && !n->GetOutcome() &&
              n->GetName() == gText("") && s->NumMembers() == 0;
     },
     true, "1:1#3(t 1:2(t t))"},
    {"InsertActionAppends", Imperfect,
     [](FullEfg &e) {
       Infoset *s = At(e, {1})->GetInfoset();
       // Without a position the action goes to the end. Each member of the set gets a new leaf, so
       // both nodes of player 2 grow from two children to three.
       Action *a = e.InsertAction(s);
       return a == s->GetAction(3) && a->GetNumber() == 3 && a->GetName() == gText("");
     },
     true, "1:1(2:1(t t t) 2:1(t t t))", false},
    {"InsertActionAt", Imperfect,
     [](FullEfg &e) {
       Infoset *s = At(e, {1})->GetInfoset();
       Action *up = s->GetAction(1);
       // The new action takes the place of the given one, which moves from 1 to 2.
       Action *a = e.InsertAction(s, up);
       return a == s->GetAction(1) && up->GetNumber() == 2 && s->NumActions() == 3;
     },
     true, "1:1(2:1(t t t) 2:1(t t t))", false},
    {"InsertActionForeignAt", PerfectInfo,
     [](FullEfg &e) {
       // An action of another set gives null and leaves the tree as it was, but the revision moves
       // all the same, as the row's true says.
       return e.InsertAction(e.RootNode()->GetInfoset(), At(e, {1})->GetInfoset()->GetAction(1)) ==
              nullptr;
     },
     true, "="},
    {"DeleteAction", PerfectInfo,
     [](FullEfg &e) {
       Infoset *s = e.RootNode()->GetInfoset();
       Action *keep = s->GetAction(2);
       // The subtree below the action goes with it, which empties player 2's set. The remaining
       // action moves up from 2 to 1.
       return e.DeleteAction(s, s->GetAction(1)) == s && s->NumActions() == 1 &&
              keep->GetNumber() == 1 && e.Players()[2]->GetInfoset(1)->NumMembers() == 0;
     },
     true, "1:1(1:2(t t))", false},
    {"DeleteOnlyAction", PerfectInfo,
     [](FullEfg &e) {
       Infoset *one = e.NewInfoset(e.Players()[1], 1);
       // The set must be in the tree for this case to mean something. Its last action cannot be
       // deleted, so the leaf below it is still there in the expected shape; the edit counted is
       // the preparation.
       e.AddMove(one, At(e, {2, 1}));
       return e.DeleteAction(one, one->GetAction(1)) == one && one->NumActions() == 1;
     },
     true, "1:1(2:1(t t) 1:2(1:3(t) t))"},
    {"DeleteForeignAction", PerfectInfo,
     [](FullEfg &e) {
       Infoset *s = e.RootNode()->GetInfoset();
       return e.DeleteAction(s, At(e, {1})->GetInfoset()->GetAction(1)) == s;
     },
     true, "="},
};

// A shape text without its "#<outcome>" marks.
std::string WithoutOutcomes(const std::string &shape) {
  // Copies all characters but a '#' and the digits after it. The inner loop stops on the last
  // digit and the outer increment steps past it: "1:1#12(t#1 t)" becomes "1:1(t t)".
  std::string out;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '#') {
      while (i + 1 < shape.size() && shape[i + 1] >= '0' && shape[i + 1] <= '9') ++i;
      continue;
    }
    out += shape[i];
  }
  return out;
}

// The addresses of every object of e, as a set.
std::set<const void *> Elements(const FullEfg &e) {
  // A set and not the plain list, because the row test compares the addresses with std::includes,
  // which needs sorted ranges.
  const std::vector<const void *> all = efgtest::Objects(e);
  return {all.begin(), all.end()};
}

// Has no state of its own: everything a test needs comes from its row.
class EditTable : public testing::TestWithParam<EditRow> {};

}  // namespace

// Takes the shape, the counters and the addresses of all objects before the edit and compares them
// afterwards with what the row promises. All rows share these checks, so a new row gets them
// without further code.
TEST_P(EditTable, Row) {
  const EditRow &row = GetParam();
  auto built = row.make();
  // A copy starts afresh: revision 0 and not dirty.
  FullEfg e(*built, nullptr);
  ASSERT_EQ(e.RevisionNumber(), 0);
  ASSERT_FALSE(e.IsDirty());
  const std::string before = Shape(e);
  const int structure = e.StructureRevision(), deletions = e.DeletionRevision();
  const std::set<const void *> elements = Elements(e);
  EXPECT_TRUE(row.act(e));
  // Values holding an element look for it again only once the deletion
  // count moved: every edit that destroys one must move it.
  const std::set<const void *> now = Elements(e);
  // True when at least one address from before the edit is no longer among the objects of the
  // game.
  const bool destroyed = !std::includes(now.begin(), now.end(), elements.begin(), elements.end());
  // The check goes one way: the deletion count may also move when nothing was destroyed.
  if (destroyed) {
    EXPECT_NE(e.DeletionRevision(), deletions);
  }
  EXPECT_EQ(e.RevisionNumber() != 0, row.edit);
  EXPECT_EQ(e.IsDirty(), row.edit);
  EXPECT_EQ(Shape(e), row.after == "=" ? before : row.after);
  // A changed tree, outcomes aside, is a structural change.
  if (WithoutOutcomes(Shape(e)) != WithoutOutcomes(before)) {
    EXPECT_NE(e.StructureRevision(), structure);
  }
  // For rows with sorted off, Broken leaves out the checks of node and set numbers and of member
  // order, but still checks links, members and action numbers.
  EXPECT_EQ(Broken(e, row.sorted), "");
}

INSTANTIATE_TEST_SUITE_P(Efg, EditTable, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<EditRow> &row) {
                           // The row's name ends up in the full test name, as in
                           // Efg/EditTable.Row/DeleteTree, so a single row can be chosen with a
                           // filter.
                           return std::string(row.param.name);
                         });

TEST(EfgEdit, NullArgumentsThrowBeforeAnyChange) {
  auto e = efgtest::PerfectInfo();
  // The copy starts at revision 0, so the loop can compare with 0 after each call.
  FullEfg g(*e, nullptr);
  Node *r = g.RootNode();
  Infoset *s = r->GetInfoset();
  // Besides null pointers the list has two action counts of 0 and a switch of a personal set to
  // chance. All calls run in turn on the same g, r and s, which stay valid only because none of
  // the calls gets as far as changing the game.
  const std::function<void()> calls[] = {
      [&] { g.AddMove(nullptr, r); },
      [&] { g.AddMove(s, nullptr); },
      [&] { g.InsertMove(nullptr, r); },
      [&] { g.DeleteMove(nullptr, r); },
      [&] { g.DeleteMove(r, nullptr); },
      [&] { g.CopyTree(nullptr, r); },
      [&] { g.MoveTree(r, nullptr); },
      [&] { g.DeleteTree(nullptr); },
      [&] { g.NewInfoset(nullptr, 2); },
      [&] { g.NewInfoset(g.Players()[1], 0); },
      [&] { g.DeleteEmptyInfoset(nullptr); },
      [&] { g.MoveToInfoset(nullptr, s); },
      [&] { g.MergeInfosets(s, nullptr); },
      [&] { g.LeaveInfoset(nullptr); },
      [&] { g.Reveal(nullptr, g.Players()); },
      [&] { g.InsertAction(nullptr); },
      [&] { g.InsertAction(s, nullptr); },
      [&] { g.DeleteAction(s, nullptr); },
      [&] { g.DeleteOutcome(nullptr); },
      [&] { g.SetChanceProb(nullptr, 1, gNumber(1)); },
      [&] { g.SwitchPlayer(s, g.Chance()); },
      [&] { g.AppendNode(r, g.Players()[1], 0); },
  };
  const std::string shape = Shape(g);
  for (const auto &call : calls) {
    EXPECT_THROW(call(), Efg::Exception);
    EXPECT_EQ(g.RevisionNumber(), 0);
    EXPECT_EQ(Shape(g), shape);
  }
  FullEfg other;
  // A player of another game is not null, but is refused in the same way.
  EXPECT_THROW(g.NewInfoset(other.NewPlayer(), 2), Efg::Exception);
  EXPECT_EQ(g.RevisionNumber(), 0);
}

TEST(EfgEdit, ContainerErrorsPassThrough) {
  auto e = efgtest::PerfectInfo();
  FullEfg g(*e, nullptr);
  // Merging with a set without members fails comparing first members,
  // before anything changes.
  Infoset *empty = g.NewInfoset(g.Players()[1], 2);
  // Taken after NewInfoset, which is an edit itself.
  const int rev = g.RevisionNumber();
  EXPECT_THROW(g.MergeInfosets(empty, g.RootNode()->GetInfoset()), gArray<Node *>::BadIndex);
  EXPECT_EQ(g.RevisionNumber(), rev);
  // A payoff or probability index outside the game: the revision has moved.
  EFOutcome *o = g.NewOutcome();
  const int rev2 = g.RevisionNumber();
  // The game has two players, so payoff 3 is one past the end. The revision is counted before the
  // array rejects the index.
  EXPECT_THROW(g.SetPayoff(o, 3, gNumber(1)), gArray<gNumber>::BadIndex);
  EXPECT_GT(g.RevisionNumber(), rev2);
  Infoset *cs = g.NewInfoset(g.Chance(), 2);
  EXPECT_THROW(g.SetChanceProb(cs, 3, gNumber(1)), gArray<gNumber>::BadIndex);
  // A personal set is refused quietly.
  const int rev3 = g.RevisionNumber();
  g.SetChanceProb(g.RootNode()->GetInfoset(), 1, gNumber(1));
  EXPECT_EQ(g.RevisionNumber(), rev3);
}

TEST(EfgEdit, ChanceActionsKeepTheirProbabilities) {
  auto e = efgtest::ChanceSpan();
  Infoset *cs = e->RootNode()->GetInfoset();
  // The probabilities are now 1/2 and 3/4. Each one is set by itself, and the others are not
  // adjusted to make the sum 1.
  e->SetChanceProb(cs, 2, gNumber(0.75));
  // The new action is put in front of action 2 and starts with probability 0. The old action 2
  // becomes 3 and takes its 0.75 along, so the list is 1/2, 0, 0.75.
  Action *a = e->InsertAction(cs, cs->GetAction(2));
  EXPECT_EQ(a->GetNumber(), 2);
  EXPECT_EQ(e->ChanceProb(cs, 2), gNumber(0));
  EXPECT_EQ(e->ChanceProb(cs, 3), gNumber(0.75));
  EXPECT_EQ(Shape(e->RootNode()), "c1(1:1(t t) t 1:1(t t))");
  // The probability of the deleted action goes with it, and the rest move up unchanged: 0, 0.75.
  e->DeleteAction(cs, cs->GetAction(1));
  EXPECT_EQ(e->ChanceProb(cs, 1), gNumber(0));
  EXPECT_EQ(e->ChanceProb(cs, 2), gNumber(0.75));
  EXPECT_EQ(Shape(*e), "c1(t 1:1(t t))");
  // These edits of actions leave the numbers unsorted, so only the checks that do not depend on
  // sorting are asked for.
  EXPECT_EQ(Broken(*e, false), "");
}

TEST(EfgEdit, UncalledHelpers) {
  auto e = Imperfect();
  FullEfg g(*e, nullptr);
  EFPlayer *p1 = g.Players()[1], *p2 = g.Players()[2];
  Node *r = g.RootNode();
  // SplitInfoset: the members after the node go to a new set.
  Infoset *s = r->GetChild(1)->GetInfoset();
  // The first member keeps the old set, and the second moves to a new set with the same name.
  EXPECT_EQ(g.SplitInfoset(r->GetChild(1)), s);
  EXPECT_EQ(p2->NumInfosets(), 2);
  EXPECT_EQ(p2->GetInfoset(2)->GetName(), gText("guess"));
  // No member follows this node, so there is nothing to split off and its present set is returned.
  EXPECT_EQ(g.SplitInfoset(r->GetChild(2)), r->GetChild(2)->GetInfoset());  // one member
  // SwitchPlayer moves a set to another player.
  Infoset *t = p2->GetInfoset(2);
  // The set object stays the same and only changes its owner: it leaves player 2 and becomes the
  // second set of player 1.
  EXPECT_EQ(g.SwitchPlayer(t, p1), t);
  EXPECT_EQ(t->GetPlayer(), p1);
  EXPECT_EQ(Shape(g), "1:1(2:1(t t) 1:2(t t))");
  // AppendNode and InsertNode make their own sets.
  Infoset *a = g.AppendNode(r->GetChild(1)->GetChild(1), p2, 3);
  EXPECT_EQ(a->NumActions(), 3);
  // The chance node goes above the second child of the root. The old node becomes its first child,
  // and the same path now leads to the chance node.
  Infoset *b = g.InsertNode(r->GetChild(2), g.Chance(), 2);
  EXPECT_EQ(b, r->GetChild(2)->GetInfoset());
  EXPECT_EQ(Shape(g), "1:1(2:1(2:2(t t t) t) c1(1:2(t t) t))");
  // DeleteEmptyInfosets drops the personal sets without members only.
  g.DeleteTree(r->GetChild(1));
  g.DeleteEmptyInfosets();
  // Both sets of player 2 had their members in the deleted tree, so none remains. Player 1 keeps
  // the root's set and the one taken over from player 2.
  EXPECT_EQ(p2->NumInfosets(), 0);
  EXPECT_EQ(p1->NumInfosets(), 2);
  EXPECT_EQ(Broken(g), "");
}

TEST(EfgEdit, StructureCounterIgnoresPayoffsAndNames) {
  auto e = efgtest::ChanceSpan();
  // The value itself does not matter; the test only compares it with later ones.
  const int structure = e->StructureRevision();
  EFOutcome *o = e->NewOutcome();
  e->SetPayoff(o, 1, gNumber(2));
  e->SetChanceProb(e->RootNode()->GetInfoset(), 1, gNumber(0.5));
  e->SetTitle("x");
  e->SetComment("y");
  e->DeleteOutcome(o);
  EXPECT_EQ(e->StructureRevision(), structure);
  e->NewPlayer();
  // A new player counts as a structural change even though no node or set is added to the tree.
  EXPECT_NE(e->StructureRevision(), structure);
}
