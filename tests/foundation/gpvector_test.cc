/*
 * Checks vectors divided into segments, and the gDPVector layer that gathers those segments into
 * groups. The elements lie in one flat run numbered from 1, so the tests often fill by flat index
 * and read back by segment or group. A gDPVector takes its shape from a gPVector<int>, whose
 * segments stand for groups and whose values are segment lengths. Operations on two vectors need
 * the same shape, not just the same flat bounds, and a refused one must leave its target
 * unchanged.
 */
#include "foundation/gpvector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "foundation/gdpvector.h"
#include "foundation/gstream.h"
#include "foundation/gnumber.h"
#include "foundation/rational.h"

namespace {

gArray<int> Lengths(std::initializer_list<int> xs) {
  gArray<int> a(static_cast<int>(xs.size()));
  // An array built from a size alone is indexed from 1.
  int i = 1;
  for (int x : xs) a[i++] = x;
  return a;
}

template <class V>
std::string Text(const V& v) {
  gStringOutput out;
  v.Dump(out);
  return std::string(static_cast<const char*>(out.Text()));
}

template <class T>
void FillCounting(gVector<T>& v) {
  // Each element receives its own flat index, so a value read back through segment indices tells
  // which position was reached.
  for (int i = v.First(); i <= v.Last(); i++) v[i] = T(i);
}

TEST(gPVector, SegmentsLieEndToEnd) {
  gPVector<int> v(Lengths({2, 1, 3}));
  EXPECT_EQ(v.First(), 1);
  EXPECT_EQ(v.Last(), 6);
  FillCounting(v);
  EXPECT_EQ(v(1, 1), 1);
  EXPECT_EQ(v(1, 2), 2);
  EXPECT_EQ(v(2, 1), 3);
  EXPECT_EQ(v(3, 3), 6);
  // Segments 1 and 2 hold 2 + 1 elements, so segment 3 starts at flat index 4.
  v(3, 1) = 40;
  EXPECT_EQ(v[4], 40);
  EXPECT_EQ(v.Lengths()[3], 3);
  EXPECT_EQ(Text(v), "{ 1 2 }{ 3 }{ 40 5 6 }");
}

// A negative length would let the segments before it reach past the
// storage.
TEST(gPVector, NegativeLengthIsRefused) {
  EXPECT_THROW(gPVector<double>(Lengths({3, -1})), gArray<double>::BadRange);
  EXPECT_THROW(gPVector<int>(Lengths({-1})), gArray<int>::BadRange);
  gPVector<int> shape(Lengths({1}));
  shape(1, 1) = -2;
  // Braces are needed: with parentheses this statement would declare a new variable called shape
  // instead of building a vector from it.
  EXPECT_THROW(gDPVector<int>{shape}, gArray<int>::BadRange);
}

TEST(gPVector, ElementsStartAtZero) {
  gPVector<double> v(Lengths({2, 2}));
  for (int i = 1; i <= 4; i++) EXPECT_EQ(v[i], 0.0);
}

TEST(gPVector, BadIndexCases) {
  const gPVector<double> v(Lengths({3, 0, 2}));
  // The pair (1, 4) would land on flat index 4, which exists but belongs to segment 3. The check
  // must therefore use the segment's own length, not the flat bounds. Segment 2 is empty, so even
  // (2, 1) is out of range.
  const std::pair<int, int> bad[] = {{0, 1}, {4, 1}, {1, 0}, {1, 4}, {2, 1}, {3, 3}, {-1, -1}};
  for (auto [i, j] : bad) {
    SCOPED_TRACE(testing::Message() << "(" << i << ", " << j << ")");
    EXPECT_THROW(v(i, j), gArray<double>::BadIndex);
  }
  EXPECT_NO_THROW(v(3, 2));
}

TEST(gPVector, EmptySegment) {
  gPVector<int> v(Lengths({3, 0, 2}));
  FillCounting(v);
  const gVector<int> seg = v.GetSegment(2);
  EXPECT_EQ(seg.First(), 1);
  // An empty segment has the bounds 1 to 0, so a loop from First to Last does nothing.
  EXPECT_EQ(seg.Last(), 0);
  EXPECT_EQ(Text(v), "{ 1 2 3 }{ }{ 4 5 }");
  // The empty segment takes no storage, so segment 3 follows directly after the three elements of
  // segment 1.
  EXPECT_EQ(v(3, 1), 4);
}

TEST(gPVector, Segments) {
  gPVector<double> v(Lengths({2, 3}));
  FillCounting(v);
  const gVector<double> s2 = v.GetSegment(2);
  EXPECT_EQ(s2.First(), 1);
  EXPECT_EQ(s2.Last(), 3);
  // The segment is renumbered from 1: its first element is flat element 3 of v.
  EXPECT_EQ(s2[1], 3.0);
  EXPECT_THROW(v.GetSegment(3), gArray<double>::BadIndex);

  gVector<double> s(1, 2);
  s[1] = -1;
  s[2] = -2;
  v.SetSegment(1, s);
  EXPECT_EQ(v[1], -1.0);
  EXPECT_EQ(v[2], -2.0);
  EXPECT_EQ(v[3], 3.0);
  // The vector must be indexed 1..length of the segment, not merely as long.
  EXPECT_THROW(v.SetSegment(1, gVector<double>(0, 1)), gVector<double>::BadDim);
  // s has two elements and segment 2 has three.
  EXPECT_THROW(v.SetSegment(2, s), gVector<double>::BadDim);
  // The segment number is checked before the vector.
  EXPECT_THROW(v.SetSegment(0, gVector<double>(0, 1)), gArray<double>::BadIndex);

  gPVector<double> w(Lengths({2, 3}));
  w.CopySegment(2, v);
  // Only segment 2 is copied; segment 1 keeps its initial zeros although v holds -1 and -2 there.
  EXPECT_EQ(w[1], 0.0);
  EXPECT_EQ(w[3], 3.0);
  EXPECT_EQ(w[5], 5.0);
  EXPECT_THROW(w.CopySegment(3, v), gArray<double>::BadIndex);
  // The shapes are checked before the segment number.
  gPVector<double> other(Lengths({3, 2}));
  EXPECT_THROW(w.CopySegment(3, other), gVector<double>::BadDim);
}

TEST(gPVector, ShapeMismatchThrowsAndLeavesTarget) {
  gPVector<double> a(Lengths({2, 2}));
  const gPVector<double> b(Lengths({1, 3}));
  FillCounting(a);
  EXPECT_FALSE(a.SameShape(b));
  // Both vectors run from 1 to 4, so only the lengths 2, 2 against 1, 3 tell them apart. The loop
  // at the end shows that no element was written before the throw.
  EXPECT_THROW(a = b, gVector<double>::BadDim);
  EXPECT_THROW(a += b, gVector<double>::BadDim);
  EXPECT_THROW(a -= b, gVector<double>::BadDim);
  EXPECT_THROW((void)(a == b), gVector<double>::BadDim);
  EXPECT_THROW((void)(a != b), gVector<double>::BadDim);
  for (int i = 1; i <= 4; i++) EXPECT_EQ(a[i], i);

  // Fewer segments in the operand: its lengths are read through the checked
  // access.
  const gPVector<double> e(Lengths({4, 0})), c(Lengths({4}));
  EXPECT_THROW(e.SameShape(c), gArray<int>::BadIndex);
  EXPECT_TRUE(c.SameShape(e));
  // Other bounds: answered before any length is read.
  const gPVector<double> d(Lengths({2}));
  EXPECT_FALSE(a.SameShape(d));
}

TEST(gPVector, ArithmeticAndAssignment) {
  gPVector<double> a(Lengths({2, 1})), b(Lengths({2, 1}));
  FillCounting(a);
  b = 1.0;
  a += b;
  EXPECT_EQ(a(2, 1), 4.0);
  a -= b;
  a -= b;
  EXPECT_EQ(a(1, 1), 0.0);
  a *= 2.0;
  // Traced for this element: 2 + 1 - 1 - 1 = 1, doubled to 2.
  EXPECT_EQ(a(1, 2), 2.0);
  a = b;
  EXPECT_EQ(a(1, 2), 1.0);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
}

TEST(gPVector, CopyIsIndependent) {
  gPVector<int> a(Lengths({2, 3}));
  FillCounting(a);
  gPVector<int> b(a);
  b(1, 1) = 100;
  b(2, 3) = 200;
  EXPECT_EQ(a(1, 1), 1);
  EXPECT_EQ(a(2, 3), 5);
  EXPECT_EQ(b(2, 3), 200);
  // The copy has its own elements and also carries the segment lengths.
  EXPECT_EQ(b.Lengths()[2], 3);
}

// A shape with segments (2, 1) and values (3, 2, 4): two groups, the first
// of segments of lengths 3 and 2, the second of one segment of length 4.
gPVector<int> SampleShape() {
  // Flat positions: segment (1, 1) covers 1 to 3, (1, 2) covers 4 and 5, and (2, 1) covers 6 to 9.
  // The tests below rely on this layout.
  gPVector<int> shape(Lengths({2, 1}));
  shape(1, 1) = 3;
  shape(1, 2) = 2;
  shape(2, 1) = 4;
  return shape;
}

TEST(gDPVector, ShapeBuildsGroupsOfSegments) {
  gDPVector<int> v(SampleShape());
  EXPECT_EQ(v.Length(), 9);
  EXPECT_EQ(v.GroupLengths().Length(), 2);
  EXPECT_EQ(v.GroupLengths()[1], 2);
  EXPECT_EQ(v.GroupLengths()[2], 1);
  EXPECT_EQ(v.Lengths().Length(), 3);
  FillCounting(v);
  EXPECT_EQ(v(1, 1, 1), 1);
  EXPECT_EQ(v(1, 2, 1), 4);
  EXPECT_EQ(v(2, 1, 4), 9);
  // Segment 3 of the flat numbering is segment 1 of group 2.
  EXPECT_EQ(static_cast<gPVector<int>&>(v)(3, 4), 9);
  v(2, 1, 1) = 60;
  EXPECT_EQ(v[6], 60);
  v = 0;
  EXPECT_EQ(Text(v), "{ { 0 0 0 }{ 0 0 } }{ { 0 0 0 0 } }");
  gStringOutput out;
  out << v;
  EXPECT_STREQ(static_cast<const char*>(out.Text()), "{ { 0 0 0 }{ 0 0 } }{ { 0 0 0 0 } }");
}

TEST(gDPVector, BadIndexCases) {
  const gDPVector<double> v(SampleShape());
  // Each level is checked against its own limit. (1, 1, 4) would fall into the next segment and
  // (1, 3, 1) into the next group, and both are refused although the storage exists.
  const int bad[][3] = {{0, 1, 1}, {3, 1, 1}, {1, 0, 1}, {1, 3, 1}, {2, 2, 1},
                        {1, 1, 0}, {1, 1, 4}, {1, 2, 3}, {2, 1, 5}};
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << "(" << b[0] << ", " << b[1] << ", " << b[2] << ")");
    EXPECT_THROW(v(b[0], b[1], b[2]), gArray<double>::BadIndex);
  }
}

