#ifndef FOUNDATION_GDOUBLE_H
#define FOUNDATION_GDOUBLE_H

// gDouble: a double whose comparisons forgive rounding noise.
//
// Invariant: a gDouble is exactly one IEEE double; it is copied and passed
// like one, and arithmetic is plain double arithmetic in the order written.
// Only the comparisons differ from double:
//  - a value equals an exact 0.0 when its magnitude is below gDouble::Tolerance;
//  - two non-zero values are equal when |a - b| / (|a| + |b|) is below the
//    tolerance, or when both magnitudes are below it;
//  - <, <=, > and >= are built on that equality, so equal values are never
//    less or greater. The relation is not transitive.
// Every bound is strict: a quotient or magnitude of exactly 1e-9 is not
// "below".

#include "foundation/gmath.h"
#include "foundation/gtext.h"

class gOutput;

class gDouble {
 public:
  // The one tolerance of every comparison; there is no way to change it.
  static constexpr double Tolerance = 1e-9;

  // Thrown by /= after its report, when the divisor equals zero.
  class DivideByZero : public gException {
   public:
    ~DivideByZero() override;
    gText Message() const override;  // "Divide by zero in gDouble"
  };

  constexpr gDouble() : dbl_(0.0) {}
  constexpr gDouble(double x) : dbl_(x) {}
  constexpr gDouble(int n) : dbl_(n) {}
  constexpr gDouble(const gDouble &) = default;
  constexpr gDouble &operator=(const gDouble &) = default;

  constexpr double ToDouble() const { return dbl_; }

  friend bool operator==(const gDouble &a, const gDouble &b) {
    return TolerantlyEqual(a.dbl_, b.dbl_);
  }
  friend bool operator!=(const gDouble &a, const gDouble &b) {
    return !TolerantlyEqual(a.dbl_, b.dbl_);
  }
  friend bool operator<(const gDouble &a, const gDouble &b) {
    return !TolerantlyEqual(a.dbl_, b.dbl_) && a.dbl_ <= b.dbl_;
  }
  friend bool operator<=(const gDouble &a, const gDouble &b) {
    return TolerantlyEqual(a.dbl_, b.dbl_) || a.dbl_ < b.dbl_;
  }
  friend bool operator>(const gDouble &a, const gDouble &b) {
    return !TolerantlyEqual(a.dbl_, b.dbl_) && a.dbl_ >= b.dbl_;
  }
  friend bool operator>=(const gDouble &a, const gDouble &b) {
    return TolerantlyEqual(a.dbl_, b.dbl_) || a.dbl_ > b.dbl_;
  }

  // Plain double arithmetic; the two-operand quotient divides by anything.
  friend gDouble operator+(const gDouble &a, const gDouble &b) {
    return gDouble(a.dbl_ + b.dbl_);
  }
  friend gDouble operator-(const gDouble &a, const gDouble &b) {
    return gDouble(a.dbl_ - b.dbl_);
  }
  friend gDouble operator*(const gDouble &a, const gDouble &b) {
    return gDouble(a.dbl_ * b.dbl_);
  }
  friend gDouble operator/(const gDouble &a, const gDouble &b) {
    return gDouble(a.dbl_ / b.dbl_);
  }
  gDouble operator-() const { return gDouble(-dbl_); }

  gDouble &operator+=(const gDouble &y) {
    dbl_ += y.dbl_;
    return *this;
  }
  gDouble &operator-=(const gDouble &y) {
    dbl_ -= y.dbl_;
    return *this;
  }
  gDouble &operator*=(const gDouble &y) {
    dbl_ *= y.dbl_;
    return *this;
  }
  // Refuses a divisor that equals gDouble(0) (magnitude below the
  // tolerance): writes "gDouble class error: Attempt to divide by 0." and a
  // newline to gerr, leaves the receiver as it was and throws DivideByZero,
  // so that no undivided value is taken for a quotient.
  gDouble &operator/=(const gDouble &y) {
    if (TolerantlyEqual(0.0, y.dbl_)) [[unlikely]]
      RefuseDivision();
    dbl_ /= y.dbl_;
    return *this;
  }

  // The tolerant equality of two doubles, exactly as the comparisons use it.
  static bool TolerantlyEqual(double a, double b) {
    if (a == 0.0) return Magnitude(b) < Tolerance;
    if (b == 0.0) return Magnitude(a) < Tolerance;
    // Identical values are equal; this also makes an infinity equal itself.
    if (a == b) return true;
    double sum = Magnitude(a) + Magnitude(b);
    if (sum > DBL_MAX) [[unlikely]]
      return NearlyEqualHuge(a, b);
    if (Magnitude(a - b) / sum < Tolerance) return true;
    return Magnitude(a) < Tolerance && Magnitude(b) < Tolerance;
  }

 private:
  static constexpr double Magnitude(double x) { return x < 0.0 ? -x : x; }
  // The relative test when |a| + |b| overflows: both halved, which is exact
  // at such magnitudes, so the quotient is the one intended.
  static bool NearlyEqualHuge(double a, double b);
  [[noreturn]] static void RefuseDivision();

  double dbl_;
};

// |x|.
inline gDouble Abs(const gDouble &x) {
  return gDouble(std::fabs(x.ToDouble()));
}
// The C library's square root (through the math layer).
inline gDouble Sqrt(const gDouble &x) { return gDouble(gSqrt(x.ToDouble())); }
// The C library's pow with n converted to double (through the math layer).
inline gDouble Pow(const gDouble &x, long n) {
  return gDouble(gPow(x.ToDouble(), static_cast<double>(n)));
}
// a when a > b under the tolerant comparison, else b: near-ties give b.
inline gDouble Max(const gDouble &a, const gDouble &b) { return a > b ? a : b; }

// "%.*f" with precision 2: always two decimals, no field width, the whole
// integer part however long.
gText ToText(gDouble x);

// Writes the value with the stream's own double output, so the stream's
// width, precision and real format apply.
gOutput &operator<<(gOutput &out, const gDouble &x);

#endif  // FOUNDATION_GDOUBLE_H
