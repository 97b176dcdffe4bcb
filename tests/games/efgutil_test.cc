// Subgames, payoff queries, the perfect-recall test and the compressed
// copy of a game.

#include "games/efgutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "games/efg_files.h"
#include "games/efg_fixtures.h"
#include "support/random_efg.h"

using efgtest::Broken;
using efgtest::Load;
using efgtest::Q;
using efgtest::Shape;

namespace {

// Chance at the root; after each deal player 1 moves in a set of its own,
// and player 2 follows each of player 1's first actions: two sibling
// subgames.
std::unique_ptr<FullEfg> SiblingSubgames() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(e->Chance(), 2), r);
  for (int i = 1; i <= 2; ++i) {
    e->AddMove(e->NewInfoset(p1, 2), r->GetChild(i));
    e->AddMove(e->NewInfoset(p2, 2), r->GetChild(i)->GetChild(1));
  }
  return e;
}

std::vector<const Node *> Items(const gList<Node *> &l) {
  std::vector<const Node *> v;
  for (int i = 1; i <= l.Length(); ++i) v.push_back(l[i]);
  return v;
}

}  // namespace

TEST(EfgSubgames, EntryFixture) {
  auto e = Load("entry.efg");
  ASSERT_TRUE(e);
  Node *root = e->RootNode(), *market = root->GetChild(2);
  EXPECT_TRUE(e->IsLegalSubgame(market));
  EXPECT_FALSE(e->IsLegalSubgame(market->GetChild(1)));  // one of a set's two members
  EXPECT_FALSE(e->IsLegalSubgame(root->GetChild(1)));    // terminal
  EXPECT_TRUE(e->IsLegalSubgame(root));
  // A second test after the first: the old tags do not count.
  EXPECT_FALSE(e->IsLegalSubgame(market->GetChild(2)));
  EXPECT_TRUE(e->IsLegalSubgame(market));

  const int revision = e->RevisionNumber();
  EXPECT_TRUE(e->MarkSubgame(root));
  EXPECT_FALSE(e->MarkSubgame(market->GetChild(1)));
  EXPECT_TRUE(e->MarkSubgame(market));
  EXPECT_EQ(market->GetSubgameRoot(), market);
  EXPECT_EQ(market->GetChild(2)->GetChild(1)->GetSubgameRoot(), market);
  e->UnMarkSubgame(root);
  EXPECT_EQ(root->GetSubgameRoot(), root);
  EXPECT_EQ(e->RevisionNumber(), revision);
  EXPECT_FALSE(e->IsDirty());

  gList<Node *> list;
  Subgames(*e, list);
  EXPECT_EQ(Items(list), (std::vector<const Node *>{market, root}));
  MarkedSubgames(*e, list);
  EXPECT_EQ(Items(list), (std::vector<const Node *>{market, root}));
  EXPECT_TRUE(HasSubgames(*e));
  EXPECT_TRUE(AllSubgamesMarked(*e));
  EXPECT_TRUE(HasProperSubgame(*e, root));
  EXPECT_FALSE(HasProperSubgame(*e, market));
  ChildSubgames(*e, root, list);
  EXPECT_EQ(Items(list), (std::vector<const Node *>{market}));
  EXPECT_EQ(NumNodes(*e), 9);
  Nodes(*e, list);
  EXPECT_EQ(list.Length(), 9);
  EXPECT_EQ(list[3], market);
  SubtreeNodes(*e, market, list);
  EXPECT_EQ(list.Length(), 7);

  e->UnMarkSubgames(root);
  EXPECT_EQ(market->GetSubgameRoot(), root);
  EXPECT_FALSE(AllSubgamesMarked(*e));
  EXPECT_EQ(e->RevisionNumber(), revision);
}

