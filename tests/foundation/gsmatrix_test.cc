/*
 * Checks matrix inversion for double, a tolerant double and an exact rational, on hand-worked
 * cases and against a second implementation. Square builds an operand from a flat list and
 * ExpectEntries compares a result entry by entry, often also the operand, to show that Inverse
 * left it alone. Singular matrices must raise MatrixSingular, whether the trouble shows up while
 * scaling rows or while choosing a pivot. PlainInverse carries out the same elimination on plain
 * arrays, and the double results must equal its output exactly, so changing the order of the
 * arithmetic in either one can break the comparison.
 */
#include "foundation/gsmatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/rational.h"

namespace {

// Reads the values row by row and converts each to T. The list must hold at least n * n values,
// since the iterator is not checked against its end.
template <class T>
gSquareMatrix<T> Square(int n, std::initializer_list<double> values) {
  gSquareMatrix<T> m(n);
  auto it = values.begin();
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) m(i, j) = T(*it++);
  return m;
}

// Walks the matrix's own bounds, so it also suits matrices not numbered from 1. Expected values
// are converted to T first, which makes the comparison use T's own equality.
template <class T>
void ExpectEntries(const gMatrix<T>& m, std::initializer_list<double> values) {
  auto it = values.begin();
  for (int i = m.MinRow(); i <= m.MaxRow(); i++)
    for (int j = m.MinCol(); j <= m.MaxCol(); j++) EXPECT_EQ(m(i, j), T(*it++)) << i << "," << j;
}

TEST(gSquareMatrixDouble, Message) {
  EXPECT_STREQ(static_cast<const char*>(gSquareMatrix<double>::MatrixSingular().Message()),
               "Attempted to invert a singular matrix");
}

