#include "pivoting/ltableau.h"

#include <gtest/gtest.h>

#include <random>
#include <type_traits>
#include <vector>

#include "foundation/rational.h"
#include "pivoting/pathguard.h"
#include "tests/pivoting/pivot_fixtures.h"
#include "support/teststatus.h"

namespace {

// Polls allowed to one complementary path (one per pivot), far above what
// these need, so that a path that never ends fails at once.
constexpr int kPollBudget = 10000;

template <class T>
gVector<T> BasicValues(const Tableau<T> &t) {
  gVector<T> v(t.MinRow(), t.MaxRow());
  t.BasisVector(v);
  return v;
}

template <class T>
class LTableauTest : public ::testing::Test {};
using Arithmetics = ::testing::Types<double, gRational>;
TYPED_TEST_SUITE(LTableauTest, Arithmetics);

TEST(LTableauErrors, Messages) {
  EXPECT_EQ(gText(LTableau<double>::BadPivot().Message()), gText("Bad Pivot in LTableau"));
  EXPECT_EQ(gText(LTableau<gRational>::BadExitIndex().Message()),
            gText("Bad Exit Index in LTableau"));
  EXPECT_EQ(gText(PathGuard::Cycle().Message()),
            gText("Complementary path returned to a basis it had already visited"));
}

//--------------------------------------------------------------------------
// Exit rules
//--------------------------------------------------------------------------

// Two candidate rows with equal ratios at the start, where B^-1 is the
// identity: its first column gives row 1 the ratio 1/d[1] and row 2 the
// ratio 0, so the smallest-ratio rule takes row 2 and the largest row 1.
// A third row whose entry is not positive never competes; when rows 2 and
// 3 tie, column 1 of B^-1 gives both 0 and column 2 decides.
TYPED_TEST(LTableauTest, TiesAreBrokenByTheFirstSeparatingColumnOfTheInverse) {
  using T = TypeParam;
  gMatrix<T> two = Matrix<T>(2, 1, 1, {1, 2});
  LTableau<T> up(two, Vector<T>({2, 4}));
  EXPECT_EQ(up.ExitIndex(1), 2);
  LTableau<T> down(two, Vector<T>({-2, -4}));
  EXPECT_EQ(down.LemkeExitIndex(1), 1);

  gMatrix<T> three = Matrix<T>(3, 1, 1, {-1, 1, 2});
  LTableau<T> up3(three, Vector<T>({1, 2, 4}));
  EXPECT_EQ(up3.ExitIndex(1), 3);
  LTableau<T> down3(three, Vector<T>({-1, -2, -4}));
  EXPECT_EQ(down3.LemkeExitIndex(1), 2);

  // Without ties the ratio alone decides.
  LTableau<T> plain(two, Vector<T>({2, 3}));
  EXPECT_EQ(plain.ExitIndex(1), 2);
  LTableau<T> plainDown(two, Vector<T>({-2, -5}));
  EXPECT_EQ(plainDown.LemkeExitIndex(1), 1);
}

// Ratios within the rule's tolerance of each other (eps2 = 1e-8 under the
// first rule, eps1 = 1e-5 under the second) are compared again from their
// entries in the double tableau, so that only equal ratios tie and go to
// the lexicographic rule: the double tableau takes the exact one's row.
struct ToleranceCase {
  bool lemke;
  long b1num, b1den;  // b = (b1, b2), entering column (1, 2)
  long b2num, b2den;
  int doubleRow, exactRow;
};

TEST(LTableauTolerance, RatiosWithinTheToleranceAreComparedFromTheirEntries) {
  const ToleranceCase cases[] = {
      // ratios 2 and 2 + 5e-9, within eps2: row 1 is smaller
      {false, 2, 1, 400000001, 100000000, 1, 1},
      // ratios 2 and 2 + 1e-5: beyond eps2
      {false, 2, 1, 200001, 50000, 1, 1},
      // ratios 2 and 2: a tie, which B^-1's first column breaks
      {false, 2, 1, 4, 1, 2, 2},
      // ratios -2 - 2e-6 and -2, within eps1: row 2 is larger
      {true, -1000001, 500000, -4, 1, 2, 2},
      // ratios -2 - 4e-5 and -2: beyond eps1
      {true, -50001, 25000, -4, 1, 2, 2},
      // ratios -2 and -2: a tie, which B^-1's first column breaks
      {true, -2, 1, -4, 1, 1, 1},
  };
  for (const ToleranceCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "b = " << c.b1num << "/" << c.b1den << ", " << c.b2num
                                    << "/" << c.b2den);
    gMatrix<double> Ad = Matrix<double>(2, 1, 1, {1, 2});
    gVector<double> bd(1, 2);
    bd[1] = Num<double>(c.b1num, c.b1den);
    bd[2] = Num<double>(c.b2num, c.b2den);
    LTableau<double> td(Ad, bd);
    EXPECT_EQ(c.lemke ? td.LemkeExitIndex(1) : td.ExitIndex(1), c.doubleRow);

    gMatrix<gRational> Aq = Matrix<gRational>(2, 1, 1, {1, 2});
    gVector<gRational> bq(1, 2);
    bq[1] = gRational(c.b1num, c.b1den);
    bq[2] = gRational(c.b2num, c.b2den);
    LTableau<gRational> tq(Aq, bq);
    EXPECT_EQ(c.lemke ? tq.LemkeExitIndex(1) : tq.ExitIndex(1), c.exactRow);
  }
}

