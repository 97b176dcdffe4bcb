// The root finder: roots and their order on small systems with known
// roots, the cases where the uniqueness test must not close a box holding
// a second root, inequalities, the wanted number of roots, the subdivision
// budget, interrupts and the failures that leave the found roots alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/gsmatrix.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "poly/gpolylst.h"
#include "poly/polytest_util.h"
#include "poly/quiksolv.h"
#include "poly/rectangl.h"
#include "support/phc.h"
#include "support/teststatus.h"

namespace {

using polytest::Point;
using polytest::Poly;
using polytest::Term;
using Roots = std::vector<std::vector<double>>;

// Polls allowed to one search (one per box), far above what these need, so
// that a search that never ends fails at once with the budget's message.
constexpr int kPollBudget = 200000;

class QuikSolvTest : public ::testing::Test {
 protected:
  gSpace space1{1}, space2{2};
  term_order order1{&space1, lex}, order2{&space2, lex};
  TestStatus status{kPollBudget};

  gPolyList<gDouble> System1(const std::vector<std::vector<Term>> &polys) {
    gPolyList<gDouble> system(&space1, &order1);
    for (const auto &p : polys) system += Poly(space1, order1, p);
    return system;
  }
  gPolyList<gDouble> System2(const std::vector<std::vector<Term>> &polys) {
    gPolyList<gDouble> system(&space2, &order2);
    for (const auto &p : polys) system += Poly(space2, order2, p);
    return system;
  }
  static gRectangle<gDouble> Box(std::vector<double> lo, std::vector<double> hi) {
    return gRectangle<gDouble>(Point(lo), Point(hi));
  }
  static gRectangle<gDouble> UnitBox(int n) {
    return Box(std::vector<double>(n, 0.0), std::vector<double>(n, 1.0));
  }
  static Roots Found(const QuikSolv<gDouble> &solver) {
    Roots out;
    const gList<gVector<gDouble>> &roots = solver.FoundRoots();
    for (int k = 1; k <= roots.Length(); k++) {
      std::vector<double> root;
      for (int i = 1; i <= roots[k].Length(); i++) root.push_back(roots[k][i].ToDouble());
      out.push_back(root);
    }
    return out;
  }
};

void ExpectRoots(const Roots &found, const Roots &expected, double tol = 1e-9) {
  ASSERT_EQ(found.size(), expected.size());
  for (size_t k = 0; k < found.size(); k++) {
    ASSERT_EQ(found[k].size(), expected[k].size());
    for (size_t i = 0; i < found[k].size(); i++)
      EXPECT_NEAR(found[k][i], expected[k][i], tol) << "root " << k + 1 << ", coordinate " << i + 1;
  }
}

TEST_F(QuikSolvTest, NoVariablesGivesTheEmptyRoot) {
  gSpace space0(0);
  term_order order0(&space0, lex);
  gPolyList<gDouble> system(&space0, &order0);
  QuikSolv<gDouble> solver(system, status);
  EXPECT_TRUE(
      solver.FindRoots(gRectangle<gDouble>(gVector<gDouble>(0), gVector<gDouble>(0)), 10, 0));
  ASSERT_EQ(solver.FoundRoots().Length(), 1);
  EXPECT_EQ(solver.FoundRoots()[1].Length(), 0);
}

// One equation on [0,1]: the roots in the order the search meets them.
// Orthant 1 of an interval is its upper half, so upper roots come first.
struct Univariate {
  const char *name;
  std::vector<Term> poly;
  Roots roots;
};

const std::vector<Univariate> kUnivariate = {
    // The centre is a root at once (polishing leaves it there).
    {"CentreIsRoot", {{1, {1}}, {-0.5, {0}}}, {{0.5}}},
    // Unique at the centre: radius 0.5, nonlinear bound 0.25; -0.5 lies outside.
    {"SquareMinusQuarter", {{1, {2}}, {-0.25, {0}}}, {{0.5}}},
    // Singular at the centre; the retreat leaves the doubled box, so the box
    // is split, and the upper half yields its root first.
    {"SingularCentre", {{1, {2}}, {-1, {1}}}, {{1.0}, {0.0}}},
    // A negative leading coefficient: a bound that let the signs of the
    // nonlinear coefficients cancel would close [0,1] on one root.
    {"NegativeLeading", {{-1, {2}}, {1.35, {1}}, {-0.405, {0}}}, {{0.9}, {0.45}}},
    // The root 0.5 lies on the face of both halves: listed once.
    {"RootOnCommonFace", {{1, {2}}, {-1.4, {1}}, {0.45, {0}}}, {{0.9}, {0.5}}},
    // Two roots 4.5e-4 apart with a small derivative between them: the box
    // must be measured with the Jacobian, not its inverse, or points between
    // the roots pass for thousands of distinct roots.
    {"NearlyCoincident",
     {{2.08814688292101001e-02, {0}},
      {-3.34077291540340660e-01, {1}},
      {1.46445503318938197e+00, {2}},
      {-1.0, {3}}},
     {{0.132099559505807}, {0.131650790185171}}},
};

class UnivariateRoots : public QuikSolvTest, public ::testing::WithParamInterface<Univariate> {};

TEST_P(UnivariateRoots, FindsEveryRootInOrder) {
  QuikSolv<gDouble> solver(System1({GetParam().poly}), status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(1), INT_MAX, 0));
  ExpectRoots(Found(solver), GetParam().roots, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(QuikSolv, UnivariateRoots, ::testing::ValuesIn(kUnivariate),
                         [](const auto &p) { return std::string(p.param.name); });

// In the coordinates of the uniqueness test the second root lies along an
// anti-diagonal offset of the box.  Offsets taken only as distances
// (upper - c and c - lower, both positive) see nothing of that direction and
// would close [0,1]^2 on the centre root alone.
TEST_F(QuikSolvTest, TwoVariablesNeedTheSignedVertexOffsets) {
  // L = x1 - x2; f1 = L + 2.5 L^2, f2 = (x1 - 0.5) - 0.9 (x2 - 0.5) + 2.5 L^2.
  const std::vector<Term> square = {{2.5, {2, 0}}, {-5, {1, 1}}, {2.5, {0, 2}}};
  std::vector<Term> f1 = {{1, {1, 0}}, {-1, {0, 1}}};
  std::vector<Term> f2 = {{-0.05, {0, 0}}, {1, {1, 0}}, {-0.9, {0, 1}}};
  f1.insert(f1.end(), square.begin(), square.end());
  f2.insert(f2.end(), square.begin(), square.end());
  QuikSolv<gDouble> solver(System2({f1, f2}), status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(2), INT_MAX, 0));
  ExpectRoots(Found(solver), {{0.5, 0.5}, {0.1, 0.5}});
}

// Two independent equations with negative leading coefficients: the signs
// must not cancel in two variables either.
TEST_F(QuikSolvTest, TwoVariablesProductOfQuadratics) {
  const std::vector<Term> f1 = {{-1, {2, 0}}, {1.35, {1, 0}}, {-0.405, {0, 0}}};
  const std::vector<Term> f2 = {{-1, {0, 2}}, {1.1, {0, 1}}, {-0.28, {0, 0}}};
  QuikSolv<gDouble> solver(System2({f1, f2}), status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(2), INT_MAX, 0));
  Roots found = Found(solver);
  ASSERT_EQ(found.size(), 4u);
  for (double x1 : {0.45, 0.9})
    for (double x2 : {0.4, 0.7}) {
      int matches = 0;
      for (const auto &r : found)
        if (std::abs(r[0] - x1) < 1e-9 && std::abs(r[1] - x2) < 1e-9) matches++;
      EXPECT_EQ(matches, 1) << "(" << x1 << ", " << x2 << ")";
    }
}

