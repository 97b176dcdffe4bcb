// The line minimisation and the two minimisers: the interval and bracket
// rules, the limit point at the interval's end, the errors, the stopping
// rules, and one traced run pinned by a golden file.

#include "solvers/gfuncmin.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/golden.h"
#include "support/teststatus.h"

namespace {

// Checks LineMin, DFP and Powell on functions whose minimum is known beforehand, so the point, the
// value and the iteration count can each be predicted. The small builders turn brace lists into
// vectors counted from 1, and into points cut into segments that each hold one probability vector.
// The two test functions count their evaluations, and Quadratic also keeps the points, which lets
// a test see where a search looked. The minimisers overwrite the start they are given, so each run
// builds its own.
gArray<int> Lengths(std::initializer_list<int> l) {
  gArray<int> a(static_cast<int>(l.size()));
  int i = 1;
  for (int x : l) a[i++] = x;
  return a;
}

// The values fill the segments in flat order: with lengths 3 and 2, p[4] is the first entry of the
// second segment. There must be no more values than the lengths add up to.
gPVector<double> Point(std::initializer_list<int> lengths, std::initializer_list<double> v) {
  gPVector<double> p(Lengths(lengths));
  int i = 1;
  for (double x : v) p[i++] = x;
  return p;
}

gVector<double> Vec(std::initializer_list<double> v) {
  gVector<double> x(static_cast<int>(v.size()));
  int i = 1;
  for (double e : v) x[i++] = e;
  return x;
}

// sum (x_i - c_i)^2 with its gradient; records every point it is asked for.
class Quadratic : public gC2Function<double> {
 public:
  // w_ is built from the member c_, not from the moved-from argument, which works because c_ is
  // declared first. The copy only supplies the length; the body then sets each weight to 1.
  explicit Quadratic(gVector<double> c) : c_(std::move(c)), w_(c_) { w_ = 1.0; }
  Quadratic(gVector<double> c, gVector<double> w) : c_(std::move(c)), w_(std::move(w)) {}
  double Value(const gVector<double> &x) override {
    ++evals;
    points.push_back(x);
    double s = 0.0;
    for (int i = x.First(); i <= x.Last(); i++) s += w_[i] * (x[i] - c_[i]) * (x[i] - c_[i]);
    return s;
  }
  // Gradient calls are not counted in evals, so the counts in the tests are value evaluations
  // alone. g must already have the index range of x.
  bool Gradient(const gVector<double> &x, gVector<double> &g) override {
    for (int i = x.First(); i <= x.Last(); i++) g[i] = 2.0 * w_[i] * (x[i] - c_[i]);
    return true;
  }
  bool HasHessian() const override { return true; }

  int evals = 0;
  std::vector<gVector<double>> points;