// Entries of 1e9: the ratios against B^-1's first column, 1e-9 and 0, lie
// within the tolerance of each other, but their entries tell them apart, in
// double as in exact arithmetic.
TEST(LTableauTolerance, TinyRatiosOfColumnsStillBreakTies) {
  gMatrix<double> Ad = Matrix<double>(2, 1, 1, {1000000000, 1000000000});
  LTableau<double> up(Ad, Vector<double>({1, 1}));
  EXPECT_EQ(up.ExitIndex(1), 2);
  LTableau<double> down(Ad, Vector<double>({-1, -1}));
  EXPECT_EQ(down.LemkeExitIndex(1), 1);
  EXPECT_EQ(up.NumPivots(), 0);

  gMatrix<gRational> Aq = Matrix<gRational>(2, 1, 1, {1000000000, 1000000000});
  LTableau<gRational> upQ(Aq, Vector<gRational>({1, 1}));
  EXPECT_EQ(upQ.ExitIndex(1), 2);
  LTableau<gRational> downQ(Aq, Vector<gRational>({-1, -1}));
  EXPECT_EQ(downQ.LemkeExitIndex(1), 1);
}

// In the exact tableau the candidate test is d[r] > 0, however small d[r].
TEST(LTableauTolerance, ExactCandidatesNeedOnlyAPositiveEntry) {
  gMatrix<gRational> Aq(1, 1, 1, 1);
  Aq(1, 1) = gRational(1, 1000000000);
  LTableau<gRational> tq(Aq, Vector<gRational>({1}));
  EXPECT_EQ(tq.ExitIndex(1), 1);

  gMatrix<double> Ad(1, 1, 1, 1);
  Ad(1, 1) = 1e-9;
  LTableau<double> td(Ad, Vector<double>({1}));
  EXPECT_EQ(td.ExitIndex(1), 0);
}

TYPED_TEST(LTableauTest, AColumnWithNoPositiveEntryHasNoExitRow) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 1, 1, {-1, 0});
  LTableau<T> t(A, Vector<T>({1, 1}));
  EXPECT_EQ(t.ExitIndex(1), 0);
  EXPECT_EQ(t.PivotIn(1), 1);
  EXPECT_EQ(t.NumPivots(), 0);
  // A number that is no label reads as an empty column.
  EXPECT_EQ(t.ExitIndex(7), 0);

  TestStatus status;
  EXPECT_EQ(t.LCPPath(1, status), 0);
  EXPECT_EQ(status.ProgressCalls(), 1);
  EXPECT_EQ(status.LastProgress(), 0.0);
  EXPECT_EQ(status.GetCalls(), 0);
  EXPECT_EQ(t.NumPivots(), 0);
}

