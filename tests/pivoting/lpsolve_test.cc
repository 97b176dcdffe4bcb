#include "pivoting/lpsolve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "tests/pivoting/pivot_fixtures.h"
#include "support/teststatus.h"

namespace {

using Q = gRational;

// A solve within a budget of polls (the solver polls once per pivot and
// once per phase), so that a solver that cycles fails in moments.
constexpr int kPollBudget = 10000;

template <class T>
struct Solved {
  Solved(const gMatrix<T> &A, const gVector<T> &b, const gVector<T> &c, int nequals)
      : status(kPollBudget), lp(A, b, c, nequals, status) {}
  TestStatus status;
  LPSolve<T> lp;
};

template <class T>
class LPSolveTest : public testing::Test {};
using Arithmetics = testing::Types<double, Q>;
TYPED_TEST_SUITE(LPSolveTest, Arithmetics);

// maximise x1 + x2 with x1 + x2 <= 1: label 1 enters first (equal reduced
// costs keep the lower index); the BFS holds the basic column and the row's
// dual value.
TYPED_TEST(LPSolveTest, TieKeepsLowerIndexAndBFSCarriesDuals) {
  using T = TypeParam;
  Solved<T> s(Matrix<T>(1, 2, {1, 1}), Vector<T>({1}), Vector<T>({1, 1}), 0);
  EXPECT_TRUE(s.lp.IsWellFormed() && s.lp.IsFeasible() && s.lp.IsBounded());
  EXPECT_EQ(s.lp.OptimumCost(), T(1));
  BFS<T> bfs;
  s.lp.OptimumBFS(bfs);
  BFS<T> expected;
  expected.Set(-1, T(1));
  expected.Set(1, T(1));
  EXPECT_TRUE(bfs == expected);
  EXPECT_EQ(bfs(1), T(1));
  EXPECT_EQ(bfs(-1), T(1));
  EXPECT_EQ(s.lp.NumPivots(), 1);
  EXPECT_EQ(s.lp.OptimumVector()[1], T(1));
  EXPECT_EQ(s.lp.OptimumVector()[2], T(0));
}

struct Outcome {
  bool feasible, bounded;
  double optimum;
  std::vector<double> x;
};

// Small programs with one expected outcome each: rows with negative right
// sides, infeasibility, unboundedness, equalities.
TYPED_TEST(LPSolveTest, Outcomes) {
  using T = TypeParam;
  struct Case {
    const char *what;
    gMatrix<T> A;
    gVector<T> b, c;
    int nequals;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"x >= 1 and x <= 3", Matrix<T>(2, 1, {-1, 1}), Vector<T>({-1, 3}), Vector<T>({1}), 0,
       {true, true, 3, {3}}},
      {"x >= 2 and x <= 1", Matrix<T>(2, 1, {-1, 1}), Vector<T>({-2, 1}), Vector<T>({1}), 0,
       {false, true, 0, {}}},
      {"only -x <= 0", Matrix<T>(1, 1, {-1}), Vector<T>({0}), Vector<T>({1}), 0,
       {true, false, 0, {}}},
      {"x1 + x2 = 1, max x1", Matrix<T>(1, 2, {1, 1}), Vector<T>({1}), Vector<T>({1, 0}), 1,
       {true, true, 1, {1, 0}}},
      // Held as an equality although its right side is negative.
      {"-x1 - x2 = -1, max x1", Matrix<T>(1, 2, {-1, -1}), Vector<T>({-1}), Vector<T>({1, 0}),
       1, {true, true, 1, {1, 0}}},
      {"-x1 - x2 = -1, min x1 + 2 x2", Matrix<T>(1, 2, {-1, -1}), Vector<T>({-1}),
       Vector<T>({-1, -2}), 1, {true, true, -1, {1, 0}}},
      {"x1 + x2 = 2, x1 - x2 = 0 (both equalities)", Matrix<T>(2, 2, {1, 1, 1, -1}),
       Vector<T>({2, 0}), Vector<T>({0, 1}), 2, {true, true, 1, {1, 1}}},
      {"x1 + x2 = 1 and x1 + x2 = 2", Matrix<T>(2, 2, {1, 1, 1, 1}), Vector<T>({1, 2}),
       Vector<T>({1, 1}), 2, {false, true, 0, {}}},
      {"max x with x <= 2e8", Matrix<T>(1, 1, {1}), Vector<T>({200000000}), Vector<T>({1}), 0,
       {true, true, 2e8, {2e8}}},
      {"x >= 3e8, max -x", Matrix<T>(1, 1, {-1}), Vector<T>({-300000000}), Vector<T>({-1}), 0,
       {true, true, -3e8, {3e8}}},
      {"max -x1 - x2 without rows that bind", Matrix<T>(1, 2, {1, 1}), Vector<T>({5}),
       Vector<T>({-1, -1}), 0, {true, true, 0, {0, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Solved<T> s(c.A, c.b, c.c, c.nequals);
    EXPECT_TRUE(s.lp.IsWellFormed());
    EXPECT_EQ(s.lp.IsFeasible() != 0, c.outcome.feasible);
    if (!c.outcome.feasible) {
      EXPECT_LT(AsDouble(s.lp.OptimumCost()), -1e-5) << "the phase-1 value";
      continue;
    }
    EXPECT_EQ(s.lp.IsBounded() != 0, c.outcome.bounded);
    if (!c.outcome.bounded) continue;
    EXPECT_DOUBLE_EQ(AsDouble(s.lp.OptimumCost()), c.outcome.optimum);
    for (std::size_t j = 0; j < c.outcome.x.size(); j++)
      EXPECT_DOUBLE_EQ(AsDouble(s.lp.OptimumVector()[static_cast<int>(j) + 1]), c.outcome.x[j]);
  }
}

// The dual of a negated equality row is given for the row as written.
TYPED_TEST(LPSolveTest, DualOfNegatedEqualityRow) {
  using T = TypeParam;
  // max x1 s.t. -x1 - x2 = -1, x1 <= 5: the row's dual is -1.
  Solved<T> s(Matrix<T>(2, 2, {1, 0, -1, -1}), Vector<T>({5, -1}), Vector<T>({1, 0}), 1);
  ASSERT_TRUE(s.lp.IsFeasible() && s.lp.IsBounded());
  BFS<T> bfs;
  s.lp.OptimumBFS(bfs);
  ASSERT_TRUE(bfs.HasKey(-2));
  EXPECT_EQ(bfs(-2), T(-1));
  EXPECT_EQ(s.lp.OptimumCost(), T(1));
}

// The same bits, or the same exact values, for T's ==.
bool Same(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }
bool Same(const Q &x, const Q &y) { return x == y; }

// A program given by its nonzeros is solved exactly as the dense one with
// the same entries: the same pivots, flags, optimum, values and optimal
// BFS, to the bit in double. The programs are random, with rows and columns
// that need not start at 1, equality rows (some with a negative right side,
// which are negated before solving) and inequality rows with a negative
// right side (which get artificial columns).
TYPED_TEST(LPSolveTest, ProgramByItsNonzerosSolvesAsTheDense) {
  using T = TypeParam;
  std::mt19937 rng(2027);
  int solved = 0;
  for (int trial = 0; trial < 60; trial++) {
    const int m = 2 + static_cast<int>(rng() % 10), n = 2 + static_cast<int>(rng() % 10);
    const int row0 = static_cast<int>(rng() % 3) - 1, col0 = 1 + static_cast<int>(rng() % 3);
    const int nequals = static_cast<int>(rng() % 3) % m;
    gMatrix<T> A(row0, row0 + m - 1, col0, col0 + n - 1);
    gVector<T> b(row0, row0 + m - 1), c(1, n);
    std::vector<typename SparseColumns<T>::Entry> entries;
    for (int i = A.MinRow(); i <= A.MaxRow(); i++) {
      b[i] = Num<T>(i == A.MinRow() ? 30 : static_cast<long>(rng() % 26) - 5);
      for (int j = A.MinCol(); j <= A.MaxCol(); j++) {
        // The first row bounds every column, so that most programs have an
        // optimum.
        if (i == A.MinRow())
          A(i, j) = Num<T>(1 + static_cast<long>(rng() % 3));
        else
          A(i, j) = rng() % 5 < 2 ? T(0) : Num<T>(static_cast<long>(rng() % 13) - 3, 2);
        entries.push_back({i, j, A(i, j)});
      }
    }
    for (int j = 1; j <= n; j++) c[j] = Num<T>(static_cast<long>(rng() % 10) - 3);
    const SparseColumns<T> nonzeros(A.MinRow(), A.MaxRow(), A.MinCol(), A.MaxCol(), entries);
    Solved<T> dense(A, b, c, nequals);
    TestStatus status(kPollBudget);
    LPSolve<T> sparse(nonzeros, b, c, nequals, status);

    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_EQ(sparse.IsWellFormed(), dense.lp.IsWellFormed());
    ASSERT_EQ(sparse.IsFeasible(), dense.lp.IsFeasible());
    ASSERT_EQ(sparse.IsBounded(), dense.lp.IsBounded());
    ASSERT_EQ(sparse.NumPivots(), dense.lp.NumPivots());
    EXPECT_TRUE(Same(sparse.OptimumCost(), dense.lp.OptimumCost()));
    const gVector<T> &x = sparse.OptimumVector(), &y = dense.lp.OptimumVector();
    ASSERT_EQ(x.First(), y.First());
    ASSERT_EQ(x.Last(), y.Last());
    for (int v = x.First(); v <= x.Last(); v++) EXPECT_TRUE(Same(x[v], y[v])) << "variable " << v;
    BFS<T> p, q;
    sparse.OptimumBFS(p);
    dense.lp.OptimumBFS(q);
    for (int label = -m; label <= n + m; label++) {
      ASSERT_EQ(p.HasKey(label), q.HasKey(label)) << "label " << label;
      if (p.HasKey(label)) {
        EXPECT_TRUE(Same(p(label), q(label))) << "label " << label;
      }
    }
    if (dense.lp.IsFeasible() && dense.lp.IsBounded() && dense.lp.NumPivots() > 0) solved++;
  }
  EXPECT_GT(solved, 15);
}

TYPED_TEST(LPSolveTest, SizesThatDisagree) {
  using T = TypeParam;
  const gMatrix<T> A = Matrix<T>(2, 2, {1, 0, 0, 1});
  struct Case {
    gVector<T> b, c;
    int nequals;
  };
  const std::vector<Case> cases = {
      {Vector<T>({1, 1}), Vector<T>({1, 1, 1}), 0},  // c too long
      {Vector<T>({1}), Vector<T>({1, 1}), 0},        // b too short
      {Vector<T>({1, 1}), Vector<T>({1, 1}), 3},     // more equalities than rows
      {Vector<T>({1, 1}), Vector<T>({1, 1}), -1},
  };
  for (const Case &c : cases) {
    Solved<T> s(A, c.b, c.c, c.nequals);
    EXPECT_FALSE(s.lp.IsWellFormed());
    EXPECT_TRUE(s.lp.IsFeasible());
    EXPECT_TRUE(s.lp.IsBounded());
    EXPECT_EQ(s.lp.OptimumCost(), T(0));
    EXPECT_EQ(s.lp.OptimumVector().Length(), 0);
    EXPECT_EQ(s.lp.NumPivots(), 0);
    BFS<T> bfs;
    s.lp.OptimumBFS(bfs);
    EXPECT_EQ(bfs.Length(), 0);
    std::unique_ptr<gList<BFS<T>>> all(s.lp.AllOptimalBFS());
    EXPECT_EQ(all->Length(), 0);
  }
}

TYPED_TEST(LPSolveTest, Tolerances) {
  using T = TypeParam;
  Solved<T> s(Matrix<T>(1, 1, {1}), Vector<T>({1}), Vector<T>({1}), 0);
  if constexpr (std::is_same_v<T, Q>) {
    EXPECT_EQ(s.lp.Epsilon(1), Q(0));
    EXPECT_EQ(s.lp.Epsilon(2), Q(0));
  } else {
    EXPECT_EQ(s.lp.Epsilon(1), 1e-5);
    EXPECT_EQ(s.lp.Epsilon(2), 1e-8);
  }
  EXPECT_EQ(s.lp.IsAborted(), 0);
}

// A reduced cost of exactly 1e-6 enters in exact arithmetic only.
TEST(LPSolveExact, TinyReducedCostEnters) {
  gMatrix<Q> A(1, 1);
  A(1, 1) = Q(1);
  gVector<Q> b(1), c(1);
  b[1] = Q(1);
  c[1] = Q(1, 1000000);
  TestStatus status;
  LPSolve<Q> exact(A, b, c, 0, status);
  EXPECT_EQ(exact.OptimumCost(), Q(1, 1000000));
  gMatrix<double> Ad(1, 1);
  Ad(1, 1) = 1;
  gVector<double> bd(1), cd(1);
  bd[1] = 1;
  cd[1] = 1e-6;
  LPSolve<double> inexact(Ad, bd, cd, 0, status);
  EXPECT_EQ(inexact.NumPivots(), 0);
}

// Beale's program cycles under the largest-coefficient rule with the lowest
// row on ties; the solver must still reach the optimum 5/4 (x1 = x3 = 1).
// Once the cycle is seen the smallest-index rule decides both the entering
// label and, among tied rows, the leaving one (the lowest variable index);
// the pivot count the user sees depends on that exit rule (in double the
// tolerance lets more rows tie than in exact arithmetic).
TYPED_TEST(LPSolveTest, DegenerateCyclingProgramTerminates) {
  using T = TypeParam;
  gMatrix<T> A(3, 4);
  const Q rows[3][4] = {{Q(1, 4), Q(-8), Q(-1), Q(9)},
                        {Q(1, 2), Q(-12), Q(-1, 2), Q(3)},
                        {Q(0), Q(0), Q(1), Q(0)}};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 4; j++) {
      if constexpr (std::is_same_v<T, Q>)
        A(i, j) = rows[i - 1][j - 1];
      else
        A(i, j) = rows[i - 1][j - 1].ToDouble();
    }
  gVector<T> b(3), c(4);
  b[1] = T(0);
  b[2] = T(0);
  b[3] = T(1);
  c[1] = T(3) / T(4);
  c[2] = T(-20);
  c[3] = T(1) / T(2);
  c[4] = T(-6);
  Solved<T> s(A, b, c, 0);
  ASSERT_TRUE(s.lp.IsFeasible() && s.lp.IsBounded());
  EXPECT_NEAR(AsDouble(s.lp.OptimumCost()), 1.25, 1e-12);
  EXPECT_EQ(s.lp.NumPivots(), (std::is_same_v<T, Q> ? 6 : 12));
  BFS<T> bfs;
  s.lp.OptimumBFS(bfs);
  EXPECT_EQ(AsDouble(bfs(1)), 1.0);
  EXPECT_EQ(AsDouble(bfs(3)), 1.0);
}

// The ratio test's rule among rows tied within the tolerance: the first
// row leaves. It decides the optimal basis, which row's slack stays basic
// (at 0) and so which row carries the dual value; a zero-sum game solver
// reads the other player's strategy from those duals.
TEST(LPSolveDouble, LeavingRowTieWithinTheTolerance) {
  struct Case {
    const char *what;
    std::vector<std::vector<double>> A;
    std::vector<double> b, c;
    int dualRow;            // the row whose slack leaves and carries the dual
    std::vector<double> x;  // the optimal point
  };
  const std::vector<Case> cases = {
      {"x1 <= 1 twice", {{1}, {1}}, {1, 1}, {1}, 1, {1}},
      {"x1 + x2 <= 1 twice", {{1, 1}, {1, 1}}, {1, 1}, {1, 1}, 1, {1, 0}},
      {"three equal rows", {{2}, {2}, {2}}, {2, 2, 2}, {1}, 1, {1}},
      {"the first ratio larger within 1e-8", {{1}, {1}}, {1 + 5e-9, 1}, {1}, 1, {1 + 5e-9}},
      {"the first ratio smaller within 1e-8", {{1}, {1}}, {1, 1 + 5e-9}, {1}, 1, {1}},
      {"the second ratio smaller beyond 1e-8", {{1}, {1}}, {1 + 2e-8, 1}, {1}, 2, {1}},
  };
  for (const Case &k : cases) {
    const int m = static_cast<int>(k.A.size()), n = static_cast<int>(k.c.size());
    gMatrix<double> A(m, n);
    gVector<double> b(1, m), c(1, n);
    for (int i = 1; i <= m; i++) {
      b[i] = k.b[i - 1];
      for (int j = 1; j <= n; j++) A(i, j) = k.A[i - 1][j - 1];
    }
    for (int j = 1; j <= n; j++) c[j] = k.c[j - 1];
    Solved<double> s(A, b, c, 0);
    ASSERT_TRUE(s.lp.IsFeasible() && s.lp.IsBounded()) << k.what;
    EXPECT_EQ(s.lp.NumPivots(), 1) << k.what;
    for (int j = 1; j <= n; j++) EXPECT_NEAR(s.lp.OptimumVector()[j], k.x[j - 1], 1e-12) << k.what;
    BFS<double> bfs;
    s.lp.OptimumBFS(bfs);
    // The other rows keep their slacks basic (at b_i less the leaving row's
    // b); only the leaving row has a dual, the objective's coefficient over
    // the row's.
    const int out = k.dualRow;
    const double slack = k.b[out - 1] / k.A[out - 1][0];
    for (int i = 1; i <= m; i++) {
      const double value = s.lp.OptimumVector()[n + i];
      if (i == out) {
        EXPECT_EQ(value, 0.0) << k.what << ", slack of row " << i;
        ASSERT_TRUE(bfs.HasKey(-i)) << k.what << ", dual of row " << i;
        EXPECT_NEAR(bfs(-i), k.c[0] / k.A[i - 1][0], 1e-12) << k.what << ", dual of row " << i;
      } else {
        EXPECT_NEAR(value, k.b[i - 1] - k.A[i - 1][0] * slack, 1e-12)
            << k.what << ", slack of row " << i;
        EXPECT_FALSE(bfs.HasKey(-i)) << k.what << ", row " << i << " has a dual";
      }
    }
  }
}

TYPED_TEST(LPSolveTest, StatusPollsAndProgress) {
  using T = TypeParam;
  const gMatrix<T> A = Matrix<T>(2, 2, {1, 2, 3, 1});
  const gVector<T> b = Vector<T>({4, 6}), c = Vector<T>({1, 1});
  TestStatus status;
  LPSolve<T> lp(A, b, c, 0, status);
  ASSERT_GT(lp.NumPivots(), 0);
  const double p = lp.NumPivots();
  EXPECT_DOUBLE_EQ(status.LastProgress(), p / (p + 1));
  EXPECT_EQ(status.ProgressCalls(), lp.NumPivots() + 1);  // and 0 at the start
  const int polls = status.GetCalls();
  for (int at = 1; at <= polls; at++) {
    TestStatus interrupted;
    interrupted.InterruptAtPoll(at);
    EXPECT_THROW(LPSolve<T>(A, b, c, 0, interrupted), gSignalBreak);
  }
}

// The listing of the optimal bases on a program whose optimal face is an
// edge: both ends are listed, with the row's dual value merged in.
TYPED_TEST(LPSolveTest, AllOptimalBFSOnAnEdge) {
  using T = TypeParam;
  Solved<T> s(Matrix<T>(3, 2, {1, 1, 1, 0, 0, 1}), Vector<T>({1, 1, 1}), Vector<T>({1, 1}), 0);
  ASSERT_EQ(s.lp.OptimumCost(), T(1));
  gStringOutput trace;
  std::unique_ptr<gList<BFS<T>>> all;
  {
    gRedirect capture(gout, trace);
    all.reset(s.lp.AllOptimalBFS());
  }
  std::set<std::vector<double>> points;
  for (int i = 1; i <= all->Length(); i++) {
    const BFS<T> &bfs = (*all)[i];
    points.insert({AsDouble(bfs(1)), AsDouble(bfs(2))});
    EXPECT_EQ(bfs(-1), T(1)) << "the dual of the binding row";
    EXPECT_FALSE(bfs.HasKey(-2) && bfs(-2) != T(0));
  }
  EXPECT_EQ(points, (std::set<std::vector<double>>{{1, 0}, {0, 1}}));

  const std::string text(static_cast<const char *>(trace.Text()));
  const char *fixed[] = {"\nc: ",         "\nuc: ",
                         "\ncol: 1 cost: ", "\nrow: -1 cost: ",
                         " label: ",      " x: ",
                         "\nin VertEnum(tab)\n", "\nHere are the BFSs: \n",
                         "\nHere are the Dual BFSs: \n", "\nHere are the vertices:\n"};
  for (const char *piece : fixed) EXPECT_NE(text.find(piece), std::string::npos) << piece;
  EXPECT_EQ(text.substr(0, 4), "\nc: ");
  // The slack of the binding row lowers the objective when it enters.
  EXPECT_NE(text.find(" mark"), std::string::npos);
}

// Exact rational Gauss elimination: the solution of M x = r, or false when
// M is singular.
bool SolveExactly(std::vector<std::vector<Q>> M, std::vector<Q> r, std::vector<Q> &x) {
  const int n = static_cast<int>(r.size());
  for (int col = 0; col < n; col++) {
    int p = col;
    while (p < n && M[p][col] == Q(0)) p++;
    if (p == n) return false;
    std::swap(M[p], M[col]);
    std::swap(r[p], r[col]);
    for (int i = 0; i < n; i++) {
      if (i == col || M[i][col] == Q(0)) continue;
      const Q f = M[i][col] / M[col][col];
      for (int j = col; j < n; j++) M[i][j] -= f * M[col][j];
      r[i] -= f * r[col];
    }
  }
  x.assign(n, Q(0));
  for (int i = 0; i < n; i++) x[i] = r[i] / M[i][i];
  return true;
}

// The optimal vertices by brute force: every choice of N independent tight
// constraints among x_j >= 0 and the rows whose point is feasible.
std::set<std::vector<Q>> OptimalVertices(const std::vector<std::vector<Q>> &A,
                                         const std::vector<Q> &b, const std::vector<Q> &c,
                                         int nequals, Q &best, bool &any) {
  const int m = static_cast<int>(A.size()), N = static_cast<int>(c.size());
  const int k = m - nequals;
  std::vector<std::set<std::vector<Q>>> found;
  std::set<std::vector<Q>> vertices;
  const int constraints = N + m;
  for (int mask = 0; mask < (1 << constraints); mask++) {
    if (__builtin_popcount(mask) != N) continue;
    bool ok = true;
    std::vector<std::vector<Q>> M;
    std::vector<Q> r;
    for (int t = 0; t < constraints; t++) {
      if (!(mask & (1 << t))) continue;
      if (t < N) {
        std::vector<Q> row(N, Q(0));
        row[t] = Q(1);
        M.push_back(row);
        r.push_back(Q(0));
      } else {
        M.push_back(A[t - N]);
        r.push_back(b[t - N]);
      }
    }
    std::vector<Q> x;
    if (!SolveExactly(M, r, x)) continue;
    for (int j = 0; j < N && ok; j++) ok = x[j] >= Q(0);
    for (int i = 0; i < m && ok; i++) {
      Q lhs(0);
      for (int j = 0; j < N; j++) lhs += A[i][j] * x[j];
      ok = i < k ? lhs <= b[i] : lhs == b[i];
    }
    if (ok) vertices.insert(x);
  }
  any = !vertices.empty();
  std::set<std::vector<Q>> optimal;
  for (const auto &x : vertices) {
    Q value(0);
    for (int j = 0; j < N; j++) value += c[j] * x[j];
    if (optimal.empty() || value > best) {
      optimal.clear();
      best = value;
    }
    if (value == best) optimal.insert(x);
  }
  return optimal;
}

// Random bounded programs with ties in the objective, negative right sides
// and equality rows: the optimum agrees with the brute-force one, and the
// listed optimal bases give exactly the optimal vertices, each a feasible
// basic solution with the optimum's duals.
TYPED_TEST(LPSolveTest, AllOptimalBFSMatchesBruteForce) {
  using T = TypeParam;
  std::mt19937 rng(7u);
  int checked = 0;
  for (int trial = 0; trial < 300; trial++) {
    const int N = 2 + static_cast<int>(rng() % 3), m = 2 + static_cast<int>(rng() % 3);
    const int nequals = static_cast<int>(rng() % 2);
    std::vector<std::vector<Q>> Aq(m, std::vector<Q>(N));
    std::vector<Q> bq(m), cq(N);
    for (int i = 0; i < m; i++) {
      for (int j = 0; j < N; j++) Aq[i][j] = Q(static_cast<int>(rng() % 5) - 1);
      bq[i] = Q(static_cast<int>(rng() % 7) - 2);
    }
    // A last inequality row keeps the feasible set bounded.
    for (int j = 0; j < N; j++) Aq[m - 1 - nequals][j] = Q(1);
    bq[m - 1 - nequals] = Q(4);
    for (int j = 0; j < N; j++) cq[j] = Q(static_cast<int>(rng() % 3));

    Q best(0);
    bool any = false;
    const auto expected = OptimalVertices(Aq, bq, cq, nequals, best, any);

    gMatrix<T> A(m, N);
    gVector<T> b(m), c(N);
    for (int i = 1; i <= m; i++) {
      b[i] = T(bq[i - 1].ToDouble());
      for (int j = 1; j <= N; j++) A(i, j) = T(Aq[i - 1][j - 1].ToDouble());
    }
    for (int j = 1; j <= N; j++) c[j] = T(cq[j - 1].ToDouble());
    Solved<T> s(A, b, c, nequals);
    ASSERT_EQ(s.lp.IsFeasible() != 0, any) << "trial " << trial;
    if (!any) continue;
    ASSERT_TRUE(s.lp.IsBounded());
    EXPECT_NEAR(AsDouble(s.lp.OptimumCost()), best.ToDouble(), 1e-9) << "trial " << trial;

    BFS<T> optimum;
    s.lp.OptimumBFS(optimum);
    gStringOutput trace;
    std::unique_ptr<gList<BFS<T>>> all;
    {
      gRedirect capture(gout, trace);
      all.reset(s.lp.AllOptimalBFS());
    }
    std::set<std::vector<double>> got, want;
    for (const auto &x : expected) {
      std::vector<double> p;
      for (const Q &v : x) p.push_back(v.ToDouble());
      want.insert(p);
    }
    for (int n = 1; n <= all->Length(); n++) {
      const BFS<T> &bfs = (*all)[n];
      std::vector<double> p;
      for (int j = 1; j <= N; j++) p.push_back(AsDouble(bfs(j)) + 0.0);
      for (double &v : p)
        if (v > -1e-9 && v < 1e-9) v = 0;
      got.insert(p);
      for (int i = 1; i <= m; i++)
        if (bfs.HasKey(-i)) {
          EXPECT_NEAR(AsDouble(bfs(-i)), AsDouble(optimum(-i)), 1e-9) << "trial " << trial;
        }
    }
    ASSERT_EQ(got.size(), want.size()) << "trial " << trial;
    auto w = want.begin();
    for (auto g = got.begin(); g != got.end(); ++g, ++w)
      for (std::size_t j = 0; j < g->size(); j++)
        EXPECT_NEAR((*g)[j], (*w)[j], 1e-9) << "trial " << trial;
    checked++;
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
