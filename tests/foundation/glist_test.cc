/*
 * Pins down the behaviour of gList, a doubly linked list indexed from 1 that keeps the position
 * and node of its last non-const access or change. Most tests build a list, act on it, then
 * compare its contents, its cached position and the health of its links with what is expected.
 * Contents are read through a const reference, because a non-const read would move the very cache
 * the next line checks. A random run against std::vector and element types that count copies,
 * comparisons and live objects cover what fixed examples miss.
 */
#include "foundation/glist.h"

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "foundation/gtext.h"

namespace {

// Opens the protected fields: the cache position is part of the interface
// for derived classes, and the links must stay consistent.
template <class T>
class Probe : public gList<T> {
 public:
  using gList<T>::gList;
  using gList<T>::operator=;

  // Runs from 1 to the length; 0 goes with an empty list, which has no cached node.
  int Cache() const { return this->CurrIndex; }
  // Points at the element inside its node, or is null when nothing is cached. The address also
  // tells whether two lists hold separate nodes.
  const T *CacheData() const {
    typename gList<T>::gNode *node = this->CurrNode;
    return node ? &node->data : nullptr;
  }

  // Every invariant of the list, walked both ways.
  ::testing::AssertionResult Sound() const {
    using Node = typename gList<T>::gNode;
    // The empty case comes first because the checks below dereference head and tail.
    if (this->length == 0) {
      if (this->head || this->tail || static_cast<Node *>(this->CurrNode) || this->CurrIndex != 0)
        return ::testing::AssertionFailure() << "empty list with links or cache";
      return ::testing::AssertionSuccess();
    }
    if (this->head->prev || this->tail->next)
      return ::testing::AssertionFailure() << "ends not terminated";
    int count = 0;
    Node *last = nullptr;
    // Starts false so that a CurrIndex outside 1..length also fails: no count matches it, and
    // nothing sets the flag.
    bool cacheSeen = false;
    for (Node *p = this->head; p; p = p->next) {
      ++count;
      // Comparing each prev with the node just left proves the backward links during the forward
      // walk, so no second loop is needed.
      if (p->prev != last) return ::testing::AssertionFailure() << "bad prev at " << count;
      if (count == this->CurrIndex) cacheSeen = (p == this->CurrNode);
      last = p;
    }
    if (last != this->tail) return ::testing::AssertionFailure() << "tail is not the last node";
    if (count != this->length) return ::testing::AssertionFailure() << "length " << this->length << " but " << count << " nodes";
    if (!cacheSeen) return ::testing::AssertionFailure() << "cache " << this->CurrIndex << " not on its node";
    return ::testing::AssertionSuccess();
  }

