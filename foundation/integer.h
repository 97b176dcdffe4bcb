#ifndef FOUNDATION_INTEGER_H
#define FOUNDATION_INTEGER_H

// gInteger: a signed integer of unbounded size.
//
// Representation invariant (the normal form every operation leaves):
//   - a value whose magnitude is below 2^63 is held inline in `small_`
//     (`size_` == 0), with no heap storage in use;
//   - any larger value lives in the limb buffer `limbs_`: |size_| limbs of
//     64 bits, least significant first, the top limb non-zero, and the sign
//     of the value is the sign of `size_`;
//   - there is no negative zero: zero is the inline value 0.
// A heap buffer, once allocated, is kept (with its capacity `cap_`) while the
// value is inline again, so repeated arithmetic on one variable seldom
// allocates; small buffers are recycled through free lists. Copies never
// share a buffer.
//
// Sizes are limited as if magnitudes were held as 16-bit digits: an
// operation whose working size would exceed 65,530 such digits throws
// gInteger::TooLarge instead of producing a value; magnitudes therefore stay
// below 2^1,048,480. A zero divisor throws gInteger::DivideByZero.

#include <cstdint>
#include <utility>

#include "foundation/gstream.h"
#include "foundation/gtext.h"

// Binary gcd of two machine words (gcd(0, b) = b); the word-sized fast paths
// of the integers and the rationals share it.
inline uint64_t gWordGcd(uint64_t a, uint64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  int k = __builtin_ctzll(a | b);
  a >>= __builtin_ctzll(a);
  do {
    b >>= __builtin_ctzll(b);
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b);
  return a << k;
}

class gInteger {
 public:
  class DivideByZero : public gException {
   public:
    ~DivideByZero() override = default;
    gText Message() const override;
  };
  class TooLarge : public gException {
   public:
    ~TooLarge() override = default;
    gText Message() const override;
  };
  class BadBase : public gException {
   public:
    ~BadBase() override = default;
    gText Message() const override;
  };

  // The largest working size an operation may request, in 16-bit digits.
  static constexpr long kMaxDigits16 = 65530;

  gInteger() noexcept : small_(0), limbs_(nullptr), size_(0), cap_(0) {}
  gInteger(int n) noexcept : small_(n), limbs_(nullptr), size_(0), cap_(0) {}
  gInteger(long n) : small_(n), limbs_(nullptr), size_(0), cap_(0) {
    if (n == INT64_MIN) SetMinLong();
  }
  gInteger(const gInteger& x)
      : small_(x.small_), limbs_(nullptr), size_(0), cap_(0) {
    if (x.size_ != 0) CopyLimbs(x);
  }
  gInteger(gInteger&& x) noexcept
      : small_(x.small_), limbs_(x.limbs_), size_(x.size_), cap_(x.cap_) {
    x.small_ = 0;
    x.limbs_ = nullptr;
    x.size_ = 0;
    x.cap_ = 0;
  }
  ~gInteger() {
    if (limbs_) ReleaseLimbs();
  }

  gInteger& operator=(const gInteger& x) {
    if (x.size_ == 0) {
      // Keep this value's buffer for later growth.
      small_ = x.small_;
      size_ = 0;
    } else if (this != &x) {
      CopyLimbs(x);
    }
    return *this;
  }
  gInteger& operator=(gInteger&& x) noexcept;
  gInteger& operator=(long n) {
    if (n == INT64_MIN) {
      SetMinLong();
    } else {
      small_ = n;
      size_ = 0;
    }
    return *this;
  }
  gInteger& operator=(int n) { return *this = static_cast<long>(n); }

  // In-place arithmetic. The right operand may be *this.
  gInteger& operator+=(const gInteger& y);
  gInteger& operator-=(const gInteger& y);
  gInteger& operator*=(const gInteger& y);
  gInteger& operator/=(const gInteger& y);  // truncates toward zero
  gInteger& operator%=(const gInteger& y);  // sign of the dividend
  gInteger& operator+=(long n);
  gInteger& operator-=(long n);
  gInteger& operator*=(long n);
  // Multiplies by 2^n; n <= 0 leaves the value unchanged.
  gInteger& operator<<=(long n);
  // Divides the magnitude by 2^n, dropping the remainder and keeping the
  // sign (so negative values move toward zero); n <= 0 changes nothing.
  gInteger& operator>>=(long n);

  gInteger operator-() const;
  void Negate() noexcept;

  // The value as a long saturated to the 32-bit range
  // [-2147483648, 2147483647].
  long ToLong() const noexcept;

  // Internal queries used by the arithmetic of this module and gRational.
  bool IsInline() const noexcept { return size_ == 0; }
  int64_t InlineValue() const noexcept { return small_; }
  bool IsZero() const noexcept { return size_ == 0 && small_ == 0; }
  bool IsNegative() const noexcept {
    return size_ < 0 || (size_ == 0 && small_ < 0);
  }
  // Bits in the magnitude (0 for zero).
  long BitLength() const noexcept;
  // The exact value of a 128-bit integer.
  static gInteger FromInt128(__int128 v) {
    if (v > INT64_MIN && v <= INT64_MAX) return gInteger(static_cast<long>(v));
    return FromWideInt128(v);
  }

