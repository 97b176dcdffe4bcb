// Monomials and polynomials: the merge and product rules, derivatives,
// coordinate changes, normalisation and the text form.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "foundation/gstream.h"
#include "poly/gpoly.h"
#include "poly/monomial.h"
#include "poly/polytest_util.h"
#include "support/watchdog.h"

namespace {

// Products place their terms by bisection, which polls nothing: a bisection
// that never closes fails its test in seconds.
const bool kWatched = WatchEachTest(20);

using namespace polytest;

// Compares the stored terms of a polynomial, in their stored order, with a literal list; most of
// the hand-worked tests below rest on it. Coefficients may differ by the tolerance of Close,
// exponents not at all, and a stored term with coefficient 0 counts like any other, so lists must
// spell such terms out. The size is asserted first because the loop indexes both lists; a failed
// assertion leaves only this helper, and the calling test goes on.
void ExpectTerms(const gPoly<gDouble> &p, const std::vector<Term> &expected) {
  const std::vector<Term> got = Terms(p);
  ASSERT_EQ(got.size(), expected.size()) << ToText(p);
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_TRUE(Close(got[i].coef, expected[i].coef))
        << "term " << i + 1 << ": " << got[i].coef << " vs " << expected[i].coef;
    EXPECT_EQ(got[i].exps, expected[i].exps) << "term " << i + 1;
  }
}

// Declares space ahead of order, since the order is built from the space's address. Terms are
// written as coefficient and exponents, so {2, {0, 3}} is 2 x2^3; X(i) is the variable i itself
// and C(c) a constant.
class Poly2 : public ::testing::Test {
 protected:
  gSpace space{2};
  term_order order{&space, lex};
  gPoly<gDouble> P(const std::vector<Term> &terms) const { return Poly(space, order, terms); }
  gPoly<gDouble> X(int i) const { return gPoly<gDouble>(&space, i, 1, &order); }
  gPoly<gDouble> C(double c) const { return gPoly<gDouble>(&space, gDouble(c), &order); }
};

// ---------------------------------------------------------------------------
// Monomials

TEST_F(Poly2, MonomialArithmetic) {
  // These give a = 3 x1 x2^2 and b = -2 x1^2. The arrays count from 0 but Exps() counts from 1, so
  // e1[0] is read back as Exps()[1].
  const int e1[] = {1, 2}, e2[] = {2, 0};
  gMono<gDouble> a(gDouble(3), exp_vect(&space, e1));
  gMono<gDouble> b(gDouble(-2), exp_vect(&space, e2));

  // Coefficients multiply and exponents add: -6 x1^3 x2^2, of total degree 3 + 2 = 5.
  gMono<gDouble> product = a * b;
  EXPECT_EQ(product.Coef(), gDouble(-6));
  EXPECT_EQ(product.Exps()[1], 3);
  EXPECT_EQ(product.TotalDegree(), 5);
  EXPECT_FALSE(product.IsMultiaffine());

  // Adding monomials adds only the coefficients; the exponents are the ones both operands share.
  gMono<gDouble> sum = a + a;
  EXPECT_EQ(sum.Coef(), gDouble(6));
  EXPECT_EQ(sum.Exps()[2], 2);

  // A sum of zero made by the constructor loses its exponents; one made in
  // place keeps them.
  gMono<gDouble> cancelled = a + (-a);
  EXPECT_TRUE(cancelled.IsConstant());
  gMono<gDouble> kept = a;
  kept += -a;
  EXPECT_EQ(kept.Coef(), gDouble(0));
  EXPECT_EQ(kept.Exps()[2], 2);

  gMono<gDouble> scaled = a;
  scaled *= gDouble(0.5);
  EXPECT_EQ(scaled.Coef(), gDouble(1.5));

  gMono<gDouble> constant(&space, gDouble(4));
  EXPECT_TRUE(constant.IsConstant());
  EXPECT_EQ(constant.Dmnsn(), 2);

  EXPECT_EQ(a.Evaluate(Point({2, -1})), gDouble(6));
  // x2 occurs in a, so a point with one coordinate fails at the lookup of the second.
  EXPECT_THROW(a.Evaluate(Point({2})), gArray<gDouble>::BadIndex);
}

