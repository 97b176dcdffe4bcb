#include "pivoting/lptableau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/rational.h"
#include "tests/pivoting/pivot_fixtures.h"

namespace {

using Q = gRational;

template <class T>
class LPTableauTest : public testing::Test {};
using Arithmetics = testing::Types<double, Q>;
TYPED_TEST_SUITE(LPTableauTest, Arithmetics);

TYPED_TEST(LPTableauTest, CostShapes) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 3, {1, 2, 3, 4, 5, 6});
  LPTableau<T> t(A, Vector<T>(1, {7, 8}));
  t.SetCost(Vector<T>(1, {1, 2, 3}));
  EXPECT_EQ(t.GetUnitCost(), Vector<T>(1, {0, 0}));
  t.SetCost(Vector<T>(1, {1, 2, 3, 4, 5}));
  EXPECT_EQ(t.GetUnitCost(), Vector<T>(1, {4, 5}));
  EXPECT_EQ(t.GetCost(), Vector<T>(1, {1, 2, 3}));  // t = 1 here

  EXPECT_THROW(t.SetCost(Vector<T>(1, {1, 2})), typename LPTableau<T>::BadDim);
  EXPECT_THROW(t.SetCost(Vector<T>(0, {1, 2, 3})), typename LPTableau<T>::BadDim);
  EXPECT_THROW(t.SetCost(Vector<T>(1, {1, 2}), Vector<T>(1, {1, 2})),
               typename LPTableau<T>::BadDim);
  EXPECT_THROW(t.SetCost(Vector<T>(1, {1, 2, 3}), Vector<T>(1, {1, 2, 3})),
               typename LPTableau<T>::BadDim);
  EXPECT_EQ(t.GetUnitCost(), Vector<T>(1, {4, 5}));
  EXPECT_EQ(typename LPTableau<T>::BadDim().Message(), gText("Bad Dimension in LPTableau"));
}

TYPED_TEST(LPTableauTest, AllSlackBasis) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 2, {1, 2, 3, 4});
  LPTableau<T> t(A, Vector<T>(1, {5, 6}));
  t.SetCost(Vector<T>(1, {2, 3}), Vector<T>(1, {1, 1}));
  gVector<T> y(1, 2);
  t.DualVector(y);
  EXPECT_EQ(y, Vector<T>(1, {2, 3}));
  EXPECT_EQ(t.TotalCost(), T(2 * 5 + 3 * 6));
  EXPECT_EQ(t.DualBFS().Length(), 0);
  EXPECT_EQ(t.RelativeCost(-1), T(0));
}

// Duals and reduced costs against y = c_B B^-1 computed directly, in both
// arithmetics; the two agree on integer data.
TYPED_TEST(LPTableauTest, DualsAndReducedCosts) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(3, 4, {2, 1, 0, 1, 1, 3, 1, 0, 0, 1, 4, 2});
  LPTableau<T> t(A, Vector<T>(1, {4, 5, 6}));
  t.SetCost(Vector<T>(1, {3, 1, 2, 5, 1, 0, 2}));
  t.Pivot(1, 1);
  t.Pivot(3, 3);
  EXPECT_NEAR(AsDouble(t.RelativeCost(1)), 0, 1e-12);
  EXPECT_NEAR(AsDouble(t.RelativeCost(3)), 0, 1e-12);
  EXPECT_NEAR(AsDouble(t.RelativeCost(-2)), 0, 1e-12);
  BFS<T> dual = t.DualBFS();
  EXPECT_TRUE(dual.HasKey(-1));
  EXPECT_TRUE(dual.HasKey(-3));
  EXPECT_FALSE(dual.HasKey(-2));

  // Basis columns: A1, e2, A3. y B = c_B with c_B = (3, 0, 2), solved by
  // hand: y2 = 0; 2 y1 + y2 = 3; y2 + 4 y3 = 2, so y = (3/2, 0, 1/2).
  // The exact tableau scales the column costs by t = 1 here.
  gVector<T> y(1, 3);
  t.DualVector(y);
  EXPECT_NEAR(AsDouble(y[1]), 1.5, 1e-12);
  EXPECT_NEAR(AsDouble(y[2]), 0, 1e-12);
  EXPECT_NEAR(AsDouble(y[3]), 0.5, 1e-12);
  // Reduced costs c_k - y A_k, and of slacks uc_i - y_i.
  EXPECT_NEAR(AsDouble(t.RelativeCost(2)), 1 - (1.5 * 1 + 0.5 * 1), 1e-12);
  EXPECT_NEAR(AsDouble(t.RelativeCost(4)), 5 - (1.5 * 1 + 0.5 * 2), 1e-12);
  EXPECT_NEAR(AsDouble(t.RelativeCost(-1)), 1 - 1.5, 1e-12);
  EXPECT_NEAR(AsDouble(t.RelativeCost(-3)), 2 - 0.5, 1e-12);
  // Total cost: x1 = 2 (row 1: 2 x1 = 4), x3 = 3/2 (row 3: 4 x3 = 6).
  EXPECT_NEAR(AsDouble(t.TotalCost()), 3 * 2 + 2 * 1.5, 1e-12);
  // Refactoring keeps the duals.
  t.Refactor();
  gVector<T> again(1, 3);
  t.DualVector(again);
  for (int i = 1; i <= 3; i++) EXPECT_NEAR(AsDouble(again[i]), AsDouble(y[i]), 1e-12);
}

