// Index and permutation odometers.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/gstream.h"
#include "poly/odometer.h"

namespace {

gArray<int> Array(const std::vector<int> &v) {
  gArray<int> a(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a[static_cast<int>(i) + 1] = v[i];
  return a;
}

std::vector<int> Tuple(const gArray<int> &a) {
  std::vector<int> v;
  for (int i = a.First(); i <= a.Last(); i++) v.push_back(a[i]);
  return v;
}

template <class Odometer>
std::vector<std::vector<int>> Visit(Odometer odometer) {
  std::vector<std::vector<int>> tuples;
  while (odometer.Advance()) {
    tuples.push_back(Tuple(odometer.CurrentIndices()));
    if (tuples.size() > 10000) break;
  }
  EXPECT_FALSE(odometer.Advance()) << "stays at its end";
  return tuples;
}

using Tuples = std::vector<std::vector<int>>;

TEST(gIndexOdometer, SequencesFromTheTable) {
  EXPECT_EQ(Visit(gIndexOdometer(Array({2, 3}))),
            (Tuples{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(Visit(gIndexOdometer(Array({0, 0}), Array({1, 1}))),
            (Tuples{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(Visit(gIndexOdometer(Array({1, 1, 1}))), (Tuples{{1, 1, 1}}));
  const int upper[] = {3};
  EXPECT_EQ(Visit(gIndexOdometer(upper, 1)), (Tuples{{1}, {2}, {3}}));
  gBlock<int> block;
  block.Append(1);
  block.Append(2);
  EXPECT_EQ(Visit(gIndexOdometer(block)), (Tuples{{1, 1}, {1, 2}}));
}

TEST(gIndexOdometer, EmptyProducts) {
  // No places: the one empty tuple.  An empty range: no tuple at all.
  EXPECT_EQ(Visit(gIndexOdometer(gArray<int>(0))), (Tuples{{}}));
  EXPECT_TRUE(Visit(gIndexOdometer(Array({2, 0, 2}))).empty());
  EXPECT_TRUE(Visit(gIndexOdometer(Array({3, 5}), Array({4, 4}))).empty());
}

TEST(gIndexOdometer, FullRunCountsAndLinearIndex) {
  gIndexOdometer odometer(Array({3, 1, 4, 2}));
  int count = 0;
  std::set<std::vector<int>> distinct;
  while (odometer.Advance()) {
    count++;
    EXPECT_EQ(odometer.LinearIndex(), count);
    distinct.insert(Tuple(odometer.CurrentIndices()));
  }
  EXPECT_EQ(count, 3 * 1 * 4 * 2);
  EXPECT_EQ(distinct.size(), 24u);
  EXPECT_EQ(Tuple(odometer.CurrentIndices()), (std::vector<int>{3, 1, 4, 2}));
}

TEST(gIndexOdometer, AccessCopiesAndOutput) {
  gIndexOdometer odometer(Array({2, 2, 3}));
  ASSERT_EQ(odometer.NoIndices(), 3);
  EXPECT_EQ(odometer[1], 0);
  odometer.Advance();
  odometer.Advance();
  EXPECT_EQ(odometer[1], 2);

  gIndexOdometer copy(odometer);
  EXPECT_TRUE(copy == odometer);
  copy.Advance();
  EXPECT_TRUE(copy != odometer);
  copy = odometer;
  EXPECT_TRUE(copy == odometer);

  odometer.SetIndex(3, 3);
  gStringOutput out;
  out << odometer;
  EXPECT_EQ(out.Text(), gText("[2,1,3]"));

  gIndexOdometer fewer = odometer.WithoutPlace(2);
  ASSERT_EQ(fewer.NoIndices(), 2);
  EXPECT_EQ(fewer[1], 2);
  EXPECT_EQ(fewer[2], 3);
  EXPECT_FALSE(fewer.Advance());

  EXPECT_THROW(odometer.SetIndex(4, 1), gArray<int>::BadIndex);
  // Bounds of different lengths: the same refusal in every build.
  EXPECT_THROW(gIndexOdometer(gArray<int>(2), gArray<int>(3)), gArray<int>::BadIndex);
#ifndef NDEBUG
  EXPECT_DEATH(odometer[4], "1 <= place && place <= NoIndices\\(\\)");
#endif
}

TEST(gPermutationOdometer, ThreeInLexicographicOrderWithSigns) {
  gPermutationOdometer odometer(3);
  EXPECT_EQ(odometer.CurrentSign(), 0);
  const Tuples expected{{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  const int signs[] = {1, -1, -1, 1, 1, -1};
  for (size_t k = 0; k < expected.size(); k++) {
    ASSERT_TRUE(odometer.Advance());
    EXPECT_EQ(Tuple(odometer.CurrentIndices()), expected[k]);
    EXPECT_EQ(odometer.CurrentSign(), signs[k]);
  }
  EXPECT_FALSE(odometer.Advance());
  EXPECT_EQ(Tuple(odometer.CurrentIndices()), (std::vector<int>{3, 2, 1}));

  gStringOutput out;
  out << odometer;
  EXPECT_EQ(out.Text(), gText("[3,2,1]"));
}

TEST(gPermutationOdometer, SignsAgreeWithInversionCounts) {
  for (int n : {0, 1, 2, 4, 5}) {
    gPermutationOdometer odometer(n);
    EXPECT_EQ(odometer.NoIndices(), n);
    int count = 0;
    std::vector<int> previous;
    while (odometer.Advance()) {
      count++;
      std::vector<int> p = Tuple(odometer.CurrentIndices());
      int inversions = 0;
      for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) inversions += p[i] > p[j];
      EXPECT_EQ(odometer.CurrentSign(), inversions % 2 == 0 ? 1 : -1);
      if (count > 1) {
        EXPECT_LT(previous, p);
      }
      previous = p;
    }
    const int factorial[] = {1, 1, 2, 6, 24, 120};
    EXPECT_EQ(count, factorial[n]) << n;
  }
}

TEST(gPermutationOdometer, EqualityAndCopies) {
  gPermutationOdometer a(4), b(4);
  EXPECT_TRUE(a == b);
  a.Advance();
  EXPECT_TRUE(a != b);
  gPermutationOdometer c(a);
  EXPECT_TRUE(c == a);
  EXPECT_EQ(c.CurrentSign(), 1);
  EXPECT_TRUE(gPermutationOdometer(3) != gPermutationOdometer(4));
}

}  // namespace
