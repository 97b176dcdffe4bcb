#include "pivoting/ludecomp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/gsmatrix.h"
#include "foundation/rational.h"
#include "pivoting/tableau.h"
#include "pivoting/tableaucheck.h"

namespace {

// The basis matrix of a tableau, column r the constraint column of row r's
// label, as a dense row-major array.
std::vector<double> BasisMatrix(const Tableau<double> &t) {
  int m = t.MaxRow() - t.MinRow() + 1;
  std::vector<double> B(m * m);
  gVector<double> col(t.MinRow(), t.MaxRow());
  for (int c = 0; c < m; c++) {
    t.GetColumn(t.Label(t.MinRow() + c), col);
    for (int r = 0; r < m; r++) B[r * m + c] = col[t.MinRow() + r];
  }
  return B;
}

// Direct inverse by Gauss-Jordan with full row pivoting in long double: the
// oracle the factorised solves are checked against.
std::vector<long double> Inverse(const std::vector<double> &B, int m) {
  std::vector<long double> a(B.begin(), B.end()), inv(m * m, 0);
  for (int i = 0; i < m; i++) inv[i * m + i] = 1;
  for (int c = 0; c < m; c++) {
    int p = c;
    for (int r = c + 1; r < m; r++)
      if (std::fabs(a[r * m + c]) > std::fabs(a[p * m + c])) p = r;
    for (int j = 0; j < m; j++) {
      std::swap(a[c * m + j], a[p * m + j]);
      std::swap(inv[c * m + j], inv[p * m + j]);
    }
    long double f = 1 / a[c * m + c];
    for (int j = 0; j < m; j++) {
      a[c * m + j] *= f;
      inv[c * m + j] *= f;
    }
    for (int r = 0; r < m; r++) {
      if (r == c) continue;
      long double g = a[r * m + c];
      for (int j = 0; j < m; j++) {
        a[r * m + j] -= g * a[c * m + j];
        inv[r * m + j] -= g * inv[c * m + j];
      }
    }
  }
  return inv;
}

void ExpectSolvesMatchInverse(Tableau<double> &t, std::mt19937 &rng) {
  const int m = t.MaxRow() - t.MinRow() + 1;
  const std::vector<long double> inv = Inverse(BasisMatrix(t), m);
  std::uniform_real_distribution<double> uniform(-1, 1);
  gVector<double> in(t.MinRow(), t.MaxRow()), out(t.MinRow(), t.MaxRow());
  for (int i = t.MinRow(); i <= t.MaxRow(); i++) in[i] = uniform(rng);

  t.Solve(in, out);
  for (int r = 0; r < m; r++) {
    long double expected = 0;
    for (int c = 0; c < m; c++) expected += inv[r * m + c] * in[t.MinRow() + c];
    EXPECT_NEAR(out[t.MinRow() + r], static_cast<double>(expected), 1e-9);
  }
  t.SolveT(in, out);
  for (int c = 0; c < m; c++) {
    long double expected = 0;
    for (int r = 0; r < m; r++) expected += in[t.MinRow() + r] * inv[r * m + c];
    EXPECT_NEAR(out[t.MinRow() + c], static_cast<double>(expected), 1e-9);
  }
  // In place gives the same answer.
  gVector<double> same(in);
  t.Solve(same, same);
  t.Solve(in, out);
  EXPECT_EQ(same, out);
}

// A well-conditioned random system: a dominant diagonal block for the first
// m columns, random further columns.
gMatrix<double> RandomMatrix(int minRow, int m, int n, std::mt19937 &rng) {
  std::uniform_real_distribution<double> uniform(-1, 1);
  gMatrix<double> A(minRow, minRow + m - 1, 1, n);
  for (int i = minRow; i < minRow + m; i++)
    for (int j = 1; j <= n; j++) A(i, j) = uniform(rng) + (j == i - minRow + 1 ? 4 : 0);
  return A;
}

// Pivots label into the row where its column is largest, when that entry
// is beyond minPivot in size (always, by default).
void PivotAtLargest(Tableau<double> &t, int label, double minPivot = -1) {
  gVector<double> col(t.MinRow(), t.MaxRow());
  t.SolveColumn(label, col);
  int best = t.MinRow();
  for (int i = t.MinRow(); i <= t.MaxRow(); i++)
    if (std::fabs(col[i]) > std::fabs(col[best])) best = i;
  if (std::fabs(col[best]) > minPivot) t.Pivot(best, label);
}

// Pivots a random nonbasic label into the row where its column is largest.
void RandomPivot(Tableau<double> &t, std::mt19937 &rng) {
  int label;
  do {
    label = static_cast<int>(rng() % (t.MaxCol() + t.MaxRow() + 1)) - t.MaxRow();
  } while (label == 0 || (label < 0 && -label < t.MinRow()) || t.IsBasic(label));
  PivotAtLargest(t, label);
}

TEST(LUdecomp, SolvesMatchADirectInverseOnRandomBases) {
  std::mt19937 rng(11);
  for (int m : {1, 2, 3, 7, 12}) {
    SCOPED_TRACE(testing::Message() << "m = " << m);
    gMatrix<double> A = RandomMatrix(1, m, m + 4, rng);
    gVector<double> b(1, m);
    b = 1.0;
    Tableau<double> t(A, b);
    for (int step = 0; step < 6 * m; step++) {
      RandomPivot(t, rng);
      ExpectSolvesMatchInverse(t, rng);
    }
  }
}

TEST(LUdecomp, RowsNeedNotStartAtOne) {
  std::mt19937 rng(5);
  gMatrix<double> A = RandomMatrix(3, 4, 6, rng);
  gVector<double> b(3, 6);
  b = 2.0;
  Tableau<double> t(A, b);
  for (int step = 0; step < 20; step++) {
    RandomPivot(t, rng);
    ExpectSolvesMatchInverse(t, rng);
  }
}

TEST(LUdecomp, IdentityBasisSolvesReturnTheirInput) {
  gMatrix<double> A(2, 2);
  A = 1.0;
  gVector<double> b(1, 2);
  b = 1.0;
  Tableau<double> t(A, b);
  gVector<double> in(1, 2), out(1, 2);
  in[1] = 3;
  in[2] = 5;
  t.Solve(in, out);
  EXPECT_EQ(out, in);
  t.SolveT(in, out);
  EXPECT_EQ(out, in);
  gVector<double> wrong(0, 1);
  EXPECT_THROW(t.Solve(in, wrong), LUdecomp<double>::BadDim);
  EXPECT_THROW(t.SolveT(wrong, out), LUdecomp<double>::BadDim);
}

TEST(LUdecomp, RowExchangeOnAPermutationBasis) {
  // Columns (0, 1) and (1, 0): the first elimination step exchanges rows.
  gMatrix<double> A(2, 2);
  A(1, 1) = 0;
  A(2, 1) = 1;
  A(1, 2) = 1;
  A(2, 2) = 0;
  gVector<double> b(1, 2);
  b[1] = 3;
  b[2] = 5;
  Tableau<double> t(A, b);
  t.Pivot(2, 1);
  t.Pivot(1, 2);
  t.Refactor();
  gVector<double> x(1, 2);
  t.BasisVector(x);
  EXPECT_EQ(x[1], 3);  // row 1 holds x2, the coefficient of row 1
  EXPECT_EQ(x[2], 5);
  gVector<double> out(1, 2);
  t.Solve(b, out);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(out[2], 5);
}

// Partial pivoting takes the first of the rows of largest magnitude. The
// first column of this basis holds -3 and 3: eliminating with row 1 gives
// every entry of B^-1 exactly in double, eliminating with row 2 rounds some
// of them, so the tie rule shows in the solves.
TEST(LUdecomp, PivotTieTakesTheFirstRow) {
  const int entries[3][3] = {{-3, -2, 0}, {3, -3, -3}, {0, 2, -2}};
  gMatrix<double> A(3, 3);
  gSquareMatrix<gRational> exact(3);
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      A(i, j) = entries[i - 1][j - 1];
      exact(i, j) = gRational(entries[i - 1][j - 1]);
    }
  const gSquareMatrix<gRational> inverse = exact.Inverse();
  gVector<double> b(1, 3);
  b = 1.0;
  Tableau<double> t(A, b);
  for (int k = 1; k <= 3; k++) t.Pivot(k, k);
  t.Refactor();
  gVector<double> column(1, 3);
  for (int k = 1; k <= 3; k++) {
    t.SolveColumn(-k, column);  // B^-1 e_k: row i holds label i
    for (int i = 1; i <= 3; i++)
      EXPECT_EQ(column[i], inverse(i, k).ToDouble()) << "B^-1 at (" << i << ", " << k << ")";
  }
}