// In the exact tableau the one-vector costs are held scaled by the common
// denominator; the total cost undoes it.
TEST(ExactLPTableau, CostScaling) {
  gMatrix<Q> A(2, 2);
  A(1, 1) = Q(1, 2);
  A(1, 2) = Q(1);
  A(2, 1) = Q(1);
  A(2, 2) = Q(1, 3);
  gVector<Q> b(1, 2);
  b[1] = Q(1);
  b[2] = Q(1);
  LPTableau<Q> t(A, b);
  ASSERT_EQ(t.TotalDenominator(), gInteger(6));
  gVector<Q> c(1, 2);
  c[1] = Q(2);
  c[2] = Q(3);
  t.SetCost(c);
  EXPECT_EQ(t.GetCost(), c * Q(6));
  t.Pivot(1, 1);  // x1 = 2
  EXPECT_EQ(t.TotalCost(), Q(4));
  EXPECT_EQ(t.RelativeCost(1), Q(0));
  // Reduced cost of column 2, t times the true value 3 - 2 * (1 / (1/2)).
  EXPECT_EQ(t.RelativeCost(2), Q(6) * (Q(3) - Q(2) * Q(2)));
  t.SetCost(gVector<Q>(1, 2), c);  // unit costs 0, costs unscaled
  EXPECT_EQ(t.GetCost(), c);
  EXPECT_EQ(t.TotalCost(), Q(4) / Q(6));
}

// A small reverse search over the bases of { A x + s = b }, b < 0, run on the
// tableau's reverse-pivot tests exactly as the vertex enumeration runs it.
template <class T>
void ReverseSearch(LPTableau<T> &t, std::vector<BFS<T>> &found) {
  if (t.IsLexMinimal()) found.push_back(t.FullBFS());
  gList<gArray<int>> pivots;
  t.ReversePivots(pivots);
  if (pivots.Length() == 0) return;
  LPTableau<T> copy(t);
  for (int n = 1; n <= pivots.Length(); n++) {
    copy = t;
    copy.Pivot(pivots[n][1], pivots[n][2]);
    ReverseSearch(copy, found);
  }
}

template <class T>
void DegenerateSearch(LPTableau<T> &t, const gVector<T> &b, std::vector<BFS<T>> &found) {
  gVector<T> perturbed(b);
  perturbed = T(-1);
  bool degenerate = false;
  for (int i = b.First(); i <= b.Last(); i++)
    if (b[i] == T(0)) degenerate = true;
  if (degenerate) {
    t.SetRightSide(perturbed);
    LPTableau<T> copy(t);
    for (int i = b.First(); i <= b.Last(); i++) {
      if (b[i] != T(0)) continue;
      for (int j = -b.Last(); j <= t.MaxCol(); j++) {
        if (j == 0 || t.IsBasic(j) || t.IsBlocked(j) || !t.IsReversePivot(i, j)) continue;
        copy = t;
        copy.Pivot(i, j);
        DegenerateSearch(copy, b, found);
      }
    }
    t.SetRightSide(b);
  }
  ReverseSearch(t, found);
}

