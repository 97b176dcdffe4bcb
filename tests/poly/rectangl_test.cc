// Intervals and boxes: halves, doubling, orthant numbering, containment.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/gdouble.h"
#include "poly/interval.h"
#include "poly/polytest_util.h"
#include "poly/rectangl.h"

namespace {

using polytest::Point;

// The comparison is exact, so expected ends should be values that binary doubles hold exactly,
// such as 0.5 or -1.5. A failure is reported at these lines rather than at the caller, so loops
// need a SCOPED_TRACE.
void ExpectSide(const gInterval<gDouble> &side, double lo, double hi) {
  EXPECT_EQ(side.LowerBound().ToDouble(), lo);
  EXPECT_EQ(side.UpperBound().ToDouble(), hi);
}

TEST(gInterval, HalvesAndDoubling) {
  gInterval<gDouble> unit(gDouble(0), gDouble(1));
  EXPECT_EQ(unit.Midpoint().ToDouble(), 0.5);
  ExpectSide(unit.LeftHalf(), 0, 0.5);
  ExpectSide(unit.RightHalf(), 0.5, 1);
  // Doubling keeps the midpoint and doubles the length: around 0.5 the half-length goes from 0.5
  // to 1, giving -0.5 to 1.5.
  ExpectSide(unit.Doubled(), -0.5, 1.5);

  // An interval of zero length is legal, and halving or doubling leaves it unchanged.
  gInterval<gDouble> point(gDouble(0.25), gDouble(0.25));
  ExpectSide(point.LeftHalf(), 0.25, 0.25);
  ExpectSide(point.RightHalf(), 0.25, 0.25);
  ExpectSide(point.Doubled(), 0.25, 0.25);

  // The order of the ends is tolerant.
  gInterval<gDouble> nearly(gDouble(1.0 + 1e-12), gDouble(1.0));
  // The low end exceeds the high one by 1e-12, yet the upper bound stays as given: the ends are
  // not swapped.
  EXPECT_EQ(nearly.UpperBound().ToDouble(), 1.0);

#ifndef NDEBUG
  EXPECT_DEATH(gInterval<gDouble>(gDouble(1), gDouble(0)), "low <= high");
#endif
}

TEST(gRectangle, CornersSidesAndCentre) {
  gRectangle<gDouble> box(Point({0, -1, 2}), Point({1, 3, 2}));
  ASSERT_EQ(box.Dmnsn(), 3);
  EXPECT_TRUE(box.LowerBound() == Point({0, -1, 2}));
  EXPECT_TRUE(box.UpperBound() == Point({1, 3, 2}));
  EXPECT_EQ(box.LowerBoundOfCoord(2).ToDouble(), -1);
  EXPECT_EQ(box.UpperBoundOfCoord(2).ToDouble(), 3);
  ExpectSide(box.Side(1), 0, 1);
  // Sides are numbered from 1, so 4 is the first number past the end of a three-dimensional box.
  EXPECT_THROW(box.Side(4), gList<gInterval<gDouble>>::BadIndex);
  EXPECT_TRUE(box.SideLengths() == Point({1, 4, 0}));
  EXPECT_TRUE(box.Center() == Point({0.5, 1, 2}));

  gRectangle<gDouble> doubled = box.Doubled();
  ExpectSide(doubled.Side(1), -0.5, 1.5);
  // Side 2 runs from -1 to 3, with centre 1 and half-length 2; doubling makes that 4, hence -3 to
  // 5.
  ExpectSide(doubled.Side(2), -3, 5);
  ExpectSide(doubled.Side(3), 2, 2);

  gList<gInterval<gDouble>> sides;
  sides.Append(gInterval<gDouble>(gDouble(1), gDouble(2)));
  gRectangle<gDouble> fromSides(sides);
  EXPECT_EQ(fromSides.Dmnsn(), 1);
  gRectangle<gDouble> copy(fromSides);
  ExpectSide(copy.Side(1), 1, 2);
}

TEST(gRectangle, OrthantsOfTheUnitSquare) {
  gRectangle<gDouble> square(Point({0, 0}), Point({1, 1}));
  ASSERT_EQ(square.NumberOfOrthants(), 4);
  // Row k - 1 holds low and high of side 1, then of side 2. Bit i - 1 of k picks the upper half of
  // side i: k = 1 is upper in side 1 only, and k = 4 has both low bits clear, so it is lower in
  // both.
  const double expected[4][4] = {
      {0.5, 1, 0, 0.5}, {0, 0.5, 0.5, 1}, {0.5, 1, 0.5, 1}, {0, 0.5, 0, 0.5}};
  for (int k = 1; k <= 4; k++) {
    gRectangle<gDouble> orthant = square.Orthant(k);
    SCOPED_TRACE(k);
    ExpectSide(orthant.Side(1), expected[k - 1][0], expected[k - 1][1]);
    ExpectSide(orthant.Side(2), expected[k - 1][2], expected[k - 1][3]);
  }
  // The array form takes one entry per side: zero picks the lower half, and a nonzero value such
  // as 7 the upper.
  gArray<int> top(2);
  top[1] = 0;
  top[2] = 7;
  ExpectSide(square.Orthant(top).Side(1), 0, 0.5);
  ExpectSide(square.Orthant(top).Side(2), 0.5, 1);
}

TEST(gRectangle, OrthantsTileTheBox) {
  // Numbers 1..2^n select each orthant exactly once.
  const int n = 4;
  gRectangle<gDouble> box(Point({0, 0, 0, 0}), Point({1, 2, 3, 4}));
  ASSERT_EQ(box.NumberOfOrthants(), 16);
  std::vector<std::vector<bool>> seen;
  for (long k = 1; k <= box.NumberOfOrthants(); k++) {
    gRectangle<gDouble> o = box.Orthant(k);
    std::vector<bool> upper;
    for (int i = 1; i <= n; i++) {
      // An upper half starts at the centre and a lower half ends there. This tells them apart only
      // because every side of the box has positive length.
      const bool is_upper = o.LowerBoundOfCoord(i) == box.Center()[i];
      EXPECT_TRUE(is_upper || o.UpperBoundOfCoord(i) == box.Center()[i]);
      upper.push_back(is_upper);
    }
    // Sixteen patterns that all differ, out of 2^4 possible, must cover each one once.
    for (const std::vector<bool> &earlier : seen) EXPECT_NE(earlier, upper);
    seen.push_back(upper);
  }
  for (int i = 1; i <= n; i++) {
    // 16 is binary 10000, its four low bits clear, so every side is a lower half; 15 is 1111, so
    // every side is an upper one.
    EXPECT_TRUE(box.Orthant(16L).UpperBoundOfCoord(i) == box.Center()[i]);
    EXPECT_TRUE(box.Orthant(15L).LowerBoundOfCoord(i) == box.Center()[i]);
  }
}

TEST(gRectangle, OrthantCountIsSixtyFourBit) {
  std::vector<double> zeros(40, 0.0), ones(40, 1.0);
  gRectangle<gDouble> wide(Point(zeros), Point(ones));
  EXPECT_EQ(wide.NumberOfOrthants(), 1L << 40);
  gRectangle<gDouble> none(gVector<gDouble>(0), gVector<gDouble>(0));
  // A box with no sides has one orthant, 2^0.
  EXPECT_EQ(none.NumberOfOrthants(), 1);
  std::vector<double> zeros62(62, 0.0), ones62(62, 1.0), zeros63(63, 0.0), ones63(63, 1.0);
  // 2^62 is the largest power of two a signed 64-bit long can hold, so 63 sides must throw.
  EXPECT_EQ(gRectangle<gDouble>(Point(zeros62), Point(ones62)).NumberOfOrthants(), 1L << 62);
  // In every build, not only where assertions are on.
  EXPECT_THROW(gRectangle<gDouble>(Point(zeros63), Point(ones63)).NumberOfOrthants(),
               gRectangle<gDouble>::TooManyOrthants);
}

TEST(gRectangle, ContainsIsTolerant) {
  gRectangle<gDouble> square(Point({0, 0}), Point({1, 1}));
  EXPECT_TRUE(square.Contains(Point({0.5, 0.5})));
  EXPECT_TRUE(square.Contains(Point({1, 0})));
  // An overshoot of 1e-12 counts as inside, while 0.001 does not.
  EXPECT_TRUE(square.Contains(Point({1 + 1e-12, 0.5})));
  EXPECT_TRUE(square.Contains(Point({0.5, -1e-12})));
  EXPECT_FALSE(square.Contains(Point({1.001, 0.5})));
  EXPECT_FALSE(square.Contains(Point({0.5, -0.001})));
#ifndef NDEBUG
  // The expected text is a regular expression, so the parentheses are escaped.
  EXPECT_DEATH(square.Contains(Point({0.5})), "point.Length\\(\\) == Dmnsn\\(\\)");
  EXPECT_DEATH(gRectangle<gDouble>(Point({0, 0}), Point({1})), "lower_bd.Check\\(upper_bd\\)");
#endif
}

}  // namespace
