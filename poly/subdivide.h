// The stopping rule shared by the subdividing searches (the root finder and
// the inequality solver).
//
// Halving a side stops making progress once its width is at the resolution
// of double: the midpoint then rounds onto one of the ends, and the halves
// are copies of the side.  A search that kept splitting such a box would
// visit the same box for ever, so it treats the box as the end of its
// branch instead.  A side of zero width given by the caller is not at that
// limit (its halves are itself, as they always were); only a box with no
// side of positive width at all is, since none of its orthants is smaller.

#ifndef POLY_SUBDIVIDE_H
#define POLY_SUBDIVIDE_H

#include "poly/rectangl.h"

// True when splitting r into its orthants yields strictly smaller boxes.
// The ends are compared as plain doubles (T is gDouble, whose own
// comparisons would call ends a tolerance apart equal).
template <class T>
bool CanSubdivide(const gRectangle<T> &r) {
  bool somePositiveWidth = false;
  for (int i = 1; i <= r.Dmnsn(); i++) {
    const double low = r.LowerBoundOfCoord(i).ToDouble();
    const double high = r.UpperBoundOfCoord(i).ToDouble();
    if (!(low < high)) continue;
    somePositiveWidth = true;
    const double mid = r.Side(i).Midpoint().ToDouble();
    if (mid <= low || mid >= high) return false;
  }
  return somePositiveWidth;
}

#endif  // POLY_SUBDIVIDE_H
