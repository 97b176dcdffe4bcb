/*
 * Checks a two-dimensional array with freely chosen row and column bounds through what a caller
 * can see: element access, dumped text, row moves, copies and transfers to and from vectors.
 * Several tests fill an array with values that encode their own position, move whole rows, and
 * then read back which original row stands where. Text gives the dumped form for exact comparison,
 * while RowOrder reduces an array to one digit per row. The row-move test also reads the order
 * again after refused calls, to show that they changed nothing.
 */
#include "foundation/grarray.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "foundation/gstream.h"
#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

// Goes through Dump and an in-memory stream, so expected strings pin down every blank and line
// break that Dump writes.
template <class T>
std::string Text(const gRectArray<T>& a) {
  gStringOutput out;
  a.Dump(out);
  return std::string(static_cast<const char*>(out.Text()));
}

// Element (i, j) = 10 * i + j, so a row's values name the row.
void FillByPosition(gRectArray<int>& a) {
  for (int i = a.MinRow(); i <= a.MaxRow(); i++)
    for (int j = a.MinCol(); j <= a.MaxCol(); j++) a(i, j) = 10 * i + j;
}

// The row in each position, named by its original number.
std::string RowOrder(const gRectArray<int>& a) {
  std::string s;
  // Integer division drops the column digit: 32 / 10 gives 3. This reads the first column only,
  // and needs column numbers 0 to 9 and single-digit rows to stay readable.
  for (int i = a.MinRow(); i <= a.MaxRow(); i++) s += std::to_string(a(i, a.MinCol()) / 10);
  return s;
}

TEST(gRectArray, ExceptionTexts) {
  // The exception types are nested in the template, so a handler for the int array's BadIndex does
  // not catch the double array's.
  static_assert(!std::is_same_v<gRectArray<int>::BadIndex, gRectArray<double>::BadIndex>);
  EXPECT_STREQ(static_cast<const char*>(gRectArray<int>::BadIndex().Message()),
               "Index out of range in gRectArray");
  EXPECT_STREQ(static_cast<const char*>(gRectArray<int>::BadDim().Message()),
               "Dimensionality mismatch in gRectArray");
}

TEST(gRectArray, BoundsAndAccess) {
  gRectArray<double> a(2, 3);
  EXPECT_EQ(a.NumRows(), 2);
  EXPECT_EQ(a.NumColumns(), 3);
  EXPECT_EQ(a.MinRow(), 1);
  EXPECT_EQ(a.MaxCol(), 3);
  for (int i = 1; i <= 2; i++)
    for (int j = 1; j <= 3; j++) EXPECT_EQ(a(i, j), 0.0);

  // Both bounds are inclusive: rows -1 to 1 make 1 - (-1) + 1 = 3, columns 0 to 4 make 5.
  gRectArray<int> b(-1, 1, 0, 4);
  EXPECT_EQ(b.NumRows(), 3);
  EXPECT_EQ(b.NumColumns(), 5);
  FillByPosition(b);
  EXPECT_EQ(b(-1, 0), -10);
  EXPECT_EQ(b(1, 4), 14);
  // Each pair is one step past a single edge while its other index is valid, so the four limits
  // are tested separately.
  const std::pair<int, int> bad[] = {{-2, 0}, {2, 0}, {0, -1}, {0, 5}};
  for (auto [i, j] : bad) EXPECT_THROW(b(i, j), gRectArray<int>::BadIndex);
  EXPECT_TRUE(b.IndexInRange(0, 0));
  EXPECT_FALSE(b.RowInRange(2));
  EXPECT_FALSE(b.ColumnInRange(-1));

  // A count of -1 is refused, and so are rows 1 to -1, which also come to -1. A count of zero is
  // legal, as the next test shows.
  EXPECT_THROW(gRectArray<int>(-1, 2), gRectArray<int>::BadDim);
  EXPECT_THROW(gRectArray<int>(1, -1, 1, 1), gRectArray<int>::BadDim);
}

TEST(gRectArray, EmptyArrays) {
  gRectArray<int> a(0, 0);
  EXPECT_EQ(Text(a), "{  }\n");
  EXPECT_THROW(a(1, 1), gRectArray<int>::BadIndex);
  EXPECT_THROW(a(0, 0), gRectArray<int>::BadIndex);

  gRectArray<int> b(2, 0);
  EXPECT_EQ(Text(b), "{ { }\n  { } }\n");
  EXPECT_THROW(b(1, 1), gRectArray<int>::BadIndex);
  gRectArray<int> c(b);
  // Rows 1 and 2 exist even though they hold no elements, so swapping them is in range and must
  // not throw.
  c.SwapRows(1, 2);
  EXPECT_EQ(c.NumRows(), 2);
}