TEST(gDPVector, OneGroupDump) {
  gPVector<int> shape(Lengths({2}));
  shape(1, 1) = 2;
  shape(1, 2) = 1;
  gDPVector<int> v(shape);
  FillCounting(v);
  EXPECT_EQ(Text(v), "{ { 1 2 }{ 3 } }");
}

TEST(gDPVector, GroupMismatchAndArithmetic) {
  gDPVector<double> a(SampleShape()), b(SampleShape());
  FillCounting(a);
  b = a;
  b += a;
  // Flat element 9 holds 9, so adding a gives 18 and subtracting it gives 9 again.
  EXPECT_EQ(b(2, 1, 4), 18.0);
  b -= a;
  EXPECT_EQ(b(2, 1, 4), 9.0);
  b *= 2.0;
  EXPECT_EQ(b(1, 1, 2), 4.0);

  // Same flat length and segments, other grouping.
  gPVector<int> shape(Lengths({1, 2}));
  shape(1, 1) = 3;
  shape(2, 1) = 2;
  shape(2, 2) = 4;
  // Both have flat segments of 3, 2 and 4, so comparing segment lengths alone would accept the
  // pair; only the group lengths 1, 2 against 2, 1 differ.
  gDPVector<double> c(shape);
  EXPECT_FALSE(a.SameGroups(c));
  EXPECT_THROW(c = a, gVector<double>::BadDim);
  EXPECT_THROW(c += a, gVector<double>::BadDim);
  EXPECT_THROW(c -= a, gVector<double>::BadDim);
  EXPECT_THROW((void)(c == a), gVector<double>::BadDim);
  // The four refused operations must not have written any element, so c still has its initial
  // zeros.
  for (int i = 1; i <= 9; i++) EXPECT_EQ(c[i], 0.0);
}