TEST_F(QuikSolvTest, WantedNumberOfRootsStopsTheSearch) {
  QuikSolv<gDouble> solver(System1({{{1, {2}}, {-1, {1}}}}), status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(1), INT_MAX, 1));
  ExpectRoots(Found(solver), {{1.0}});
}

TEST_F(QuikSolvTest, InequalityDropsTheRootsThatViolateIt) {
  // x^2 - x = 0 subject to 0.5 - x >= 0: the root 1 is dropped.
  QuikSolv<gDouble> solver(System1({{{1, {2}}, {-1, {1}}}, {{0.5, {0}}, {-1, {1}}}}), status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(1), INT_MAX, 0));
  ExpectRoots(Found(solver), {{0.0}});
}

// The budget counts the boxes visited below the top one; a search that
// needs all of it reports failure, and a failed search keeps the roots of
// the last successful one.
TEST_F(QuikSolvTest, BudgetCountsTheBoxesBelowTheTop) {
  QuikSolv<gDouble> solver(System1({{{1, {2}}, {-1, {1}}}}), status);
  EXPECT_FALSE(solver.FindRoots(UnitBox(1), 0, 0));
  EXPECT_EQ(solver.FoundRoots().Length(), 0);

  ASSERT_TRUE(solver.FindRoots(UnitBox(1), INT_MAX, 0));
  const int boxesBelowTop = status.GetCalls() - 2;  // one poll per box, two tops
  ASSERT_GT(boxesBelowTop, 0);

  EXPECT_FALSE(solver.FindRoots(UnitBox(1), boxesBelowTop, 0));
  EXPECT_EQ(solver.FoundRoots().Length(), 2);
  EXPECT_FALSE(solver.FindRoots(UnitBox(1), 0, 0));
  EXPECT_EQ(solver.FoundRoots().Length(), 2);
  EXPECT_TRUE(solver.FindRoots(UnitBox(1), boxesBelowTop + 1, 0));
  EXPECT_EQ(solver.FoundRoots().Length(), 2);
}

