#ifndef FOUNDATION_GNUMBER_H
#define FOUNDATION_GNUMBER_H

// gNumber: the number of games, payoffs and the command language. It holds
// either a machine double or an exact gRational and carries a tag saying
// which (its Precision).
//
// Invariant: exactly one member of the value union is alive, the one the
// tag names; the rational is held inline, so no gNumber allocates beyond
// what its gRational's integers need.
//
// Mixing rules:
//  - integers enter as exact rationals; two rational operands give a
//    rational result;
//  - any double operand makes the result a double: each rational operand is
//    converted with gRational::ToDouble and the double operation applied in
//    the order written. An in-place operation that mixes in a double turns
//    the receiver into a double; arithmetic never turns a double rational;
//  - values of different precision never compare equal. Between them, <=
//    and >= allow a tolerance of 1e-8 while < and > allow none; values of
//    the same precision compare exactly;
//  - dividing by an exact zero or by 0.0 throws DivideByZero and changes no
//    operand.

#include <new>
#include <utility>

#include "foundation/gmisc.h"
#include "foundation/gtext.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

class gInput;
class gOutput;

// The two arithmetics, as numbered throughout the system.
enum gPrecision : int { precDOUBLE = 0, precRATIONAL = 1 };

class gNumber {
 public:
  class DivideByZero : public gException {
   public:
    ~DivideByZero() override;
    gText Message() const override;  // "Divide by zero in gNumber"
  };

  gNumber() : rep_(precRATIONAL), rat_() {}
  gNumber(double x) : rep_(precDOUBLE), dbl_(x) {}
  gNumber(int n) : rep_(precRATIONAL), rat_(n) {}
  gNumber(long n) : rep_(precRATIONAL), rat_(n) {}
  gNumber(const gInteger &n) : rep_(precRATIONAL), rat_(n) {}
  gNumber(const gRational &r) : rep_(precRATIONAL), rat_(r) {}
  gNumber(gRational &&r) noexcept : rep_(precRATIONAL), rat_(std::move(r)) {}
  gNumber(const gNumber &x) : rep_(x.rep_) {
    if (rep_ == precDOUBLE)
      dbl_ = x.dbl_;
    else
      new (&rat_) gRational(x.rat_);
  }
  gNumber(gNumber &&x) noexcept : rep_(x.rep_) {
    if (rep_ == precDOUBLE)
      dbl_ = x.dbl_;
    else
      new (&rat_) gRational(std::move(x.rat_));
  }
  ~gNumber() {
    if (rep_ == precRATIONAL) rat_.~gRational();
  }

  gNumber &operator=(const gNumber &x);
  gNumber &operator=(gNumber &&x) noexcept;

  gPrecision Precision() const { return rep_; }

  // The value as a double (gRational::ToDouble for a rational).
  double ToDouble() const {
    return rep_ == precDOUBLE ? dbl_ : rat_.ToDouble();
  }
  // The value read in place, for a number of that precision: no copy is
  // made, and the reference lasts while the number keeps its value.
  const gRational &RationalValue() const { return rat_; }
  double DoubleValue() const { return dbl_; }
  // Whether the number is an exact integer held in one word of a gInteger
  // (below 2^63 in magnitude); word is then its value.
  bool IsWordInteger(int64_t &word) const {
    if (rep_ != precRATIONAL) return false;
    const gInteger &num = rat_.Numerator(), &den = rat_.Denominator();
    if (!num.IsInline() || !den.IsInline() || den.InlineValue() != 1) return false;
    word = num.InlineValue();
    return true;
  }

  // The value as a gRational: the exact binary value of a double (an
  // infinity or NaN throws gRational::NotFinite).
  gRational ToRational() const;
  // Whether the value is a whole number: fmod(value, 1.0) == 0 for a double
  // (false for an infinity or NaN), denominator 1 for a rational.
  bool IsInteger() const {
    // A reduced denominator of 1 is always held in a word.
    if (rep_ == precRATIONAL) {
      const gInteger &den = rat_.Denominator();
      return den.IsInline() && den.InlineValue() == 1;
    }
    return IsWholeDouble(dbl_);
  }

  gNumber operator-() const {
    if (rep_ == precDOUBLE) return gNumber(-dbl_);
    return gNumber(-rat_);
  }

  gNumber &operator+=(const gNumber &y) {
    if (rep_ == precDOUBLE && y.rep_ == precDOUBLE) {
      dbl_ += y.dbl_;
      return *this;
    }
    return AddSlow(y);
  }
  gNumber &operator-=(const gNumber &y) {
    if (rep_ == precDOUBLE && y.rep_ == precDOUBLE) {
      dbl_ -= y.dbl_;
      return *this;
    }
    return SubtractSlow(y);
  }
  gNumber &operator*=(const gNumber &y) {
    if (rep_ == precDOUBLE && y.rep_ == precDOUBLE) {
      dbl_ *= y.dbl_;
      return *this;
    }
    return MultiplySlow(y);
  }
  gNumber &operator/=(const gNumber &y) {
    if (rep_ == precDOUBLE && y.rep_ == precDOUBLE && y.dbl_ != 0.0) {
      dbl_ /= y.dbl_;
      return *this;
    }
    return DivideSlow(y);
  }