TEST(gDPVector, CopyIsIndependent) {
  gDPVector<double> a(SampleShape());
  FillCounting(a);
  gDPVector<double> b(a);
  b(1, 1, 1) = -5;
  EXPECT_EQ(a(1, 1, 1), 1.0);
  EXPECT_EQ(b(1, 2, 2), 5.0);
  EXPECT_EQ(b.GroupLengths()[1], 2);
}


TEST(gPVectorNumbers, ShapeNotBoundsDecidesEquality) {
  gPVector<gNumber> a(Lengths({2, 2})), b(Lengths({1, 3}));
  EXPECT_EQ(a.First(), b.First());
  EXPECT_EQ(a.Last(), b.Last());
  EXPECT_THROW((void)(a == b), gVector<gNumber>::BadDim);
  gPVector<gNumber> c(Lengths({2, 2}));
  EXPECT_TRUE(a == c);
  // The same value under the other tag: a rational 0 and a double 0.0 are unequal, which makes the
  // vectors unequal.
  c(2, 2) = gNumber(0.0);
  EXPECT_TRUE(a != c);
  c = a;
  c(1, 2) = gNumber(gRational(1, 3));
  // The 1/3 sits in segment 1, so copying that segment alone is enough to restore equality.
  c.CopySegment(1, a);
  EXPECT_TRUE(a == c);
  c += a;
  c -= a;
  c *= gNumber(2);
  // All elements are rational zeros, so the arithmetic keeps the values; the comparison also needs
  // the tags to have stayed rational.
  EXPECT_TRUE(a == c);
}