  // Exchanges the nodes at positions 2 and 3 the way a sorting subclass
  // would, then puts the cache on the head.
  void SwapSecondAndThird() {
    using Node = typename gList<T>::gNode;
    // Needs at least three nodes. With a, b, c, d the locals are before = a, a = b, b = c and
    // after = d, and the result is a, c, b, d. The head never changes; the tail does when there
    // are exactly three nodes.
    Node *a = this->head->next, *b = a->next;
    Node *before = a->prev, *after = b->next;
    before->next = b;
    b->prev = before;
    b->next = a;
    a->prev = b;
    a->next = after;
    if (after)
      after->prev = a;
    else
      this->tail = a;
    this->CurrIndex = 1;
    this->CurrNode = this->head;
  }
};

using Texts = Probe<gText>;

Texts Make(std::initializer_list<const char *> items) {
  Texts l;
  for (const char *s : items) l.Append(s);
  return l;
}

// The const reference selects the const operator[], so building the vector leaves the list's cache
// alone.
std::vector<std::string> Contents(const gList<gText> &l) {
  std::vector<std::string> v;
  for (int i = 1; i <= l.Length(); ++i) v.emplace_back(l[i]);
  return v;
}

using V = std::vector<std::string>;

template <class L>
std::string DumpOf(const L &l) {
  gStringOutput out;
  out << l;
  return std::string(out.Text());
}

TEST(gList, InsertAtPositionsAndCache) {
  Texts l;
  // Valid positions run from 1 to length + 1, so an empty list accepts 1 and refuses both 0 and 2.
  EXPECT_THROW(l.InsertAt("x", 0), gList<gText>::BadIndex);
  EXPECT_THROW(l.InsertAt("x", 2), gList<gText>::BadIndex);
  EXPECT_EQ(l.Length(), 0);
  EXPECT_TRUE(l.Sound());
  EXPECT_EQ(l.InsertAt("b", 1), 1);
  EXPECT_EQ(l.Cache(), 1);
  EXPECT_EQ(l.InsertAt("c", 2), 2);  // appends
  EXPECT_EQ(l.Cache(), 2);
  EXPECT_EQ(l.InsertAt("a", 1), 1);  // prepends
  EXPECT_EQ(l.Cache(), 1);
  EXPECT_EQ(*l.CacheData(), gText("a"));
  EXPECT_EQ(Contents(l), (V{"a", "b", "c"}));
  EXPECT_TRUE(l.Sound());

  l[3];  // the cache moves to 3 ...
  EXPECT_EQ(l.Cache(), 3);
  EXPECT_EQ(l.InsertAt("x", 2), 2);  // ... and the middle insertion puts it on x
  EXPECT_EQ(l.Cache(), 2);
  EXPECT_EQ(*l.CacheData(), gText("x"));
  EXPECT_EQ(Contents(l), (V{"a", "x", "b", "c"}));
  // With four elements, 5 would still append; 6 is the first position refused. The extreme
  // integers catch a range check whose arithmetic could overflow.
  EXPECT_THROW(l.InsertAt("y", 6), gList<gText>::BadIndex);
  EXPECT_THROW(l.InsertAt("y", INT_MIN), gList<gText>::BadIndex);
  EXPECT_THROW(l.InsertAt("y", INT_MAX), gList<gText>::BadIndex);
  EXPECT_EQ(l.Cache(), 2);
  EXPECT_TRUE(l.Sound());
}

// Insert pulls a position into range instead of throwing. On three elements -5 becomes 1; on the
// resulting four, 99 becomes 5, the place after the last. Both return the position actually used.
TEST(gList, InsertClampsAndAppendReturnsTheLength) {
  Texts l = Make({"a", "b", "c"});
  EXPECT_EQ(l.Insert("front", -5), 1);
  EXPECT_EQ(l.Cache(), 1);
  EXPECT_EQ(l.Insert("back", 99), 5);
  EXPECT_EQ(l.Cache(), 5);
  EXPECT_EQ(l.Insert("mid", 3), 3);
  EXPECT_EQ(l.Append("end"), 7);
  EXPECT_EQ(l.Cache(), 7);
  l += gText("more");
  EXPECT_EQ(l.Cache(), 8);
  EXPECT_EQ(Contents(l), (V{"front", "a", "mid", "b", "c", "back", "end", "more"}));
  EXPECT_TRUE(l.Sound());
}

// An element that counts its copies (moves are free).
struct CopyCounted {
  static inline int copies = 0;
  int v;
  explicit CopyCounted(int x) : v(x) {}
  CopyCounted(const CopyCounted &o) : v(o.v) { ++copies; }
  // Must be declared, since the user-written copy constructor suppresses the implicit move.
  // Without it a moved element would be copied and counted.
  CopyCounted(CopyCounted &&o) = default;
  CopyCounted &operator=(const CopyCounted &o) = default;
};

TEST(gList, AppendMovedTakesTheElementWithoutACopy) {
  Probe<CopyCounted> l;
  CopyCounted::copies = 0;
  EXPECT_EQ(l.AppendMoved(CopyCounted(1)), 1);
  EXPECT_EQ(l.AppendMoved(CopyCounted(2)), 2);
  EXPECT_EQ(l.Cache(), 2);
  // InsertAt copies into the node even when given a temporary, which accounts for the single copy
  // expected below. Putting 0 in front makes the element at position i hold i - 1.
  l.InsertAt(CopyCounted(0), 1);
  EXPECT_EQ(l.AppendMoved(CopyCounted(3)), 4);
  EXPECT_EQ(CopyCounted::copies, 1);  // InsertAt's own copy only
  EXPECT_EQ(l.Cache(), 4);
  for (int i = 1; i <= 4; i++) EXPECT_EQ(l[i].v, i - 1);
  EXPECT_TRUE(l.Sound());
}

// After a removal the cache stays at the same position, now held by the element that followed.
// Removing 2 from a, b, c leaves it at 2 on c. If the last element goes, the cache steps back:
// removing 3 leaves it at 2 on b.
TEST(gList, RemoveAndTheCache) {
  const struct {
    int remove;
    const char *removed;
    V after;
    int cache;
    const char *cached;
  } cases[] = {
      {3, "c", {"a", "b"}, 2, "b"},
      {1, "a", {"b", "c"}, 1, "b"},
      {2, "b", {"a", "c"}, 2, "c"},
  };
  for (const auto &c : cases) {
    Texts l = Make({"a", "b", "c"});
    EXPECT_EQ(l.Remove(c.remove), gText(c.removed));
    EXPECT_EQ(Contents(l), c.after);
    EXPECT_EQ(l.Cache(), c.cache);
    EXPECT_EQ(*l.CacheData(), gText(c.cached));
    EXPECT_TRUE(l.Sound());
  }
  Texts one = Make({"only"});
  EXPECT_EQ(one.Remove(1), gText("only"));
  EXPECT_EQ(one.Length(), 0);
  // Stepping back from position 1 gives 0, the empty state, so the node pointer must be null as
  // well.
  EXPECT_EQ(one.Cache(), 0);
  EXPECT_EQ(one.CacheData(), nullptr);
  EXPECT_TRUE(one.Sound());
  EXPECT_THROW(one.Remove(1), gList<gText>::BadIndex);
}

TEST(gList, OutOfRangeAccessChangesNothing) {
  Texts l = Make({"a", "b", "c"});
  l[2];
  const Texts &c = l;
  // The values sit just outside 1..3 or at the limits of int. Const and non-const access are both
  // tried, since only one of them may move the cache.
  for (int bad : {0, 4, -1, INT_MIN, INT_MAX}) {
    EXPECT_THROW(l[bad], gList<gText>::BadIndex) << bad;
    EXPECT_THROW(c[bad], gList<gText>::BadIndex) << bad;
    EXPECT_THROW(l.Remove(bad), gList<gText>::BadIndex) << bad;
  }
  EXPECT_EQ(l.Cache(), 2);
  EXPECT_EQ(Contents(l), (V{"a", "b", "c"}));
  try {
    l[0];
    // Reached only if no exception came; without it the message check could be skipped unnoticed.
    FAIL();
  } catch (const gException &e) {
    EXPECT_STREQ(e.Message(), "Bad index in gList");
  }
  Texts empty;
  EXPECT_THROW(empty[1], gList<gText>::BadIndex);
  EXPECT_THROW(empty.Remove(1), gList<gText>::BadIndex);
}

TEST(gList, ConstAccessLeavesTheCache) {
  Texts l = Make({"a", "b", "c", "d", "e"});
  l[2];
  const Texts &c = l;
  // These reads go past the cache, to the end and back to the start, yet position 2 must survive
  // them, as it must the search, comparison and dump that follow.
  EXPECT_EQ(c[4], gText("d"));
  EXPECT_EQ(c[5], gText("e"));
  EXPECT_EQ(c[1], gText("a"));
  EXPECT_EQ(l.Cache(), 2);
  EXPECT_EQ(l.Find("e"), 5);
  EXPECT_TRUE(l.Contains("a"));
  EXPECT_FALSE(l == Make({"a"}));
  DumpOf(l);
  EXPECT_EQ(l.Cache(), 2);
  // Writing goes through the non-const operator[], which does move the cache, here from 2 to 4.
  l[4] = "D";
  EXPECT_EQ(l.Cache(), 4);
  EXPECT_EQ(Contents(l), (V{"a", "b", "c", "D", "e"}));
}

TEST(gList, CopyStartsAtTheHeadAssignmentKeepsThePosition) {
  Texts source = Make({"a", "b", "c", "d", "e", "f"});
  // Sets a position that is neither the head nor the tail, so that copying (cache at 1) and
  // assigning (cache at 5) give different answers.
  source[5];
  Texts copy(source);
  EXPECT_EQ(copy.Cache(), 1);
  EXPECT_EQ(*copy.CacheData(), gText("a"));
  EXPECT_EQ(Contents(copy), Contents(source));
  EXPECT_TRUE(copy.Sound());

  Texts target = Make({"x"});
  target = source;
  EXPECT_EQ(target.Cache(), 5);
  EXPECT_EQ(*target.CacheData(), gText("e"));
  // The position is carried over but the node is not: the target's cache must point into its own
  // copy.
  EXPECT_NE(target.CacheData(), source.CacheData());
  EXPECT_TRUE(target.Sound());

  // Shows that the elements are separate, and also moves the target's cache to 2, the value
  // expected after the self assignment below.
  target[2] = "changed";
  EXPECT_EQ(source[2], gText("b"));

  Texts &self = target;
  // Assignment flushes the target before copying, so assigning a list to itself would empty it
  // unless that case is caught first.
  target = self;
  EXPECT_EQ(target.Cache(), 2);
  EXPECT_EQ(target.Length(), 6);

  target = Texts();
  EXPECT_EQ(target.Length(), 0);
  EXPECT_EQ(target.Cache(), 0);
  EXPECT_TRUE(target.Sound());
  EXPECT_EQ(Texts(Texts()).Cache(), 0);
}

TEST(gList, EqualityIgnoresTheCaches) {
  Texts a = Make({"a", "b", "c"}), b = Make({"a", "b", "c"});
  // Puts the two caches on different nodes while the contents are the same.
  a[1];
  b[3];
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b[2] = "x";
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != Make({"a", "b"}));
  EXPECT_TRUE(Texts() == Texts());
}