// ---------------------------------------------------------------------------
// Construction, sums and products

TEST_F(Poly2, OneTermConstructors) {
  EXPECT_TRUE(Terms(gPoly<gDouble>(&space, &order)).empty());
  // A zero constant is stored as no term at all, the same form as the polynomial built without
  // terms.
  EXPECT_TRUE(Terms(C(0.0)).empty());
  ExpectTerms(C(2.5), {{2.5, {0, 0}}});
  ExpectTerms(gPoly<gDouble>(&space, 2, 3, &order), {{1, {0, 3}}});

  const int e[] = {1, 1};
  // Built from an exponent vector, a zero coefficient does leave a term, but at the constant
  // position: the exponents {1, 1} are gone.
  ExpectTerms(gPoly<gDouble>(&space, exp_vect(&space, e), gDouble(0), &order), {{0, {0, 0}}});
  ExpectTerms(gPoly<gDouble>(&space, gMono<gDouble>(gDouble(2), exp_vect(&space, e)), &order),
              {{2, {1, 1}}});
}

TEST_F(Poly2, CancellingSumIsTheZeroPolynomial) {
  gPoly<gDouble> p = X(1);
  p -= X(1);
  // A sum drops a term that cancels, leaving an empty list. The queries below must cope with that
  // and answer as for the constant 0.
  EXPECT_TRUE(Terms(p).empty());
  EXPECT_EQ(ToText(p), gText("0"));
  EXPECT_EQ(p.Evaluate(Point({3, 4})), gDouble(0));
  EXPECT_EQ(p.Degree(), 0);
  EXPECT_EQ(p.DegreeOfVar(1), 0);
  EXPECT_TRUE(p.IsMultiaffine());

  // Cancellation is tolerant.
  gPoly<gDouble> q = P({{1.0, {1, 0}}, {2, {0, 0}}});
  // The coefficients add up to -1e-12, which the tolerant comparison of gDouble takes for 0, so
  // the x1 term goes instead of staying as a tiny remainder.
  q += P({{-1.0 - 1e-12, {1, 0}}});
  ExpectTerms(q, {{2, {0, 0}}});
}

TEST_F(Poly2, ProductKeepsTermsThatCancel) {
  gPoly<gDouble> p = X(1);
  p += gDouble(1);
  gPoly<gDouble> q = X(1);
  q += gDouble(-1);
  p *= q;
  // The products x1 and -x1 cancel, yet the x1 term stays with coefficient 0. Sums drop such terms
  // and products do not, so the number of terms alone does not show whether a polynomial is zero.
  ExpectTerms(p, {{-1, {0, 0}}, {0, {1, 0}}, {1, {2, 0}}});
}

TEST_F(Poly2, ZeroProductsGatherAtTheConstant) {
  // The zero x1 term of (x1 + 1)(x1 - 1), times x2, is a zero product; its
  // exponents are zeroed, so it lands at the constant position.
  gPoly<gDouble> p = X(1);
  p += gDouble(1);
  gPoly<gDouble> q = X(1);
  q += gDouble(-1);
  p *= q;
  p *= X(2);
  // The other two products, -1 times x2 and x1^2 times x2, are not zero and keep their exponents.
  ExpectTerms(p, {{0, {0, 0}}, {-1, {0, 1}}, {1, {2, 1}}});
  // A stored zero term is printed like any other, here as a leading 0.00.
  EXPECT_EQ(ToText(p), gText("0.00 -  n2 +  n1^2 n2"));
}

TEST_F(Poly2, ScalingKeepsZeroTerms) {
  gPoly<gDouble> p = P({{1, {0, 0}}, {2, {1, 0}}});
  // Scaling changes the coefficients in place and removes nothing, so the result is zero in value
  // but still has two terms.
  p *= gDouble(0);
  ExpectTerms(p, {{0, {0, 0}}, {0, {1, 0}}});
  // The merge drops the zero sum at the constant and keeps the other zero term.
  p += gDouble(0.5);
  ExpectTerms(p, {{0.5, {0, 0}}, {0, {1, 0}}});
}

