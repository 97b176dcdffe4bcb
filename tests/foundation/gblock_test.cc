/*
 * Tests gBlock, the growable form of gArray: insertion, removal, search and concatenation, with
 * positions counted from the block's lowest index. Small hand-written cases fix the edge
 * positions, and a long random run compares the block with a std::vector that receives the same
 * operations. Two element types with a limited number of copies then check that a failed insertion
 * leaves the block as it was. The last tests cover growth to a million elements and refusal at the
 * upper end of int.
 */
#include "foundation/gblock.h"

#include <climits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "foundation/gtext.h"

namespace {

template <class T>
std::vector<T> Contents(const gBlock<T> &b) {
  std::vector<T> v;
  for (int i = b.First(); i <= b.Last(); ++i) v.push_back(b[i]);
  return v;
}

gBlock<gText> Texts(std::initializer_list<const char *> items, int lo = 1) {
  // lo..lo-1 is the empty range that starts at lo, so the first Append lands on lo; for lo = 0
  // that is 0..-1.
  gBlock<gText> b(lo, lo - 1);
  for (const char *s : items) b.Append(s);
  return b;
}

TEST(gBlock, InsertionPositionsOnAnEmptyBlock) {
  gBlock<int> b;
  EXPECT_EQ(b.Append(10), 1);
  b.Flush();
  // An empty block starting at 1 has a single insertion position, 1. InsertAt refuses all others,
  // while Insert moves them to the nearest valid one.
  EXPECT_THROW(b.InsertAt(10, 2), gArray<int>::BadIndex);
  EXPECT_THROW(b.InsertAt(10, 0), gArray<int>::BadIndex);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.Insert(7, 7), 1);
  // -3 is clamped to 1 as well, which pushes the 7 up to index 2.
  EXPECT_EQ(b.Insert(-3, -3), 1);
  EXPECT_EQ(Contents(b), (std::vector<int>{-3, 7}));
}

TEST(gBlock, PositionsFollowTheLowestIndex) {
  // lo is the first index, whatever its sign; Insert clamps into lo..hi+1.
  const struct {
    int lo;
  } cases[] = {{1}, {-3}, {0}, {100}};
  for (const auto &c : cases) {
    gBlock<int> b(c.lo, c.lo - 1);
    EXPECT_EQ(b.Append(1), c.lo);
    EXPECT_EQ(b.Append(2), c.lo + 1);
    EXPECT_EQ(b.InsertAt(0, c.lo), c.lo);
    // Far below the range, so it is clamped to lo. With lo = 1 the position asked for is -49 and
    // the one used is 1.
    EXPECT_EQ(b.Insert(-1, c.lo - 50), c.lo);
    EXPECT_EQ(b.Insert(9, INT_MAX), c.lo + 4);
    EXPECT_EQ(b.First(), c.lo);
    EXPECT_EQ(b.Last(), c.lo + 4);
    EXPECT_EQ(Contents(b), (std::vector<int>{-1, 0, 1, 2, 9}));
    EXPECT_THROW(b.InsertAt(5, c.lo - 1), gArray<int>::BadIndex);
    // The block now fills lo..lo+4. InsertAt would still accept lo+5, the place just after the
    // end, so lo+6 is the first refusal above; Remove needs an existing element and already
    // refuses lo+5.
    EXPECT_THROW(b.InsertAt(5, c.lo + 6), gArray<int>::BadIndex);
    EXPECT_THROW(b.Remove(c.lo - 1), gArray<int>::BadIndex);
    EXPECT_THROW(b.Remove(c.lo + 5), gArray<int>::BadIndex);
    EXPECT_EQ(b.Remove(c.lo + 2), 1);
    EXPECT_EQ(Contents(b), (std::vector<int>{-1, 0, 2, 9}));
  }
}

TEST(gBlock, RemoveMovesTheRestDown) {
  gBlock<gText> b = Texts({"a", "b", "c"});
  EXPECT_EQ(b.Remove(2), gText("b"));
  EXPECT_EQ(b.Length(), 2);
  EXPECT_EQ(b[1], gText("a"));
  EXPECT_EQ(b[2], gText("c"));
  EXPECT_THROW(b.Remove(3), gArray<gText>::BadIndex);
  EXPECT_EQ(b.Length(), 2);
  EXPECT_EQ(b.Remove(1), gText("a"));
  EXPECT_EQ(b.Remove(1), gText("c"));
  EXPECT_EQ(b.Length(), 0);
  // Emptying a block by removals keeps its lowest index, so the next Append starts at 1 again.
  EXPECT_EQ(b.First(), 1);
  EXPECT_EQ(b.Append("d"), 1);
}

