#include "pivoting/lhtableau.h"

#include <gtest/gtest.h>

#include <random>
#include <type_traits>
#include <vector>

#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "pivoting/pathguard.h"
#include "tests/pivoting/pivot_fixtures.h"
#include "tests/support/teststatus.h"

namespace {

// A nondegenerate 2 x 3 game whose only equilibrium is x = (1/2, 1/2),
// y = (5/9, 0, 4/9), so every path ends there.
const std::vector<long> kA23 = {4, 1, 0, 0, 2, 5};
const std::vector<long> kB23 = {1, 3, 2, 4, 1, 3};

template <class T>
class LHTableauTest : public ::testing::Test {};
using Arithmetics = ::testing::Types<double, gRational>;
TYPED_TEST_SUITE(LHTableauTest, Arithmetics);

TYPED_TEST(LHTableauTest, RangesAndOwnership) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> t = HalvesTableau(h);
  EXPECT_EQ(t.MinRow(), 1);
  EXPECT_EQ(t.MaxRow(), 5);
  EXPECT_EQ(t.MinCol(), 1);
  EXPECT_EQ(t.MaxCol(), 5);
  // Rows 3..5 and the slacks -3..-5 are the second half's; -1, -2 the first's.
  EXPECT_EQ(t.Label(4), -4);
  EXPECT_EQ(t.Find(-1), 1);
  EXPECT_EQ(t.Find(-5), 5);
  for (int k = 1; k <= 5; k++) {
    EXPECT_FALSE(t.IsBasic(k));
    EXPECT_TRUE(t.IsBasic(-k));
    EXPECT_EQ(t.Find(k), 0);
  }
  EXPECT_EQ(t.GetBFS().Length(), 0);
  // Neither half owns row 0 or 6, nor labels 0, 6 and -6.
  EXPECT_EQ(t.Label(0), 0);
  EXPECT_EQ(t.Label(6), 0);
  EXPECT_EQ(t.Find(0), 0);
  EXPECT_EQ(t.Find(-6), 0);
  EXPECT_FALSE(t.CanPivot(6, 1));
  EXPECT_FALSE(t.IsBasic(0));
  // Label 1 is a column of the second half: its entries are B's first row.
  EXPECT_TRUE(t.CanPivot(-3, 1));
  EXPECT_TRUE(t.CanPivot(-1, 3));
  EXPECT_DOUBLE_EQ(AsDouble(t.Epsilon()), (std::is_same_v<T, double> ? 1e-8 : 0.0));
}

// From every dropped label the path ends at the game's one equilibrium,
// with the basic values of a complementary basis at or below 0.
TYPED_TEST(LHTableauTest, APathEndsAtAnEquilibrium) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> start = HalvesTableau(h);
  const T x[] = {Num<T>(1, 2), Num<T>(1, 2)};
  const T y[] = {Num<T>(5, 9), Num<T>(0), Num<T>(4, 9)};
  for (int dup = -5; dup <= 5; dup++) {
    if (dup == 0) continue;
    SCOPED_TRACE(testing::Message() << "dup " << dup);
    LHTableau<T> t(start);
    EXPECT_EQ(t.LemkePath(dup), 1);
    EXPECT_GT(t.NumPivots(), 0);

    BFS<T> bfs = t.GetBFS();
    int basicColumns = 0;
    for (int label = 1; label <= 5; label++) {
      EXPECT_EQ(bfs.HasKey(label), t.IsBasic(label)) << "label " << label;
      if (t.IsBasic(label)) {
        basicColumns++;
        EXPECT_LE(bfs(label), Num<T>(0));
      }
    }
    EXPECT_EQ(bfs.Length(), basicColumns);
    for (int k = 1; k <= 5; k++) EXPECT_NE(t.IsBasic(k), t.IsBasic(-k)) << "pair " << k;

    T sx = Num<T>(0), sy = Num<T>(0);
    for (int i = 1; i <= 2; i++) sx += bfs(i);
    for (int j = 1; j <= 3; j++) sy += bfs(2 + j);
    for (int i = 1; i <= 2; i++) EXPECT_NEAR(AsDouble(bfs(i) / sx), AsDouble(x[i - 1]), 1e-12);
    for (int j = 1; j <= 3; j++) EXPECT_NEAR(AsDouble(bfs(2 + j) / sy), AsDouble(y[j - 1]), 1e-12);
    if constexpr (!std::is_same_v<T, double>) {
      for (int i = 1; i <= 2; i++) EXPECT_TRUE(bfs(i) / sx == x[i - 1]);
      for (int j = 1; j <= 3; j++) EXPECT_TRUE(bfs(2 + j) / sy == y[j - 1]);
    }
  }
}

