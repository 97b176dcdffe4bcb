/*
 * Checks a number type that holds either an exact rational or a double, from construction and
 * arithmetic through comparison, reading and writing. Most results pass through two helpers that
 * test the precision tag before the value, so a number that is right in value but held in the
 * wrong form still fails. The reading tests run a text through a gStringInput, check the number
 * and then drain the input to pin down where the reader stopped. The text tests use the
 * process-wide width and precision, so they set them first and put the defaults back at their end.
 */
#include "foundation/gnumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/gstream.h"

namespace {

std::string S(const gText &t) { return std::string(static_cast<const char *>(t)); }

// Goes through gRational, so the result has the rational tag even when the fraction is whole, as
// in Q(8, 2).
gNumber Q(long n, long d) { return gNumber(gRational(n, d)); }

// The precision and the exact value together.
void ExpectRational(const gNumber &x, const gRational &value) {
  // A failed ASSERT returns from this helper only: the value check is skipped, but the calling
  // test goes on.
  ASSERT_EQ(x.Precision(), precRATIONAL);
  EXPECT_TRUE(x.ToRational() == value) << S(ToText(x));
}
void ExpectDouble(const gNumber &x, double value) {
  ASSERT_EQ(x.Precision(), precDOUBLE);
  EXPECT_EQ(x.ToDouble(), value);
  // 0.0 and -0.0 compare equal, so the sign bit needs its own check; the expectations of -0.0
  // further down depend on it. A NaN can't be checked here, since it is unequal to itself.
  EXPECT_EQ(std::signbit(x.ToDouble()), std::signbit(value));
}

TEST(gNumberTest, ConstructionTags) {
  ExpectRational(gNumber(), gRational(0));
  ExpectRational(gNumber(7), gRational(7));
  ExpectRational(gNumber(1L << 40), gRational(1L << 40));
  ExpectRational(gNumber(gInteger(-3)), gRational(-3));
  ExpectRational(Q(6, -4), gRational(-3, 2));
  ExpectDouble(gNumber(2.5), 2.5);

  // Copies and assignments take the source's tag and value, either way.
  gNumber x = Q(1, 3);
  gNumber y(x);
  ExpectRational(y, gRational(1, 3));
  y = 0.25;
  ExpectDouble(y, 0.25);
  y = x;
  ExpectRational(y, gRational(1, 3));
  // The alias turns the next line into a self-assignment, which must not lose the value before it
  // is read.
  gNumber &same = y;
  y = same;
  ExpectRational(y, gRational(1, 3));
  gNumber moved(std::move(x));
  ExpectRational(moved, gRational(1, 3));
  y = gNumber(4.0);
  ExpectDouble(y, 4.0);
}

TEST(gNumberTest, MixingRules) {
  gNumber third = gNumber(1) / gNumber(3);
  gNumber sum = third + gNumber(2) / gNumber(3);
  ExpectRational(sum, gRational(1));
  // This holds only because the sum stayed exact: a double 1.0 would compare unequal to the
  // rational 1.
  EXPECT_TRUE(sum == gNumber(1));
  ExpectDouble(sum + gNumber(0.5), 1.5);

  // Each rational operand goes to double; the operation is the double one.
  ExpectDouble(third * gNumber(3.0), (1.0 / 3.0) * 3.0);
  ExpectDouble(gNumber(1.0) - third, 1.0 - 1.0 / 3.0);
  ExpectDouble(Q(1, 2) / gNumber(0.25), 2.0);
  ExpectDouble(gNumber(1.0) / Q(1, 4), 4.0);
  ExpectRational(Q(2, 3) / Q(-4, 9), gRational(-3, 2));
  // The product binds first: 1/6 - 3/6 = -2/6, which must equal -1/3.
  ExpectRational(Q(1, 6) - Q(1, 6) * gNumber(3), gRational(-1, 3));

  // In place: a double mixed in turns the receiver into a double for good.
  gNumber x = Q(3, 4);
  x += gNumber(0.25);
  ExpectDouble(x, 1.0);
  x *= gNumber(4);
  ExpectDouble(x, 4.0);
  gNumber y(5);
  y -= Q(1, 2);
  // The receiver is also the operand here. 5 - 1/2 = 9/2, and 9/2 * 9/2 = 81/4 comes out only if
  // the operand is not changed halfway. The division by 2.0 then gives 10.125, which a double
  // holds exactly.
  y *= y;
  ExpectRational(y, gRational(81, 4));
  y /= gNumber(2.0);
  ExpectDouble(y, 10.125);
}

TEST(gNumberTest, DivisionByZeroChangesNothing) {
  // Covers zero under both tags, the negative double zero and a zero fraction, each against a
  // rational and a double receiver, so all pairings of precision are tried.
  for (const gNumber &divisor : {gNumber(0), gNumber(0.0), gNumber(-0.0), Q(0, 5)}) {
    for (const gNumber &start : {Q(3, 4), gNumber(0.75)}) {
      gNumber x = start;
      EXPECT_THROW(x /= divisor, gNumber::DivideByZero);
      // Equality is false across tags, so this would also catch a receiver that had been converted
      // to the other precision before the throw.
      EXPECT_TRUE(x == start);
      EXPECT_EQ(x.Precision(), start.Precision());
      EXPECT_THROW(x / divisor, gNumber::DivideByZero);
    }
  }
  EXPECT_EQ(S(gNumber::DivideByZero().Message()), "Divide by zero in gNumber");
  // A tiny double is not zero.
  ExpectDouble(gNumber(1.0) / gNumber(1e-300), 1.0 / 1e-300);
}

TEST(gNumberTest, Negation) {
  // Negation has to flip the sign bit; computing 0.0 - x would give +0.0 and fail. The rational
  // zero on the next line has no sign to flip.
  ExpectDouble(-gNumber(0.0), -0.0);
  ExpectRational(-gNumber(0), gRational(0));
  ExpectRational(-Q(3, 4), gRational(-3, 4));
  ExpectDouble(-gNumber(2.5), -2.5);
}

// One comparison between a rational and a double, and the expected answers
// of ==, <, >, <= and >=.
struct MixedCase {
  gNumber x, y;
  bool eq, lt, gt, le, ge;
};

TEST(gNumberTest, ComparisonsAcrossPrecisions) {
  const MixedCase cases[] = {
      // Never equal across tags, not even 1 and 1.0.
      {gNumber(1), gNumber(1.0), false, false, false, true, true},
      {gNumber(1.0), gNumber(1), false, false, false, true, true},
      // <= and >= allow 1e-8; < and > allow nothing.
      {gNumber(1), gNumber(1.0 - 5e-9), false, false, true, true, true},
      {gNumber(1), gNumber(1.0 + 5e-9), false, true, false, true, true},
      {gNumber(1), gNumber(0.99999998), false, false, true, false, true},
      {gNumber(1), gNumber(1.00000002), false, true, false, true, false},
      {Q(1, 3), gNumber(0.5), false, true, false, true, false},
  };
  for (const MixedCase &c : cases) {
    // Names the pair in each failure message, since the six checks below are shared by all cases.
    SCOPED_TRACE(S(ToText(c.x)) + " vs " + S(ToText(c.y)));
    EXPECT_EQ(c.x == c.y, c.eq);
    EXPECT_EQ(c.x != c.y, !c.eq);
    EXPECT_EQ(c.x < c.y, c.lt);
    EXPECT_EQ(c.x > c.y, c.gt);
    EXPECT_EQ(c.x <= c.y, c.le);
    EXPECT_EQ(c.x >= c.y, c.ge);
  }
}

TEST(gNumberTest, SamePrecisionComparesExactly) {
  // Two doubles get no tolerance: the gap of 5e-9 that passes <= in the mixed cases fails here.
  EXPECT_FALSE(gNumber(1.0) <= gNumber(1.0 - 5e-9));
  EXPECT_TRUE(gNumber(1.0) == gNumber(1.0));
  EXPECT_TRUE(Q(2, 4) == Q(1, 2));
  EXPECT_TRUE(Q(-1, 2) < Q(1, 3));
  // 1/3 is larger than 0.333333333 by only about 3.3e-10, far below the mixed tolerance, so a
  // false answer shows that two rationals are compared exactly.
  EXPECT_FALSE(Q(1, 3) <= Q(333333333, 1000000000));
  EXPECT_TRUE(Q(1, 3) >= Q(333333333, 1000000000));
  // The mixed cases sit on both sides of this value: a gap of 5e-9 is inside it, one of 2e-8
  // outside.
  EXPECT_EQ(gNumber::MixedTolerance(), std::pow(10.0, -8));
}

TEST(gNumberTest, IsInteger) {
  struct Case {
    gNumber x;
    bool whole;
  } cases[] = {
      {gNumber(4.0), true},  {Q(8, 2), true},         {gNumber(-3), true},
      {gNumber(0.5), false}, {Q(1, 2), false},        {gNumber(-0.0), true},
      {gNumber(1e300), true}, {gNumber(HUGE_VAL), false},
      {gNumber(std::nan("")), false},
  };
  // 1e300 counts as whole because a double that large has no fractional bits, while infinity and
  // NaN must be refused.
  for (const Case &c : cases) EXPECT_EQ(c.x.IsInteger(), c.whole) << S(ToText(c.x));
}

TEST(gNumberTest, Conversions) {
  EXPECT_EQ(Q(-7, 2).ToDouble(), -3.5);
  // The double nearest to 0.1 is exactly 3602879701896397 / 2^55. The conversion keeps that stored
  // binary value and does not go back to 1/10.
  EXPECT_TRUE(gNumber(0.1).ToRational() ==
              gRational(gInteger(3602879701896397L), gInteger(36028797018963968L)));
  EXPECT_TRUE(Q(2, 3).ToRational() == gRational(2, 3));
}

TEST(gNumberTest, Output) {
  gStringOutput out;
  out << Q(3, 4) << ' ' << gNumber(-5) << ' ' << gNumber(0.5);
  // Width and precision reach the double alone: 2.25 becomes "2.2" padded to six characters, while
  // the 1/2 after it is written as it is.
  out.SetWidth(6).SetPrecision(1);
  out << ' ' << gNumber(2.25) << ' ' << Q(1, 2);
  EXPECT_EQ(S(out.Text()), "3/4 -5 0.500000    2.2 1/2");
}

// ---------------------------------------------------------------- reading

struct ReadCase {
  const char *text;
  bool rational;
  gRational exact;    // when rational
  double value;       // when double
  const char *rest;   // what the next reads see
};

class gNumberRead : public ::testing::TestWithParam<ReadCase> {};

// Takes the remaining input character by character without skipping blanks, so a space the reader
// left behind shows up in the comparison.
std::string Rest(gInput &in) {
  std::string rest;
  char c;
  while (in.GetChar(c)) rest += c;
  return rest;
}

TEST_P(gNumberRead, Reads) {
  const ReadCase &c = GetParam();
  gStringInput in(c.text);
  // No case expects 99, so a read that leaves the target untouched can't pass.
  gNumber x(99);
  in >> x;
  if (c.rational)
    ExpectRational(x, c.exact);
  else
    ExpectDouble(x, c.value);
  EXPECT_EQ(Rest(in), c.rest);
}

// The texts fix where a number ends. A decimal point makes it a double, and an exponent is taken
// only after a point: "1.5e2x" gives 150, but "1e5" gives the integer 1 and leaves "e5". A
// fraction ends after its denominator, so "3/4.5" leaves ".5". The 30-digit numerator is far
// beyond a long and must still divide exactly by 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, gNumberRead,
    ::testing::Values(
        ReadCase{"3/4", true, gRational(3, 4), 0, ""},
        ReadCase{"  -12 x", true, gRational(-12), 0, " x"},
        ReadCase{"7/14", true, gRational(1, 2), 0, ""},
        ReadCase{"-6/4,", true, gRational(-3, 2), 0, ","},
        ReadCase{"1e5", true, gRational(1), 0, "e5"},
        ReadCase{"0", true, gRational(0), 0, ""},
        ReadCase{"-0", true, gRational(0), 0, ""},
        ReadCase{"3/4/5", true, gRational(3, 4), 0, "/5"},
        ReadCase{"3/4.5", true, gRational(3, 4), 0, ".5"},
        ReadCase{"123456789012345678901234567890/3", true,
                 gRational(TextToInteger("41152263004115226300411522630")), 0, ""},
        ReadCase{"\t\n2.50 ", false, gRational(), 2.5, " "},
        ReadCase{"-.5", false, gRational(), -0.5, ""},
        ReadCase{"-0.5}", false, gRational(), -0.5, "}"},
        ReadCase{".5", false, gRational(), 0.5, ""},
        ReadCase{"5.", false, gRational(), 5.0, ""},
        ReadCase{"1.5e2x", false, gRational(), 150.0, "x"}));

