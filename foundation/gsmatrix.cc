#include "foundation/gsmatrix.h"

#include <cassert>
#include <type_traits>

#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

// Exact arithmetic: a zero term changes nothing, so it can be skipped. (In
// floating point a zero term can still turn -0 into +0 or an infinity into
// a NaN, so the double types do every step.)
template <class T>
constexpr bool kExactZeros = std::is_same_v<T, gRational>;

// row[j] *= f for j < n.
template <class T>
inline void ScaleRow(T* __restrict row, const T& f, int n) {
  for (int j = 0; j < n; j++) row[j] *= f;
}

// dst[j] -= src[j] * g for j < n. dst and src are different rows; with the
// four independent updates per step the compiler can pair them into vector
// operations, each element still getting exactly its own multiply and
// subtract.
template <class T>
inline void SubtractMultiple(T* __restrict dst, const T* __restrict src, const T& g, int n) {
  if constexpr (kExactZeros<T>) {
    for (int j = 0; j < n; j++)
      if (src[j] != T(0)) dst[j] -= src[j] * g;
  } else {
    int j = 0;
    for (; j + 4 <= n; j += 4) {
      dst[j] -= src[j] * g;
      dst[j + 1] -= src[j + 1] * g;
      dst[j + 2] -= src[j + 2] * g;
      dst[j + 3] -= src[j + 3] * g;
    }
    for (; j < n; j++) dst[j] -= src[j] * g;
  }
}

// |x| in the element type's own sense: for gDouble, x < 0 is the tolerant
// "below zero and not equal to it".
template <class T>
inline T Magnitude(const T& x, const T& zero) {
  return (x < zero) ? -x : x;
}

}  // namespace

template <class T>
gSquareMatrix<T>::gSquareMatrix(int n) : gMatrix<T>(n, n) {}

template <class T>
gSquareMatrix<T>::gSquareMatrix(int lo, int hi) : gMatrix<T>(lo, hi, lo, hi) {}

template <class T>
gSquareMatrix<T>::gSquareMatrix(const gMatrix<T>& M) : gMatrix<T>(M) {
  assert(M.NumRows() == M.NumColumns());
}

template <class T>
gSquareMatrix<T>::gSquareMatrix(const gSquareMatrix<T>& M) : gMatrix<T>(M) {}

template <class T>
gSquareMatrix<T>::~gSquareMatrix() = default;

// A is a working copy of this matrix and B starts as the diagonal of the
// row scale factors; the elimination turns A into the identity and B into
// the inverse. Rows are exchanged by pointer.
//
// Column c of A is never read again once it has been eliminated (the pivot
// searches and the multipliers of later steps look only at later columns),
// so the row operations on A skip columns 1..c. That halves the work on A
// and changes no value that is read. The in-place forms x *= f and
// x -= y * g give exactly f * x and x - y * g.
template <class T>
gSquareMatrix<T> gSquareMatrix<T>::Inverse() const {
  if (this->minrow != this->mincol || this->maxrow != this->maxcol)
    throw typename gRectArray<T>::BadDim();

  const int lo = this->minrow, hi = this->maxrow;
  const int n = hi - lo + 1;
  const T zero(0), one(1);
  gSquareMatrix<T> A(*this);
  gSquareMatrix<T> B(lo, hi);

  // Row scaling: A becomes D * A and B becomes D.
  for (int i = lo; i <= hi; i++) {
    T* a = A.Row(i);
    T m = zero;
    for (int k = 0; k < n; k++) {
      const T x = Magnitude(a[k], zero);
      if (x > m) m = x;
    }
    if (m == zero) throw MatrixSingular();
    const T s = one / m;
    T* b = B.Row(i);
    for (int l = 0; l < n; l++) {
      a[l] = s * a[l];
      b[l] = (l == i - lo) ? s : zero;
    }
  }

  for (int c = 0; c < n; c++) {
    // Pivot: the largest magnitude at or below the diagonal; only a strictly
    // larger one moves it, so the earliest row wins ties.
    int p = c;
    T m = Magnitude(A.Row(lo + c)[c], zero);
    for (int r = c + 1; r < n; r++) {
      const T x = Magnitude(A.Row(lo + r)[c], zero);
      if (x > m) {
        m = x;
        p = r;
      }
    }
    if (!(m > zero)) throw MatrixSingular();
    A.SwapRows(lo + c, lo + p);
    B.SwapRows(lo + c, lo + p);

    T* ac = A.Row(lo + c);
    T* bc = B.Row(lo + c);
    const T f = one / ac[c];
    ScaleRow(ac + c + 1, f, n - c - 1);
    ScaleRow(bc, f, n);

    for (int r = 0; r < n; r++) {
      if (r == c) continue;
      T* ar = A.Row(lo + r);
      const T g = ar[c];
      if constexpr (kExactZeros<T>) {
        if (g == zero) continue;
      }
      SubtractMultiple(ar + c + 1, ac + c + 1, g, n - c - 1);
      SubtractMultiple(B.Row(lo + r), bc, g, n);
    }
  }
  return B;
}

template class gSquareMatrix<double>;
template class gSquareMatrix<gRational>;
template class gSquareMatrix<gDouble>;