// x^2 - 4x - 3 on [0, 6], root 2 + sqrt(7): Newton from the top box's
// centre 3 overshoots and its residual grows, which ends that run at once,
// so the top is split; the upper half [3, 6] holds the root, the lower half
// is excluded. Three polls, two of them boxes below the top: a budget of 1
// or 2 ends the search with no root. Newton runs that carried on past a
// growing residual would settle the boxes otherwise.
TEST_F(QuikSolvTest, NewtonStopsWhereTheResidualGrows) {
  QuikSolv<gDouble> solver(System1({{{1, {2}}, {-4, {1}}, {-3, {0}}}}), status);
  ASSERT_TRUE(solver.FindRoots(Box({0}, {6}), INT_MAX, 0));
  EXPECT_EQ(status.GetCalls(), 3);
  ExpectRoots(Found(solver), {{2 + std::sqrt(7.0)}}, 1e-12);

  for (int budget : {1, 2}) {
    QuikSolv<gDouble> limited(System1({{{1, {2}}, {-4, {1}}, {-3, {0}}}}), status);
    EXPECT_FALSE(limited.FindRoots(Box({0}, {6}), budget, 0)) << "budget " << budget;
    EXPECT_EQ(limited.FoundRoots().Length(), 0) << "budget " << budget;
  }
  QuikSolv<gDouble> enough(System1({{{1, {2}}, {-4, {1}}, {-3, {0}}}}), status);
  EXPECT_TRUE(enough.FindRoots(Box({0}, {6}), 3, 0));
  EXPECT_EQ(enough.FoundRoots().Length(), 1);
}

TEST_F(QuikSolvTest, InterruptLeavesFindRootsAndKeepsTheRoots) {
  QuikSolv<gDouble> solver(System1({{{1, {2}}, {-1, {1}}}}), status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(1), INT_MAX, 0));
  for (int poll : {1, 3}) {
    status.Reset();
    status.InterruptAtPoll(poll);
    EXPECT_THROW(solver.FindRoots(Box({0.0}, {0.75}), INT_MAX, 0), gSignalBreak);
    EXPECT_EQ(solver.FoundRoots().Length(), 2);
  }
}

