// Randomised cross-check of gInteger against GMP on operands of 1 to 5000
// bits, including GMP's "rrandomb" values (long runs of ones and zeros),
// which drive the carry, borrow and quotient-correction paths.

#include <gmp.h>
#include <gmpxx.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

#include "foundation/integer.h"
#include <gtest/gtest.h>

namespace {

gInteger FromMpz(const mpz_class& v) {
  // Hexadecimal parsing takes a different path from the decimal printing
  // that the checks compare with.
  std::string s = v.get_str(16);
  return TextToInteger(s.c_str(), 16);
}

std::string Dec(const gInteger& x) {
  return std::string(static_cast<const char*>(IntegerToText(x)));
}

class Source {
 public:
  Source() {
    gmp_randinit_default(state_);
    gmp_randseed_ui(state_, 20261221);
  }
  ~Source() { gmp_randclear(state_); }

  mpz_class Operand(unsigned long bits) {
    mpz_class v;
    if (rng_() & 1)
      mpz_rrandomb(v.get_mpz_t(), state_, bits);
    else
      mpz_urandomb(v.get_mpz_t(), state_, bits);
    if (rng_() & 1) v = -v;
    return v;
  }

  unsigned long Bits() {
    // Favour sizes around limb boundaries and small operands.
    switch (rng_() % 4) {
      case 0: return 1 + rng_() % 130;
      case 1: return 60 + rng_() % 10 + 64 * (rng_() % 8);
      case 2: return 1 + rng_() % 1200;
      default: return 1 + rng_() % 5000;
    }
  }

  std::mt19937_64& Rng() { return rng_; }

