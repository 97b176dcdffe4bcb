/*
 * Checks gMatrix arithmetic with index ranges that need not start at 1: products with vectors and
 * matrices, transpose, negation, fill, identity and assignment. Small matrices are built row by
 * row from literal values, and results are compared exactly, including the bounds they take from
 * their operands. Later tests repeat the operations with exact and other number types, and compare
 * larger products with plain loops that fix the order of summation.
 */
#include "foundation/gmatrix.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "foundation/gstream.h"
#include "foundation/gdouble.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

// A matrix with the given bounds, filled row by row from values.
gMatrix<double> Make(int minrow, int mincol, int rows, int cols,
                     std::initializer_list<double> values) {
  // Both bounds are inclusive, so two rows from 0 and three columns from 1 give rows 0..1 and
  // columns 1..3. The list must hold at least rows * cols values, because the iterator advances
  // without looking for the end.
  gMatrix<double> m(minrow, minrow + rows - 1, mincol, mincol + cols - 1);
  auto it = values.begin();
  for (int i = m.MinRow(); i <= m.MaxRow(); i++)
    for (int j = m.MinCol(); j <= m.MaxCol(); j++) m(i, j) = *it++;
  return m;
}

// The upper bound follows from the number of values: three values from 0 give the range 0..2.
gVector<double> Vec(int lo, std::initializer_list<double> xs) {
  gVector<double> v(lo, lo + static_cast<int>(xs.size()) - 1);
  int i = lo;
  for (double x : xs) v[i++] = x;
  return v;
}

TEST(gMatrix, FillAndIdentityOverActualBounds) {
  gMatrix<double> m(0, 2, 1, 3);
  m = 7.0;
  EXPECT_EQ(m(0, 1), 7.0);
  EXPECT_EQ(m(2, 3), 7.0);
  m.SetIdentity();
  // Ones go where the row index equals the column index, not along the corner diagonal. With rows
  // 0..2 and columns 1..3 those are (1,1) and (2,2); row 0 and column 3 have no such place and
  // stay zero.
  for (int i = 0; i <= 2; i++)
    for (int j = 1; j <= 3; j++)
      EXPECT_EQ(m(i, j), (i == j && (i == 1 || i == 2)) ? 1.0 : 0.0) << i << "," << j;
  // The fill value is an element of the matrix being filled. It is 1 after SetIdentity, so (0,3),
  // which was 0, becomes 1.
  m = m(1, 1);
  EXPECT_EQ(m(0, 3), 1.0);
}

TEST(gMatrix, TimesVectorWithShiftedColumns) {
  // Rows 1..2, columns 0..1, times a vector over 0..1: a vector over 1..2.
  const gMatrix<double> m = Make(1, 0, 2, 2, {1, 2, 3, 4});
  const gVector<double> v = Vec(0, {1, -1});
  const gVector<double> r = m * v;
  EXPECT_EQ(r.First(), 1);
  EXPECT_EQ(r.Last(), 2);
  // 1 * 1 + 2 * -1 = -1, and the second row gives 3 - 4 = -1.
  EXPECT_EQ(r[1], -1.0);
  EXPECT_EQ(r[2], -1.0);
  // The length is right but the range is 1..2 instead of the columns' 0..1; matching lengths are
  // not enough.
  EXPECT_THROW(m * Vec(1, {1, -1}), gRectArray<double>::BadDim);

  gVector<double> out(1, 2);
  gVector<double> in = v;
  // The operand must span the columns (0..1) and the target the rows (1..2). One vector cannot do
  // both here, so using either in both places is refused.
  EXPECT_THROW(m.TimesVector(in, in), gRectArray<double>::BadDim);
  EXPECT_THROW(m.TimesVector(out, out), gRectArray<double>::BadDim);
  m.TimesVector(v, out);
  EXPECT_EQ(out[2], -1.0);
}

TEST(gMatrix, VectorTimesMatrix) {
  const gMatrix<double> m = Make(1, 0, 2, 3, {1, 2, 3, 4, 5, 6});
  const gVector<double> v = Vec(1, {1, 10});
  const gVector<double> r = v * m;
  EXPECT_EQ(r.First(), 0);
  EXPECT_EQ(r.Last(), 2);
  // Each result sums over the rows: 1 * 1 + 10 * 4 = 41 for column 0, and 1 * 3 + 10 * 6 = 63 for
  // column 2.
  EXPECT_EQ(r[0], 41.0);
  EXPECT_EQ(r[2], 63.0);
  gVector<double> out(0, 2);
  // Old contents that would show up in the 52 expected below if the product were added to the
  // target instead of replacing it.
  out = 99.0;
  m.VectorTimes(v, out);
  EXPECT_EQ(out[1], 52.0);
  EXPECT_THROW(Vec(0, {1, 10}) * m, gRectArray<double>::BadDim);
  gVector<double> wrong(1, 3);
  EXPECT_THROW(m.VectorTimes(v, wrong), gRectArray<double>::BadDim);
}

