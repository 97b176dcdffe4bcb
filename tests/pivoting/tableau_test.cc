#include "pivoting/tableau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "foundation/gstream.h"

namespace {

gMatrix<double> Matrix(int rows, int cols, std::initializer_list<double> entries) {
  gMatrix<double> A(rows, cols);
  auto it = entries.begin();
  for (int i = 1; i <= rows; i++)
    for (int j = 1; j <= cols; j++) A(i, j) = *it++;
  return A;
}

gVector<double> Vector(std::initializer_list<double> entries) {
  gVector<double> v(static_cast<int>(entries.size()));
  int i = 1;
  for (double x : entries) v[i++] = x;
  return v;
}

gVector<double> BasicValues(const Tableau<double> &t) {
  gVector<double> v(t.MinRow(), t.MaxRow());
  t.BasisVector(v);
  return v;
}

TEST(TableauInterface, RangesColumnsAndBFS) {
  gMatrix<double> A = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
  Tableau<double> t(A, Vector({7, 8}));
  EXPECT_EQ(t.MinRow(), 1);
  EXPECT_EQ(t.MaxRow(), 2);
  EXPECT_EQ(t.MinCol(), 1);
  EXPECT_EQ(t.MaxCol(), 3);
  EXPECT_TRUE(t.IsBasic(-1));
  EXPECT_TRUE(t.IsBasic(-2));
  BFS<double> full = t.FullBFS();
  EXPECT_EQ(full.Length(), 2);
  EXPECT_EQ(full[-1], 7);
  EXPECT_EQ(full[-2], 8);
  EXPECT_EQ(t.ColumnBFS().Length(), 0);
  EXPECT_EQ(t.NumPivots(), 0);
}

TEST(TableauInterface, ArtificialColumnsAndGetColumn) {
  gMatrix<double> A = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
  gArray<int> art(1);
  art[1] = 2;
  Tableau<double> t(A, art, Vector({7, 8}));
  EXPECT_EQ(t.MaxCol(), 4);
  EXPECT_TRUE(t.IsArtificial(4));
  EXPECT_FALSE(t.IsArtificial(3));
  gVector<double> col(1, 2);
  t.GetColumn(4, col);
  EXPECT_EQ(col, Vector({0, 1}));
  t.GetColumn(-1, col);
  EXPECT_EQ(col, Vector({1, 0}));
  t.GetColumn(2, col);
  EXPECT_EQ(col, Vector({2, 5}));
  t.GetColumn(7, col);  // no label: unchanged
  EXPECT_EQ(col, Vector({2, 5}));

  // The artificial column pivots like any other and shows in ColumnBFS.
  t.Pivot(2, 4);
  BFS<double> bfs = t.ColumnBFS();
  EXPECT_EQ(bfs.Length(), 1);
  EXPECT_EQ(bfs[4], 8);
}

// The basis matrix by its nonzeros, over all rows and over a range of
// them, is what the labels' columns give one by one: a matrix column with
// its zeros left out, an artificial column and slacks, into lists reused
// from one call to the next (longer, then shorter, than the next needs).
TEST(TableauInterface, BasisNonzerosAreTheBasisColumns) {
  gMatrix<double> A = Matrix(3, 4, {2, 0, 1, 0, 0, 3, 0, 0, 1, 0, 0, 4});
  gArray<int> art(1);
  art[1] = 2;
  Tableau<double> t(A, art, Vector({1, 2, 3}));
  auto Expect = [&t](int first, int m, std::vector<std::size_t> &start, std::vector<int> &rows,
                     std::vector<double> &values) {
    t.GetBasisNonzeros(first, m, start, rows, values);
    std::vector<std::size_t> wantStart{0};
    std::vector<int> wantRows;
    std::vector<double> wantValues;
    for (int c = 0; c < m; c++) {
      t.GetColumnNonzeros(t.GetBasis().Label(first + c), wantRows, wantValues);
      wantStart.push_back(wantRows.size());
    }
    for (int &r : wantRows) r -= first;
    EXPECT_EQ(start, wantStart);
    EXPECT_EQ(rows, wantRows);
    EXPECT_EQ(values, wantValues);
  };
  std::vector<std::size_t> start;
  std::vector<int> rows(50, 7);
  std::vector<double> values(50, 7.0);
  Expect(1, 3, start, rows, values);  // the slacks
  t.Pivot(1, 1);
  t.Pivot(2, 5);
  t.Pivot(3, 4);
  Expect(1, 3, start, rows, values);
  EXPECT_EQ(rows, (std::vector<int>{0, 2, 1, 2}));
  EXPECT_EQ(values, (std::vector<double>{2, 1, 1, 4}));
  Expect(2, 2, start, rows, values);
  t.Pivot(3, -3);
  rows.clear();
  values.clear();
  rows.shrink_to_fit();
  values.shrink_to_fit();
  Expect(1, 3, start, rows, values);
}

TEST(TableauInterface, BadShapesAreRefused) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  gVector<double> wrong(0, 1);
  EXPECT_THROW(Tableau<double>(A, wrong), BaseTableau<double>::BadDim);
  gArray<int> art(1);
  art[1] = 3;
  EXPECT_THROW(Tableau<double>(A, art, Vector({1, 1})), BaseTableau<double>::BadDim);
}

