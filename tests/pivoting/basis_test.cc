/*
 * Exercises the two-way record of which label is basic in which row. Row r starts with its slack
 * label -r, and columns have the labels from the lowest to the highest column, which may include
 * 0. Pivot puts a label into a row and returns the one it replaces, after which Label, Find,
 * IsBasic and IsIdentity must still agree. A helper recomputes that agreement from the public
 * queries after most changes.
 */
#include "pivoting/basis.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/gstream.h"

namespace {

// Every invariant of the bookkeeping, checked from scratch.
void ExpectConsistent(const Basis &basis) {
  bool identity = true;
  for (int r = basis.MinRow(); r <= basis.MaxRow(); r++) {
    int label = basis.Label(r);
    EXPECT_EQ(basis.Find(label), r);
    EXPECT_TRUE(basis.IsBasic(label));
    if (label != -r) identity = false;
  }
  int basic = 0;
  for (int label = -basis.MaxRow(); label <= basis.MaxCol(); label++) {
    // Zero lies between the slack and column labels and is a label only when the columns start
    // there. Otherwise Find would throw.
    if (label == 0 && !basis.IsColumnLabel(0)) continue;
    if (basis.IsBasic(label)) {
      basic++;
      EXPECT_EQ(basis.Label(basis.Find(label)), label);
    } else {
      // Rows start at 1 in these tests, so 0 can stand for "not basic".
      EXPECT_EQ(basis.Find(label), 0);
    }
  }
  // One basic label per row: a label left behind by a pivot would push the count too high.
  EXPECT_EQ(basic, basis.MaxRow() - basis.MinRow() + 1);
  EXPECT_EQ(basis.IsIdentity(), identity);
}

TEST(Basis, StartsAsAllSlackIdentity) {
  Basis basis(1, 3, 1, 4);
  EXPECT_EQ(basis.Label(2), -2);
  EXPECT_EQ(basis.Find(-2), 2);
  EXPECT_FALSE(basis.IsBasic(1));
  EXPECT_EQ(basis.Find(1), 0);
  EXPECT_TRUE(basis.IsIdentity());
  ExpectConsistent(basis);
}

TEST(Basis, PivotReturnsLeavingLabelAndRestoresIdentity) {
  Basis basis(1, 3, 1, 4);
  EXPECT_EQ(basis.Pivot(2, 4), -2);
  EXPECT_EQ(basis.Find(4), 2);
  EXPECT_FALSE(basis.IsBasic(-2));
  EXPECT_FALSE(basis.IsIdentity());
  ExpectConsistent(basis);
  // Identity means that each row holds its own slack, so bringing -2 back into row 2 restores it.
  EXPECT_EQ(basis.Pivot(2, -2), 4);
  EXPECT_TRUE(basis.IsIdentity());
  ExpectConsistent(basis);
}

TEST(Basis, BadLabelsAndRowsChangeNothing) {
  Basis basis(1, 3, 1, 4);
  basis.Pivot(1, 3);
  // With 3 rows and 4 columns, labels run from -3 to 4. A bad label throws the exception of Basis,
  // a bad row that of the array.
  EXPECT_THROW(basis.Pivot(1, 9), Basis::BadIndex);
  EXPECT_THROW(basis.Pivot(1, -4), Basis::BadIndex);
  EXPECT_THROW(basis.Pivot(4, 2), gArray<int>::BadIndex);
  EXPECT_THROW(basis.Pivot(0, 2), gArray<int>::BadIndex);
  EXPECT_THROW(basis.Find(9), Basis::BadIndex);
  EXPECT_THROW(basis.Find(0), Basis::BadIndex);
  // Unlike Find, this query answers false for something that is no label.
  EXPECT_FALSE(basis.IsBasic(9));
  EXPECT_EQ(basis.Label(1), 3);
  EXPECT_EQ(basis.Find(3), 1);
  ExpectConsistent(basis);
  EXPECT_EQ(Basis::BadIndex().Message(), gText("Bad index in Basis"));
}

TEST(Basis, LabelZeroIsAColumnWhenColumnsStartAtZero) {
  Basis basis(1, 2, 0, 4);
  EXPECT_TRUE(basis.IsColumnLabel(0));
  EXPECT_FALSE(basis.IsSlackLabel(0));
  EXPECT_EQ(basis.Pivot(1, 0), -1);
  EXPECT_EQ(basis.Find(0), 1);
  ExpectConsistent(basis);
}

TEST(Basis, BlockedMarksSurvivePivots) {
  Basis basis(1, 3, 1, 4);
  basis.Block(-3);
  basis.Block(2);
  basis.Block(17);  // no label: ignored
  EXPECT_TRUE(basis.IsBlocked(-3));
  EXPECT_TRUE(basis.IsBlocked(2));
  EXPECT_FALSE(basis.IsBlocked(17));
  // Slack -3 leaves the basis and comes back. Its mark belongs to the label, not to the row.
  basis.Pivot(3, 1);
  basis.Pivot(3, -3);
  EXPECT_TRUE(basis.IsBlocked(-3));
  basis.Unblock(-3);
  EXPECT_FALSE(basis.IsBlocked(-3));
  EXPECT_TRUE(basis.IsBlocked(2));
}

TEST(Basis, RandomPivotsKeepTheInvariants) {
  Basis basis(1, 6, 1, 9);
  std::mt19937 rng(7);
  for (int step = 0; step < 400; step++) {
    int row = 1 + static_cast<int>(rng() % 6);
    int label;
    // The draw covers -6 to 9. Zero is no label here, and a basic label can't enter again, so both
    // are redrawn. Of the 15 labels 6 are basic, so 9 are free and the loop can end.
    do {
      label = static_cast<int>(rng() % 16) - 6;
    } while (label == 0 || basis.IsBasic(label));
    int before = basis.Label(row);
    EXPECT_EQ(basis.Pivot(row, label), before);
    ExpectConsistent(basis);
  }
  Basis copy(basis);
  // The target starts smaller, so assignment has to take over the ranges as well as the labels.
  Basis assigned(1, 1, 1, 1);
  assigned = basis;
  for (int r = 1; r <= 6; r++) {
    EXPECT_EQ(copy.Label(r), basis.Label(r));
    EXPECT_EQ(assigned.Label(r), basis.Label(r));
  }
}

TEST(Basis, EmptyRangesAreAllowed) {
  // A maximum below the minimum means no rows at all, and the identity condition then holds
  // trivially.
  Basis basis(1, 0, 1, 0);
  EXPECT_TRUE(basis.IsIdentity());
  gStringOutput out;
  basis.Dump(out);
  EXPECT_EQ(out.Text(), gText("{ }"));
}

TEST(Basis, DumpWritesLabelsInRowOrder) {
  Basis basis(1, 3, 1, 4);
  basis.Pivot(2, 4);
  gStringOutput out;
  out << basis;
  EXPECT_EQ(out.Text(), gText("{  -1  4  -3 }"));
}

}  // namespace