 private:
  gVector<double> c_;
  gVector<double> w_;
};

// The last coordinate: decreases all the way to the end of any direction
// that takes weight off it.
class LastCoordinate : public gFunction<double> {
 public:
  // Being linear, it has no interior minimum along such a direction, so no bracket can ever close
  // around one.
  double Value(const gVector<double> &x) override {
    ++evals;
    return x[x.Last()];
  }
  int evals = 0;
};

// The segment means are (1 + 2 + 3) / 3 = 2 and (10 + 20) / 2 = 15, and each entry loses the mean
// of its own segment.
TEST(ProjectSegments, EverySegmentSumsToZero) {
  gVector<double> v = Vec({1, 2, 3, 10, 20});
  ProjectSegments(v, Lengths({3, 2}));
  EXPECT_DOUBLE_EQ(v[1], -1);
  EXPECT_DOUBLE_EQ(v[2], 0);
  EXPECT_DOUBLE_EQ(v[3], 1);
  EXPECT_DOUBLE_EQ(v[4], -5);
  EXPECT_DOUBLE_EQ(v[5], 5);
}

// The rows checked equal unit vectors less their segment mean: (1, 0) becomes (0.5, -0.5), while
// the lone entry of the second segment becomes 1 - 1 = 0.
TEST(InitPowellDirections, RowsMoveWeightInsideOneSegment) {
  gMatrix<double> d(3, 3);
  InitPowellDirections(d, Lengths({2, 1}));
  EXPECT_DOUBLE_EQ(d(1, 1), 0.5);
  EXPECT_DOUBLE_EQ(d(1, 2), -0.5);
  EXPECT_DOUBLE_EQ(d(1, 3), 0.0);
  EXPECT_DOUBLE_EQ(d(2, 1), -0.5);
  EXPECT_DOUBLE_EQ(d(3, 3), 0.0);
}

TEST(LineMin, NegligibleDirectionLeavesThePoint) {
  for (bool constrained : {false, true}) {
    SCOPED_TRACE(constrained);
    Quadratic f(Vec({0.2, 0.8}));
    gVector<double> p = Vec({0.5, 0.5});
    // Adding 1e-201 to 0.5 gives exactly 0.5 in double precision, so the exact comparisons below
    // hold. The value there is 0.3 squared twice, 0.18.
    gVector<double> xi = Vec({1e-201, -1e-201});
    double fret = -1;
    LineMin(f, p, xi, fret, 100, 2e-10, gNullOut, 0, constrained);
    EXPECT_EQ(p[1], 0.5);
    EXPECT_EQ(p[2], 0.5);
    // The bracket starts at steps 0 and 1 of the unbounded interval.
    ASSERT_GE(f.points.size(), 2u);
    EXPECT_EQ(f.points[0][1], 0.5);
    EXPECT_EQ(f.points[1][1], 0.5 + 1e-201);
    EXPECT_DOUBLE_EQ(fret, 0.18);
  }
}

TEST(LineMin, ShortIntervalStartsAQuarterIn) {
  // Steps in (-0.5, 0.5): ax = 0 and, as hi - ax <= 4, bx = hi / 4.
  Quadratic f(Vec({0.7, 0.3}));
  gVector<double> p = Vec({0.5, 0.5});
  // A step t gives (0.5 + t, 0.5 - t), so the first trial at 0.5 / 4 = 0.125 lands on 0.625. The
  // minimum is at t = 0.2, and xi comes back scaled to the step taken.
  gVector<double> xi = Vec({1, -1});
  double fret;
  LineMin(f, p, xi, fret, 100, 2e-10, gNullOut, 0, false);
  ASSERT_GE(f.points.size(), 2u);
  EXPECT_EQ(f.points[0][1], 0.5);
  EXPECT_EQ(f.points[1][1], 0.625);
  EXPECT_NEAR(p[1], 0.7, 1e-8);
  EXPECT_NEAR(xi[1], 0.2, 1e-8);
  EXPECT_NEAR(fret, 0.0, 1e-15);
}

TEST(LineMin, LimitPointCreepsToTheEnd) {
  for (bool constrained : {false, true}) {
    SCOPED_TRACE(constrained);
    LastCoordinate f;
    gVector<double> p = Vec({0.5, 0.5});
    gVector<double> xi = Vec({1, -1});
    double fret;
    gStringOutput trace;
    LineMin(f, p, xi, fret, 100, 2e-10, trace, 1, constrained);
    // Constrained, the search stops at 99 percent of the way, step 0.495, and the last coordinate
    // keeps 0.005. Unconstrained, it reaches zero exactly.
    const double end = constrained ? 0.5 * 0.99 : 0.5;
    EXPECT_EQ(xi[1], end);
    EXPECT_EQ(p[2], 0.5 - end);
    EXPECT_EQ(fret, 0.5 - end);
    EXPECT_NE(std::string(trace.Text()).find("Bracketing failed."), std::string::npos);
    // The bound shows that creeping towards the end finishes in a limited number of evaluations.
    EXPECT_LT(f.evals, 200);
    EXPECT_EQ(trace.FloatMode(), 'f');
  }
}

TEST(LineMin, Errors) {
  // The interval (-0, 5e-324 / 4) underflows: the bracket start is not inside.
  {
    Quadratic f(Vec({0.5, 0.5}));
    // 5e-324 is the smallest positive double, so a quarter of it rounds to zero and coincides with
    // the other bracket point.
    gVector<double> p = Vec({5e-324, 1});
    gVector<double> xi = Vec({-1, 1});
    double fret;
    EXPECT_THROW(LineMin(f, p, xi, fret, 100, 2e-10, gNullOut, 0, false), gFuncMinError);
  }
  // A constrained step that leaves a zero coordinate at zero.
  {
    // The best step is 0.3, from (0.5, 0.5) to (0.2, 0.8) in the last two entries, while the first
    // has no direction to leave zero by.
    Quadratic f(Vec({0.0, 0.2, 0.8}));
    gVector<double> p = Vec({0.0, 0.5, 0.5});
    gVector<double> xi = Vec({0.0, -1, 1});
    double fret = -1;
    EXPECT_THROW(LineMin(f, p, xi, fret, 100, 2e-10, gNullOut, 0, true), gFuncMinError);
    EXPECT_NEAR(p[2], 0.2, 1e-8);  // the step is taken all the same
    EXPECT_NEAR(fret, 0.0, 1e-12);
  }
  EXPECT_EQ(std::string(gFuncMinError().Message()), "Internal error in minimization code");
}

// The start is the minimum itself, yet the tolerance is only tested after a full iteration.
TEST(DFP, AlreadyAtToleranceStillSearchesOnce) {
  TestStatus status;
  Quadratic f(Vec({0.25, 0.75, 0.5, 0.5}));
  gPVector<double> p = Point({2, 2}, {0.25, 0.75, 0.5, 0.5});
  double fret;
  int iter = 0;
  EXPECT_TRUE(DFP(p, f, fret, iter, 100, 2e-10, 20, 1e-10, gNullOut, 0, true, status));
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(status.GetCalls(), 1);
  EXPECT_GT(f.evals, 2);  // the start twice, then the line search
}

TEST(DFP, ReachesTheMinimumOnTheSimplices) {
  TestStatus status;
  // Both parts of the target sum to 1, so the value 0 can be reached on the simplices. A value of
  // at most 1e-16 puts each coordinate within 1e-8 of its target, inside the 1e-7 checked.
  Quadratic f(Vec({0.1, 0.2, 0.7, 0.6, 0.4}));
  gPVector<double> p = Point({3, 2}, {1.0 / 3, 1.0 / 3, 1.0 / 3, 0.5, 0.5});
  double fret;
  int iter;
  EXPECT_TRUE(DFP(p, f, fret, iter, 100, 2e-10, 20, 1e-16, gNullOut, 0, true, status));
  EXPECT_NEAR(p[1], 0.1, 1e-7);
  EXPECT_NEAR(p[3], 0.7, 1e-7);
  EXPECT_NEAR(p[4], 0.6, 1e-7);
  EXPECT_NEAR(p[1] + p[2] + p[3], 1.0, 1e-14);
  EXPECT_LE(fret, 1e-16);
}

TEST(DFP, NoIterationBelowOneAndInterrupts) {
  TestStatus status;
  Quadratic f(Vec({0.1, 0.9}));
  gPVector<double> p = Point({2}, {0.5, 0.5});
  double fret;
  int iter = -7;
  // With an iteration limit of 0 the result is false and the point stays as given.
  EXPECT_FALSE(DFP(p, f, fret, iter, 100, 2e-10, 0, 1e-16, gNullOut, 0, true, status));
  EXPECT_EQ(p[1], 0.5);
  // The interrupt is pending before the call and is noticed before any step is taken, hence the
  // unchanged point.
  status.SetInterrupt();
  EXPECT_THROW(DFP(p, f, fret, iter, 100, 2e-10, 20, 1e-16, gNullOut, 0, true, status),
               gSignalBreak);
  EXPECT_EQ(p[1], 0.5);
}

// A segment of one entry can only hold 1, and its direction is zero. The value stays at 1, above
// the tolerance 1e-10, so all 7 iterations are used.
TEST(Powell, SingletonSegmentRunsToTheLimit) {
  TestStatus status;
  Quadratic f(Vec({0.0}));
  gPVector<double> p = Point({1}, {1.0});
  gMatrix<double> dirs(1, 1);
  InitPowellDirections(dirs, p.Lengths());
  double fret;
  int iter;
  EXPECT_FALSE(Powell(p, dirs, f, fret, iter, 100, 2e-10, 7, 1e-10, gNullOut, 0, false, status));
  EXPECT_EQ(iter, 7);
  EXPECT_EQ(p[1], 1.0);
  EXPECT_EQ(fret, 1.0);
}

TEST(Powell, ReachesTheMinimumOnTheSimplices) {
  TestStatus status;
  Quadratic f(Vec({0.1, 0.2, 0.7, 0.6, 0.4}));
  gPVector<double> p = Point({3, 2}, {1.0 / 3, 1.0 / 3, 1.0 / 3, 0.5, 0.5});
  // One row and one column per coordinate, 3 + 2 = 5. Powell takes its search directions from this
  // matrix, so it has to be filled before the call.
  gMatrix<double> dirs(5, 5);
  InitPowellDirections(dirs, p.Lengths());
  double fret;
  int iter;
  EXPECT_TRUE(Powell(p, dirs, f, fret, iter, 100, 2e-10, 20, 1e-16, gNullOut, 0, true, status));
  EXPECT_NEAR(p[2], 0.2, 1e-7);
  EXPECT_NEAR(p[5], 0.4, 1e-7);
  EXPECT_NEAR(p[4] + p[5], 1.0, 1e-14);
}

// A traced run of each method pinned by a golden file: the texts, the order
// of exponent and fixed mode, and the points found.
TEST(Minimisers, TraceMatchesGolden) {
  TestStatus status;
  gStringOutput trace;
  {
    // With equal weights the projected gradient would point straight at the minimum, as in the
    // Powell run below. Unequal ones make the first line search miss it, so the trace covers later
    // iterations.
    Quadratic f(Vec({0.2, 0.8, 0.6, 0.4}), Vec({1, 3, 2, 5}));
    gPVector<double> p = Point({2, 2}, {0.5, 0.5, 0.5, 0.5});
    double fret;
    int iter;
    DFP(p, f, fret, iter, 100, 2e-10, 3, 1e-40, trace, 2, true, status);
  }
  {
    Quadratic f(Vec({0.2, 0.8, 0.6, 0.4}));
    gPVector<double> p = Point({2, 2}, {0.5, 0.5, 0.5, 0.5});
    gMatrix<double> dirs(4, 4);
    InitPowellDirections(dirs, p.Lengths());
    double fret;
    int iter;
    Powell(p, dirs, f, fret, iter, 100, 2e-10, 2, 1e-30, trace, 3, true, status);
  }
  EXPECT_EQ(trace.FloatMode(), 'f');
  golden::ExpectMatches(std::string(trace.Text()),
                        std::string(ZEM_TEST_DATA) + "/solvers/funcmin_trace.golden");
}

}  // namespace
