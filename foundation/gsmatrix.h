// Square matrices and their inverse.
//
// Inverse is Gauss-Jordan elimination with two stabilising devices: every
// row is first scaled by the reciprocal of its largest magnitude, and every
// column's pivot is the row of largest magnitude at or below the diagonal
// (the earliest such row on ties). What counts as zero and as larger is the
// element type's own: exact for double and gRational, tolerant for gDouble.

#ifndef FOUNDATION_GSMATRIX_H
#define FOUNDATION_GSMATRIX_H

#include "foundation/gmatrix.h"

template <class T>
class gSquareMatrix : public gMatrix<T> {
 public:
  class MatrixSingular : public gException {
   public:
    ~MatrixSingular() override = default;
    gText Message() const override { return "Attempted to invert a singular matrix"; }
  };

  // n by n, bounds 1..n.
  explicit gSquareMatrix(int n);
  // A copy of M, which must have as many rows as columns (an internal
  // precondition; only the counts are compared, not the bounds).
  gSquareMatrix(const gMatrix<T>& M);
  gSquareMatrix(const gSquareMatrix<T>& M);
  ~gSquareMatrix() override;

  // The inverse, with this matrix's bounds; this matrix is not changed.
  // Throws gRectArray<T>::BadDim unless the row bounds equal the column
  // bounds, and MatrixSingular for a zero row or a column with no usable
  // pivot.
  gSquareMatrix<T> Inverse() const;

 private:
  // Rows and columns lo..hi.
  gSquareMatrix(int lo, int hi);
};

#endif  // FOUNDATION_GSMATRIX_H
