// gRectangle<T>: an axis-parallel box, one interval per coordinate.
//
// Side i is the interval of coordinate i; the dimension is the number of
// sides.  Boxes are immutable (no assignment).  The searches split a box
// into its 2^n orthants, numbered so that number 2^n is the all-lower
// orthant and bit i-1 of any other number selects the upper half of
// coordinate i.  Instantiated for gDouble, whose comparisons are tolerant.

#ifndef POLY_RECTANGL_H
#define POLY_RECTANGL_H

#include <vector>

#include "foundation/garray.h"
#include "foundation/glist.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "poly/interval.h"

template <class T>
class gRectangle {
 public:
  // Thrown by NumberOfOrthants for a box of 63 or more dimensions, whose
  // orthants cannot be counted in a long (nor searched).
  class TooManyOrthants : public gException {
   public:
    ~TooManyOrthants() override = default;
    gText Message() const override {
      return "gRectangle: a box of 63 or more dimensions has too many orthants";
    }
  };

  // The box between two corners with equal index ranges (asserted); each
  // side asserts lower <= upper.
  gRectangle(const gVector<T> &lower_bd, const gVector<T> &upper_bd);
  explicit gRectangle(const gList<gInterval<T>> &sides);
  gRectangle(const gRectangle &) = default;
  gRectangle &operator=(const gRectangle &) = delete;

  int Dmnsn() const { return static_cast<int>(Sides.size()); }
  gVector<T> LowerBound() const;
  gVector<T> UpperBound() const;
  const T &LowerBoundOfCoord(int i) const;
  const T &UpperBoundOfCoord(int i) const;
  // A copy of side i; outside 1..Dmnsn() the list index error.
  gInterval<T> Side(int i) const;
  gVector<T> SideLengths() const;
  gVector<T> Center() const;
  gRectangle Doubled() const;

  // 2^Dmnsn(), computed in 64 bits; TooManyOrthants from 63 dimensions up.
  long NumberOfOrthants() const;
  // Side i upper when top[i] is non-zero, lower otherwise.
  gRectangle Orthant(const gArray<int> &top) const;
  // The orthant numbered k (see the head of this file).
  gRectangle Orthant(long k) const;

  // Tolerant: a point on a face, or outside by less than the tolerance,
  // is contained.
  bool Contains(const gVector<T> &point) const;

 private:
  std::vector<gInterval<T>> Sides;

  gRectangle() = default;
  const gInterval<T> &SideAt(int i) const;
};

#endif  // POLY_RECTANGL_H