  friend gNumber operator+(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE)
      return gNumber(x.dbl_ + y.dbl_);
    gNumber r(x);
    r.AddSlow(y);
    return r;
  }
  friend gNumber operator-(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE)
      return gNumber(x.dbl_ - y.dbl_);
    gNumber r(x);
    r.SubtractSlow(y);
    return r;
  }
  friend gNumber operator*(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE)
      return gNumber(x.dbl_ * y.dbl_);
    gNumber r(x);
    r.MultiplySlow(y);
    return r;
  }
  friend gNumber operator/(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE && y.dbl_ != 0.0)
      return gNumber(x.dbl_ / y.dbl_);
    gNumber r(x);
    r.DivideSlow(y);
    return r;
  }

  // Equal tags and equal values: a rational never equals a double.
  friend bool operator==(const gNumber &x, const gNumber &y) {
    if (x.rep_ != y.rep_) return false;
    return x.rep_ == precDOUBLE ? x.dbl_ == y.dbl_ : x.rat_ == y.rat_;
  }
  friend bool operator!=(const gNumber &x, const gNumber &y) {
    return !(x == y);
  }
  friend bool operator<(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE) return x.dbl_ < y.dbl_;
    if (x.rep_ == precRATIONAL && y.rep_ == precRATIONAL)
      return x.rat_ < y.rat_;
    return x.ToDouble() < y.ToDouble();
  }
  friend bool operator>(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE) return x.dbl_ > y.dbl_;
    if (x.rep_ == precRATIONAL && y.rep_ == precRATIONAL)
      return x.rat_ > y.rat_;
    return x.ToDouble() > y.ToDouble();
  }
  friend bool operator<=(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE) return x.dbl_ <= y.dbl_;
    if (x.rep_ == precRATIONAL && y.rep_ == precRATIONAL)
      return x.rat_ <= y.rat_;
    return x.ToDouble() <= y.ToDouble() + MixedTolerance();
  }
  friend bool operator>=(const gNumber &x, const gNumber &y) {
    if (x.rep_ == precDOUBLE && y.rep_ == precDOUBLE) return x.dbl_ >= y.dbl_;
    if (x.rep_ == precRATIONAL && y.rep_ == precRATIONAL)
      return x.rat_ >= y.rat_;
    return x.ToDouble() >= y.ToDouble() - MixedTolerance();
  }

  // The tolerance of <= and >= between values of different precision:
  // Epsilon of a double with 8, that is 10^-8.
  static double MixedTolerance();

 private:
  friend gOutput &operator<<(gOutput &out, const gNumber &x);
  friend gText ToText(const gNumber &n);
  friend void Epsilon(gNumber &e, int n);

  static bool IsWholeDouble(double x);
  gNumber &AddSlow(const gNumber &y);
  gNumber &SubtractSlow(const gNumber &y);
  gNumber &MultiplySlow(const gNumber &y);
  gNumber &DivideSlow(const gNumber &y);
  // Makes the receiver the double x, freeing its rational if it has one.
  void BecomeDouble(double x) {
    if (rep_ == precRATIONAL) {
      rat_.~gRational();
      rep_ = precDOUBLE;
    }
    dbl_ = x;
  }

  gPrecision rep_;
  union {
    double dbl_;
    gRational rat_;
  };
};

// A rational is written as its numerator, then "/" and the denominator when
// that is not 1; a double with the stream's double output (its width,
// precision and real format).
gOutput &operator<<(gOutput &out, const gNumber &x);

// Reads one number:
//   number   := blanks ( ['-'] digits [ '/' digits ] | decimal )
//   decimal  := what the stream's double input reads, when a '.' follows
//               the optional sign and digits
// A fraction or an integer is read exactly (rational, normalised); a
// decimal point makes the whole number a double. The number ends at the
// first character that does not fit, which stays unread, so "1e5" reads
// as 1 and leaves "e5". A first character other than '-', a digit or '.',
// a '-' not followed by a digit or '.', the end of input, or a failed
// decimal read restore the position the read started from and throw
// gFileInput::ReadFailed, so the caller can try another kind of token
// there. A '/' with no digits after it is a zero denominator, which
// gRational refuses.
gInput &operator>>(gInput &in, gNumber &x);

// x in the arithmetic T, for code written once for double and gRational:
// ToDouble() for double, ToRational() for gRational, x itself for gNumber.
template <class T>
T NumberAs(const gNumber &x);
template <>
inline double NumberAs<double>(const gNumber &x) {
  return x.ToDouble();
}
template <>
inline gRational NumberAs<gRational>(const gNumber &x) {
  return x.ToRational();
}
template <>
inline gNumber NumberAs<gNumber>(const gNumber &x) {
  return x;
}

#endif  // FOUNDATION_GNUMBER_H
