// Elementwise loops walk the storage with running pointers; the bounds are
// checked once per call, and every loop runs from First up to Last.

#include "foundation/gvector.h"

#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

template <class T>
gVector<T>::gVector(int len) : gArray<T>(len) {}

template <class T>
gVector<T>::gVector(int lo, int hi) : gArray<T>(lo, hi) {}

template <class T>
gVector<T>::gVector(const gVector<T>& v) : gArray<T>(v) {}

template <class T>
gVector<T>::~gVector() = default;

template <class T>
gVector<T>& gVector<T>::operator=(const gVector<T>& v) {
  // No move assignment is declared, so assigning a temporary such as a + b also comes through here
  // and needs equal bounds.
  if (!Check(v)) throw BadDim();
  gArray<T>::operator=(v);
  return *this;
}

template <class T>
gVector<T>& gVector<T>::operator=(T c) {
  T* p = Begin();
  // Counting down from Length keeps an empty vector from dereferencing its null Begin.
  for (int n = this->Length(); n > 0; n--) *p++ = c;
  return *this;
}

template <class T>
gVector<T> gVector<T>::operator+(const gVector<T>& v) const {
  if (!Check(v)) throw BadDim();
  // The result keeps the operands' bounds: two 0..2 vectors give 0..2, not 1..3.
  gVector<T> r(this->First(), this->Last());
  const T* a = Begin();
  const T* b = v.Begin();
  T* o = r.Begin();
  for (int n = this->Length(); n > 0; n--) *o++ = *a++ + *b++;
  return r;
}

template <class T>
gVector<T> gVector<T>::operator-(const gVector<T>& v) const {
  if (!Check(v)) throw BadDim();
  gVector<T> r(this->First(), this->Last());
  const T* a = Begin();
  const T* b = v.Begin();
  T* o = r.Begin();
  for (int n = this->Length(); n > 0; n--) *o++ = *a++ - *b++;
  return r;
}

template <class T>
gVector<T>& gVector<T>::operator+=(const gVector<T>& v) {
  if (!Check(v)) throw BadDim();
  T* a = Begin();
  const T* b = v.Begin();
  // v may be this vector: both pointers advance together, so v += v doubles each element from its
  // own old value.
  for (int n = this->Length(); n > 0; n--) *a++ += *b++;
  return *this;
}

template <class T>
gVector<T>& gVector<T>::operator-=(const gVector<T>& v) {
  if (!Check(v)) throw BadDim();
  T* a = Begin();
  const T* b = v.Begin();
  for (int n = this->Length(); n > 0; n--) *a++ -= *b++;
  return *this;
}

template <class T>
gVector<T> gVector<T>::operator-() const {
  gVector<T> r(this->First(), this->Last());
  const T* a = Begin();
  T* o = r.Begin();
  for (int n = this->Length(); n > 0; n--) *o++ = -*a++;
  return r;
}

template <class T>
gVector<T> gVector<T>::operator*(T c) const {
  gVector<T> r(this->First(), this->Last());
  const T* a = Begin();
  T* o = r.Begin();
  for (int n = this->Length(); n > 0; n--) *o++ = *a++ * c;
  return r;
}

template <class T>
gVector<T>& gVector<T>::operator*=(T c) {
  T* a = Begin();
  // With elements 2 and 3, v *= v[1] gives 4 and 6; were c a reference, it would become 4 after
  // the first step and the second would give 12.
  for (int n = this->Length(); n > 0; n--) *a++ *= c;
  return *this;
}

template <class T>
gVector<T> gVector<T>::operator/(T c) const {
  gVector<T> r(this->First(), this->Last());
  const T* a = Begin();
  T* o = r.Begin();
  // The quotient follows T: 7 / 2 gives 3 in the int instance and 3.5 in the double one.
  for (int n = this->Length(); n > 0; n--) *o++ = *a++ / c;
  return r;
}

template <class T>
T gVector<T>::operator*(const gVector<T>& v) const {
  if (!Check(v)) throw BadDim();
  // The braces zero sum for int and double too, which a plain declaration would leave unset. For
  // 1, 2, 3 and 4, 5, 6 it runs 4, 14, 32.
  T sum{};
  const T* a = Begin();
  const T* b = v.Begin();
  for (int n = this->Length(); n > 0; n--) sum += *a++ * *b++;
  return sum;
}

template <class T>
bool gVector<T>::operator==(const gVector<T>& v) const {
  if (!Check(v)) throw BadDim();
  const T* a = Begin();
  const T* b = v.Begin();
  // Empty vectors with equal bounds compare equal, while a NaN element makes a double vector
  // unequal even to itself.
  for (int n = this->Length(); n > 0; n--)
    if (*a++ != *b++) return false;
  return true;
}

// The bodies above are visible only in this translation unit, so an element type without a line
// here would compile against the header but fail to link.
template class gVector<int>;
template class gVector<double>;
template class gVector<gInteger>;
template class gVector<gRational>;
template class gVector<gNumber>;
template class gVector<gDouble>;
