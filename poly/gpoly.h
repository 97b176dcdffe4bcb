// gPoly<T>: a multivariate polynomial over one gSpace, its terms kept in the
// order of one term_order.
//
// Invariants: the terms are sorted ascending by Order->Less of their exponent
// vectors (under lex the constant term comes first) and no two terms have
// equal exponents.  The zero polynomial has no terms.  Terms with a zero
// coefficient may remain after multiplication by a polynomial or a constant
// and in the one-term constructors; addition and differentiation drop them.
//
// The space and the order are not owned.  Both operands of a two-operand
// operation must share the space (asserted) and should share the order.
// Instantiated for gDouble, whose comparisons are tolerant.

#ifndef POLY_GPOLY_H
#define POLY_GPOLY_H

#include <vector>

#include "foundation/glist.h"
#include "foundation/grarray.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "poly/monomial.h"
#include "poly/termorder.h"

class gOutput;
class gSpace;

template <class T>
class gPoly {
 public:
  // The zero polynomial.
  gPoly(const gSpace *, const term_order *);
  // A constant; the constant 0 gives the zero polynomial.
  gPoly(const gSpace *, const T &, const term_order *);
  // x_var^exp with coefficient 1.
  gPoly(const gSpace *, int var, int exp, const term_order *);
  // The one term built from the coefficient and the exponents, kept even
  // when the coefficient is 0 (its exponents are then zeroed).
  gPoly(const gSpace *, const exp_vect &, const T &, const term_order *);
  gPoly(const gSpace *, const gMono<T> &, const term_order *);
  gPoly(const gPoly &) = default;
  gPoly(gPoly &&) noexcept = default;
  ~gPoly() = default;

  // Requires the same space and order (asserted).
  gPoly &operator=(const gPoly &);

  gPoly operator-() const;
  gPoly &operator+=(const gPoly &);
  gPoly &operator-=(const gPoly &);
  gPoly &operator*=(const gPoly &);
  gPoly &operator+=(const T &);
  // Scales every coefficient; terms stay, also when they become 0.
  gPoly &operator*=(const T &);

  const gSpace *GetSpace() const { return Space; }
  const term_order *GetOrder() const { return Order; }
  int Dmnsn() const;

  // Largest exponent of the variable, or total degree, over the terms; 0
  // for the zero polynomial.
  int DegreeOfVar(int var) const;
  int Degree() const;
  bool IsMultiaffine() const;

  T Evaluate(const gVector<T> &x) const;
  gList<gMono<T>> MonomialList() const;

  gPoly PartialDerivative(int var) const;
  // q(x) = p(x + origin).
  gPoly Translated(const gVector<T> &origin) const;
  // q(x) = p(Mx); M must have Dmnsn() rows (asserted).
  gPoly InNewCoordinates(const gRectArray<T> &M) const;
  // Sum over the terms of total degree above 1 of coefficient * r^degree.
  T NonlinearSum(const T &r) const;
  // Scaled so that the largest absolute coefficient is 1; returned
  // unscaled when every coefficient is below the gDouble tolerance.
  gPoly Normalized() const;

 private:
  const gSpace *Space;
  const term_order *Order;
  std::vector<gMono<T>> Terms;

  // x_var + shift, and sum_j M(var, j) x_j: the linear factors of the
  // coordinate changes.
  gPoly ShiftedVariable(int var, const T &shift) const;
  gPoly MappedVariable(int var, const gRectArray<T> &M) const;
  template <class Factor>
  gPoly Substituted(Factor factor) const;

  template <class U>
  friend gText ToText(const gPoly<U> &);
};

template <class T>
gPoly<T> operator+(const gPoly<T> &, const T &);
template <class T>
gPoly<T> operator+(const T &, const gPoly<T> &);

template <class T>
gText ToText(const gPoly<T> &);
template <class T>
gOutput &operator<<(gOutput &, const gPoly<T> &);

#endif  // POLY_GPOLY_H