// The pivots of the path, made one PivotIn at a time on a copy, are the
// path's own: same count, same end point.
TYPED_TEST(LHTableauTest, NumPivotsCountsThePivotsOfBothHalves) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> t = HalvesTableau(h);
  for (int dup = 1; dup <= 5; dup++) {
    SCOPED_TRACE(testing::Message() << "dup " << dup);
    LHTableau<T> path(t);
    path.LemkePath(dup);
    LHTableau<T> steps(t);
    int entering = dup, made = 0;
    for (;;) {
      const int left = steps.PivotIn(entering);
      ASSERT_NE(left, 0);
      made++;
      if (left == dup || left == -dup) break;
      entering = -left;
    }
    EXPECT_EQ(path.NumPivots(), made);
    EXPECT_EQ(steps.NumPivots(), made);
    EXPECT_TRUE(path.GetBFS() == steps.GetBFS());
  }
  // Every path ran on a copy.
  EXPECT_EQ(t.NumPivots(), 0);
  EXPECT_EQ(t.GetBFS().Length(), 0);
}

// A path from a basic label starts from its complement: walking the same
// path again from the end point leads back to the start.
TYPED_TEST(LHTableauTest, APathFromABasicLabelWalksBack) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> t = HalvesTableau(h);
  t.LemkePath(4);
  const int there = t.NumPivots();
  ASSERT_TRUE(t.IsBasic(4) || t.IsBasic(-4));
  t.LemkePath(4);
  EXPECT_EQ(t.NumPivots(), 2 * there);
  for (int k = 1; k <= 5; k++) EXPECT_TRUE(t.IsBasic(-k)) << "slack " << k;
}

TYPED_TEST(LHTableauTest, LabelsAndRowsOfNeitherHalfAreRefused) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> t = HalvesTableau(h);
  EXPECT_THROW(t.Pivot(0, 1), typename BaseTableau<T>::BadPivot);
  EXPECT_THROW(t.Pivot(6, 1), typename BaseTableau<T>::BadPivot);
  EXPECT_EQ(gText(typename BaseTableau<T>::BadPivot().Message()), gText("Bad Pivot in BaseTableau"));
  EXPECT_EQ(t.ExitIndex(6), 0);
  EXPECT_EQ(t.PivotIn(6), 0);
  EXPECT_EQ(t.PivotIn(0), 0);
  for (int dup : {0, 6, -6, 42})
    EXPECT_THROW(t.LemkePath(dup), typename BaseTableau<T>::BadPivot) << "dup " << dup;
  EXPECT_EQ(t.NumPivots(), 0);
}

// A payoff column of zeros gives an entering column with no positive entry;
// the halves hold no label 0 to fall back on.
TYPED_TEST(LHTableauTest, AnEnteringColumnWithoutAnExitRowIsAnError) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(1, 1, {0}, {1});
  LHTableau<T> t = HalvesTableau(h);
  EXPECT_THROW(t.LemkePath(2), Basis::BadIndex);
}

TYPED_TEST(LHTableauTest, DumpWritesBothHalves) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> t = HalvesTableau(h);
  t.LemkePath(2);
  gStringOutput both;
  t.Dump(both);

  // The same pivots, half by half.
  LTableau<T> first(h.A1, h.b1), second(h.A2, h.b2);
  for (int row = 1; row <= 2; row++)
    if (t.Label(row) != -row) first.Pivot(row, t.Label(row));
  for (int row = 3; row <= 5; row++)
    if (t.Label(row) != -row) second.Pivot(row, t.Label(row));
  gStringOutput halves;
  first.Dump(halves);
  halves << "\n";
  second.Dump(halves);
  EXPECT_EQ(both.Text(), halves.Text());
  EXPECT_NE(both.Text().Length(), 0);
}

TYPED_TEST(LHTableauTest, RefactoringKeepsTheBasicSolution) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> t = HalvesTableau(h);
  t.LemkePath(3);
  BFS<T> before = t.GetBFS();
  t.Refactor();
  BFS<T> after = t.GetBFS();
  ASSERT_TRUE(before == after);
  for (int label = 1; label <= 5; label++)
    if (before.HasKey(label)) {
      EXPECT_NEAR(AsDouble(before(label)), AsDouble(after(label)), 1e-12);
    }
}