// Counts the comparisons made on it.
struct Counted {
  static inline int comparisons = 0;
  int v = 0;
  // The only comparison offered, so list equality has to be built on != and each element
  // comparison is counted here.
  bool operator!=(const Counted &o) const {
    ++comparisons;
    return v != o.v;
  }
};

TEST(gList, ListsOfDifferentLengthsCompareNoElement) {
  gList<Counted> a, b;
  a.Append(Counted{1});
  b.Append(Counted{1});
  b.Append(Counted{2});
  // One element against two: the lengths settle the answer, so the count stays 0. Once both lists
  // hold 1 and 2, equality has to look at both pairs, which gives 2.
  Counted::comparisons = 0;
  EXPECT_FALSE(a == b);
  EXPECT_EQ(Counted::comparisons, 0);
  a.Append(Counted{2});
  EXPECT_TRUE(a == b);
  EXPECT_EQ(Counted::comparisons, 2);
}

TEST(gList, RemoveDuplicates) {
  const struct {
    V before, after;
    int cache;  // where the last access or removal leaves it
  } cases[] = {
      {{"a", "b", "a", "c", "b", "a"}, {"a", "b", "c"}, 3},
      {{"a", "b"}, {"a", "b"}, 2},
      {{"a", "a"}, {"a"}, 1},
      {{"a", "a", "a", "a"}, {"a"}, 1},
      {{"x", "y", "z", "y"}, {"x", "y", "z"}, 3},
      {{"b", "a", "b", "a"}, {"b", "a"}, 2},
  };
  // The cache follows from the rule for Remove. In x, y, z, y the duplicate at 4 is the last
  // element, so removing it steps back to 3. In a, b nothing is removed and the last element
  // looked at, 2, keeps the cache.
  for (const auto &c : cases) {
    Texts l;
    for (const auto &s : c.before) l.Append(s.c_str());
    l.RemoveDuplicates();
    EXPECT_EQ(Contents(l), c.after);
    EXPECT_EQ(l.Cache(), c.cache);
    EXPECT_TRUE(l.Sound());
  }
  // Nothing to compare: the cache stays where it was.
  Texts one = Make({"a"});
  one.RemoveDuplicates();
  EXPECT_EQ(one.Cache(), 1);
  Texts none;
  none.RemoveDuplicates();
  EXPECT_EQ(none.Cache(), 0);
}

