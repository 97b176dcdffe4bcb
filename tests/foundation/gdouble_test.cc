#include "foundation/gdouble.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/gstream.h"

namespace {

std::string S(const gText &t) { return std::string(static_cast<const char *>(t)); }

// Expected outcome of every comparison for a pair (a, b): tolerant equality,
// and the plain order that the strict operators fall back on.
struct Pair {
  double a, b;
  bool equal;
};

class gDoubleCompare : public ::testing::TestWithParam<Pair> {};

TEST_P(gDoubleCompare, OperatorsAgreeWithTheEquality) {
  const Pair &p = GetParam();
  gDouble a(p.a), b(p.b);
  EXPECT_EQ(a == b, p.equal);
  EXPECT_EQ(b == a, p.equal);
  EXPECT_EQ(a != b, !p.equal);
  if (p.equal) {
    // Equal values are never less or greater, and always <= and >=.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
  } else {
    EXPECT_EQ(a < b, p.a < p.b);
    EXPECT_EQ(a > b, p.a > p.b);
    EXPECT_EQ(a <= b, p.a < p.b);
    EXPECT_EQ(a >= b, p.a > p.b);
  }
}

const double kHuge = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Tolerance, gDoubleCompare,
    ::testing::Values(
        // An exact zero against a small value: strictly below 1e-9.
        Pair{0.0, 1e-10, true}, Pair{0.0, 1e-9, false}, Pair{1e-9, 0.0, false},
        Pair{-1e-10, 0.0, true}, Pair{0.0, -1e-9, false},
        // Both magnitudes below the tolerance, whatever their ratio.
        Pair{1e-10, 5e-10, true}, Pair{-1e-10, 1e-10, true},
        Pair{1e-10, 2e-9, false},
        // Relative difference.
        Pair{1.0, 1.0 + 1e-10, true}, Pair{1e6, 1e6 + 1e-4, true},
        Pair{1.0, 1.001, false}, Pair{-1.0, 1.0, false},
        Pair{1.0, 1.0 + 2.1e-9, false},
        // Near the top of the range |a| + |b| overflows; the quotient must
        // still be the relative difference.
        Pair{DBL_MAX, DBL_MAX * 0.5, false}, Pair{DBL_MAX, DBL_MAX * (1 - 1e-12), true},
        Pair{DBL_MAX, -DBL_MAX, false},
        // Infinities equal themselves only.
        Pair{kHuge, kHuge, true}, Pair{kHuge, DBL_MAX, false},
        Pair{-kHuge, kHuge, false}));

TEST(gDoubleTest, NaNEqualsNothing) {
  gDouble nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan == gDouble(0));
  EXPECT_FALSE(nan < gDouble(1));
  EXPECT_FALSE(nan > gDouble(1));
}

TEST(gDoubleTest, EqualityIsNotTransitive) {
  // Each step is within the tolerance of the next; the ends are not.
  gDouble a(1.0), b(1.0 + 1.5e-9), c(1.0 + 3e-9);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == c);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a < c);
}

TEST(gDoubleTest, ConstructionAndArithmetic) {
  EXPECT_EQ(gDouble().ToDouble(), 0.0);
  EXPECT_EQ(gDouble(3).ToDouble(), 3.0);
  gDouble x(1.5);
  x += 2.0;
  x -= 0.25;
  x *= 2.0;
  EXPECT_EQ(x.ToDouble(), 6.5);
  x /= gDouble(4);
  EXPECT_EQ(x.ToDouble(), 1.625);
  EXPECT_EQ((-x).ToDouble(), -1.625);
  EXPECT_EQ((gDouble(1) + gDouble(2) * gDouble(3) - gDouble(4) / gDouble(8)).ToDouble(), 6.5);
  // Mixed with plain doubles on either side.
  EXPECT_TRUE(1.0 == gDouble(1.0 + 1e-12));
  EXPECT_TRUE(0.5 < gDouble(1));
}

TEST(gDoubleTest, InPlaceDivisionByAToleratedZeroIsRefused) {
  for (double zero : {0.0, 1e-12, -1e-10}) {
    gStringOutput err;
    gDouble x(3.0);
    {
      gRedirect r(gerr, err);
      EXPECT_THROW(x /= gDouble(zero), gDouble::DivideByZero);
    }
    EXPECT_EQ(S(err.Text()), "gDouble class error: Attempt to divide by 0.\n");
    EXPECT_EQ(x.ToDouble(), 3.0) << "divisor " << zero;
  }
  // 1e-9 itself is not below the tolerance, so it divides.
  gDouble y(3.0);
  y /= gDouble(1e-9);
  EXPECT_DOUBLE_EQ(y.ToDouble(), 3e9);
  // The two-operand quotient never checks its divisor.
  EXPECT_DOUBLE_EQ((gDouble(3.0) / gDouble(1e-12)).ToDouble(), 3e12);
  EXPECT_TRUE(std::isinf((gDouble(1.0) / gDouble(0.0)).ToDouble()));
}

TEST(gDoubleTest, DivideByZeroMessage) {
  EXPECT_EQ(S(gDouble::DivideByZero().Message()), "Divide by zero in gDouble");
}

TEST(gDoubleTest, FreeFunctions) {
  EXPECT_EQ(Abs(gDouble(-2.5)).ToDouble(), 2.5);
  EXPECT_EQ(Abs(gDouble(2.5)).ToDouble(), 2.5);
  EXPECT_EQ(Sqrt(gDouble(2.25)).ToDouble(), 1.5);
  EXPECT_TRUE(std::isnan(Sqrt(gDouble(-1.0)).ToDouble()));
  EXPECT_EQ(Pow(gDouble(2.0), 10).ToDouble(), 1024.0);
  EXPECT_EQ(Pow(gDouble(2.0), -2).ToDouble(), 0.25);
  // A long exponent is not narrowed: 1 to any power is 1, 0.5 to 2^40 is 0.
  EXPECT_EQ(Pow(gDouble(0.5), 1L << 40).ToDouble(), 0.0);

  // Max takes the first only when it is greater beyond the tolerance.
  gDouble one(1.0), nearOne(1.0 + 1e-12);
  EXPECT_EQ(Max(one, nearOne).ToDouble(), nearOne.ToDouble());
  EXPECT_EQ(Max(nearOne, one).ToDouble(), one.ToDouble());
  EXPECT_EQ(Max(gDouble(2.0), one).ToDouble(), 2.0);
}

TEST(gDoubleTest, TextHasTwoDecimals) {
  struct Case {
    double x;
    const char *text;
  } cases[] = {
      {2.5, "2.50"}, {1.0 / 3.0, "0.33"}, {-0.004, "-0.00"}, {0.0, "0.00"},
      {1e20, "100000000000000000000.00"},
  };
  for (const Case &c : cases) EXPECT_EQ(S(ToText(gDouble(c.x))), c.text);
  // The whole integer part, however long.
  EXPECT_EQ(ToText(gDouble(1e300)).Length(), 301 + 3);
}

TEST(gDoubleTest, StreamOutputUsesTheStreamFormat) {
  gStringOutput out;
  out << gDouble(0.5);
  out.SetWidth(8).SetPrecision(2);
  out << ' ' << gDouble(2.5);
  out.SetExponentMode();
  out << ' ' << gDouble(0.5);
  EXPECT_EQ(S(out.Text()), "0.500000     2.50 5.00e-01");
}

}  // namespace