 private:
  gmp_randstate_t state_;
  std::mt19937_64 rng_{7};
};

// The quotient as a double, computed the way gInteger::Ratio computes it:
// the truncated quotient bit by bit, then the remainder's fraction to the
// double's precision. An independent rendering of the same rule on mpz.
double ReferenceRatio(const mpz_class& x, const mpz_class& y) {
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  mpz_class aq = abs(q);
  double d1 = 0;
  for (long pos = long(mpz_sizeinbase(aq.get_mpz_t(), 2)) - 1; pos >= 0; --pos) {
    if (aq == 0) break;
    if (d1 >= DBL_MAX / 2) {
      d1 = HUGE_VAL;
      break;
    }
    d1 = 2 * d1 + mpz_tstbit(aq.get_mpz_t(), pos);
  }
  if (q < 0) d1 = -d1;
  if (d1 >= DBL_MAX || d1 <= -DBL_MAX || r == 0) return d1;
  mpz_class ay = abs(y), ar = abs(r);
  double d2 = 0, d3 = 0;
  for (long pos = long(mpz_sizeinbase(ay.get_mpz_t(), 2)) - 1; pos >= 0; --pos) {
    if (d2 + 1 == d2) break;
    d2 = 2 * d2 + mpz_tstbit(ay.get_mpz_t(), pos);
    d3 = 2 * d3 + mpz_tstbit(ar.get_mpz_t(), pos);
  }
  // The fraction is r / y, with d2 holding |y|: negative exactly when the
  // remainder and the divisor differ in sign.
  if ((r < 0) != (y < 0)) d3 = -d3;
  return d1 + d3 / d2;
}

TEST(IntegerOracle, ArithmeticAgreesWithGmp) {
  Source src;
  for (int iter = 0; iter < 3000; ++iter) {
    mpz_class a = src.Operand(src.Bits());
    mpz_class b = src.Operand(src.Bits());
    if (iter % 5 == 0) b = src.Operand(1 + src.Rng()() % 64);  // short divisors
    gInteger x = FromMpz(a), y = FromMpz(b);
    SCOPED_TRACE("a=" + a.get_str(16) + " b=" + b.get_str(16));
    ASSERT_EQ(Dec(x), a.get_str());
    EXPECT_EQ(Dec(x + y), mpz_class(a + b).get_str());
    EXPECT_EQ(Dec(x - y), mpz_class(a - b).get_str());
    EXPECT_EQ(Dec(x * y), mpz_class(a * b).get_str());
    int c = cmp(a, b);
    EXPECT_EQ(Compare(x, y) > 0, c > 0);
    EXPECT_EQ(Compare(x, y) < 0, c < 0);
    EXPECT_EQ(MagnitudeCompare(x, y) < 0, mpz_cmpabs(a.get_mpz_t(), b.get_mpz_t()) < 0);
    if (b != 0) {
      mpz_class q, r;
      mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
      EXPECT_EQ(Dec(x / y), q.get_str());
      EXPECT_EQ(Dec(x % y), r.get_str());
      gInteger qq, rr;
      Divide(x, y, qq, rr);
      EXPECT_EQ(Dec(qq), q.get_str());
      EXPECT_EQ(Dec(rr), r.get_str());
      EXPECT_EQ(Ratio(x, y), ReferenceRatio(a, b));
    }
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    EXPECT_EQ(Dec(Gcd(x, y)), g.get_str());
    // In-place forms, with the destination also an operand.
    gInteger s = x;
    s += s;
    EXPECT_EQ(Dec(s), mpz_class(2 * a).get_str());
    s = x;
    s *= s;
    EXPECT_EQ(Dec(s), mpz_class(a * a).get_str());
    EXPECT_EQ(Dec(y * y), mpz_class(b * b).get_str());
    s = x;
    s -= y;
    EXPECT_EQ(Dec(s), mpz_class(a - b).get_str());
    if (b != 0) {
      s = x;
      s /= y;
      EXPECT_EQ(Dec(s), mpz_class(a / b).get_str());
    }
  }
}

TEST(IntegerOracle, ProductsAndQuotientsAcrossKaratsubaShapes) {
  // Limb counts around the Karatsuba threshold, unbalanced shapes (several
  // pieces plus a remainder), deep recursion, and operands large enough that
  // every scratch area comes from the heap.
  const std::pair<unsigned long, unsigned long> shapes[] = {
      {31, 31},   {32, 32},   {33, 32},  {63, 32},  {64, 32},  {65, 32},
      {100, 33},  {128, 64},  {200, 50}, {250, 31}, {97, 96},  {300, 300},
      {513, 257}, {1000, 999}, {400, 3},
  };
  Source src;
  for (const auto& [al, bl] : shapes) {
    for (int rep = 0; rep < 4; ++rep) {
      mpz_class a = src.Operand(64 * al - rep), b = src.Operand(64 * bl - 3 * rep);
      SCOPED_TRACE(std::to_string(al) + "x" + std::to_string(bl));
      gInteger x = FromMpz(a), y = FromMpz(b);
      EXPECT_EQ(Dec(x * y), mpz_class(a * b).get_str());
      EXPECT_EQ(Dec(y * x), mpz_class(a * b).get_str());
      mpz_class q, r;
      mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
      gInteger qq, rr;
      Divide(x, y, qq, rr);
      EXPECT_EQ(Dec(qq), q.get_str());
      EXPECT_EQ(Dec(rr), r.get_str());
      mpz_class g;
      mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
      EXPECT_EQ(Dec(Gcd(x, y)), g.get_str());
    }
  }
}

TEST(IntegerOracle, GcdOfNumbersWithLargeCommonFactor) {
  // Products sharing a big factor make Lehmer's method run many steps
  // before the gcd appears.
  Source src;
  for (int iter = 0; iter < 300; ++iter) {
    mpz_class f = src.Operand(src.Bits()), u = src.Operand(src.Bits()),
              v = src.Operand(1 + src.Rng()() % 3000);
    mpz_class a = f * u, b = f * v, g;
    mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    EXPECT_EQ(Dec(Gcd(FromMpz(a), FromMpz(b))), g.get_str()) << a << " " << b;
  }
}

TEST(IntegerOracle, ShiftsPowersAndTextAgreeWithGmp) {
  Source src;
  for (int iter = 0; iter < 500; ++iter) {
    mpz_class a = src.Operand(src.Bits());
    gInteger x = FromMpz(a);
    long n = long(src.Rng()() % 700);
    gInteger l = x;
    l <<= n;
    mpz_class al;
    mpz_mul_2exp(al.get_mpz_t(), a.get_mpz_t(), n);
    EXPECT_EQ(Dec(l), al.get_str());
    gInteger r = x;
    r >>= n;
    mpz_class ar;
    mpz_tdiv_q_2exp(ar.get_mpz_t(), a.get_mpz_t(), n);
    EXPECT_EQ(Dec(r), ar.get_str());
    unsigned long e = src.Rng()() % 12;
    mpz_class ap;
    mpz_pow_ui(ap.get_mpz_t(), a.get_mpz_t(), e);
    EXPECT_EQ(Dec(Pow(x, long(e))), ap.get_str());
    std::string dec = a.get_str();
    EXPECT_EQ(Dec(TextToInteger(dec.c_str(), 10)), dec);
    std::string b36 = a.get_str(36);
    EXPECT_EQ(Dec(TextToInteger(b36.c_str(), 36)), dec);
  }
}

}  // namespace
