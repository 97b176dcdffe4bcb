/*
 * Checks the vector template, first with int and double elements, then with the library's own
 * number classes. Each test builds its own vectors, so none depends on another having run. The
 * rule behind most cases is that an operation on two vectors needs identical first and last
 * indexes, not merely equal lengths. Expected values are mostly compared exactly, so the inputs
 * are chosen to make rounding, evaluation order and element type visible in the result.
 */
#include "foundation/gvector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "foundation/gstream.h"
#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

std::string Text(const gArray<int>& a) {
  gStringOutput out;
  out << a;
  return std::string(static_cast<const char*>(out.Text()));
}

// The upper bound follows from the list size: Make(0, {7, 8, 9}) runs from 0 to 2. An empty list
// would give lo to lo - 1, which is a valid empty range.
gVector<double> Make(int lo, std::initializer_list<double> xs) {
  gVector<double> v(lo, lo + static_cast<int>(xs.size()) - 1);
  int i = lo;
  for (double x : xs) v[i++] = x;
  return v;
}

TEST(gVector, BoundsAndInitialValues) {
  gVector<double> v(3);
  EXPECT_EQ(v.First(), 1);
  EXPECT_EQ(v.Last(), 3);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(v[i], 0.0);

  gVector<int> w(-2, 1);
  EXPECT_EQ(w.First(), -2);
  EXPECT_EQ(w.Length(), 4);
  // Bounds -2 to 1 hold four elements, so 2 and -3 are the nearest indexes outside on either side.
  EXPECT_THROW(w[2], gArray<int>::BadIndex);
  EXPECT_THROW(w[-3], gArray<int>::BadIndex);
  // An upper bound one below the lower means an empty vector; anything further below, as here, is
  // refused.
  EXPECT_THROW(gVector<double>(3, 1), gArray<double>::BadRange);
  EXPECT_NO_THROW(gVector<double>(3, 2));
}

// BadDim is a separate type for each element type, so a handler for one does not catch another;
// gException catches them all.
TEST(gVector, BadDimIsPerTypeWithItsText) {
  static_assert(!std::is_same_v<gVector<int>::BadDim, gVector<double>::BadDim>);
  static_assert(std::is_base_of_v<gException, gVector<int>::BadDim>);
  EXPECT_STREQ(static_cast<const char*>(gVector<int>::BadDim().Message()),
               "Mismatched vector lengths");
}

