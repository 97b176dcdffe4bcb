// Variable spaces, exponent vectors and the six term orders.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/gstream.h"
#include "poly/expvect.h"
#include "poly/gspace.h"
#include "poly/termorder.h"

namespace {

TEST(gSpace, NamesNumbersAndDump) {
  gSpace space(3);
  ASSERT_EQ(space.Dmnsn(), 3);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(space.VariableAt(i)->number, i);
  EXPECT_EQ(space.VariableAt(2)->Name, gText("n2"));

  gStringOutput out;
  space.Dump(out);
  EXPECT_EQ(out.Text(), gText("No of Variable: 3\n#1 is n1\n#2 is n2\n#3 is n3\n"));

  gStringOutput empty;
  gSpace(0).Dump(empty);
  EXPECT_EQ(empty.Text(), gText("No of Variable: 0\n"));
}

TEST(gSpace, PositionsOutsideTheSpaceThrow) {
  gSpace space(2);
  EXPECT_THROW(space.VariableAt(0), gArray<Variable *>::BadIndex);
  EXPECT_THROW(space.VariableAt(3), gArray<Variable *>::BadIndex);
  EXPECT_THROW(space.SetVariableName(3, "z"), gArray<Variable *>::BadIndex);
}

TEST(gSpace, CopiesHaveTheirOwnVariables) {
  gSpace space(2);
  space.SetVariableName(1, "p");
  gSpace copy(space);
  EXPECT_EQ(copy.VariableAt(1)->Name, gText("p"));
  EXPECT_EQ(copy.VariableAt(2)->number, 2);
  EXPECT_NE(copy.VariableAt(1), space.VariableAt(1));
  EXPECT_TRUE(space == space);
  EXPECT_TRUE(copy != space);

  copy.SetVariableName(1, "q");
  EXPECT_EQ(space.VariableAt(1)->Name, gText("p"));
}

TEST(gSpace, AddedVariablesAreNamedByPosition) {
  gSpace space(1);
  space.SetVariableName(1, "x");
  space.AddVariables(2);
  ASSERT_EQ(space.Dmnsn(), 3);
  EXPECT_EQ(space.VariableAt(1)->Name, gText("x"));
  EXPECT_EQ(space.VariableAt(3)->Name, gText("n3"));
  EXPECT_EQ(space.VariableAt(3)->number, 3);

  gSpace wider = space.WithVariableAdded();
  EXPECT_EQ(space.Dmnsn(), 3);
  ASSERT_EQ(wider.Dmnsn(), 4);
  EXPECT_EQ(wider.VariableAt(1)->Name, gText("x"));
  EXPECT_EQ(wider.VariableAt(4)->Name, gText("n4"));
}

class ExpVect : public ::testing::Test {
 protected:
  gSpace space{3};
  exp_vect V(int a, int b, int c) const {
    const int e[] = {a, b, c};
    return exp_vect(&space, e);
  }
};

TEST_F(ExpVect, Constructors) {
  EXPECT_TRUE(exp_vect(&space) == V(0, 0, 0));
  EXPECT_TRUE(exp_vect(&space, 2, 5) == V(0, 5, 0));
  gVector<int> v(3);
  v[1] = 1;
  v[2] = -2;
  v[3] = 3;
  EXPECT_TRUE(exp_vect(&space, v) == V(1, -2, 3));
  gArray<int> a(3);
  a[1] = 4;
  a[2] = 0;
  a[3] = 1;
  EXPECT_TRUE(exp_vect(&space, a) == V(4, 0, 1));

  EXPECT_THROW(exp_vect(&space, 4, 1), gArray<int>::BadIndex);
  EXPECT_THROW(exp_vect(&space, gVector<int>(2)), gVector<int>::BadDim);
  EXPECT_THROW(exp_vect(&space, gVector<int>(0, 2)), gVector<int>::BadDim);
  EXPECT_THROW(exp_vect(&space, gArray<int>(2)), gArray<int>::BadIndex);
}

TEST_F(ExpVect, AccessAssignmentAndOutput) {
  exp_vect v = V(1, 0, 2);
  EXPECT_EQ(v[3], 2);
  EXPECT_EQ(v.Dmnsn(), 3);
  EXPECT_THROW(v[0], gArray<int>::BadIndex);
  EXPECT_THROW(v[4], gArray<int>::BadIndex);

  exp_vect w = V(0, 0, 0);
  w = v;
  EXPECT_TRUE(w == v);
  v = v;
  EXPECT_TRUE(v == V(1, 0, 2));

  gStringOutput out;
  out << V(1, 0, 2);
  EXPECT_EQ(out.Text(), gText("(1,0,2)"));
}

TEST_F(ExpVect, ComponentwiseOrderAndArithmetic) {
  EXPECT_TRUE(V(1, 0, 2) <= V(1, 1, 2));
  EXPECT_FALSE(V(1, 0, 2) <= V(0, 1, 2));
  EXPECT_TRUE(V(1, 1, 2) >= V(1, 0, 2));
  // < and > are complements of the partial order: incomparable vectors
  // are both "less" and "greater".
  EXPECT_TRUE(V(1, 0, 0) < V(0, 1, 0));
  EXPECT_TRUE(V(1, 0, 0) > V(0, 1, 0));
  EXPECT_FALSE(V(1, 1, 0) < V(1, 0, 0));

  EXPECT_TRUE(-V(1, -2, 0) == V(-1, 2, 0));
  EXPECT_TRUE(V(1, 2, 3) + V(1, 0, -1) == V(2, 2, 2));
  EXPECT_TRUE(V(1, 2, 3) - V(1, 0, -1) == V(0, 2, 4));
  exp_vect v = V(1, 1, 1);
  v += V(0, 1, 2);
  EXPECT_TRUE(v == V(1, 2, 3));
  v -= V(1, 1, 1);
  EXPECT_TRUE(v == V(0, 1, 2));
  EXPECT_TRUE(V(3, 0, 1).LCM(V(1, 2, 1)) == V(3, 2, 1));
}

TEST_F(ExpVect, DerivedVectors) {
  gSpace wider(4);
  exp_vect w = V(1, 2, 3).WithAppendedVariable(&wider);
  EXPECT_EQ(w.Dmnsn(), 4);
  EXPECT_EQ(w[3], 3);
  EXPECT_EQ(w[4], 0);
  EXPECT_TRUE(V(1, 2, 3).WithZeroExponent(2) == V(1, 0, 3));
  EXPECT_TRUE(V(1, 0, 3).WithDecrementedExponent(2) == V(1, -1, 3));
  EXPECT_THROW(V(1, 2, 3).WithZeroExponent(4), gArray<int>::BadIndex);

  exp_vect s = V(1, 2, 3);
  s.SetExp(2, 7);
  EXPECT_TRUE(s == V(1, 7, 3));
  s.ToZero();
  EXPECT_TRUE(s == V(0, 0, 0));
}

TEST_F(ExpVect, Predicates) {
  struct Case {
    std::vector<int> e;
    bool positive, nonnegative, constant, multiaffine, univariate;
    int degree;
  };
  const Case cases[] = {
      {{0, 0, 0}, false, true, true, true, false, 0},
      {{1, 1, 1}, true, true, false, true, false, 3},
      {{0, 2, 0}, false, true, false, false, true, 2},
      {{-1, 0, 0}, false, false, true, true, false, -1},
      {{-1, 3, 0}, false, false, false, false, true, 2},
      {{2, 1, 1}, true, true, false, false, false, 4},
  };
  for (const Case &c : cases) {
    exp_vect v(&space, c.e.data());
    SCOPED_TRACE(testing::Message() << c.e[0] << "," << c.e[1] << "," << c.e[2]);
    EXPECT_EQ(v.IsPositive(), c.positive);
    EXPECT_EQ(v.IsNonnegative(), c.nonnegative);
    EXPECT_EQ(v.IsConstant(), c.constant);
    EXPECT_EQ(v.IsMultiaffine(), c.multiaffine);
    EXPECT_EQ(v.IsUnivariate(), c.univariate);
    EXPECT_EQ(v.TotalDegree(), c.degree);
  }
  EXPECT_EQ(V(0, 0, 4).SoleActiveVariable(), 3);
  EXPECT_EQ(V(-2, 1, 0).SoleActiveVariable(), 2);

  EXPECT_TRUE(V(1, 0, 2).Divides(V(1, 1, 2)));
  EXPECT_FALSE(V(1, 0, 2).Divides(V(0, 1, 2)));
  EXPECT_TRUE(V(1, 0, 2).DisjointFrom(V(0, 3, 0)));
  EXPECT_FALSE(V(1, 0, 2).DisjointFrom(V(0, 3, 1)));
}

TEST_F(ExpVect, VectorsOfADifferentLengthAreRefused) {
  // A vector made before its space grew is shorter than the space.
  gSpace growing(2);
  exp_vect before(&growing, 1, 1);
  growing.AddVariables(1);
  exp_vect after(&growing, 1, 1);
  EXPECT_THROW((void)(before == after), gVector<int>::BadDim);
  EXPECT_THROW(before + after, gVector<int>::BadDim);
  EXPECT_THROW((void)lex(before, after), gVector<int>::BadDim);
}

// Spaces with more variables than an exponent vector holds inline: copies,
// moves, arithmetic, access and the orders work as over narrow spaces.
TEST(ExpVectWide, BehaveAsNarrowOnes) {
  for (int n : {8, 9, 13}) {
    gSpace space(n);
    std::vector<int> e(n), f(n);
    int degree = 0;
    for (int i = 0; i < n; i++) {
      e[i] = i % 3;
      f[i] = (i * 5) % 4;
      degree += e[i] + f[i];
    }
    const exp_vect a(&space, e.data()), b(&space, f.data());
    const exp_vect sum = a + b;
    for (int i = 1; i <= n; i++) EXPECT_EQ(sum[i], e[i - 1] + f[i - 1]) << n;
    EXPECT_EQ(sum.TotalDegree(), degree);
    EXPECT_THROW((void)a[n + 1], gArray<int>::BadIndex);

    exp_vect c(a);
    EXPECT_TRUE(c == a);
    c = b;
    EXPECT_TRUE(c == b);
    EXPECT_FALSE(c == a);
    exp_vect d(std::move(c));
    EXPECT_TRUE(d == b);

    std::vector<exp_vect> many(40, a);
    many.push_back(b);
    many.insert(many.begin(), sum);
    EXPECT_TRUE(many[0] == sum);
    EXPECT_TRUE(many[1] == a);
    EXPECT_TRUE(many.back() == b);

    EXPECT_NE(lex(a, b), lex(b, a));
    EXPECT_NE(deginvlex(a, sum), deginvlex(sum, a));
  }
}

#ifndef NDEBUG
TEST_F(ExpVect, ContractViolationsAreAssertions) {
  gSpace other(3);
  EXPECT_DEATH((void)(V(0, 0, 0) == exp_vect(&other)), "Space == RHS.Space");
  EXPECT_DEATH(V(0, 0, 0) + exp_vect(&other), "Space == credit.Space");
  EXPECT_DEATH(V(1, 1, 0).SoleActiveVariable(), "sole_active_variable == 0");
  EXPECT_DEATH(V(0, 0, 0).SoleActiveVariable(), "sole_active_variable > 0");
  EXPECT_DEATH(V(0, 0, 0).SetExp(1, -1), "0 <= pow");
  EXPECT_DEATH(gSpace(-1), "nvars >= 0");
}
#endif

// ---------------------------------------------------------------------------
// Term orders

struct OrderCase {
  const char *name;
  ORD_PTR order;
  std::vector<int> a, b;
  bool a_precedes_b;
};

class TermOrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TermOrderTable, DecidesAsTabled) {
  const OrderCase &c = GetParam();
  gSpace space(3);
  exp_vect a(&space, c.a.data()), b(&space, c.b.data());
  EXPECT_EQ(c.order(a, b), c.a_precedes_b);
  EXPECT_EQ(c.order(b, a), !c.a_precedes_b);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TermOrderTable,
    ::testing::Values(
        OrderCase{"lex_last_before_middle", lex, {0, 0, 1}, {0, 1, 0}, true},
        OrderCase{"lex_middle_before_first", lex, {0, 1, 0}, {1, 0, 0}, true},
        OrderCase{"lex_ignores_degree", lex, {0, 5, 5}, {1, 0, 0}, true},
        OrderCase{"reverselex_scans_down", reverselex, {5, 0, 0}, {0, 0, 1}, true},
        OrderCase{"reverselex_position_two", reverselex, {1, 0, 1}, {0, 1, 1}, true},
        OrderCase{"deglex_equal_degree", deglex, {0, 0, 2}, {1, 1, 0}, true},
        OrderCase{"deglex_lower_degree", deglex, {1, 0, 0}, {0, 0, 2}, true},
        OrderCase{"degreverselex_equal_degree", degreverselex, {2, 0, 0}, {0, 1, 1}, true},
        OrderCase{"degreverselex_lower_degree", degreverselex, {0, 0, 1}, {1, 1, 0}, true},
        OrderCase{"degrevlex_larger_last", degrevlex, {0, 1, 1}, {2, 0, 0}, true},
        OrderCase{"degrevlex_lower_degree", degrevlex, {0, 0, 1}, {1, 1, 0}, true},
        OrderCase{"deginvlex_larger_first", deginvlex, {1, 1, 0}, {0, 0, 2}, true},
        OrderCase{"deginvlex_lower_degree", deginvlex, {0, 0, 1}, {2, 0, 0}, true}),
    [](const ::testing::TestParamInfo<OrderCase> &p) { return std::string(p.param.name); });

