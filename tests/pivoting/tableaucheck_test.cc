// The consistency checkers of the pivoting state: silent on every state a
// walk of pivots, refactorisations, copies and new right-hand sides leaves
// (in double and exact arithmetic, with an artificial column), loud on a
// tableau whose basic values were spoilt, and called after every pivot while
// a CheckEveryPivot lives.

#include "pivoting/tableaucheck.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/rational.h"
#include "pivoting/basis.h"
#include "pivoting/tableau.h"
#include "support/pivotwatch.h"

namespace {

template <class T>
gMatrix<T> RandomMatrix(int rows, int cols, std::mt19937 &rng) {
  gMatrix<T> A(rows, cols);
  for (int i = 1; i <= rows; i++)
    for (int j = 1; j <= cols; j++) A(i, j) = T(static_cast<int>(rng() % 9) - 3);
  return A;
}

template <class T>
gVector<T> RandomVector(int rows, std::mt19937 &rng) {
  gVector<T> b(rows);
  for (int i = 1; i <= rows; i++) b[i] = T(static_cast<int>(rng() % 7) + 1);
  return b;
}

// Pivots, in turn, nonbasic labels into rows where their column's entry is
// nonzero, checking the tableau after each step; refactors, copies and
// changes the right-hand side along the way.
template <class T>
void Walk(unsigned seed) {
  std::mt19937 rng(seed);
  const int m = 4, n = 5;
  gArray<int> art(1);
  art[1] = 2;
  Tableau<T> t(RandomMatrix<T>(m, n, rng), art, RandomVector<T>(m, rng));
  ASSERT_EQ(tableaucheck::TableauFault(t), "");
  gVector<T> column(1, m);
  int pivots = 0;
  for (int step = 0; step < 40; step++) {
    const int label = static_cast<int>(rng() % (m + t.MaxCol())) - m;
    if (label == 0 || t.IsBasic(label)) continue;
    const int row = 1 + static_cast<int>(rng() % m);
    if (!t.CanPivot(t.Label(row), label)) continue;
    t.Pivot(row, label);
    pivots++;
    ASSERT_EQ(tableaucheck::TableauFault(t), "") << "step " << step;
    if (step % 7 == 0) {
      t.Refactor();
      ASSERT_EQ(tableaucheck::TableauFault(t), "") << "refactored at step " << step;
    }
    if (step % 11 == 0) {
      {
        Tableau<T> copy(t);
        ASSERT_EQ(tableaucheck::TableauFault(copy), "") << "copy at step " << step;
      }
      t.SetRightSide(RandomVector<T>(m, rng));
      ASSERT_EQ(tableaucheck::TableauFault(t), "") << "new right side at step " << step;
    }
  }
  EXPECT_GT(pivots, 5);
}

TEST(TableauCheck, SilentAlongWalksOfPivots) {
  for (unsigned seed = 1; seed <= 20; seed++) {
    SCOPED_TRACE(seed);
    Walk<double>(seed);
    Walk<gRational>(seed);
  }
}

TEST(TableauCheck, BasisOfAnyPivots) {
  Basis basis(1, 3, 1, 4);
  EXPECT_EQ(tableaucheck::BasisFault(basis), "");
  basis.Pivot(2, 3);
  basis.Pivot(1, -2);
  basis.CheckBasis();
  EXPECT_EQ(tableaucheck::BasisFault(basis), "");
  basis.Pivot(1, -1);
  basis.Pivot(2, -2);
  basis.CheckBasis();
  EXPECT_EQ(tableaucheck::BasisFault(basis), "");
  EXPECT_TRUE(basis.IsIdentity());
}

// A tableau whose basic values a test may spoil.
template <class T>
class Spoilt : public Tableau<T> {
 public:
  using Tableau<T>::Tableau;
  void Spoil() { this->solution[2] += T(1); }
};

TEST(TableauCheck, SpoiltBasicValuesAreFound) {
  std::mt19937 rng(5);
  Spoilt<double> d(RandomMatrix<double>(3, 3, rng), RandomVector<double>(3, rng));
  d.Spoil();
  EXPECT_NE(tableaucheck::TableauFault(d).find("row 2 of B x"), std::string::npos)
      << tableaucheck::TableauFault(d);
  Spoilt<gRational> q(RandomMatrix<gRational>(3, 3, rng), RandomVector<gRational>(3, rng));
  q.Spoil();
  EXPECT_NE(tableaucheck::TableauFault(q).find("row 2 of B x"), std::string::npos)
      << tableaucheck::TableauFault(q);
}

TEST(TableauCheck, TheWatchSeesEveryPivot) {
  std::mt19937 rng(9);
  Tableau<double> d(RandomMatrix<double>(3, 3, rng), RandomVector<double>(3, rng));
  Tableau<gRational> q(RandomMatrix<gRational>(3, 3, rng), RandomVector<gRational>(3, rng));
  {
    const CheckEveryPivot checks;
    for (int label = 1; label <= 3; label++) {
      for (int row = 1; row <= 3; row++) {
        if (d.Label(row) < 0 && d.CanPivot(d.Label(row), label)) {
          d.Pivot(row, label);
          break;
        }
      }
      for (int row = 1; row <= 3; row++) {
        if (q.Label(row) < 0 && q.CanPivot(q.Label(row), label)) {
          q.Pivot(row, label);
          break;
        }
      }
    }
    EXPECT_EQ(CheckEveryPivot::Checks(), d.NumPivots() + q.NumPivots());
    EXPECT_GT(CheckEveryPivot::Checks(), 0);
  }
  // Without the watch nothing is called.
  const long before = CheckEveryPivot::Checks();
  for (int row = 1; row <= 3; row++)
    if (d.Label(row) > 0 && !d.IsBasic(-row) && d.CanPivot(d.Label(row), -row)) {
      d.Pivot(row, -row);
      break;
    }
  EXPECT_EQ(CheckEveryPivot::Checks(), before);
}

}  // namespace
