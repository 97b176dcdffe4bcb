/*
 * Pins down the contract of gArray, an array over an index range lo..hi with any signs: which
 * ranges are accepted, checked access, initial values, deep copies, equality and the printed form.
 * Most tests build small arrays and read them back through First, Last, Length and operator[].
 * Printed output is compared as text by way of DumpOf, which streams into a gStringOutput.
 * Refusals are checked by exception type, and for one range and one index error also by message.
 */
#include "foundation/garray.h"

#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "foundation/gblock.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"

namespace {

template <class A>
std::string DumpOf(const A &a) {
  gStringOutput out;
  out << a;
  return std::string(out.Text());
}

TEST(gArray, Shapes) {
  // The length is hi - lo + 1, so -4..-2 holds 3 elements. hi = lo - 1 is the one legal empty
  // form, and it keeps its lo: 5..4 still answers First() = 5.
  const struct {
    int lo, hi;
    int first, last, length;
  } cases[] = {
      {1, 0, 1, 0, 0},    {5, 4, 5, 4, 0},      {3, 5, 3, 5, 3},
      {-4, -2, -4, -2, 3}, {0, 0, 0, 0, 1},     {-7, -8, -7, -8, 0},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1}, {INT_MIN + 1, INT_MIN, INT_MIN + 1, INT_MIN, 0},
  };
  for (const auto &c : cases) {
    gArray<int> a(c.lo, c.hi);
    EXPECT_EQ(a.First(), c.first) << c.lo << ".." << c.hi;
    EXPECT_EQ(a.Last(), c.last) << c.lo << ".." << c.hi;
    EXPECT_EQ(a.Length(), c.length) << c.lo << ".." << c.hi;
  }
  // A single argument n means the range 1..n, so 0 gives the empty range 1..0.
  gArray<int> sized(0);
  EXPECT_EQ(sized.First(), 1);
  EXPECT_EQ(sized.Last(), 0);
  EXPECT_EQ(sized.Length(), 0);
  EXPECT_EQ(gArray<double>(4).Length(), 4);
}

TEST(gArray, RefusedRanges) {
  // Anything below lo - 1 is refused: 5..3 fails where 5..4 is legal. INT_MIN is refused as lo
  // even for one element, since lo - 1 would not fit an int. The range -1..INT_MAX is refused
  // because its length, INT_MAX + 2, would not fit either.
  const struct {
    int lo, hi;
  } cases[] = {{5, 3}, {1, -1}, {0, -5}, {INT_MIN, INT_MIN}, {INT_MIN, 0}, {-1, INT_MAX},
               {INT_MAX, INT_MIN}};
  for (const auto &c : cases) {
    EXPECT_THROW(gArray<int>(c.lo, c.hi), gArray<int>::BadRange) << c.lo << ".." << c.hi;
    EXPECT_THROW(gBlock<int>(c.lo, c.hi), gArray<int>::BadRange) << c.lo << ".." << c.hi;
  }
  // As the range 1..-1 this lies one below the empty 1..0.
  EXPECT_THROW(gArray<int>(-1), gArray<int>::BadRange);
  EXPECT_THROW(gBlock<double>(-3), gArray<double>::BadRange);
  try {
    gArray<int> a(5, 3);
    FAIL();
  } catch (const gException &e) {
    EXPECT_STREQ(e.Message(), "Bad range in gArray");
  }
}

TEST(gArray, AccessIsCheckedAgainstTheRange) {
  gArray<int> a(3, 5);
  a[3] = 30;
  a[4] = 40;
  a[5] = 50;
  const gArray<int> &c = a;
  EXPECT_EQ(c[3] + c[4] + c[5], 120);
  // 2 and 6 are the nearest misses on each side. With INT_MIN the difference index - lo overflows
  // an int, so a check built on that subtraction alone would be unreliable.
  for (int bad : {2, 6, 0, -1, INT_MIN, INT_MAX}) {
    EXPECT_THROW(a[bad], gArray<int>::BadIndex) << bad;
    EXPECT_THROW(c[bad], gArray<int>::BadIndex) << bad;
  }
  gArray<int> empty(5, 4);
  // An empty array has no valid index; neither bound of 5..4 is accepted.
  EXPECT_THROW(empty[5], gArray<int>::BadIndex);
  EXPECT_THROW(empty[4], gArray<int>::BadIndex);
  try {
    a[6] = 1;
    FAIL();
  } catch (const gException &e) {
    EXPECT_STREQ(e.Message(), "Bad index in gArray");
  }
  // The refused write to a[6] must not have touched its neighbour.
  EXPECT_EQ(a[5], 50);
}

TEST(gArray, PlainElementsStartAtZero) {
  gArray<int> ints(-2, 40);
  for (int i = -2; i <= 40; ++i) EXPECT_EQ(ints[i], 0);
  gArray<double> reals(17);
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(reals[i], 0.0);
  gArray<const char *> pointers(9);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(pointers[i], nullptr);
  gArray<bool> flags(0, 5);
  for (int i = 0; i <= 5; ++i) EXPECT_FALSE(flags[i]);
  // Class elements are default-constructed instead, so they compare equal to gText().
  gArray<gText> texts(3);
  EXPECT_EQ(texts[2], gText());
}