TEST(gList, FlushThenAppend) {
  Texts l = Make({"a", "b", "c"});
  // Flush has to clear both ends as well as the cache; a stale tail would make the next Append
  // link to a freed node.
  l.Flush();
  EXPECT_EQ(l.Length(), 0);
  EXPECT_EQ(l.Cache(), 0);
  EXPECT_TRUE(l.Sound());
  EXPECT_EQ(l.Append("x"), 1);
  EXPECT_EQ(l.Cache(), 1);
  EXPECT_TRUE(l.Sound());
}

// Positions start at 1, which leaves 0 free to mean that the value is absent.
TEST(gList, FindGivesTheFirstPosition) {
  Texts l = Make({"a", "b", "a"});
  EXPECT_EQ(l.Find("a"), 1);
  EXPECT_EQ(l.Find("b"), 2);
  EXPECT_EQ(l.Find("q"), 0);
  EXPECT_FALSE(l.Contains("q"));
  EXPECT_EQ(Texts().Find("a"), 0);
}

TEST(gList, AppendingAList) {
  Texts l = Make({"a", "b"});
  l += Make({"c"});
  EXPECT_EQ(l.Cache(), 3);
  l += Texts();  // an empty list appends nothing and moves no cache
  EXPECT_EQ(l.Cache(), 3);
  // Moves the cache off the end, so that the 6 expected below can only come from the appends.
  l[1];
  // The list grows while it is being read. The number of elements to add has to be settled
  // beforehand, or the loop would chase its own additions; three elements must become six, not
  // more.
  l += l;
  EXPECT_EQ(Contents(l), (V{"a", "b", "c", "a", "b", "c"}));
  EXPECT_EQ(l.Cache(), 6);
  EXPECT_TRUE(l.Sound());
}