TEST(gBlock, FindAndContains) {
  gBlock<gText> b = Texts({"a", "b", "a"});
  EXPECT_EQ(b.Find("a"), 1);
  EXPECT_EQ(b.Find("b"), 2);
  EXPECT_EQ(b.Find("z"), 0);
  EXPECT_TRUE(b.Contains("b"));
  EXPECT_FALSE(b.Contains("z"));
  EXPECT_EQ(gBlock<int>().Find(0), 0);

  // Presence does not depend on where the range starts.
  gBlock<gText> shifted = Texts({"x", "y"}, 0);
  EXPECT_EQ(shifted.Find("y"), 1);
  // "x" sits at index 0, the same number Find gives for a missing element in the blocks above.
  // Contains therefore cannot be replaced by a test of Find against 0.
  EXPECT_TRUE(shifted.Contains("x"));
  EXPECT_FALSE(shifted.Contains("w"));
  gBlock<int> negative(-2, -1);
  negative[-1] = 5;
  EXPECT_EQ(negative.Find(5), -1);
  // Index -2 was never assigned and still holds its initial 0, so the search for 0 finds it there.
  EXPECT_EQ(negative.Find(0), -2);
}

TEST(gBlock, FlushKeepsTheLowestIndex) {
  gBlock<int> b(1, 4);
  b.Flush();
  EXPECT_EQ(b.First(), 1);
  EXPECT_EQ(b.Last(), 0);
  EXPECT_EQ(b.Append(3), 1);

  gBlock<int> shifted(-5, 4);
  shifted.Flush();
  EXPECT_EQ(shifted.First(), -5);
  EXPECT_EQ(shifted.Length(), 0);
  EXPECT_EQ(shifted.Append(1), -5);
}

TEST(gBlock, Concatenation) {
  gBlock<gText> ab = Texts({"a", "b"}), c = Texts({"c"});
  gBlock<gText> abc = ab + c;
  EXPECT_EQ(Contents(abc), (std::vector<gText>{"a", "b", "c"}));
  EXPECT_EQ(Contents(ab), (std::vector<gText>{"a", "b"}));
  EXPECT_EQ(Contents(c), (std::vector<gText>{"c"}));

  // The sum keeps the left operand's lowest index.
  gBlock<gText> zero = Texts({"p"}, 0);
  gBlock<gText> sum = zero + ab;
  EXPECT_EQ(sum.First(), 0);
  EXPECT_EQ(sum.Last(), 2);
  // The right operand's elements are renumbered behind the left one's: "b" had index 2 in ab, and
  // here 0..0 plus two elements also puts it at 2.
  EXPECT_EQ(sum[2], gText("b"));

  ab += c;
  EXPECT_EQ(Contents(ab), (std::vector<gText>{"a", "b", "c"}));
  // The source is the block being extended. The number of elements to add must be fixed before it
  // grows, and they must be read from storage that is still valid.
  ab += ab;
  EXPECT_EQ(Contents(ab), (std::vector<gText>{"a", "b", "c", "a", "b", "c"}));
  ab += gBlock<gText>();
  EXPECT_EQ(ab.Length(), 6);
  gBlock<gText> empty;
  empty += empty;
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_EQ((empty + c).Length(), 1);
}

TEST(gBlock, InsertingAnElementOfTheSameBlock) {
  // The argument refers into the block's own storage, which moves both when
  // the block grows and when elements shift.
  gBlock<gText> b;
  b.Append("first");
  for (int round = 0; round < 40; ++round) {
    b.Append(b[1]);
    b.InsertAt(b[b.Last()], 1);
    b.Insert(b[2], 2);
  }
  for (int i = 1; i <= b.Length(); ++i) ASSERT_EQ(b[i], gText("first")) << i;
  // One element at the start plus three in each of 40 rounds gives 121.
  EXPECT_EQ(b.Length(), 121);
}

