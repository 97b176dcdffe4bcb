/*
 * Implements a bounds-checked two-dimensional array that reaches its elements through a table of
 * row pointers. The constructors validate the bounds and then have Allocate build the element
 * block and the table, and the copy constructor goes on to fill them with CopyElements. Row moves
 * permute the table alone, so everything else finds a row through Row rather than by computing an
 * offset into storage. Public operations test their arguments first, because Row itself checks
 * nothing.
 */
#include "foundation/grarray.h"

#include <cstddef>
#include <utility>

#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

template <class T>
gRectArray<T>::gRectArray(int rows, int cols)
    : minrow(1), maxrow(rows), mincol(1), maxcol(cols) {
  // A zero count passes: rows = 0 gives the empty range 1..0.
  if (rows < 0 || cols < 0) throw BadDim();
  Allocate();
}

template <class T>
gRectArray<T>::gRectArray(int minr, int maxr, int minc, int maxc)
    : minrow(minr), maxrow(maxr), mincol(minc), maxcol(maxc) {
  // With minr = 3, maxr = 2 means no rows, while maxr = 1 throws.
  if (maxr < minr - 1 || maxc < minc - 1) throw BadDim();
  Allocate();
}

template <class T>
gRectArray<T>::gRectArray(const gRectArray<T>& a)
    : minrow(a.minrow), maxrow(a.maxrow), mincol(a.mincol), maxcol(a.maxcol) {
  Allocate();
  CopyElements(a);
}

template <class T>
gRectArray<T>::~gRectArray() = default;

// Makes zeroed storage for the current bounds and lays the rows out in
// order. The bounds have been validated by the caller.
template <class T>
void gRectArray<T>::Allocate() {
  const std::size_t rows = static_cast<std::size_t>(NumRows());
  // Widening to size_t here keeps the product rows * cols below out of int arithmetic.
  const std::size_t cols = static_cast<std::size_t>(NumColumns());
  if (rows == 0) return;
  data.reset(new T*[rows]());
  // The trailing () on the table's allocation has already made every row pointer null.
  if (cols == 0) return;
  storage.reset(new T[rows * cols]());
  // For 2 rows of 3 columns the rows start at offsets 0 and 3.
  for (std::size_t r = 0; r < rows; r++) data[r] = storage.get() + r * cols;
}

// Copies a's elements position by position; both have the same bounds.
template <class T>
void gRectArray<T>::CopyElements(const gRectArray<T>& a) {
  const int cols = NumColumns();
  for (int i = minrow; i <= maxrow; i++) {
    // Both sides go through their own tables, so a source with exchanged rows yields a copy whose
    // rows are back in storage order.
    const T* src = a.Row(i);
    T* dst = Row(i);
    for (int n = cols; n > 0; n--) *dst++ = *src++;
  }
}

template <class T>
gRectArray<T>& gRectArray<T>::operator=(const gRectArray<T>& a) {
  if (this == &a) return *this;
  // Build the new contents aside, so a failure leaves this array as it was.
  gRectArray<T> copy(a);
  std::swap(minrow, copy.minrow);
  std::swap(maxrow, copy.maxrow);
  std::swap(mincol, copy.mincol);
  std::swap(maxcol, copy.maxcol);
  // The old elements leave with copy, whose destructor frees them on return.
  storage.swap(copy.storage);
  data.swap(copy.data);
  return *this;
}

template <class T>
void gRectArray<T>::SwapRows(int i, int j) {
  if (!RowInRange(i) || !RowInRange(j)) throw BadIndex();
  std::swap(data[i - minrow], data[j - minrow]);
}

template <class T>
void gRectArray<T>::RotateRowsUp(int lo, int hi) {
  if (lo < minrow || hi < lo || maxrow < hi) throw BadIndex();
  T* moved = data[lo - minrow];
  // Saving the first pointer frees its slot for the shift: with lo = 1 and hi = 3, rows A B C
  // become B C A.
  for (int k = lo; k < hi; k++) data[k - minrow] = data[k + 1 - minrow];
  data[hi - minrow] = moved;
}

template <class T>
void gRectArray<T>::RotateRowsDown(int lo, int hi) {
  if (lo < minrow || hi < lo || maxrow < hi) throw BadIndex();
  T* moved = data[hi - minrow];
  // Runs downwards so that each pointer is read before it is overwritten: A B C becomes C A B.
  for (int k = hi; k > lo; k--) data[k - minrow] = data[k - 1 - minrow];
  data[lo - minrow] = moved;
}

template <class T>
void gRectArray<T>::GetRow(int i, gVector<T>& v) const {
  if (!RowInRange(i)) throw BadIndex();
  if (!FitsRow(v)) throw BadDim();
  const T* src = Row(i);
  T* dst = v.Begin();
  for (int n = NumColumns(); n > 0; n--) *dst++ = *src++;
}

template <class T>
void gRectArray<T>::SetRow(int i, const gVector<T>& v) {
  if (!RowInRange(i)) throw BadIndex();
  if (!FitsRow(v)) throw BadDim();
  const T* src = v.Begin();
  T* dst = Row(i);
  for (int n = NumColumns(); n > 0; n--) *dst++ = *src++;
}

template <class T>
void gRectArray<T>::GetColumn(int j, gVector<T>& v) const {
  if (!ColumnInRange(j)) throw BadIndex();
  if (!FitsColumn(v)) throw BadDim();
  T* dst = v.Begin();
  // A column is not contiguous, so each element is reached through its row's pointer.
  for (int i = minrow; i <= maxrow; i++) *dst++ = Row(i)[j - mincol];
}

template <class T>
void gRectArray<T>::SetColumn(int j, const gVector<T>& v) {
  if (!ColumnInRange(j)) throw BadIndex();
  if (!FitsColumn(v)) throw BadDim();
  const T* src = v.Begin();
  for (int i = minrow; i <= maxrow; i++) Row(i)[j - mincol] = *src++;
}

template <class T>
void gRectArray<T>::SwapColumn(int j, gVector<T>& v) {
  if (!ColumnInRange(j)) throw BadIndex();
  if (!FitsColumn(v)) throw BadDim();
  using std::swap;
  T* other = v.Begin();
  // The unqualified call lets an element type's own swap be chosen, with std::swap as the
  // fallback.
  for (int i = minrow; i <= maxrow; i++) swap(Row(i)[j - mincol], *other++);
}

template <class T>
void gRectArray<T>::Dump(gOutput& f) const {
  f << "{ ";
  for (int i = minrow; i <= maxrow; i++) {
    if (i > 1) f << "\n  ";
    f << "{ ";
    const T* p = Row(i);
    for (int n = NumColumns(); n > 0; n--) {
      f << *p++;
      f << ' ';
    }
    f << "}";
  }
  f << " }\n";
}

// The member bodies are visible only in this source file, so another element type needs its own
// line here to link.
template class gRectArray<int>;
template class gRectArray<double>;
template class gRectArray<bool>;
template class gRectArray<gInteger>;
template class gRectArray<gRational>;
template class gRectArray<gNumber>;
template class gRectArray<gDouble>;
