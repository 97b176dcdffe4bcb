#ifndef FOUNDATION_GCONVERT_H
#define FOUNDATION_GCONVERT_H

// Conversions of doubles to int. Casting a double outside the int range (or
// a NaN) is undefined behaviour in C++, so every such conversion in the
// system goes through one of these two helpers:
//   - gSaturateToInt: for values that are merely clamped (a width, a
//     precision, a number of decimals): NaN gives 0, values beyond the range
//     give INT_MIN or INT_MAX, everything else is truncated toward zero.
//   - gToIntChecked: for values that name something (a count, a player, a
//     set, an outcome, a cell): a value outside the int range, an infinity or
//     a NaN is refused, since clamping would make two different numbers name
//     the same thing. Within range the value is truncated toward zero.

#include <climits>
#include <cmath>

inline int gSaturateToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(x);
}

// True, with out set to x truncated toward zero, when that value is an int;
// false, with out unchanged, otherwise.
inline bool gToIntChecked(double x, int &out) {
  // -2147483648.9 truncates to INT_MIN, 2147483647.9 to INT_MAX: the open
  // bounds one beyond each end are exact doubles.
  if (!(x > static_cast<double>(INT_MIN) - 1.0 && x < static_cast<double>(INT_MAX) + 1.0)) {
    return false;
  }
  out = static_cast<int>(x);
  return true;
}

// The same for a long.
inline bool gToIntChecked(long x, int &out) {
  if (x < INT_MIN || x > INT_MAX) return false;
  out = static_cast<int>(x);
  return true;
}

#endif  // FOUNDATION_GCONVERT_H
