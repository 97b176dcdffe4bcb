// gRational arithmetic.
//
// When all four parts are inline (below 2^63 in magnitude) the operations
// run in 128-bit arithmetic; otherwise on gIntegers. Both paths reduce with
// the cheaper gcds of the factors that can share a divisor (Knuth's
// formulation), so a sum or product of reduced fractions is formed already
// reduced, or reduced by a gcd of small operands. The results are the same
// lowest-terms values as reducing the plain cross products.

#include "foundation/rational.h"

#include <cmath>
#include <cstdint>
#include <utility>

using u128 = unsigned __int128;
using i128 = __int128;

namespace {

inline uint64_t Mag(int64_t v) { return v < 0 ? -uint64_t(v) : uint64_t(v); }

inline bool AllInline(const gInteger& a, const gInteger& b, const gInteger& c,
                      const gInteger& d) {
  return a.IsInline() && b.IsInline() && c.IsInline() && d.IsInline();
}

inline bool IsOne(const gInteger& x) {
  return x.IsInline() && x.InlineValue() == 1;
}

[[noreturn]] void ReportZeroDenominator() {
  gerr << "gRational class error: " << "Zero denominator." << '\n';
  throw gRational::ZeroDenominator();
}

}  // namespace

class gRationalOps {
 public:
  // z = n/d for a 128-bit numerator and a positive denominator that are
  // already coprime.
  static void Set(gRational& z, i128 n, u128 d) {
    z.num_ = gInteger::FromInt128(n);
    z.den_ = gInteger::FromInt128(i128(d));
  }

  static void Add(gRational& z, const gRational& x, const gRational& y,
                  bool flip) {
    const gInteger &a = x.num_, &b = x.den_, &c = y.num_, &d = y.den_;
    if (AllInline(a, b, c, d)) {
      int64_t cv = flip ? -c.InlineValue() : c.InlineValue();
      uint64_t bv = uint64_t(b.InlineValue()), dv = uint64_t(d.InlineValue());
      uint64_t g1 = gWordGcd(bv, dv);
      if (g1 == 1) {
        i128 n = i128(a.InlineValue()) * dv + i128(cv) * bv;
        Set(z, n, u128(bv) * dv);
        return;
      }
      uint64_t bg = bv / g1, dg = dv / g1;
      // In one word when the cross terms fit: no 128-bit division then.
      int64_t p, q, t64;
      if (!__builtin_mul_overflow(a.InlineValue(), int64_t(dg), &p) &&
          !__builtin_mul_overflow(cv, int64_t(bg), &q) &&
          !__builtin_add_overflow(p, q, &t64) && t64 != INT64_MIN) {
        uint64_t g2 = gWordGcd(g1, Mag(t64) % g1);
        Set(z, t64 / int64_t(g2), u128(bg) * (dv / g2));
        return;
      }
      i128 t = i128(a.InlineValue()) * dg + i128(cv) * bg;
      uint64_t tm = uint64_t((t < 0 ? -u128(t) : u128(t)) % g1);
      uint64_t g2 = gWordGcd(g1, tm);
      Set(z, t / i128(g2), u128(bg) * (dv / g2));
      return;
    }
    gInteger cs = flip ? -c : c;
    gInteger g1 = Gcd(b, d);
    if (IsOne(g1)) {
      gInteger n = a * d + b * cs;
      z.den_ = b * d;
      z.num_ = std::move(n);
      return;
    }
    gInteger bg = b / g1;
    gInteger t = a * (d / g1) + cs * bg;
    gInteger g2 = Gcd(t, g1);
    if (IsOne(g2)) {
      z.den_ = bg * d;
      z.num_ = std::move(t);
    } else {
      // Both parts are formed before either is stored, so a failure (the
      // size limit) leaves z as it was.
      gInteger den = bg * (d / g2);
      z.num_ = t / g2;
      z.den_ = std::move(den);
    }
  }

  // z = (a/b) * (c/d) for reduced inputs with b, d > 0.
  static void Mul(gRational& z, const gInteger& a, const gInteger& b,
                  const gInteger& c, const gInteger& d) {
    if (AllInline(a, b, c, d)) {
      int64_t av = a.InlineValue(), cv = c.InlineValue();
      uint64_t bv = uint64_t(b.InlineValue()), dv = uint64_t(d.InlineValue());
      uint64_t g1 = gWordGcd(Mag(av), dv), g2 = gWordGcd(Mag(cv), bv);
      if (av == 0 || cv == 0) {
        Set(z, 0, 1);
        return;
      }
      i128 n = i128(av / int64_t(g1)) * (cv / int64_t(g2));
      Set(z, n, u128(bv / g2) * (dv / g1));
      return;
    }
    if (a.IsZero() || c.IsZero()) {
      z.num_ = 0;
      z.den_ = 1;
      return;
    }
    gInteger g1 = Gcd(a, d), g2 = Gcd(c, b);
    gInteger n = IsOne(g1) ? a : a / g1;
    n *= IsOne(g2) ? c : c / g2;
    gInteger m = IsOne(g2) ? b : b / g2;
    m *= IsOne(g1) ? d : d / g1;
    z.num_ = std::move(n);
    z.den_ = std::move(m);
  }

  static void Div(gRational& z, const gRational& x, const gRational& y) {
    if (y.num_.IsZero()) ReportZeroDenominator();
    // x / y = (a/b) * (d/c), with the sign of c moved to the numerator.
    if (y.num_.IsNegative()) {
      gInteger nd = -y.den_, nc = -y.num_;
      Mul(z, x.num_, x.den_, nd, nc);
    } else {
      gInteger d = y.den_, c = y.num_;
      Mul(z, x.num_, x.den_, d, c);
    }
  }

