#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "pivoting/tableau.h"
#include "pivoting/tableaucheck.h"

namespace {

using Q = gRational;

gMatrix<Q> Matrix(int rows, int cols, std::initializer_list<Q> entries) {
  gMatrix<Q> A(rows, cols);
  auto it = entries.begin();
  for (int i = 1; i <= rows; i++)
    for (int j = 1; j <= cols; j++) A(i, j) = *it++;
  return A;
}

gVector<Q> Vector(std::initializer_list<Q> entries) {
  gVector<Q> v(static_cast<int>(entries.size()));
  int i = 1;
  for (const Q &x : entries) v[i++] = x;
  return v;
}

gVector<Q> BasicValues(const Tableau<Q> &t) {
  gVector<Q> v(t.MinRow(), t.MaxRow());
  t.BasisVector(v);
  return v;
}

gVector<Q> Column(Tableau<Q> &t, int label) {
  gVector<Q> v(t.MinRow(), t.MaxRow());
  t.SolveColumn(label, v);
  return v;
}

// The inverse of a rational matrix (dense, row-major, m x m) by
// Gauss-Jordan elimination: the oracle of the exact tests.
std::vector<Q> Inverse(std::vector<Q> a, int m) {
  std::vector<Q> inv(m * m, Q(0));
  for (int i = 0; i < m; i++) inv[i * m + i] = Q(1);
  for (int c = 0; c < m; c++) {
    int p = c;
    while (a[p * m + c] == Q(0)) p++;
    for (int j = 0; j < m; j++) {
      std::swap(a[c * m + j], a[p * m + j]);
      std::swap(inv[c * m + j], inv[p * m + j]);
    }
    Q f = Q(1) / a[c * m + c];
    for (int j = 0; j < m; j++) {
      a[c * m + j] *= f;
      inv[c * m + j] *= f;
    }
    for (int r = 0; r < m; r++) {
      if (r == c || a[r * m + c] == Q(0)) continue;
      Q g = a[r * m + c];
      for (int j = 0; j < m; j++) {
        a[r * m + j] -= g * a[c * m + j];
        inv[r * m + j] -= g * inv[c * m + j];
      }
    }
  }
  return inv;
}

// B^-1 of the unscaled system (scale 1) or of the scaled one (scale t).
std::vector<Q> BasisInverse(const Tableau<Q> &t, const Q &scale) {
  int m = t.MaxRow() - t.MinRow() + 1;
  std::vector<Q> B(m * m);
  gVector<Q> col(t.MinRow(), t.MaxRow());
  for (int c = 0; c < m; c++) {
    int label = t.Label(t.MinRow() + c);
    t.GetColumn(label, col);
    for (int r = 0; r < m; r++) B[r * m + c] = col[t.MinRow() + r] * (label >= 0 ? scale : Q(1));
  }
  return Inverse(B, m);
}

gVector<Q> Times(const std::vector<Q> &inv, const gVector<Q> &v) {
  int m = v.Length();
  gVector<Q> out(v.First(), v.Last());
  for (int r = 0; r < m; r++) {
    Q sum(0);
    for (int c = 0; c < m; c++) sum += inv[r * m + c] * v[v.First() + c];
    out[v.First() + r] = sum;
  }
  return out;
}

// Checks every read-out of the tableau against the direct inverse.
void ExpectMatchesOracle(Tableau<Q> &t) {
  const std::vector<Q> inv = BasisInverse(t, Q(1));
  EXPECT_EQ(BasicValues(t), Times(inv, t.RightSide()));
  gVector<Q> a(t.MinRow(), t.MaxRow());
  for (int label = -t.MaxRow(); label <= t.MaxCol(); label++) {
    if (!t.IsLabel(label)) continue;
    t.GetColumn(label, a);
    EXPECT_EQ(Column(t, label), Times(inv, a)) << "label " << label;
  }
  // Solve and SolveT answer with the scaled basis.
  const std::vector<Q> scaled = BasisInverse(t, Q(t.TotalDenominator()));
  gVector<Q> in(t.MinRow(), t.MaxRow()), out(t.MinRow(), t.MaxRow());
  for (int i = t.MinRow(); i <= t.MaxRow(); i++) in[i] = Q(i * 3 - 7, 2);
  t.Solve(in, out);
  EXPECT_EQ(out, Times(scaled, in));
  t.SolveT(in, out);
  int m = t.MaxRow() - t.MinRow() + 1;
  for (int c = 0; c < m; c++) {
    Q sum(0);
    for (int r = 0; r < m; r++) sum += in[t.MinRow() + r] * scaled[r * m + c];
    EXPECT_EQ(out[t.MinRow() + c], sum);
  }
}

TEST(ExactTableau, PivotOnIntegerData) {
  gMatrix<Q> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<Q> t(A, Vector({5, 6}));
  EXPECT_EQ(t.TotalDenominator(), gInteger(1));
  t.Pivot(1, 1);
  EXPECT_EQ(t.NonbasicPosition(-1), 1);
  gVector<Q> col(1, 2);
  t.IntegerColumn(2, col);
  EXPECT_EQ(col[2], Q(-2));
  EXPECT_EQ(BasicValues(t), Vector({5, -9}));
  EXPECT_EQ(t.NumPivots(), 1);
  ExpectMatchesOracle(t);
}

TEST(ExactTableau, ScalingByTheCommonDenominator) {
  gMatrix<Q> A = Matrix(1, 1, {Q(1, 2)});
  Tableau<Q> t(A, Vector({Q(1, 3)}));
  EXPECT_EQ(t.TotalDenominator(), gInteger(6));
  gVector<Q> col(1, 1);
  t.IntegerColumn(1, col);
  EXPECT_EQ(col[1], Q(3));
  EXPECT_EQ(BasicValues(t), Vector({Q(1, 3)}));
  t.Pivot(1, 1);
  t.IntegerColumn(-1, col);
  EXPECT_EQ(col[1], Q(1));
  EXPECT_EQ(BasicValues(t), Vector({Q(2, 3)}));
  EXPECT_EQ(Column(t, -1), Vector({2}));
  gVector<Q> out(1, 1);
  t.Solve(Vector({1}), out);
  EXPECT_EQ(out, Vector({Q(1, 3)}));
  gMatrix<Q> inv = t.ScaledInverse();
  EXPECT_EQ(inv(1, 1), Q(1));
  ExpectMatchesOracle(t);
}

TEST(ExactTableau, CanPivotIsExact) {
  gMatrix<Q> A = Matrix(2, 2, {Q(1, 1000000000), 1, 0, 1});
  Tableau<Q> t(A, Vector({1, 1}));
  EXPECT_TRUE(t.CanPivot(-1, 1));
  EXPECT_FALSE(t.CanPivot(-2, 1));
  EXPECT_TRUE(t.IsZero(Q(0)));
  EXPECT_FALSE(t.IsZero(Q(1, 1000000000)));
  EXPECT_EQ(t.Epsilon(1), Q(0));
  t.Pivot(1, 1);
  ExpectMatchesOracle(t);
}

TEST(ExactTableau, FailedPivotsChangeNothing) {
  gMatrix<Q> A = Matrix(2, 3, {1, 2, 0, 3, 4, 0});
  Tableau<Q> t(A, Vector({5, 6}));
  t.Pivot(1, 1);
  const gVector<Q> before = BasicValues(t);
  EXPECT_THROW(t.Pivot(2, 1), BaseTableau<Q>::BadDim);    // already basic
  EXPECT_THROW(t.Pivot(3, 2), BaseTableau<Q>::BadPivot);  // no row
  EXPECT_THROW(t.Pivot(1, 8), BaseTableau<Q>::BadPivot);  // no label
  EXPECT_THROW(t.Pivot(2, 3), BaseTableau<Q>::BadPivot);  // zero entry
  EXPECT_EQ(t.Label(1), 1);
  EXPECT_EQ(t.Label(2), -2);
  EXPECT_EQ(t.NumPivots(), 1);
  EXPECT_EQ(BasicValues(t), before);
  ExpectMatchesOracle(t);
}

// Random small integer systems, pivoted along random valid pivots, against
// the rational inverse; the floating-point tableau agrees to rounding.
TEST(ExactTableau, RandomPivotsMatchGaussJordan) {
  std::mt19937 rng(17);
  for (int trial = 0; trial < 12; trial++) {
    const int m = 2 + trial % 4, n = 3 + trial % 3;
    gMatrix<Q> A(m, n);
    gMatrix<double> Ad(m, n);
    gVector<Q> b(1, m);
    gVector<double> bd(1, m);
    for (int i = 1; i <= m; i++) {
      for (int j = 1; j <= n; j++) {
        int x = static_cast<int>(rng() % 9) - 4;
        A(i, j) = Q(x, 1 + static_cast<int>(rng() % (trial % 2 ? 3 : 1)));
        Ad(i, j) = A(i, j).ToDouble();
      }
      b[i] = Q(static_cast<int>(rng() % 11) - 5, 1 + static_cast<int>(rng() % 2));
      bd[i] = b[i].ToDouble();
    }
    Tableau<Q> t(A, b);
    Tableau<double> d(Ad, bd);
    for (int step = 0; step < 3 * m; step++) {
      int label = static_cast<int>(rng() % (n + m + 1)) - m;
      if (label == 0 || t.IsBasic(label)) continue;
      int row = 1 + static_cast<int>(rng() % m);
      if (!t.CanPivot(t.Label(row), label)) continue;
      t.Pivot(row, label);
      d.Pivot(row, label);
      ExpectMatchesOracle(t);
      gVector<double> x(1, m);
      d.BasisVector(x);
      gVector<Q> exact = BasicValues(t);
      for (int i = 1; i <= m; i++) EXPECT_NEAR(x[i], exact[i].ToDouble(), 1e-9);
    }
  }
}

// A new right-hand side with zeros and fractions that changes the common
// denominator gives the tableau of the new scaled system: the same answers
// as a tableau built on that right-hand side and pivoted alike.
TEST(ExactTableau, SetRightSideRescalesExactly) {
  gMatrix<Q> A = Matrix(3, 3, {2, Q(1, 2), 1, 1, 3, 0, 0, 1, 4});
  const gVector<Q> sides[] = {Vector({1, 2, 3}), Vector({0, Q(1, 3), Q(-1, 6)}),
                              Vector({0, 0, Q(5, 4)}), Vector({-1, -1, -1}),
                              Vector({Q(2, 7), 0, 0})};
  Tableau<Q> t(A, sides[0]);
  t.Pivot(1, 1);
  t.Pivot(3, 2);
  for (const gVector<Q> &side : sides) {
    t.SetRightSide(side);
    Tableau<Q> fresh(A, side);
    fresh.Pivot(1, 1);
    fresh.Pivot(3, 2);
    EXPECT_EQ(t.TotalDenominator(), fresh.TotalDenominator());
    EXPECT_EQ(BasicValues(t), BasicValues(fresh));
    for (int label : {-1, -2, -3, 1, 2, 3}) EXPECT_EQ(Column(t, label), Column(fresh, label));
    ExpectMatchesOracle(t);
    t.Pivot(2, 3);  // and it keeps pivoting correctly
    ExpectMatchesOracle(t);
    t.Pivot(2, -2);
  }
  gVector<Q> wrong(0, 2);
  EXPECT_THROW(t.SetRightSide(wrong), BaseTableau<Q>::BadDim);
  EXPECT_EQ(t.RightSide(), sides[4]);
}

// Label 0 is a column like any other when the columns start at 0: it is
// scaled with the other columns.
TEST(ExactTableau, ColumnZeroIsScaledLikeTheOthers) {
  gMatrix<Q> A(1, 2, 0, 1);
  A(1, 0) = Q(1, 3);
  A(2, 0) = Q(2);
  A(1, 1) = Q(1);
  A(2, 1) = Q(1, 2);
  Tableau<Q> t(A, Vector({1, 1}));
  EXPECT_EQ(t.TotalDenominator(), gInteger(6));
  t.Pivot(1, 0);
  ExpectMatchesOracle(t);
  t.SetRightSide(Vector({Q(1, 5), 0}));
  EXPECT_EQ(t.TotalDenominator(), gInteger(30));
  ExpectMatchesOracle(t);
  t.Pivot(2, 1);
  ExpectMatchesOracle(t);
  t.SetRightSide(Vector({2, 3}));
  ExpectMatchesOracle(t);
}

TEST(ExactTableau, RefactorKeepsTheTableau) {
  gMatrix<Q> A = Matrix(2, 3, {1, Q(2, 3), 1, 3, 4, Q(1, 5)});
  Tableau<Q> t(A, Vector({Q(1, 2), 1}));
  t.Pivot(2, 3);
  t.Pivot(1, 2);
  const gVector<Q> before = BasicValues(t);
  t.Refactor();
  EXPECT_EQ(BasicValues(t), before);
  ExpectMatchesOracle(t);
}

// A tableau over a matrix of its caller's, which the caller may change (as
// the sequence-form solver's tableaux do).
class SharedTableau : public Tableau<Q> {
 public:
  SharedTableau(const std::shared_ptr<gMatrix<Q>> &matrix, const gVector<Q> &rhs)
      : Tableau<Q>(*matrix, rhs) {
    A = matrix;
  }
};

// A change to A reaches the tableau at its next refactorisation, as it does
// in double: an entry of a nonbasic column, of a basic one, and one that
// changes the common denominator each leave the tableau of the changed A
// (the same answers as a tableau built on it and pivoted alike), and the
// tableau pivots on correctly from there.
TEST(ExactTableau, RefactorReadsAChangedMatrix) {
  struct Change {
    int row, col;
    Q value;
    const char *what;
  };
  const Change changes[] = {
      {1, 4, Q(-1, 1000), "nonbasic column"},
      {2, 4, Q(3), "nonbasic column, same denominator"},
      {2, 1, Q(5, 2), "basic column, t unchanged"},
      {3, 2, Q(1, 7), "basic column, new denominator"},
      {1, 3, Q(2, 9), "nonbasic column, new denominator"},
  };
  for (const Change &c : changes) {
    SCOPED_TRACE(c.what);
    auto A = std::make_shared<gMatrix<Q>>(
        Matrix(3, 4, {2, Q(1, 2), 1, -1, 1, 3, 0, 2, 0, 1, 4, 1}));
    const gVector<Q> b = Vector({1, Q(2, 3), 3});
    SharedTableau t(A, b);
    t.Pivot(1, 1);
    t.Pivot(3, 2);
    ASSERT_EQ(t.IsBasic(c.col), c.col <= 2);
    const Q old = (*A)(c.row, c.col);
    // Changed, then put back: each time the tableau of the matrix as it is.
    for (const Q &value : {c.value, old}) {
      (*A)(c.row, c.col) = value;
      t.Refactor();
      Tableau<Q> fresh(*A, b);
      fresh.Pivot(1, 1);
      fresh.Pivot(3, 2);
      EXPECT_EQ(t.TotalDenominator(), fresh.TotalDenominator());
      EXPECT_EQ(BasicValues(t), BasicValues(fresh));
      for (int label = -3; label <= 4; label++) {
        if (label == 0) continue;
        EXPECT_EQ(Column(t, label), Column(fresh, label)) << "label " << label;
      }
      EXPECT_EQ(tableaucheck::TableauFault(t), "");
      ExpectMatchesOracle(t);
    }
    (*A)(c.row, c.col) = c.value;
    t.Refactor();
    t.Pivot(2, 4);
    EXPECT_EQ(tableaucheck::TableauFault(t), "");
    ExpectMatchesOracle(t);
  }
}

// A change that makes the basis singular is refused at the refactorisation,
// and the tableau keeps its state.
TEST(ExactTableau, RefactorRefusesASingularBasis) {
  auto A = std::make_shared<gMatrix<Q>>(Matrix(2, 2, {1, 2, 3, 4}));
  SharedTableau t(A, Vector({1, 1}));
  t.Pivot(1, 1);
  t.Pivot(2, 2);
  const gVector<Q> before = BasicValues(t);
  (*A)(2, 2) = Q(6);  // column 2 becomes twice column 1
  EXPECT_THROW(t.Refactor(), BaseTableau<Q>::BadPivot);
  EXPECT_EQ(BasicValues(t), before);
  (*A)(2, 2) = Q(4);
  t.Refactor();
  EXPECT_EQ(BasicValues(t), before);
  EXPECT_EQ(tableaucheck::TableauFault(t), "");
}

TEST(ExactTableau, ArtificialColumnsAreScaled) {
  gMatrix<Q> A = Matrix(2, 2, {Q(1, 2), 1, 1, 1});
  gArray<int> art(1);
  art[1] = 1;
  Tableau<Q> t(A, art, Vector({1, 2}));
  EXPECT_EQ(t.MaxCol(), 3);
  gVector<Q> col(1, 2);
  t.ScaledColumn(3, col);
  EXPECT_EQ(col, Vector({2, 0}));
  t.Pivot(1, 3);
  EXPECT_EQ(BasicValues(t), Vector({1, 2}));
  ExpectMatchesOracle(t);
}

TEST(ExactTableau, IsLexMinimalOnADegenerateVertex) {
  gMatrix<Q> A = Matrix(2, 2, {1, 1, 1, -1});
  Tableau<Q> t(A, Vector({0, 0}));
  EXPECT_TRUE(t.IsLexMinimal());
  t.Pivot(1, 1);
  EXPECT_TRUE(t.IsLexMinimal());
  t.Pivot(2, 2);
  EXPECT_FALSE(t.IsLexMinimal());
}

TEST(ExactTableau, CopiesAreIndependent) {
  gMatrix<Q> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<Q> t(A, Vector({5, 6}));
  Tableau<Q> copy(t);
  copy.Pivot(1, 1);
  EXPECT_EQ(BasicValues(t), Vector({5, 6}));
  t = copy;
  EXPECT_EQ(BasicValues(t), Vector({5, -9}));
  t.Pivot(2, 2);
  EXPECT_EQ(BasicValues(copy), Vector({5, -9}));
  ExpectMatchesOracle(t);
  gStringOutput out, expected;
  out << copy;
  expected << "\nBasis:\n{  1  -2 }\n" << Vector({5, -9});
  EXPECT_EQ(out.Text(), expected.Text());
  EXPECT_EQ(Tableau<Q>::BadDenom().Message(), gText("Bad Denominator in Tableau"));
}

}  // namespace