// Every feasible basis (basic values at or below 0) by brute force.
template <class T>
std::set<std::vector<int>> FeasibleBases(const gMatrix<T> &A, const gVector<T> &b) {
  const int m = A.NumRows(), n = A.NumColumns();
  std::vector<int> labels;
  for (int k = -m; k <= n; k++)
    if (k != 0) labels.push_back(k);
  std::set<std::vector<int>> bases;
  std::vector<bool> pick(labels.size(), false);
  std::fill(pick.end() - m, pick.end(), true);
  do {
    std::vector<int> chosen;
    for (std::size_t k = 0; k < labels.size(); k++)
      if (pick[k]) chosen.push_back(labels[k]);
    LPTableau<T> t(A, b);
    bool ok = true;
    for (int label : chosen) {
      if (t.IsBasic(label)) continue;
      // Any row whose slack is still basic and can take the label.
      int row = 0;
      for (int r = 1; r <= m && row == 0; r++)
        if (t.Label(r) < 0 && std::find(chosen.begin(), chosen.end(), t.Label(r)) == chosen.end() &&
            t.CanPivot(t.Label(r), label))
          row = r;
      if (row == 0) {
        ok = false;
        break;
      }
      t.Pivot(row, label);
    }
    if (!ok) continue;
    gVector<T> x(1, m);
    t.BasisVector(x);
    bool feasible = true;
    for (int r = 1; r <= m; r++)
      if (t.IsPositive(x[r])) feasible = false;
    if (feasible) bases.insert(chosen);
  } while (std::next_permutation(pick.begin(), pick.end()));
  return bases;
}

template <class T>
std::set<std::vector<int>> LabelSets(const std::vector<BFS<T>> &found) {
  std::set<std::vector<int>> sets;
  for (const BFS<T> &bfs : found) {
    std::vector<int> labels;
    for (int k = -10; k <= 10; k++)
      if (bfs.HasKey(k)) labels.push_back(k);
    sets.insert(labels);
  }
  return sets;
}

// A nondegenerate polytope: the reverse search meets every feasible basis
// exactly once.
TYPED_TEST(LPTableauTest, ReverseSearchFindsEveryVertex) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(3, 3, {3, 1, 2, 1, 4, 1, 2, 2, 5});
  gVector<T> b = Vector<T>(1, {-1, -1, -1});
  LPTableau<T> t(A, b);
  t.SetCost(Vector<T>(1, {1, 1, 1}));
  std::vector<BFS<T>> found;
  DegenerateSearch(t, b, found);
  const std::set<std::vector<int>> expected = FeasibleBases(A, b);
  EXPECT_EQ(found.size(), expected.size());
  EXPECT_EQ(LabelSets(found), expected);
}

// { x1 + x2 <= 1, x1 - x2 <= 0 } in the search's sign convention: the
// degenerate origin is recorded once per lexicographically minimal basis,
// here twice, beside the two other vertices.
TYPED_TEST(LPTableauTest, DegenerateSearchOnASmallPolytope) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 2, {1, 1, 1, -1});
  gVector<T> b = Vector<T>(1, {-1, 0});
  LPTableau<T> t(A, b);
  t.SetCost(Vector<T>(1, {1, 1}));
  std::vector<BFS<T>> found;
  DegenerateSearch(t, b, found);
  ASSERT_EQ(found.size(), 4u);
  int origins = 0;
  std::set<std::vector<double>> points;
  for (const BFS<T> &bfs : found) {
    double x1 = AsDouble(bfs(1)), x2 = AsDouble(bfs(2));
    if (x1 == 0 && x2 == 0) origins++;
    points.insert({x1, x2});
  }
  EXPECT_EQ(origins, 2);
  EXPECT_EQ(points, (std::set<std::vector<double>>{{0, 0}, {0, -1}, {-0.5, -0.5}}));
}

