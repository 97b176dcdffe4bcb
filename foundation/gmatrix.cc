#include "foundation/gmatrix.h"

#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

#include <cstddef>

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
  for (int i = this->minrow; i <= this->maxrow; i++) {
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
  for (int i = this->minrow; i <= this->maxrow; i++) {
    const T* a = this->Row(i);
    const T k = *x++;
    for (int j = 0; j < cols; j++) y[j] += a[j] * k;
  }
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

namespace {

// c[j] += a * b[j] for j < n. The rows never overlap, which lets the
// compiler vectorise the loop; each c[j] still receives its terms one at a
// time in the caller's order.
template <class T>
inline void AddScaledRow(T* __restrict c, const T* __restrict b, const T& a, int n) {
  for (int j = 0; j < n; j++) c[j] += a * b[j];
}

}  // namespace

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
