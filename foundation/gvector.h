// Numeric vectors: a gArray with elementwise arithmetic, scaling, the dot
// product and comparison.
//
// Invariant of every binary operation: both operands have exactly the same
// bounds (same First and same Last, not merely the same length). A mismatch
// throws gVector<T>::BadDim before any element is read or written, so the
// left operand keeps its contents.
//
// Elementwise loops run from First up to Last; the dot product sums its
// products in that ascending order, starting from the element type's zero,
// which fixes the rounding of the floating-point instances.

#ifndef FOUNDATION_GVECTOR_H
#define FOUNDATION_GVECTOR_H

#include "foundation/garray.h"

template <class T>
class gVector : public gArray<T> {
 public:
  class BadDim : public gException {
   public:
    ~BadDim() override = default;
    gText Message() const override { return "Mismatched vector lengths"; }
  };

  // Bounds 1..len.
  explicit gVector(int len);
  // Bounds lo..hi; hi + 1 < lo throws the array's BadRange.
  gVector(int lo, int hi);
  gVector(const gVector<T>& v);
  // Takes v's bounds and elements, leaving v empty.
  gVector(gVector<T>&& v) noexcept : gArray<T>(static_cast<gArray<T>&&>(v)) {}
  ~gVector() override;

  // Requires Check(v), else BadDim (and nothing is copied).
  gVector<T>& operator=(const gVector<T>& v);
  // Every element becomes c. c is taken by value so that filling with one of
  // this vector's own elements is safe.
  gVector<T>& operator=(T c);

  // True when both vectors have the same First and the same Last.
  bool Check(const gVector<T>& v) const {
    return this->First() == v.First() && this->Last() == v.Last();
  }

  gVector<T> operator+(const gVector<T>& v) const;
  gVector<T> operator-(const gVector<T>& v) const;
  gVector<T>& operator+=(const gVector<T>& v);
  gVector<T>& operator-=(const gVector<T>& v);
  gVector<T> operator-() const;

  // Scalars are taken by value: v *= v[1] must scale by the old v[1].
  gVector<T> operator*(T c) const;
  gVector<T>& operator*=(T c);
  // No zero test: dividing by zero is the element type's affair.
  gVector<T> operator/(T c) const;

  // Dot product, summed in ascending index order from zero.
  T operator*(const gVector<T>& v) const;

  // Throws BadDim on a bounds mismatch (never answers false for it);
  // otherwise false at the first element that differs under T's !=.
  bool operator==(const gVector<T>& v) const;

 protected:
  // The two-dimensional arrays and matrices read and write rows and columns
  // through the raw storage too.
  template <class U>
  friend class gRectArray;
  template <class U>
  friend class gMatrix;

  // The contiguous element storage, element First() first; null when empty.
  T* Begin() { return this->data; }
  const T* Begin() const { return this->data; }
};

#endif  // FOUNDATION_GVECTOR_H