// The fast reverse-pivot test against its defining formulas at every node
// of the search tree over random polytopes {y >= 0, A y <= 1}, entries 1..9
// or from two or three values (so that ties and degenerate vertices abound).
// Debug builds compare the two inside ReversePivots as well; this runs the
// comparison in every build.
TYPED_TEST(LPTableauTest, FastReversePivotsEqualTheFormulas) {
  using T = TypeParam;
  struct Node {
    std::unique_ptr<LPTableau<T>> tab;
    std::vector<std::pair<int, int>> moves;
    std::size_t next = 0;
  };
  std::mt19937 rng(20240611u);
  int nodes = 0;
  for (int trial = 0; trial < 60; trial++) {
    const int m = 2 + static_cast<int>(rng() % 5), n = 2 + static_cast<int>(rng() % 5);
    const int values = trial % 3 == 0 ? 9 : (trial % 3 == 1 ? 3 : 2);
    gMatrix<T> A(m, n);
    for (int i = 1; i <= m; i++)
      for (int j = 1; j <= n; j++) A(i, j) = T(1 + static_cast<int>(rng() % values));
    gVector<T> b(1, m), costs(1, n);
    b = T(-1);
    costs = T(1);

    // Depth first with an explicit stack; a frame's tableau is the parent of
    // the copies above it, so frames are popped from the top only.
    std::vector<Node> stack;
    auto visit = [&](std::unique_ptr<LPTableau<T>> tab) {
      Node node{std::move(tab), {}, 0};
      std::vector<std::pair<int, int>> formula;
      node.tab->ReversePivots(node.moves);
      node.tab->FormulaReversePivots(formula);
      EXPECT_EQ(node.moves, formula) << m << "x" << n << " polytope, trial " << trial;
      nodes++;
      stack.push_back(std::move(node));
    };
    auto root = std::make_unique<LPTableau<T>>(A, b);
    root->SetCost(costs);
    visit(std::move(root));
    while (!stack.empty()) {
      Node &last = stack.back();
      if (last.next == last.moves.size()) {
        stack.pop_back();
        continue;
      }
      const auto [row, label] = last.moves[last.next++];
      auto child = std::make_unique<LPTableau<T>>(*last.tab);
      child->Pivot(row, label);
      visit(std::move(child));
    }
  }
  EXPECT_GT(nodes, 500);
}

// Pivots label into a random row where its column's entry is clearly
// nonzero, if it has one.
void PivotAtRandomRow(LPTableau<double> &t, int label, std::mt19937 &rng) {
  gVector<double> d(t.MinRow(), t.MaxRow());
  t.SolveColumn(label, d);
  int row = 0;
  for (int i = t.MinRow(); i <= t.MaxRow(); i++)
    if (std::fabs(d[i]) > 0.5 && (row == 0 || rng() % 2)) row = i;
  if (row != 0) t.Pivot(row, label);
}

// The double tableau prices every column in one pass over A's rows; each
// reduced cost must equal, to the bit, c_j - dual . A_j with the column
// taken alone, at every basis of random pivots.
TEST(LPTableauPricing, ReducedCostsEqualTheColumnByColumnFormula) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 20; trial++) {
    const int m = 3 + static_cast<int>(rng() % 8), n = 3 + static_cast<int>(rng() % 8);
    gMatrix<double> A(m, n);
    gVector<double> b(1, m), c(1, n);
    for (int i = 1; i <= m; i++) {
      b[i] = 1.0 + static_cast<double>(rng() % 100) / 7.0;
      for (int j = 1; j <= n; j++) A(i, j) = static_cast<double>(rng() % 19) / 3.0 - 2.0;
    }
    for (int j = 1; j <= n; j++) c[j] = static_cast<double>(rng() % 11) / 9.0;
    LPTableau<double> t(A, b);
    t.SetCost(c);
    for (int step = 0; step < 8; step++) {
      gVector<double> dual(1, m), column(1, m);
      t.DualVector(dual);
      for (int j = 1; j <= n; j++) {
        t.GetColumn(j, column);
        EXPECT_EQ(t.RelativeCost(j), c[j] - dual * column) << "trial " << trial << ", label " << j;
      }
      // A random pivot where the entry is clearly nonzero.
      const int label = 1 + static_cast<int>(rng() % n);
      if (t.IsBasic(label)) continue;
      PivotAtRandomRow(t, label, rng);
    }
  }
}

