/*
 * Arithmetic on single terms: products and sums go through the constructor that clears the
 * exponents of a zero coefficient, while negation and the in-place operators bypass it.
 */
#include "poly/monomial.h"

#include <cassert>

#include "foundation/gdouble.h"
#include "poly/gspace.h"

template <class T>
gMono<T>::gMono(const gSpace *space, const T &x) : coef(x), exps(space) {}

template <class T>
gMono<T>::gMono(const T &x, const exp_vect &e) : coef(x), exps(e) {
  if (coef == T(0)) exps.ToZero();
}

template <class T>
gMono<T> &gMono<T>::operator=(const gMono<T> &y) {
  if (this != &y) {
    coef = y.coef;
    exps = y.exps;
  }
  return *this;
}

template <class T>
gMono<T> gMono<T>::operator*(const gMono<T> &y) const {
  // For example, 3x times 2x^2 gives 6x^3.
  return gMono<T>(coef * y.coef, exps + y.exps);
}

template <class T>
gMono<T> gMono<T>::operator+(const gMono<T> &y) const {
  assert(exps == y.exps);
  // Terms that cancel, such as 2x and -2x, leave the constant 0, whose exponents no longer match
  // those of x.
  return gMono<T>(coef + y.coef, exps);
}

template <class T>
gMono<T> &gMono<T>::operator+=(const gMono<T> &y) {
  assert(exps == y.exps);
  coef += y.coef;
  return *this;
}

template <class T>
gMono<T> &gMono<T>::operator*=(const T &x) {
  coef *= x;
  return *this;
}

template <class T>
gMono<T> gMono<T>::operator-() const {
  gMono<T> result(*this);
  result.coef = -coef;
  return result;
}

template class gMono<gDouble>;
