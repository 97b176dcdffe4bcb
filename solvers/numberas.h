#ifndef SOLVERS_NUMBERAS_H
#define SOLVERS_NUMBERAS_H

// A game number in the arithmetic of a solver instance: the double value
// for double, the exact value (gNumber::ToRational) for gRational.

#include <type_traits>

#include "foundation/gnumber.h"
#include "foundation/rational.h"

template <class T>
T NumberAs(const gNumber &x) {
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, gRational>);
  if constexpr (std::is_same_v<T, double>)
    return x.ToDouble();
  else
    return x.ToRational();
}

#endif  // SOLVERS_NUMBERAS_H
