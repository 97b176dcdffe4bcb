// gRational: normal form, arithmetic, comparison, conversions, powers, the
// zero-denominator report, and a randomised cross-check against GMP's mpq.

#include "foundation/rational.h"

#include <gmpxx.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "foundation/gstream.h"
#include <gtest/gtest.h>

namespace {

// Checks gRational, a fraction held in lowest terms with a positive denominator and zero held as
// 0/1, first on fixed tables and then on 4000 random pairs against GMP's mpq_class. The tables
// compare the text written by the stream operator, in which a whole number appears without a
// denominator. The random test rebuilds results from their numerator and denominator, so the
// stored parts themselves are checked. Conversions to double are compared exactly, including the
// low bits that the conversion drops.
std::string Text(const gRational& x) {
  gStringOutput out;
  out << x;
  return std::string(static_cast<const char*>(out.Text()));
}

gInteger Big(const char* s) { return TextToInteger(s, 10); }

// Builds fractions whose parts don't fit a long; the gRational constructor still does the reducing
// and moves the sign.
gRational Q(const char* n, const char* d) { return gRational(Big(n), Big(d)); }

TEST(Rational, ConstructionNormalises) {
  // Normalising divides by the gcd and puts the sign on the numerator: 6/-4 has gcd 2 and becomes
  // -3/2. The LONG_MIN rows need care because 2^63 is not a long, so neither negating LONG_MIN nor
  // dividing it by -1 may be done in machine arithmetic.
  const std::pair<gRational, const char*> cases[] = {
      {gRational(6, -4), "-3/2"},
      {gRational(0, -5), "0"},
      {gRational(-6, 3), "-2"},
      {gRational(2, 4), "1/2"},
      {gRational(-3L, -9L), "1/3"},
      {gRational(LONG_MIN, LONG_MIN), "1"},
      {gRational(LONG_MIN, -1L), "9223372036854775808"},
      {gRational(7L, LONG_MIN), "-7/9223372036854775808"},
      {gRational(LONG_MIN, 6L), "-4611686018427387904/3"},
      {Q("340282366920938463463374607431768211456", "-1208925819614629174706176"),
       "-281474976710656"},
      {Q("-1000000000000000000000000000001", "10"),
       "-1000000000000000000000000000001/10"},
      {gRational(Big("-5")), "-5"},
  };
  for (const auto& [x, text] : cases) {
    EXPECT_EQ(Text(x), text);
    EXPECT_EQ(Sign(x.Denominator()), 1);
  }
  EXPECT_EQ(gRational(0, -5), gRational());
  // Equality with the default value could hold by comparing values alone, so the stored
  // denominator is checked on its own.
  EXPECT_EQ(gRational(0, -5).Denominator(), gInteger(1));
  EXPECT_TRUE(gRational(2, 4) == gRational(1, 2));
}

// Two operands, the operator as a character, and the expected result in lowest terms.
struct Op {
  gRational x, y;
  char op;
  const char* result;
};

TEST(Rational, ArithmeticTable) {
  // Results must be reduced again after each operation: 1/6 + 1/6 is 2/6 and has to become 1/3,
  // and 5/12 - 7/18 is 15/36 - 14/36 = 1/36. The LONG_MAX rows overflow a long in the intermediate
  // products, so a fast path for word-sized parts must notice that.
  const Op ops[] = {
      {gRational(1, 6), gRational(1, 6), '+', "1/3"},
      {gRational(1, 2), gRational(1, 2), '-', "0"},
      {gRational(2, 3), gRational(-4, 9), '/', "-3/2"},
      {gRational(-2, 3), gRational(3, -4), '*', "1/2"},
      {gRational(1, 4), gRational(3, 4), '+', "1"},
      {gRational(5, 12), gRational(7, 18), '-', "1/36"},
      {gRational(0), gRational(-7, 5), '*', "0"},
      {gRational(-7, 5), gRational(0), '*', "0"},
      {gRational(0), gRational(-7, 5), '/', "0"},
      {gRational(LONG_MAX, 2L), gRational(LONG_MAX, 2L), '+',
       "9223372036854775807"},
      {gRational(LONG_MAX, 3L), gRational(LONG_MAX, 5L), '*',
       "85070591730234615847396907784232501249/15"},
      {gRational(1L, LONG_MAX), gRational(1L, LONG_MAX - 1), '-',
       "-1/85070591730234615838173535747377725442"},
      {Q("1", "340282366920938463463374607431768211456"),
       Q("1", "340282366920938463463374607431768211456"), '+',
       "1/170141183460469231731687303715884105728"},
      {Q("-340282366920938463463374607431768211456", "3"), gRational(1, 3), '+',
       "-113427455640312821154458202477256070485"},
      {Q("-340282366920938463463374607431768211457", "3"), gRational(1, 3), '+',
       "-340282366920938463463374607431768211456/3"},
  };
  for (const Op& o : ops) {
    SCOPED_TRACE(Text(o.x) + " " + o.op + " " + Text(o.y));
    // r gets the plain operator and in the compound one, and both must match the table. Division
    // is the default case, so a row with an unknown operator character would be tested as a
    // division.
    gRational r, in = o.x;
    switch (o.op) {
      case '+': r = o.x + o.y; in += o.y; break;
      case '-': r = o.x - o.y; in -= o.y; break;
      case '*': r = o.x * o.y; in *= o.y; break;
      default: r = o.x / o.y; in /= o.y; break;
    }
    EXPECT_EQ(Text(r), o.result);
    EXPECT_EQ(Text(in), o.result);
  }
  EXPECT_EQ(gRational(1, 2) - gRational(1, 2), gRational(0));
  EXPECT_EQ(Text(-gRational(3, 4)), "-3/4");
  EXPECT_EQ(Text(-gRational(0)), "0");
  // Destination and operand the same object.
  gRational a(3, 4);
  // With one object on both sides, a part written too early would be read back as an operand. The
  // values run 3/4, 3/2, 9/4 and then 0.
  a += a;
  EXPECT_EQ(Text(a), "3/2");
  a *= a;
  EXPECT_EQ(Text(a), "9/4");
  a -= a;
  EXPECT_EQ(Text(a), "0");
  gRational b(-5, 7);
  // The numerator and denominator swap roles in a division, so storing one product before the
  // other is computed would spoil the result.
  b /= b;
  EXPECT_EQ(Text(b), "1");
}

TEST(Rational, Comparisons) {
  EXPECT_LT(gRational(-1, 2), gRational(1, 3));
  EXPECT_GT(gRational(0), gRational(-1, 1000));
  EXPECT_LE(gRational(2, 4), gRational(1, 2));
  EXPECT_GE(gRational(2, 4), gRational(1, 2));
  EXPECT_NE(gRational(2, 3), gRational(3, 2));
  // Cross-multiplied, -3 * 3 = -9 is less than -4 * 2 = -8; comparing magnitudes without the sign
  // would reverse the answer.
  EXPECT_LT(gRational(-3, 2), gRational(-4, 3));
  EXPECT_EQ(Compare(gRational(0), gRational(0, 9)), 0);
  // The two values differ by 2^-128, far too little for a double, so the comparison has to be
  // exact.
  EXPECT_GT(Q("340282366920938463463374607431768211457", "340282366920938463463374607431768211456"),
            gRational(1));
  EXPECT_LT(Q("-340282366920938463463374607431768211457", "340282366920938463463374607431768211456"),
            gRational(-1));
  EXPECT_LT(gRational(LONG_MAX - 1, LONG_MAX), gRational(LONG_MAX - 2, LONG_MAX - 1) + gRational(1L, LONG_MAX));
}

TEST(Rational, ZeroDenominatorIsReportedAndThrown) {
  gStringOutput err;
  // Sends gerr into err for as long as redirect lives, so it has to be declared before the first
  // failing call.
  gRedirect redirect(gerr, err);
  EXPECT_THROW(gRational(1, 0), gRational::ZeroDenominator);
  EXPECT_EQ(std::string(static_cast<const char*>(err.Text())),
            "gRational class error: Zero denominator.\n");
  gRational half(1, 2);
  EXPECT_THROW(half / gRational(0), gRational::ZeroDenominator);
  EXPECT_THROW(half /= gRational(0), gRational::ZeroDenominator);
  // The failed /= must leave its left operand as it was.
  EXPECT_EQ(Text(half), "1/2");
  EXPECT_THROW(gRational(Big("5"), gInteger()), gRational::ZeroDenominator);
  EXPECT_THROW(Pow(gRational(0), -1), gRational::ZeroDenominator);
  EXPECT_THROW(Pow(gRational(0), LONG_MIN), gRational::ZeroDenominator);
  EXPECT_THROW(Pow(gRational(0), -Big("100000000000000000000000")),
               gRational::ZeroDenominator);
  std::string all(static_cast<const char*>(err.Text()));
  size_t count = 0;
  // Stepping p on by one after a match keeps find from returning the same message again.
  for (size_t p = 0; (p = all.find("Zero denominator.\n", p)) != std::string::npos; ++p)
    ++count;
  // One message for each of the seven throwing calls above; a new one added before the text is
  // copied needs a higher count. The failure in the try block below comes after the copy and is
  // not counted.
  EXPECT_EQ(count, 7u);
  try {
    gRational(3, 0);
  } catch (const gException& e) {
    EXPECT_EQ(std::string(static_cast<const char*>(e.Message())), "Zero denominator.");
  }
}

TEST(Rational, ExactFromDouble) {
  // A finite double is a whole number times a power of two, so the conversion can be exact. 0.1
  // therefore becomes a fraction over 2^55 rather than 1/10.
  const std::pair<double, const char*> cases[] = {
      {0.1, "3602879701896397/36028797018963968"},
      {-0.75, "-3/4"},
      {0.0, "0"},
      {-0.0, "0"},
      {3.0, "3"},
      {1e300,
       "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
      {std::ldexp(1.0, -1074), nullptr},
      {-std::ldexp(3.0, 70), "-3541774862152233910272"},
  };
  for (const auto& [v, text] : cases) {
    gRational r(v);
    // The row without text is the smallest positive double; its fraction is checked by parts after
    // the loop.
    if (text) {
      EXPECT_EQ(Text(r), text) << v;
    }
    if (r.Denominator() == 1) {
      EXPECT_EQ(r.ToDouble(), v);
    }
  }
  gRational tiny(std::ldexp(1.0, -1074));
  EXPECT_EQ(tiny.Numerator(), gInteger(1));
  // The denominator is 2^1074, a one followed by 1074 zeros in binary.
  EXPECT_EQ(tiny.Denominator().BitLength(), 1075);
  EXPECT_EQ(gRational(1e300).Denominator(), gInteger(1));
  EXPECT_THROW(gRational(std::numeric_limits<double>::infinity()), gRational::NotFinite);
  EXPECT_THROW(gRational(-std::numeric_limits<double>::infinity()), gRational::NotFinite);
  EXPECT_THROW(gRational(std::numeric_limits<double>::quiet_NaN()), gRational::NotFinite);
}

TEST(Rational, ToDouble) {
  EXPECT_EQ(gRational(1, 3).ToDouble(), 1.0 / 3.0);
  EXPECT_EQ(gRational(-7, 2).ToDouble(), -3.5);
  EXPECT_EQ(gRational(Big("1") , Big("3")).ToDouble(), Ratio(1, 3));
  gInteger huge(1);
  huge <<= 1100;
  // 2^1100 / 3 lies beyond the largest double, which is just under 2^1024, so the result is
  // infinite and keeps its sign.
  EXPECT_EQ(gRational(huge, 3).ToDouble(), HUGE_VAL);
  EXPECT_EQ(gRational(-huge, 3).ToDouble(), -HUGE_VAL);
  EXPECT_EQ(gRational(1, huge).ToDouble(), 0.0);
  // The remainder's bits are taken over the divisor's leading 54 bit
  // positions only, so fractions with large power-of-two denominators lose
  // their low bits: 0.1 does not come back as 0.1.
  EXPECT_EQ(gRational(0.1).ToDouble(), std::ldexp(900719925474099.0, -53));
  EXPECT_EQ(gRational(std::ldexp(1.0, -1074)).ToDouble(), 0.0);
  EXPECT_EQ(gRational(0.75).ToDouble(), 0.75);
}

TEST(Rational, Powers) {
  struct Case {
    gRational x;
    long n;
    const char* r;
  };
  // A negative exponent swaps numerator and denominator and the sign must return to the top:
  // (-2/3)^-3 is -27/8. Zero to the power 0 is 1.
  const Case cases[] = {
      {gRational(2, 3), 3, "8/27"},     {gRational(2, 3), -2, "9/4"},
      {gRational(-2, 3), -1, "-3/2"},   {gRational(-2, 3), -3, "-27/8"},
      {gRational(-2, 3), 0, "1"},       {gRational(0), 0, "1"},
      {gRational(0), 7, "0"},           {gRational(-1), LONG_MIN, "1"},
      {gRational(1), LONG_MIN, "1"},    {gRational(-1), LONG_MAX, "-1"},
      {gRational(-1, 2), 5, "-1/32"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(Pow(c.x, c.n)), c.r) << Text(c.x) << "^" << c.n;
    // The overload with a gInteger exponent must agree with the long one on every row.
    EXPECT_EQ(Text(Pow(c.x, gInteger(c.n))), c.r) << Text(c.x) << "^" << c.n;
  }
  // The result would be 2^(2^63), so the size check must refuse it, even though the exponent can't
  // be negated as a long.
  EXPECT_THROW(Pow(gRational(1, 2), LONG_MIN), gInteger::TooLarge);
  // Exponents far beyond the long range.
  gInteger e = Big("123456789012345678901234567891");  // odd
  // For 1, -1 and 0 the answer needs no multiplication, only the parity or sign of the exponent,
  // so even a 30-digit exponent must work. The other bases below can only end in TooLarge.
  EXPECT_EQ(Text(Pow(gRational(-1), e)), "-1");
  EXPECT_EQ(Text(Pow(gRational(-1), e + 1)), "1");
  EXPECT_EQ(Text(Pow(gRational(-1), -e)), "-1");
  EXPECT_EQ(Text(Pow(gRational(1), -e)), "1");
  EXPECT_EQ(Text(Pow(gRational(0), e)), "0");
  EXPECT_EQ(Text(Pow(gRational(0), gInteger())), "1");
  EXPECT_THROW(Pow(gRational(2), e), gInteger::TooLarge);
  EXPECT_THROW(Pow(gRational(1, 2), -e), gInteger::TooLarge);
  EXPECT_THROW(Pow(gRational(-3, 2), e), gInteger::TooLarge);
}

// ---------------------------------------------------------------------------
// Cross-check against mpq on fractions of 1 to 120 decimal digits, mixing
// word-sized parts (the inline path) with large ones.

mpq_class ToMpq(const gRational& x) {
  // The fraction is deliberately not canonicalized: mpq equality compares numerators and
  // denominators, so an unreduced 2/4 would differ from 1/2 and the normal form is tested as well.
  mpq_class q(std::string(static_cast<const char*>(IntegerToText(x.Numerator()))) + "/" +
              std::string(static_cast<const char*>(IntegerToText(x.Denominator()))));
  return q;
}

TEST(RationalOracle, AgreesWithGmp) {
  // A fixed seed gives the same operands on each run, so a failure can be repeated.
  std::mt19937_64 rng(42);
  auto digits = [&rng](int n) {
    std::string s;
    if (rng() & 1) s += '-';
    // The first digit is 1 to 9, so the number is never zero and can serve as a denominator.
    s += char('1' + rng() % 9);
    for (int i = 1; i < n; ++i) s += char('0' + rng() % 10);
    return s;
  };
  // Picks 1 to 9 digits, 10 to 19 digits, which reaches the limit of a 64-bit word, or anything up
  // to 120.
  auto size = [&rng]() -> int {
    switch (rng() % 3) {
      case 0: return 1 + rng() % 9;
      case 1: return 10 + rng() % 10;
      default: return 1 + rng() % 120;
    }
  };
  // Builds the same random fraction twice from one pair of strings: GMP's copy goes out through
  // ref, ours is returned. The minus sign is dropped from the denominator, and about one in four
  // denominators is 1, giving whole numbers.
  auto make = [&](mpq_class& ref) {
    std::string n = digits(size());
    std::string d = digits(size());
    if (d[0] == '-') d.erase(0, 1);
    if (rng() % 4 == 0) d = "1";
    ref = mpq_class(n + "/" + d);
    // GMP does not reduce a fraction read from text, and its arithmetic expects reduced operands.
    ref.canonicalize();
    return gRational(Big(n.c_str()), Big(d.c_str()));
  };
  for (int iter = 0; iter < 4000; ++iter) {
    mpq_class a, b;
    gRational x = make(a), y = make(b);
    if (iter % 7 == 0) {
      // Shared denominators and factors exercise the gcd shortcuts.
      y = x * gRational(3, 5);
      b = a * mpq_class(3, 5);
    }
    SCOPED_TRACE(a.get_str() + " , " + b.get_str());
    // Stops the test at once if construction is wrong, since the checks that follow would then
    // mean nothing.
    ASSERT_EQ(ToMpq(x), a);
    EXPECT_EQ(ToMpq(x + y), mpq_class(a + b));
    EXPECT_EQ(ToMpq(x - y), mpq_class(a - b));
    EXPECT_EQ(ToMpq(x * y), mpq_class(a * b));
    if (b != 0) {
      EXPECT_EQ(ToMpq(x / y), mpq_class(a / b));
    }
    EXPECT_EQ(Compare(x, y) < 0, a < b);
    EXPECT_EQ(Compare(x, y) > 0, a > b);
    EXPECT_EQ(x == y, a == b);
    EXPECT_EQ(Text(x + y), mpq_class(a + b).get_str());
  }
}

}  // namespace