const ORD_PTR kOrders[] = {lex, reverselex, deglex, degreverselex, degrevlex, deginvlex};

TEST(TermOrders, AreStrictTotalOrdersCompatibleWithShifts) {
  // Every comparison must rank any two distinct vectors exactly one way,
  // transitively, and rank a shifted pair as it ranks the pair (the
  // polynomial code keeps derivatives sorted on that basis).
  gSpace space(3);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> e(-1, 2);
  auto draw = [&] {
    int x[] = {e(rng), e(rng), e(rng)};
    return exp_vect(&space, x);
  };
  for (ORD_PTR order : kOrders)
    for (int round = 0; round < 400; round++) {
      exp_vect a = draw(), b = draw(), c = draw(), shift = draw();
      EXPECT_FALSE(order(a, a));
      if (a == b) {
        EXPECT_FALSE(order(a, b) || order(b, a));
      } else {
        EXPECT_NE(order(a, b), order(b, a));
      }
      if (order(a, b) && order(b, c)) {
        EXPECT_TRUE(order(a, c));
      }
      EXPECT_EQ(order(a, b), order(a + shift, b + shift));
    }
}

TEST(TermOrders, EmptySpaceComparesNothing) {
  gSpace space(0);
  exp_vect a(&space), b(&space);
  EXPECT_EQ(a.TotalDegree(), 0);
  EXPECT_TRUE(a.IsConstant());
  EXPECT_TRUE(a.IsMultiaffine());
  for (ORD_PTR order : kOrders) EXPECT_FALSE(order(a, b));
}

TEST(TermOrders, DerivedRelationsAndCopies) {
  gSpace space(2), other(2);
  term_order order(&space, lex);
  const int lo[] = {0, 1}, hi[] = {1, 0};
  exp_vect a(&space, lo), b(&space, hi);

  EXPECT_TRUE(order.Less(a, b));
  EXPECT_TRUE(order.LessOrEqual(a, b));
  EXPECT_TRUE(order.LessOrEqual(a, a));
  EXPECT_FALSE(order.Greater(a, a));
  EXPECT_TRUE(order.GreaterOrEqual(a, a));
  EXPECT_TRUE(order.Greater(b, a));
  EXPECT_FALSE(order.GreaterOrEqual(a, b));

  term_order copy(order);
  EXPECT_TRUE(copy == order);
  EXPECT_TRUE(term_order(&space, deglex) != order);
  term_order moved = order.WithSpace(&other);
  EXPECT_TRUE(moved != order);
  EXPECT_TRUE(moved == term_order(&other, lex));
  copy = term_order(&space, degrevlex);
  EXPECT_TRUE(copy == term_order(&space, degrevlex));
}

}  // namespace