// Reads the update count and the eta sizes of a tableau's factors.
class ProbedTableau : public Tableau<double> {
 public:
  using Tableau<double>::Tableau;
  std::int64_t Updates() const { return factors.NumUpdates(); }
  std::size_t UpdateNonzeros() const { return factors.UpdateNonzeros(); }
  std::size_t FactorNonzeros() const { return factors.FactorNonzeros(); }
  const LUdecomp<double> &Factors() const { return factors; }
};

// The solves given a vector's nonzeros agree with the dense ones on sparse
// vectors (one entry to a few, some -0, listed with some +0 positions
// besides): the same bits wherever those are nonzero, zeros elsewhere, and
// a list of the answer's nonzeros, each once, unless it is dense.
void ExpectListedSolvesAgree(const ProbedTableau &t, std::mt19937 &rng) {
  const int first = t.MinRow(), m = t.MaxRow() - first + 1;
  std::uniform_real_distribution<double> unit(0, 1);
  for (int count : {1, 2, 5}) {
    for (int transposed = 0; transposed < 2; transposed++) {
      gVector<double> in(first, t.MaxRow());
      in = 0.0;
      NonzeroList nz;
      nz.dense = false;
      for (int k = 0; k < count; k++) {
        const int i = static_cast<int>(rng() % m);
        in[first + i] = unit(rng) < 0.2 ? -0.0 : unit(rng) * 2 - 1;
        nz.at.push_back(i);
      }
      nz.at.push_back(static_cast<int>(rng() % m));  // perhaps a +0
      std::sort(nz.at.begin(), nz.at.end());
      nz.at.erase(std::unique(nz.at.begin(), nz.at.end()), nz.at.end());
      gVector<double> want(first, t.MaxRow()), got(in);
      if (transposed) {
        t.Factors().SolveT(in, want);
        t.Factors().SolveTInPlace(got, nz);
      } else {
        t.Factors().SolveOnce(in, want);
        t.Factors().SolveInPlace(got, nz);
      }
      std::vector<char> listed(m, 0);
      if (!nz.dense)
        for (const int i : nz.at) {
          ASSERT_EQ(listed[i], 0) << "position " << i << " listed twice";
          listed[i] = 1;
        }
      for (int i = 0; i < m; i++) {
        if (want[first + i] == 0.0) {
          ASSERT_EQ(got[first + i], 0.0) << "position " << i;
          continue;
        }
        ASSERT_EQ(std::memcmp(&got[first + i], &want[first + i], sizeof(double)), 0)
            << "position " << i << ", transposed " << transposed;
        ASSERT_TRUE(nz.dense || listed[i]) << "position " << i << " not listed";
      }
    }
  }
}