TEST(TableauInterface, ZeroTestsAndTolerances) {
  gMatrix<double> A = Matrix(1, 1, {1});
  Tableau<double> t(A, Vector({1}));
  EXPECT_EQ(t.Epsilon(1), 1e-5);
  EXPECT_EQ(t.Epsilon(2), 1e-8);
  EXPECT_THROW(t.Epsilon(3), BaseTableau<double>::BadDim);
  EXPECT_TRUE(t.IsZero(1e-9));
  EXPECT_FALSE(t.IsZero(2e-8));
  EXPECT_FALSE(t.IsNegative(-1e-9));
  EXPECT_TRUE(t.IsNonNegative(-1e-9));
  EXPECT_TRUE(t.IsNegative(-2e-8));
  EXPECT_TRUE(t.IsPositive(2e-8));
  EXPECT_TRUE(t.IsNonPositive(1e-8));
  EXPECT_EQ(BaseTableau<double>::BadPivot().Message(), gText("Bad Pivot in BaseTableau"));
  EXPECT_EQ(BaseTableau<double>::BadDim().Message(), gText("Bad Dimension in BaseTableau"));
}

TEST(Tableau, PivotUpdatesBasisAndValues) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<double> t(A, Vector({5, 6}));
  EXPECT_EQ(BasicValues(t), Vector({5, 6}));
  BFS<double> full = t.FullBFS();
  EXPECT_EQ(full[-2], 6);
  EXPECT_EQ(full[-1], 5);
  EXPECT_TRUE(t.CanPivot(-1, 1));
  EXPECT_TRUE(t.CanPivot(-1, 2));

  t.Pivot(1, 1);
  EXPECT_EQ(t.Label(1), 1);
  EXPECT_EQ(t.Label(2), -2);
  EXPECT_EQ(BasicValues(t), Vector({5, -9}));
  EXPECT_EQ(t.NumPivots(), 1);
  EXPECT_EQ(t.Find(1), 1);
  t.NumPivots() += 2;  // the counter itself
  EXPECT_EQ(static_cast<const Tableau<double> &>(t).NumPivots(), 3);
}

TEST(Tableau, CanPivotUsesTheTolerance) {
  gMatrix<double> A = Matrix(2, 2, {1, 1e-9, 0, 1});
  Tableau<double> t(A, Vector({1, 1}));
  EXPECT_TRUE(t.CanPivot(-1, 1));
  EXPECT_FALSE(t.CanPivot(-1, 2));
  EXPECT_FALSE(t.CanPivot(-2, 1));
}

