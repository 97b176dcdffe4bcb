/*
 * Halves or doubles a closed interval around its midpoint, each result being a new interval that
 * passes the constructor's bound check.
 */
#include "poly/interval.h"

#include <cassert>

#include "foundation/gdouble.h"

template <class T>
gInterval<T>::gInterval(const T &lo, const T &hi) : low(lo), high(hi) {
  assert(low <= high);
}

template <class T>
T gInterval<T>::Midpoint() const {
  return (high + low) / T(2);
}

template <class T>
gInterval<T> gInterval<T>::LeftHalf() const {
  return gInterval<T>(low, Midpoint());
}

template <class T>
gInterval<T> gInterval<T>::RightHalf() const {
  return gInterval<T>(Midpoint(), high);
}

template <class T>
gInterval<T> gInterval<T>::Doubled() const {
  // The interval [1, 3] has midpoint 2 and becomes [0, 4].
  const T mid = Midpoint();
  return gInterval<T>(T(2) * low - mid, T(2) * high - mid);
}

template class gInterval<gDouble>;
