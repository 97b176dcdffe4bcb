/*
 * Checks a growing stack: order of return, growth, underflow, and what survives a failed push.
 * Small initial sizes are used to force growth, while one test fits its pushes into the initial
 * size to show that Flush keeps the slots. Further cases push a reference into the stack's own
 * storage, store pointers whose targets must outlive it, and make slot construction throw during
 * growth.
 */
#include "foundation/gstack.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "foundation/gtext.h"

namespace {

TEST(gStack, SizeBelowOneIsRefused) {
  for (int size : {0, -3, INT_MIN}) {
    EXPECT_THROW(gStack<int>{size}, gStack<int>::StackUnderflow) << size;
  }
  try {
    // Caught through the base class to read the message; FAIL covers a constructor that does not
    // throw.
    gStack<gText> s(0);
    FAIL();
  } catch (const gException &e) {
    EXPECT_STREQ(e.Message(), "gStack underflow error");
  }
}

TEST(gStack, PushesComeBackInReverse) {
  // Twelve pushes exceed sizes 1 and 10, exactly fill 12 and leave 100 partly empty.
  for (int size : {1, 10, 12, 100}) {
    gStack<int> s(size);
    for (int i = 1; i <= 12; ++i) s.Push(i * i);
    EXPECT_EQ(s.Depth(), 12);
    for (int i = 12; i >= 1; --i) EXPECT_EQ(s.Pop(), i * i) << size;
    EXPECT_EQ(s.Depth(), 0);
    EXPECT_THROW(s.Pop(), gStack<int>::StackUnderflow);
    EXPECT_THROW(s.Peek(), gStack<int>::StackUnderflow);
    EXPECT_EQ(s.Depth(), 0);
    s.Push(5);  // still usable after an underflow
    EXPECT_EQ(s.Peek(), 5);
  }
}

TEST(gStack, PeekChangesTheTop) {
  gStack<gText> s(1);
  s.Push("old");
  s.Peek() = "new";
  EXPECT_EQ(s.Depth(), 1);
  EXPECT_EQ(s.Pop(), gText("new"));
  gStack<gText> t(4);
  t.Push("bottom");
  t.Push("top");
  t.Peek() += "!";
  EXPECT_EQ(t.Pop(), gText("top!"));
  EXPECT_EQ(t.Peek(), gText("bottom"));
}

TEST(gStack, FlushKeepsTheStorage) {
  gStack<int> s(3);
  s.Push(1);
  const int *bottom = &s.Peek();
  s.Push(2);
  s.Push(3);
  EXPECT_EQ(&s.Flush(), &s);
  EXPECT_EQ(s.Depth(), 0);
  EXPECT_THROW(s.Pop(), gStack<int>::StackUnderflow);
  s.Push(4);
  EXPECT_EQ(&s.Peek(), bottom);  // the same slot: nothing was reallocated
  EXPECT_EQ(s.Pop(), 4);
}

TEST(gStack, DeepStacksOfText) {
  gStack<gText> s(1);
  for (int i = 0; i < 5000; ++i) s.Push(gText(std::to_string(i).c_str()));
  EXPECT_EQ(s.Depth(), 5000);
  for (int i = 4999; i >= 0; --i) ASSERT_EQ(std::string(s.Pop()), std::to_string(i));
}

TEST(gStack, PushingItsOwnTopWhileGrowing) {
  gStack<gText> s(1);
  s.Push("x");
  // Peek returns a reference into the current slots, so a push that grows must copy the value
  // before it releases the old array.
  for (int i = 0; i < 50; ++i) s.Push(s.Peek());
  EXPECT_EQ(s.Depth(), 51);
  while (s.Depth() > 0) ASSERT_EQ(s.Pop(), gText("x"));
}

TEST(gStack, PointerStacksDoNotOwnTheirTargets) {
  // The targets live outside the inner block, so a count below 2 after it would mean the stack had
  // destroyed one.
  int live = 2;
  struct Target {
    int *count;
    ~Target() { --*count; }
  };
  Target a{&live}, b{&live};
  {
    gStack<Target *> s(1);
    s.Push(&a);
    s.Push(&b);
    EXPECT_EQ(s.Pop(), &b);
  }
  EXPECT_EQ(live, 2);
}

// Building the slots of a larger array can fail; the stack then keeps its
// values and goes on working.
struct FailingSlots {
  // Only default construction is counted. The test is made before the decrement, so a value of 3
  // allows three slots and the fourth throws.
  static inline int constructionsLeft = INT_MAX;
  int v = 0;
  FailingSlots() {
    if (constructionsLeft-- <= 0) throw 1;
  }
  FailingSlots(int x) : v(x) {}
};

TEST(gStack, FailedGrowthChangesNothing) {
  gStack<FailingSlots> s(2);
  s.Push(FailingSlots(1));
  s.Push(FailingSlots(2));
  // Relies on growth from two slots building at least four new ones.
  FailingSlots::constructionsLeft = 3;
  EXPECT_ANY_THROW(s.Push(FailingSlots(3)));
  // Must be restored before the later pushes, which need to grow the stack successfully.
  FailingSlots::constructionsLeft = INT_MAX;
  EXPECT_EQ(s.Depth(), 2);
  EXPECT_EQ(s.Pop().v, 2);
  s.Push(FailingSlots(3));
  s.Push(FailingSlots(4));
  EXPECT_EQ(s.Pop().v, 4);
  EXPECT_EQ(s.Pop().v, 3);
  EXPECT_EQ(s.Pop().v, 1);
}

}  // namespace