// A square matrix may take one vector as operand and target: the result is
// the product with the old contents.
TEST(gMatrix, ProductsIntoTheirOwnOperand) {
  const gMatrix<double> m = Make(1, 1, 2, 2, {1, 2, 3, 4});
  gVector<double> v = Vec(1, {1, 1});
  // The products are 1 + 2 = 3 and 3 + 4 = 7. Writing the 3 into v before the second row is
  // computed would give 3 * 3 + 4 * 1 = 13 instead.
  m.TimesVector(v, v);
  EXPECT_EQ(v[1], 3.0);
  EXPECT_EQ(v[2], 7.0);
  gVector<double> w = Vec(1, {1, 1});
  m.VectorTimes(w, w);
  EXPECT_EQ(w[1], 4.0);
  EXPECT_EQ(w[2], 6.0);
}

TEST(gMatrix, ProductNegationTranspose) {
  // A is 2x3 over rows 0..1 and columns 1..3; B is 3x2 over rows 1..3 and
  // columns -1..0.
  const gMatrix<double> a = Make(0, 1, 2, 3, {1, 2, 3, 4, 5, 6});
  const gMatrix<double> b = Make(1, -1, 3, 2, {7, 8, 9, 10, 11, 12});
  const gMatrix<double> c = a * b;
  EXPECT_EQ(c.MinRow(), 0);
  EXPECT_EQ(c.MaxRow(), 1);
  EXPECT_EQ(c.MinCol(), -1);
  EXPECT_EQ(c.MaxCol(), 0);
  // 1 * 7 + 2 * 9 + 3 * 11 = 58. The product takes its rows from a and its columns from b.
  EXPECT_EQ(c(0, -1), 58.0);
  EXPECT_EQ(c(0, 0), 64.0);
  EXPECT_EQ(c(1, -1), 139.0);
  EXPECT_EQ(c(1, 0), 154.0);
  // The columns of a run over 1..3 and its rows over 0..1, so the inner ranges differ.
  EXPECT_THROW(a * a, gRectArray<double>::BadDim);

  const gMatrix<double> t = a.Transpose();
  // The bounds change places along with the elements: the columns 1..3 become the rows.
  EXPECT_EQ(t.MinRow(), 1);
  EXPECT_EQ(t.MaxRow(), 3);
  EXPECT_EQ(t.MinCol(), 0);
  EXPECT_EQ(t.MaxCol(), 1);
  for (int i = 0; i <= 1; i++)
    for (int j = 1; j <= 3; j++) EXPECT_EQ(t(j, i), a(i, j));

  const gMatrix<double> n = -a;
  EXPECT_EQ(n.MinRow(), 0);
  EXPECT_EQ(n(1, 3), -6.0);
}

// Each product sums its terms in ascending order of the inner index.
TEST(gMatrix, ProductSumOrder) {
  const gMatrix<double> a = Make(1, 1, 1, 3, {1e16, 1, -1e16});
  const gMatrix<double> b = Make(1, 1, 3, 1, {1, 1, 1});
  // Near 1e16 doubles are 2 apart, so 1e16 + 1 rounds back to 1e16 and the last term brings the
  // sum to 0. Adding the two large terms first would give 1.
  EXPECT_EQ((a * b)(1, 1), 0.0);
  EXPECT_EQ((a * Vec(1, {1, 1, 1}))[1], 0.0);
  const gMatrix<double> at = a.Transpose();
  EXPECT_EQ((Vec(1, {1, 1, 1}) * at)[1], 0.0);
}

// Products of matrices that have been row-swapped use the rows in their
// current positions.
TEST(gMatrix, ProductAfterRowSwap) {
  gMatrix<double> a = Make(1, 1, 2, 2, {1, 2, 3, 4});
  // Moves the rows to 3, 4 and 1, 2. The matrix is then used once as the right and once as the
  // left operand, since each side reads its rows separately.
  a.SwapRows(1, 2);
  gMatrix<double> id(2, 2);
  id.SetIdentity();
  const gMatrix<double> p = id * a;
  EXPECT_EQ(p(1, 1), 3.0);
  EXPECT_EQ(p(2, 2), 2.0);
  const gMatrix<double> q = a * id;
  EXPECT_EQ(q(1, 2), 4.0);
}

TEST(gMatrix, OutputOperatorUsesDump) {
  gMatrix<double> m(1, 1);
  gStringOutput expected, got;
  m.Dump(expected);
  got << m;
  EXPECT_STREQ(static_cast<const char*>(got.Text()),
               static_cast<const char*>(expected.Text()));
}

