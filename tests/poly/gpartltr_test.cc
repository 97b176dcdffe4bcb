// Derivative trees and the bounds that exclude boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "poly/gpartltr.h"
#include "poly/gtree.h"
#include "poly/polytest_util.h"

namespace {

using namespace polytest;

// Exercises the generic tree container first, then the trees of partial derivatives built on it
// and the answers they give about boxes. Small polynomials with hand-worked values pin down tree
// shape, partials and the edge between proven and unproven; a random test then takes the bound and
// both proofs for one box and samples points in search of a counterexample. Last comes a list of
// trees for a whole system, read back as derivative matrices and value vectors. Polynomials are
// given the addresses of their space and term order, so each test declares those two first and
// keeps them alive throughout.
TEST(gTree, InsertChildrenCopyAndFlush) {
  gTree<int> tree(1);
  gTreeNode<int> *root = tree.RootNode();
  tree.InsertAt(2, root);
  tree.InsertAt(3, root);
  // The eldest child is the first one inserted, so 4 goes below 2 and the tree gets a third level
  // for the copy to reproduce.
  tree.InsertAt(4, root->GetEldest());
  gList<gTreeNode<int> *> children = tree.Children(root);
  ASSERT_EQ(children.Length(), 2);
  EXPECT_EQ(children[1]->GetData(), 2);
  EXPECT_EQ(children[2]->GetData(), 3);
  EXPECT_EQ(children[2]->GetPrev(), children[1]);
  EXPECT_EQ(children[1]->GetParent(), root);
  EXPECT_EQ(root->GetYoungest(), children[2]);

  // The copy has to rebuild all levels with nodes of its own: the grandchild 4 must hang below 2
  // again, and 3 must stay a leaf.
  gTree<int> copy(tree);
  gTreeNode<int> *croot = copy.RootNode();
  ASSERT_NE(croot, root);
  gList<gTreeNode<int> *> cchildren = copy.Children(croot);
  ASSERT_EQ(cchildren.Length(), 2);
  EXPECT_EQ(cchildren[1]->GetData(), 2);
  ASSERT_NE(cchildren[1]->GetEldest(), nullptr);
  EXPECT_EQ(cchildren[1]->GetEldest()->GetData(), 4);
  EXPECT_EQ(cchildren[2]->GetEldest(), nullptr);

  // After the flush, root and children refer to nodes of the emptied tree and are not used again;
  // croot belongs to the copy and must still have both children.
  tree.Flush();
  EXPECT_EQ(tree.RootNode(), nullptr);
  EXPECT_EQ(copy.Children(croot).Length(), 2);
}

// The term order takes the address of the space, so space must stay declared ahead of order:
// members are constructed in declaration order.
class Trees2 : public ::testing::Test {
 protected:
  gSpace space{2};
  term_order order{&space, lex};
  gPoly<gDouble> P(const std::vector<Term> &terms) const { return Poly(space, order, terms); }
  gRectangle<gDouble> Box(std::vector<double> lo, std::vector<double> hi) const {
    return gRectangle<gDouble>(Point(lo), Point(hi));
  }
};

TEST_F(Trees2, TreeShape) {
  // x1^2 x2: 2 children of the root, their children, ... down to constants.
  TreeOfPartials<gDouble> tree(P({{1, {2, 1}}}));
  gList<gTreeNode<gPoly<gDouble>> *> first = tree.Children(tree.RootNode());
  ASSERT_EQ(first.Length(), 2);
  // Child i is the derivative by variable i: 2 x1 x2 by x1, then x1^2 by x2. A coefficient of one
  // is not printed, which leaves the leading blank.
  EXPECT_EQ(ToText(first[1]->GetData()), gText("2.00 n1 n2"));
  EXPECT_EQ(ToText(first[2]->GetData()), gText(" n1^2"));

  // Count the nodes: each node of positive degree has two children.
  std::function<int(const gTreeNode<gPoly<gDouble>> *)> count =
      [&](const gTreeNode<gPoly<gDouble>> *node) {
        // The node counts itself, so the whole tree gives 1 + 7 + 5 = 13.
        int total = 1;
        for (auto *child = node->GetEldest(); child; child = child->GetNext())
          total += count(child);
        return total;
      };
  // Below 2 x1 x2: 2 x2 and 2 x1, each with two constant leaves (7 nodes);
  // below x1^2: 2 x1 with two leaves, and the zero polynomial (5 nodes).
  EXPECT_EQ(count(tree.RootNode()), 13);
}

TEST_F(Trees2, ConstantsAreOneNodeTrees) {
  TreeOfPartials<gDouble> five(P({{5, {0, 0}}})), zero(P({}));
  EXPECT_EQ(five.Children(five.RootNode()).Length(), 0);
  // Without children there is nothing to sum, so the bound is 0 and the value at the centre alone
  // decides the tests below.
  EXPECT_EQ(five.NonconstantBound(Point({0, 0}), Point({1, 1})), gDouble(0));
  // A constant's tree has no child to look up, yet the partial must come out as 0 and not as an
  // index error.
  EXPECT_EQ(five.FirstPartialAt(1, Point({0, 0})), gDouble(0));
  EXPECT_EQ(five.ValueAt(Point({3, 3})), gDouble(5));
  gRectangle<gDouble> box = Box({-1, -1}, {1, 1});
  EXPECT_TRUE(five.HasNoRootIn(box));
  // The zero polynomial vanishes everywhere, so it is neither free of roots nor negative.
  EXPECT_FALSE(zero.HasNoRootIn(box));
  EXPECT_FALSE(five.EverywhereNegativeIn(box));
  EXPECT_TRUE(TreeOfPartials<gDouble>(P({{-2, {0, 0}}})).EverywhereNegativeIn(box));
  EXPECT_FALSE(zero.EverywhereNegativeIn(box));
}

TEST_F(Trees2, FirstPartials) {
  TreeOfPartials<gDouble> tree(P({{3, {2, 0}}, {-1, {1, 1}}, {4, {0, 1}}}));
  gVector<gDouble> x = Point({2, -1});
  // The polynomial is 3 x1^2 - x1 x2 + 4 x2; at (2, -1) its partials are 6 x1 - x2 = 13 and -x1 +
  // 4 = 2.
  EXPECT_EQ(tree.FirstPartialAt(1, x), gDouble(6 * 2 + 1));
  EXPECT_EQ(tree.FirstPartialAt(2, x), gDouble(-2 + 4));
  // The root has two children, so a third variable fails in the list lookup and the list's own
  // exception reaches the caller.
  EXPECT_THROW(tree.FirstPartialAt(3, x), gList<gTreeNode<gPoly<gDouble>> *>::BadIndex);
}

TEST_F(Trees2, MultiaffineVertexTests) {
  TreeOfPartials<gDouble> tree(P({{1, {1, 0}}, {-0.5, {0, 0}}}));
  // For x1 - 0.5 the corner values here are -0.5 and 0.5; the next two boxes keep them at 0.1 or
  // more and at -0.1 or less.
  EXPECT_FALSE(tree.HasNoRootIn(Box({0, 0}, {1, 1})));
  EXPECT_TRUE(tree.HasNoRootIn(Box({0.6, 0}, {1, 1})));
  EXPECT_TRUE(tree.HasNoRootIn(Box({0, 0}, {0.4, 1})));
  // A root on a vertex is not excluded.
  EXPECT_FALSE(tree.HasNoRootIn(Box({0.5, 0}, {1, 1})));

  EXPECT_TRUE(tree.EverywhereNegativeIn(Box({0, 0}, {0.4, 1})));
  // The upper end x1 = 0.5 gives exactly 0, and negative means strictly negative.
  EXPECT_FALSE(tree.EverywhereNegativeIn(Box({0, 0}, {0.5, 1})));
  EXPECT_FALSE(tree.EverywhereNegativeIn(Box({0.6, 0}, {1, 1})));

  // x1 x2 - 0.25 changes sign inside [0,1]^2 but not inside [0.6,1]^2.
  TreeOfPartials<gDouble> bilinear(P({{1, {1, 1}}, {-0.25, {0, 0}}}));
  EXPECT_FALSE(bilinear.HasNoRootIn(Box({0, 0}, {1, 1})));
  // The smallest corner value is 0.36 - 0.25 = 0.11; in the next box the largest is 0.16 - 0.25 =
  // -0.09.
  EXPECT_TRUE(bilinear.HasNoRootIn(Box({0.6, 0.6}, {1, 1})));
  EXPECT_TRUE(bilinear.EverywhereNegativeIn(Box({0, 0}, {0.4, 0.4})));
}

TEST(TreesEmptySpace, ConstantOverNoVariables) {
  gSpace space(0);
  term_order order(&space, lex);
  // With no variables the box is a single point, which must still count as one vertex for the
  // constant's sign to be tested.
  gRectangle<gDouble> box(gVector<gDouble>(0), gVector<gDouble>(0));
  TreeOfPartials<gDouble> negative(gPoly<gDouble>(&space, gDouble(-1), &order));
  TreeOfPartials<gDouble> positive(gPoly<gDouble>(&space, gDouble(2), &order));
  EXPECT_TRUE(negative.EverywhereNegativeIn(box));
  EXPECT_FALSE(positive.EverywhereNegativeIn(box));
  EXPECT_TRUE(negative.HasNoRootIn(box));
  EXPECT_TRUE(positive.HasNoRootIn(box));
}

TEST_F(Trees2, SquarePlusOneOnTheSymmetricInterval) {
  // c = 0, v = 1, h = 1: the nodes below the root contribute 0 (for 2 x1)
  // and 2 * 1/2 (for the constant 2), so b = 1 = v and no root is excluded.
  TreeOfPartials<gDouble> tree(P({{1, {2, 0}}, {1, {0, 0}}}));
  EXPECT_EQ(tree.NonconstantBound(Point({0, 0}), Point({1, 1})), gDouble(1));
  EXPECT_FALSE(tree.HasNoRootIn(Box({-1, -1}, {1, 1})));
  // Halving h to 0.5 cuts the bound to 2 * 0.25 / 2 = 0.25, below the centre value 1. The width in
  // x2 adds nothing, as x2 does not occur.
  EXPECT_TRUE(tree.HasNoRootIn(Box({-0.5, -1}, {0.5, 1})));
  EXPECT_FALSE(tree.EverywhereNegativeIn(Box({-1, -1}, {1, 1})));

  TreeOfPartials<gDouble> negated(P({{-1, {2, 0}}, {-1, {0, 0}}}));
  EXPECT_TRUE(negated.EverywhereNegativeIn(Box({-0.5, -1}, {0.5, 1})));
  // The polynomial is negative on this box too, but the centre value -1 plus the bound 1 only
  // reaches 0. False therefore means not proven, not disproved.
  EXPECT_FALSE(negated.EverywhereNegativeIn(Box({-1, -1}, {1, 1})));
}

// The bound must dominate |p(x) - p(c)| everywhere in the box, and the two
// proofs must never be wrong about sampled points.
TEST(TreesRandom, BoundsAreNeverViolated) {
  gSpace space(3);
  term_order order(&space, lex);
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int excluded = 0, negative = 0;
  for (int round = 0; round < 60; round++) {
    std::vector<Term> t = RandomTerms(rng, 3, 5, 2);
    gPoly<gDouble> p = Poly(space, order, t);
    // The constant alternates in sign so that the sample has rounds leaning to either side of
    // zero, which both proofs need in order to succeed sometimes.
    p += gDouble(round % 2 ? 4.0 : -4.0);
    TreeOfPartials<gDouble> tree(p);

    std::vector<double> lo(3), hi(3);
    for (int i = 0; i < 3; i++) {
      lo[i] = 2 * unit(rng) - 1;
      hi[i] = lo[i] + 0.5 * unit(rng);
    }
    gRectangle<gDouble> box(Point(lo), Point(hi));
    // SideLengths gives full widths, while NonconstantBound expects distances from the centre,
    // hence the halving.
    gVector<gDouble> c = box.Center(), h = box.SideLengths();
    for (int i = 1; i <= 3; i++) h[i] = h[i] / gDouble(2);
    const double bound = tree.NonconstantBound(c, h).ToDouble();
    const double centre = p.Evaluate(c).ToDouble();
    const bool no_root = tree.HasNoRootIn(box), all_negative = tree.EverywhereNegativeIn(box);
    excluded += no_root;
    negative += all_negative;

    for (int k = 0; k < 200; k++) {
      gVector<gDouble> x(3);
      for (int i = 1; i <= 3; i++) x[i] = gDouble(lo[i - 1] + (hi[i - 1] - lo[i - 1]) * unit(rng));
      // The first eight samples are replaced by the corners, bit i - 1 of k choosing the upper end
      // of variable i: k = 5 takes x1 and x3 high and x2 low.
      if (k < 8)
        for (int i = 1; i <= 3; i++) x[i] = gDouble((k >> (i - 1)) & 1 ? hi[i - 1] : lo[i - 1]);
      const double value = p.Evaluate(x).ToDouble();
      if (!p.IsMultiaffine()) {
        // The relative slack absorbs rounding in proportion to the bound; the absolute part is
        // needed when the bound is close to 0.
        EXPECT_LE(std::abs(value - centre), bound * (1 + 1e-9) + 1e-12);
      }
      if (no_root) {
        // A box is connected, so a polynomial without a root in it keeps the centre's sign; a zero
        // value fails as well.
        EXPECT_GT(value * centre, 0.0);
      }
      if (all_negative) {
        EXPECT_LT(value, 0.0);
      }
    }
  }
  // The sample must exercise both proofs.
  EXPECT_GT(excluded, 5);
  EXPECT_GT(negative, 2);
}

TEST(ListOfPartialTrees, MatricesAndValues) {
  gSpace space(2);
  term_order order(&space, lex);
  gPolyList<gDouble> system(&space, &order);
  system += Poly(space, order, {{1, {2, 0}}, {-1, {0, 1}}});
  system += Poly(space, order, {{3, {1, 1}}, {1, {0, 0}}});
  system += Poly(space, order, {{1, {0, 2}}});
  ListOfPartialTrees<gDouble> trees(system);
  ASSERT_EQ(trees.Length(), 3);
  EXPECT_EQ(trees.Dmnsn(), 2);
  EXPECT_THROW(trees[4], gList<TreeOfPartials<gDouble>>::BadIndex);

  gVector<gDouble> x = Point({2, 3});
  gMatrix<gDouble> D = trees.DerivativeMatrix(x, 3);
  ASSERT_EQ(D.NumRows(), 3);
  ASSERT_EQ(D.NumColumns(), 2);
  // Row i holds the partials of polynomial i at (2, 3): (2 x1, -1), then (3 x2, 3 x1), then (0, 2
  // x2).
  const double expected[3][2] = {{4, -1}, {9, 6}, {0, 6}};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 2; j++) EXPECT_EQ(D(i, j).ToDouble(), expected[i - 1][j - 1]);