// Vectors 1..3 and 0..2 have the same length but not the same bounds: every
// two-vector operation refuses them and leaves the left operand alone.
TEST(gVector, SameLengthOtherBoundsAlwaysThrows) {
  const gVector<double> other = Make(0, {7, 8, 9});
  using Op = std::function<void(gVector<double>&)>;
  const std::pair<const char*, Op> ops[] = {
      {"+", [&](gVector<double>& v) { (void)(v + other); }},
      {"-", [&](gVector<double>& v) { (void)(v - other); }},
      {"+=", [&](gVector<double>& v) { v += other; }},
      {"-=", [&](gVector<double>& v) { v -= other; }},
      {"=", [&](gVector<double>& v) { v = other; }},
      {"==", [&](gVector<double>& v) { (void)(v == other); }},
      {"dot", [&](gVector<double>& v) { (void)(v * other); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    // Rebuilt for each operation, so a change left by one cannot hide or cause a failure in the
    // next.
    gVector<double> v = Make(1, {1, 2, 3});
    EXPECT_THROW(op(v), gVector<double>::BadDim);
    EXPECT_EQ(v.First(), 1);
    EXPECT_EQ(v[1], 1.0);
    EXPECT_EQ(v[2], 2.0);
    EXPECT_EQ(v[3], 3.0);
  }
}

TEST(gVector, ElementwiseArithmeticKeepsTheBounds) {
  const gVector<double> a = Make(0, {1, 2, 3});
  const gVector<double> b = Make(0, {0.5, -1, 4});

  const gVector<double> sum = a + b;
  EXPECT_EQ(sum.First(), 0);
  EXPECT_EQ(sum.Last(), 2);
  EXPECT_EQ(sum[0], 1.5);
  EXPECT_EQ(sum[2], 7.0);
  EXPECT_EQ((a - b)[1], 3.0);
  EXPECT_EQ((-a)[2], -3.0);
  EXPECT_EQ((a * 2.0)[1], 4.0);
  // The products are 1 * 0.5, 2 * -1 and 3 * 4, giving 10.5 with no rounding.
  EXPECT_EQ(a * b, 0.5 - 2 + 12);

  gVector<double> c = a;
  c += b;
  EXPECT_TRUE(c.Check(sum));
  EXPECT_EQ(c[0], 1.5);
  c -= b;
  // The first subtraction brings c back to a, the second makes it a - b, so c[1] is 2 - (-1) = 3.
  c -= b;
  EXPECT_EQ(c[1], 3.0);
  c *= 0.5;
  EXPECT_EQ(c[1], 1.5);
}

TEST(gVector, ScalingByOwnElementUsesItsOldValue) {
  gVector<double> v = Make(1, {2, 3, 4});
  // The factor is itself overwritten, going from 2 to 4. If it were reread for each element, v[2]
  // would become 12 instead of 6.
  v *= v[1];
  EXPECT_EQ(v[1], 4.0);
  EXPECT_EQ(v[2], 6.0);
  EXPECT_EQ(v[3], 8.0);
  v = v[3];
  EXPECT_EQ(v[1], 8.0);
  EXPECT_EQ(v[2], 8.0);
}

// The dot product adds its products in ascending index order: the 1 is lost
// against 1e16 before -1e16 cancels it, so the result is exactly 0.
TEST(gVector, DotProductSumsInAscendingOrder) {
  const gVector<double> a = Make(1, {1e16, 1.0, -1e16});
  const gVector<double> ones = Make(1, {1, 1, 1});
  EXPECT_EQ(a * ones, 0.0);
  // The first vector sums to 0 in either direction; this one would give 1 if added from the last
  // index down.
  const gVector<double> b = Make(1, {1.0, 1e16, -1e16});
  EXPECT_EQ(b * ones, 0.0);
  const gVector<double> c = Make(1, {1e16, -1e16, 1.0});
  EXPECT_EQ(c * ones, 1.0);
}

TEST(gVector, EmptyVectorsWithEqualBounds) {
  // A length of 0 means bounds 1 to 0, the same as b. The vector 5 to 4 below is just as empty but
  // has other bounds, so comparing it throws.
  gVector<double> a(0), b(1, 0);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a * b, 0.0);
  EXPECT_EQ((a + b).Length(), 0);
  gVector<double> c(5, 4);
  EXPECT_THROW((void)(a == c), gVector<double>::BadDim);
}

TEST(gVector, EqualityStopsAtFirstDifference) {
  gVector<int> a(1, 3), b(1, 3);
  a = 1;
  b = 1;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // The difference sits at the last index, so a comparison that missed the end of the range would
  // fail here.
  b[3] = 2;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

TEST(gVector, CopyAndAssignment) {
  gVector<int> a(1, 3);
  a[1] = 1;
  a[2] = 2;
  a[3] = 3;
  gVector<int> b(a);
  b[1] = 9;
  EXPECT_EQ(a[1], 1);
  // Assignment does not resize, so c must already have the bounds 1 to 3.
  gVector<int> c(3);
  c = a;
  EXPECT_EQ(c[3], 3);
  c = c;
  EXPECT_EQ(c[3], 3);
  EXPECT_EQ(Text(a), "{ 1 2 3 }");
  EXPECT_EQ(Text(gVector<int>(0)), "{ }");
}


TEST(gVectorNumbers, ClassElementsStartAtZero) {
  gVector<gRational> r(2);
  gVector<gNumber> n(2);
  gVector<gDouble> d(0, 1);
  gVector<gInteger> i(0, 1);
  EXPECT_EQ(r[1], gRational(0));
  EXPECT_TRUE(n[2].Precision() == precRATIONAL);
  EXPECT_EQ(n[2], gNumber(0));
  EXPECT_EQ(d[0].ToDouble(), 0.0);
  EXPECT_EQ(i[1], gInteger(0));
}

TEST(gVectorNumbers, RationalArithmeticIsExact) {
  gVector<gRational> a(3), b(3);
  for (int i = 1; i <= 3; i++) {
    // Gives a = 1/2, 1/3, 1/4 against b = 1, 2, 3.
    a[i] = gRational(1, i + 1);
    b[i] = gRational(i);
  }
  EXPECT_EQ(a * b, gRational(1, 2) + gRational(2, 3) + gRational(3, 4));
  EXPECT_EQ((a * gRational(6))[3], gRational(3, 2));
  EXPECT_EQ((a / gRational(2))[1], gRational(1, 4));
  a *= gRational(-2);
  EXPECT_EQ(a[2], gRational(-2, 3));
  // Three elements again, but indexed from 0 rather than 1.
  EXPECT_THROW((void)(a * gVector<gRational>(0, 2)), gVector<gRational>::BadDim);
}

// gDouble elements compare with tolerance; gNumber elements of different
// precision never compare equal.
TEST(gVectorNumbers, ElementComparisonIsTheTypesOwn) {
  gVector<gDouble> a(2), b(2);
  a[1] = 1.0;
  a[2] = 2.0;
  b[1] = 1.0 + 1e-12;
  b[2] = 2.0;
  EXPECT_TRUE(a == b);
  b[2] = 2.001;
  EXPECT_FALSE(a == b);
  // Tolerance applies to comparing only: the sum still carries the 1e-12.
  EXPECT_EQ((a + b)[1].ToDouble(), 2.0 + 1e-12);
  EXPECT_EQ((a * b).ToDouble(), 1.0 + 1e-12 + 2.0 * 2.001);

  gVector<gNumber> r(1), d(1);
  r[1] = gNumber(1);
  d[1] = gNumber(1.0);
  EXPECT_FALSE(r == d);
  // A double on either side makes the element a double.
  r += d;
  EXPECT_TRUE(r[1].Precision() == precDOUBLE);
  gVector<gNumber> q(1);
  q[1] = gNumber(gRational(1, 3));
  // Rational times rational stays rational, so 1/3 * 3 is exactly 1.
  q *= gNumber(3);
  EXPECT_TRUE(q[1].Precision() == precRATIONAL);
  EXPECT_EQ(q[1], gNumber(1));
}

TEST(gVectorNumbers, DumpUsesTheElementText) {
  gVector<gRational> a(2);
  a[1] = gRational(-1, 2);
  a[2] = gRational(3);
  gStringOutput out;
  out << a;
  EXPECT_STREQ(static_cast<const char*>(out.Text()), "{ -1/2 3 }");
}
}  // namespace
