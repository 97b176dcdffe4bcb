#ifndef FOUNDATION_RATIONAL_H
#define FOUNDATION_RATIONAL_H

// gRational: an exact fraction of two gIntegers.
//
// Invariant after every constructor and operation: the denominator is
// positive, numerator and denominator have no common divisor above 1, and
// zero is 0/1. Equality is therefore equality of the two parts.
//
// A zero denominator (two-part construction with 0 below, division by zero,
// a zero base raised to a negative power) writes
// "gRational class error: Zero denominator." and a newline on gerr, then
// throws gRational::ZeroDenominator; no value with denominator 0 is ever
// produced.

#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "foundation/integer.h"

class gRational {
 public:
  class ZeroDenominator : public gException {
   public:
    ~ZeroDenominator() override = default;
    gText Message() const override;
  };
  class NotFinite : public gException {
   public:
    ~NotFinite() override = default;
    gText Message() const override;
  };

  gRational() noexcept : num_(), den_(1) {}
  gRational(int n) noexcept : num_(n), den_(1) {}
  gRational(long n) : num_(n), den_(1) {}
  gRational(const gInteger& n) : num_(n), den_(1) {}
  gRational(int n, int d);
  gRational(long n, long d);
  gRational(const gInteger& n, const gInteger& d);
  // The exact binary value of v; an infinity or NaN throws NotFinite.
  explicit gRational(double v);
  gRational(const gRational&) = default;
  gRational(gRational&&) noexcept = default;
  ~gRational() = default;

  gRational& operator=(const gRational&) = default;
  gRational& operator=(gRational&&) noexcept = default;

  gRational& operator+=(const gRational& y);
  gRational& operator-=(const gRational& y);
  gRational& operator*=(const gRational& y);
  gRational& operator/=(const gRational& y);

  gRational operator-() const;

  const gInteger& Numerator() const noexcept { return num_; }
  const gInteger& Denominator() const noexcept { return den_; }

  // Ratio of the two parts: +-HUGE_VAL beyond the double range.
  double ToDouble() const;

  friend gRational operator+(const gRational& x, const gRational& y);
  friend gRational operator-(const gRational& x, const gRational& y);
  friend gRational operator*(const gRational& x, const gRational& y);
  friend gRational operator/(const gRational& x, const gRational& y);
  friend bool operator==(const gRational& x, const gRational& y) noexcept;
  friend int Compare(const gRational& x, const gRational& y);
  friend gRational Pow(const gRational& x, long n);
  friend gRational Pow(const gRational& x, const gInteger& n);
  friend class gRationalOps;

 private:
  gInteger num_;
  gInteger den_;

  // Brings num_/den_ into lowest terms with a positive denominator; reports
  // and throws on a zero denominator.
  void Normalize();
};

gRational operator+(const gRational& x, const gRational& y);
gRational operator-(const gRational& x, const gRational& y);
gRational operator*(const gRational& x, const gRational& y);
gRational operator/(const gRational& x, const gRational& y);

// Negative, zero or positive as x <, ==, > y.
int Compare(const gRational& x, const gRational& y);

bool operator==(const gRational& x, const gRational& y) noexcept;
inline bool operator!=(const gRational& x, const gRational& y) noexcept {
  return !(x == y);
}
inline bool operator<(const gRational& x, const gRational& y) {
  return Compare(x, y) < 0;
}
inline bool operator<=(const gRational& x, const gRational& y) {
  return Compare(x, y) <= 0;
}
inline bool operator>(const gRational& x, const gRational& y) {
  return Compare(x, y) > 0;
}
inline bool operator>=(const gRational& x, const gRational& y) {
  return Compare(x, y) >= 0;
}

// x^n. Pow(x, 0) = 1; a negative n inverts (a zero base then reports a zero
// denominator). The gInteger form gives the exact answer for bases 0, 1 and
// -1 whatever the size of n; for any other base an exponent beyond the long
// range cannot be represented and throws gInteger::TooLarge.
gRational Pow(const gRational& x, long n);
gRational Pow(const gRational& x, const gInteger& n);

// "n" when the denominator is 1, otherwise "n/d".
gOutput& operator<<(gOutput& os, const gRational& x);

#endif  // FOUNDATION_RATIONAL_H