// On a sparse matrix a pivot changes the duals of a few rows only, and only
// the columns with a nonzero in those rows are priced again; every reduced
// cost, asked for one by one or all at once, must still equal the
// column-by-column formula to the bit, along long runs of random pivots
// (slacks entering too) and across a change of costs, whichever way the
// prices were brought up to date.
TEST(LPTableauPricing, SparseRepricingEqualsTheColumnByColumnFormula) {
  std::mt19937 rng(78);
  for (int trial = 0; trial < 12; trial++) {
    const int m = 6 + static_cast<int>(rng() % 30), n = 6 + static_cast<int>(rng() % 30);
    gMatrix<double> A(m, n);
    gVector<double> b(1, m), c(1, n);
    for (int i = 1; i <= m; i++) {
      b[i] = 1.0 + static_cast<double>(rng() % 100) / 7.0;
      for (int j = 1; j <= n; j++)
        A(i, j) = rng() % 6 == 0 ? static_cast<double>(rng() % 19) / 3.0 - 2.0 : 0.0;
    }
    for (int j = 1; j <= n; j++) c[j] = static_cast<double>(rng() % 11) / 9.0;
    LPTableau<double> t(A, b);
    t.SetCost(c);
    gVector<double> unit(1, m);
    unit = 0.0;
    for (int step = 0; step < 60; step++) {
      if (step == 30) {  // new costs, rows included, halfway
        for (int j = 1; j <= n; j++) c[j] = static_cast<double>(rng() % 13) / 5.0 - 1.0;
        for (int i = 1; i <= m; i++) unit[i] = static_cast<double>(rng() % 7) / 3.0;
        t.SetCost(unit, c);
      }
      gVector<double> dual(1, m), column(1, m);
      t.DualVector(dual);
      // All at once first (a copy), then label by label.
      const std::vector<double> all = t.RelativeCosts();
      for (int j = 1; j <= n; j++) {
        t.GetColumn(j, column);
        ASSERT_EQ(all[j - 1], c[j] - dual * column)
            << "trial " << trial << ", step " << step << ", label " << j;
        ASSERT_EQ(t.RelativeCost(j), c[j] - dual * column)
            << "trial " << trial << ", step " << step << ", label " << j;
      }
      for (int i = 1; i <= m; i++) ASSERT_EQ(all[n + i - 1], unit[i] - dual[i]) << "row " << i;
      const int label = static_cast<int>(rng() % (m + n + 1)) - m;
      if (label == 0 || t.IsBasic(label)) continue;
      PivotAtRandomRow(t, label, rng);
    }
  }
}

// With dual updates on, each pivot brings the duals up to date from a row
// of the new basis inverse: along random pivots (slacks entering and
// leaving, and a change of costs) they must stay within round-off of the
// full solve y B = c_B, and a refactorisation gives the full solve's bits.
TEST(LPTableauPricing, UpdatedDualsFollowTheFullSolve) {
  std::mt19937 rng(91);
  for (int trial = 0; trial < 12; trial++) {
    const int m = 6 + static_cast<int>(rng() % 30), n = 6 + static_cast<int>(rng() % 30);
    gMatrix<double> A(m, n);
    gVector<double> b(1, m), c(1, n), unit(1, m);
    for (int i = 1; i <= m; i++) {
      b[i] = 1.0 + static_cast<double>(rng() % 100) / 7.0;
      unit[i] = static_cast<double>(rng() % 7) / 3.0;
      for (int j = 1; j <= n; j++)
        A(i, j) = rng() % 4 == 0 ? static_cast<double>(rng() % 19) / 3.0 - 2.0 : 0.0;
    }
    for (int j = 1; j <= n; j++) c[j] = static_cast<double>(rng() % 11) / 9.0 - 0.3;
    LPTableau<double> t(A, b);
    t.SetDualUpdates(true);
    t.SetCost(unit, c);
    gVector<double> dual(1, m), full(1, m), basisCosts(1, m);
    for (int step = 0; step < 80; step++) {
      if (step == 40) t.SetCost(c);  // column costs only, and a refactorisation
      t.BasisCosts(t.GetUnitCost(), t.GetCost(), basisCosts);
      t.SolveT(basisCosts, full);
      t.DualVector(dual);
      for (int i = 1; i <= m; i++)
        ASSERT_NEAR(dual[i], full[i], 1e-9 * (1 + std::fabs(full[i])))
            << "trial " << trial << ", step " << step << ", row " << i;
      if (step % 25 == 24) {
        t.Refactor();
        t.SolveT(basisCosts, full);
        t.DualVector(dual);
        for (int i = 1; i <= m; i++)
          ASSERT_EQ(dual[i], full[i]) << "trial " << trial << ", step " << step << ", row " << i;
      }
      const int label = static_cast<int>(rng() % (m + n + 1)) - m;
      if (label == 0 || t.IsBasic(label)) continue;
      PivotAtRandomRow(t, label, rng);
    }
  }
}