TEST(gList, Dump) {
  EXPECT_EQ(DumpOf(gList<bool>()), "");
  gList<bool> flags;
  flags.Append(true);
  flags.Append(false);
  EXPECT_EQ(DumpOf(flags), "1: T\n2: F\n");

  gList<gList<bool>> nested;
  nested.Append(flags);
  nested.Append(gList<bool>());
  // Each element is written as its position, a colon, a space, the value and a newline. The inner
  // list already ends in a newline, so the outer one adds a blank line after it; the empty inner
  // list leaves just "2: ".
  EXPECT_EQ(DumpOf(nested), "1: 1: T\n2: F\n\n2: \n");

  gStringOutput wide;
  wide.SetWidth(2);
  gList<int> ints;
  ints.Append(7);
  wide << ints;
  // The width applies to the position and to the value separately, so both 1 and 7 are padded to
  // two characters.
  EXPECT_EQ(std::string(wide.Text()), " 1:  7\n");
}

TEST(gList, ListsOfListsCompareByLengthThenElements) {
  gList<gList<int>> a, b;
  gList<int> x;
  x.Append(1);
  a.Append(x);
  b.Append(x);
  EXPECT_TRUE(a == b);
  x.Append(2);
  b.Append(x);
  a.Append(x);
  EXPECT_TRUE(a == b);
  // Both outer lists were given the same x, but each holds its own copy. The change makes b's
  // second list 1, 3 while a's stays 1, 2.
  b[2][2] = 3;
  EXPECT_FALSE(a == b);
}

// Writing the cache after relinking retires the hint that const access
// keeps, even when the cache ends up where it already was.
TEST(gList, RelinkingBySubclassRetiresTheConstHint) {
  Texts l = Make({"a", "b", "c", "d", "e", "f", "g", "h"});
  // Puts the cache at (1, head), exactly what the swap writes later, so a check for a changed
  // value would not notice that the links had moved.
  l[1];
  const Texts &c = l;
  EXPECT_EQ(c[4], gText("d"));
  EXPECT_EQ(c[3], gText("c"));  // the hint now stands on c, at 3
  l.SwapSecondAndThird();        // c moves to 2; the cache is rewritten as (1, head)
  ASSERT_TRUE(l.Sound());
  // The order is now a, c, b, d and so on. A hint still pairing position 3 with the node of c
  // would return c here.
  EXPECT_EQ(c[3], gText("b"));
  EXPECT_EQ(c[4], gText("d"));
  EXPECT_EQ(c[2], gText("c"));
  EXPECT_EQ(Contents(l), (V{"a", "c", "b", "d", "e", "f", "g", "h"}));
}