TEST(gNumberReadFailure, RestoresThePosition) {
  // Each text fails, and the next read starts where the failed one did.
  for (const char *text : {"  x", "", "   ", "-", "- 5", "-x", " .x", "--1", "+1"}) {
    SCOPED_TRACE(text);
    gStringInput in(text);
    gNumber x(7);
    EXPECT_THROW(in >> x, gFileInput::ReadFailed);
    // The target keeps its earlier value and tag when the read fails.
    ExpectRational(x, gRational(7));
    // Skipped blanks are given back as well: after "  x" fails, both spaces are still there. A
    // sign that was taken, as in "- 5", returns too.
    EXPECT_EQ(Rest(in), text);
  }
}

TEST(gNumberReadFailure, ReadsGoOnAfterARestoredFailure) {
  // The failed read goes back to the start, the word read then takes "abc", and the second number
  // read continues at " 5".
  gStringInput in("  abc 5");
  gNumber x;
  EXPECT_THROW(in >> x, gFileInput::ReadFailed);
  gText word;
  in >> word;
  EXPECT_EQ(S(word), "abc");
  in >> x;
  ExpectRational(x, gRational(5));
}

TEST(gNumberReadFailure, ZeroDenominatorIsRefused) {
  // A slash commits the reader to a fraction. With no digits after it, as in "3/" and "-1/x", the
  // text is refused with the same exception as the written zero in "3/0", not with ReadFailed.
  for (const char *text : {"3/", "3/0", "-1/x"}) {
    gStringOutput err;
    // Declared after err, so it is destroyed before the stream it refers to.
    gRedirect r(gerr, err);
    gStringInput in(text);
    gNumber x(7);
    EXPECT_THROW(in >> x, gRational::ZeroDenominator) << text;
    ExpectRational(x, gRational(7));
  }
}

