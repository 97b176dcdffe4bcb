// Matrices: two-dimensional arrays with matrix arithmetic.
//
// Every product sums its terms in ascending order of the inner index,
// starting from the element type's zero, so floating-point results do not
// depend on how the loops are arranged. Operand bounds are checked once per
// call (BadDim); the loops then run on the row storage directly.

#ifndef FOUNDATION_GMATRIX_H
#define FOUNDATION_GMATRIX_H

#include "foundation/grarray.h"

template <class T>
class gMatrix : public gRectArray<T> {
 public:
  gMatrix(int rows, int cols);
  gMatrix(int minrow, int maxrow, int mincol, int maxcol);
  gMatrix(const gMatrix<T>& m);
  ~gMatrix() override;

  // Takes over m's shape, as the array's assignment does.
  gMatrix<T>& operator=(const gMatrix<T>& m);
  // Every element becomes c (taken by value: it may be one of our own).
  gMatrix<T>& operator=(T c);

  // out = this * in. Requires FitsRow(in) and FitsColumn(out).
  void TimesVector(const gVector<T>& in, gVector<T>& out) const;
  // A new vector over minrow..maxrow; requires FitsRow(v).
  gVector<T> operator*(const gVector<T>& v) const;
  // out = in * this. Requires FitsColumn(in) and FitsRow(out).
  void VectorTimes(const gVector<T>& in, gVector<T>& out) const;

  // 1 where the row index equals the column index, 0 elsewhere, over the
  // actual bounds.
  void SetIdentity();

  gMatrix<T> operator-() const;
  // Requires this matrix's column bounds to equal b's row bounds. The
  // result has this matrix's rows and b's columns.
  gMatrix<T> operator*(const gMatrix<T>& b) const;
  // Rows mincol..maxcol and columns minrow..maxrow.
  gMatrix<T> Transpose() const;
};

// v * m: a new vector over m's columns; requires m.FitsColumn(v).
template <class T>
gVector<T> operator*(const gVector<T>& v, const gMatrix<T>& m);

template <class T>
gOutput& operator<<(gOutput& f, const gMatrix<T>& m) {
  m.Dump(f);
  return f;
}

#endif  // FOUNDATION_GMATRIX_H