// (x - 0.5)^2: the Jacobian is singular at the root, which lies on the face
// of the first two halves. Each half polishes its own approximation, within
// the Newton uncertainty of the other: the root is listed once. The top
// box's centre is that root, where the Jacobian cannot be inverted: the box
// is split, not left undecided. Double roots off the faces are found too.
TEST_F(QuikSolvTest, ADoubleRootInOneVariableIsListedOnce) {
  for (double a : {0.5, 0.3, 0.7, 0.123456}) {
    QuikSolv<gDouble> solver(System1({{{1, {2}}, {-2 * a, {1}}, {a * a, {0}}}}), status);
    ASSERT_TRUE(solver.FindRoots(UnitBox(1), INT_MAX, 0)) << a;
    ExpectRoots(Found(solver), {{a}}, 1e-8);
    EXPECT_EQ(solver.UndecidedBoxes(), 0) << a;
  }
}

// Systems with a continuum of roots in the box. Every box along it leads to
// a singular root and none can be settled; the search used to split them
// down to the resolution of double, for ever in practice. It must end,
// report the undecided boxes, and still list the isolated roots elsewhere.
struct Continuum {
  const char *name;
  int n;
  std::vector<std::vector<Term>> polys;
  Roots isolated;  // the roots off the continuum, in the search's order
};

const std::vector<Continuum> kContinua = {
    // The equation of a player who is indifferent whatever the others do:
    // every point of [0, 1] is a root.
    {"ZeroPolynomial", 1, {{}}, {}},
    {"EveryPointOfTheSquare", 2, {{}, {}}, {}},
    // (x - y)(1 + x) = (x - y)(2 + y) = 0: the diagonal, where the Jacobian
    // is singular; off it Newton's steps run along the diagonal, out of the
    // box.
    {"LineOfRoots",
     2,
     {{{1, {1, 0}}, {-1, {0, 1}}, {1, {2, 0}}, {-1, {1, 1}}},
      {{2, {1, 0}}, {-2, {0, 1}}, {1, {1, 1}}, {-1, {0, 2}}}},
     {}},
    // x - y = 2x - 2y = 0: the Jacobian is singular everywhere.
    {"DependentEquations", 2, {{{1, {1, 0}}, {-1, {0, 1}}}, {{2, {1, 0}}, {-2, {0, 1}}}}, {}},
    // g (1 + x) = g (2 + y) = 0, g = (x - 0.5)^2 + (y - 0.5)^2 - 0.09.
    {"CircleOfRoots",
     2,
     {{{1, {2, 0}}, {-1, {1, 0}}, {1, {0, 2}}, {-1, {0, 1}}, {0.41, {0, 0}}, {1, {3, 0}},
       {-1, {2, 0}}, {1, {1, 2}}, {-1, {1, 1}}, {0.41, {1, 0}}},
      {{2, {2, 0}}, {-2, {1, 0}}, {2, {0, 2}}, {-2, {0, 1}}, {0.82, {0, 0}}, {1, {2, 1}},
       {-1, {1, 1}}, {1, {0, 3}}, {-1, {0, 2}}, {0.41, {0, 1}}}},
     {}},
    // (x - y)(x - 0.2) = (x - y)(y - 0.7) = 0: the diagonal and (0.2, 0.7).
    {"LineAndAnIsolatedRoot",
     2,
     {{{1, {2, 0}}, {-1, {1, 1}}, {-0.2, {1, 0}}, {0.2, {0, 1}}},
      {{1, {1, 1}}, {-1, {0, 2}}, {-0.7, {1, 0}}, {0.7, {0, 1}}}},
     {{0.2, 0.7}}},
    // p (1, 1 + x, 2 + y) = 0, p = x + y + z - 1.5: a plane.
    {"PlaneOfRoots",
     3,
     {{{1, {1, 0, 0}}, {1, {0, 1, 0}}, {1, {0, 0, 1}}, {-1.5, {0, 0, 0}}},
      {{1, {1, 0, 0}}, {1, {0, 1, 0}}, {1, {0, 0, 1}}, {-1.5, {0, 0, 0}}, {1, {2, 0, 0}},
       {1, {1, 1, 0}}, {1, {1, 0, 1}}, {-1.5, {1, 0, 0}}},
      {{2, {1, 0, 0}}, {2, {0, 1, 0}}, {2, {0, 0, 1}}, {-3, {0, 0, 0}}, {1, {1, 1, 0}},
       {1, {0, 2, 0}}, {1, {0, 1, 1}}, {-1.5, {0, 1, 0}}}},
     {}},
};