// Columns 0..2 over two rows; label 0 (column (1, 1)) is pivoted into row 1,
// so B^-1 = (1 0; -1 1). Column 1 = (0, -1) becomes (0, -1): no positive
// entry and a zero in the row of label 0, which is then the exit row.
// Column 2 = (-1, -1) becomes (-1, 0): its entry there is not zero.
TYPED_TEST(LTableauTest, SecondRuleFallsBackOnTheRowOfLabelZero) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 0, 2, {1, 0, -1, 1, -1, -1});
  LTableau<T> t(A, Vector<T>({-1, -1}));
  // Label 0 not basic yet: its row number 0 lies outside the column.
  EXPECT_THROW(t.LemkeExitIndex(1), gException);
  t.Pivot(1, 0);
  EXPECT_EQ(t.LemkeExitIndex(1), 1);
  EXPECT_THROW(t.LemkeExitIndex(2), typename LTableau<T>::BadExitIndex);

  // Pivoting column 1 in there would drive label 0 out: refused, unchanged.
  gVector<T> before = BasicValues(t);
  EXPECT_THROW(t.LemkePivotIn(1), typename LTableau<T>::BadPivot);
  EXPECT_EQ(t.NumPivots(), 1);
  EXPECT_EQ(t.Label(1), 0);
  EXPECT_EQ(BasicValues(t), before);

  // A tableau without label 0 cannot look it up.
  gMatrix<T> B = Matrix<T>(2, 1, 1, {-1, -1});
  LTableau<T> noZero(B, Vector<T>({-1, -1}));
  EXPECT_THROW(noZero.LemkeExitIndex(1), Basis::BadIndex);
}

TYPED_TEST(LTableauTest, PivotInReturnsTheLabelThatLeft) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 1, 2, {1, 1, 2, 1});
  LTableau<T> up(A, Vector<T>({4, 6}));
  // Column 1: ratios 4 and 3, row 2 leaves.
  EXPECT_EQ(up.PivotIn(1), -2);
  EXPECT_EQ(up.Find(1), 2);
  EXPECT_EQ(BasicValues(up), Vector<T>({1, 3}));

  LTableau<T> down(A, Vector<T>({-4, -6}));
  // Column 1: ratios -4 and -3, the largest (row 2) leaves.
  EXPECT_EQ(down.LemkePivotIn(1), -2);
  EXPECT_EQ(BasicValues(down), Vector<T>({-1, -3}));
  EXPECT_EQ(down.NumPivots(), 1);
}

//--------------------------------------------------------------------------
// The complementary path of the first rule
//--------------------------------------------------------------------------

TYPED_TEST(LTableauTest, LCPPathEndsWhenLabelZeroLeaves) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(1, 0, 1, {1, 1});
  LTableau<T> t(A, Vector<T>({1}));
  t.Pivot(1, 0);
  TestStatus status;
  EXPECT_EQ(t.LCPPath(1, status), 1);
  EXPECT_EQ(t.NumPivots(), 2);
  EXPECT_EQ(t.Label(1), 1);
  EXPECT_EQ(status.GetCalls(), 1);
  EXPECT_EQ(status.ProgressCalls(), 1);
}

// Lemke's method with a covering column on LCP(q, M): w = q + M z, w, z >= 0,
// w . z = 0. The tableau is A = [-1 | -M] over columns 0..n (column 0 the
// covering column) with b = q; label 0 enters at the row of the smallest q,
// and the path from its complement ends when label 0 leaves. For M with
// positive entries the method always ends with a solution.
template <class T>
struct LcpRun {
  gMatrix<T> M;
  gVector<T> q;
  gVector<T> z;
  int pathPivots;
};