// With m rows and the cost test, updates 1..8 append etas and the 9th
// refactors when m = 10; every 3rd refactors when m = 3, every 2nd when m is
// 1 or 2.
TEST(LUdecomp, CostTestRefactorCycle) {
  struct Case {
    int m, cycle;
  };
  for (Case c : {Case{10, 9}, Case{3, 3}, Case{2, 2}, Case{1, 2}}) {
    SCOPED_TRACE(testing::Message() << "m = " << c.m);
    std::mt19937 rng(3);
    gMatrix<double> A = RandomMatrix(1, c.m, c.m + 3, rng);
    gVector<double> b(1, c.m);
    b = 1.0;
    ProbedTableau t(A, b);
    for (int pivot = 1; pivot <= 3 * c.cycle; pivot++) {
      RandomPivot(t, rng);
      EXPECT_EQ(t.Updates(), pivot % c.cycle);
    }
    ExpectSolvesMatchInverse(t, rng);
  }
}

// With the growth rule a sparse basis is refactorised whenever its update
// etas outgrow its factors (by more than one eta past one per row), far
// more often than the cost test alone would; each refactorisation factorises
// the basis as it stands after the pivot: the basic values still solve
// B x = b and the solves still invert B. Without the rule the same kind of
// run keeps the cost test's cycle.
TEST(LUdecomp, GrowthRuleRefactorsWhenTheEtasOutgrowTheFactors) {
  const int m = 40, pivots = 200;
  std::mt19937 fill(5);
  std::uniform_int_distribution<int> entry(1, 3), share(0, 19);
  gMatrix<double> A(1, m, 1, m);
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= m; j++) A(i, j) = i == j ? 8.0 : (share(fill) == 0 ? entry(fill) : 0.0);
  gVector<double> b(1, m);
  b = 1.0;
  int refactorsWith[2] = {0, 0};
  for (bool growth : {true, false}) {
    SCOPED_TRACE(growth ? "growth rule" : "cost test alone");
    std::mt19937 rng(17);
    ProbedTableau t(A, b);
    t.SetRefactorOnGrowth(growth);
    int refactors = 0;
    for (int pivot = 1; pivot <= pivots; pivot++) {
      const std::size_t before = t.UpdateNonzeros(), base = t.FactorNonzeros();
      RandomPivot(t, rng);
      if (t.Updates() == 0) {
        refactors++;
        if (growth) {
          EXPECT_GT(before, base + m) << "refactorised early at pivot " << pivot;
        }
      }
      if (growth) {
        EXPECT_LE(t.UpdateNonzeros(), t.FactorNonzeros() + 2 * m) << "pivot " << pivot;
      }
      const std::string fault = tableaucheck::TableauFault(t);
      ASSERT_EQ(fault, "") << "pivot " << pivot;
    }
    ExpectSolvesMatchInverse(t, rng);
    refactorsWith[growth] = refactors;
  }
  EXPECT_GT(refactorsWith[false], 0);
  EXPECT_GT(refactorsWith[true], refactorsWith[false] + 3);
}

