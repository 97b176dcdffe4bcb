// Helpers shared by the polynomial tests: building polynomials from term
// tables, reading their terms back, and random points.

#ifndef TESTS_POLY_POLYTEST_UTIL_H
#define TESTS_POLY_POLYTEST_UTIL_H

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/gvector.h"
#include "poly/expvect.h"
#include "poly/gpoly.h"
#include "poly/gspace.h"
#include "poly/termorder.h"

namespace polytest {

struct Term {
  double coef;
  std::vector<int> exps;
};

inline exp_vect Exps(const gSpace &space, const std::vector<int> &e) {
  return exp_vect(&space, e.data());
}

// The sum of the one-term polynomials, added one at a time.
inline gPoly<gDouble> Poly(const gSpace &space, const term_order &order,
                           const std::vector<Term> &terms) {
  gPoly<gDouble> p(&space, &order);
  for (const Term &t : terms)
    p += gPoly<gDouble>(&space, Exps(space, t.exps), gDouble(t.coef), &order);
  return p;
}

// The terms of p in its own order.
inline std::vector<Term> Terms(const gPoly<gDouble> &p) {
  std::vector<Term> out;
  const gList<gMono<gDouble>> list = p.MonomialList();
  for (int i = 1; i <= list.Length(); i++) {
    Term t{list[i].Coef().ToDouble(), {}};
    for (int j = 1; j <= list[i].Dmnsn(); j++) t.exps.push_back(list[i].Exps()[j]);
    out.push_back(t);
  }
  return out;
}

inline gVector<gDouble> Point(const std::vector<double> &x) {
  gVector<gDouble> v(static_cast<int>(x.size()));
  for (size_t i = 0; i < x.size(); i++) v[static_cast<int>(i) + 1] = gDouble(x[i]);
  return v;
}

inline gVector<gDouble> RandomPoint(std::mt19937 &rng, int n, double lo = -2.0, double hi = 2.0) {
  std::uniform_real_distribution<double> d(lo, hi);
  gVector<gDouble> v(n);
  for (int i = 1; i <= n; i++) v[i] = gDouble(d(rng));
  return v;
}

// A random polynomial with up to `maxterms` terms, exponents 0..maxexp and
// coefficients in [-3, 3].
inline std::vector<Term> RandomTerms(std::mt19937 &rng, int n, int maxterms, int maxexp) {
  std::uniform_int_distribution<int> count(1, maxterms), expo(0, maxexp);
  std::uniform_real_distribution<double> coef(-3.0, 3.0);
  std::vector<Term> terms(count(rng));
  for (Term &t : terms) {
    t.coef = coef(rng);
    for (int j = 0; j < n; j++) t.exps.push_back(expo(rng));
  }
  return terms;
}

// Plain double evaluation of a term table, independent of the class.
inline double Value(const std::vector<Term> &terms, const gVector<gDouble> &x) {
  double sum = 0.0;
  for (const Term &t : terms) {
    double v = t.coef;
    for (size_t j = 0; j < t.exps.size(); j++)
      for (int k = 0; k < t.exps[j]; k++) v *= x[static_cast<int>(j) + 1].ToDouble();
    sum += v;
  }
  return sum;
}

inline bool Close(double a, double b, double tol = 1e-9) {
  const double scale = std::max({1.0, std::abs(a), std::abs(b)});
  return std::abs(a - b) <= tol * scale;
}

}  // namespace polytest

#endif  // TESTS_POLY_POLYTEST_UTIL_H