TEST(EfgSubgames, SiblingsAfterChance) {
  auto e = SiblingSubgames();
  Node *root = e->RootNode(), *a = root->GetChild(1), *b = root->GetChild(2);
  Node *a1 = a->GetChild(1), *b1 = b->GetChild(1);
  gList<Node *> list;
  Subgames(*e, list);
  EXPECT_EQ(Items(list), (std::vector<const Node *>{a1, a, b1, b, root}));
  // Marking the inner ones first, then the outer: the inner keep their own.
  EXPECT_TRUE(e->MarkSubgame(a1));
  EXPECT_TRUE(e->MarkSubgame(a));
  EXPECT_EQ(a1->GetSubgameRoot(), a1);
  EXPECT_EQ(a1->GetChild(1)->GetSubgameRoot(), a1);
  EXPECT_EQ(a->GetChild(2)->GetSubgameRoot(), a);
  gList<Node *> mark;
  mark.Append(b);
  mark.Append(b1->GetChild(1));  // terminal: not a legal subgame
  e->MarkSubgames(mark);
  MarkedSubgames(*e, list);
  EXPECT_EQ(Items(list), (std::vector<const Node *>{a1, a, b, root}));
  ChildSubgames(*e, root, list);
  EXPECT_EQ(Items(list), (std::vector<const Node *>{a, b}));
  ChildSubgames(*e, a, list);
  EXPECT_EQ(Items(list), (std::vector<const Node *>{a1}));
  // Unmarking a gives its nodes the root's subgame, except a1's.
  e->UnMarkSubgame(a);
  EXPECT_EQ(a->GetChild(2)->GetSubgameRoot(), root);
  EXPECT_EQ(a1->GetSubgameRoot(), a1);
}

TEST(EfgSubgames, ChanceSetAcrossTheBoundaryDoesNotBlock) {
  FullEfg e;
  EFPlayer *p1 = e.NewPlayer();
  Node *r = e.RootNode();
  Infoset *deal = e.NewInfoset(e.Chance(), 2);
  e.AddMove(deal, r);
  e.AddMove(e.NewInfoset(p1, 2), r->GetChild(1));
  e.AddMove(deal, r->GetChild(1)->GetChild(1));
  ASSERT_EQ(deal->NumMembers(), 2);
  EXPECT_TRUE(e.IsLegalSubgame(r->GetChild(1)));
  gList<Node *> list;
  Subgames(e, list);
  EXPECT_EQ(list.Length(), 3);
}

TEST(EfgSubgames, TerminalRootAndNoProperSubgame) {
  FullEfg e;
  gList<Node *> list;
  Subgames(e, list);
  EXPECT_EQ(list.Length(), 0);
  EXPECT_FALSE(HasSubgames(e));
  auto f = Load("forgetful.efg");
  ASSERT_TRUE(f);
  EXPECT_FALSE(HasSubgames(*f));
  EXPECT_EQ(PriorAction(*f, f->RootNode()), nullptr);
  Node *n = f->RootNode()->GetChild(2)->GetChild(1);
  EXPECT_EQ(PriorAction(*f, n), f->RootNode()->GetChild(2)->GetInfoset()->GetAction(1));
}

TEST(EfgPayoffs, PureCombinationsCountInteriorOutcomesAndChance) {
  auto e = Load("entry.efg");
  ASSERT_TRUE(e);
  // In, then Fight and Hard: the entry cost on the way and War at the end.
  gPVector<int> choice(e->NumInfosets());
  choice(1, 1) = 2;
  choice(1, 2) = 1;
  choice(2, 1) = 1;
  gVector<gNumber> pay(2);
  e->Payoff(choice, pay);
  EXPECT_EQ(pay[1], gNumber(-3));
  EXPECT_EQ(pay[2], gNumber(-1));
  gArray<int> c1(2), c2(1);
  c1[1] = 2;
  c1[2] = 2;
  c2[1] = 2;
  gArray<gArray<int> *> byPlayer(2);
  byPlayer[1] = &c1;
  byPlayer[2] = &c2;
  gArray<gNumber> pay2(2);
  e->Payoff(byPlayer, pay2);
  // In, Accommodate, Soft: the entry cost and Lead.
  EXPECT_EQ(pay2[1], gNumber(2));
  EXPECT_EQ(pay2[2], gNumber(1));

  auto p = Load("poker.efg");
  ASSERT_TRUE(p);
  gPVector<int> deal(p->NumInfosets());
  deal(1, 1) = 1;  // raise with the King
  deal(1, 2) = 2;  // check with the Queen
  deal(2, 1) = 1;  // call
  gVector<gNumber> v(2);
  p->Payoff(deal, v);
  EXPECT_EQ(v[1], Q(1, 2));
  EXPECT_EQ(v[2], Q(-1, 2));
  gPVector<gNumber> reach(p->NumInfosets());
  p->InfosetProbs(deal, reach);
  EXPECT_EQ(reach(1, 1), Q(1, 2));
  EXPECT_EQ(reach(1, 2), Q(1, 2));
  EXPECT_EQ(reach(2, 1), Q(1, 2));
}

