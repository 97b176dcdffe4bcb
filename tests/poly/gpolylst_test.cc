// Polynomial systems.

#include <gtest/gtest.h>

#include <random>

#include "foundation/gstream.h"
#include "poly/gpolylst.h"
#include "poly/polytest_util.h"

namespace {

using namespace polytest;

class System3 : public ::testing::Test {
 protected:
  gSpace space{3};
  term_order order{&space, lex};
  gPoly<gDouble> P(const std::vector<Term> &terms) const { return Poly(space, order, terms); }
};

TEST_F(System3, EmptySystem) {
  gPolyList<gDouble> system(&space, &order);
  EXPECT_EQ(system.Length(), 0);
  EXPECT_EQ(system.Dmnsn(), 3);
  EXPECT_TRUE(system.IsMultiaffine());
  EXPECT_EQ(system.GetSpace(), &space);
  EXPECT_EQ(system.GetOrder(), &order);
  gStringOutput out;
  out << system;
  EXPECT_EQ(out.Text(), gText(""));
  EXPECT_THROW(system[1], gList<gPoly<gDouble> *>::BadIndex);
}

TEST_F(System3, HoldsItsOwnCopies) {
  gPoly<gDouble> p = P({{1, {1, 0, 0}}});
  gPolyList<gDouble> system(&space, &order);
  system += p;
  p += gDouble(5);
  EXPECT_EQ(ToText(system[1]), gText(" n1"));

  gPolyList<gDouble> copy(system);
  copy += p;
  EXPECT_EQ(system.Length(), 1);
  EXPECT_EQ(copy.Length(), 2);
  EXPECT_EQ(ToText(copy[2]), gText("5.00 +  n1"));

  gPoly<gDouble> fetched = system[1];
  fetched *= gDouble(3);
  EXPECT_EQ(ToText(system[1]), gText(" n1"));
}

TEST_F(System3, BuiltFromAListAndPrinted) {
  gList<gPoly<gDouble>> polys;
  polys.Append(P({{1, {1, 1, 0}}, {-1, {0, 0, 0}}}));
  polys.Append(P({{2, {0, 0, 2}}, {1, {0, 1, 0}}}));
  gPolyList<gDouble> system(&space, &order, polys);
  ASSERT_EQ(system.Length(), 2);
  EXPECT_FALSE(system.IsMultiaffine());

  gStringOutput out;
  out << system;
  EXPECT_EQ(out.Text(), gText("1:  -1.00 +  n1 n2\n2:  2.00 n3^2 +  n2\n"));

  gPolyList<gDouble> doubled(system);
  doubled += system;
  EXPECT_EQ(doubled.Length(), 4);
  EXPECT_EQ(ToText(doubled[3]), ToText(system[1]));
  doubled += doubled;
  EXPECT_EQ(doubled.Length(), 8);
}

TEST_F(System3, MultiaffineOnlyWhenEveryPolynomialIs) {
  gPolyList<gDouble> system(&space, &order);
  system += P({{1, {1, 1, 1}}});
  EXPECT_TRUE(system.IsMultiaffine());
  system += P({{1, {0, 2, 0}}});
  EXPECT_FALSE(system.IsMultiaffine());
}

TEST_F(System3, TransformsEveryPolynomial) {
  std::mt19937 rng(9);
  gPolyList<gDouble> system(&space, &order);
  std::vector<std::vector<Term>> tables;
  for (int i = 0; i < 3; i++) {
    tables.push_back(RandomTerms(rng, 3, 5, 2));
    system += Poly(space, order, tables.back());
  }
  gVector<gDouble> origin = RandomPoint(rng, 3);
  gRectArray<gDouble> M(3, 3);
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) M(i, j) = gDouble(i == j ? 2.0 : 0.5 * (i - j));

  gPolyList<gDouble> shifted = system.Translated(origin), mapped = system.InNewCoordinates(M);
  gList<gPoly<gDouble>> normalized = system.Normalized();
  ASSERT_EQ(shifted.Length(), 3);
  ASSERT_EQ(mapped.Length(), 3);
  ASSERT_EQ(normalized.Length(), 3);
  EXPECT_EQ(shifted.GetSpace(), &space);
  for (int i = 1; i <= 3; i++) {
    EXPECT_EQ(ToText(shifted[i]), ToText(system[i].Translated(origin)));
    EXPECT_EQ(ToText(mapped[i]), ToText(system[i].InNewCoordinates(M)));
    EXPECT_EQ(ToText(normalized[i]), ToText(system[i].Normalized()));
  }
}

}  // namespace