class ContinuumOfRoots : public QuikSolvTest, public ::testing::WithParamInterface<Continuum> {};

TEST_P(ContinuumOfRoots, EndsAndReportsTheUndecidedBoxes) {
  const Continuum &c = GetParam();
  gSpace space(c.n);
  term_order order(&space, lex);
  gPolyList<gDouble> system(&space, &order);
  for (const auto &p : c.polys) system += Poly(space, order, p);
  TestStatus budget(20000);  // a few thousand boxes at most
  QuikSolv<gDouble> solver(system, budget);
  ASSERT_TRUE(solver.FindRoots(UnitBox(c.n), INT_MAX, 0));
  EXPECT_GT(solver.UndecidedBoxes(), 0);
  // Even a continuum filling the box ends in at most 2^10 undecided boxes.
  EXPECT_LE(solver.UndecidedBoxes(), 1 << 10);
  ExpectRoots(Found(solver), c.isolated, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(QuikSolv, ContinuumOfRoots, ::testing::ValuesIn(kContinua),
                         [](const auto &p) { return std::string(p.param.name); });

// A singular Jacobian alone is no continuum: x - 0.4 = x - 0.45 = 0 has one
// everywhere and no root at all, which splitting proves, as it did before.
TEST_F(QuikSolvTest, ParallelEquationsWithoutACommonRootAreExcluded) {
  QuikSolv<gDouble> solver(System2({{{1, {1, 0}}, {-0.4, {0, 0}}}, {{1, {1, 0}}, {-0.45, {0, 0}}}}),
                           status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(2), INT_MAX, 0));
  EXPECT_EQ(solver.FoundRoots().Length(), 0);
  EXPECT_EQ(solver.UndecidedBoxes(), 0);
}

// (x - 0.5)^2 = y - 0.3 = 0: an isolated double root, but in two variables
// its Jacobian is rank-deficient like a continuum's, and no box about it
// can be settled. The search used to split them for ever; it now ends and
// reports them.
TEST_F(QuikSolvTest, ADoubleRootInTwoVariablesEndsUndecided) {
  TestStatus budget(20000);
  QuikSolv<gDouble> solver(
      System2({{{1, {2, 0}}, {-1, {1, 0}}, {0.25, {0, 0}}}, {{1, {0, 1}}, {-0.3, {0, 0}}}}),
      budget);
  ASSERT_TRUE(solver.FindRoots(UnitBox(2), INT_MAX, 0));
  EXPECT_GT(solver.UndecidedBoxes(), 0);
}

// The cases where the search lost a root, never ended, gave up on a
// singular Jacobian or returned a root unpolished.
struct Regression {
  const char *name;
  std::vector<double> roots;  // planted, all in [0, 1]
  double scale;
};

TEST_F(QuikSolvTest, RegressionsOfTheRootFinder) {
  const Regression cases[] = {
      // Squared corner offsets below 1e-9: a tolerant maximum kept the last
      // corner, not the farthest, and closed [0, 1]'s orthant on one root.
      {"close pair 0.7, 0.702", {0.7, 0.702}, 1.0},
      // 0.5 lies on the face of the first two halves; Newton stopped just
      // outside one of them before polishing, and the search never ended.
      {"close pair with a root on a face", {0.5, 0.502}, 1.0},
      // |f| below 1e-9 at the centre 0.4375: the centre was taken as the
      // root without polishing.
      {"root beside a box centre", {0.4374964, 0.4376}, 1.0},
  };
  for (const Regression &c : cases) {
    rootfind::Poly p = rootfind::FromRoots(c.roots, c.scale);
    std::vector<Term> terms;
    for (const auto &t : p) terms.push_back({t.coef, t.exps});
    TestStatus budget(kPollBudget);
    QuikSolv<gDouble> solver(System1({terms}), budget);
    ASSERT_TRUE(solver.FindRoots(UnitBox(1), 100000, 0)) << c.name;
    Roots expected;
    for (auto it = c.roots.rbegin(); it != c.roots.rend(); ++it) expected.push_back({*it});
    ExpectRoots(Found(solver), expected, 1e-12);
    EXPECT_EQ(solver.UndecidedBoxes(), 0) << c.name;
  }

  // A singular Jacobian at a box's test point ("Attempted to invert a
  // singular matrix") ended the whole search; the box is split instead.
  const std::vector<Term> sextic = {{-0.99965107960365729, {0}}, {7.270662850087243, {1}},
                                    {-21.501085014105925, {2}},  {33.223405387108606, {3}},
                                    {-28.530761032679791, {4}},  {13.111734455182194, {5}},
                                    {-2.5812007474052301, {6}}};
  QuikSolv<gDouble> solver(System1({sextic}), status);
  ASSERT_TRUE(solver.FindRoots(UnitBox(1), 100000, 0));
  Roots found = Found(solver);
  std::sort(found.begin(), found.end());
  ASSERT_EQ(found.size(), 4u);
  const double approximately[] = {0.5151, 0.6207, 0.7699, 0.8738};
  for (int k = 0; k < 4; k++) EXPECT_NEAR(found[k][0], approximately[k], 1e-4);
  for (const auto &r : found) EXPECT_LT(std::fabs(polytest::Value(sextic, Point(r))), 1e-12);
}

TEST_F(QuikSolvTest, RefusesRequestsItCannotServe) {
  QuikSolv<gDouble> underdetermined(System2({{{1, {1, 0}}, {-0.5, {0, 0}}}}), status);
  try {
    underdetermined.FindRoots(UnitBox(2), INT_MAX, 0);
    ADD_FAILURE() << "no exception";
  } catch (const gException &e) {
    EXPECT_STREQ(e.Message(), "QuikSolv: the system has fewer polynomials than variables");
  }

  QuikSolv<gDouble> square(System1({{{1, {1}}, {-0.5, {0}}}}), status);
  EXPECT_THROW(square.FindRoots(UnitBox(2), INT_MAX, 0), QuikSolv<gDouble>::BadRequest);
}

// A box whose sides are at the resolution of double cannot be split into
// smaller ones; the search ends there instead of revisiting it for ever.
TEST_F(QuikSolvTest, BoxAtDoubleResolutionEndsItsBranch) {
  QuikSolv<gDouble> solver(System1({{{1, {2}}, {-1, {1}}}}), status);
  EXPECT_TRUE(solver.FindRoots(Box({1.0}, {std::nextafter(1.0, 2.0)}), INT_MAX, 0));
  EXPECT_EQ(status.GetCalls(), 1);
}

// The solvers print the system as given, not the scaled copy the search
// works on.
TEST_F(QuikSolvTest, EquationsAreTheSystemAsGiven) {
  const gPolyList<gDouble> system = System1({{{4, {2}}, {-2, {1}}}, {{3, {0}}}});
  QuikSolv<gDouble> solver(system, status);
  gStringOutput given, kept;
  given << system;
  kept << solver.Equations();
  EXPECT_EQ(std::string(static_cast<const char *>(kept.Text())),
            std::string(static_cast<const char *>(given.Text())));
  EXPECT_EQ(solver.Equations().Length(), 2);
}

}  // namespace
