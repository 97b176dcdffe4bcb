#include "pivoting/vertenum.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "tests/pivoting/pivot_fixtures.h"
#include "support/pivotwatch.h"
#include "support/teststatus.h"

namespace {

using Q = gRational;

// The points of an enumeration, as doubles, in the order found.
template <class T>
std::vector<std::vector<double>> Points(const VertEnum<T> &ve) {
  gList<gVector<T>> points;
  ve.Vertices(points);
  std::vector<std::vector<double>> out;
  for (int n = 1; n <= points.Length(); n++) {
    std::vector<double> p;
    for (int j = points[n].First(); j <= points[n].Last(); j++) p.push_back(AsDouble(points[n][j]));
    out.push_back(p);
  }
  return out;
}

void ExpectPoints(const std::vector<std::vector<double>> &got,
                  const std::vector<std::vector<double>> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t n = 0; n < want.size(); n++) {
    ASSERT_EQ(got[n].size(), want[n].size());
    for (std::size_t j = 0; j < want[n].size(); j++)
      EXPECT_NEAR(got[n][j], want[n][j], 1e-12) << "vertex " << n << " coordinate " << j;
  }
}

template <class T>
class VertEnumTest : public testing::Test {};
using Arithmetics = testing::Types<double, Q>;
TYPED_TEST_SUITE(VertEnumTest, Arithmetics);

// The depth-first order of the search is part of the behaviour: the callers
// list vertices in the order found.
TYPED_TEST(VertEnumTest, VisitingOrder) {
  using T = TypeParam;
  struct Case {
    gMatrix<T> A;
    gVector<T> b;
    std::vector<std::vector<double>> points;
  };
  const std::vector<Case> cases = {
      {Matrix<T>(1, 1, {1}), Vector<T>({-1}), {{0}, {1}}},
      {Matrix<T>(2, 2, {1, 0, 0, 1}), Vector<T>({-1, -1}), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {Matrix<T>(2, 2, {2, 1, 1, 3}),
       Vector<T>({-1, -1}),
       {{0, 0}, {0.5, 0}, {0.4, 0.2}, {0, 1.0 / 3}}},
  };
  for (const Case &c : cases) {
    TestStatus status;
    VertEnum<T> ve(c.A, c.b, status);
    ExpectPoints(Points(ve), c.points);
    EXPECT_EQ(ve.VertexList().Length(), ve.DualVertexList().Length());
  }
}

TYPED_TEST(VertEnumTest, OneDimension) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(1, 1, {1});
  gVector<T> b = Vector<T>({-1});
  TestStatus status;
  VertEnum<T> ve(A, b, status);
  ASSERT_EQ(ve.VertexList().Length(), 2);
  BFS<T> origin, one;
  origin.Set(-1, T(-1));
  one.Set(1, T(-1));
  EXPECT_TRUE(ve.VertexList()[1] == origin);
  EXPECT_EQ(ve.VertexList()[1](-1), T(-1));
  EXPECT_TRUE(ve.VertexList()[2] == one);
  EXPECT_EQ(ve.VertexList()[2](1), T(-1));
  EXPECT_EQ(ve.NumPivots(), 1);
  // The dual basic solutions: none at the origin (every slack basic), the
  // row's dual at the other vertex.
  EXPECT_EQ(ve.DualVertexList()[1].Length(), 0);
  EXPECT_TRUE(ve.DualVertexList()[2].HasKey(-1));
  EXPECT_GT(status.ProgressCalls(), 0);
}

// With b_2 = 0 the origin is degenerate: it is recorded once for each of
// its lexicographically minimal bases.
TYPED_TEST(VertEnumTest, DegenerateOriginRecordedPerBasis) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 2, {1, 1, 1, -1});
  gVector<T> b = Vector<T>({-1, 0});
  TestStatus status;
  VertEnum<T> ve(A, b, status);
  std::vector<std::vector<double>> points = Points(ve);
  int origins = 0;
  std::set<std::vector<double>> distinct;
  for (const auto &p : points) {
    if (p[0] == 0 && p[1] == 0) origins++;
    distinct.insert(p);
  }
  EXPECT_EQ(origins, 2);
  // The polytope {y >= 0, y1 + y2 <= 1, y1 <= y2} has the vertices (0, 0),
  // (0, 1) and (1/2, 1/2).
  EXPECT_EQ(distinct, (std::set<std::vector<double>>{{0, 0}, {0, 1}, {0.5, 0.5}}));
  for (int n = 1; n <= ve.VertexList().Length(); n++)
    EXPECT_EQ(ve.VertexList()[n].Length(), 2) << "one entry per row";
}

TYPED_TEST(VertEnumTest, BadDimension) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(3, 1, {1, 2, 3});
  gVector<T> b = Vector<T>({-1, -1});
  TestStatus status;
  EXPECT_THROW(VertEnum<T>(A, b, status), typename VertEnum<T>::BadDim);
  EXPECT_EQ(status.GetCalls(), 0);
  EXPECT_EQ(typename VertEnum<T>::BadDim().Message(), gText("Bad Dimension in VertEnum"));
}