  friend gInteger operator+(const gInteger& x, const gInteger& y);
  friend gInteger operator-(const gInteger& x, const gInteger& y);
  friend gInteger operator*(const gInteger& x, const gInteger& y);
  friend gInteger operator*(const gInteger& x, long n);
  friend gInteger operator*(long n, const gInteger& x);
  friend gInteger operator/(const gInteger& x, const gInteger& y);
  friend gInteger operator%(const gInteger& x, const gInteger& y);
  friend void Divide(const gInteger& x, const gInteger& y, gInteger& q,
                     gInteger& r);
  friend int Compare(const gInteger& x, const gInteger& y) noexcept;
  friend int MagnitudeCompare(const gInteger& x, const gInteger& y) noexcept;
  friend int Compare(const gInteger& x, long n) noexcept;
  friend int Sign(const gInteger& x) noexcept;
  friend gInteger Gcd(const gInteger& x, const gInteger& y);
  friend gInteger Pow(const gInteger& x, long n);
  friend double Ratio(const gInteger& x, const gInteger& y);
  friend gText IntegerToText(const gInteger& x);
  friend gInteger TextToInteger(const char* s, int base);
  friend class gIntegerOps;

 private:
  int64_t small_;     // the value, while size_ == 0
  uint64_t* limbs_;   // heap buffer (may be kept while the value is inline)
  int32_t size_;      // 0: inline; otherwise +-(limbs in use)
  uint32_t cap_;      // limbs the heap buffer has room for

  void SetMinLong();
  // Gives this value a copy of x's limbs (x not inline).
  void CopyLimbs(const gInteger& x);
  static gInteger FromWideInt128(__int128 v);
  void ReleaseLimbs() noexcept;
  // The general paths behind the inline word-sized cases below.
  static void AddTo(gInteger& z, const gInteger& x, const gInteger& y,
                    bool subtract);
  static void MulTo(gInteger& z, const gInteger& x, const gInteger& y);
  static int CompareGeneral(const gInteger& x, const gInteger& y) noexcept;
  // Quotient and/or remainder (either pointer may be null).
  static void DivTo(const gInteger& x, const gInteger& y, gInteger* q,
                    gInteger* r);
};

// Word-sized operands whose result stays below 2^63 in magnitude are
// handled inline; everything else goes to the general paths.

inline gInteger& gInteger::operator=(gInteger&& x) noexcept {
  if (x.size_ == 0) {
    // Keep this value's buffer for later growth.
    small_ = x.small_;
    size_ = 0;
  } else {
    std::swap(small_, x.small_);
    std::swap(limbs_, x.limbs_);
    std::swap(size_, x.size_);
    std::swap(cap_, x.cap_);
  }
  return *this;
}

inline gInteger& gInteger::operator+=(const gInteger& y) {
  int64_t r;
  if (size_ == 0 && y.size_ == 0 &&
      !__builtin_add_overflow(small_, y.small_, &r) && r != INT64_MIN) {
    small_ = r;
  } else {
    AddTo(*this, *this, y, false);
  }
  return *this;
}

inline gInteger& gInteger::operator-=(const gInteger& y) {
  int64_t r;
  if (size_ == 0 && y.size_ == 0 &&
      !__builtin_sub_overflow(small_, y.small_, &r) && r != INT64_MIN) {
    small_ = r;
  } else {
    AddTo(*this, *this, y, true);
  }
  return *this;
}

inline gInteger& gInteger::operator*=(const gInteger& y) {
  int64_t r;
  if (size_ == 0 && y.size_ == 0 &&
      !__builtin_mul_overflow(small_, y.small_, &r) && r != INT64_MIN) {
    small_ = r;
  } else {
    MulTo(*this, *this, y);
  }
  return *this;
}

inline gInteger operator+(const gInteger& x, const gInteger& y) {
  gInteger z;
  int64_t r;
  if (x.size_ == 0 && y.size_ == 0 &&
      !__builtin_add_overflow(x.small_, y.small_, &r) && r != INT64_MIN)
    z.small_ = r;
  else
    gInteger::AddTo(z, x, y, false);
  return z;
}

inline gInteger operator-(const gInteger& x, const gInteger& y) {
  gInteger z;
  int64_t r;
  if (x.size_ == 0 && y.size_ == 0 &&
      !__builtin_sub_overflow(x.small_, y.small_, &r) && r != INT64_MIN)
    z.small_ = r;
  else
    gInteger::AddTo(z, x, y, true);
  return z;
}

inline gInteger operator*(const gInteger& x, const gInteger& y) {
  gInteger z;
  int64_t r;
  if (x.size_ == 0 && y.size_ == 0 &&
      !__builtin_mul_overflow(x.small_, y.small_, &r) && r != INT64_MIN)
    z.small_ = r;
  else
    gInteger::MulTo(z, x, y);
  return z;
}