TEST(gSquareMatrixDouble, InverseExamples) {
  struct Case {
    const char* name;
    std::initializer_list<double> in, out;
  };
  // The tie case has determinant 1 * 1 - 1 * (-1) = 2, hence the halves. In the tiny case scaling
  // turns 1e-10 into 1, so plain double inverts it; the tolerant type refuses the same matrix
  // further down.
  const Case cases[] = {
      // Column 1 takes row 2 as its pivot.
      {"swap", {0, 1, 1, 0}, {0, 1, 1, 0}},
      // Equal first-column magnitudes after scaling: row 1 stays the pivot.
      {"tie", {1, 1, -1, 1}, {0.5, -0.5, 0.5, 0.5}},
      {"identity", {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"tiny", {1e-10, 0, 0, 1}, {1e10, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gSquareMatrix<double> m = Square<double>(2, c.in);
    const gSquareMatrix<double> inv = m.Inverse();
    ExpectEntries<double>(inv, c.out);
    ExpectEntries<double>(m, c.in);
  }
}

TEST(gSquareMatrixDouble, SingularCases) {
  // In the first matrix row 1 is scaled by 1/2 and row 2 by 1/4; both become 0.5, 1, so
  // elimination leaves nothing in row 2.
  const std::initializer_list<double> singular[] = {
      {1, 2, 2, 4},  // scaled rows coincide; the second pivot is zero
      {1, 2, 0, 0},  // a zero row, found while scaling
      {0, 0, 0, 0},
  };
  for (const auto& in : singular) {
    const gSquareMatrix<double> m = Square<double>(2, in);
    EXPECT_THROW(m.Inverse(), gSquareMatrix<double>::MatrixSingular);
    ExpectEntries<double>(m, in);
  }
}

TEST(gSquareMatrixDouble, InverseTimesMatrixIsIdentity) {
  // The exact inverse is a quarter of 3 2 1, 2 4 2, 1 2 3. Elimination passes through thirds,
  // which double cannot hold, so the entries are compared within 1e-15 and not exactly.
  const gSquareMatrix<double> m = Square<double>(3, {2, -1, 0, -1, 2, -1, 0, -1, 2});
  const gSquareMatrix<double> inv = m.Inverse();
  const double expected[3][3] = {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) EXPECT_NEAR(inv(i, j), expected[i - 1][j - 1], 1e-15);
}

TEST(gSquareMatrixDouble, EmptyMatrixInvertsToEmpty) {
  // With no rows there is no zero row and no pivot to miss, so an empty matrix must not count as
  // singular.
  const gSquareMatrix<double> m(0);
  EXPECT_EQ(m.Inverse().NumRows(), 0);
}


TEST(gSquareMatrixTypes, IdentityInvertsToIdentity) {
  const std::initializer_list<double> id = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ExpectEntries<double>(Square<double>(3, id).Inverse(), id);
  ExpectEntries<gDouble>(Square<gDouble>(3, id).Inverse(), id);
  ExpectEntries<gRational>(Square<gRational>(3, id).Inverse(), id);
}

TEST(gSquareMatrixTypes, RationalInverseIsExact) {
  // The off-diagonal entries are never set and rely on rational elements starting at zero.
  gSquareMatrix<gRational> m(2);
  m(1, 1) = gRational(1, 3);
  m(2, 2) = gRational(2);
  const gSquareMatrix<gRational> inv = m.Inverse();
  EXPECT_EQ(inv(1, 1), gRational(3));
  EXPECT_EQ(inv(1, 2), gRational(0));
  EXPECT_EQ(inv(2, 1), gRational(0));
  EXPECT_EQ(inv(2, 2), gRational(1, 2));
  EXPECT_EQ(m(1, 1), gRational(1, 3));

  // A full 3x3 case: the product with the operand is exactly the identity.
  gSquareMatrix<gRational> a(3);
  const int values[] = {2, 7, 1, -3, 0, 5, 4, 1, -6};
  // Turns the flat index into row and column from 1: k = 5 goes to row 2, column 3.
  for (int k = 0; k < 9; k++) a(k / 3 + 1, k % 3 + 1) = gRational(values[k]);
  // The determinant is 1, so the true inverse holds whole numbers only, although the elimination
  // works with fractions on the way.
  const gMatrix<gRational> prod = a * a.Inverse();
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) EXPECT_EQ(prod(i, j), gRational(i == j ? 1 : 0));

  EXPECT_THROW(Square<gRational>(2, {1, 2, 2, 4}).Inverse(),
               gSquareMatrix<gRational>::MatrixSingular);
  EXPECT_THROW(Square<gRational>(2, {0, 0, 1, 1}).Inverse(),
               gSquareMatrix<gRational>::MatrixSingular);
}

TEST(gSquareMatrixTypes, TolerantDoubleInverse) {
  // A row maximum below the tolerance counts as a zero row.
  EXPECT_THROW(Square<gDouble>(2, {1e-10, 0, 0, 1}).Inverse(),
               gSquareMatrix<gDouble>::MatrixSingular);
  // The first matrix here fails only at its second pivot, after both rows scale to the same
  // values.
  EXPECT_THROW(Square<gDouble>(2, {1, 2, 2, 4}).Inverse(),
               gSquareMatrix<gDouble>::MatrixSingular);
  // A pivot that is tolerantly zero after elimination.
  EXPECT_THROW(Square<gDouble>(2, {1, 1, 1, 1 + 1e-12}).Inverse(),
               gSquareMatrix<gDouble>::MatrixSingular);
  ExpectEntries<gDouble>(Square<gDouble>(2, {0, 1, 1, 0}).Inverse(), {0, 1, 1, 0});
  ExpectEntries<gDouble>(Square<gDouble>(2, {1, 1, -1, 1}).Inverse(), {0.5, -0.5, 0.5, 0.5});
}

// A square count with shifted column bounds passes the count precondition,
// and Inverse refuses it before any work.
TEST(gSquareMatrixTypes, ShiftedBoundsAreNotSquare) {
  // Two rows and two columns, but the rows run from 1 and the columns from 0. The entries form an
  // identity, so the refusal can come only from the bounds and not from singularity.
  gMatrix<gDouble> m(1, 2, 0, 1);
  m(1, 0) = 1;
  m(2, 1) = 1;
  const gSquareMatrix<gDouble> s(m);
  EXPECT_EQ(s.MinCol(), 0);
  EXPECT_THROW(s.Inverse(), gRectArray<gDouble>::BadDim);
}

// The elimination written out plainly, step for step (every column of both
// work matrices, rows exchanged by copying), on row-major arrays. Inverse
// must give bit-identical results, since later computations depend on the
// exact rounding.
std::vector<double> PlainInverse(std::vector<double> a, int n, bool& singular) {
  // Starts as the identity and receives the same row operations as a, so it holds the inverse once
  // a has become the identity. On a singular return it is only partly built, and the caller must
  // look at the flag first.
  std::vector<double> b(n * n, 0.0);
  singular = false;
  for (int i = 0; i < n; i++) {
    double m = 0.0;
    for (int k = 0; k < n; k++) m = std::max(m, std::fabs(a[i * n + k]));
    if (m == 0.0) return singular = true, b;
    // Multiplying by the reciprocal can round differently from dividing by m, so this form must
    // match the one in Inverse.
    const double s = 1.0 / m;
    for (int l = 0; l < n; l++) {
      a[i * n + l] = s * a[i * n + l];
      b[i * n + l] = (i == l) ? s : 0.0;
    }
  }
  for (int c = 0; c < n; c++) {
    int p = c;
    double m = std::fabs(a[c * n + c]);
    // The comparison is strict, so among equal magnitudes the topmost row stays the pivot.
    // Choosing another would change the rounding.
    for (int r = c + 1; r < n; r++)
      if (std::fabs(a[r * n + c]) > m) m = std::fabs(a[r * n + c]), p = r;
    // Written as a negation so that a NaN magnitude also counts as singular.
    if (!(m > 0.0)) return singular = true, b;
    for (int j = 0; j < n; j++) {
      std::swap(a[c * n + j], a[p * n + j]);
      std::swap(b[c * n + j], b[p * n + j]);
    }
    // Taken before the loop, because the loop overwrites the pivot itself when j reaches c.
    const double f = 1.0 / a[c * n + c];
    for (int j = 0; j < n; j++) {
      a[c * n + j] = f * a[c * n + j];
      b[c * n + j] = f * b[c * n + j];
    }
    for (int r = 0; r < n; r++) {
      if (r == c) continue;
      // Saved first: at j == c this entry is eliminated, and the columns after it still need the
      // old factor.
      const double g = a[r * n + c];
      for (int j = 0; j < n; j++) {
        a[r * n + j] = a[r * n + j] - a[c * n + j] * g;
        b[r * n + j] = b[r * n + j] - b[c * n + j] * g;
      }
    }
  }
  return b;
}

TEST(gSquareMatrixDouble, BitIdenticalToThePlainElimination) {
  // A fixed seed gives the same matrices on each run. Unsigned overflow wraps by definition, and
  // the lambda yields steps of 0.01 from -10 to 10.
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) % 2001) / 100.0 - 10.0;
  };
  for (int n : {1, 2, 3, 5, 8, 13}) {
    for (int trial = 0; trial < 20; trial++) {
      std::vector<double> values(n * n);
      for (double& x : values) x = next();
      // Some trials get repeated magnitudes and zero entries, so ties and
      // exchanges happen.
      if (trial % 4 == 1) values[0] = 0.0;
      // Entry n is row 2, column 1, which does not exist when n is 1. The zero set in other trials
      // makes the 1x1 matrix singular, so that branch is used too.
      if (trial % 4 == 2 && n > 1) values[n] = -values[0];
      gSquareMatrix<double> m(n);
      for (int k = 0; k < n * n; k++) m(k / n + 1, k % n + 1) = values[k];
      bool singular;
      const std::vector<double> expected = PlainInverse(values, n, singular);
      if (singular) {
        EXPECT_THROW(m.Inverse(), gSquareMatrix<double>::MatrixSingular);
        continue;
      }
      const gSquareMatrix<double> inv = m.Inverse();
      // Equality is exact here, with no tolerance. ASSERT ends the test at the first difference.
      for (int k = 0; k < n * n; k++)
        ASSERT_EQ(inv(k / n + 1, k % n + 1), expected[k]) << "n=" << n << " trial=" << trial;
    }
  }
}

// A matrix indexed from 0 is inverted over its own bounds.
TEST(gSquareMatrixTypes, InverseKeepsBoundsNotStartingAtOne) {
  // The determinant is 2 * 1 - 1 * 1 = 1, so the inverse is 1 -1, -1 2, placed at rows and columns
  // 0 and 1.
  gMatrix<gRational> m(0, 1, 0, 1);
  m(0, 0) = gRational(2);
  m(0, 1) = gRational(1);
  m(1, 0) = gRational(1);
  m(1, 1) = gRational(1);
  const gSquareMatrix<gRational> inv = gSquareMatrix<gRational>(m).Inverse();
  EXPECT_EQ(inv.MinRow(), 0);
  EXPECT_EQ(inv.MaxCol(), 1);
  EXPECT_EQ(inv(0, 0), gRational(1));
  EXPECT_EQ(inv(0, 1), gRational(-1));
  EXPECT_EQ(inv(1, 0), gRational(-1));
  EXPECT_EQ(inv(1, 1), gRational(2));
}

}  // namespace