// Vertices ignores slack entries and gives 0 for column labels that are not
// basic.
TYPED_TEST(VertEnumTest, VerticesNegateColumnValues) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 3, {1, 1, 1, 2, 0, 1});
  gVector<T> b = Vector<T>({-2, -2});
  TestStatus status;
  VertEnum<T> ve(A, b, status);
  gList<gVector<T>> points;
  points.Append(gVector<T>(1, 1));  // appended to, not replaced
  ve.Vertices(points);
  ASSERT_EQ(points.Length(), ve.VertexList().Length() + 1);
  for (int n = 1; n <= ve.VertexList().Length(); n++) {
    const BFS<T> &bfs = ve.VertexList()[n];
    const gVector<T> &p = points[n + 1];
    ASSERT_EQ(p.First(), 1);
    ASSERT_EQ(p.Last(), 3);
    for (int j = 1; j <= 3; j++) EXPECT_EQ(p[j], bfs.HasKey(j) ? -bfs(j) : T(0));
    // Feasible: y >= 0 and A y <= -b.
    for (int i = 1; i <= 2; i++) {
      T lhs(0);
      for (int j = 1; j <= 3; j++) {
        EXPECT_GE(AsDouble(p[j]), -1e-12);
        lhs += A(i, j) * p[j];
      }
      EXPECT_LE(AsDouble(lhs), AsDouble(-b[i]) + 1e-12);
    }
  }
}

// An interrupt escapes the constructor at the poll it is raised at, and
// the tableau copies of the search are released in order.
TYPED_TEST(VertEnumTest, InterruptEndsTheSearch) {
  using T = TypeParam;
  gMatrix<T> A(4, 4);
  for (int i = 1; i <= 4; i++) A(i, i) = T(1);
  gVector<T> b(1, 4);
  b = T(-1);
  TestStatus full;
  VertEnum<T> ve(A, b, full);
  EXPECT_EQ(ve.VertexList().Length(), 16);
  const int polls = full.GetCalls();
  ASSERT_GT(polls, 4);
  for (int at : {1, 2, polls / 2, polls}) {
    TestStatus status;
    status.InterruptAtPoll(at);
    EXPECT_THROW(VertEnum<T>(A, b, status), gSignalBreak);
    EXPECT_EQ(status.GetCalls(), at);
  }
}

// The enumeration from a tableau writes its fixed trace on gout, replaces
// the tableau's costs and keeps blocked labels out of the search.
TYPED_TEST(VertEnumTest, FromTableauTraceAndBlockedLabels) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 2, {1, 0, 0, 1});
  gVector<T> b = Vector<T>({-1, -1});
  LPTableau<T> tab(A, b);
  tab.SetCost(Vector<T>({5, 7}));
  tab.Block(2);

  gStringOutput expected;
  expected << "\nin VertEnum(tab)\n" << tab << "\nb: " << b << "\nc: " << Vector<T>({1, 1})
           << "\nuc: " << Vector<T>({0, 0});

  gStringOutput trace;
  TestStatus status;
  {
    gRedirect capture(gout, trace);
    VertEnum<T> ve(tab, status);
    // Label 2 never enters: only the edge y2 = 0 of the square is searched.
    ExpectPoints(Points(ve), {{0, 0}, {1, 0}});
  }
  EXPECT_EQ(trace.Text(), expected.Text());
  EXPECT_TRUE(tab.GetCost() == Vector<T>({1, 1}));
  EXPECT_TRUE(tab.GetUnitCost() == Vector<T>({0, 0}));
}

// From a tableau whose basis is not the origin, the costs of the basic
// labels are 0 and the unit costs of basic slacks too.
TYPED_TEST(VertEnumTest, FromTableauCostsFollowTheBasis) {
  using T = TypeParam;
  gMatrix<T> A = Matrix<T>(2, 2, {1, 0, 0, 1});
  gVector<T> b = Vector<T>({-1, -1});
  LPTableau<T> tab(A, b);
  tab.SetCost(Vector<T>({1, 1}));
  tab.Pivot(1, 1);
  gStringOutput trace;
  TestStatus status;
  {
    gRedirect capture(gout, trace);
    VertEnum<T> ve(tab, status);
    EXPECT_GE(ve.VertexList().Length(), 1);
  }
  gStringOutput costs;
  costs << "\nc: " << Vector<T>({0, 1}) << "\nuc: " << Vector<T>({1, 0});
  const gText text = trace.Text();
  EXPECT_TRUE(text.Right(costs.Text().Length()) == costs.Text()) << (const char *)text;
}

