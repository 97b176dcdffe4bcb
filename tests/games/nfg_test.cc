// The normal-form game model: indexing, construction and its refusals,
// edits with their revision accounting, the deep copy and the payoff cache.

#include "games/nfg.h"

#include <gtest/gtest.h>

#include "games/nfg_util.h"

namespace {

// Builds the 1-based array the Nfg constructor takes. Values are passed on unchecked, so zero and
// negative counts reach the code that must refuse them.
gArray<int> Dims(std::initializer_list<int> d) {
  gArray<int> a(static_cast<int>(d.size()));
  int i = 1;
  for (int x : d) a[i++] = x;
  return a;
}

TEST(Nfg, NewGameNamesIndicesAndCells) {
  Nfg g(Dims({2, 3}));
  EXPECT_EQ(g.GetTitle(), gText("UNTITLED"));
  EXPECT_EQ(g.Comment(), gText(""));
  EXPECT_EQ(g.NumCells(), 6);
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(g.CellOutcome(c), nullptr);
  EXPECT_EQ(g.Players()[1]->GetName(), gText("1"));
  EXPECT_EQ(g.Players()[2]->GetName(), gText("2"));
  EXPECT_EQ(g.Strategies(2)[3]->GetName(), gText("3"));
  // An index is a strategy's offset into the cell table: player 1 steps by 1, and player 2 steps
  // by 2, the number of player 1's strategies. A cell's number is 1 plus the sum of its
  // strategies' indices.
  const int p1[] = {0, 1}, p2[] = {0, 2, 4};
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(g.Strategies(1)[j]->GetIndex(), p1[j - 1]);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(g.Strategies(2)[j]->GetIndex(), p2[j - 1]);
  // NumStrats answers 0 for a player out of range, whereas Strategies throws for one.
  EXPECT_EQ(g.NumStrats(0), 0);
  EXPECT_EQ(g.NumStrats(3), 0);
  EXPECT_EQ(g.MixedProfileLength(), 5);
  EXPECT_EQ(g.RevisionNumber(), 0);
  EXPECT_FALSE(g.IsDirty());
  EXPECT_EQ(g.AssociatedEfg(), nullptr);
  EXPECT_THROW(g.Strategies(3), gArray<NFPlayer *>::BadIndex);
}

TEST(Nfg, ProfileAddressesItsCell) {
  Nfg g(Dims({2, 3}));
  StrategyProfile p(g);
  EXPECT_EQ(p.GetIndex(), 0);
  p.Set(1, g.Strategies(1)[2]);
  p.Set(2, g.Strategies(2)[3]);
  // The second strategy of player 1 adds 1 and the third of player 2 adds 4, giving 5 and
  // therefore cell 6.
  EXPECT_EQ(p.GetIndex(), 5);
  NFOutcome *o = g.NewOutcome();
  g.SetOutcome(p, o);
  EXPECT_EQ(g.CellOutcome(6), o);
  EXPECT_EQ(g.Outcome(p), o);
  gArray<int> numbers = Dims({2, 3});
  EXPECT_EQ(g.Outcome(numbers), o);
  p.Set(2, g.Strategies(2)[1]);
  EXPECT_EQ(p.GetIndex(), 1);
  // A null strategy contributes nothing to the index, so the sum stays at player 1's 1. The index
  // alone cannot tell an unset player from one at the first strategy.
  p.Set(2, nullptr);
  EXPECT_EQ(p.GetIndex(), 1);
  EXPECT_EQ(p[2], nullptr);
  // Player 2 has three strategies; a number past the end must throw instead of addressing a wrong
  // cell.
  numbers[2] = 4;
  EXPECT_THROW(g.Outcome(numbers), gArray<Strategy *>::BadIndex);
}

TEST(Nfg, RefusesBadDimensionsAndHugeTables) {
  EXPECT_THROW(Nfg(Dims({2, 0})), NfgError);
  EXPECT_THROW(Nfg(Dims({-1})), NfgError);
  EXPECT_THROW(Nfg(Dims({1 << 12, 1 << 12, 2})), NfgError);
  // The product is 2 to the 64th, which wraps to 0 in 64 bits, so a limit check made only after
  // multiplying would let it through.
  EXPECT_THROW(Nfg(Dims({65536, 65536, 65536, 65536})), NfgError);  // overflows 64 bits
  // The limit itself is allowed: 4096 times 4096 equals NfgMaxCells, and one more factor of 2
  // yields -1. No dimensions at all give the empty product, 1.
  EXPECT_EQ(NfgCellCount(Dims({1 << 12, 1 << 12})), NfgMaxCells);
  EXPECT_EQ(NfgCellCount(Dims({1 << 12, 1 << 12, 2})), -1);
  EXPECT_EQ(NfgCellCount(Dims({3, 0})), -1);
  EXPECT_EQ(NfgCellCount(gArray<int>(0)), 1);
  try {
    Nfg g(Dims({2, 0}));
  } catch (const NfgError &e) {
    // The message must name the offending player, counted from 1, and the count that was given.
    EXPECT_EQ(e.Message(),
              gText("Nfg: player 2 has 0 strategies; every player needs at least one"));
  }
}

TEST(Nfg, EditsCountRevisionsRenamesDoNot) {
  Nfg g(Dims({2, 2}));
  NFOutcome *o = g.NewOutcome();
  EXPECT_EQ(g.RevisionNumber(), 1);
  EXPECT_TRUE(g.IsDirty());
  EXPECT_EQ(o->GetNumber(), 1);
  EXPECT_EQ(o->GetName(), gText(""));
  EXPECT_EQ(o->Payoffs()[2], gNumber(0));
  EXPECT_EQ(o->Payoffs()[2].Precision(), precRATIONAL);

  // A null outcome is accepted and ignored, and since nothing changes, no revision is counted.
  // Reading through null gives 0.
  g.SetPayoff(nullptr, 1, gNumber(5));
  EXPECT_EQ(g.RevisionNumber(), 1);
  g.SetPayoff(o, 2, gNumber(1.5));
  EXPECT_EQ(g.RevisionNumber(), 2);
  EXPECT_EQ(g.Payoff(o, 2), gNumber(1.5));
  EXPECT_EQ(g.Payoff(nullptr, 2), gNumber(0));
  EXPECT_THROW(g.Payoff(o, 3), gArray<gNumber>::BadIndex);

  o->SetName("x");
  g.Players()[1]->SetName("Ann");
  g.Strategies(1)[1]->SetName("Up");
  // Renaming outcomes, players and strategies leaves the count at 2, while the title and the
  // comment below add one each.
  EXPECT_EQ(g.RevisionNumber(), 2);
  g.SetTitle("T");
  g.SetComment("C");
  EXPECT_EQ(g.RevisionNumber(), 4);
  StrategyProfile p(g);
  g.SetOutcome(p, o);
  // Clearing a cell is an edit like filling it, so the pair of calls takes the count from 4 to 6.
  g.SetOutcome(p, nullptr);
  EXPECT_EQ(g.RevisionNumber(), 6);
}

TEST(Nfg, DeleteOutcomeClearsCellsAndRenumbers) {
  auto g = nfgtest::MakeGame({2, 2}, {1, 1, 2, 2, 3, 3, 2, 2});
  // Make cells 2 and 4 share outcome 2, and drop the fourth outcome.
  NFOutcome *o2 = g->Outcomes()[2], *o3 = g->Outcomes()[3];
  g->DeleteOutcome(g->Outcomes()[4]);
  StrategyProfile p(*g);
  p.Set(1, g->Strategies(1)[2]);
  p.Set(2, g->Strategies(2)[2]);
  g->SetOutcome(p, o2);
  const int before = g->RevisionNumber();
  g->DeleteOutcome(o2);
  // One deletion counts as one revision, although it clears two cells.
  EXPECT_EQ(g->RevisionNumber(), before + 1);
  ASSERT_EQ(g->NumOutcomes(), 2);
  EXPECT_EQ(g->CellOutcome(2), nullptr);
  EXPECT_EQ(g->CellOutcome(4), nullptr);
  EXPECT_EQ(g->CellOutcome(3), o3);
  // The survivor keeps its address and its cell but moves from number 3 to 2, so outcome numbers
  // must not be held across a deletion.
  EXPECT_EQ(o3->GetNumber(), 2);
  g->DeleteOutcome(nullptr);
  EXPECT_EQ(g->NumOutcomes(), 2);
}

TEST(Nfg, RefusesOutcomesOfAnotherGame) {
  Nfg g(Dims({2, 2})), h(Dims({2, 2}));
  // Both outcomes are the first of games with equal shape, so comparing numbers could not tell
  // them apart; the refusal has to depend on the owning game. It must also come before any change,
  // which the unchanged revision, cell and outcome list confirm.
  NFOutcome *mine = g.NewOutcome(), *theirs = h.NewOutcome();
  StrategyProfile p(g);
  const int revision = g.RevisionNumber();
  EXPECT_THROW(g.SetOutcome(p, theirs), NfgError);
  EXPECT_THROW(g.SetPayoff(theirs, 1, gNumber(1)), NfgError);
  EXPECT_THROW(g.DeleteOutcome(theirs), NfgError);
  EXPECT_EQ(g.RevisionNumber(), revision);
  EXPECT_EQ(g.CellOutcome(1), nullptr);
  EXPECT_EQ(g.Outcomes()[1], mine);
  EXPECT_EQ(h.NumOutcomes(), 1);
  EXPECT_EQ(h.Payoff(theirs, 1), gNumber(0));
}

TEST(Nfg, CopySharesNothing) {
  // Six cells with two payoffs each, mixing integers, a double and a fraction so that the copy has
  // to preserve precision as well as value.
  auto g = nfgtest::MakeGame({2, 3}, {1, 2, gNumber(0.5), 3, gRational(1, 3), 4, 5, 6, 7, 8, 9, 10});
  g->SetTitle("orig");
  g->SetComment("c");
  g->Players()[2]->SetName("P2");
  g->Strategies(2)[3]->SetName("s3");
  g->Outcomes()[2]->SetName("o2");
  Nfg copy(*g);
  nfgtest::ExpectSameGame(*g, copy);
  // The copy starts its own history: revision 0, not dirty and no current double payoffs, whatever
  // edits the source has seen.
  EXPECT_EQ(copy.RevisionNumber(), 0);
  EXPECT_FALSE(copy.IsDirty());
  EXPECT_FALSE(copy.DoublePayoffsCurrent());
  for (int pl = 1; pl <= 2; ++pl) {
    // Equal contents are not enough: players, strategies and outcomes must be new objects whose
    // back pointers lead into the copy, or they would dangle once the source is destroyed.
    EXPECT_NE(copy.Players()[pl], g->Players()[pl]);
    EXPECT_EQ(copy.Players()[pl]->Game(), &copy);
    for (int j = 1; j <= copy.NumStrats(pl); ++j) {
      EXPECT_EQ(copy.Strategies(pl)[j]->Player(), copy.Players()[pl]);
      EXPECT_EQ(copy.Strategies(pl)[j]->GetIndex(), g->Strategies(pl)[j]->GetIndex());
    }
  }
  for (int c = 1; c <= copy.NumCells(); ++c) {
    ASSERT_NE(copy.CellOutcome(c), nullptr);
    EXPECT_EQ(copy.CellOutcome(c)->Game(), &copy);
  }
  copy.SetPayoff(copy.Outcomes()[1], 1, gNumber(9));
  EXPECT_EQ(g->Payoff(g->Outcomes()[1], 1), gNumber(1));
}

TEST(Nfg, DoublePayoffsRefreshOncePerRevision) {
  // The payoffs 1/4, 2.5 and later 7 are exact in binary, which permits plain equality on the
  // doubles.
  auto g = nfgtest::MakeGame({1, 1}, {gRational(1, 4), gNumber(2.5)});
  EXPECT_FALSE(g->DoublePayoffsCurrent());
  g->RefreshDoublePayoffs();
  EXPECT_TRUE(g->DoublePayoffsCurrent());
  EXPECT_EQ(g->Outcomes()[1]->DoublePayoffs()[1], 0.25);
  EXPECT_EQ(g->Outcomes()[1]->DoublePayoffs()[2], 2.5);
  g->SetPayoff(g->Outcomes()[1], 1, gNumber(7));
  // An edit only marks the cache as out of date. Code reading DoublePayoffs must call
  // RefreshDoublePayoffs after the last edit, or it sees 0.25 where the payoff is already 7.
  EXPECT_FALSE(g->DoublePayoffsCurrent());
  // Until the next refresh the cache keeps the old value.
  EXPECT_EQ(g->Outcomes()[1]->DoublePayoffs()[1], 0.25);
  g->RefreshDoublePayoffs();
  EXPECT_EQ(g->Outcomes()[1]->DoublePayoffs()[1], 7.0);
}

}  // namespace