gInteger operator*(const gInteger& x, long n);
gInteger operator*(long n, const gInteger& x);
// Neither inline operand can be -2^63, so the word-sized quotient cannot
// overflow.
inline gInteger operator/(const gInteger& x, const gInteger& y) {
  gInteger q;
  if (x.size_ == 0 && y.size_ == 0 && y.small_ != 0)
    q.small_ = x.small_ / y.small_;
  else
    gInteger::DivTo(x, y, &q, nullptr);
  return q;
}

inline gInteger operator%(const gInteger& x, const gInteger& y) {
  gInteger r;
  if (x.size_ == 0 && y.size_ == 0 && y.small_ != 0)
    r.small_ = x.small_ % y.small_;
  else
    gInteger::DivTo(x, y, nullptr, &r);
  return r;
}

inline gInteger& gInteger::operator/=(const gInteger& y) {
  if (size_ == 0 && y.size_ == 0 && y.small_ != 0)
    small_ /= y.small_;
  else
    DivTo(*this, y, this, nullptr);
  return *this;
}

inline gInteger& gInteger::operator%=(const gInteger& y) {
  if (size_ == 0 && y.size_ == 0 && y.small_ != 0)
    small_ %= y.small_;
  else
    DivTo(*this, y, nullptr, this);
  return *this;
}

// Quotient (truncated toward zero) and remainder (sign of x) in one pass.
// q and r must be distinct objects; either may be x or y.
void Divide(const gInteger& x, const gInteger& y, gInteger& q, gInteger& r);

// Negative, zero or positive as x <, ==, > y.
inline int Compare(const gInteger& x, const gInteger& y) noexcept {
  if (x.size_ == 0 && y.size_ == 0)
    return (x.small_ > y.small_) - (x.small_ < y.small_);
  return gInteger::CompareGeneral(x, y);
}
// The same on |x| and |y|.
int MagnitudeCompare(const gInteger& x, const gInteger& y) noexcept;
int Compare(const gInteger& x, long n) noexcept;
// -1, 0 or 1.
inline int Sign(const gInteger& x) noexcept {
  if (x.size_ != 0) return x.size_ < 0 ? -1 : 1;
  return (x.small_ > 0) - (x.small_ < 0);
}

inline bool operator==(const gInteger& x, const gInteger& y) noexcept {
  return Compare(x, y) == 0;
}
inline bool operator!=(const gInteger& x, const gInteger& y) noexcept {
  return Compare(x, y) != 0;
}
inline bool operator<(const gInteger& x, const gInteger& y) noexcept {
  return Compare(x, y) < 0;
}
inline bool operator<=(const gInteger& x, const gInteger& y) noexcept {
  return Compare(x, y) <= 0;
}
inline bool operator>(const gInteger& x, const gInteger& y) noexcept {
  return Compare(x, y) > 0;
}
inline bool operator>=(const gInteger& x, const gInteger& y) noexcept {
  return Compare(x, y) >= 0;
}
inline bool operator==(const gInteger& x, long n) noexcept {
  return Compare(x, n) == 0;
}
inline bool operator!=(const gInteger& x, long n) noexcept {
  return Compare(x, n) != 0;
}
inline bool operator<(const gInteger& x, long n) noexcept {
  return Compare(x, n) < 0;
}
inline bool operator<=(const gInteger& x, long n) noexcept {
  return Compare(x, n) <= 0;
}
inline bool operator>(const gInteger& x, long n) noexcept {
  return Compare(x, n) > 0;
}
inline bool operator>=(const gInteger& x, long n) noexcept {
  return Compare(x, n) >= 0;
}
inline bool operator==(const gInteger& x, int n) noexcept {
  return Compare(x, static_cast<long>(n)) == 0;
}
inline bool operator!=(const gInteger& x, int n) noexcept {
  return Compare(x, static_cast<long>(n)) != 0;
}

gInteger Abs(const gInteger& x);
// Greatest common divisor, never negative; Gcd(0, 0) = 0.
gInteger Gcd(const gInteger& x, const gInteger& y);
// (x / Gcd(x, y)) * y, with the sign of x * y; zero when x or y is zero.
gInteger Lcm(const gInteger& x, const gInteger& y);
// x^n. Pow(x, 0) = 1 for every x; a negative n gives 0 unless |x| = 1, when
// the result is +-1 by the parity of n.
gInteger Pow(const gInteger& x, long n);

// x / y as a double (y non-zero): the truncated quotient converted bit by
// bit (+-HUGE_VAL once it reaches DBL_MAX / 2), plus the remainder's fraction
// accumulated to the double's precision.
double Ratio(const gInteger& x, const gInteger& y);

// Decimal text: an optional '-' and the digits, "0" for zero.
gText IntegerToText(const gInteger& x);
// Skips white space, one optional sign, then reads digits of the base
// ('0'-'9', then 'a'-'z' or 'A'-'Z' for 10 to 35) up to the first character
// that is not one. No digits give zero. The base must lie in 2..36.
gInteger TextToInteger(const char* s, int base = 10);

gOutput& operator<<(gOutput& os, const gInteger& x);

#endif  // FOUNDATION_INTEGER_H
