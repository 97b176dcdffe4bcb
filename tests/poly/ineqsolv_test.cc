// The inequality solver: systems with and without solutions in a box, the
// tolerance of the centre test, progress and interrupts, refusals, and the
// boxes too small to split.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/gstatus.h"
#include "poly/gpolylst.h"
#include "poly/ineqsolv.h"
#include "poly/polytest_util.h"
#include "poly/rectangl.h"
#include "support/teststatus.h"

namespace {

// Polls allowed to one search (one per box), far above what these need, so
// that a search that never ends fails at once with the budget's message.
constexpr int kPollBudget = 200000;

using polytest::Point;
using polytest::Poly;
using polytest::Term;

struct Case {
  const char *name;
  int dim;
  std::vector<std::vector<Term>> polys;
  bool exists;
  bool atFirstBox;  // decided without splitting the unit box
};

const std::vector<Case> kCases = {
    {"NoInequalities", 1, {}, true, true},
    // The centre value 0 passes at once.
    {"CentreOnTheBoundary", 1, {{{1, {1}}, {-0.5, {0}}}}, true, true},
    // The only solution is 0.3: found once a centre comes within 1e-3 of it.
    {"SinglePointSolution", 1, {{{-1, {2}}, {0.6, {1}}, {-0.09, {0}}}}, true, false},
    // Multiaffine and negative at both vertices.
    {"NegativeAtEveryVertex", 1, {{{-1, {1}}, {-1, {0}}}}, false, true},
    // The largest value is -2e-6, beyond the tolerance: boxes near 0.3 are
    // excluded once the bound is tight enough.
    {"JustOutOfTolerance", 1, {{{-1, {2}}, {0.6, {1}}, {-0.090002, {0}}}}, false, false},
    // x >= 0.3 and x <= 0.29: no common point.
    {"DisjointHalfLines", 1, {{{1, {1}}, {-0.3, {0}}}, {{-1, {1}}, {0.29, {0}}}}, false, false},
    // x1 <= 0.4 and x1 + x2 >= 1.2: the corner region near (0.4, 1).
    {"CornerRegion",
     2,
     {{{-1, {1, 0}}, {0.4, {0, 0}}}, {{1, {1, 0}}, {1, {0, 1}}, {-1.2, {0, 0}}}},
     true,
     false},
    // x1 <= 0.4 and x1 + x2 >= 1.5: empty in the unit square.
    {"EmptyRegion",
     2,
     {{{-1, {1, 0}}, {0.4, {0, 0}}}, {{1, {1, 0}}, {1, {0, 1}}, {-1.5, {0, 0}}}},
     false,
     false},
};

class IneqSolvCases : public ::testing::TestWithParam<Case> {};

TEST_P(IneqSolvCases, DecidesWhetherASolutionExists) {
  const Case &c = GetParam();
  gSpace space(c.dim);
  term_order order(&space, lex);
  gPolyList<gDouble> system(&space, &order);
  for (const auto &p : c.polys) system += Poly(space, order, p);

  TestStatus status(kPollBudget);
  IneqSolv<gDouble> solver(system, status);
  gVector<gDouble> sample = Point(std::vector<double>(c.dim, 7.0));
  const gRectangle<gDouble> box(Point(std::vector<double>(c.dim, 0.0)),
                                Point(std::vector<double>(c.dim, 1.0)));
  EXPECT_EQ(solver.SolutionExists(box, sample), c.exists);
  if (c.atFirstBox)
    EXPECT_EQ(status.GetCalls(), 1);
  else
    EXPECT_GT(status.GetCalls(), 1);
  // One progress report of one half per box, then the poll.
  EXPECT_EQ(status.ProgressCalls(), status.GetCalls());
  EXPECT_EQ(status.LastProgress(), 0.5);
  for (int i = 1; i <= c.dim; i++) EXPECT_EQ(sample[i].ToDouble(), 7.0);
}

INSTANTIATE_TEST_SUITE_P(IneqSolv, IneqSolvCases, ::testing::ValuesIn(kCases),
                         [](const auto &p) { return std::string(p.param.name); });

class IneqSolvTest : public ::testing::Test {
 protected:
  gSpace space{1};
  term_order order{&space, lex};
  TestStatus status{kPollBudget};

  gPolyList<gDouble> System(const std::vector<std::vector<Term>> &polys) {
    gPolyList<gDouble> system(&space, &order);
    for (const auto &p : polys) system += Poly(space, order, p);
    return system;
  }
};

TEST_F(IneqSolvTest, IsASolutionForgivesOneMillionth) {
  IneqSolv<gDouble> solver(System({{{1, {1}}, {-0.5, {0}}}, {{1, {0}}}}), status);
  EXPECT_TRUE(solver.IsASolution(Point({0.5})));
  EXPECT_TRUE(solver.IsASolution(Point({0.4999995})));
  EXPECT_FALSE(solver.IsASolution(Point({0.499998})));
}

TEST_F(IneqSolvTest, InterruptPassesOut) {
  IneqSolv<gDouble> solver(System({{{-1, {2}}, {0.6, {1}}, {-0.09, {0}}}}), status);
  gVector<gDouble> sample(1);
  status.InterruptAtPoll(2);
  EXPECT_THROW(solver.SolutionExists(gRectangle<gDouble>(Point({0.0}), Point({1.0})), sample),
               gSignalBreak);
}

TEST_F(IneqSolvTest, RefusesABoxOfAnotherDimension) {
  IneqSolv<gDouble> solver(System({{{1, {1}}}}), status);
  gVector<gDouble> sample(2);
  EXPECT_THROW(
      solver.SolutionExists(gRectangle<gDouble>(Point({0.0, 0.0}), Point({1.0, 1.0})), sample),
      IneqSolv<gDouble>::BadRequest);
}

// A steep polynomial on a box one double wide: negative at the centre, not
// provably negative, and the halves would be the box itself.  The branch
// ends with no solution instead of revisiting the box for ever.
TEST_F(IneqSolvTest, BoxAtDoubleResolutionEndsItsBranch) {
  IneqSolv<gDouble> solver(System({{{1e13, {1}}, {-1e13 - 1e-3, {0}}}}), status);
  gVector<gDouble> sample(1);
  const gRectangle<gDouble> box(Point({1.0}), Point({std::nextafter(1.0, 2.0)}));
  EXPECT_FALSE(solver.SolutionExists(box, sample));
  EXPECT_EQ(status.GetCalls(), 1);
}

}  // namespace