TEST(LUdecomp, FixedFrequencies) {
  std::mt19937 rng(9);
  gMatrix<double> A = RandomMatrix(1, 5, 8, rng);
  gVector<double> b(1, 5);
  b = 1.0;
  ProbedTableau every(A, b), never(A, b), third(A, b);
  every.SetRefactor(1);
  never.SetRefactor(-1);
  third.SetRefactor(3);
  for (int pivot = 1; pivot <= 40; pivot++) {
    std::mt19937 same = rng;
    RandomPivot(every, rng);
    std::mt19937 again = same;
    RandomPivot(never, same);
    RandomPivot(third, again);
    EXPECT_EQ(every.Updates(), 0);
    EXPECT_EQ(never.Updates(), pivot);
    EXPECT_EQ(third.Updates(), pivot % 3);
  }
  for (Tableau<double> *t : {static_cast<Tableau<double> *>(&every),
                             static_cast<Tableau<double> *>(&never),
                             static_cast<Tableau<double> *>(&third)})
    ExpectSolvesMatchInverse(*t, rng);
}

// Refactoring after many updates answers the same solves (to rounding).
TEST(LUdecomp, RefactorAfterManyUpdatesGivesTheSameSolves) {
  std::mt19937 rng(21);
  gMatrix<double> A = RandomMatrix(1, 8, 12, rng);
  gVector<double> b(1, 8);
  b = 1.0;
  Tableau<double> t(A, b);
  t.SetRefactor(-1);
  for (int step = 0; step < 60; step++) RandomPivot(t, rng);
  std::uniform_real_distribution<double> uniform(-1, 1);
  gVector<double> in(1, 8), before(1, 8), beforeT(1, 8), after(1, 8), afterT(1, 8);
  for (int i = 1; i <= 8; i++) in[i] = uniform(rng);
  t.Solve(in, before);
  t.SolveT(in, beforeT);
  gVector<double> values(1, 8);
  t.BasisVector(values);
  t.Refactor();
  t.Solve(in, after);
  t.SolveT(in, afterT);
  for (int i = 1; i <= 8; i++) {
    EXPECT_NEAR(before[i], after[i], 1e-9);
    EXPECT_NEAR(beforeT[i], afterT[i], 1e-9);
  }
  gVector<double> refactored(1, 8);
  t.BasisVector(refactored);
  for (int i = 1; i <= 8; i++) EXPECT_NEAR(values[i], refactored[i], 1e-9);
}

// A copy answers exactly as its parent until it pivots; the parent's answers
// never change through the copy's pivots, and a copy's refactorisation
// detaches it so that the parent may pivot again.
TEST(LUdecomp, CopiesDelegateToTheirParent) {
  std::mt19937 rng(4);
  gMatrix<double> A = RandomMatrix(1, 6, 9, rng);
  gVector<double> b(1, 6);
  b = 1.0;
  Tableau<double> parent(A, b);
  for (int step = 0; step < 4; step++) RandomPivot(parent, rng);

  gVector<double> in(1, 6), p(1, 6), c(1, 6);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (int i = 1; i <= 6; i++) in[i] = uniform(rng);
  gVector<double> parentSolve(1, 6), parentSolveT(1, 6);
  parent.Solve(in, parentSolve);
  parent.SolveT(in, parentSolveT);

  Tableau<double> copy(parent);
  copy.Solve(in, c);
  EXPECT_EQ(c, parentSolve);
  copy.SolveT(in, c);
  EXPECT_EQ(c, parentSolveT);

  copy.SetRefactor(-1);  // stays a copy throughout
  for (int step = 0; step < 15; step++) {
    RandomPivot(copy, rng);
    ExpectSolvesMatchInverse(copy, rng);
  }
  parent.Solve(in, p);
  EXPECT_EQ(p, parentSolve);
  parent.SolveT(in, p);
  EXPECT_EQ(p, parentSolveT);
  EXPECT_THROW(RandomPivot(parent, rng), LUdecomp<double>::BadCount);

  copy.Refactor();
  RandomPivot(parent, rng);  // detached: the parent is free again
  ExpectSolvesMatchInverse(parent, rng);
  ExpectSolvesMatchInverse(copy, rng);
}

