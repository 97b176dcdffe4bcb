// Three-valued and numeric facts: setting, contradictions, copies and
// forgetting.

#include "games/gfact.h"

#include <gtest/gtest.h>

namespace {

// Pins down how gFact treats repeated information, using three-valued, numeric and vector facts.
// Each table row sets a fact twice and states whether the second call must throw and which value
// is held afterwards. A known value may be confirmed but not changed, a refused call keeps the old
// value, and T_DONTKNOW counts as no information.
struct TriCase {
  const char *label;
  gTriBool first, second;
  bool contradicts;
  gTriBool held;
};

class TriFacts : public testing::TestWithParam<TriCase> {};

TEST_P(TriFacts, SecondSet) {
  const TriCase &c = GetParam();
  gFact<gTriBool> f;
  f.Set(c.first);
  if (c.contradicts) {
    EXPECT_THROW(f.Set(c.second), gFact<gTriBool>::Contradiction);
  } else {
    EXPECT_NO_THROW(f.Set(c.second));
  }
  // An undecided three-valued fact returns T_DONTKNOW here, whereas an unset number throws
  // Unknown.
  EXPECT_EQ(f.Get(), c.held);
}

const TriCase kTriCases[] = {
    {"yes_twice", T_YES, T_YES, false, T_YES},
    {"yes_then_no", T_YES, T_NO, true, T_YES},
    {"dk_then_yes", T_DONTKNOW, T_YES, false, T_YES},
    {"dk_then_no", T_DONTKNOW, T_NO, false, T_NO},
    {"yes_then_dk", T_YES, T_DONTKNOW, false, T_YES},
    {"dk_twice", T_DONTKNOW, T_DONTKNOW, false, T_DONTKNOW},
};

INSTANTIATE_TEST_SUITE_P(Cases, TriFacts, testing::ValuesIn(kTriCases),
                         [](const testing::TestParamInfo<TriCase> &row) {
                           return std::string(row.param.label);
                         });

TEST(GFact, NumbersVectorsCopiesAndForget) {
  gFact<gNumber> n;
  EXPECT_FALSE(n.IsKnown());
  EXPECT_THROW(n.Get(), gFact<gNumber>::Unknown);
  n.Set(gNumber(1));
  // The value is equal but the precision differs, and that already counts as a contradiction.
  EXPECT_THROW(n.Set(gNumber(1.0)), gFact<gNumber>::Contradiction);
  EXPECT_EQ(n.Get().Precision(), precRATIONAL);

  gFact<gNumber> unset, copy(unset);
  EXPECT_FALSE(copy.IsKnown());
  // Assigning an unknown fact carries no information, so the known value stays.
  n = unset;
  EXPECT_EQ(n.Get(), gNumber(1));
  gFact<gNumber> other(n);
  EXPECT_EQ(other.Get(), gNumber(1));
  gFact<gNumber> two;
  two.Set(gNumber(2));
  EXPECT_THROW(two = n, gFact<gNumber>::Contradiction);
  // Self-assignment agrees with itself and must not throw.
  n = n;
  n.Forget();
  EXPECT_THROW(n.Get(), gFact<gNumber>::Unknown);
  try {
    n.Get();
  } catch (const gException &e) {
    EXPECT_EQ(e.Message(), gText("Unknown information in gFact"));
  }
  try {
    two.Set(gNumber(3));
  } catch (const gException &e) {
    EXPECT_EQ(e.Message(), gText("Contradictory information in gFact"));
  }

  gArray<int> shape(2);
  shape[1] = 1;
  shape[2] = 2;
  gPVector<gNumber> v(shape), w(shape);
  // Differs from v in one entry only, which is enough to contradict it.
  w(2, 2) = gNumber(5);
  gFact<gPVector<gNumber>> f;
  f.Set(v);
  EXPECT_NO_THROW(f.Set(v));
  EXPECT_THROW(f.Set(w), gFact<gPVector<gNumber>>::Contradiction);
}

}  // namespace
