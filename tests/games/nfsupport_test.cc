// Supports, contingency iterators and the normal-form utilities.

#include "games/nfsupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "games/nfg_util.h"
#include "games/nfgiter.h"
#include "games/nfgutil.h"

namespace {

using nfgtest::MakeGame;

// Builds small games and checks three layers over them: supports, which keep a sorted subset of
// each player's strategies; iterators, which walk the cells a support allows; and functions that
// derive a smaller game or payoff facts. Supports and iterators work with the strategies of the
// game they were made from, so that game must outlive them. An iterator copies its support, and
// later edits to the support do not reach it. Cell indexes count from 0 with player 1 running
// fastest, while CellOutcome counts from 1.
std::vector<int> Numbers(const gBlock<Strategy *> &strats) {
  std::vector<int> v;
  for (int j = 1; j <= strats.Length(); ++j) v.push_back(strats[j]->GetNumber());
  return v;
}

TEST(NFSupport, SortedInsertionRemovalAndNumbers) {
  auto g = MakeGame({3, 2}, {});
  NFSupport s(*g);
  Strategy *s1 = g->Strategies(1)[1], *s2 = g->Strategies(1)[2], *s3 = g->Strategies(1)[3];
  EXPECT_TRUE(s.RemoveStrategy(s2));
  EXPECT_TRUE(s.RemoveStrategy(s3));
  EXPECT_FALSE(s.RemoveStrategy(s3));
  EXPECT_EQ(s.StrategyNumber(s2), 0);
  EXPECT_FALSE(s.Contains(s2));
  // Added out of order and s2 twice: the list must still come out sorted, without a duplicate.
  s.AddStrategy(s3);
  s.AddStrategy(s2);
  s.AddStrategy(s2);
  EXPECT_EQ(Numbers(s.Strategies(1)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.StrategyNumber(s3), 3);
  s.RemoveStrategy(s1);
  // The number is the place within the support, not in the game: with s1 gone, s3 moves from 3 to
  // 2.
  EXPECT_EQ(s.StrategyNumber(s3), 2);
  EXPECT_EQ(s.NumStrats(1), 2);
  EXPECT_EQ(s.NumStrats()[2], 2);
  // Two strategies left for player 1 plus two for player 2.
  EXPECT_EQ(s.MixedProfileLength(), 4);
  EXPECT_THROW(s.Strategies(3), gArray<nfgSupportPlayer *>::BadIndex);

  // Strategies of another game are ignored.
  auto other = MakeGame({3, 2}, {});
  // The other game has the same shape and numbers, so only the identity of the strategy tells them
  // apart.
  s.AddStrategy(other->Strategies(1)[1]);
  EXPECT_FALSE(s.RemoveStrategy(other->Strategies(1)[2]));
  EXPECT_EQ(s.StrategyNumber(other->Strategies(1)[2]), 0);
  EXPECT_EQ(s.NumStrats(1), 2);
  EXPECT_EQ(s.StrategyNumber(nullptr), 0);
}

TEST(NFSupport, EqualityAssignmentAndText) {
  auto g = MakeGame({2, 2}, {});
  g->Strategies(1)[2]->SetName("Do\"wn");
  NFSupport a(*g), b(*g);
  a.SetName("a");
  b.SetName("b");
  // The names already differ here, so they take no part in equality.
  EXPECT_TRUE(a == b);
  b.RemoveStrategy(g->Strategies(2)[1]);
  EXPECT_TRUE(a != b);
  a = b;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetName(), gText("b"));
  // Self-assignment must not empty the lists before copying them.
  a = a;
  EXPECT_EQ(a.NumStrats(2), 1);

  auto other = MakeGame({2, 2}, {});
  NFSupport foreign(*other);
  // Assigning a support of another game changes nothing; a keeps its game and its strategies.
  a = foreign;
  EXPECT_EQ(a.NumStrats(2), 1);
  EXPECT_EQ(&a.Game(), g.get());
  EXPECT_FALSE(a == foreign);

  NFSupport copy(b);
  EXPECT_TRUE(copy == b);
  // Removing from the copy must leave b whole, which shows the lists are not shared.
  copy.RemoveStrategy(g->Strategies(1)[1]);
  EXPECT_EQ(b.NumStrats(1), 2);

  gStringOutput out;
  out << b;
  // The quote inside the name is printed as it is, not escaped.
  EXPECT_EQ(std::string(out.Text()), "\"b\" { { \"1\" \"Do\"wn\" } { \"2\" } } ");
}

TEST(NfgIter, OdometerPerPlayerAndCells) {
  auto g = MakeGame({2, 3}, {});
  NfgIter it(*g);
  EXPECT_EQ(it.GetIndex(), 0);
  EXPECT_TRUE(it.Next(2));
  EXPECT_TRUE(it.Next(2));
  // One step of player 2 skips player 1's two strategies, so two steps give 2 * 2 = 4.
  EXPECT_EQ(it.GetIndex(), 4);
  // Stepping past the last strategy returns false and puts that player back at the first.
  EXPECT_FALSE(it.Next(2));
  EXPECT_EQ(it.GetIndex(), 0);
  EXPECT_TRUE(it.Next(1));
  EXPECT_FALSE(it.Next(1));
  NFOutcome *o = g->NewOutcome();
  // Both players are at their first strategy again, so these steps give index 1 + 2 = 3, which is
  // cell 4.
  it.Next(1);
  it.Next(2);
  it.SetOutcome(o);
  EXPECT_EQ(g->CellOutcome(4), o);
  EXPECT_EQ(it.GetOutcome(), o);

  NFSupport s(*g);
  s.RemoveStrategy(g->Strategies(2)[1]);
  NfgIter restricted(s);
  // Starts at the first strategy left in the support: player 2's second, at index 2.
  EXPECT_EQ(restricted.GetIndex(), 2);
  s.RemoveStrategy(g->Strategies(2)[2]);  // the iterator keeps its copy
  EXPECT_TRUE(restricted.Next(2));
  EXPECT_EQ(restricted.GetIndex(), 4);
}

TEST(NfgContIter, FrozenPlayerAndLastThawedFastest) {
  auto g = MakeGame({2, 2, 2}, {});
  NFSupport s(*g);
  NfgContIter it(s);
  // Freezing has to precede Set, which ignores a player who is not frozen.
  it.Freeze(2);
  it.Set(2, 2);
  std::vector<std::vector<int>> seen;
  do {
    gArray<int> c = it.Get();
    seen.push_back({c[1], c[2], c[3]});
  } while (it.NextContingency());
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 2, 1}, {1, 2, 2}, {2, 2, 1}, {2, 2, 2}}));
  // After the last contingency the thawed players are back at the start, while player 2 keeps the
  // strategy set.
  gArray<int> back = it.Get();
  EXPECT_EQ(back[1], 1);
  EXPECT_EQ(back[3], 1);
  EXPECT_EQ(back[2], 2);

  // Set on a thawed player does nothing; Freeze twice changes nothing.
  it.Set(1, 2);
  EXPECT_EQ(it.Get()[1], 1);
  it.Freeze(2);
  EXPECT_EQ(it.Get()[2], 2);
  EXPECT_THROW(it.Set(2, 3), gArray<Strategy *>::BadIndex);
  EXPECT_THROW(it.Freeze(4), gArray<int>::BadIndex);
  it.Set(g->Strategies(2)[1]);
  EXPECT_EQ(it.GetIndex(), 0);

  // Everything frozen: false at once.
  NfgContIter none(s);
  none.Freeze(1);
  none.Freeze(2);
  none.Freeze(3);
  EXPECT_FALSE(none.NextContingency());

  // Handing over to an NfgIter keeps the position.
  it.NextContingency();
  NfgIter taken(it);
  EXPECT_EQ(taken.GetIndex(), it.GetIndex());
}

