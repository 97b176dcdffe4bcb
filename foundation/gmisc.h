#ifndef FOUNDATION_GMISC_H
#define FOUNDATION_GMISC_H

// Small utilities shared by the whole system: the text forms of numbers
// under a process-wide width and precision, the escaping of names written
// into files, the two random sources, the three-valued answer gTriBool,
// the tolerances of each arithmetic, Abs, Pow, Min, Max, and the
// out-of-memory exception.
//
// The text forms are written in the "C" locale whatever the process locale
// is, so that what is written reads back anywhere.
//
// The forms for gRational and gNumber are declared here and defined with
// gNumber (foundation/gnumber.cc); those for gDouble are in gdouble.h.

#include <concepts>
#include <new>
#include <type_traits>

#include "foundation/gtext.h"

class gOutput;
class gRational;
class gNumber;

// Thrown by the out-of-memory handler when an allocation fails. A new
// handler may throw only std::bad_alloc or a class derived from it, so this
// is both: code that catches either sees it.
class gNewFailed : public gException, public std::bad_alloc {
 public:
  ~gNewFailed() override;
  gText Message() const override;  // "Memory exhausted in call to new"
  const char *what() const noexcept override;
};

// A three-valued answer, stored as an int: 0 no, 1 yes, 2 don't know.
// Any value other than 0 and 1 reads as don't know.
enum gTriBool : int { T_NO = 0, T_YES = 1, T_DONTKNOW = 2 };

// ---------------------------------------------------------------- text

// "%d".
gText ToText(int n);
// "%ld": a long is never narrowed on its way to text.
gText ToText(long n);
// "%*.*f" with the process-wide text width and precision.
gText ToText(double x);
// The numerator in decimal, then "/" and the denominator when it is not 1.
gText ToText(const gRational &r);
// ToText(gRational) of a rational value, ToText(double) of a double one.
gText ToText(const gNumber &n);
// "N" for 0, "Y" for 1, "DK" for anything else.
gText ToText(gTriBool b);

// The width (initially 0) and precision (initially 6) that ToText(double)
// and the double case of ToText(gNumber) use; they keep the last value set.
void ToTextWidth(int width);
void ToTextPrecision(int precision);

// Writes ToText(b) through the stream's text output. A template over the
// stream kind, so that it wins over the stream's int slot, to which the
// enumeration would otherwise convert.
template <class Out>
  requires std::is_base_of_v<gOutput, Out>
Out &operator<<(Out &out, gTriBool b) {
  out << static_cast<const char *>(ToText(b));
  return out;
}

// A copy of s with a backslash before every double quote and every
// backslash doubled, so that the text reader gives back s exactly.
gText EscapeQuotes(const gText &s);

// ---------------------------------------------------------------- random

// The process-wide 15-bit generator that stands for the C library's rand()
// throughout the system: x = x * 214013 + 2531011 (mod 2^32) from x = 1,
// value (x >> 16) & 0x7fff. Nothing seeds it, so every run draws the same
// sequence.
int gRand();
constexpr int gRandMax = 32767;

// gRand() * (1 / 32767): a double from 0 to 1, both included.
double Uniform();

// The minimal standard generator (16807 mod 2^31 - 1) behind a shuffle
// table of 32 entries. Returns the next shuffled integer, from 1 to
// 2147483646, and updates seed. A seed of 0 or less, or the first call,
// starts a new sequence: from -seed when seed is negative, else from 1.
// Seeds are taken modulo 2147483647 (a multiple of it counts as 1), so any
// long gives a sequence in range.
long RandomInteger(long &seed);

// ---------------------------------------------------------------- tolerances

// e = 10^-n, computed as pow(10.0, -n).
void Epsilon(double &e, int n);
// Exact arithmetic needs no tolerance: e = 0.
void Epsilon(gRational &e, int n);
// A rational e becomes rational 0; a double e becomes 10^-n as above.
void Epsilon(gNumber &e, int n);

// ---------------------------------------------------------------- arithmetic

// The magnitude.
double Abs(double x);
// x when x > gNumber(0), else -x; the precision is kept.
gNumber Abs(const gNumber &x);

// The C library's pow(x, n), as a double (through the math layer).
double Pow(int x, long n);
double Pow(double x, long n);

// The smaller or larger; on a tie, the second argument.
inline int Min(int a, int b) { return a < b ? a : b; }
inline double Min(double a, double b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline double Max(double a, double b) { return a > b ? a : b; }

namespace gmisc_detail {
// "%*.*f" of x in the "C" locale, the whole text however long.
gText FormatFixed(double x, int width, int precision);
}  // namespace gmisc_detail

#endif  // FOUNDATION_GMISC_H
