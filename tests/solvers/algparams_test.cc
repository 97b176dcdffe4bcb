// Defaults of the parameter objects and what SetAccuracy does to them.

#include "solvers/algparams.h"

#include <gtest/gtest.h>

#include "support/teststatus.h"

namespace {

// Checks the values a new FuncMinParams starts with and those SetAccuracy leaves in it. Each
// AccuracyCase row says whether SetAccuracy is called; when it is not, limits and tol go unread
// and the defaults are compared instead. The second test makes the call through an AlgParams
// reference and on a plain AlgParams.
struct AccuracyCase {
  const char *name;
  bool set;
  gNumber accuracy;
  int limits;
  double tol;
};

TEST(FuncMinParams, AccuracyTable) {
  const AccuracyCase cases[] = {
      {"defaults", false, gNumber(0), 0, 0.0},
      {"exact 1/100", true, gNumber(gRational(1, 100)), 200, 1e-4},
      {"double 1e-8", true, gNumber(1e-8), 200, 1e-16},
  };
  for (const AccuracyCase &c : cases) {
    SCOPED_TRACE(c.name);
    TestStatus status;
    FuncMinParams params(status);
    if (c.set) params.SetAccuracy(c.accuracy);
    if (!c.set) {
      EXPECT_EQ(params.accuracy, gNumber(0));
      EXPECT_EQ(params.maxits1, 100);
      EXPECT_EQ(params.maxitsN, 20);
      EXPECT_EQ(params.tol1, 2.0e-10);
      EXPECT_EQ(params.tolN, 1.0e-10);
    } else {
      EXPECT_EQ(params.accuracy, c.accuracy);
      EXPECT_EQ(params.maxits1, c.limits);
      EXPECT_EQ(params.maxitsN, c.limits);
      // The tolerance is the square of the accuracy: 1/100 gives 1e-4, and 1e-8 gives 1e-16.
      EXPECT_DOUBLE_EQ(params.tol1, c.tol);
      EXPECT_DOUBLE_EQ(params.tolN, c.tol);
    }
    EXPECT_EQ(params.traceLevel, 0);
    EXPECT_EQ(params.stopAfter, 0);
    EXPECT_EQ(params.precision, 0);
    EXPECT_EQ(params.traceFile, &gNullOut);
    EXPECT_EQ(&params.status, &status);
  }
}

TEST(AlgParams, SetAccuracyThroughTheBase) {
  TestStatus status;
  FuncMinParams funcmin(status);
  AlgParams &base = funcmin;
  base.SetAccuracy(gNumber(gRational(1, 10)));
  // These fields change only if the call through the base reference reaches FuncMinParams; 1/10
  // squared gives 0.01.
  EXPECT_EQ(funcmin.maxitsN, 200);
  EXPECT_DOUBLE_EQ(funcmin.tolN, 0.01);

  AlgParams plain(status);
  plain.SetAccuracy(gNumber(0.5));
  EXPECT_EQ(plain.accuracy, gNumber(0.5));
}

}  // namespace