TEST(gBlock, CopyAndAssignment) {
  gBlock<int> a(-1, 1);
  a[-1] = 1;
  a[1] = 3;
  gBlock<int> copy(a);
  EXPECT_TRUE(copy == a);
  copy.Append(4);
  EXPECT_FALSE(copy == a);
  EXPECT_TRUE(copy != a);
  gBlock<int> target(5);
  target = a;
  EXPECT_EQ(target.First(), -1);
  EXPECT_TRUE(target == a);
  target = copy;
  EXPECT_EQ(target.Length(), 4);
  // The copy runs over -1..2 after its extra element, and the assignment takes that range over, so
  // the next index is 3.
  EXPECT_EQ(target.Append(7), 3);
}

// A random mix of insertions and removals agrees with std::vector, for a
// plain and a class element type, at several lowest indexes.
template <class T, class Make>
void CheckAgainstVector(int lo, unsigned seed, Make make) {
  // std::mt19937 yields the same sequence everywhere for a given seed, so a failing step can be
  // reproduced.
  std::mt19937 rng(seed);
  gBlock<T> b(lo, lo - 1);
  std::vector<T> model;
  for (int step = 0; step < 4000; ++step) {
    const int len = static_cast<int>(model.size());
    // Four of the six values insert and two remove, so the block tends to grow while still
    // shrinking often.
    const int op = static_cast<int>(rng() % 6);
    const T value = make(static_cast<int>(rng() % 1000));
    if (op <= 1) {
      ASSERT_EQ(b.Append(value), lo + len);
      model.push_back(value);
    } else if (op == 2) {
      // The modulus len + 1 includes len itself, the position just after the end, and keeps the
      // divisor above zero for an empty block.
      const int at = static_cast<int>(rng() % (len + 1));
      ASSERT_EQ(b.InsertAt(value, lo + at), lo + at);
      model.insert(model.begin() + at, value);
    } else if (op == 3) {
      // Offsets run from -10 to len + 10, so both sides of the clamping are reached. With len = 5,
      // an offset of -3 becomes 0 and 12 becomes 5.
      const int at = static_cast<int>(rng() % (len + 21)) - 10;
      const int used = b.Insert(value, lo + at);
      const int clamped = at < 0 ? 0 : (at > len ? len : at);
      ASSERT_EQ(used, lo + clamped);
      // An empty block skips the removal, and the step changes nothing.
      model.insert(model.begin() + clamped, value);
    } else if (len > 0) {
      const int at = static_cast<int>(rng() % len);
      ASSERT_EQ(b.Remove(lo + at), model[at]);
      model.erase(model.begin() + at);
    }
    ASSERT_EQ(b.First(), lo);
    ASSERT_EQ(b.Length(), static_cast<int>(model.size()));
  }
  ASSERT_EQ(Contents(b), model);
  while (b.Length() > 0) b.Remove(b.Last());
  EXPECT_EQ(b.Last(), lo - 1);
}

TEST(gBlock, AgreesWithAVectorModel) {
  for (int lo : {1, -7, 0, 1000}) {
    // The sum is unsigned, so for lo = -7 it still gives a seed of 10.
    CheckAgainstVector<int>(lo, 17u + lo, [](int v) { return v; });
    CheckAgainstVector<gText>(lo, 29u + lo, [](int v) { return gText(std::to_string(v).c_str()); });
  }
}

// An element whose copies fail on demand. Its move can throw as well, so
// the block must take the copying path.
struct Fragile {
  static inline int copiesLeft = INT_MAX;
  int value = 0;
  Fragile() = default;
  Fragile(int v) : value(v) {}
  // Declaring the copy operations suppresses the implicit move operations, so a move of a Fragile
  // is a copy and uses up the budget too.
  Fragile(const Fragile &f) : value(f.value) { Spend(); }
  Fragile &operator=(const Fragile &f) {
    // Spending comes first, so a failed assignment leaves the target's value unchanged.
    Spend();
    value = f.value;
    return *this;
  }
  // The type offers no operator==, so comparing two blocks of it has to work through this
  // operator.
  bool operator!=(const Fragile &f) const { return value != f.value; }
  static void Spend() {
    // A budget of n lets n copies through and fails the next: with 2, the counter reads 2, 1, then
    // 0, which throws.
    if (copiesLeft-- <= 0) throw 1;
  }
};