TEST(gNumberReadFailure, SeveralNumbersInARow) {
  gStringInput in("1 2/3 -4.5 6");
  gNumber a, b, c, d;
  in >> a >> b >> c >> d;
  ExpectRational(a, gRational(1));
  ExpectRational(b, gRational(2, 3));
  ExpectDouble(c, -4.5);
  ExpectRational(d, gRational(6));
  // The four reads used up the text, so a fifth has to throw.
  EXPECT_THROW(in >> a, gFileInput::ReadFailed);
}

// ---------------------------------------------------------------- utilities

TEST(gNumberUtilities, TextForms) {
  // The settings are global, so the defaults are set here and not taken for granted.
  ToTextWidth(0);
  ToTextPrecision(6);
  EXPECT_EQ(S(ToText(gNumber(3))), "3");
  EXPECT_EQ(S(ToText(Q(3, 4))), "3/4");
  EXPECT_EQ(S(ToText(Q(-1, 2))), "-1/2");
  EXPECT_EQ(S(ToText(gNumber(2.5))), "2.500000");
  EXPECT_EQ(S(ToText(gRational(-6, 3))), "-2");

  // A rational is written in full however long; the width does not apply.
  std::string digits(100, '7');
  // A number ending in 7 is odd, so the fraction can't reduce and the 100 digits come back
  // unchanged.
  gRational big(TextToInteger(digits.c_str()), gInteger(2));
  EXPECT_EQ(S(ToText(big)), digits + "/2");
  ToTextWidth(8);
  ToTextPrecision(2);
  EXPECT_EQ(S(ToText(gNumber(5))), "5");
  EXPECT_EQ(S(ToText(gNumber(2.5))), "    2.50");
  // Later tests in the process see these settings. An ASSERT added above would return before this
  // point and leave the changed ones in force.
  ToTextWidth(0);
  ToTextPrecision(6);
}