// A pivot that fails leaves every part of the tableau as it was.
TEST(Tableau, FailedPivotsLeaveTableauUnchanged) {
  gMatrix<double> A = Matrix(2, 3, {1, 2, 0, 3, 4, 0});
  Tableau<double> t(A, Vector({5, 6}));
  t.Pivot(1, 1);
  const gVector<double> before = BasicValues(t);

  struct Case {
    int row, label;
  };
  // Row out of range; no label; label already basic; exact zero entry
  // (column 3 is zero).
  for (Case c : {Case{3, 2}, Case{0, 2}, Case{1, 9}, Case{2, 1}, Case{2, 3}, Case{1, 3}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " label " << c.label);
    bool threw = false;
    try {
      t.Pivot(c.row, c.label);
    } catch (const gException &) {
      threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(t.Label(1), 1);
    EXPECT_EQ(t.Label(2), -2);
    EXPECT_EQ(t.NumPivots(), 1);
    EXPECT_EQ(BasicValues(t), before);
  }
  EXPECT_THROW(t.Pivot(2, 3), LUdecomp<double>::BadPivot);
  EXPECT_THROW(t.Pivot(3, 2), BaseTableau<double>::BadPivot);
  // The tableau still pivots correctly afterwards.
  t.Pivot(2, 2);
  gVector<double> x = BasicValues(t);
  EXPECT_NEAR(x[1], -4, 1e-12);
  EXPECT_NEAR(x[2], 4.5, 1e-12);
}

// A pivot on a zero entry that would also refactor (every update refactors
// here) is refused before the basis changes, too.
TEST(Tableau, FailedPivotDuringRefactorLeavesTableauUnchanged) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 0, 0});
  Tableau<double> t(A, Vector({5, 6}));
  t.SetRefactor(1);
  t.Pivot(1, 1);
  EXPECT_THROW(t.Pivot(2, 2), LUdecomp<double>::BadPivot);
  EXPECT_EQ(t.Label(2), -2);
  EXPECT_EQ(BasicValues(t), Vector({5, 6}));
}

TEST(Tableau, PivotBackToAllSlackBasisGivesRightValues) {
  gMatrix<double> A = Matrix(2, 2, {2, 1, 1, 3});
  Tableau<double> t(A, Vector({4, 5}));
  t.SetRefactor(-1);
  t.Pivot(1, 1);
  t.Pivot(1, -1);  // back to the identity
  EXPECT_TRUE(t.GetBasis().IsIdentity());
  t.Pivot(2, 2);   // needs correct factors of the identity basis
  gVector<double> x = BasicValues(t);
  EXPECT_NEAR(x[1], 4 - 5.0 / 3, 1e-12);
  EXPECT_NEAR(x[2], 5.0 / 3, 1e-12);
  t.Pivot(1, 1);
  x = BasicValues(t);
  EXPECT_NEAR(x[1], 7.0 / 5, 1e-12);
  EXPECT_NEAR(x[2], 6.0 / 5, 1e-12);
}

TEST(Tableau, SetRightSideChecksBounds) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<double> t(A, Vector({5, 6}));
  t.Pivot(1, 1);
  gVector<double> other(0, 1);
  other = 1.0;
  EXPECT_THROW(t.SetRightSide(other), BaseTableau<double>::BadDim);
  EXPECT_EQ(t.RightSide(), Vector({5, 6}));
  t.SetRightSide(Vector({1, 1}));
  EXPECT_EQ(BasicValues(t), Vector({1, -2}));
}

TEST(Tableau, SetBasisInstallsASavedBasis) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<double> t(A, Vector({5, 6}));
  t.Pivot(1, 1);
  t.Pivot(2, 2);
  Basis saved = t.GetBasis();
  const gVector<double> values = BasicValues(t);

  Tableau<double> other(A, Vector({5, 6}));
  other.SetBasis(saved);
  EXPECT_EQ(other.Label(1), 1);
  EXPECT_EQ(other.Label(2), 2);
  gVector<double> x = BasicValues(other);
  EXPECT_NEAR(x[1], values[1], 1e-12);
  EXPECT_NEAR(x[2], values[2], 1e-12);

  EXPECT_THROW(other.SetBasis(Basis(1, 3, 1, 2)), BaseTableau<double>::BadDim);

  // A singular basis (columns 1 and 3 equal) keeps the old one.
  gMatrix<double> B = Matrix(2, 3, {1, 2, 1, 3, 4, 3});
  Tableau<double> s(B, Vector({1, 1}));
  Basis singular(1, 2, 1, 3);
  singular.Pivot(1, 1);
  singular.Pivot(2, 3);
  EXPECT_THROW(s.SetBasis(singular), LUdecomp<double>::BadPivot);
  EXPECT_TRUE(s.GetBasis().IsIdentity());
  EXPECT_EQ(BasicValues(s), Vector({1, 1}));
}