// An element that moves without throwing but whose copies fail on demand:
// the block shifts it in place.
struct FragileCopy {
  static inline int copiesLeft = INT_MAX;
  std::string value;
  FragileCopy() = default;
  FragileCopy(int v) : value(std::to_string(v)) {}
  FragileCopy(const FragileCopy &f) : value(f.value) { Spend(); }
  // noexcept is what lets a container detect that moving cannot fail; without it this type would
  // be in the same position as Fragile.
  FragileCopy(FragileCopy &&f) noexcept = default;
  FragileCopy &operator=(const FragileCopy &f) {
    Spend();
    value = f.value;
    return *this;
  }
  FragileCopy &operator=(FragileCopy &&f) noexcept = default;
  bool operator!=(const FragileCopy &f) const { return value != f.value; }
  static void Spend() {
    if (copiesLeft-- <= 0) throw 1;
  }
};

// gArray's virtual Dump writes its elements with <<, so an element type needs this operator even
// if no test prints it.
gOutput &operator<<(gOutput &out, const Fragile &f) { return out << f.value; }
gOutput &operator<<(gOutput &out, const FragileCopy &f) { return out << f.value.c_str(); }

template <class T>
void CheckFailedInsertionsChangeNothing() {
  gBlock<T> b;
  for (int i = 1; i <= 5; ++i) b.Append(T(i));
  b.Remove(5);  // leaves a spare slot, so both the in-place and the growing path run
  for (int round = 0; round < 2; ++round) {
    // A copy taken while the budget is unlimited, for comparison after each attempt.
    const gBlock<T> before(b);
    for (int at = b.First(); at <= b.Last() + 1; ++at) {
      // Rising budgets move the failure to later and later copies within one insertion, until the
      // insertion may succeed.
      for (int budget = 0; budget < 8; ++budget) {
        T::copiesLeft = budget;
        bool threw = false;
        try {
          b.InsertAt(T(99), at);
        } catch (int) {
          threw = true;
        }
        // Restored before the checks, because Remove may itself copy elements and must not fail
        // here.
        T::copiesLeft = INT_MAX;
        if (threw) {
          ASSERT_TRUE(b == before) << "at " << at << " budget " << budget;
        } else {
          ASSERT_EQ(b.Length(), before.Length() + 1);
          // Undoing a successful insertion gives each attempt the same starting contents.
          b.Remove(at);
          ASSERT_TRUE(b == before);
        }
      }
    }
    // With no copies allowed, appending a whole block must fail and also leave the contents alone.
    T::copiesLeft = 0;
    EXPECT_ANY_THROW(b += before);
    T::copiesLeft = INT_MAX;
    EXPECT_TRUE(b == before);
    b.Append(T(6));  // now full: the second round grows on every insertion
    b.Append(T(7));
    b.Append(T(8));
  }
}

TEST(gBlock, FailedInsertionsChangeNothing) {
  CheckFailedInsertionsChangeNothing<Fragile>();
  CheckFailedInsertionsChangeNothing<FragileCopy>();
}

TEST(gBlock, GrowsToAMillionElements) {
  gBlock<int> b;
  for (int i = 0; i < 1000000; ++i) b.Append(i);
  EXPECT_EQ(b.Length(), 1000000);
  long long sum = 0;
  for (int i = 1; i <= b.Length(); ++i) sum += b[i];
  // The sum of 0..999999 is 499999500000, too large for an int, hence the long long operands.
  EXPECT_EQ(sum, 999999LL * 1000000 / 2);
}

TEST(gBlock, RefusesToOutgrowTheIndexRange) {
  gBlock<int> top(INT_MAX, INT_MAX);
  EXPECT_THROW(top.Append(1), gArray<int>::BadIndex);
  // Position 0 would be clamped to INT_MAX, which is valid, but the element already there would
  // have to move to INT_MAX + 1.
  EXPECT_THROW(top.Insert(1, 0), gArray<int>::BadIndex);
  EXPECT_EQ(top.Length(), 1);
  EXPECT_EQ(top.Remove(INT_MAX), 0);
  // The emptied block still starts at INT_MAX and has room for exactly one element.
  EXPECT_EQ(top.Append(5), INT_MAX);
  gBlock<int> other(INT_MAX - 1, INT_MAX - 1);
  // Concatenation reports the overflow as a bad range, unlike the single insertions above, which
  // report a bad index.
  EXPECT_THROW(top += other, gArray<int>::BadRange);
  EXPECT_THROW(top + other, gArray<int>::BadRange);
  EXPECT_EQ(top.Length(), 1);
}

}  // namespace