TYPED_TEST(LPTableauTest, ReversePivotTestsOnTheDegenerateRow) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 2, {1, 1, 1, -1});
  gVector<T> b = Vector<T>(1, {-1, 0});
  LPTableau<T> t(A, b);
  t.SetCost(Vector<T>(1, {1, 1}));
  t.SetRightSide(Vector<T>(1, {-1, -1}));
  // A pivot element at or above -eps2 is never a reverse pivot.
  gVector<T> unit(1, 2), r(1, 2);
  for (int j : {1, 2, -1}) {
    if (t.IsBasic(j)) continue;
    unit = T(0);
    unit[2] = T(1);
    t.SolveT(unit, r);
    gVector<T> col(1, 2);
    t.GetColumn(j, col);
    if (t.IsNonNegative(r * col)) {
      EXPECT_FALSE(t.IsReversePivot(2, j));
    }
  }
  // Blocking a label removes exactly its pivots.
  gList<gArray<int>> all, blocked;
  t.SetRightSide(b);
  t.ReversePivots(all);
  ASSERT_GT(all.Length(), 0);
  const int label = all[1][2];
  t.Block(label);
  t.ReversePivots(blocked);
  int withLabel = 0;
  for (int n = 1; n <= all.Length(); n++)
    if (all[n][2] == label) withLabel++;
  EXPECT_EQ(blocked.Length(), all.Length() - withLabel);
  for (int n = 1; n <= blocked.Length(); n++) EXPECT_NE(blocked[n][2], label);
}

}  // namespace