// A random mix of every operation agrees with std::vector, and after each
// the links, the length and the cache are sound. Const reads are mixed in
// so that walks start from the hint as well as the cache and the ends.
TEST(gList, AgreesWithAVectorModel) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 rng(7);
  Texts l;
  std::vector<std::string> model;
  for (int step = 0; step < 6000; ++step) {
    const int len = static_cast<int>(model.size());
    // Only 50 different values, so that duplicates are common by the time RemoveDuplicates runs.
    const std::string value = std::to_string(rng() % 50);
    const Texts &c = l;
    switch (rng() % 9) {
      case 0:
      case 1: {
        // Ranges over 1..len + 1, so appending by position is included and an empty list still has
        // one valid choice.
        const int at = static_cast<int>(rng() % (len + 1)) + 1;
        ASSERT_EQ(l.InsertAt(value.c_str(), at), at);
        model.insert(model.begin() + (at - 1), value);
        ASSERT_EQ(l.Cache(), at);
        break;
      }
      case 2:
        ASSERT_EQ(l.Append(value.c_str()), len + 1);
        model.push_back(value);
        break;
      case 3:
        if (len > 0) {
          const int at = static_cast<int>(rng() % len) + 1;
          ASSERT_EQ(std::string(l.Remove(at)), model[at - 1]);
          model.erase(model.begin() + (at - 1));
          // Here len is the length before the removal. The cache keeps its position unless the
          // last element went; taking the only element gives 0.
          ASSERT_EQ(l.Cache(), at <= len - 1 ? at : len - 1);
        }
        break;
      case 4:
      case 5:
        for (int k = 0; k < 3 && len > 0; ++k) {
          const int at = static_cast<int>(rng() % len) + 1;
          const int cache = l.Cache();
          ASSERT_EQ(std::string(c[at]), model[at - 1]);
          ASSERT_EQ(l.Cache(), cache);
        }
        break;
      case 6:
        if (len > 0) {
          const int at = static_cast<int>(rng() % len) + 1;
          ASSERT_EQ(std::string(l[at]), model[at - 1]);
          ASSERT_EQ(l.Cache(), at);
        }
        break;
      case 7:
        // Duplicates are dropped, and below the list is flushed, only now and then; otherwise it
        // would seldom grow long enough for the walks to differ.
        if (rng() % 20 == 0) {
          l.RemoveDuplicates();
          std::vector<std::string> kept;
          for (const auto &s : model)
            if (std::find(kept.begin(), kept.end(), s) == kept.end()) kept.push_back(s);
          model = kept;
        }
        break;
      case 8:
        if (rng() % 40 == 0) {
          l.Flush();
          model.clear();
        }
        break;
    }
    ASSERT_TRUE(l.Sound()) << "step " << step;
    ASSERT_EQ(l.Length(), static_cast<int>(model.size()));
  }
  std::vector<std::string> all;
  // Reads from the last position down, so the final pass also exercises access in falling order.
  for (int i = l.Length(); i >= 1; --i) all.insert(all.begin(), std::string(l[i]));
  EXPECT_EQ(all, model);
}

// Only a copy constructor and a destructor; no assignment, no default.
// Counts live objects and copies.
struct CopyOnly {
  static inline int live = 0, copies = 0, copiesLeft = INT_MAX;
  int v;
  explicit CopyOnly(int x) : v(x) { ++live; }
  CopyOnly(const CopyOnly &o) : v(o.v) {
    // copiesLeft is the number of copies still allowed: at 0 the next one throws, and so do later
    // ones until it is reset. The throw precedes ++live because an object whose constructor fails
    // never runs its destructor.
    if (copiesLeft-- <= 0) throw 1;
    ++live;
    ++copies;
  }
  // Turns any element assignment inside gList into a compile error.
  CopyOnly &operator=(const CopyOnly &) = delete;
  ~CopyOnly() { --live; }
  bool operator==(const CopyOnly &o) const { return v == o.v; }
  bool operator!=(const CopyOnly &o) const { return v != o.v; }
};