// Destroying a factorisation that still has copies is counted, not
// thrown or written (a destructor may do neither, nor allocate); the copy
// keeps answering as before, since it shares its parent's factors.
TEST(LUdecomp, DestroyingAParentWithCopiesIsCountedAndTheCopiesStayCorrect) {
  std::mt19937 rng(9);
  gMatrix<double> A = RandomMatrix(1, 5, 8, rng);
  gVector<double> b(1, 5);
  b = 1.0;
  auto parent = std::make_unique<Tableau<double>>(A, b);
  for (int step = 0; step < 4; step++) RandomPivot(*parent, rng);
  gVector<double> in(1, 5), expected(1, 5), expectedT(1, 5), out(1, 5);
  for (int i = 1; i <= 5; i++) in[i] = i - 2.5;
  parent->Solve(in, expected);
  parent->SolveT(in, expectedT);

  const long before = LUdecomp<double>::DestroyedWithCopies();
  {
    Tableau<double> alone(*parent);  // destroyed without copies of its own
  }
  EXPECT_EQ(LUdecomp<double>::DestroyedWithCopies(), before);

  Tableau<double> copy(*parent);
  parent.reset();
  EXPECT_EQ(LUdecomp<double>::DestroyedWithCopies(), before + 1);
  copy.Solve(in, out);
  EXPECT_EQ(out, expected);
  copy.SolveT(in, out);
  EXPECT_EQ(out, expectedT);
  RandomPivot(copy, rng);
  ExpectSolvesMatchInverse(copy, rng);
}

TEST(LUdecomp, ErrorTexts) {
  EXPECT_EQ(LUdecomp<double>::BadPivot().Message(), gText("Bad Pivot in LUdecomp"));
  EXPECT_EQ(LUdecomp<double>::BadDim().Message(), gText("Bad Dimension in LUdecomp"));
  EXPECT_EQ(LUdecomp<double>::BadCount().Message(), gText("Bad Reference count in LUdecomp"));
}

}  // namespace

namespace {

// Pivoting right after solving the entering column (as a ratio test does)
// reuses that column; the results are bit for bit those of a pivot that
// solves it afresh.
TEST(LUdecomp, ReusedRatioColumnGivesIdenticalPivots) {
  std::mt19937 rng(8);
  gMatrix<double> A = RandomMatrix(1, 9, 14, rng);
  gVector<double> b(1, 9);
  b = 1.0;
  Tableau<double> withRatioTest(A, b), without(A, b);
  gVector<double> x(1, 9), y(1, 9);
  for (int step = 0; step < 60; step++) {
    RandomPivot(withRatioTest, rng);  // solves the column, then pivots
    int row = 0;
    for (int i = 1; i <= 9; i++)
      if (withRatioTest.Label(i) != without.Label(i)) row = i;
    ASSERT_NE(row, 0);
    const int label = withRatioTest.Label(row);
    without.Pivot(row, label);
    withRatioTest.BasisVector(x);
    without.BasisVector(y);
    ASSERT_EQ(x, y);
  }
}

}  // namespace

// The factorisation as its definition writes it, densely: partial pivoting
// (the first row of largest square, row q first), the lower etas, the
// columns of U; then a solve applies every lower eta and every inverse of a
// U column in full, zeros and all. The factorised solves must give the
// same numbers to the bit, however the factors are stored and eliminated.
std::vector<double> DefinitionSolve(std::vector<double> M, int m, std::vector<double> v) {
  std::vector<std::vector<double>> lower, upper;
  std::vector<int> pivotRows;
  for (int q = 0; q < m; q++) {
    int p = q;
    double best = std::fabs(M[q * m + q]);
    for (int r = q + 1; r < m; r++)
      if (best * best < M[r * m + q] * M[r * m + q]) {
        p = r;
        best = M[r * m + q];
      }
    pivotRows.push_back(p);
    for (int c = 0; c < m; c++) std::swap(M[q * m + c], M[p * m + c]);
    const double pivot = M[q * m + q];
    std::vector<double> eta(m, 0.0);
    eta[q] = 1 / pivot;
    for (int r = q + 1; r < m; r++) eta[r] = -M[r * m + q] / pivot;
    lower.push_back(eta);
    for (int c = q + 1; c < m; c++) M[q * m + c] = M[q * m + c] / pivot;
    for (int r = q + 1; r < m; r++) {
      const double multiplier = M[r * m + q];
      if (multiplier == 0) continue;
      for (int c = q + 1; c < m; c++) M[r * m + c] = M[r * m + c] - M[q * m + c] * multiplier;
      M[r * m + q] = 0;
    }
    M[q * m + q] = 1;
  }
  for (int c = 0; c < m; c++) {
    std::vector<double> col(m);
    for (int r = 0; r < m; r++) col[r] = M[r * m + c];
    upper.push_back(col);
  }
  for (int i = 0; i < m; i++) {
    std::swap(v[i], v[pivotRows[i]]);
    const double vq = v[i];
    for (int f = 0; f < m; f++) v[f] = f == i ? lower[i][i] * vq : lower[i][f] * vq + v[f];
  }
  for (int c = m - 1; c >= 0; c--) {
    const double t = v[c] / upper[c][c];
    for (int f = 0; f < m; f++) v[f] = f == c ? t : v[f] - upper[c][f] * t;
  }
  return v;
}

