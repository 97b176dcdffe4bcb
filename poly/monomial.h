// gMono<T>: one term of a polynomial, a coefficient times a power product.
//
// Invariant kept by the constructor from a coefficient and exponents: a
// coefficient equal to 0 (tolerantly, for gDouble) comes with all exponents
// 0.  operator+= and operator*= change the coefficient in place and may leave
// a zero coefficient beside non-zero exponents; the polynomial code relies on
// exactly that.

#ifndef POLY_MONOMIAL_H
#define POLY_MONOMIAL_H

#include "foundation/gvector.h"
#include "poly/expvect.h"

class gSpace;

template <class T>
class gMono {
 public:
  // The constant term.
  gMono(const gSpace *, const T &);
  gMono(const T &, const exp_vect &);
  gMono(const gMono &) = default;
  gMono(gMono &&) noexcept = default;
  gMono &operator=(const gMono &);
  gMono &operator=(gMono &&) noexcept = default;
  ~gMono() = default;

  bool operator==(const gMono &y) const { return coef == y.coef && exps == y.exps; }
  bool operator!=(const gMono &y) const { return !(*this == y); }

  gMono operator*(const gMono &) const;
  // Both require equal exponents (asserted).
  gMono operator+(const gMono &) const;
  gMono &operator+=(const gMono &);
  gMono &operator*=(const T &);
  gMono operator-() const;

  const T &Coef() const { return coef; }
  const exp_vect &Exps() const { return exps; }
  int Dmnsn() const { return exps.Dmnsn(); }
  int TotalDegree() const { return exps.TotalDegree(); }
  bool IsConstant() const { return exps.IsConstant(); }
  bool IsMultiaffine() const { return exps.IsMultiaffine(); }

  // The coefficient times x[i] once per unit of exponent i, i = 1..Dmnsn(),
  // by repeated multiplication.  x[i] is read only for variables that occur,
  // so a short x is refused only where it is needed.
  T Evaluate(const gVector<T> &x) const {
    const int n = Dmnsn();
    if (n == 0) return coef;
    if (exps.Covers(n) && x.First() <= 1 && n <= x.Last()) return EvaluateAt(&x[1], n);
    T answer = coef;
    for (int i = 1; i <= n; i++) {
      const int e = exps[i];
      if (e <= 0) continue;
      const T xi = x[i];
      for (int j = 1; j <= e; j++) answer *= xi;
    }
    return answer;
  }

  // Evaluate without index checks, at the point whose coordinate i is
  // xs[i - 1]: the innermost loop of the root finder.  The caller vouches
  // that xs holds n = Dmnsn() coordinates and that Covers(n).
  bool Covers(int n) const { return exps.Covers(n); }
  T EvaluateAt(const T *xs, int n) const {
    const int *e = exps.Exponents();
    T answer = coef;
    for (int i = 0; i < n; i++)
      for (int j = 1; j <= e[i]; j++) answer *= xs[i];
    return answer;
  }

 private:
  T coef;
  exp_vect exps;
};

#endif  // POLY_MONOMIAL_H
