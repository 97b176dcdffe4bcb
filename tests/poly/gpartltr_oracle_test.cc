// Derivative trees checked against closed forms computed here from the
// term tables alone, without the polynomial class's derivatives:
//  - the non-constant bound is the sum, over ordered differentiation
//    sequences, of |derivative at c| * prod_j h_j^a_j / a_j!; grouping the
//    sequences by multi-index a (|a|! / prod a_j! orderings each) gives a
//    sum over multi-indices that a wrong count, a child wired to the wrong
//    variable or a missing subtree would change, even where the bound
//    would still hold;
//  - a multiaffine polynomial takes its extremes at the vertices of a box,
//    so the vertex tests must agree with the corner values exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/gvector.h"
#include "poly/expvect.h"
#include "poly/gpartltr.h"
#include "poly/gpoly.h"
#include "poly/gspace.h"
#include "poly/rectangl.h"
#include "poly/termorder.h"
#include "support/watchdog.h"

namespace {

// The bounds walk derivative trees and the vertex tests walk corners without
// polling anything: a walk that never ends fails its test in seconds.
const bool kWatched = WatchEachTest(20);

struct Term {
  double coef;
  std::vector<int> exps;
};
using Terms = std::vector<Term>;

gPoly<gDouble> Build(const gSpace &space, const term_order &order, const Terms &terms) {
  gPoly<gDouble> p(&space, &order);
  for (const Term &t : terms)
    p += gPoly<gDouble>(&space, exp_vect(&space, t.exps.data()), gDouble(t.coef), &order);
  return p;
}

gVector<gDouble> Vec(const std::vector<double> &x) {
  gVector<gDouble> v(static_cast<int>(x.size()));
  for (size_t i = 0; i < x.size(); i++) v[static_cast<int>(i) + 1] = gDouble(x[i]);
  return v;
}

double Factorial(int k) {
  double f = 1;
  for (int i = 2; i <= k; i++) f *= i;
  return f;
}

// d^a p / dx^a at c, straight from the terms.
double Derivative(const Terms &terms, const std::vector<int> &a, const std::vector<double> &c) {
  double sum = 0;
  for (const Term &t : terms) {
    double v = t.coef;
    for (size_t j = 0; j < a.size() && v != 0; j++) {
      if (t.exps[j] < a[j]) v = 0;
      for (int k = 0; k < a[j] && v != 0; k++) v *= t.exps[j] - k;
      for (int k = 0; k < t.exps[j] - a[j]; k++) v *= c[j];
    }
    sum += v;
  }
  return sum;
}

// The sum over multi-indices 1 <= |a| <= degree of
// (|a|! / a!) * |d^a p(c)| * prod_j h_j^a_j / a_j!.
double ClosedFormBound(const Terms &terms, int degree, const std::vector<double> &c,
                       const std::vector<double> &h) {
  const int n = static_cast<int>(c.size());
  std::vector<int> a(n, 0);
  double bound = 0;
  for (;;) {
    int j = 0;  // next multi-index with |a| <= degree, place 0 fastest
    while (j < n) {
      a[j]++;
      int total = 0;
      for (int x : a) total += x;
      if (total <= degree) break;
      a[j] = 0;
      j++;
    }
    if (j == n) break;
    int order = 0;
    double weight = 1, scale = 1;
    for (int i = 0; i < n; i++) {
      order += a[i];
      weight /= Factorial(a[i]);
      scale *= std::pow(h[i], a[i]) / Factorial(a[i]);
    }
    weight *= Factorial(order);
    bound += weight * std::abs(Derivative(terms, a, c)) * scale;
  }
  return bound;
}

Terms RandomTerms(std::mt19937 &rng, int n, int maxterms, int maxexp) {
  std::uniform_int_distribution<int> count(1, maxterms), expo(0, maxexp);
  std::uniform_real_distribution<double> coef(-3.0, 3.0);
  Terms terms(count(rng));
  for (Term &t : terms) {
    t.coef = coef(rng);
    for (int j = 0; j < n; j++) t.exps.push_back(expo(rng));
  }
  return terms;
}

struct Shape {
  int vars, maxterms, maxexp;
};

class BoundOracle : public ::testing::TestWithParam<Shape> {};

TEST_P(BoundOracle, NonconstantBoundIsTheMultiIndexSum) {
  const Shape shape = GetParam();
  gSpace space(shape.vars);
  term_order order(&space, lex);
  std::mt19937 rng(1000 + shape.vars * 10 + shape.maxexp);
  std::uniform_real_distribution<double> centre(-1.5, 1.5), half(0.0, 0.8);
  for (int round = 0; round < 25; round++) {
    const Terms terms = RandomTerms(rng, shape.vars, shape.maxterms, shape.maxexp);
    const gPoly<gDouble> p = Build(space, order, terms);
    TreeOfPartials<gDouble> tree(p);
    std::vector<double> c(shape.vars), h(shape.vars);
    for (int i = 0; i < shape.vars; i++) {
      c[i] = centre(rng);
      h[i] = half(rng);
    }
    const double ours = tree.NonconstantBound(Vec(c), Vec(h)).ToDouble();
    const double oracle = ClosedFormBound(terms, p.Degree(), c, h);
    EXPECT_NEAR(ours, oracle, 1e-9 * std::max(1.0, oracle)) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoundOracle,
                         ::testing::Values(Shape{1, 4, 5}, Shape{2, 5, 3}, Shape{3, 5, 2},
                                           Shape{4, 3, 1}),
                         [](const ::testing::TestParamInfo<Shape> &p) {
                           const Shape &s = p.param;
                           return "vars" + std::to_string(s.vars) + "_exp" +
                                  std::to_string(s.maxexp);
                         });

// For multiaffine p the vertex tests decide exactly: no root iff every
// corner has the centre's strict sign; negative iff every corner is.
TEST(VertexOracle, MultiaffineTestsAgreeWithTheCorners) {
  const int n = 3;
  gSpace space(n);
  term_order order(&space, lex);
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int excluded = 0, kept = 0, negative = 0;
  for (int round = 0; round < 200; round++) {
    Terms terms = RandomTerms(rng, n, 4, 1);
    terms.push_back({round % 3 == 0 ? -2.0 : 0.7, {0, 0, 0}});
    const gPoly<gDouble> p = Build(space, order, terms);
    ASSERT_TRUE(p.IsMultiaffine());
    TreeOfPartials<gDouble> tree(p);

    std::vector<double> lo(n), hi(n);
    for (int i = 0; i < n; i++) {
      lo[i] = 2 * unit(rng) - 1;
      hi[i] = lo[i] + unit(rng);
    }
    gRectangle<gDouble> box(Vec(lo), Vec(hi));
    const double centre = p.Evaluate(box.Center()).ToDouble();
    const double sign = gDouble(centre) > gDouble(0) ? 1 : -1;

    // Only the variables that occur span corners; the others sit at their
    // lower ends, which changes nothing since p does not depend on them.
    bool all_signed = true, all_negative = true;
    for (int k = 0; k < (1 << n); k++) {
      std::vector<double> x(n);
      for (int i = 0; i < n; i++) x[i] = (k >> i) & 1 ? hi[i] : lo[i];
      const double value = p.Evaluate(Vec(x)).ToDouble();
      all_signed = all_signed && !(gDouble(sign * value) <= gDouble(0));
      all_negative = all_negative && !(gDouble(value) >= gDouble(0));
    }
    EXPECT_EQ(tree.HasNoRootIn(box), all_signed) << "round " << round;
    EXPECT_EQ(tree.EverywhereNegativeIn(box), all_negative) << "round " << round;
    (all_signed ? excluded : kept)++;
    negative += all_negative;
  }
  // Both answers of both tests must occur in the sample.
  EXPECT_GT(excluded, 20);
  EXPECT_GT(kept, 20);
  EXPECT_GT(negative, 10);
}

// A copied tree owns its own nodes: it still answers after the original
// is gone (the sanitizer build catches a shared node).
TEST(TreeCopies, CopyOutlivesTheOriginal) {
  gSpace space(2);
  term_order order(&space, lex);
  const Terms terms{{1, {2, 1}}, {-3, {0, 2}}, {0.5, {1, 0}}};
  const gVector<gDouble> c = Vec({0.3, -0.2}), h = Vec({0.25, 0.5});
  auto original = std::make_unique<TreeOfPartials<gDouble>>(Build(space, order, terms));
  const gDouble expected = original->NonconstantBound(c, h);
  TreeOfPartials<gDouble> copy(*original);
  original.reset();
  EXPECT_EQ(copy.NonconstantBound(c, h).ToDouble(), expected.ToDouble());
  EXPECT_EQ(copy.ValueAt(c).ToDouble(), Build(space, order, terms).Evaluate(c).ToDouble());
  EXPECT_NEAR(copy.FirstPartialAt(2, c).ToDouble(), 0.3 * 0.3 - 6 * -0.2, 1e-12);
}

}  // namespace