TEST(EfgPayoffs, ExtremesConstSumAndCache) {
  FullEfg empty;
  empty.NewPlayer();
  EXPECT_EQ(empty.MinPayoff(), gNumber(0));
  EXPECT_EQ(empty.MinPayoff().Precision(), precRATIONAL);
  EXPECT_TRUE(empty.IsConstSum());
  EFOutcome *o = empty.NewOutcome();
  empty.SetPayoff(o, 1, gNumber(7));
  EXPECT_TRUE(empty.IsConstSum());

  auto e = Load("entry.efg");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->MinPayoff(), gNumber(-3));
  EXPECT_EQ(e->MaxPayoff(), gNumber(4));
  EXPECT_EQ(e->MaxPayoff(2), gNumber(4));
  EXPECT_EQ(e->MinPayoff(2), gNumber(-1));
  EXPECT_FALSE(e->IsConstSum());
  auto p = Load("poker.efg");
  EXPECT_TRUE(p->IsConstSum());
  EXPECT_EQ(p->Payoff(p->Outcomes()[1], p->Players()[2]), gNumber(-2));
  EXPECT_EQ(p->Payoff(static_cast<const EFOutcome *>(nullptr), p->Players()[2]), gNumber(0));
  EXPECT_EQ(p->Payoff(p->RootNode(), p->Players()[1]), gNumber(0));
  EXPECT_EQ(p->Payoff(static_cast<const EFOutcome *>(nullptr)).Length(), 2);
  EXPECT_THROW(p->Payoff(p->Outcomes()[1], p->Chance()), gArray<gNumber>::BadIndex);

  e->RefreshDoublePayoffs();
  EXPECT_EQ(e->Outcomes()[4]->DoublePayoffs()[2], 1.25);
  e->SetPayoff(e->Outcomes()[4], 2, Q(1, 4));
  EXPECT_EQ(e->Outcomes()[4]->DoublePayoffs()[2], 1.25);  // not refreshed yet
  e->RefreshDoublePayoffs();
  EXPECT_EQ(e->Outcomes()[4]->DoublePayoffs()[2], 0.25);

  RandomEfg(*e);
  for (int i = 1; i <= e->NumOutcomes(); ++i)
    for (int pl = 1; pl <= 2; ++pl) {
      const gNumber &x = e->Outcomes()[i]->Payoffs()[pl];
      EXPECT_EQ(x.Precision(), precDOUBLE);
      EXPECT_GE(x.ToDouble(), 0.0);
      EXPECT_LE(x.ToDouble(), 1.0);
    }
}

// A constant-sum solver reads each play's total, the outcomes along its
// path added up; the outcome test alone is fooled by a play without an
// outcome (it pays 0) and by two outcomes on one play.
TEST(EfgPayoffs, ConstSumOverPlaysAddsEachPath) {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer();
  e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(p1, 2), r);
  EFOutcome *five = e->NewOutcome();
  e->SetPayoff(five, 1, gNumber(3));
  e->SetPayoff(five, 2, gNumber(2));
  r->GetChild(1)->SetOutcome(five);
  EXPECT_TRUE(e->IsConstSum());
  EXPECT_FALSE(IsConstSumOverPlays(*e));
  r->GetChild(2)->SetOutcome(five);
  EXPECT_TRUE(IsConstSumOverPlays(*e));
  r->SetOutcome(five);  // above both plays: each pays 10
  EXPECT_TRUE(IsConstSumOverPlays(*e));
  r->SetOutcome(nullptr);
  e->AddMove(e->NewInfoset(p1, 2), r->GetChild(1));
  r->GetChild(1)->SetOutcome(five);
  r->GetChild(1)->GetChild(1)->SetOutcome(five);  // 10 on this play, 5 or 0 on the others
  EXPECT_TRUE(e->IsConstSum());
  EXPECT_FALSE(IsConstSumOverPlays(*e));
  EXPECT_TRUE(IsConstSumOverPlays(*Load("poker.efg")));
}