// Both arithmetics find the same vertices, in the same order, on integer
// polytopes with repeated entries (degenerate vertices).
TEST(VertEnumAgreement, DoubleAndExact) {
  unsigned seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 3) + 1;
  };
  for (int trial = 0; trial < 20; trial++) {
    const int m = 3 + trial % 3, n = 3 + (trial / 3) % 3;
    gMatrix<double> Ad(m, n);
    gMatrix<Q> Aq(m, n);
    for (int i = 1; i <= m; i++)
      for (int j = 1; j <= n; j++) {
        const int v = next();
        Ad(i, j) = v;
        Aq(i, j) = Q(v);
      }
    gVector<double> bd(1, m);
    gVector<Q> bq(1, m);
    bd = -1.0;
    bq = Q(-1);
    TestStatus s1, s2;
    VertEnum<double> ved(Ad, bd, s1);
    VertEnum<Q> veq(Aq, bq, s2);
    ExpectPoints(Points(ved), Points(veq));
    EXPECT_EQ(ved.NumPivots(), veq.NumPivots());
  }
}

// The same on fractional matrices and right-hand sides with zero entries,
// where the exact tableau's common denominator is not 1 and the search
// starts on the perturbed right-hand side.
TEST(VertEnumAgreement, FractionalAndDegenerate) {
  std::mt19937 rng(424242u);
  for (int trial = 0; trial < 40; trial++) {
    const int m = 2 + static_cast<int>(rng() % 4), n = 2 + static_cast<int>(rng() % 4);
    gMatrix<double> Ad(m, n);
    gMatrix<Q> Aq(m, n);
    for (int i = 1; i <= m; i++)
      for (int j = 1; j <= n; j++) {
        const Q v(static_cast<long>(rng() % 5), 1 + static_cast<long>(rng() % 2));
        Aq(i, j) = v;
        Ad(i, j) = v.ToDouble();
      }
    gVector<double> bd(1, m);
    gVector<Q> bq(1, m);
    for (int i = 1; i <= m; i++) {
      bq[i] = (rng() % 3 == 0) ? Q(0) : Q(-1 - static_cast<long>(rng() % 2), 2L);
      bd[i] = bq[i].ToDouble();
    }
    TestStatus s1, s2;
    VertEnum<double> ved(Ad, bd, s1);
    VertEnum<Q> veq(Aq, bq, s2);
    ExpectPoints(Points(ved), Points(veq));
    EXPECT_EQ(ved.NumPivots(), veq.NumPivots());
  }
}

// The exact tableau pivots in machine words while its integers fit them and
// in big integers beyond. Scaling A by a positive k maps every vertex y to
// y / k and scales every quantity the search compares by a positive factor,
// so the scaled polytopes must give the same vertices, divided, in the same
// order and with the same pivots, whether their integers stay in words,
// cross the word size during the search or start beyond it. Every pivot of
// the scaled runs is checked against the tableau's rational invariants.
TEST(VertEnumAgreement, WordAndBigIntegersTakeOneSearch) {
  const gInteger two(2), three(3);
  struct Scaling {
    const char *name;
    Q factor;
  };
  const std::vector<Scaling> scalings = {
      {"2^31 + 11", Q(Pow(two, 31) + gInteger(11))},
      {"2^62 - 57", Q(Pow(two, 62) - gInteger(57))},
      {"3^45", Q(Pow(three, 45))},
      {"1 / (2^40 + 15)", Q(gInteger(1), Pow(two, 40) + gInteger(15))},
      {"2^70 / 3^30", Q(Pow(two, 70), Pow(three, 30))},
  };
  std::mt19937 rng(20261227u);
  CheckEveryPivot check;
  for (int trial = 0; trial < 24; trial++) {
    const int m = 3 + static_cast<int>(rng() % 5), n = 3 + static_cast<int>(rng() % 5);
    gMatrix<Q> A(m, n);
    for (int i = 1; i <= m; i++)
      for (int j = 1; j <= n; j++)
        A(i, j) = Q(1 + static_cast<long>(rng() % 100), trial % 2 ? 100L : 1L);
    gVector<Q> b(1, m);
    b = Q(-1);
    TestStatus status;
    VertEnum<Q> plain(A, b, status);
    gList<gVector<Q>> want;
    plain.Vertices(want);
    for (const Scaling &scaling : scalings) {
      SCOPED_TRACE(std::string(scaling.name) + ", trial " + std::to_string(trial));
      gMatrix<Q> scaled(A);
      for (int i = 1; i <= m; i++)
        for (int j = 1; j <= n; j++) scaled(i, j) *= scaling.factor;
      VertEnum<Q> big(scaled, b, status);
      gList<gVector<Q>> got;
      big.Vertices(got);
      EXPECT_EQ(big.NumPivots(), plain.NumPivots());
      ASSERT_EQ(got.Length(), want.Length());
      for (int v = 1; v <= want.Length(); v++)
        for (int j = 1; j <= n; j++)
          ASSERT_TRUE(got[v][j] * scaling.factor == want[v][j])
              << "vertex " << v << " coordinate " << j;
    }
  }
  EXPECT_GT(CheckEveryPivot::Checks(), 0);
}

}  // namespace