TEST(NfgContIter, EmptySupportListRaisesIndexError) {
  auto g = MakeGame({2, 1}, {});
  NFSupport s(*g);
  s.RemoveStrategy(g->Strategies(2)[1]);
  // The iterator needs a first strategy for each player. The braces keep this an expression; with
  // parentheses it would declare a variable s.
  EXPECT_THROW(NfgContIter{s}, gArray<Strategy *>::BadIndex);
  EXPECT_THROW(NfgIter{s}, gArray<Strategy *>::BadIndex);
}

TEST(NfgUtil, CompressKeepsNamesOutcomesAndTitle) {
  // 3 x 2: each cell its own outcome, payoffs (cell, -cell).
  std::vector<gNumber> pay;
  for (int c = 1; c <= 6; ++c) {
    pay.push_back(c);
    pay.push_back(-c);
  }
  auto g = MakeGame({3, 2}, pay);
  g->SetTitle("Title");
  g->SetComment("dropped");
  for (int j = 1; j <= 3; ++j) g->Strategies(1)[j]->SetName(gText("s") + ToText(j));
  g->Players()[2]->SetName("Col");
  // Deleted before the spare one is made, so the new outcome takes number 6 and the total stays at
  // six.
  g->DeleteOutcome(g->Outcomes()[6]);  // cell 6 becomes empty
  NFOutcome *spare = g->NewOutcome();  // an outcome in no cell
  spare->SetName("spare");
  NFSupport s(*g);
  s.RemoveStrategy(g->Strategies(1)[2]);
  std::unique_ptr<Nfg> m(CompressNfg(*g, s));
  EXPECT_EQ(m->GetTitle(), gText("Title"));
  EXPECT_EQ(m->Comment(), gText(""));
  EXPECT_EQ(m->Players()[2]->GetName(), gText("Col"));
  ASSERT_EQ(m->NumStrats(1), 2);
  EXPECT_EQ(m->Strategies(1)[1]->GetName(), gText("s1"));
  EXPECT_EQ(m->Strategies(1)[2]->GetName(), gText("s3"));
  ASSERT_EQ(m->NumOutcomes(), g->NumOutcomes());
  EXPECT_EQ(m->Outcomes()[6]->GetName(), gText("spare"));
  // Cells of (1,1), (3,1), (1,2), (3,2): source cells 1, 3, 4, 6.
  const int expected[] = {1, 3, 4, 0};
  for (int c = 1; c <= 4; ++c) {
    const NFOutcome *o = m->CellOutcome(c);
    EXPECT_EQ(o ? o->GetNumber() : 0, expected[c - 1]) << "cell " << c;
  }
  // Cell 3 of the small game is (1,2), which comes from source cell 4 and so pays player 2 -4.
  EXPECT_EQ(m->Payoff(m->CellOutcome(3), 2), gNumber(-4));

  s.RemoveStrategy(g->Strategies(2)[1]);
  s.RemoveStrategy(g->Strategies(2)[2]);
  // With no strategy left for player 2 there is no game to build.
  EXPECT_THROW(CompressNfg(*g, s), NfgError);
}

