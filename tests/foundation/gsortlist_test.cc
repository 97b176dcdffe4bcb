/*
 * Checks swapping and sorting on a doubly linked list, where a mistake in relinking may show in
 * one direction only. TestList therefore reads its elements both by position and backwards from
 * the tail, and also looks at the list's cached position. Two sorters supply different comparison
 * rules: one counts its calls, which pins down how many passes the sort makes, and the other lets
 * elements tie, which shows that the sort is stable.
 */
#include "foundation/gsortlist.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A sorted list that shows its links, to check them in both directions.
class TestList : public gSortList<gText> {
 public:
  explicit TestList(const std::vector<std::string> &items) {
    for (const std::string &s : items) Append(s.c_str());
  }
  // The elements front to back, by position.
  std::vector<std::string> Items() {
    // Access by position may move the cached node, so a test that checks the cache must do so
    // before calling this.
    std::vector<std::string> items;
    for (int i = 1; i <= Length(); ++i) items.push_back(static_cast<const char *>((*this)[i]));
    return items;
  }
  // The elements front to back, found by walking from the tail backwards.
  std::vector<std::string> Backwards() const {
    // Inserting at the front undoes the reversed walk, so the result can be compared directly with
    // Items.
    std::vector<std::string> items;
    for (auto *n = tail; n; n = n->prev) items.insert(items.begin(), static_cast<const char *>(n->data));
    return items;
  }
  bool CacheAtHead() const { return CurrIndex == 1 && CurrNode == head; }
};

// Ascending by bytes, counting its calls and recording the pairs it saw.
class ByName : public gListSorter<gText> {
 public:
  using gListSorter<gText>::gListSorter;
  int calls = 0;

 protected:
  bool OutOfOrder(const gText &a, const gText &b) override {
    ++calls;
    // Strictly greater: equal names must count as in order, or a sort that repeats until a pass
    // has no swaps would never finish.
    return std::string(static_cast<const char *>(a)) > std::string(static_cast<const char *>(b));
  }
};

TEST(gSortList, Swap) {
  // Covers neighbours and distant nodes, both argument orders, and swaps that involve the head,
  // the tail or both, since these relink different neighbours.
  const struct {
    int i, j;
    std::vector<std::string> result;
  } cases[] = {
      {1, 2, {"b", "a", "c", "d"}}, {2, 1, {"b", "a", "c", "d"}}, {3, 4, {"a", "b", "d", "c"}},
      {1, 3, {"c", "b", "a", "d"}}, {3, 1, {"c", "b", "a", "d"}}, {1, 4, {"d", "b", "c", "a"}},
      {4, 1, {"d", "b", "c", "a"}}, {2, 4, {"a", "d", "c", "b"}}, {2, 3, {"a", "c", "b", "d"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.i << " " << c.j);
    TestList list({"a", "b", "c", "d"});
    list[3];  // move the cache away from the head
    list.Swap(c.i, c.j);
    EXPECT_TRUE(list.CacheAtHead());
    EXPECT_EQ(list.Backwards(), c.result);
    EXPECT_EQ(list.Items(), c.result);
  }

  TestList two({"a", "b"});
  two.Swap(2, 1);
  EXPECT_EQ(two.Backwards(), (std::vector<std::string>{"b", "a"}));
}

TEST(gSortList, SwapKeepsElementsInTheirNodes) {
  TestList list({"a", "b", "c"});
  // The reference must follow its element to position 3. This fails if Swap exchanges the stored
  // values and leaves the nodes in place.
  gText &a = list[1];
  list.Swap(1, 3);
  EXPECT_EQ(&list[3], &a);
}

TEST(gSortList, BadSwapsChangeNothing) {
  TestList list({"a", "b", "c"});
  // The pair -1, -1 has equal positions but must still throw, so the range check has to come
  // before any shortcut for equal positions.
  const struct {
    int i, j;
  } bad[] = {{0, 1}, {1, 4}, {4, 1}, {-1, -1}, {1, 0}};
  for (const auto &b : bad) {
    EXPECT_THROW(list.Swap(b.i, b.j), gList<gText>::BadIndex);
    EXPECT_EQ(list.Backwards(), (std::vector<std::string>{"a", "b", "c"}));
  }
  list.Swap(2, 2);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "b", "c"}));

  gSortList<gText> empty;
  EXPECT_THROW(empty.Swap(1, 1), gList<gText>::BadIndex);
}

TEST(gListSorter, SortsAscendingAndCountsComparisons) {
  // Each pass compares all n - 1 neighbours, and sorting ends after a pass without swaps. For c b
  // a the passes give b a c, then a b c, then no change: 3 * 2 = 6 calls.
  const struct {
    std::vector<std::string> input, sorted;
    int calls;
  } cases[] = {
      {{}, {}, 0},
      {{"x"}, {"x"}, 0},
      {{"b", "a", "c"}, {"a", "b", "c"}, 4},  // one pass with a swap, one without
      {{"a", "b", "c"}, {"a", "b", "c"}, 2},
      {{"c", "b", "a"}, {"a", "b", "c"}, 6},
      {{"Zeta", "alpha", "Beta"}, {"Beta", "Zeta", "alpha"}, 6},  // bytes: upper case first
  };
  for (const auto &c : cases) {
    TestList list(c.input);
    ByName sorter(list);
    sorter.Sort();
    EXPECT_EQ(list.Items(), c.sorted);
    EXPECT_EQ(list.Backwards(), c.sorted);
    EXPECT_EQ(sorter.calls, c.calls);
  }
}

TEST(gListSorter, SortingAgainChangesNothing) {
  TestList list({"b", "a", "c"});
  ByName sorter(list);
  sorter.Sort();
  // Reset so that only the second sort is counted: one clean pass over three elements makes two
  // comparisons.
  sorter.calls = 0;
  sorter.Sort();
  EXPECT_EQ(sorter.calls, 2);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "b", "c"}));
}

// Compares on the first character only, so that elements can tie.
class ByInitial : public gListSorter<gText> {
 public:
  using gListSorter<gText>::gListSorter;

 protected:
  bool OutOfOrder(const gText &a, const gText &b) override {
    return static_cast<const char *>(a)[0] > static_cast<const char *>(b)[0];
  }
};

TEST(gListSorter, IsStable) {
  // Digits number the elements within each initial, so any exchange of tied elements would show.
  TestList list({"b1", "a1", "b2", "a2", "c1", "a3", "b3"});
  ByInitial sorter(list);
  sorter.Sort();
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "b3", "c1"}));
}

}  // namespace