TEST(gArray, CopyIsDeep) {
  gArray<gText> a(-1, 1);
  a[-1] = "x";
  a[0] = "y";
  a[1] = "z";
  gArray<gText> b(a);
  EXPECT_EQ(b.First(), -1);
  EXPECT_EQ(b.Last(), 1);
  EXPECT_TRUE(a == b);
  // Writing to the copy must leave the original alone, which fails if the two share storage.
  b[0] = "changed";
  EXPECT_EQ(a[0], gText("y"));
  EXPECT_FALSE(a == b);
}

TEST(gArray, AssignmentAdoptsTheSourceRange) {
  gArray<int> source(1, 3);
  source[1] = 7;
  source[2] = 8;
  source[3] = 9;
  // Same length as the source but shifted by one, so matching lengths must not be taken for
  // matching ranges. Index 0 is valid before the assignment and refused after it.
  gArray<int> target(0, 2);
  target = source;
  EXPECT_EQ(target.First(), 1);
  EXPECT_EQ(target.Last(), 3);
  EXPECT_EQ(target[3], 9);
  EXPECT_THROW(target[0], gArray<int>::BadIndex);

  gArray<int> longer(-5, 10);
  longer = source;
  EXPECT_EQ(longer.First(), 1);
  EXPECT_EQ(longer.Length(), 3);
  EXPECT_TRUE(longer == source);

  gArray<int> empty(4, 3);
  longer = empty;
  EXPECT_EQ(longer.First(), 4);
  EXPECT_EQ(longer.Length(), 0);
  empty = source;
  EXPECT_TRUE(empty == source);

  gArray<int> &self = source;
  // Self-assignment must not discard the elements before they are copied.
  source = self;
  EXPECT_EQ(source[2], 8);
  EXPECT_EQ(source.Length(), 3);
}

TEST(gArray, AssignmentBetweenEqualRangesReusesTheStorage) {
  gArray<double> a(2, 6), b(2, 6);
  b[4] = 2.5;
  // With equal ranges the elements are overwritten in place, so a pointer to an element stays
  // valid across the assignment.
  const double *before = &a[2];
  a = b;
  EXPECT_EQ(&a[2], before);
  EXPECT_EQ(a[4], 2.5);
}

TEST(gArray, EqualityNeedsEqualRanges) {
  // b gets the same values 0, 1, 2 as a but at 0..2 instead of 1..3, so only the range tells them
  // apart.
  gArray<int> a(1, 3), b(0, 2), c(1, 3);
  for (int i = 0; i < 3; ++i) {
    a[1 + i] = i;
    b[i] = i;
    c[1 + i] = i;
  }
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a == c);
  c[3] = 99;
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(gArray<int>(1, 0) == gArray<int>(0));
  // Both are empty, yet 1..0 and 2..1 are different ranges and therefore unequal.
  EXPECT_FALSE(gArray<int>(1, 0) == gArray<int>(2, 1));
}

TEST(gArray, DumpFormats) {
  gArray<int> ints(3);
  ints[1] = 1;
  ints[2] = 2;
  ints[3] = 3;
  EXPECT_EQ(DumpOf(ints), "{ 1 2 3 }");
  EXPECT_EQ(DumpOf(gArray<int>(0)), "{ }");
  EXPECT_EQ(DumpOf(gArray<int>(5, 4)), "{ }");

  gArray<bool> flags(2);
  flags[1] = true;
  EXPECT_EQ(DumpOf(flags), "{ T F }");

  gArray<gText> texts(0, 1);
  texts[0] = "ab";
  texts[1] = "c d";
  // Texts are written without quotes, so an element containing a blank looks like two in the dump.
  EXPECT_EQ(DumpOf(texts), "{ ab c d }");

  // Numbers follow the stream's format state; the braces and blanks do not.
  gStringOutput wide;
  // The width stays in force for each element instead of lapsing after the first.
  wide.SetWidth(3);
  wide << ints;
  EXPECT_EQ(std::string(wide.Text()), "{   1   2   3 }");
  gArray<double> reals(2);
  reals[1] = 0.5;
  reals[2] = -2;
  gStringOutput precise;
  precise.SetPrecision(2);
  precise << reals;
  EXPECT_EQ(std::string(precise.Text()), "{ 0.50 -2.00 }");

  int x = 0, y = 0;
  gArray<int *> pointers(2);
  pointers[1] = &x;
  pointers[2] = &y;
  char expected[128];
  // The form of %p depends on the C library, so the expected text is made at run time.
  std::snprintf(expected, sizeof expected, "{ %p %p }", static_cast<void *>(&x),
                static_cast<void *>(&y));
  EXPECT_EQ(DumpOf(pointers), expected);
}

TEST(gArray, NestedBlocksDumpTheirOwnBraces) {
  gBlock<gBlock<bool>> nested;
  gBlock<bool> inner;
  inner.Append(true);
  nested.Append(inner);
  // The block appended before holds its own copy, so it still prints as { T } after this change to
  // inner.
  inner.Append(false);
  nested.Append(inner);
  nested.Append(gBlock<bool>());
  EXPECT_EQ(DumpOf(nested), "{ { T } { T F } { } }");
}

// The output operator goes through the virtual Dump, so a derived class's
// own form is used, also when it is reached through a base reference.
template <class T>
class Tagged : public gArray<T> {
 public:
  explicit Tagged(int n) : gArray<T>(n) {}
  // The base class depends on T, so Length() is found only when qualified with this->.
  void Dump(gOutput &out) const override { out << "tagged:" << this->Length(); }
};

TEST(gArray, OutputUsesTheVirtualDump) {
  Tagged<int> t(4);
  const gArray<int> &base = t;
  EXPECT_EQ(DumpOf(base), "tagged:4");
}

}  // namespace