TEST(gNumberUtilities, AbsKeepsThePrecision) {
  ExpectDouble(Abs(gNumber(-2.5)), 2.5);
  ExpectDouble(Abs(gNumber(2.5)), 2.5);
  ExpectRational(Abs(Q(-3, 4)), gRational(3, 4));
  ExpectRational(Abs(Q(3, 4)), gRational(3, 4));
  ExpectRational(Abs(gNumber(0)), gRational(0));
  // 0.0 is not above rational 0, so it is negated.
  ExpectDouble(Abs(gNumber(0.0)), -0.0);
}

TEST(gNumberUtilities, Epsilon) {
  double d = 1;
  Epsilon(d, 8);
  EXPECT_EQ(d, std::pow(10.0, -8));
  gRational r(5);
  Epsilon(r, 8);
  // A rational gets a tolerance of exactly 0 whatever the number of digits, since exact arithmetic
  // has no rounding to allow for.
  EXPECT_TRUE(r == gRational(0));
  gNumber exact(Q(1, 3));
  Epsilon(exact, 8);
  ExpectRational(exact, gRational(0));
  // The old value is overwritten; only its double tag matters, and it selects 10^-3 instead of the
  // 0 that an exact number gets.
  gNumber approx(0.5);
  Epsilon(approx, 3);
  ExpectDouble(approx, std::pow(10.0, -3));
}

}  // namespace