// Bases of sparse and of dense matrices, with entries from a few small
// values so that the pivot search meets ties of equal magnitude, and rows
// numbered from 3: Refactor's factors solve exactly as the definition does.
TEST(LUdecomp, FactorsSolveToTheBitAsTheDenseDefinition) {
  struct Shape {
    int m, n;
    double density;
  };
  for (const Shape s : {Shape{12, 16, 0.3}, Shape{40, 60, 0.05}, Shape{90, 120, 0.02},
                        Shape{90, 120, 0.6}}) {
    for (unsigned seed = 1; seed <= 6; seed++) {
      SCOPED_TRACE(testing::Message() << s.m << " rows, density " << s.density << ", seed " << seed);
      std::mt19937 rng(seed * 977 + s.m);
      std::uniform_real_distribution<double> unit(0, 1);
      const double values[] = {-2, -1, -0.5, 0.5, 1, 2, 3};
      gMatrix<double> A(3, s.m + 2, 1, s.n);
      for (int i = 3; i <= s.m + 2; i++)
        for (int j = 1; j <= s.n; j++) A(i, j) = unit(rng) < s.density ? values[rng() % 7] : 0.0;
      gVector<double> b(3, s.m + 2);
      b = 1.0;
      Tableau<double> t(A, b);
      for (int step = 0; step < 2 * s.m; step++) {
        const int label = 1 + static_cast<int>(rng() % s.n);
        if (t.IsBasic(label)) continue;
        PivotAtLargest(t, label, 1e-6);
      }
      t.Refactor();
      const std::vector<double> B = BasisMatrix(t);
      std::vector<double> in(s.m);
      gVector<double> v(3, s.m + 2);
      for (int i = 0; i < s.m; i++) v[3 + i] = in[i] = unit(rng) - 0.5;
      t.Solve(v, v);
      const std::vector<double> want = DefinitionSolve(B, s.m, in);
      for (int i = 0; i < s.m; i++) ASSERT_EQ(v[3 + i], want[i]) << "row " << 3 + i;
    }
  }
}

namespace {

// A tableau that puts a matrix of its caller's in place of its own copy, as
// the sequence-form complementarity solver does to perturb entries between
// paths.
class SharedMatrixTableau : public Tableau<double> {
 public:
  SharedMatrixTableau(const std::shared_ptr<gMatrix<double>> &m, const gVector<double> &rhs)
      : Tableau<double>(*m, rhs) {
    A = m;
  }
};

}  // namespace

// Its factorisations read the matrix as it is when they run, not as it was
// at an earlier one.
TEST(LUdecomp, RefactorReadsASharedMatrixAsItIsNow) {
  auto M = std::make_shared<gMatrix<double>>(2, 2);
  (*M)(1, 1) = 2;
  (*M)(1, 2) = 1;
  (*M)(2, 1) = 1;
  (*M)(2, 2) = 3;
  gVector<double> b(1, 2);
  b = 1.0;
  SharedMatrixTableau t(M, b);
  t.Pivot(1, 1);
  t.Pivot(2, 2);
  t.Refactor();
  gVector<double> x(1, 2);
  t.BasisVector(x);
  EXPECT_DOUBLE_EQ(x[1], 0.4);  // (2 1; 1 3) x = (1, 1)
  EXPECT_DOUBLE_EQ(x[2], 0.2);
  (*M)(1, 1) = 4;
  t.Refactor();
  t.BasisVector(x);
  EXPECT_DOUBLE_EQ(x[1], 2.0 / 11);  // (4 1; 1 3) x = (1, 1)
  EXPECT_DOUBLE_EQ(x[2], 3.0 / 11);
}

namespace {

// Installs the basis whose rows hold the given labels in turn (a slack only
// in its own row), factorised afresh.
void InstallColumns(Tableau<double> &t, const std::vector<int> &labels) {
  const Basis &now = t.GetBasis();
  Basis basis(now.MinRow(), now.MaxRow(), now.MinCol(), now.MaxCol());
  for (std::size_t k = 0; k < labels.size(); k++) {
    const int row = t.MinRow() + static_cast<int>(k);
    if (labels[k] != -row) basis.Pivot(row, labels[k]);
  }
  t.SetBasis(basis);
}

}  // namespace