TEST(gRectArray, DumpLineBreaksDependOnRowNumber) {
  gRectArray<int> one(2, 2);
  one(1, 1) = 1;
  one(1, 2) = 2;
  one(2, 1) = 3;
  one(2, 2) = 4;
  EXPECT_EQ(Text(one), "{ { 1 2 }\n  { 3 4 } }\n");

  // Rows 0 and 1 share the first line.
  gRectArray<int> zero(0, 2, 1, 1);
  FillByPosition(zero);
  EXPECT_EQ(Text(zero), "{ { 1 }{ 11 }\n  { 21 } }\n");

  // Even the first row numbered 2 starts on a new line.
  gRectArray<int> two(2, 3, 1, 1);
  FillByPosition(two);
  EXPECT_EQ(Text(two), "{ \n  { 21 }\n  { 31 } }\n");

  // Only the second element is set; the F in the dump comes from the initial value of the first.
  gRectArray<bool> flags(1, 2);
  flags(1, 2) = true;
  EXPECT_EQ(Text(flags), "{ { F T } }\n");
}

TEST(gRectArray, SwapAndRotateMoveWholeRows) {
  gRectArray<int> a(5, 2);
  FillByPosition(a);
  a.SwapRows(1, 3);
  EXPECT_EQ(RowOrder(a), "32145");
  EXPECT_EQ(a(1, 2), 32);
  a.SwapRows(2, 2);
  EXPECT_EQ(RowOrder(a), "32145");
  EXPECT_THROW(a.SwapRows(0, 1), gRectArray<int>::BadIndex);
  EXPECT_THROW(a.SwapRows(1, 6), gRectArray<int>::BadIndex);

  struct Case {
    bool up;
    int lo, hi;
    const char* order;
  };
  // Up moves the rows of lo..hi one place towards lo and puts row lo at hi: 12345 over 2..4
  // becomes 13425. Down is the reverse and gives 14235. Equal limits leave the order as it is.
  const Case cases[] = {
      {true, 2, 4, "13425"}, {false, 2, 4, "14235"}, {true, 3, 3, "12345"},
      {true, 1, 5, "23451"}, {false, 1, 5, "51234"}, {false, 5, 5, "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.up ? "up " : "down ") << c.lo << " " << c.hi);
    gRectArray<int> b(5, 2);
    FillByPosition(b);
    if (c.up)
      b.RotateRowsUp(c.lo, c.hi);
    else
      b.RotateRowsDown(c.lo, c.hi);
    EXPECT_EQ(RowOrder(b), c.order);
  }
  // A reversed range, a low end below row 1 and a high end above row 5. The order check after the
  // loop proves that no rows moved before the refusal.
  const std::pair<int, int> bad[] = {{4, 3}, {0, 2}, {2, 6}};
  for (auto [lo, hi] : bad) {
    EXPECT_THROW(a.RotateRowsUp(lo, hi), gRectArray<int>::BadIndex);
    EXPECT_THROW(a.RotateRowsDown(lo, hi), gRectArray<int>::BadIndex);
  }
  EXPECT_EQ(RowOrder(a), "32145");
}

TEST(gRectArray, CopyAndAssignmentFollowRowPositions) {
  gRectArray<int> a(3, 2);
  FillByPosition(a);
  // The rotation comes before the copy on purpose: rows now stand as 231, and a copy that followed
  // their order of creation would show 123.
  a.RotateRowsUp(1, 3);
  gRectArray<int> b(a);
  EXPECT_EQ(RowOrder(b), "231");
  // Writing to the copy must not reach the source, whose first row is still original row 2 and so
  // holds 21.
  b(1, 1) = 0;
  EXPECT_EQ(a(1, 1), 21);

  // Starts with one element at (0, 5), so the assignment has to replace both the bounds and the
  // storage.
  gRectArray<int> c(0, 0, 5, 5);
  c = a;
  EXPECT_EQ(c.MinRow(), 1);
  EXPECT_EQ(c.MaxRow(), 3);
  EXPECT_EQ(c.MinCol(), 1);
  EXPECT_EQ(c.NumColumns(), 2);
  EXPECT_EQ(RowOrder(c), "231");
  // An assignment that released its own rows before reading the operand would lose the data here.
  c = c;
  EXPECT_EQ(RowOrder(c), "231");
}

TEST(gRectArray, RowAndColumnTransfers) {
  gRectArray<double> a(1, 2, 0, 2);
  for (int i = 1; i <= 2; i++)
    for (int j = 0; j <= 2; j++) a(i, j) = 10 * i + j;

  gVector<double> row(0, 2);
  a.GetRow(2, row);
  EXPECT_EQ(row[0], 20.0);
  EXPECT_EQ(row[2], 22.0);
  // Fills the whole vector. Once stored as row 1, it makes column 2 read -1 and 22 below.
  row = -1.0;
  a.SetRow(1, row);
  EXPECT_EQ(a(1, 1), -1.0);

  gVector<double> col(1, 2);
  a.GetColumn(2, col);
  EXPECT_EQ(col[1], -1.0);
  EXPECT_EQ(col[2], 22.0);
  col[1] = 5;
  a.SetColumn(0, col);
  EXPECT_EQ(a(1, 0), 5.0);
  EXPECT_EQ(a(2, 0), 22.0);

  // Column 1 holds -1 and 21 at this point; the swap must put 7 and 8 in the array and hand those
  // old values back in col.
  col[1] = 7;
  col[2] = 8;
  a.SwapColumn(1, col);
  EXPECT_EQ(a(1, 1), 7.0);
  EXPECT_EQ(a(2, 1), 8.0);
  EXPECT_EQ(col[1], -1.0);
  EXPECT_EQ(col[2], 21.0);
}

// A vector of the right length but other bounds does not fit, and a bad
// index is reported before a misfitting vector.
TEST(gRectArray, TransferChecks) {
  gRectArray<double> a(2, 3);
  // shifted has three elements, as a row of this array does, but is numbered 0 to 2 instead of 1
  // to 3. wrongcol does fit a column, as the last check shows.
  gVector<double> shifted(0, 2), col(1, 2), wrongcol(2);
  wrongcol = 0.0;
  EXPECT_FALSE(a.FitsRow(shifted));
  EXPECT_THROW(a.GetRow(1, shifted), gRectArray<double>::BadDim);
  EXPECT_THROW(a.SetRow(1, shifted), gRectArray<double>::BadDim);
  EXPECT_THROW(a.GetRow(3, shifted), gRectArray<double>::BadIndex);
  EXPECT_THROW(a.SetRow(0, shifted), gRectArray<double>::BadIndex);
  EXPECT_THROW(a.GetColumn(1, shifted), gRectArray<double>::BadDim);
  EXPECT_THROW(a.GetColumn(4, shifted), gRectArray<double>::BadIndex);
  EXPECT_THROW(a.SetColumn(0, shifted), gRectArray<double>::BadIndex);
  EXPECT_THROW(a.SwapColumn(4, shifted), gRectArray<double>::BadIndex);
  EXPECT_THROW(a.SwapColumn(1, shifted), gRectArray<double>::BadDim);
  EXPECT_NO_THROW(a.SwapColumn(1, col));
  EXPECT_TRUE(a.FitsColumn(wrongcol));
}


TEST(gRectArrayNumbers, ClassElementsStartAtZeroAndPrintTheirText) {
  gRectArray<gRational> r(0, 1, 1, 2);
  EXPECT_EQ(r(0, 1), gRational(0));
  // The fraction is reduced when stored, so -2/6 prints as -1/3.
  r(1, 2) = gRational(-2, 6);
  EXPECT_EQ(Text(r), "{ { 0 0 }{ 0 -1/3 } }\n");

  gRectArray<gNumber> n(1, 2);
  // An untouched element is an exact rational zero and prints as 0, while the one set from a
  // double prints with six decimals.
  EXPECT_TRUE(n(1, 1).Precision() == precRATIONAL);
  n(1, 2) = gNumber(0.5);
  EXPECT_EQ(Text(n), "{ { 0 0.500000 } }\n");

  gRectArray<gInteger> i(-1, -1, 1, 1);
  EXPECT_EQ(i(-1, 1), gInteger(0));
  // Assigning a 1x1 array to a 2x2 one shrinks it and takes over the row number -1.
  gRectArray<gInteger> big(2, 2);
  big = i;
  EXPECT_EQ(big.MinRow(), -1);
  EXPECT_EQ(big.NumRows(), 1);

  gRectArray<gDouble> d(1, 1);
  d(1, 1) = gDouble(1.5);
  EXPECT_EQ(Text(d), "{ { 1.500000 } }\n");
  gVector<gDouble> col(1, 1);
  d.GetColumn(1, col);
  EXPECT_EQ(col[1], gDouble(1.5));
}
}  // namespace