  static int Cmp(const gRational& x, const gRational& y) {
    const gInteger &a = x.num_, &b = x.den_, &c = y.num_, &d = y.den_;
    int sx = Sign(a), sy = Sign(c);
    if (sx != sy) return sx - sy;
    if (sx == 0) return 0;
    if (AllInline(a, b, c, d)) {
      i128 l = i128(a.InlineValue()) * d.InlineValue();
      i128 r = i128(b.InlineValue()) * c.InlineValue();
      return l < r ? -1 : (l > r ? 1 : 0);
    }
    return Compare(a * d, b * c);
  }
};

// ---------------------------------------------------------------------------

gText gRational::ZeroDenominator::Message() const {
  return "Zero denominator.";
}

gText gRational::NotFinite::Message() const {
  return "An infinite or undefined double has no exact rational value";
}

void gRational::Normalize() {
  int s = Sign(den_);
  if (s == 0) ReportZeroDenominator();
  if (s < 0) {
    num_.Negate();
    den_.Negate();
  }
  if (num_.IsInline() && den_.IsInline()) {
    int64_t n = num_.InlineValue(), d = den_.InlineValue();
    uint64_t g = gWordGcd(Mag(n), uint64_t(d));
    if (g != 1) {
      num_ = n / int64_t(g);
      den_ = d / int64_t(g);
    }
    return;
  }
  gInteger g = Gcd(num_, den_);
  if (!IsOne(g)) {
    gInteger den = den_ / g;
    num_ /= g;
    den_ = std::move(den);
  }
}

gRational::gRational(int n, int d) : num_(n), den_(d) { Normalize(); }
gRational::gRational(long n, long d) : num_(n), den_(d) { Normalize(); }
gRational::gRational(const gInteger& n, const gInteger& d)
    : num_(n), den_(d) {
  Normalize();
}

gRational::gRational(double v) : num_(), den_(1) {
  if (!std::isfinite(v)) throw NotFinite();
  if (v == 0.0) return;
  // v = m * 2^e exactly, with m an integer of at most 53 bits.
  int e;
  double m = std::frexp(std::fabs(v), &e);
  int64_t mi = int64_t(std::ldexp(m, 53));
  e -= 53;
  int tz = __builtin_ctzll(uint64_t(mi));
  mi >>= tz;
  e += tz;
  num_ = v < 0 ? -mi : mi;
  if (e > 0) {
    num_ <<= e;
  } else if (e < 0) {
    den_ <<= -e;
  }
}

gRational& gRational::operator+=(const gRational& y) {
  gRationalOps::Add(*this, *this, y, false);
  return *this;
}

gRational& gRational::operator-=(const gRational& y) {
  gRationalOps::Add(*this, *this, y, true);
  return *this;
}

gRational& gRational::operator*=(const gRational& y) {
  gRationalOps::Mul(*this, num_, den_, y.num_, y.den_);
  return *this;
}

gRational& gRational::operator/=(const gRational& y) {
  gRationalOps::Div(*this, *this, y);
  return *this;
}

gRational gRational::operator-() const {
  gRational r(*this);
  r.num_.Negate();
  return r;
}

double gRational::ToDouble() const { return Ratio(num_, den_); }

gRational operator+(const gRational& x, const gRational& y) {
  gRational z;
  gRationalOps::Add(z, x, y, false);
  return z;
}

gRational operator-(const gRational& x, const gRational& y) {
  gRational z;
  gRationalOps::Add(z, x, y, true);
  return z;
}

gRational operator*(const gRational& x, const gRational& y) {
  gRational z;
  gRationalOps::Mul(z, x.num_, x.den_, y.num_, y.den_);
  return z;
}

gRational operator/(const gRational& x, const gRational& y) {
  gRational z;
  gRationalOps::Div(z, x, y);
  return z;
}

bool operator==(const gRational& x, const gRational& y) noexcept {
  return x.num_ == y.num_ && x.den_ == y.den_;
}

int Compare(const gRational& x, const gRational& y) {
  return gRationalOps::Cmp(x, y);
}

gRational Pow(const gRational& x, long n) {
  gRational r;
  if (n >= 0) {
    // Powers of coprime parts stay coprime: no reduction needed.
    r.num_ = Pow(x.num_, n);
    r.den_ = Pow(x.den_, n);
    return r;
  }
  if (x.num_.IsZero()) ReportZeroDenominator();
  if (n == INT64_MIN) {
    // -n is not a long; the only representable results are for +-1, and
    // the exponent is even.
    if (IsOne(x.den_) && (x.num_ == 1 || x.num_ == -1)) return gRational(1);
    throw gInteger::TooLarge();
  }
  r.num_ = Pow(x.den_, -n);
  r.den_ = Pow(x.num_, -n);
  if (r.den_.IsNegative()) {
    r.num_.Negate();
    r.den_.Negate();
  }
  return r;
}

gRational Pow(const gRational& x, const gInteger& n) {
  // Bases 0, 1 and -1 have exact powers for any exponent; every other base
  // overflows the size limit long before the exponent leaves the long range.
  if (IsOne(x.den_) && x.num_.IsInline() &&
      (x.num_.InlineValue() >= -1 && x.num_.InlineValue() <= 1)) {
    int64_t a = x.num_.InlineValue();
    int s = Sign(n);
    if (a == 0) {
      if (s < 0) ReportZeroDenominator();
      return gRational(s == 0 ? 1 : 0);
    }
    if (a == 1) return gRational(1);
    gInteger parity = n % gInteger(2);
    return gRational(parity.IsZero() ? 1 : -1);
  }
  return Pow(x, n.ToLong());
}

gOutput& operator<<(gOutput& os, const gRational& x) {
  os << x.Numerator();
  if (!IsOne(x.Denominator())) os << '/' << x.Denominator();
  return os;
}
