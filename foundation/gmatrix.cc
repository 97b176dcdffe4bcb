#include "foundation/gmatrix.h"

#include <cstddef>

#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

// c[j] += a * b[j] for j < n. The rows never overlap, and the four
// independent updates per step let the compiler pair them into vector
// operations; each c[j] still receives its terms one at a time in the
// caller's order.
template <class T>
inline void AddScaledRow(T* __restrict c, const T* __restrict b, const T& a, int n) {
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    c[j] += a * b[j];
    c[j + 1] += a * b[j + 1];
    c[j + 2] += a * b[j + 2];
    c[j + 3] += a * b[j + 3];
  }
  for (; j < n; j++) c[j] += a * b[j];
}

// sums[r] = the dot product of rows[r] with x, for r < 4, each summed from
// zero in ascending order. The four sums are independent chains of
// additions, so they proceed side by side instead of each waiting on its
// own previous addition.
template <class T>
inline void FourRowSums(const T* const rows[4], const T* x, int n, T sums[4]) {
  T s0{}, s1{}, s2{}, s3{};
  const T *a0 = rows[0], *a1 = rows[1], *a2 = rows[2], *a3 = rows[3];
  for (int j = 0; j < n; j++) {
    const T xj = x[j];
    s0 += a0[j] * xj;
    s1 += a1[j] * xj;
    s2 += a2[j] * xj;
    s3 += a3[j] * xj;
  }
  sums[0] = s0;
  sums[1] = s1;
  sums[2] = s2;
  sums[3] = s3;
}

}  // namespace

template <class T>
gMatrix<T>::gMatrix(int rows, int cols) : gRectArray<T>(rows, cols) {}

template <class T>
gMatrix<T>::gMatrix(int minr, int maxr, int minc, int maxc)
    : gRectArray<T>(minr, maxr, minc, maxc) {}

template <class T>
gMatrix<T>::gMatrix(const gMatrix<T>& m) : gRectArray<T>(m) {}

template <class T>
gMatrix<T>::~gMatrix() = default;

template <class T>
gMatrix<T>& gMatrix<T>::operator=(const gMatrix<T>& m) {
  gRectArray<T>::operator=(m);
  return *this;
}

template <class T>
gMatrix<T>& gMatrix<T>::operator=(T c) {
  for (int i = this->minrow; i <= this->maxrow; i++) {
    T* row = this->Row(i);
    for (int n = this->NumColumns(); n > 0; n--) *row++ = c;
  }
  return *this;
}

template <class T>
void gMatrix<T>::TimesVector(const gVector<T>& in, gVector<T>& out) const {
  if (!this->FitsRow(in) || !this->FitsColumn(out)) throw typename gRectArray<T>::BadDim();
  if (&in == &out) {
    // Each out[i] needs all of in, so an operand that is also the target is
    // read from a copy.
    const gVector<T> copy(in);
    TimesVector(copy, out);
    return;
  }
  const int cols = this->NumColumns();
  const T* x = in.Begin();
  T* y = out.Begin();
  int i = this->minrow;
  for (; i + 3 <= this->maxrow; i += 4) {
    const T* rows[4] = {this->Row(i), this->Row(i + 1), this->Row(i + 2), this->Row(i + 3)};
    FourRowSums(rows, x, cols, y);
    y += 4;
  }
  for (; i <= this->maxrow; i++) {
    const T* a = this->Row(i);
    T sum{};
    for (int j = 0; j < cols; j++) sum += a[j] * x[j];
    *y++ = sum;
  }
}

template <class T>
gVector<T> gMatrix<T>::operator*(const gVector<T>& v) const {
  if (!this->FitsRow(v)) throw typename gRectArray<T>::BadDim();
  gVector<T> out(this->minrow, this->maxrow);
  TimesVector(v, out);
  return out;
}

template <class T>
void gMatrix<T>::VectorTimes(const gVector<T>& in, gVector<T>& out) const {
  if (!this->FitsColumn(in) || !this->FitsRow(out)) throw typename gRectArray<T>::BadDim();
  if (&in == &out) {
    // out is cleared before in is read, so an aliased operand is copied.
    const gVector<T> copy(in);
    VectorTimes(copy, out);
    return;
  }
  const int cols = this->NumColumns();
  const T* x = in.Begin();
  T* y = out.Begin();
  for (int j = 0; j < cols; j++) y[j] = T{};
  // Row by row, so each out[j] gathers its terms in ascending row order.
  for (int i = this->minrow; i <= this->maxrow; i++) AddScaledRow(y, this->Row(i), *x++, cols);
}

template <class T>
gVector<T> operator*(const gVector<T>& v, const gMatrix<T>& m) {
  if (!m.FitsColumn(v)) throw typename gRectArray<T>::BadDim();
  gVector<T> out(m.MinCol(), m.MaxCol());
  m.VectorTimes(v, out);
  return out;
}

template <class T>
void gMatrix<T>::SetIdentity() {
  const T one(1), zero(0);
  for (int i = this->minrow; i <= this->maxrow; i++) {
    T* row = this->Row(i);
    for (int j = this->mincol; j <= this->maxcol; j++) *row++ = (i == j) ? one : zero;
  }
}

template <class T>
gMatrix<T> gMatrix<T>::operator-() const {
  gMatrix<T> r(this->minrow, this->maxrow, this->mincol, this->maxcol);
  for (int i = this->minrow; i <= this->maxrow; i++) {
    const T* src = this->Row(i);
    T* dst = r.Row(i);
    for (int n = this->NumColumns(); n > 0; n--) *dst++ = -*src++;
  }
  return r;
}


// Row i of the result accumulates a(i, k) * b(k, .) for k in ascending
// order, so every element is 0 + the products of ascending k, added one
// by one: the same sums as column-by-column matrix-times-vector, with the
// rows of b read contiguously.
template <class T>
gMatrix<T> gMatrix<T>::operator*(const gMatrix<T>& b) const {
  if (this->mincol != b.minrow || this->maxcol != b.maxrow)
    throw typename gRectArray<T>::BadDim();
  gMatrix<T> r(this->minrow, this->maxrow, b.mincol, b.maxcol);
  const int inner = this->NumColumns();
  const int cols = b.NumColumns();
  if (cols == 0) return r;
  for (int i = this->minrow; i <= this->maxrow; i++) {
    const T* a = this->Row(i);
    T* c = r.Row(i);
    for (int k = 0; k < inner; k++) AddScaledRow(c, b.Row(b.minrow + k), a[k], cols);
  }
  return r;
}

template <class T>
gMatrix<T> gMatrix<T>::Transpose() const {
  gMatrix<T> r(this->mincol, this->maxcol, this->minrow, this->maxrow);
  for (int i = this->minrow; i <= this->maxrow; i++) {
    const T* src = this->Row(i);
    for (int j = this->mincol; j <= this->maxcol; j++) r.Row(j)[i - this->minrow] = *src++;
  }
  return r;
}

template class gMatrix<double>;
template class gMatrix<gInteger>;
template class gMatrix<gRational>;
template class gMatrix<gDouble>;
template gVector<double> operator*(const gVector<double>&, const gMatrix<double>&);
template gVector<gInteger> operator*(const gVector<gInteger>&, const gMatrix<gInteger>&);
template gVector<gRational> operator*(const gVector<gRational>&, const gMatrix<gRational>&);
template gVector<gDouble> operator*(const gVector<gDouble>&, const gMatrix<gDouble>&);