TEST(Tableau, IsLexMinimalWithoutDegeneracyIsTrue) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<double> t(A, Vector({5, 6}));
  EXPECT_TRUE(t.IsLexMinimal());
}

// The vertex x = 0 of { x : A x <= 0 } with A = (1 1; 1 -1) seen from a
// degenerate basis: the basis {x1 in row 1, slack 2 in row 2} has a
// negative entry for the slack of row 2 (a lower label than x1) in row 1,
// so only some of the bases describing the vertex are lexicographically
// minimal.
TEST(Tableau, IsLexMinimalOnADegenerateVertex) {
  gMatrix<double> A = Matrix(2, 2, {1, 1, 1, -1});
  Tableau<double> t(A, Vector({0, 0}));
  EXPECT_TRUE(t.IsLexMinimal());  // all slacks: nothing below a slack label of a lower row
  t.Pivot(1, 1);
  // Row 1 holds x1 = 0; column of -2 has entry 0 in row 1, column of -1 has
  // entry 1: minimal.
  EXPECT_TRUE(t.IsLexMinimal());
  t.Pivot(2, 2);
  // Rows hold x1, x2 with B^-1 = 1/2 (1 1; 1 -1): row 2 entry of slack -1 is
  // 1/2, of slack -2 is -1/2 (negative, and -2 < 2): not minimal.
  EXPECT_FALSE(t.IsLexMinimal());

  gMatrix<double> C = Matrix(2, 2, {1, 1, -1, 1});
  Tableau<double> u(C, Vector({0, 1}));
  u.Pivot(1, 2);
  // Row 1 holds x2 = 0 (degenerate); label -2 has entry 0 and -1 entry 1:
  // row 2 is not degenerate.
  EXPECT_TRUE(u.IsLexMinimal());
  u.Pivot(2, 1);
  gVector<double> x = BasicValues(u);
  EXPECT_NEAR(x[1], 0.5, 1e-12);
  EXPECT_NEAR(x[2], -0.5, 1e-12);
}

TEST(Tableau, CopiesShareFactorsAndStayCorrect) {
  gMatrix<double> A = Matrix(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4});
  Tableau<double> t(A, Vector({1, 2, 3}));
  t.Pivot(1, 1);
  t.Pivot(2, 2);
  {
    Tableau<double> copy(t);
    EXPECT_EQ(BasicValues(copy), BasicValues(t));
    gVector<double> a(1, 3), b(1, 3);
    for (int label : {-1, -2, -3, 3}) {
      t.SolveColumn(label, a);
      copy.SolveColumn(label, b);
      EXPECT_EQ(a, b);
    }
    // The source is frozen while the copy lives.
    EXPECT_THROW(t.Pivot(3, 3), LUdecomp<double>::BadCount);
    EXPECT_THROW(t.Refactor(), LUdecomp<double>::BadCount);
    EXPECT_EQ(t.Label(3), -3);
    const gVector<double> source = BasicValues(t);
    copy.Pivot(3, 3);
    EXPECT_EQ(BasicValues(t), source);
    Tableau<double> grandchild(copy);
    grandchild.Pivot(1, -1);
    EXPECT_EQ(copy.Label(1), 1);
    gVector<double> x = BasicValues(grandchild);
    // Oracle: basis columns (e1, A2, A3) solved directly.
    // Rows: y1 + x2 = 1, 3 x2 + x3 = 2, x2 + 4 x3 = 3.
    double x3 = (3 - 2.0 / 3) / (4 - 1.0 / 3), x2 = (2 - x3) / 3;
    EXPECT_NEAR(x[2], x2, 1e-12);
    EXPECT_NEAR(x[3], x3, 1e-12);
    EXPECT_NEAR(x[1], 1 - x2, 1e-12);
  }
  // Once the copies are gone the source pivots again.
  t.Pivot(3, 3);
  EXPECT_EQ(t.Label(3), 3);
}