template <class T>
void CheckCopyOnlyElements() {
  CopyOnly::live = CopyOnly::copies = 0;
  {
    Probe<T> l;
    // The temporary dies at the end of each statement, so only the list's own copies stay alive.
    for (int i = 1; i <= 4; ++i) l.Append(CopyOnly(i));
    EXPECT_EQ(CopyOnly::live, 4);
    EXPECT_EQ(CopyOnly::copies, 4);  // one copy per insertion

    Probe<T> copy(l);
    EXPECT_EQ(CopyOnly::live, 8);
    Probe<T> assigned;
    assigned.Append(CopyOnly(9));
    l[3];
    assigned = l;  // flush, then copy: never element assignment
    // The lists l and copy hold four each. The element 9 was destroyed by the flush and four new
    // copies were made: 4 + 4 + 4 = 12.
    EXPECT_EQ(CopyOnly::live, 12);
    EXPECT_EQ(assigned.Cache(), 3);
    EXPECT_TRUE(assigned == l);

    EXPECT_EQ(l.Remove(2).v, 2);
    EXPECT_EQ(CopyOnly::live, 11);
    EXPECT_EQ(l.Find(CopyOnly(4)), 3);
    l.Append(CopyOnly(1));
    // The list was 1, 3, 4 after the removal. The appended 1 repeats the first element and is
    // dropped, which brings the live count from 12 back to 11.
    l.RemoveDuplicates();
    EXPECT_EQ(l.Length(), 3);
    EXPECT_EQ(CopyOnly::live, 11);

    // A failing copy: the insertion changes nothing.
    CopyOnly::copiesLeft = 0;
    EXPECT_ANY_THROW(l.InsertAt(CopyOnly(5), 2));
    EXPECT_ANY_THROW(l.Append(CopyOnly(5)));
    CopyOnly::copiesLeft = INT_MAX;
    EXPECT_EQ(l.Length(), 3);
    EXPECT_TRUE(l.Sound());

    // A copy that fails part way frees what it made.
    const int before = CopyOnly::live;
    // The list has four elements and two copies succeed, so the third throws. The constructor
    // itself must free the two nodes, since no destructor runs for a list that was never
    // completed.
    CopyOnly::copiesLeft = 2;
    EXPECT_ANY_THROW(Probe<T>{copy});
    CopyOnly::copiesLeft = INT_MAX;
    EXPECT_EQ(CopyOnly::live, before);
    CopyOnly::copiesLeft = 1;
    // Assignment flushes first, so a failing copy cannot bring the old contents back. The target
    // ends empty and its four former elements are gone, hence before - 4.
    EXPECT_ANY_THROW(assigned = copy);
    CopyOnly::copiesLeft = INT_MAX;
    EXPECT_EQ(assigned.Length(), 0);
    EXPECT_TRUE(assigned.Sound());
    EXPECT_EQ(CopyOnly::live, before - 4);

    copy.Flush();
    EXPECT_EQ(CopyOnly::live, before - 8);
  }
  EXPECT_EQ(CopyOnly::live, 0);
}

TEST(gList, CopyOnlyAndConstElements) {
  CheckCopyOnlyElements<CopyOnly>();
  CheckCopyOnlyElements<const CopyOnly>();
}

// Appends and removes through the virtual operations are seen by an
// override; insertion by position, access and destruction never reach one.
class Watched : public gList<int> {
 public:
  // Static, so that the counts can still be read after the lists are destroyed.
  static inline int appends = 0, removes = 0, flushes = 0;
  int Append(const int &t) override {
    ++appends;
    return gList<int>::Append(t);
  }
  int Remove(int n) override {
    ++removes;
    return gList<int>::Remove(n);
  }
  void Flush() override {
    ++flushes;
    gList<int>::Flush();
  }
};

TEST(gList, VirtualOperationsReachOverrides) {
  Watched::appends = Watched::removes = Watched::flushes = 0;
  {
    Watched w;
    w += 1;
    gList<int> more;
    more.Append(1);
    more.Append(2);
    w += more;
    // One call for the single value and one for each of the two elements of the appended list.
    EXPECT_EQ(Watched::appends, 3);
    w.InsertAt(5, 1);
    w.Insert(6, 99);
    EXPECT_EQ(Watched::appends, 3);
    w.RemoveDuplicates();
    // The list is 5, 1, 1, 2, 6 at this point, so one duplicate is removed, through the override.
    EXPECT_EQ(Watched::removes, 1);
    Watched other;
    other = w;
    EXPECT_EQ(Watched::flushes, 1);
  }
  EXPECT_EQ(Watched::flushes, 1);  // the destructors use gList's own Flush
}

TEST(gList, PointerListsDoNotOwnTheirTargets) {
  int live = 3;
  struct Target {
    int *count;
    // Any target deleted by the list would bring the count below 3. It is read while a, b and c
    // are still in scope, before their own destructors lower it.
    ~Target() { --*count; }
  };
  Target a{&live}, b{&live}, c{&live};
  {
    gList<Target *> l;
    l.Append(&a);
    l.Append(&b);
    l.Append(&c);
    l.Remove(2);
    l.Flush();
    l.Append(&a);
  }
  EXPECT_EQ(live, 3);
  gList<void *> raw;
  raw.Append(&a);
  EXPECT_EQ(raw.Find(&a), 1);
  EXPECT_EQ(raw.Find(&b), 0);
}

}  // namespace