TEST(gPVectorNumbers, RationalSegmentsAndText) {
  gPVector<gRational> v(Lengths({1, 2}));
  v(1, 1) = gRational(1, 2);
  v(2, 2) = gRational(-3);
  const gVector<gRational> s = v.GetSegment(2);
  // Flat element 3 is the second one of segment 2.
  EXPECT_EQ(s[2], gRational(-3));
  EXPECT_EQ(Text(v), "{ 1/2 }{ 0 -3 }");

  gPVector<int> shape(Lengths({1}));
  shape(1, 1) = 2;
  gDPVector<gRational> d(shape);
  d(1, 1, 2) = gRational(2, 3);
  gDPVector<gRational> copy(d);
  copy(1, 1, 1) = gRational(5);
  EXPECT_EQ(Text(d), "{ { 0 2/3 } }");
  EXPECT_EQ(Text(copy), "{ { 5 2/3 } }");
}

TEST(gDPVectorNumbers, FillCompareAndArithmetic) {
  gDPVector<gNumber> a(SampleShape()), b(SampleShape());
  a = gNumber(1);
  b = gNumber(1);
  EXPECT_TRUE(a == b);
  // One double among rationals: it breaks the equality, and the += below turns the matching
  // element of a, and no other, into a double.
  b(2, 1, 4) = gNumber(1.0);
  EXPECT_FALSE(a == b);
  a += b;
  EXPECT_TRUE(a(2, 1, 4).Precision() == precDOUBLE);
  EXPECT_EQ(a(1, 1, 1), gNumber(2));
  a -= b;
  a *= gNumber(3);
  // 1 + 1 - 1 = 1, times 3 is 3. The comparison with a rational 3 holds only because this element
  // never met a double.
  EXPECT_EQ(a(1, 2, 2), gNumber(3));
  EXPECT_EQ(a.GroupLengths()[2], 1);
}
}  // namespace