TEST_F(Poly2, ConstantSumsAndNegation) {
  gPoly<gDouble> p = X(2);
  ExpectTerms(p + gDouble(3), {{3, {0, 0}}, {1, {0, 1}}});
  ExpectTerms(gDouble(3) + p, {{3, {0, 0}}, {1, {0, 1}}});
  // Both binary sums work on a copy, so p still has its single term.
  ExpectTerms(p, {{1, {0, 1}}});
  ExpectTerms(-(p + gDouble(3)), {{-3, {0, 0}}, {-1, {0, 1}}});

  gPoly<gDouble> q = p;
  // Assignment replaces all terms of q; it requires the same space and order on both sides, which
  // the fixture guarantees.
  q = C(1);
  ExpectTerms(q, {{1, {0, 0}}});
}

// The product of two random polynomials, summed term by term in the order
// of the products, against the class's bisection, in every term order.
struct NamedOrder {
  // Becomes the suffix of the test name, so it has to be unique among the orders and purely
  // alphanumeric, as googletest demands.
  const char *name;
  ORD_PTR order;
};

class EveryOrder : public ::testing::TestWithParam<NamedOrder> {};

TEST_P(EveryOrder, SumsAndProductsAreSortedAndAgreeWithAnOracle) {
  gSpace space(3);
  term_order order(&space, GetParam().order);
  std::mt19937 rng(11);
  for (int round = 0; round < 30; round++) {
    std::vector<Term> ta = RandomTerms(rng, 3, 6, 2), tb = RandomTerms(rng, 3, 6, 2);
    // Duplicate exponents in the random lists are merged here, which is why the expected product
    // below starts from Terms(a) and Terms(b) and not from ta and tb.
    gPoly<gDouble> a = Poly(space, order, ta), b = Poly(space, order, tb);

    gPoly<gDouble> sum = a, product = a;
    sum += b;
    product *= b;

    // Keyed by exponents, so the oracle does not depend on the term order under test. An entry
    // whose sum cancels stays in the map, just as the class keeps cancelled terms of a product,
    // and so the two sizes can be compared.
    std::map<std::vector<int>, double> expected;
    for (const Term &x : Terms(a))
      for (const Term &y : Terms(b)) {
        std::vector<int> e(3);
        for (int j = 0; j < 3; j++) e[j] = x.exps[j] + y.exps[j];
        expected[e] += x.coef * y.coef;
      }

    for (const gPoly<gDouble> *p : {&a, &sum, &product}) {
      const std::vector<Term> terms = Terms(*p);
      for (size_t i = 1; i < terms.size(); i++) {
        // Less must hold strictly between neighbours, which rules out repeated exponents as well
        // as wrong order.
        EXPECT_TRUE(order.Less(Exps(space, terms[i - 1].exps), Exps(space, terms[i].exps)))
            << ToText(*p);
      }
    }
    const std::vector<Term> got = Terms(product);
    ASSERT_EQ(got.size(), expected.size());
    // With equal sizes and no repeated exponents, this matches the terms one to one. Exponents
    // unknown to the map would read a fresh 0 and fail against any coefficient that is not itself
    // close to 0.
    for (const Term &t : got) EXPECT_TRUE(Close(t.coef, expected[t.exps]));

    for (int k = 0; k < 5; k++) {
      gVector<gDouble> x = RandomPoint(rng, 3);
      // The values come from the raw term lists, so an error in building a or b shows up here even
      // if the term comparison above agrees.
      const double va = Value(ta, x), vb = Value(tb, x);
      EXPECT_TRUE(Close(sum.Evaluate(x).ToDouble(), va + vb, 1e-9));
      EXPECT_TRUE(Close(product.Evaluate(x).ToDouble(), va * vb, 1e-8));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EveryOrder,
    ::testing::Values(NamedOrder{"lex", lex}, NamedOrder{"reverselex", reverselex},
                      NamedOrder{"deglex", deglex}, NamedOrder{"degreverselex", degreverselex},
                      NamedOrder{"degrevlex", degrevlex}, NamedOrder{"deginvlex", deginvlex}),
    [](const ::testing::TestParamInfo<NamedOrder> &p) { return std::string(p.param.name); });

TEST(gPolyOrders, TermsOfOneProductInEachOrder) {
  // (x1 + x2 + x3)(x1 + x3^2): the same six terms, in each order's own sequence.
  gSpace space(3);
  struct Case {
    ORD_PTR order;
    std::vector<std::vector<int>> sequence;
  };
  // Exponents stand in the order x1, x2, x3. These are the six products of a term from the first
  // factor with one from the second, none of them alike, so nothing merges.
  const std::vector<int> x1x3sq{1, 0, 2}, x2x3sq{0, 1, 2}, x3cube{0, 0, 3}, x1sq{2, 0, 0},
      x1x2{1, 1, 0}, x1x3{1, 0, 1};
  // Each sequence runs from the smallest term to the largest. Under lex the exponent of x1 decides
  // first, so x3^3 leads and x1^2 ends; deglex compares total degree first, so x1^2 moves ahead of
  // all cubic terms. Some orders coincide on these six terms.
  const Case cases[] = {
      {lex, {x3cube, x2x3sq, x1x3, x1x3sq, x1x2, x1sq}},
      {reverselex, {x1sq, x1x2, x1x3, x1x3sq, x2x3sq, x3cube}},
      {deglex, {x1x3, x1x2, x1sq, x3cube, x2x3sq, x1x3sq}},
      {degreverselex, {x1sq, x1x2, x1x3, x1x3sq, x2x3sq, x3cube}},
      {degrevlex, {x1x3, x1x2, x1sq, x3cube, x2x3sq, x1x3sq}},
      {deginvlex, {x1sq, x1x2, x1x3, x1x3sq, x2x3sq, x3cube}},
  };
  for (const Case &c : cases) {
    term_order order(&space, c.order);
    gPoly<gDouble> p = Poly(space, order, {{1, {1, 0, 0}}, {1, {0, 1, 0}}, {1, {0, 0, 1}}});
    p *= Poly(space, order, {{1, {1, 0, 0}}, {1, {0, 0, 2}}});
    // Only the exponents are collected, since the coefficients are all 1 and the sequence is what
    // matters.
    std::vector<std::vector<int>> got;
    for (const Term &t : Terms(p)) got.push_back(t.exps);
    EXPECT_EQ(got, c.sequence);
  }
}

// ---------------------------------------------------------------------------
// Queries

TEST_F(Poly2, DegreesAndMultiaffinity) {
  gPoly<gDouble> p = P({{1, {3, 1}}, {2, {0, 2}}, {-1, {1, 0}}});
  // The largest total degree comes from x1^3 x2, 3 + 1 = 4; the degree in one variable is its
  // largest exponent in any term, so x2 gets its 2 from another term.
  EXPECT_EQ(p.Degree(), 4);
  EXPECT_EQ(p.DegreeOfVar(1), 3);
  EXPECT_EQ(p.DegreeOfVar(2), 2);
  EXPECT_FALSE(p.IsMultiaffine());
  EXPECT_TRUE(P({{1, {1, 1}}, {2, {0, 1}}}).IsMultiaffine());
  EXPECT_EQ(p.Dmnsn(), 2);
  EXPECT_EQ(p.GetSpace(), &space);
  // Space and order are compared by address: the polynomial refers to the caller's objects.
  EXPECT_EQ(p.GetOrder(), &order);
  EXPECT_THROW(p.DegreeOfVar(3), gArray<int>::BadIndex);
}

TEST_F(Poly2, EvaluateAndNonlinearSum) {
  gPoly<gDouble> p = P({{3, {0, 0}}, {2, {1, 0}}, {1, {2, 0}}, {-4, {1, 2}}});
  EXPECT_EQ(p.Evaluate(Point({2, -1})), gDouble(3 + 4 + 4 - 8));
  // Only terms of total degree 2 or more count, with every variable set to the argument and signs
  // kept: 2^2 - 4 * 2^3 = -28. The constant 3 and the linear 2 x1 are left out.
  EXPECT_EQ(p.NonlinearSum(gDouble(2)), gDouble(1 * 4 - 4 * 8));
  EXPECT_EQ(C(5).NonlinearSum(gDouble(10)), gDouble(0));
  EXPECT_THROW(p.Evaluate(Point({2})), gArray<gDouble>::BadIndex);
}

// ---------------------------------------------------------------------------
// Derivatives

TEST_F(Poly2, PartialDerivatives) {
  // The derivative of a constant has no terms at all, rather than one term with coefficient 0.
  EXPECT_TRUE(Terms(C(7).PartialDerivative(1)).empty());
  EXPECT_TRUE(Terms(gPoly<gDouble>(&space, &order).PartialDerivative(2)).empty());
  ExpectTerms(P({{1, {3, 1}}}).PartialDerivative(1), {{3, {2, 1}}});

  gPoly<gDouble> p = P({{5, {0, 0}}, {2, {0, 3}}, {1, {1, 1}}, {-3, {2, 1}}});
  // From 5 + 2 x2^3 + x1 x2 - 3 x1^2 x2, the constant vanishes without leaving a zero term and the
  // rest keep their sequence. By x1, the term 2 x2^3 vanishes as well.
  ExpectTerms(p.PartialDerivative(2), {{6, {0, 2}}, {1, {1, 0}}, {-3, {2, 0}}});
  ExpectTerms(p.PartialDerivative(1), {{1, {0, 1}}, {-6, {1, 1}}});
  EXPECT_THROW(p.PartialDerivative(3), gArray<int>::BadIndex);
}

TEST(gPolyDerivative, AgreesWithDifferenceQuotientsInEveryOrder) {
  gSpace space(3);
  std::mt19937 rng(5);
  for (ORD_PTR ord : {lex, reverselex, deglex, degreverselex, degrevlex, deginvlex}) {
    term_order order(&space, ord);
    for (int round = 0; round < 10; round++) {
      std::vector<Term> t = RandomTerms(rng, 3, 8, 3);
      gPoly<gDouble> p = Poly(space, order, t);
      for (int v = 1; v <= 3; v++) {
        gPoly<gDouble> d = p.PartialDerivative(v);
        const std::vector<Term> terms = Terms(d);
        for (size_t i = 0; i < terms.size(); i++) {
          // Terms without the variable must be gone, not stored as zeros, and lowering one
          // exponent in all the others must leave them strictly ascending in every order.
          EXPECT_NE(gDouble(terms[i].coef), gDouble(0));
          if (i > 0) {
            EXPECT_TRUE(order.Less(Exps(space, terms[i - 1].exps), Exps(space, terms[i].exps)));
          }
        }
        gVector<gDouble> x = RandomPoint(rng, 3, -1, 1);
        // The central quotient has a truncation error that grows with h squared and a rounding
        // error that grows with 1/h, so a step much larger or much smaller than this would cost
        // accuracy.
        const double h = 1e-5;
        gVector<gDouble> up = x, down = x;
        up[v] = up[v] + gDouble(h);
        down[v] = down[v] - gDouble(h);
        const double quotient = (Value(t, up) - Value(t, down)) / (2 * h);
        EXPECT_NEAR(d.Evaluate(x).ToDouble(), quotient, 1e-5 * (1 + std::abs(quotient)));
      }
    }
  }
}

// A space wider than an exponent vector holds inline: the square of
// x1 + ... + x10 has the 55 terms of degree 2 and evaluates to the square of
// the sum; its derivative by x9 is 2 (x1 + ... + x10).
TEST(gPolyWide, ProductEvaluationAndDerivative) {
  gSpace space(10);
  term_order order(&space, lex);
  gPoly<gDouble> s(&space, &order);
  for (int i = 1; i <= 10; i++) s += gPoly<gDouble>(&space, i, 1, &order);
  gPoly<gDouble> square = s;
  square *= s;
  // That is 10 squares and 45 mixed terms. Each mixed term arises twice among the 100 products, so
  // the count also proves that equal exponents were merged.
  EXPECT_EQ(Terms(square).size(), 55u);
  EXPECT_EQ(square.Degree(), 2);

  std::mt19937 rng(3);
  const gVector<gDouble> x = RandomPoint(rng, 10);
  double total = 0;
  for (int i = 1; i <= 10; i++) total += x[i].ToDouble();
  EXPECT_TRUE(Close(square.Evaluate(x).ToDouble(), total * total, 1e-9));

  const gPoly<gDouble> d = square.PartialDerivative(9);
  // The square x9^2 gives 2 x9 and the nine mixed terms with x9 give the rest; the 45 terms
  // without x9 must disappear.
  EXPECT_EQ(Terms(d).size(), 10u);
  EXPECT_TRUE(Close(d.Evaluate(x).ToDouble(), 2 * total, 1e-9));

  // A point short of a variable that occurs is refused.
  EXPECT_THROW(square.Evaluate(RandomPoint(rng, 9)), gArray<gDouble>::BadIndex);
}

// ---------------------------------------------------------------------------
// Coordinate changes

TEST_F(Poly2, TranslationExamples) {
  gPoly<gDouble> square = P({{1, {2, 0}}});
  // Translation substitutes x + origin for x, so x1^2 moved by (1, 0) becomes (x1 + 1)^2 = 1 + 2
  // x1 + x1^2.
  ExpectTerms(square.Translated(Point({1, 0})), {{1, {0, 0}}, {2, {1, 0}}, {1, {2, 0}}});

  gPoly<gDouble> p = P({{3, {0, 0}}, {-1, {0, 1}}, {2, {2, 1}}});
  // Moving by the zero vector must give back the same terms, with no zero terms left over from the
  // expansion.
  ExpectTerms(p.Translated(Point({0, 0})), Terms(p));
  EXPECT_TRUE(Terms(gPoly<gDouble>(&space, &order).Translated(Point({1, 2}))).empty());
}

TEST(gPolyCoordinates, TranslatedAndInNewCoordinatesMatchEvaluation) {
  gSpace space(3);
  term_order order(&space, lex);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> entry(-1.5, 1.5);
  for (int round = 0; round < 20; round++) {
    std::vector<Term> t = RandomTerms(rng, 3, 6, 3);
    gPoly<gDouble> p = Poly(space, order, t);
    gVector<gDouble> origin = RandomPoint(rng, 3);
    gRectArray<gDouble> M(3, 3);
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) M(i, j) = gDouble(entry(rng));

    gPoly<gDouble> shifted = p.Translated(origin), mapped = p.InNewCoordinates(M);
    for (int k = 0; k < 5; k++) {
      gVector<gDouble> x = RandomPoint(rng, 3);
      gVector<gDouble> moved(3), image(3);
      for (int i = 1; i <= 3; i++) {
        // Evaluating the translated polynomial at x must equal evaluating the old one at x +
        // origin; with x - origin the check would fail.
        moved[i] = x[i] + origin[i];
        double s = 0.0;
        // Row i of M expresses old variable i in the new ones, so the mapped polynomial at x is
        // the old one at M x. A random M is not symmetric, so using the transpose would show.
        for (int j = 1; j <= 3; j++) s += M(i, j).ToDouble() * x[j].ToDouble();
        image[i] = gDouble(s);
      }
      EXPECT_TRUE(Close(shifted.Evaluate(x).ToDouble(), Value(t, moved), 1e-8));
      EXPECT_TRUE(Close(mapped.Evaluate(x).ToDouble(), Value(t, image), 1e-8));
    }
  }
}

TEST_F(Poly2, InNewCoordinatesWithAPermutation) {
  // Only the off-diagonal entries are set; the expectations rely on the diagonal being zero from
  // construction.
  gRectArray<gDouble> swap(2, 2);
  swap(1, 2) = gDouble(1);
  swap(2, 1) = gDouble(1);
  gPoly<gDouble> p = P({{2, {2, 0}}, {-1, {0, 1}}});
  gPoly<gDouble> q = p.InNewCoordinates(swap);
  // q is 2 x2^2 - x1, so both sides are 2 * 25 - 3 = 47, and the degrees of the two variables
  // trade places below.
  EXPECT_EQ(q.Evaluate(Point({3, 5})), p.Evaluate(Point({5, 3})));
  EXPECT_EQ(q.DegreeOfVar(2), 2);
  EXPECT_EQ(q.DegreeOfVar(1), 1);
}

// ---------------------------------------------------------------------------
// Normalisation

TEST_F(Poly2, Normalized) {
  // All coefficients are divided by the largest absolute value, here 4, so the signs survive: -4
  // becomes -1 and 2 becomes 0.5.
  ExpectTerms(P({{2, {1, 0}}, {-4, {0, 0}}}).Normalized(), {{-1, {0, 0}}, {0.5, {1, 0}}});

  // With no coefficient above 5e-10 the polynomial must come back unscaled, not blown up to a
  // largest coefficient of 1.
  gPoly<gDouble> tiny = P({{5e-10, {1, 0}}, {-2e-10, {0, 1}}});
  const std::vector<Term> before = Terms(tiny), after = Terms(tiny.Normalized());
  ASSERT_EQ(after.size(), before.size());
  // Compared exactly, because a tolerance could hide a change in numbers this small.
  for (size_t i = 0; i < after.size(); i++) EXPECT_EQ(after[i].coef, before[i].coef);

  // The zero polynomial has no largest coefficient to divide by and must pass through unchanged.
  EXPECT_TRUE(Terms(gPoly<gDouble>(&space, &order).Normalized()).empty());
}

// ---------------------------------------------------------------------------
// Text form

TEST_F(Poly2, TextForms) {
  struct Case {
    std::vector<Term> terms;
    const char *text;
  };
  // Terms print in stored order with two decimals. A coefficient of 1 or -1 is left out except on
  // the constant, and each variable brings its own leading blank, which explains the double blank
  // in "3.00 -  n2". In the last case a constant of -1e-12 shows as 0.00 without a minus sign.
  const Case cases[] = {
      {{}, "0"},
      {{{1, {1, 0}}}, " n1"},
      {{{2, {2, 0}}, {-1, {0, 1}}, {3, {0, 0}}}, "3.00 -  n2 + 2.00 n1^2"},
      {{{-1, {1, 0}}}, "- n1"},
      {{{1, {0, 0}}}, "1.00"},
      {{{-1, {0, 0}}}, "-1.00"},
      {{{-2.5, {1, 3}}, {1, {0, 0}}}, "1.00 - 2.50 n1 n2^3"},
      {{{1, {1, 1}}, {1, {0, 2}}}, " n2^2 +  n1 n2"},
      {{{1.0 / 3.0, {0, 1}}, {-1e-12, {0, 0}}}, "0.00 + 0.33 n2"},
  };
  for (const Case &c : cases) {
    // Terms are added in the order listed, which is often not the sorted one, so the text also
    // reflects the sorting done by the sums.
    gPoly<gDouble> p(&space, &order);
    for (const Term &t : c.terms)
      p += gPoly<gDouble>(&space, Exps(space, t.exps), gDouble(t.coef), &order);
    EXPECT_EQ(ToText(p), gText(c.text));
    // The stream operator must give the same text as ToText.
    gStringOutput out;
    out << p;
    EXPECT_EQ(out.Text(), gText(c.text));
  }

  // Variable names belong to the space, so a rename reaches the text of polynomials over it. The
  // fixture makes a new space for each test, so the name does not leak into others.
  space.SetVariableName(1, "p");
  EXPECT_EQ(ToText(P({{1, {3, 0}}})), gText(" p^3"));
}

#ifndef NDEBUG
TEST_F(Poly2, MixingSpacesIsAnAssertion) {
  gSpace other(2);
  term_order other_order(&other, lex);
  // The other space also has two variables, and q is x1 there: matching dimensions are not enough,
  // both polynomials must refer to the same space object.
  gPoly<gDouble> p = X(1), q(&other, 1, 1, &other_order);
  // Each death check runs its statement in a child process, so p is unchanged for the checks that
  // follow.
  EXPECT_DEATH(p += q, "Space == p.Space");
  EXPECT_DEATH(p *= q, "Space == p.Space");
  EXPECT_DEATH(p = q, "Space == p.Space && Order == p.Order");
  // The matrix needs one row per variable of p; three rows against two variables trip the
  // assertion.
  gRectArray<gDouble> wrong(3, 2);
  EXPECT_DEATH(p.InNewCoordinates(wrong), "M.NumRows\\(\\) == Dmnsn\\(\\)");
}
#endif

}  // namespace
