/*
 * Checks the ordered map and the BFS built on the same map interface: lookup, insertion, removal,
 * assignment, equality and text dump. Each test fills small maps and compares results with literal
 * values or with text written through the same stream class, so number formatting cannot cause a
 * mismatch. Reads of absent keys go through const references, because the non-const call operator
 * inserts.
 */
#include "pivoting/bfs.h"

#include <gtest/gtest.h>

#include "foundation/rational.h"
#include "foundation/gstream.h"

namespace {

gText DumpOf(const gBaseMap<int, double> &map) {
  gStringOutput out;
  map.Dump(out);
  return out.Text();
}

TEST(OrdMap, KeepsKeysOrderedAndLooksUpWithoutInserting) {
  gOrdMap<int, double> map(-1.0);
  map.Set(3, 1.5);
  map.Set(-2, 0.5);
  map.Set(7, 2);
  EXPECT_TRUE(map.HasKey(3));
  EXPECT_FALSE(map.HasKey(4));
  const gOrdMap<int, double> &constMap = map;
  // Key 4 is absent, so this yields the default -1; the length check after it shows that nothing
  // was inserted.
  EXPECT_EQ(constMap(4), -1.0);
  EXPECT_EQ(map.Length(), 3);

  map(5) = 4.0;  // inserts between 3 and 7
  EXPECT_EQ(map.Length(), 4);
  EXPECT_EQ(constMap(5), 4.0);
  map.Set(3, 9.0);  // replaces
  EXPECT_EQ(map.Length(), 4);
  EXPECT_EQ(map[3], 9.0);

  gStringOutput expected;
  expected << -2 << " --> " << 0.5 << '\n'
           << 3 << " --> " << 9.0 << '\n'
           << 5 << " --> " << 4.0 << '\n'
           << 7 << " --> " << 2.0 << '\n';
  EXPECT_EQ(DumpOf(map), expected.Text());
}

TEST(OrdMap, RemoveReturnsValueOrDefault) {
  gOrdMap<int, double> map(-1.0);
  EXPECT_EQ(map.Remove(4), -1.0);  // empty map
  map.Set(3, 1.5);
  map.Set(-2, 0.5);
  map.Set(7, 2);
  EXPECT_EQ(map.Remove(3), 1.5);
  EXPECT_EQ(map.Length(), 2);
  EXPECT_FALSE(map.HasKey(3));
  EXPECT_EQ(map.Remove(4), -1.0);
  EXPECT_EQ(map.Length(), 2);
  map.Remove(-2);
  map.Remove(7);
  EXPECT_EQ(map.Length(), 0);
  EXPECT_FALSE(map.HasKey(7));
  map.Set(1, 3.0);  // can be filled again
  EXPECT_TRUE(map.HasKey(1));
}

TEST(OrdMap, ManyInsertionsInAnyOrderStaySorted) {
  gOrdMap<int, double> map(0.0);
  const int keys[] = {5, -3, 12, 0, 8, -7, 1, 11, 4, -1, 9};
  for (int k : keys) map.Set(k, k * 10.0);
  for (int k : keys) EXPECT_EQ(map[k], k * 10.0);
  gStringOutput expected;
  // Walking upward from the smallest key to the largest gives the expected order without sorting;
  // HasKey skips gaps such as -6.
  for (int k = -7; k <= 12; k++)
    if (map.HasKey(k)) expected << k << " --> " << k * 10.0 << '\n';
  EXPECT_EQ(DumpOf(map), expected.Text());
}

TEST(OrdMap, AssignmentOfEmptyMapCopiesDefault) {
  // The defaults differ, so reading 7 after the assignment proves that the default was copied
  // along with the emptiness.
  gOrdMap<int, double> full(1.0), empty(7.0);
  full.Set(1, 2.0);
  full = empty;
  EXPECT_EQ(full.Length(), 0);
  const gOrdMap<int, double> &f = full;
  EXPECT_EQ(f(1), 7.0);
}

TEST(BFS, EqualityIsByLabelsOnly) {
  BFS<double> a, b, c, d;
  a.Set(-1, 0.5);
  a.Set(2, 3);
  b.Set(-1, 7);
  b.Set(2, 9);
  c.Set(-1, 0.5);
  c.Set(3, 3);
  // Lacks label 2, so a and d differ in size, while a and c differ in one label.
  d.Set(-1, 0.5);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == d);
  EXPECT_TRUE(a != d);
  BFS<double> copy(a);
  EXPECT_TRUE(copy == a);
}

TEST(BFS, RationalValuesAndDefault) {
  BFS<gRational> bfs;
  bfs.Set(4, gRational(1, 3));
  const BFS<gRational> &cb = bfs;
  EXPECT_EQ(cb(4), gRational(1, 3));
  EXPECT_EQ(cb(5), gRational(0));
  gStringOutput out;
  // DumpOf takes only maps to double, so the rational map is dumped directly.
  bfs.Dump(out);
  EXPECT_EQ(out.Text(), gText("4 --> 1/3\n"));
}

TEST(BFS, DumpWritesOneLinePerEntryInKeyOrder) {
  BFS<double> bfs;
  // Inserted in descending order, so insertion order would fail the comparison.
  bfs.Set(4, 1);
  bfs.Set(2, 0.5);
  gStringOutput expected;
  expected << 2 << " --> " << 0.5 << '\n' << 4 << " --> " << 1.0 << '\n';
  EXPECT_EQ(DumpOf(bfs), expected.Text());
}

}  // namespace