namespace {

// With columns from 0, label 0 is a column: its cost is scaled like the
// others, and the exact total cost agrees with the floating-point one.
TEST(ExactLPTableau, ColumnZeroCostsAgreeWithDouble) {
  gMatrix<Q> A(1, 2, 0, 1);
  gMatrix<double> Ad(1, 2, 0, 1);
  const int num[2][2] = {{1, 2}, {3, 1}}, den[2][2] = {{2, 1}, {1, 3}};
  for (int i = 1; i <= 2; i++)
    for (int j = 0; j <= 1; j++) {
      A(i, j) = Q(num[i - 1][j], den[i - 1][j]);
      Ad(i, j) = A(i, j).ToDouble();
    }
  gVector<Q> b(1, 2), c(0, 1);
  gVector<double> bd(1, 2), cd(0, 1);
  b[1] = Q(1);
  b[2] = Q(2);
  c[0] = Q(5);
  c[1] = Q(7);
  for (int i = 1; i <= 2; i++) bd[i] = b[i].ToDouble();
  for (int j = 0; j <= 1; j++) cd[j] = c[j].ToDouble();
  LPTableau<Q> exact(A, b);
  LPTableau<double> floating(Ad, bd);
  exact.SetCost(c);
  floating.SetCost(cd);
  for (auto [row, label] : {std::pair{1, 0}, std::pair{2, 1}}) {
    exact.Pivot(row, label);
    floating.Pivot(row, label);
    EXPECT_NEAR(exact.TotalCost().ToDouble(), floating.TotalCost(), 1e-12);
    for (int k : {-2, -1, 0, 1}) {
      // The exact reduced costs of columns are t times the true ones.
      Q scale = k >= 0 ? Q(exact.TotalDenominator()) : Q(1);
      EXPECT_NEAR((exact.RelativeCost(k) / scale).ToDouble(), floating.RelativeCost(k), 1e-12);
    }
  }
}

// The reverse pivots of the exact tableau are decided in integers; with
// fractional data and fractional costs (the integer costs then carry a
// common factor), in either SetCost form, the search tree of both
// arithmetics must be the same node for node. The two-vector form leaves
// the exact column costs unscaled, so against the scaled columns they act
// as if divided by t: the double tableau gets c / t there.
template <class D, class E>
void ExpectSameReverseTree(LPTableau<D> &d, LPTableau<E> &e, int &nodes) {
  std::vector<std::pair<int, int>> pd, pe;
  d.ReversePivots(pd);
  e.ReversePivots(pe);
  ASSERT_EQ(pd, pe) << "node " << nodes;
  gList<gArray<int>> listed;
  e.ReversePivots(listed);
  ASSERT_EQ(listed.Length(), static_cast<int>(pe.size()));
  for (int n = 1; n <= listed.Length(); n++) {
    EXPECT_EQ(listed[n][1], pe[n - 1].first);
    EXPECT_EQ(listed[n][2], pe[n - 1].second);
  }
  nodes++;
  for (const auto &[row, label] : pd) {
    LPTableau<D> dc(d);
    LPTableau<E> ec(e);
    dc.Pivot(row, label);
    ec.Pivot(row, label);
    ExpectSameReverseTree(dc, ec, nodes);
  }
}

TEST(ReversePivots, ExactAgreesWithDoubleOnFractionalCosts) {
  unsigned seed = 2024;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<long>((seed >> 16) % static_cast<unsigned>(range));
  };
  for (int trial = 0; trial < 12; trial++) {
    const int m = 3 + trial % 3, n = 3 + (trial / 3) % 3;
    gMatrix<Q> A(m, n);
    gMatrix<double> Ad(m, n);
    for (int i = 1; i <= m; i++)
      for (int j = 1; j <= n; j++) {
        A(i, j) = Q(1 + next(6), 1 + next(3));
        Ad(i, j) = A(i, j).ToDouble();
      }
    gVector<Q> b(1, m), unit(1, m), c(1, n), both(1, n + m);
    gVector<double> bd(1, m), unitd(1, m), cd(1, n), bothd(1, n + m);
    for (int i = 1; i <= m; i++) {
      b[i] = Q(-1 - next(3), 1 + next(2));
      unit[i] = next(4) == 0 ? Q(1L, 1 + next(4)) : Q(0);
    }
    for (int j = 1; j <= n; j++) c[j] = Q(1 + next(5), 1 + next(4));
    for (int k = 1; k <= n + m; k++) both[k] = k <= n ? c[k] : unit[k - n];
    for (int i = 1; i <= m; i++) {
      bd[i] = b[i].ToDouble();
      unitd[i] = unit[i].ToDouble();
    }
    for (int j = 1; j <= n; j++) cd[j] = c[j].ToDouble();
    for (int k = 1; k <= n + m; k++) bothd[k] = both[k].ToDouble();

    for (bool twoVectors : {false, true}) {
      LPTableau<Q> e(A, b);
      LPTableau<double> d(Ad, bd);
      if (twoVectors) {
        e.SetCost(unit, c);
        gVector<double> scaled(cd);
        for (int j = 1; j <= n; j++) scaled[j] = (c[j] / Q(e.TotalDenominator())).ToDouble();
        d.SetCost(unitd, scaled);
      } else {
        e.SetCost(both);
        d.SetCost(bothd);
      }
      int nodes = 0;
      SCOPED_TRACE(testing::Message() << "trial " << trial << (twoVectors ? ", two vectors" : ""));
      ExpectSameReverseTree(d, e, nodes);
      EXPECT_GE(nodes, 1);
    }
  }
}

}  // namespace
