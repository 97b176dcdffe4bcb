#ifndef SOLVERS_GFUNC_H
#define SOLVERS_GFUNC_H

// Objective functions for the minimisers of gfuncmin.h.
//
// An objective counts its own evaluations if it wants to; the minimisers
// count nothing. The objectives of the equilibrium methods are nonnegative
// and zero exactly at the equilibria sought.

#include "foundation/gvector.h"

template <class T>
class gFunction {
 public:
  virtual ~gFunction() = default;
  // The objective at x.
  virtual T Value(const gVector<T> &x) = 0;
};

// An objective with a gradient.
template <class T>
class gC2Function : public gFunction<T> {
 public:
  // Writes the gradient at x into g (same bounds as x); returns true.
  virtual bool Gradient(const gVector<T> &x, gVector<T> &g) = 0;
  // Whether the objective's second derivatives are available; no minimiser
  // asks.
  virtual bool HasHessian() const = 0;
};

#endif  // SOLVERS_GFUNC_H
