#ifndef PIVOTING_FRACTIONFREE_H
#define PIVOTING_FRACTIONFREE_H

// The integer kernels of the exact tableau's pivots and tests, in machine
// words while the operands are word-sized and in big integers otherwise.
//
// A word-sized gInteger (IsInline) has a magnitude below 2^63, so a product
// of two is below 2^126 and a difference of two products below 2^127: every
// word-sized step below fits a signed 128-bit integer and cannot overflow.
// A result that does not fit a word again becomes a big integer
// (gInteger::FromInt128); any big operand sends the step through gInteger's
// own arithmetic. Both roads give the same integer.

#include <cstdint>
#include <utility>

#include "foundation/integer.h"

namespace fractionfree {

inline bool Word(const gInteger &x) { return x.IsInline(); }

// A 128-bit value into x, as a word when it fits one.
inline void Assign(gInteger &x, __int128 v) {
  if (v > -static_cast<__int128>(INT64_MAX) - 1 && v <= INT64_MAX)
    x = static_cast<long>(v);
  else
    x = gInteger::FromInt128(v);
}

// The exact quotient of v by a non-zero word d.
inline __int128 ExactQuotient(__int128 v, int64_t d) {
  if (d == 1) return v;
  if (d == -1) return -v;
  if (v >= INT64_MIN && v <= INT64_MAX) return static_cast<int64_t>(v) / d;
  return v / d;
}

// entry = (pivot * entry - rowEntry * columnEntry) / d, the division exact
// (the fraction-free elimination step; d non-zero). term and product are
// scratch for the big-integer road.
inline void EliminationStep(gInteger &entry, const gInteger &pivot, const gInteger &rowEntry,
                            const gInteger &columnEntry, const gInteger &d, gInteger &term,
                            gInteger &product) {
  if (Word(entry) && Word(pivot) && Word(rowEntry) && Word(columnEntry) && Word(d)) {
    const __int128 v = static_cast<__int128>(pivot.InlineValue()) * entry.InlineValue() -
                       static_cast<__int128>(rowEntry.InlineValue()) * columnEntry.InlineValue();
    Assign(entry, ExactQuotient(v, d.InlineValue()));
    return;
  }
  term = pivot;
  term *= entry;
  if (Sign(rowEntry) != 0 && Sign(columnEntry) != 0) {
    product = rowEntry;
    product *= columnEntry;
    term -= product;
  }
  term /= d;
  std::swap(entry, term);
}

// sum += a * b. product is scratch for the big-integer road.
inline void AddProduct(gInteger &sum, const gInteger &a, const gInteger &b, gInteger &product) {
  if (Word(sum) && Word(a) && Word(b)) {
    Assign(sum, static_cast<__int128>(a.InlineValue()) * b.InlineValue() + sum.InlineValue());
    return;
  }
  if (Sign(a) == 0 || Sign(b) == 0) return;
  product = a;
  product *= b;
  sum += product;
}

// The sign of a * b - c * d.
inline int CompareProducts(const gInteger &a, const gInteger &b, const gInteger &c,
                           const gInteger &d) {
  if (Word(a) && Word(b) && Word(c) && Word(d)) {
    const __int128 left = static_cast<__int128>(a.InlineValue()) * b.InlineValue();
    const __int128 right = static_cast<__int128>(c.InlineValue()) * d.InlineValue();
    return (left > right) - (left < right);
  }
  return Compare(a * b, c * d);
}

}  // namespace fractionfree

#endif  // PIVOTING_FRACTIONFREE_H
