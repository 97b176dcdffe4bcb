// gInteger: signs, edge cases of each operation, conversions, size limit.

#include "foundation/integer.h"

#include <climits>
#include <cmath>
#include <string>

#include "foundation/gstream.h"
#include <gtest/gtest.h>

namespace {

// Checks gInteger against fixed expected values: signs and zero, truncating division, gcd, lcm and
// powers, conversions, shifts, copying and the size limit. Operands too big for a long come from
// decimal text or from a shifted 1, and most results are turned back into decimal text and
// compared as strings, so a failure shows the number itself. Parsing and printing therefore take
// part in nearly every test, and a fault in either shows up in many of them at once. Most tests
// also repeat an operation in place, or with an operand as the destination, and expect the same
// value.
std::string Dec(const gInteger& x) {
  return std::string(static_cast<const char*>(IntegerToText(x)));
}

gInteger Big(const char* dec) { return TextToInteger(dec, 10); }

// Goes through the in-place shift, so an n past the size limit throws TooLarge from here; the size
// limit test uses that to find the exact boundary.
gInteger PowerOfTwo(long n) {
  gInteger x(1);
  x <<= n;
  return x;
}

TEST(Integer, ZeroHasOneForm) {
  // Five routes to zero: default construction, a long, a difference of equal values, signed text,
  // and a sum of 23-digit values that cancels. The loop takes pointers so that it examines these
  // objects and not copies of them.
  gInteger a, b(0), c = gInteger(5) - gInteger(5), d = Big("-0");
  gInteger e = Big("-12345678901234567890123") + Big("12345678901234567890123");
  for (const gInteger* z : {&a, &b, &c, &d, &e}) {
    EXPECT_EQ(Compare(*z, a), 0);
    EXPECT_EQ(Sign(*z), 0);
    EXPECT_EQ(Dec(*z), "0");
    EXPECT_FALSE(z->IsNegative());
  }
  // A product or quotient that is zero is not negative either.
  EXPECT_EQ(Sign(gInteger(-3) * gInteger(0)), 0);
  // The true quotient is about -0.7 and truncates to 0, so a sign worked out from the operands
  // alone would leave a negative zero.
  EXPECT_EQ(Dec(Big("-5") / Big("7")), "0");
  EXPECT_EQ(Dec(Big("-14") % Big("7")), "0");
  EXPECT_EQ(Dec(Big("-99999999999999999999999") % Big("99999999999999999999999")),
            "0");
}

// Dividend, divisor, expected quotient and expected remainder. A new row must satisfy x = q * y +
// r with |r| < |y| and r either zero or of the sign of x: -7 = -3 * 2 + -1.
struct DivCase {
  const char *x, *y, *q, *r;
};

TEST(Integer, DivisionTruncatesAndRemainderFollowsDividend) {
  const DivCase cases[] = {
      {"-7", "2", "-3", "-1"},
      {"7", "-2", "-3", "1"},
      {"-7", "-2", "3", "-1"},
      {"7", "2", "3", "1"},
      // Divisor with a top 16-bit digit of 32768 or more (no scaling).
      {"-2147483649", "2147483648", "-1", "-1"},
      {"4294967296", "65537", "65535", "1"},
      // Equal magnitudes, smaller dividend, multi-limb operands.
      {"-340282366920938463463374607431768211456",
       "340282366920938463463374607431768211456", "-1", "0"},
      {"12", "-340282366920938463463374607431768211456", "0", "12"},
      {"-340282366920938463463374607431768211457",
       "18446744073709551616", "-18446744073709551616", "-1"},
      {"-9223372036854775808", "-1", "9223372036854775808", "0"},
      {"170141183460469231731687303715884105727", "18446744073709551615",
       "9223372036854775808", "9223372036854775807"},
  };
  for (const DivCase& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    gInteger x = Big(c.x), y = Big(c.y);
    EXPECT_EQ(Dec(x / y), c.q);
    EXPECT_EQ(Dec(x % y), c.r);
    gInteger q, r;
    Divide(x, y, q, r);
    EXPECT_EQ(Dec(q), c.q);
    EXPECT_EQ(Dec(r), c.r);
    // Results written over the operands.
    gInteger xa = x, ya = y;
    // xa is both dividend and quotient, ya both divisor and remainder, so neither result may be
    // stored while its operand is still needed. For -7 and 2 the pair must end as -3 and -1.
    Divide(xa, ya, xa, ya);
    EXPECT_EQ(Dec(xa), c.q);
    EXPECT_EQ(Dec(ya), c.r);
    gInteger xi = x;
    xi /= y;
    EXPECT_EQ(Dec(xi), c.q);
  }
  EXPECT_EQ(Dec(Big("4294967296")), "4294967296");
  EXPECT_EQ(Dec(gInteger(65536) * gInteger(65536)), "4294967296");
}

TEST(Integer, ZeroDivisorThrows) {
  gInteger x(7), zero, q, r;
  EXPECT_THROW(x / zero, gInteger::DivideByZero);
  EXPECT_THROW(x % zero, gInteger::DivideByZero);
  // A dividend of more than 64 bits, so the zero divisor must be noticed for long operands as well
  // as for single words.
  EXPECT_THROW(Divide(Big("123456789012345678901234567890"), zero, q, r),
               gInteger::DivideByZero);
  EXPECT_THROW(x /= zero, gInteger::DivideByZero);
  EXPECT_THROW(Ratio(x, zero), gInteger::DivideByZero);
  // The failed x /= zero must throw before it touches its destination.
  EXPECT_EQ(Dec(x), "7");
  try {
    x / zero;
  } catch (const gException& e) {
    EXPECT_EQ(std::string(static_cast<const char*>(e.Message())),
              "Division by zero in gInteger");
  }
}

TEST(Integer, GcdLcmPowTables) {
  struct Case {
    gInteger x, y;
    const char *gcd, *lcm;
  };
  // The gcd is never negative, and gcd(0, 0) is 0. The lcm is 0 when an operand is 0 and negative
  // when exactly one operand is: for -12 and 18 the gcd is 6 and the lcm -36.
  const Case cases[] = {
      {-12, 18, "6", "-36"},
      {0, -5, "5", "0"},
      {-5, 0, "5", "0"},
      {0, 0, "0", "0"},
      {PowerOfTwo(40), PowerOfTwo(20) * 3, "1048576", "3298534883328"},
      {4, 6, "2", "12"},
      {-4, 6, "2", "-12"},
      {4, -6, "2", "-12"},
      {0, 7, "7", "0"},
      {Big("-340282366920938463463374607431768211456"), 6,
       "2", "-1020847100762815390390123822295304634368"},
      {Big("18446744073709551557") * Big("18446744073709551533"),
       Big("18446744073709551557") * 65537, "18446744073709551557",
       "22300745198530623141535718272648361505980416"},
      // A gcd of a full 64-bit word is not a negative long.
      {Big("9223372036854775808"), Big("-9223372036854775808"),
       "9223372036854775808", nullptr},
      {Big("18446744073709551615"), Big("-36893488147419103230"),
       "18446744073709551615", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Dec(c.x) + ", " + Dec(c.y));
    EXPECT_EQ(Dec(Gcd(c.x, c.y)), c.gcd);
    EXPECT_EQ(Dec(Gcd(c.y, c.x)), c.gcd);
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Dec(Lcm(cases[i].x, cases[i].y)), cases[i].lcm);

  struct PowCase {
    long x, n;
    const char* r;
  };
  // A negative exponent gives the truncated reciprocal, so 2^-1 is 0 while (-1)^-3 stays -1; 0^0
  // is 1. For a base of -1 only the parity of n counts: LONG_MIN is even and gives 1, LONG_MAX is
  // odd and gives -1. LONG_MIN also has no positive counterpart in a long, so n can't simply be
  // negated.
  const PowCase pows[] = {
      {0, 0, "1"},    {5, 0, "1"},     {-7, 0, "1"},   {-1, 3, "-1"},
      {-1, -3, "-1"}, {-1, -4, "1"},   {1, -9, "1"},   {2, -1, "0"},
      {0, 5, "0"},    {0, -5, "0"},    {-2, 3, "-8"},  {7, 1, "7"},
      {-3, 41, "-36472996377170786403"},
      {-1, LONG_MIN, "1"}, {-1, LONG_MAX, "-1"},
  };
  for (const PowCase& p : pows) {
    SCOPED_TRACE(std::to_string(p.x) + "^" + std::to_string(p.n));
    EXPECT_EQ(Dec(Pow(gInteger(p.x), p.n)), p.r);
  }
  EXPECT_EQ(Dec(Pow(Big("-18446744073709551616"), 3)),
            "-6277101735386680763835789423207666416102355444464034512896");
}

TEST(Integer, ToLongSaturatesToThirtyTwoBits) {
  // The limits are those of a 32-bit signed integer even where long is wider: 2^40 would fit a
  // 64-bit long but must come back as 2147483647. The rows one step inside each limit show that
  // clamping does not start early.
  const std::pair<gInteger, long> cases[] = {
      {PowerOfTwo(31), 2147483647L},
      {-PowerOfTwo(31), -2147483648L},
      {PowerOfTwo(31) - 1, 2147483647L},
      {-PowerOfTwo(31) + 1, -2147483647L},
      {PowerOfTwo(40), 2147483647L},
      {-PowerOfTwo(40), -2147483648L},
      {PowerOfTwo(200), 2147483647L},
      {-PowerOfTwo(200), -2147483648L},
      {gInteger(0), 0L},
      {gInteger(-65536), -65536L},
      {gInteger(123456789), 123456789L},
  };
  for (const auto& [x, n] : cases) EXPECT_EQ(x.ToLong(), n) << Dec(x);
}

TEST(Integer, LongOperandsAreNeverTruncated) {
  // The expected values assume a 64-bit long. LONG_MIN has magnitude 2^63, which no long can hold,
  // so its absolute value must not be taken in signed arithmetic.
  gInteger m(LONG_MIN), M(LONG_MAX);
  EXPECT_EQ(Dec(m), "-9223372036854775808");
  EXPECT_EQ(Dec(-m), "9223372036854775808");
  EXPECT_EQ(Dec(m * LONG_MAX), "-85070591730234615856620279821087277056");
  EXPECT_EQ(Dec(LONG_MIN * m), "85070591730234615865843651857942052864");
  EXPECT_EQ(Dec(M + M), "18446744073709551614");
  gInteger s(LONG_MAX);
  // Steps over LONG_MAX and back again, so the value leaves the range of a long and must return to
  // it exactly.
  s += 1L;
  EXPECT_EQ(Dec(s), "9223372036854775808");
  s -= 1L;
  EXPECT_EQ(Dec(s), "9223372036854775807");
  s *= LONG_MIN;
  EXPECT_EQ(Dec(s), "-85070591730234615856620279821087277056");
  gInteger a;
  a = LONG_MIN;
  EXPECT_TRUE(a == LONG_MIN);
  EXPECT_TRUE(a <= LONG_MIN);
  EXPECT_TRUE(a != LONG_MAX);
  EXPECT_EQ(Compare(a, LONG_MIN + 1), -1);
  // -a is 2^63, just one more than LONG_MAX; a comparison that first narrowed it to a long would
  // see a negative number.
  EXPECT_EQ(Compare(-a, LONG_MAX), 1);
  EXPECT_EQ(Compare(M, LONG_MAX), 0);
  EXPECT_EQ(Compare(gInteger(-3), 0L), -1);
  EXPECT_EQ(Compare(gInteger(0), 0L), 0);
  EXPECT_EQ(Compare(PowerOfTwo(64), -1L), 1);
}

TEST(Integer, Shifts) {
  gInteger x = Big("74565");  // 0x12345
  x <<= 16;
  EXPECT_EQ(Dec(x), "4886691840");  // 0x123450000
  // 100 is not a multiple of 16, 32 or 64, so whole words and single bits both have to move.
  x <<= 100;
  EXPECT_EQ(Dec(x), "6194617844106390753942023340612743331840");
  gInteger y(-5);
  // Right shifts act on the magnitude and so truncate toward zero: -5 >> 1 is -2, where a two's
  // complement shift would give -3.
  y >>= 1;
  EXPECT_EQ(Dec(y), "-2");
  gInteger z = -PowerOfTwo(130) - 1;
  z >>= 129;
  EXPECT_EQ(Dec(z), "-2");
  z >>= 1000;
  EXPECT_EQ(Dec(z), "0");
  EXPECT_EQ(Sign(z), 0);
  gInteger w = PowerOfTwo(64);
  // Counts of 0 and 64 are the edges of splitting a shift into words and bits: shifting a 64-bit
  // word by 64 is undefined in C++, so no step may rely on it.
  w <<= 0;
  EXPECT_EQ(Dec(w), "18446744073709551616");
  w >>= 64;
  EXPECT_EQ(Dec(w), "1");
}

TEST(Integer, TextConversions) {
  // Long runs of zeros catch a printer that converts in blocks of digits and forgets to pad the
  // inner blocks.
  const char* round[] = {"-123456789", "100000000", "0", "-1",
                         "9223372036854775807", "-9223372036854775808",
                         "18446744073709551616",
                         "10000000000000000000",
                         "100000000000000000000000000000000000000000000000001",
                         "-100000000000000000000000000000000000000000000000000"};
  for (const char* s : round) EXPECT_EQ(Dec(Big(s)), s);

  struct Parse {
    const char* s;
    int base;
    const char* v;
  };
  // Leading white space and one sign are accepted, then digits up to the first character that is
  // not valid in the base; without any digit the value is 0 and nothing is thrown. "1012" in base
  // 2 stops at the 2 and gives 101, which is 5; "zz" is 35 * 36 + 35 = 1295.
  const Parse parses[] = {
      {"  -42", 10, "-42"}, {"+7x", 10, "7"},   {"abc", 10, "0"},
      {"-0", 10, "0"},      {"ff", 16, "255"},  {"FF", 16, "255"},
      {"", 10, "0"},        {"-", 10, "0"},     {"\t\n 12 34", 10, "12"},
      {"1012", 2, "5"},     {"zz", 36, "1295"}, {"--5", 10, "0"},
      {"000000000000000000000000000000000000000000123", 10, "123"},
  };
  for (const Parse& p : parses) {
    gInteger v = TextToInteger(p.s, p.base);
    EXPECT_EQ(Dec(v), p.v) << '"' << p.s << '"';
    if (std::string(p.v) == "0") {
      EXPECT_EQ(Sign(v), 0);
    }
  }
  // 1 and 37 lie just outside the accepted bases; the table above already uses both ends, 2 and
  // 36.
  EXPECT_THROW(TextToInteger("12", 1), gInteger::BadBase);
  EXPECT_THROW(TextToInteger("12", 37), gInteger::BadBase);

  gStringOutput out;
  out << Big("-1000000000000000000000") << ' ' << gInteger(0);
  EXPECT_EQ(std::string(static_cast<const char*>(out.Text())),
            "-1000000000000000000000 0");
}

TEST(Integer, RatioIsBuiltBitByBit) {
  // The doubles are compared exactly, since the precise rounding is part of what is tested. Here
  // the quotient is -1 and the remainder -1, so the fraction adds -2^-31 to it.
  EXPECT_EQ(Ratio(-PowerOfTwo(31) - 1, PowerOfTwo(31)), -1.0000000004656613);
  EXPECT_EQ(Ratio(1, 3), 1.0 / 3.0);
  EXPECT_EQ(Ratio(-7, 2), -3.5);
  EXPECT_EQ(Ratio(10, 5), 2.0);
  // A negative divisor: the remainder has the dividend's sign, so the
  // fraction added to the quotient takes the divisor's sign into account.
  EXPECT_EQ(Ratio(7, -2), -3.5);
  // The remainder is -1 and the divisor -2; their signs agree, so the fraction is +1/2 and is
  // added to the quotient 3.
  EXPECT_EQ(Ratio(-7, -2), 3.5);
  EXPECT_EQ(Ratio(1, -3), -1.0 / 3.0);
  EXPECT_EQ(Ratio(PowerOfTwo(70) + 1, -PowerOfTwo(70) * 2), -0.5);
  EXPECT_EQ(Ratio(-PowerOfTwo(70) - 1, -PowerOfTwo(70) * 4), 0.25);
  EXPECT_EQ(Ratio(PowerOfTwo(1023), 1), std::ldexp(1.0, 1023));
  EXPECT_EQ(Ratio(PowerOfTwo(1024), 1), HUGE_VAL);
  EXPECT_EQ(Ratio(-PowerOfTwo(3000), 7), -HUGE_VAL);
  // Quotient of more than 53 bits: each further bit is added with rounding.
  EXPECT_EQ(Ratio(PowerOfTwo(80) + 1, 1), std::ldexp(1.0, 80));
  // Huge divisor: only its leading 54 bits count.
  EXPECT_EQ(Ratio(1, PowerOfTwo(200)), 0.0);
  // The divisor's leading bit comes first, so the remainder's bits lag one
  // place: the result is 1 - 2^-53, not the correctly rounded 1.0.
  EXPECT_EQ(Ratio(PowerOfTwo(200) - 1, PowerOfTwo(200)),
            1.0 - std::ldexp(1.0, -53));
}

TEST(Integer, SizeLimitInSixteenBitDigits) {
  // 1 << n asks for 1 + n/16 + 1 digits.
  EXPECT_NO_THROW(PowerOfTwo(1048463));
  // 1048463 / 16 is 65528, which asks for 65530 digits and passes; 1048464 / 16 is 65529, which
  // asks for 65531 and throws.
  EXPECT_THROW(PowerOfTwo(1048464), gInteger::TooLarge);
  // A long of 17 bits or more counts as two digits.
  EXPECT_THROW(PowerOfTwo(1048463) * 65536, gInteger::TooLarge);
  gInteger top = PowerOfTwo(1048463) * 65535;  // 65530 digits, the most
  EXPECT_EQ(top.BitLength(), 1048479);
  // The sum would have 1048480 bits, exactly 65530 digits, yet it is refused: the limit applies to
  // the room asked for beforehand, not to the finished value.
  EXPECT_THROW(top + top, gInteger::TooLarge);
  EXPECT_THROW(top * 2, gInteger::TooLarge);
  EXPECT_THROW(top / 65537, gInteger::TooLarge);  // scaled dividend
  EXPECT_NO_THROW(top - 1);
  EXPECT_NO_THROW(top / 3);
  EXPECT_EQ(Dec(top / top), "1");
  // Pow sizes by (bits of |x|) * n / 16 + 2.
  EXPECT_NO_THROW(Pow(gInteger(2), 524224));
  // 2 has two bits, so 524224 asks for 65528 + 2 = 65530 digits and 524232 for 65531. With
  // LONG_MAX the product of bits and exponent no longer fits a long, and the check must not be
  // fooled by wrapping.
  EXPECT_THROW(Pow(gInteger(2), 524232), gInteger::TooLarge);
  EXPECT_THROW(Pow(gInteger(3), LONG_MAX), gInteger::TooLarge);
  // Parsing sizes by the length of the text.
  std::string digits(262119, '1');
  EXPECT_NO_THROW(TextToInteger(digits.c_str(), 10));
  digits += '1';
  EXPECT_THROW(TextToInteger(digits.c_str(), 10), gInteger::TooLarge);
  gInteger kept(5);
  // A refused shift must leave its target unchanged.
  EXPECT_THROW(kept <<= LONG_MAX, gInteger::TooLarge);
  EXPECT_EQ(Dec(kept), "5");
}

TEST(Integer, ConstantsStayConstant) {
  gInteger z, one(1), mone(-1);
  // Changes 0, 1 and -1 in place, then builds the same values afresh below. If equal small values
  // ever shared storage, these changes would leak into the new ones.
  z.Negate();
  one.Negate();
  mone <<= 70;
  gInteger assigned;
  assigned = Big("99999999999999999999999");
  EXPECT_EQ(Compare(gInteger(), 0L), 0);
  EXPECT_EQ(Dec(gInteger(-1) / gInteger(1)), "-1");
  EXPECT_EQ(Dec(gInteger(1)), "1");
}

TEST(Integer, CopiesAreIndependent) {
  gInteger a = Big("123456789012345678901234567890");
  gInteger b = a;
  b += 1L;
  EXPECT_EQ(Dec(a), "123456789012345678901234567890");
  gInteger c;
  c = a;
  c.Negate();
  EXPECT_EQ(Dec(a), "123456789012345678901234567890");
  EXPECT_EQ(Dec(c), "-123456789012345678901234567890");
  gInteger d = std::move(c);
  EXPECT_EQ(Dec(d), "-123456789012345678901234567890");
  EXPECT_EQ(Dec(Abs(d)), "123456789012345678901234567890");
  // A value that shrinks back to a word keeps working after growth.
  gInteger e = a;
  // e falls from a 30-digit number to zero, then takes a small addend and grows again, so stale
  // high words left from the first value would show in the product.
  e -= a;
  e += 3L;
  EXPECT_EQ(Dec(e), "3");
  e *= a;
  EXPECT_EQ(Dec(e), "370370367037037036703703703670");
}

}  // namespace