TEST(NfgUtil, ConstSumAndPayoffBounds) {
  // The pairs (2,3), (5,0) and (5/2,5/2) each add up to 5. The empty cell is passed over; as a
  // pair of zeros it would break the sum.
  auto g = MakeGame({2, 2}, {2, 3, 5, 0, gRational(5, 2), gRational(5, 2)});  // one empty cell
  EXPECT_TRUE(IsConstSum(*g));
  // Outcome 2 now adds up to 5.5.
  g->SetPayoff(g->Outcomes()[2], 2, gNumber(0.5));
  EXPECT_FALSE(IsConstSum(*g));
  auto none = MakeGame({2, 2}, {});
  EXPECT_TRUE(IsConstSum(*none));
  EXPECT_EQ(MinPayoff(*none, 0), gNumber(0));
  EXPECT_EQ(MaxPayoff(*none, 1), gNumber(0));

  auto one = MakeGame({1, 1}, {3, -1});
  // Player 0 asks for the bound over all players, here -1 from player 2.
  EXPECT_EQ(MinPayoff(*one, 0), gNumber(-1));
  EXPECT_EQ(MinPayoff(*one, 1), gNumber(3));
  EXPECT_EQ(MaxPayoff(*one, 0), gNumber(3));
  EXPECT_EQ(MaxPayoff(*g, 2), gNumber(3));
  // The lowest of 3, 0.5 and 5/2; the empty cell does not count as 0.
  EXPECT_EQ(MinPayoff(*g, 2), gNumber(0.5));
}

}  // namespace