TEST(Tableau, AssignmentMakesADelegatingCopy) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<double> t(A, Vector({5, 6}));
  t.Pivot(1, 1);
  Tableau<double> u(A, Vector({1, 1}));
  u = t;
  EXPECT_EQ(BasicValues(u), BasicValues(t));
  EXPECT_EQ(u.Label(1), 1);
  EXPECT_EQ(u.NumPivots(), 1);
  u.Pivot(2, 2);
  EXPECT_EQ(t.Label(2), -2);
  u = t;  // reassigned: the old delegation is dropped
  EXPECT_EQ(u.Label(2), -2);
  // A tableau with live copies cannot be assigned to.
  Tableau<double> v(u);
  EXPECT_THROW(u = t, LUdecomp<double>::BadCount);
}

TEST(Tableau, CopyOutlivingItsSourceStaysCorrect) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  auto source = std::make_unique<Tableau<double>>(A, Vector({5, 6}));
  source->Pivot(1, 1);
  Tableau<double> copy(*source);
  // The source's destruction under a live copy is counted; the destructor
  // writes nothing, as writing may allocate.
  const long before = LUdecomp<double>::DestroyedWithCopies();
  gStringOutput captured;
  {
    gRedirect redirect(gerr, captured);
    source.reset();
  }
  EXPECT_EQ(LUdecomp<double>::DestroyedWithCopies(), before + 1);
  EXPECT_EQ(std::string(captured.Text()), "");
  copy.Pivot(2, 2);
  gVector<double> x = BasicValues(copy);
  EXPECT_NEAR(x[1], -4, 1e-12);
  EXPECT_NEAR(x[2], 4.5, 1e-12);
}

// A pivot that appends an update eta brings the basic values up to date by
// that eta's step alone; they must hold, to the bit, what a full solve of b
// with the factors gives, along random pivots on a sparse matrix through
// the refactorisations of the growth rule, pivots back to the all-slack
// basis, pivots whose column was not solved just before, and copies whose
// factors delegate to their source's.
TEST(Tableau, BasicValuesAfterAPivotAreThoseOfAFullSolve) {
  std::mt19937 rng(91);
  auto sameBits = [](const gVector<double> &x, const gVector<double> &y) {
    for (int i = x.First(); i <= x.Last(); i++)
      if (std::memcmp(&x[i], &y[i], sizeof(double)) != 0) return false;
    return true;
  };
  for (int trial = 0; trial < 12; trial++) {
    const int m = 4 + static_cast<int>(rng() % 20), n = 4 + static_cast<int>(rng() % 20);
    gMatrix<double> A(m, n);
    gVector<double> b(1, m);
    for (int i = 1; i <= m; i++) {
      b[i] = static_cast<double>(rng() % 50) / 7.0;
      for (int j = 1; j <= n; j++)
        A(i, j) = rng() % 4 == 0 ? static_cast<double>(rng() % 19) / 3.0 - 3.0 : 0.0;
    }
    Tableau<double> t(A, b);
    if (trial % 2 == 0) t.SetRefactorOnGrowth(true);
    std::unique_ptr<Tableau<double>> copy;
    for (int step = 0; step < 80; step++) {
      Tableau<double> &u = copy ? *copy : t;
      const int label = static_cast<int>(rng() % (m + n + 1)) - m;
      if (label == 0 || u.IsBasic(label)) continue;
      gVector<double> d(1, m), other(1, m);
      u.SolveColumn(label, d);
      int row = 0;
      for (int i = 1; i <= m; i++)
        if (std::fabs(d[i]) > 0.3 && (row == 0 || rng() % 2)) row = i;
      if (row == 0) continue;
      if (step % 7 == 3) u.SolveColumn(-row, other);  // the pivot's column is no longer at hand
      u.Pivot(row, label);
      gVector<double> full(1, m);
      u.Solve(b, full);
      ASSERT_TRUE(sameBits(BasicValues(u), full)) << "trial " << trial << ", step " << step;
      if (step % 25 == 24 && !copy) copy = std::make_unique<Tableau<double>>(t);
      if (step % 25 == 12 && copy) copy.reset();
    }
    copy.reset();
  }
}

TEST(Tableau, DumpWritesBasisAndValues) {
  gMatrix<double> A = Matrix(2, 2, {1, 2, 3, 4});
  Tableau<double> t(A, Vector({5, 6}));
  t.Pivot(1, 1);
  gStringOutput out, expected;
  out << t;
  expected << "\nBasis:\n{  1  -2 }\n" << BasicValues(t);
  EXPECT_EQ(out.Text(), expected.Text());
}

}  // namespace