namespace {

// Chance first; p is a set of player 1 after one deal, q has one member
// below p and one after the other deal, in the member order given.
std::unique_ptr<FullEfg> PartlyBelow(bool belowFirst) {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(e->Chance(), 2), r);
  Infoset *p = e->NewInfoset(p1, 2), *q = e->NewInfoset(p1, 2);
  p->SetName("p");
  q->SetName("q");
  Node *pNode = r->GetChild(belowFirst ? 1 : 2), *other = r->GetChild(belowFirst ? 2 : 1);
  e->AddMove(p, pNode);
  e->AddMove(q, pNode->GetChild(1));
  e->AddMove(q, other);
  return e;
}

struct RecallCase {
  const char *name;
  std::function<std::unique_ptr<FullEfg>()> make;
  bool perfect;
  const char *p, *q;  // names of the reported pair
};

const RecallCase kRecall[] = {
    {"Forgetful", [] { return Load("forgetful.efg"); }, false, "First", "Second"},
    {"AbsentMinded", [] { return Load("absentminded.efg"); }, false, "Intersection",
     "Intersection"},
    {"BelowFirst", [] { return PartlyBelow(true); }, false, "p", "q"},
    {"BelowSecond", [] { return PartlyBelow(false); }, false, "p", "q"},
    {"Poker", [] { return Load("poker.efg"); }, true, "", ""},
    {"Entry", [] { return Load("entry.efg"); }, true, "", ""},
};

class RecallTable : public testing::TestWithParam<RecallCase> {};

}  // namespace

TEST_P(RecallTable, Case) {
  const RecallCase &c = GetParam();
  auto e = c.make();
  ASSERT_TRUE(e);
  Infoset *untouched = reinterpret_cast<Infoset *>(&e);
  Infoset *s1 = untouched, *s2 = untouched;
  EXPECT_EQ(IsPerfectRecall(*e, s1, s2), c.perfect);
  EXPECT_EQ(IsPerfectRecall(*e), c.perfect);
  if (c.perfect) {
    EXPECT_EQ(s1, untouched);
    EXPECT_EQ(s2, untouched);
  } else {
    ASSERT_NE(s1, untouched);
    EXPECT_EQ(s1->GetName(), gText(c.p));
    EXPECT_EQ(s2->GetName(), gText(c.q));
  }
}

INSTANTIATE_TEST_SUITE_P(Efg, RecallTable, testing::ValuesIn(kRecall),
                         [](const testing::TestParamInfo<RecallCase> &c) {
                           return std::string(c.param.name);
                         });