TEST(gMatrix, AssignmentTakesTheShape) {
  gMatrix<double> a = Make(1, 1, 3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  gMatrix<double> b(2, 2);
  b = a;
  EXPECT_EQ(b.NumRows(), 3);
  EXPECT_EQ(b.NumColumns(), 4);
  EXPECT_EQ(b(3, 4), 12.0);
}


TEST(gMatrixNumbers, IntegerAssignmentTakesTheShape) {
  gMatrix<gInteger> a(1, 3, 1, 4), b(1, 2, 1, 2);
  a(3, 4) = gInteger(12);
  b = a;
  EXPECT_EQ(b.NumRows(), 3);
  EXPECT_EQ(b.NumColumns(), 4);
  EXPECT_EQ(b(3, 4), gInteger(12));
  // Changing the source afterwards shows that the assigned matrix holds its own number.
  a(3, 4) = gInteger(1);
  EXPECT_EQ(b(3, 4), gInteger(12));
}

TEST(gMatrixNumbers, RationalProductsAreExact) {
  gMatrix<gRational> m(2, 2);
  m = gRational(1, 3);
  m(2, 2) = gRational(1, 2);
  gVector<gRational> v(1, 2);
  v[1] = gRational(3);
  v[2] = gRational(-6);
  const gVector<gRational> mv = m * v;
  // 1/3 * 3 + 1/3 * -6 = -1, and the second row gives 1/3 * 3 + 1/2 * -6 = -2. The matrix is
  // symmetric, so the vector on the left gives the same pair.
  EXPECT_EQ(mv[1], gRational(-1));
  EXPECT_EQ(mv[2], gRational(-2));
  const gVector<gRational> vm = v * m;
  EXPECT_EQ(vm[1], gRational(-1));
  EXPECT_EQ(vm[2], gRational(-2));
  gStringOutput out;
  out << m;
  EXPECT_STREQ(static_cast<const char*>(out.Text()), "{ { 1/3 1/3 }\n  { 1/3 1/2 } }\n");
}

TEST(gMatrixNumbers, TolerantProductTransposeNegation) {
  gMatrix<gDouble> a(1, 2, 1, 2);
  a(1, 1) = 1;
  a(1, 2) = 2;
  a(2, 1) = 3;
  a(2, 2) = 4;
  const gMatrix<gDouble> p = a * a.Transpose();
  // The rows are 1, 2 and 3, 4, so the product holds their dot products: 1 + 4 = 5, 3 + 8 = 11 and
  // 9 + 16 = 25.
  EXPECT_EQ(p(1, 1), gDouble(5));
  EXPECT_EQ(p(1, 2), gDouble(11));
  EXPECT_EQ(p(2, 2), gDouble(25));
  const gMatrix<gDouble> n = -a;
  EXPECT_EQ(n(2, 1), gDouble(-3));
  gVector<gDouble> v(1, 2);
  v = gDouble(1);
  EXPECT_EQ((a * v)[2], gDouble(7));
}
// The product must equal, bit for bit, column-by-column matrix-times-vector
// sums from zero in ascending order of the inner index.
TEST(gMatrix, ProductBitIdenticalToColumnSums) {
  // A fixed start makes the data the same on each run, and unsigned arithmetic wraps without
  // undefined behaviour.
  unsigned state = 99;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // Gives values between about -12.6 and 12.6. Most such quotients have no exact double, so a
    // different order of summation is likely to show in the last bits.
    return static_cast<double>(static_cast<int>((state >> 4) % 200001) - 100000) / 7919.0;
  };
  const int rows = 7, inner = 11, cols = 5;
  // The inner range is 2..12 in both matrices, and the columns of b run over -1..3.
  gMatrix<double> a(0, rows - 1, 2, inner + 1), b(2, inner + 1, -1, cols - 2);
  for (int i = a.MinRow(); i <= a.MaxRow(); i++)
    for (int k = a.MinCol(); k <= a.MaxCol(); k++) a(i, k) = next();
  for (int k = b.MinRow(); k <= b.MaxRow(); k++)
    for (int j = b.MinCol(); j <= b.MaxCol(); j++) b(k, j) = next();
  // Reorders rows in both operands before multiplying, so the product has to find each row where
  // it now stands.
  a.SwapRows(0, 3);
  b.RotateRowsUp(2, 9);
  const gMatrix<double> c = a * b;
  for (int i = a.MinRow(); i <= a.MaxRow(); i++)
    for (int j = b.MinCol(); j <= b.MaxCol(); j++) {
      double sum = 0.0;
      for (int k = a.MinCol(); k <= a.MaxCol(); k++) sum += a(i, k) * b(k, j);
      // Exact equality, not closeness, because the order of additions is part of what is promised.
      ASSERT_EQ(c(i, j), sum) << i << "," << j;
    }

  // Matrix times vector and vector times matrix over the same data.
  gVector<double> x(a.MinCol(), a.MaxCol()), w(a.MinRow(), a.MaxRow());
  for (int k = x.First(); k <= x.Last(); k++) x[k] = next();
  for (int i = w.First(); i <= w.Last(); i++) w[i] = next();
  const gVector<double> ax = a * x, wa = w * a;
  for (int i = a.MinRow(); i <= a.MaxRow(); i++) {
    double sum = 0.0;
    for (int k = a.MinCol(); k <= a.MaxCol(); k++) sum += a(i, k) * x[k];
    ASSERT_EQ(ax[i], sum) << i;
  }
  for (int k = a.MinCol(); k <= a.MaxCol(); k++) {
    double sum = 0.0;
    for (int i = a.MinRow(); i <= a.MaxRow(); i++) sum += w[i] * a(i, k);
    ASSERT_EQ(wa[k], sum) << k;
  }
}

}  // namespace