  // The square matrix has one row per variable, so only the first two of the three polynomials
  // enter it.
  gSquareMatrix<gDouble> S = trees.SquareDerivativeMatrix(x);
  ASSERT_EQ(S.NumRows(), 2);
  EXPECT_EQ(S(2, 1).ToDouble(), 9);

  // The second argument limits how many polynomials are evaluated: 4 - 3 = 1 and 3 * 2 * 3 + 1 =
  // 19.
  gVector<gDouble> values = trees.ValuesOfRootPolys(x, 2);
  ASSERT_EQ(values.Length(), 2);
  EXPECT_EQ(values[1].ToDouble(), 1);
  EXPECT_EQ(values[2].ToDouble(), 19);
}

#ifndef NDEBUG
// One polynomial cannot fill the rows of a 2 by 2 matrix, and an empty list has no tree from which
// to learn the dimension. Both are caught by assertions, which exist only when NDEBUG is not
// defined.
TEST(ListOfPartialTrees, ContractAssertions) {
  gSpace space(2);
  term_order order(&space, lex);
  gPolyList<gDouble> one(&space, &order), none(&space, &order);
  one += gPoly<gDouble>(&space, 1, 1, &order);
  ListOfPartialTrees<gDouble> short_list(one), empty(none);
  EXPECT_DEATH(short_list.SquareDerivativeMatrix(polytest::Point({0, 0})),
               "Length\\(\\) >= Dmnsn\\(\\)");
  EXPECT_DEATH(empty.Dmnsn(), "Length\\(\\) > 0");
}
#endif

}  // namespace