namespace {

// The pairwise test, as plain as it can be written: for every ordered pair
// (p, q) of one player's sets, q's members are walked in order and each is
// matched with the first member of p above it. Quadratic in the sets and
// linear in the depth per match, so only for small trees.
bool PairwiseRecall(const Efg &efg, Infoset *&s1, Infoset *&s2) {
  auto branch = [](const Node *x, const Node *y) {
    while (y->GetParent() != x) y = y->GetParent();
    for (int i = 1; i <= x->NumChildren(); ++i)
      if (x->GetChild(i) == y) return i;
    return 0;
  };
  for (int pl = 1; pl <= efg.NumPlayers(); ++pl) {
    const EFPlayer *player = efg.Players()[pl];
    for (int j = 1; j <= player->NumInfosets(); ++j) {
      Infoset *p = player->GetInfoset(j);
      for (int k = 1; k <= player->NumInfosets(); ++k) {
        Infoset *q = player->GetInfoset(k);
        int recorded = 0;
        bool preceded = false, unpreceded = false, bad = false;
        for (int m = 1; m <= q->NumMembers() && !bad; ++m) {
          const Node *y = q->GetMember(m);
          const Node *x = nullptr;
          for (int l = 1; l <= p->NumMembers() && !x; ++l)
            if (p->GetMember(l) != y && efg.IsPredecessor(p->GetMember(l), y)) x = p->GetMember(l);
          if (x) {
            const int b = branch(x, y);
            bad = (recorded && b != recorded) || p == q || unpreceded;
            recorded = b;
            preceded = true;
          } else if (preceded) {
            bad = true;
          } else {
            unpreceded = true;
          }
        }
        if (bad) {
          s1 = p;
          s2 = q;
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

// Random trees of two and three players, with sets joined at random (which
// breaks recall in every way: forgetting, absent-mindedness, split sets)
// and joined only where recall stays perfect: the one-pass test gives the
// pairwise test's answer and its first offending pair.
TEST(EfgRecall, AgreesWithThePairwiseTestOnRandomTrees) {
  int imperfect = 0, perfect = 0;
  for (const bool keep : {false, true})
    for (const int players : {2, 3})
      for (const int moves : {4, 10, 25, 60})
        for (unsigned seed = 1; seed <= 60; ++seed) {
          efgtest::RandomTreeOptions opt;
          opt.players = players;
          opt.moves = moves;
          opt.joinShare = keep ? 0.5 : 0.4;
          opt.perfectRecall = keep;
          const auto e = efgtest::RandomTree(seed * 131 + moves, opt);
          Infoset *w1 = nullptr, *w2 = nullptr, *g1 = nullptr, *g2 = nullptr;
          const bool want = PairwiseRecall(*e, w1, w2);
          ASSERT_EQ(IsPerfectRecall(*e, g1, g2), want) << seed << " " << moves << " " << players;
          ASSERT_EQ(IsPerfectRecall(*e), want) << seed << " " << moves << " " << players;
          ASSERT_EQ(g1, w1) << seed << " " << moves << " " << players;
          ASSERT_EQ(g2, w2) << seed << " " << moves << " " << players;
          (want ? perfect : imperfect)++;
        }
  // Both answers must be well represented for the comparison to mean much.
  EXPECT_GT(imperfect, 200);
  EXPECT_GT(perfect, 400);
}

TEST(EfgCompress, DropsActionsAndTheirSubtrees) {
  auto e = Load("entry.efg");
  ASSERT_TRUE(e);
  EFSupport s(*e);
  Infoset *respond = e->RootNode()->GetChild(2)->GetInfoset();
  Infoset *top = e->RootNode()->GetInfoset();
  s.RemoveAction(respond->GetAction(1));
  // No action of the root's set is left: it keeps its first.
  s.RemoveAction(top->GetAction(1));
  s.RemoveAction(top->GetAction(2));
  std::unique_ptr<FullEfg> c(CompressEfg(*e, s));
  EXPECT_EQ(Shape(*c), "1:1(t#1)");
  EXPECT_EQ(c->RootNode()->GetInfoset()->GetAction(1)->GetName(), gText("Out"));
  EXPECT_EQ(Broken(*c, false), "");

  EFSupport keepIn(*e);
  keepIn.RemoveAction(respond->GetAction(1));
  keepIn.RemoveAction(top->GetAction(1));
  std::unique_ptr<FullEfg> d(CompressEfg(*e, keepIn));
  EXPECT_EQ(Shape(*d), "1:1(2:1#2(1:2(t#5 t#6)))");
  EXPECT_EQ(d->RootNode()->GetChild(1)->GetInfoset()->GetAction(1)->GetName(),
            gText("Accommodate"));
  // The source is untouched.
  EXPECT_EQ(Shape(*e), "1:1(t#1 2:1#2(1:2(t#3 t#4) 1:2(t#5 t#6)))");
}
