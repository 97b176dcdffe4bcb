/*
 * Checks the wrappers around the mathematical library functions: which calls count as errors, how
 * each error is described to the installed hook, and what value comes back. The fixture installs a
 * hook that stores each error in a shared vector, so a test clears the vector, makes a call and
 * looks at what arrived. Two tests replace that hook, one to change the returned value and one to
 * show what happens with none.
 */
#include "foundation/gmath.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<gMathError> seen;

// Stores a copy, so that the error can be examined after the failing call has returned. It leaves
// retval alone, and the caller gets the library's value.
int Record(gMathError &e) {
  seen.push_back(e);
  return 1;
}

// Installs the recording hook for the length of a test and restores the
// previous one afterwards.
class MathLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    previous = gSetMathErrorHook(Record);
  }
  void TearDown() override { gSetMathErrorHook(previous); }
  gMathErrorHook previous = nullptr;
};

// The call is wrapped in a function so that it runs inside the loop, after the record has been
// cleared, and not while the table is built. With kind 0 the name and arguments are ignored.
struct Case {
  const char *label;
  std::function<double()> call;
  int kind;  // 0: no error expected
  const char *name;
  double arg1, arg2;
};

const double inf = HUGE_VAL;
const double nan = std::nan("");

TEST_F(MathLayer, ClassifiesErrorsAndPassesGoodCallsSilently) {
  // Infinite or NaN arguments are no error in themselves: exp of +inf passes, while exp of 1000 is
  // a finite argument with an infinite result and so an overflow. Underflow needs a result of
  // exactly zero: exp(-740) is still a tiny subnormal number, exp(-1000) is not.
  const Case cases[] = {
      {"log 1", [] { return gLog(1.0); }, 0, "", 0, 0},
      {"log of a subnormal", [] { return gLog(4.9e-324); }, 0, "", 0, 0},
      {"log +inf", [] { return gLog(inf); }, 0, "", 0, 0},
      {"log NaN", [] { return gLog(nan); }, 0, "", 0, 0},
      {"log 0", [] { return gLog(0.0); }, gMathError::Singularity, "log", 0, 0},
      {"log -0", [] { return gLog(-0.0); }, gMathError::Singularity, "log", 0, 0},
      {"log -1", [] { return gLog(-1.0); }, gMathError::Domain, "log", -1, 0},
      {"log -inf", [] { return gLog(-inf); }, gMathError::Domain, "log", -inf, 0},
      {"log10 0", [] { return gLog10(0.0); }, gMathError::Singularity, "log10", 0, 0},
      {"log10 -2", [] { return gLog10(-2.0); }, gMathError::Domain, "log10", -2, 0},
      {"exp 1", [] { return gExp(1.0); }, 0, "", 0, 0},
      {"exp -inf", [] { return gExp(-inf); }, 0, "", 0, 0},
      {"exp +inf", [] { return gExp(inf); }, 0, "", 0, 0},
      {"exp 1000", [] { return gExp(1000.0); }, gMathError::Overflow, "exp", 1000, 0},
      {"exp -1000", [] { return gExp(-1000.0); }, gMathError::Underflow, "exp", -1000, 0},
      {"exp -740 is subnormal, not zero", [] { return gExp(-740.0); }, 0, "", 0, 0},
      {"pow 2 0.5", [] { return gPow(2.0, 0.5); }, 0, "", 0, 0},
      {"pow -8 3", [] { return gPow(-8.0, 3.0); }, 0, "", 0, 0},
      {"pow 0 2", [] { return gPow(0.0, 2.0); }, 0, "", 0, 0},
      {"pow 0 0", [] { return gPow(0.0, 0.0); }, 0, "", 0, 0},
      {"pow inf -1", [] { return gPow(inf, -1.0); }, 0, "", 0, 0},
      {"pow -8 1/3", [] { return gPow(-8.0, 1.0 / 3.0); }, gMathError::Domain, "pow", -8,
       1.0 / 3.0},
      {"pow 0 -1", [] { return gPow(0.0, -1.0); }, gMathError::Singularity, "pow", 0, -1},
      {"pow 10 400", [] { return gPow(10.0, 400.0); }, gMathError::Overflow, "pow", 10, 400},
      {"pow -10 401", [] { return gPow(-10.0, 401.0); }, gMathError::Overflow, "pow", -10, 401},
      {"pow 10 -400", [] { return gPow(10.0, -400.0); }, gMathError::Underflow, "pow", 10, -400},
      {"sqrt 4", [] { return gSqrt(4.0); }, 0, "", 0, 0},
      {"sqrt -0", [] { return gSqrt(-0.0); }, 0, "", 0, 0},
      {"sqrt -1", [] { return gSqrt(-1.0); }, gMathError::Domain, "sqrt", -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    seen.clear();
    c.call();
    if (c.kind == 0) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    // Must stop the test on failure, since the lines below read seen[0]. Functions of one argument
    // are expected to report 0 as arg2.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, c.kind);
    EXPECT_EQ(std::string(seen[0].name), c.name);
    EXPECT_EQ(seen[0].arg1, c.arg1);
    EXPECT_EQ(seen[0].arg2, c.arg2);
  }
}

// Exact comparison is intended: a call without an error must hand back the library's result
// unchanged, to the last bit.
TEST_F(MathLayer, GoodResultsAreTheLibrarys) {
  EXPECT_EQ(gLog(2.5), std::log(2.5));
  EXPECT_EQ(gLog10(1000.0), 3.0);
  EXPECT_EQ(gExp(0.75), std::exp(0.75));
  EXPECT_EQ(gPow(1.5, -2.25), std::pow(1.5, -2.25));
  EXPECT_EQ(gSqrt(2.0), std::sqrt(2.0));
}

int LogOfZeroIsFinite(gMathError &e) {
  // Picks out a single error by kind, function name and argument. Other errors keep the retval
  // they came with, as the logarithm of -1 shows below.
  if (e.kind == gMathError::Singularity && std::string(e.name) == "log" && e.arg1 == 0)
    e.retval = -708.4;
  return 1;
}

TEST_F(MathLayer, HookSetsTheValueReturned) {
  gSetMathErrorHook(LogOfZeroIsFinite);
  EXPECT_EQ(gLog(0.0), -708.4);
  EXPECT_TRUE(std::isnan(gLog(-1.0)));  // the hook left the library's value
}

TEST_F(MathLayer, WithoutHookErrorsReturnTheLibrarysValue) {
  // Setting a hook returns the one it replaces, here the one SetUp installed. TearDown depends on
  // the same behaviour to restore the earlier hook.
  EXPECT_EQ(gSetMathErrorHook(nullptr), Record);
  EXPECT_EQ(gGetMathErrorHook(), nullptr);
  EXPECT_EQ(gLog(0.0), -HUGE_VAL);
  EXPECT_EQ(gExp(1000.0), HUGE_VAL);
  EXPECT_TRUE(std::isnan(gSqrt(-1.0)));
  EXPECT_TRUE(seen.empty());
}

}  // namespace