template <class T>
LcpRun<T> SolveLcp(int n, std::mt19937 &rng, TestStatus &status) {
  std::uniform_int_distribution<int> entry(1, 9), rhs(-20, 20);
  LcpRun<T> run{gMatrix<T>(1, n, 1, n), gVector<T>(1, n), gVector<T>(1, n), 0};
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) run.M(i, j) = Num<T>(entry(rng));
  // A unique smallest q < 0, so that the basis after label 0 enters is
  // lexicographically positive and the path cannot stall.
  int lowest = 1;
  bool unique = false;
  while (!unique) {
    for (int i = 1; i <= n; i++) {
      run.q[i] = Num<T>(rhs(rng));
      if (run.q[i] < run.q[lowest]) lowest = i;
    }
    if (run.q[lowest] >= Num<T>(0)) run.q[lowest] = Num<T>(-1);
    unique = true;
    for (int i = 1; i <= n; i++)
      if (i != lowest && run.q[i] == run.q[lowest]) unique = false;
  }

  gMatrix<T> A(1, n, 0, n);
  for (int i = 1; i <= n; i++) {
    A(i, 0) = Num<T>(-1);
    for (int j = 1; j <= n; j++) A(i, j) = -run.M(i, j);
  }
  LTableau<T> t(A, run.q);
  t.Pivot(lowest, 0);
  EXPECT_EQ(t.LCPPath(lowest, status), 1);
  run.pathPivots = t.NumPivots() - 1;
  BFS<T> bfs = t.ColumnBFS();
  EXPECT_FALSE(bfs.HasKey(0));
  for (int j = 1; j <= n; j++) run.z[j] = bfs(j);
  return run;
}

TYPED_TEST(LTableauTest, LCPPathSolvesLinearComplementarityProblems) {
  using T = TypeParam;
  std::mt19937 rng(20240611);
  const T tol = std::is_same_v<T, double> ? Num<T>(1, 1000000000) : Num<T>(0);
  for (int trial = 0; trial < 40; trial++) {
    const int n = 1 + trial % 6;
    SCOPED_TRACE(testing::Message() << "trial " << trial << ", n = " << n);
    TestStatus status(kPollBudget);
    LcpRun<T> run = SolveLcp<T>(n, rng, status);
    gVector<T> w = run.M * run.z + run.q;
    for (int i = 1; i <= n; i++) {
      EXPECT_GE(run.z[i], -tol);
      EXPECT_GE(w[i], -tol);
      EXPECT_TRUE(run.z[i] <= tol || (w[i] <= tol && w[i] >= -tol)) << "row " << i;
    }
    // One progress report before and one poll after every pivot: 0, 1/2, 2/3...
    EXPECT_EQ(status.ProgressCalls(), run.pathPivots);
    EXPECT_EQ(status.GetCalls(), run.pathPivots);
    EXPECT_DOUBLE_EQ(status.LastProgress(),
                     static_cast<double>(run.pathPivots - 1) / run.pathPivots);
  }
}

TYPED_TEST(LTableauTest, AnInterruptStopsTheLCPPathAfterItsPivot) {
  using T = TypeParam;
  // q = (-2, -3), M = (2 1; 1 2): label 0 enters at row 2, then column 2
  // drives slack 1 out and column 1 drives label 0 out, at z = (1/3, 4/3).
  gMatrix<T> A = Matrix<T>(2, 0, 2, {-1, -2, -1, -1, -1, -2});
  LTableau<T> t(A, Vector<T>({-2, -3}));
  t.Pivot(2, 0);
  TestStatus status;
  status.InterruptAtPoll(1);
  EXPECT_THROW(t.LCPPath(2, status), gSignalBreak);
  EXPECT_EQ(t.NumPivots(), 2);
  EXPECT_TRUE(t.IsBasic(2));

  // The path carries on from where it stopped once the interrupt is cleared.
  status.Reset();
  EXPECT_EQ(t.LCPPath(1, status), 1);
  EXPECT_EQ(BasicValues(t), Vector<T>({4, 1}) * Num<T>(1, 3));
}

//--------------------------------------------------------------------------
// The path of the second rule
//--------------------------------------------------------------------------

// The one-tableau form of a 1 x 1 game: rows 1..2, columns 1..2 with the
// payoffs off the diagonal and right-hand sides -1.
TYPED_TEST(LTableauTest, LemkePathFromABasicLabelStartsFromItsComplement) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 1, 2, {0, 2, 4, 0});
  LTableau<T> t(A, Vector<T>({-1, -1}));
  EXPECT_EQ(t.LemkePath(1), 1);
  EXPECT_EQ(t.NumPivots(), 2);
  EXPECT_EQ(t.Find(2), 1);
  EXPECT_EQ(t.Find(1), 2);
  EXPECT_EQ(BasicValues(t), Vector<T>({-2, -1}) * Num<T>(1, 4));

  // Label 1 is basic now: the path enters -1 and walks back to all slacks.
  EXPECT_EQ(t.LemkePath(1), 1);
  EXPECT_EQ(t.NumPivots(), 4);
  EXPECT_TRUE(t.IsBasic(-1));
  EXPECT_TRUE(t.IsBasic(-2));
}