// A 12 x 12 game with payoffs 1..20: paths of a few dozen pivots.
template <class T>
Halves<T> RandomHalves(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<long> A(n * n), B(n * n);
  for (long &v : A) v = 1 + static_cast<long>(rng() % 20);
  for (long &v : B) v = 1 + static_cast<long>(rng() % 20);
  return GameHalves<T>(n, n, A, B);
}

// With a status, a path polls once after every pivot: it ends as the path
// without one does, and an interrupt raised at the k-th poll stops it with
// exactly k pivots made, none after the interrupt.
TYPED_TEST(LHTableauTest, APathWithAStatusPollsAfterEveryPivot) {
  using T = TypeParam;
  const Halves<T> h = RandomHalves<T>(12, 9122);
  const LHTableau<T> start = HalvesTableau(h);
  for (int dup : {1, 7, 13, 24}) {
    SCOPED_TRACE(testing::Message() << "dup " << dup);
    LHTableau<T> plain(start), polled(start);
    plain.LemkePath(dup);
    TestStatus status;
    EXPECT_EQ(polled.LemkePath(dup, status), 1);
    const int pivots = plain.NumPivots();
    EXPECT_EQ(polled.NumPivots(), pivots);
    EXPECT_EQ(status.GetCalls(), pivots);
    EXPECT_TRUE(polled.GetBFS() == plain.GetBFS());
    for (int k : {1, 2, pivots / 2, pivots}) {
      if (k < 1) continue;
      LHTableau<T> t(start);
      TestStatus stop;
      stop.InterruptAtPoll(k);
      EXPECT_THROW(t.LemkePath(dup, stop), gSignalBreak);
      EXPECT_EQ(t.NumPivots(), k) << "interrupt at poll " << k;
    }
  }
}

// PivotToBasis puts a tableau of either arithmetic at the basis where a
// path of the other ended: same labels, same basic values.
TYPED_TEST(LHTableauTest, PivotToBasisReachesAnotherTableausBasis) {
  using T = TypeParam;
  using Other = std::conditional_t<std::is_same_v<T, double>, gRational, double>;
  const Halves<T> h = RandomHalves<T>(12, 4711);
  const Halves<Other> g = RandomHalves<Other>(12, 4711);
  for (int dup : {1, 12, 20}) {
    SCOPED_TRACE(testing::Message() << "dup " << dup);
    LHTableau<Other> walked = HalvesTableau(g);
    walked.LemkePath(dup);
    gArray<int> labels(walked.MinRow(), walked.MaxRow());
    for (int r = walked.MinRow(); r <= walked.MaxRow(); r++) labels[r] = walked.Label(r);
    LHTableau<T> t = HalvesTableau(h);
    t.PivotToBasis(labels);
    for (int r = labels.First(); r <= labels.Last(); r++) EXPECT_TRUE(t.IsBasic(labels[r]));
    BFS<T> mine = t.GetBFS();
    BFS<Other> theirs = walked.GetBFS();
    for (int label = 1; label <= 24; label++) {
      ASSERT_EQ(mine.HasKey(label), theirs.HasKey(label)) << "label " << label;
      if (mine.HasKey(label)) {
        EXPECT_NEAR(AsDouble(mine(label)), AsDouble(theirs(label)), 1e-9);
      }
    }
    // Already there: nothing to pivot.
    const int pivots = t.NumPivots();
    t.PivotToBasis(labels);
    EXPECT_EQ(t.NumPivots(), pivots);
  }
}

TYPED_TEST(LHTableauTest, PivotToBasisRefusesWhatIsNoBasis) {
  using T = TypeParam;
  Halves<T> h = GameHalves<T>(2, 3, kA23, kB23);
  LHTableau<T> t = HalvesTableau(h);
  gArray<int> outside(1, 5);
  for (int r = 1; r <= 5; r++) outside[r] = -r;
  outside[5] = 6;
  EXPECT_THROW(t.PivotToBasis(outside), typename LHTableau<T>::BadPivot);
  // Three labels of the first half (-1, -2 and column 3) for its two rows.
  gArray<int> crowded(1, 5);
  crowded[1] = -1;
  crowded[2] = -2;
  crowded[3] = 3;
  crowded[4] = -4;
  crowded[5] = -5;
  EXPECT_THROW(t.PivotToBasis(crowded), typename LHTableau<T>::BadPivot);
}

}  // namespace