// The linear-program mode (the growth rule) factorises in a fill-reducing
// order: on random bases from very sparse to dense (the dense ones finish
// in the dense elimination), rows numbered from 3, the factors invert B and
// the tableau's invariants hold, after a refactorisation and along pivots
// that append update etas to those factors.
TEST(LUdecomp, FillReducingOrderInvertsSparseAndDenseBases) {
  struct Shape {
    int m, n;
    double density;
  };
  for (const Shape s : {Shape{30, 45, 0.03}, Shape{60, 90, 0.05}, Shape{60, 80, 0.2},
                        Shape{40, 50, 0.6}, Shape{25, 30, 1.0}}) {
    for (unsigned seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(testing::Message() << s.m << " rows, density " << s.density << ", seed " << seed);
      std::mt19937 rng(seed * 31 + s.m);
      std::uniform_real_distribution<double> unit(0, 1);
      gMatrix<double> A(3, s.m + 2, 1, s.n);
      for (int i = 3; i <= s.m + 2; i++)
        for (int j = 1; j <= s.n; j++) A(i, j) = unit(rng) < s.density ? unit(rng) * 4 - 2 : 0.0;
      gVector<double> b(3, s.m + 2);
      b = 1.0;
      ProbedTableau t(A, b);
      t.SetRefactorOnGrowth(true);
      for (int step = 0; step < 3 * s.m; step++) {
        const int label = 1 + static_cast<int>(rng() % s.n);
        if (t.IsBasic(label)) continue;
        PivotAtLargest(t, label, 1e-3);
        if (step == 2 * s.m) t.Refactor();
      }
      ASSERT_EQ(tableaucheck::TableauFault(t), "");
      ExpectSolvesMatchInverse(t, rng);
      ExpectListedSolvesAgree(t, rng);
      t.Refactor();
      ASSERT_EQ(tableaucheck::TableauFault(t), "");
      ExpectSolvesMatchInverse(t, rng);
      ExpectListedSolvesAgree(t, rng);
    }
  }
}

// An arrowhead (a dense first row and column, a strong diagonal) fills in
// completely when eliminated in its natural order, which partial pivoting
// keeps here; the fill-reducing order leaves the dense row and column for
// last, and fills in at most the small block that ends densely.
TEST(LUdecomp, FillReducingOrderKeepsAnArrowheadSparse) {
  const int m = 60;
  gMatrix<double> A(1, m, 1, m);
  for (int i = 1; i <= m; i++) {
    A(i, i) = 4;
    A(1, i) = A(i, 1) = 1;
  }
  A(1, 1) = 8;
  gVector<double> b(1, m);
  b = 1.0;
  std::vector<int> all(m);
  for (int j = 0; j < m; j++) all[j] = j + 1;
  std::mt19937 rng(2);
  std::size_t nonzeros[2];
  for (bool ordered : {false, true}) {
    SCOPED_TRACE(ordered ? "fill-reducing order" : "natural order");
    ProbedTableau t(A, b);
    t.SetRefactorOnGrowth(ordered);
    InstallColumns(t, all);
    ASSERT_EQ(tableaucheck::TableauFault(t), "");
    ExpectSolvesMatchInverse(t, rng);
    nonzeros[ordered] = t.FactorNonzeros();
  }
  EXPECT_GT(nonzeros[false], static_cast<std::size_t>(m * m / 2));
  EXPECT_LE(nonzeros[true], static_cast<std::size_t>(m * m / 10));
}

// The sparsest pivot is not taken when it is small beside its row: in this
// tridiagonal basis the corner entry 1e-20 has the lowest Markowitz cost,
// and eliminating with it would wipe out the diagonal entry below it.
TEST(LUdecomp, FillReducingOrderRefusesTinyPivots) {
  const int m = 30;
  gMatrix<double> A(1, m, 1, m);
  for (int i = 1; i <= m; i++) {
    A(i, i) = i == 1 ? 1e-20 : 2.5;
    if (i < m) A(i, i + 1) = A(i + 1, i) = 1;
  }
  gVector<double> b(1, m);
  b = 1.0;
  std::vector<int> all(m);
  for (int j = 0; j < m; j++) all[j] = j + 1;
  ProbedTableau t(A, b);
  t.SetRefactorOnGrowth(true);
  InstallColumns(t, all);
  EXPECT_EQ(tableaucheck::TableauFault(t), "");
  std::mt19937 rng(6);
  for (int k = 0; k < 3; k++) ExpectSolvesMatchInverse(t, rng);
}

// Singular bases are refused in the fill-reducing order as in the natural
// one: BadPivot, with the old basis and its values kept.
TEST(LUdecomp, FillReducingOrderRefusesSingularBases) {
  struct Case {
    const char *what;
    std::vector<int> labels;
  };
  // Columns: 1 = 2 (equal), 3 empty, 4 and 5 on row 1 alone, 6 = 1 + 7.
  gMatrix<double> A(1, 3, 1, 7);
  const double entries[3][7] = {{1, 1, 0, 2, 3, 3, 2}, {2, 2, 0, 0, 0, 3, 1}, {0, 0, 0, 0, 0, 1, 1}};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 7; j++) A(i, j) = entries[i - 1][j - 1];
  gVector<double> b(1, 3);
  b = 1.0;
  for (const Case &c : {Case{"two equal columns", {1, 2, -3}},
                        Case{"an empty column", {1, 3, -3}},
                        Case{"two columns on one row", {4, 5, -3}},
                        Case{"a column the sum of two", {1, 6, 7}}}) {
    SCOPED_TRACE(c.what);
    ProbedTableau t(A, b);
    t.SetRefactorOnGrowth(true);
    InstallColumns(t, {-1, 7, -3});
    gVector<double> before(1, 3), after(1, 3);
    t.BasisVector(before);
    EXPECT_THROW(InstallColumns(t, c.labels), LUdecomp<double>::BadPivot);
    EXPECT_EQ(t.Label(2), 7);
    t.BasisVector(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(tableaucheck::TableauFault(t), "");
  }
}