// Label 0 may leave only the path that started from it: there it ends the
// covering-column run normally.
TYPED_TEST(LTableauTest, LemkePathFromLabelZeroEndsWhenZeroLeaves) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(1, 0, 1, {1, 2});
  LTableau<T> t(A, Vector<T>({-1}));
  EXPECT_EQ(t.LemkePath(0), 1);
  EXPECT_EQ(t.NumPivots(), 2);
  EXPECT_FALSE(t.IsBasic(0));
  EXPECT_EQ(t.Find(1), 1);
  EXPECT_EQ(BasicValues(t), Vector<T>({-1}) * Num<T>(1, 2));

  LTableau<T> other(A, Vector<T>({-1}));
  other.Pivot(1, 0);
  EXPECT_THROW(other.LemkePath(1), typename LTableau<T>::BadPivot);
  EXPECT_EQ(other.NumPivots(), 1);
  EXPECT_EQ(other.Label(1), 0);
}

TYPED_TEST(LTableauTest, LemkePathRefusesLabelsItCannotEnter) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 1, 2, {0, 2, 4, 0});
  LTableau<T> t(A, Vector<T>({-1, -1}));
  for (int dup : {0, 3, -3, 100})
    EXPECT_THROW(t.LemkePath(dup), typename LTableau<T>::BadPivot) << "dup " << dup;
  EXPECT_EQ(t.NumPivots(), 0);
}

// The copy is a tableau of its own: a path on it leaves the source as it
// was, and the source pivots again once the copy is gone.
TYPED_TEST(LTableauTest, APathOnACopyLeavesTheSource) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 1, 2, {0, 2, 4, 0});
  LTableau<T> t(A, Vector<T>({-1, -1}));
  {
    LTableau<T> copy(t);
    EXPECT_EQ(copy.LemkePath(2), 1);
    EXPECT_EQ(copy.NumPivots(), 2);
    EXPECT_TRUE(copy.IsBasic(1));
  }
  EXPECT_EQ(t.NumPivots(), 0);
  EXPECT_EQ(BasicValues(t), Vector<T>({-1, -1}));
  EXPECT_EQ(t.LemkePath(2), 1);
  EXPECT_TRUE(t.IsBasic(1));
}

//--------------------------------------------------------------------------
// The guard against paths that come round again
//--------------------------------------------------------------------------

TEST(PathGuard, StopsExactlyWhenABasisRepeats) {
  PathGuard guard;
  guard.Pivoted(1, -1);
  guard.Pivoted(2, -2);
  guard.Pivoted(-1, 2);  // the start with 1 in and -2 out: new
  guard.Pivoted(3, -3);
  // Back to the basis after the first pivot.
  PathGuard again;
  again.Pivoted(1, -1);
  again.Pivoted(2, -2);
  EXPECT_THROW(again.Pivoted(-2, 2), PathGuard::Cycle);

  // Back to the start.
  PathGuard round;
  round.Pivoted(4, -1);
  round.Pivoted(5, -2);
  round.Pivoted(-1, 4);
  EXPECT_THROW(round.Pivoted(-2, 5), PathGuard::Cycle);
}

TEST(PathGuard, ALongPathOfDistinctBasesPasses) {
  // Label k enters for slack -k, for k = 1..n, and then they leave in turn
  // for the column labels n+1.. : every basis on the way is new.
  PathGuard guard;
  const int n = 2000;
  for (int k = 1; k <= n; k++) EXPECT_NO_THROW(guard.Pivoted(k, -k)) << "pivot " << k;
  for (int k = 1; k <= n; k++) EXPECT_NO_THROW(guard.Pivoted(n + k, k)) << "pivot " << n + k;
}

}  // namespace
