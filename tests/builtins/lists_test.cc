// The list built-ins: access, construction, filtering, flattening,
// ordering and matrices.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "builtins/lists.h"
#include "tests/builtins/bitest.h"

namespace {

using namespace bitest;

ListPortion *L() { return new ListPortion; }
// Each pointer type is deduced on its own, so ListPortion * and Portion * can be mixed in one
// call. The new list takes the values over.
template <class... P>
ListPortion *L(P *...p) {
  return List({p...});
}

class ListsTest : public BuiltinTest {};

TEST_F(ListsTest, ConcatLeavesItsArguments) {
  EXPECT_EQ(Text("Concat", 0, {L(), L()}), "{  }");
  EXPECT_EQ(Text("Concat", 0, {L(Num(1)), L(Num(2), Num(3))}), "{ 1, 2, 3 }");
  // Named arguments outlive the failed call, so both lists can be checked for changes afterwards.
  Args args{L(Num(1)), L(Txt("a"))};
  EXPECT_EQ(ErrorOf([&] { Call("Concat", 0, args); }),
            "Type mismatch in list; list type = NUMBER, item type = TEXT");
  EXPECT_EQ(Str(args[0]->OutputString()), "{ 1 }");
  EXPECT_EQ(Str(args[1]->OutputString()), "{ \"a\" }");
}

TEST_F(ListsTest, SearchTopLevelOnly) {
  // Positions count from 1, and every match is listed.
  EXPECT_EQ(Text("Index", 0, {L(Num(1), Num(2), Num(1)), Num(1)}), "{ 1, 3 }");
  EXPECT_EQ(Text("Index", 0, {L(Num(1), Num(2)), Num(5)}), "{  }");
  EXPECT_EQ(Text("Index", 1, {L(L(Num(1)), L(Num(2))), L(Num(2))}), "{ 2 }");
  // An exact 1 and a floating-point 1.0 do not match in a search, although Sort treats them as
  // equal.
  EXPECT_EQ(Text("Index", 0, {L(Num(1)), Dbl(1.0)}), "{  }");
  EXPECT_EQ(Text("Contains", 0, {L(L(Num(1), Num(2))), Num(1)}), "False");
  // An inner list is matched as a whole by its contents, whereas the number 1 inside it was not
  // found above.
  EXPECT_EQ(Text("Contains", 1, {L(L(Num(1), Num(2))), L(Num(1), Num(2))}), "True");
  EXPECT_EQ(Text("NumElements", 0, {L(L(Num(1), Num(2)), L(Num(3)))}), "2");
  EXPECT_EQ(Text("NumElements", 0, {L()}), "0");
  EXPECT_EQ(Text("Length", 0, {L()}), "0");
}

TEST_F(ListsTest, Elements) {
  EXPECT_EQ(Error("NthElement", 0, {L(Num(5), Num(6), Num(7)), Num(0)}),
            "Subscript out of range");
  EXPECT_EQ(Error("NthElement", 0, {L(Num(5), Num(6), Num(7)), Num(4)}),
            "Subscript out of range");
  // A fractional subscript is cut down, so 2.9 picks element 2.
  EXPECT_EQ(Text("NthElement", 0, {L(Num(5), Num(6), Num(7)), Dbl(2.9)}), "6");
  // Far beyond the integer range, this must be reported as out of range and not wrap to some valid
  // position.
  EXPECT_EQ(Error("NthElement", 0, {L(Num(5)), Dbl(1e300)}), "Subscript out of range");
  EXPECT_EQ(Text("NthElement", 1, {Txt("abc"), Num(2)}), "\"b\"");
  // Past the end of a text there is no result at all, unlike a list, where it is an error.
  EXPECT_EQ(Text("NthElement", 1, {Txt("abc"), Num(4)}), "(none)");
  EXPECT_EQ(Text("Remove", 0, {L(Num(1), Num(2), Num(3)), Num(2)}), "{ 1, 3 }");
  // Removing a position that does not exist returns the list unchanged.
  EXPECT_EQ(Text("Remove", 0, {L(Num(1), Num(2), Num(3)), Num(5)}), "{ 1, 2, 3 }");

  // The list of a variable arrives by reference: the element comes back
  // as a reference, and writing it changes the variable.
  m.VarDefine("l", L(Num(5), Num(6)));
  Args args{m.VarValue("l")->RefCopy(), Num(2)};
  std::unique_ptr<Portion> e = Call("NthElement", 0, args);
  ASSERT_TRUE(e->IsReference());
  static_cast<NumberPortion *>(e.get())->SetValue(gNumber(9));
  EXPECT_EQ(Str(m.VarValue("l")->OutputString()), "{ 5, 9 }");
}

TEST_F(ListsTest, ListBuildsCopiesAndProgressions) {
  Args empty{Num(7), Num(0)};
  std::unique_ptr<Portion> r = Call("List", 2, empty);
  EXPECT_EQ(Str(r->OutputString()), "{  }");
  // An empty result still carries the element type of the value it was to repeat.
  EXPECT_EQ(r->Spec().Type, porNUMBER);
  EXPECT_EQ(Error("List", 2, {Num(7), Num(-1)}), "Invalid list Length");
  EXPECT_EQ(Error("List", 2, {Num(7), Dbl(1.0 / 0.0)}), "Invalid list Length");
  // NaN compares false with everything, so a plain test for a negative length would let it
  // through.
  EXPECT_EQ(Error("List", 2, {Num(7), Dbl(std::nan(""))}), "Invalid list Length");
  // Start 1, length 4, step 2: the elements are 1, 3, 5 and 7.
  EXPECT_EQ(Text("List", 2, {Num(1), Num(4), Num(2)}), "{ 1, 3, 5, 7 }");
  // A rational step keeps the progression exact.
  EXPECT_EQ(Text("List", 2, {Num(1), Num(3), Num(1, 2)}), "{ 1, 3/2, 2 }");
  EXPECT_EQ(Text("List", 0, {Txt("a"), Dbl(2.9)}), "{ \"a\", \"a\" }");
  EXPECT_EQ(Text("List", 1, {L(Num(1), Num(2)), Num(3)}), "{ { 1, 2 }, { 1, 2 }, { 1, 2 } }");
}

TEST_F(ListsTest, ListPollsTheInterrupt) {
  // Set before the call, so the billion-element list must stop at a poll instead of being built.
  gzemStatus.SetInterrupt();
  EXPECT_EQ(Error("List", 2, {Num(1), Num(1000000000)}), "User interrupt occurred.");
  // The status object is shared, so a flag left set would interrupt later tests.
  gzemStatus.Reset();
}

TEST_F(ListsTest, Filter) {
  // Unknown, Bool(2), keeps its element just as True does.
  EXPECT_EQ(Text("Filter", 0, {L(Num(1), Num(2), Num(3)), L(Bool(1), Bool(0), Bool(2))}),
            "{ 1, 3 }");
  EXPECT_EQ(Text("Filter", 0, {L(Num(1), L(Num(2), Num(3))), L(Bool(1), L(Bool(0), Bool(1)))}),
            "{ 1, { 3 } }");
  // An inner list that loses all its elements stays as an empty list.
  EXPECT_EQ(Text("Filter", 0, {L(L(Num(2))), L(L(Bool(0)))}), "{ {  } }");
  EXPECT_EQ(Error("Filter", 0, {L(Num(1), L(Num(2), Num(3))), L(Bool(1), L(Bool(0)))}),
            "Mismatching list dimensions");
  // The outer lengths agree here, but the mask has a list where the values have a number.
  EXPECT_EQ(Error("Filter", 0, {L(Num(1), Num(2)), L(L(Bool(1)), Bool(0))}),
            "Mismatching list dimensions");
  Args none{L(Num(1)), L(Bool(0))};
  std::unique_ptr<Portion> r = Call("Filter", 0, none);
  // Nothing passed the filter, yet the empty result keeps the type of the source list.
  EXPECT_EQ(r->Spec().Type, porNUMBER);
}

TEST_F(ListsTest, Flatten) {
  // {1, {2, {3}}} and {{1, {2, 3}}, {4}} at each level count.
  auto a = [] { return L(Num(1), L(Num(2), L(Num(3)))); };
  // Both lists come from functions because each call's Args deletes its arguments, so every check
  // needs a fresh one.
  auto b = [] { return L(L(Num(1), L(Num(2), Num(3))), L(Num(4))); };
  EXPECT_EQ(Text("Flatten", 0, {L()}), "{  }");
  EXPECT_EQ(Text("Flatten", 0, {a()}), "{ 1, 2, 3 }");
  EXPECT_EQ(Text("Flatten", 0, {a(), Num(5)}), "{ 1, 2, 3 }");
  // A positive count removes that many levels from the outside: the list around 2 goes, the one
  // around 3 stays.
  EXPECT_EQ(Text("Flatten", 0, {a(), Num(1)}), "{ 1, 2, { 3 } }");
  EXPECT_EQ(Text("Flatten", 0, {a(), Num(-2)}), "{ 1, { 2, { 3 } } }");
  EXPECT_EQ(Text("Flatten", 0, {b(), Num(1)}), "{ 1, { 2, 3 }, 4 }");
  // A negative count keeps that many levels below the top and flattens what lies deeper, so {1,
  // {2, 3}} becomes {1, 2, 3} but stays a list.
  EXPECT_EQ(Text("Flatten", 0, {b(), Num(-1)}), "{ { 1, 2, 3 }, { 4 } }");
  EXPECT_EQ(Text("Flatten", 0, {b(), Dbl(-1e300)}), "{ { 1, { 2, 3 } }, { 4 } }");
  // Empty lists contribute nothing at any depth.
  EXPECT_EQ(Text("Flatten", 0, {L(L(), Num(1), L(L()))}), "{ 1 }");
  EXPECT_EQ(Text("Flatten", 0, {L(new NullPortion(porNUMBER), L(Num(1)))}),
            "{ Null(NUMBER), 1 }");
}

TEST_F(ListsTest, ShapesAreComparedWithoutRecursion) {
  // Deep enough that one stack frame or more per level could exhaust the stack.
  const int depth = 20000;
  Portion *a = Num(1), *b = Num(2);
  for (int i = 0; i < depth; ++i) {
    a = L(a);
    b = L(b);
  }
  // Ownership is taken only after the loop, when a and b point at the outermost lists that hold
  // all the others.
  std::unique_ptr<Portion> x(a), y(b);
  // The innermost values are 1 and 2, so only the shape can make this true.
  EXPECT_TRUE(ListDimCheck(x.get(), y.get()));
  // Flatten gets a copy, since Args deletes its argument and x still owns the original.
  EXPECT_EQ(Text("Flatten", 0, {x->ValCopy()}), "{ 1 }");
}

// Ties fix the algorithm: for keys 1, 1, 1, 1, 0 the expected order is what an exchange across a
// gap of 4 leaves. "e" trades places with "a", and the three between them do not move.
TEST_F(ListsTest, SortIsThatShellSort) {
  EXPECT_EQ(Text("Sort", 0, {L(Num(3), Num(1), Num(2))}), "{ 1, 2, 3 }");
  // The second list holds the keys: 1 belongs to 20, 2 to 30 and 3 to 10.
  EXPECT_EQ(Text("Sort", 2, {L(Num(10), Num(20), Num(30)), L(Num(3), Num(1), Num(2))}),
            "{ 20, 30, 10 }");
  // A stable sort would give { "e", "a", "b", "c", "d" }.
  EXPECT_EQ(Text("Sort", 2, {L(Txt("a"), Txt("b"), Txt("c"), Txt("d"), Txt("e")),
                             L(Num(1), Num(1), Num(1), Num(1), Num(0))}),
            "{ \"e\", \"b\", \"c\", \"d\", \"a\" }");
  // Order goes by character code, so capitals precede small letters, and a prefix precedes the
  // longer text.
  EXPECT_EQ(Text("Sort", 1, {L(Txt("b"), Txt("B"), Txt("ab"), Txt("a"))}),
            "{ \"B\", \"a\", \"ab\", \"b\" }");
  EXPECT_EQ(Text("Sort", 3, {L(Num(1), Num(2)), L(Txt("y"), Txt("x"))}), "{ 2, 1 }");
  EXPECT_EQ(Text("Sort", 0, {L(Dbl(1.0), Num(1))}), "{ 1.000000, 1 }");
  // With the line above, shows that 1 and 1.0 compare equal: neither order is changed.
  EXPECT_EQ(Text("Sort", 0, {L(Num(1), Dbl(1.0))}), "{ 1, 1.000000 }");
  EXPECT_EQ(Error("Sort", 2, {L(Num(1), Num(2)), L(Num(1), Num(2), Num(3))}),
            "Mismatching list dimensions");
  // The keys 2, 1 would call for a swap, so the unchanged list shows that the refusal comes before
  // anything moves.
  Args nested{L(Num(2), L(Num(1))), L(Num(2), Num(1))};
  EXPECT_EQ(ErrorOf([&] { Call("Sort", 2, nested); }), "Cannot sort a nested list");
  EXPECT_EQ(Str(nested[0]->OutputString()), "{ 2, { 1 } }");
  EXPECT_EQ(Error("Sort", 0, {L(Num(2), new NullPortion(porNUMBER))}),
            "Cannot sort a list holding null values");
}

TEST_F(ListsTest, VectorsAndMatrices) {
  EXPECT_EQ(Text("Dot", 0, {L(Num(1), Num(2), Num(3)), L(Num(4), Num(5), Num(6))}), "32");
  // One floating-point element makes the whole result floating-point: 4 + 10 = 14.000000.
  EXPECT_EQ(Text("Dot", 0, {L(Num(1), Dbl(2)), L(Num(4), Num(5))}), "14.000000");
  EXPECT_EQ(Text("Dot", 0, {L(), L()}), "0");
  EXPECT_EQ(Error("Dot", 0, {L(Num(1)), L(Num(1), Num(2))}), "Mismatched dimentionalities");
  EXPECT_EQ(Error("Dot", 0, {L(L(Num(1))), L(Num(1))}), "Can only operate on 1-D lists");

  // Of two equal maxima the first position is returned.
  EXPECT_EQ(Text("ArgMax", 0, {L(Num(1), Num(3), Num(3))}), "2");
  EXPECT_EQ(Text("ArgMax", 0, {L()}), "0");
  EXPECT_EQ(Text("ArgMax", 0, {L(Num(5))}), "1");
  // The elements differ by 1e-9, which counts as a tie, so the first one wins although 1 is
  // larger.
  EXPECT_EQ(Text("ArgMax", 0, {L(Dbl(0.999999999), Num(1))}), "1");
  EXPECT_EQ(Text("ArgMax", 0, {L(Num(1), Dbl(1.0 / 0.0), Num(2))}), "2");
  EXPECT_EQ(Error("ArgMax", 0, {L(Num(1), L(Num(2)))}), "Bad dimensionality");

  EXPECT_EQ(Text("Transpose", 0, {L(L(Num(1), Num(2), Num(3)), L(Num(4), Num(5), Num(6)))}),
            "{ { 1, 4 }, { 2, 5 }, { 3, 6 } }");
  // Two rows without columns turn into no rows at all.
  EXPECT_EQ(Text("Transpose", 0, {L(L(), L())}), "{  }");
  EXPECT_EQ(Error("Transpose", 0, {L(L(Num(1), Num(2)), L(Num(3)))}), "Bad dimensionality");

  EXPECT_EQ(Text("Inverse", 0, {L(L(Num(2), Num(0)), L(Num(0), Num(4)))}),
            "{ { 1/2, 0 }, { 0, 1/4 } }");
  // A single floating-point entry moves the whole inverse out of exact arithmetic.
  EXPECT_EQ(Text("Inverse", 0, {L(L(Num(2), Num(0)), L(Num(0), Dbl(4)))}),
            "{ { 0.500000, 0.000000 }, { 0.000000, 0.250000 } }");
  EXPECT_EQ(Error("Inverse", 0, {L(L(Num(1), Num(2)))}), "Not a square matrix");
  EXPECT_EQ(Error("Inverse", 0, {L(L(Num(1), Num(2)), L(Num(2)))}), "Bad dimensionality");
  // The second row is twice the first: 1 * 4 - 2 * 2 = 0.
  EXPECT_EQ(Error("Inverse", 0, {L(L(Num(1), Num(2)), L(Num(2), Num(4)))}),
            "Attempted to invert a singular matrix");
  EXPECT_EQ(Text("Inverse", 0, {L()}), "{  }");
}

}  // namespace