// Copies share factors in the fill-reducing order too: a copy answers as
// its parent does until it pivots, and its pivots leave the parent's
// answers as they were.
TEST(LUdecomp, FillReducingOrderCopiesDelegateToTheirParent) {
  std::mt19937 rng(12);
  gMatrix<double> A = RandomMatrix(1, 8, 12, rng);
  gVector<double> b(1, 8);
  b = 1.0;
  Tableau<double> parent(A, b);
  parent.SetRefactorOnGrowth(true);
  for (int step = 0; step < 6; step++) RandomPivot(parent, rng);
  parent.Refactor();
  gVector<double> in(1, 8), want(1, 8), wantT(1, 8), got(1, 8);
  for (int i = 1; i <= 8; i++) in[i] = i * 0.25 - 1;
  parent.Solve(in, want);
  parent.SolveT(in, wantT);
  Tableau<double> copy(parent);
  copy.Solve(in, got);
  EXPECT_EQ(got, want);
  copy.SolveT(in, got);
  EXPECT_EQ(got, wantT);
  for (int step = 0; step < 10; step++) {
    RandomPivot(copy, rng);
    ExpectSolvesMatchInverse(copy, rng);
  }
  parent.Solve(in, got);
  EXPECT_EQ(got, want);
  parent.SolveT(in, got);
  EXPECT_EQ(got, wantT);
}

// Solve remembers its last inputs: asked again after further pivots it
// applies only the new update etas. Its answers equal, to the bit, those of
// a fresh copy of the factors, which remembers nothing, for three inputs
// (two of them one bit apart, more than it remembers), along pivots and
// refactorisations and from one installed basis to the next, in either
// order of elimination.
TEST(LUdecomp, RepeatedSolvesAnswerAsFreshOnes) {
  for (bool ordered : {false, true}) {
    SCOPED_TRACE(ordered ? "fill-reducing order" : "natural order");
    std::mt19937 rng(23);
    gMatrix<double> A = RandomMatrix(1, 10, 16, rng);
    gVector<double> b(1, 10);
    b = 1.0;
    Tableau<double> t(A, b);
    t.SetRefactorOnGrowth(ordered);
    t.SetRefactor(-1);  // refactorisations only where the loop asks
    std::uniform_real_distribution<double> uniform(-1, 1);
    std::vector<gVector<double>> inputs(3, gVector<double>(1, 10));
    for (int i = 1; i <= 10; i++) inputs[0][i] = uniform(rng);
    inputs[1] = inputs[0];
    inputs[1][4] = std::nextafter(inputs[1][4], 2.0);
    inputs[2] = inputs[0];
    inputs[2][4] += 0.5;
    std::vector<gVector<double>> got(3, gVector<double>(1, 10)), want(got);
    for (int step = 1; step <= 40; step++) {
      RandomPivot(t, rng);
      // Solves before a refactorisation and again after it, with more
      // etas on the new factors than on the old ones at the first solve.
      if (step % 10 == 5) t.Refactor();
      if (step % 10 != 1 && step % 10 != 8) continue;
      for (int k = 0; k < 3; k++) t.Solve(inputs[k], got[k]);
      t.Solve(inputs[0], got[0]);
      {
        Tableau<double> fresh(t);
        for (int k = 0; k < 3; k++) fresh.Solve(inputs[k], want[k]);
      }
      for (int k = 0; k < 3; k++) ASSERT_EQ(got[k], want[k]) << "input " << k << ", step " << step;
      EXPECT_NE(got[0], got[2]) << "step " << step;
    }
    // Bases installed one after the other, with no update eta on either:
    // the basic values are those of each basis, as a fresh tableau finds.
    std::vector<int> labels(10);
    for (int j = 0; j < 10; j++) labels[j] = j + 1;
    for (int round = 0; round < 4; round++) {
      labels[0] = round % 2 == 0 ? 1 : -1;
      InstallColumns(t, labels);
      Tableau<double> fresh(A, b);
      fresh.SetRefactorOnGrowth(ordered);
      InstallColumns(fresh, labels);
      gVector<double> x(1, 10), freshX(1, 10);
      t.BasisVector(x);
      fresh.BasisVector(freshX);
      ASSERT_EQ(x, freshX) << "round " << round;
    }
  }
}
