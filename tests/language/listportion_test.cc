/*
 * Builds list values of numbers, texts and nested lists, changes them, and compares their type,
 * depth, printed form and error messages with the expected ones. Much of it follows who sees a
 * change: a reference copy shares the elements of its source, while a value copy stays apart from
 * it. A list takes over the items given to Append and Insert, even those it refuses, so the tests
 * pass newly made values and hold on to the lists, the copies and whatever Remove hands back.
 * Positions count from 1.
 */
#include "language/listportion.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "language/zemstatus.h"

namespace {

std::string Str(const gText &t) { return std::string(t); }

// Goes through Output, which follows the write settings. OutputString lays a list out in one fixed
// way, so the tests check the two separately.
std::string Printed(const Portion &value) {
  gStringOutput out;
  value.Output(out);
  return Str(out.Text());
}

// The two overloads keep whole numbers and doubles apart: Num(1) and Num(1.0) give values that do
// not compare equal.
Portion *Num(int n) { return new NumberPortion(gNumber(n)); }
Portion *Num(double x) { return new NumberPortion(gNumber(x)); }

// A list of the given numbers.
ListPortion *Numbers(std::initializer_list<int> values) {
  auto *list = new ListPortion;
  // The first number gives the list its type. With no values at all the result stays untyped.
  for (int v : values) list->Append(Num(v));
  return list;
}

// The message of the zemRuntimeError that f throws.
template <class F>
std::string ErrorOf(F f) {
  // An exception of another type is not caught here and fails the test that called.
  try {
    f();
  } catch (const zemRuntimeError &e) {
    return Str(e.Message());
  }
  // A text no expected message equals, so a call that raises nothing fails the comparison.
  return "no error";
}

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // The settings are static members of Portion and outlive a test, so they are put back both
  // before and after each one. The expected layouts rest on these values: one line per list, an
  // indent of 2, and braces, commas and quotes shown.
  static void Reset() {
    Portion::SetWriteWidth(0);
    Portion::SetWriteDecimals(6);
    Portion::SetWriteExpmode(false);
    Portion::SetWriteQuote(true);
    Portion::SetWriteListBraces(true);
    Portion::SetWriteListCommas(true);
    Portion::SetWriteListLF(0);
    Portion::SetWriteListIndent(2);
  }
};

TEST_F(ListTest, EmptyListIsUntypedOfDepthOne) {
  ListPortion l;
  EXPECT_TRUE(l.Spec() == PortionSpec(porUNDEFINED, 1, false));
  EXPECT_EQ(l.Length(), 0);
  // A position outside the list gives null instead of an error, and 0 is outside just as 1 is when
  // the list is empty.
  EXPECT_EQ(l[1], nullptr);
  EXPECT_EQ(l[0], nullptr);
  EXPECT_EQ(l.SubscriptCopy(1), nullptr);
  EXPECT_EQ(l.Remove(1), nullptr);
}

TEST_F(ListTest, TypeMismatchDeletesTheItemAndKeepsTheList) {
  std::unique_ptr<ListPortion> l(Numbers({1, 2}));
  EXPECT_EQ(ErrorOf([&] { l->Append(new TextPortion("a")); }),
            "Type mismatch in list; list type = NUMBER, item type = TEXT");
  EXPECT_EQ(l->Length(), 2);
  EXPECT_TRUE(l->Spec() == PortionSpec(porNUMBER, 1));
  // A list of another type mismatches too; the item's type is its
  // element type.
  ListPortion *texts = new ListPortion;
  texts->Append(new TextPortion("t"));
  // The refused list is not freed here, because Append has deleted it by the time the error
  // arrives.
  EXPECT_EQ(ErrorOf([&] { l->Append(texts); }),
            "Type mismatch in list; list type = NUMBER, item type = TEXT");
  EXPECT_EQ(l->Length(), 2);
}

TEST_F(ListTest, NullItemsStandForTheirType) {
  ListPortion first;
  // A null value fills a place and sets the type of an untyped list just as a number would.
  first.Append(new NullPortion(porNUMBER));
  EXPECT_TRUE(first.Spec() == PortionSpec(porNUMBER, 1));
  first.Append(Num(3));
  EXPECT_EQ(first.Length(), 2);

  std::unique_ptr<ListPortion> l(Numbers({1}));
  l->Append(new NullPortion(porNUMBER));
  EXPECT_EQ(l->Length(), 2);
  EXPECT_EQ(ErrorOf([&] { l->Append(new NullPortion(porTEXT)); }),
            "Type mismatch in list; list type = NUMBER, item type = TEXT");
}

TEST_F(ListTest, UntypedItems) {
  // An empty list goes into a typed list and takes its type.
  std::unique_ptr<ListPortion> l(Numbers({1}));
  auto *empty = new ListPortion;
  // The list stores the item itself and not a copy, so the pointer still reaches it and shows the
  // type it took on the way in.
  l->Append(empty);
  EXPECT_TRUE(empty->Spec() == PortionSpec(porNUMBER, 1));
  EXPECT_TRUE(l->Spec() == PortionSpec(porNUMBER, 2));
  // An untyped list into an untyped list leaves both untyped.
  ListPortion u;
  // The depth grows to 2 although no type is known yet.
  u.Append(new ListPortion);
  EXPECT_TRUE(u.Spec() == PortionSpec(porUNDEFINED, 2));
  // A later typed element sets the outer type, never the inner one.
  u.Append(Numbers({5}));
  EXPECT_TRUE(u.Spec() == PortionSpec(porNUMBER, 2));
  EXPECT_TRUE(u[1]->Spec() == PortionSpec(porUNDEFINED, 1));
}

TEST_F(ListTest, ElementTypeNeverWidens) {
  ListPortion l;
  // The first item fixes the set of types the list admits, here NUMBER and TEXT. A later item fits
  // if it shares a type with that set, and the set itself stays as it was.
  l.Append(new NullPortion(porNUMBER | porTEXT));
  EXPECT_TRUE(l.Spec() == PortionSpec(porNUMBER | porTEXT, 1));
  l.Append(new TextPortion("x"));  // intersects: fits
  l.Append(Num(1));
  EXPECT_TRUE(l.Spec() == PortionSpec(porNUMBER | porTEXT, 1));
}

TEST_F(ListTest, RemoveRecomputesDepthAndKeepsType) {
  ListPortion l;
  l.Append(Numbers({1}));
  EXPECT_EQ(l.Spec().Depth, 2u);
  // Remove passes ownership of the item to the caller.
  std::unique_ptr<Portion> sub(l.Remove(1));
  // With the inner list gone the depth falls from 2 to 1, but the type stays NUMBER even though
  // nothing is left.
  EXPECT_TRUE(l.Spec() == PortionSpec(porNUMBER, 1));
  EXPECT_EQ(l.Length(), 0);
  EXPECT_EQ(Str(sub->OutputString()), "{ 1 }");

  // Mixed depths: {1, {2}, {{3}}}; removing the deepest leaves depth 2.
  ListPortion m;
  m.Append(Num(1));
  m.Append(Numbers({2}));
  auto *deep = new ListPortion;
  deep->Append(Numbers({3}));
  m.Append(deep);
  // The depth is one more than that of the deepest item: the items have depths 0, 1 and 2, which
  // gives 3.
  EXPECT_EQ(m.Spec().Depth, 3u);
  std::unique_ptr<Portion> gone(m.Remove(3));
  EXPECT_EQ(m.Spec().Depth, 2u);
  // A position past the end removes nothing and leaves the depth alone.
  EXPECT_EQ(m.Remove(7), nullptr);
  EXPECT_EQ(m.Spec().Depth, 2u);
}

TEST_F(ListTest, InsertClampsAndReturnsThePosition) {
  std::unique_ptr<ListPortion> l(Numbers({1, 2}));
  EXPECT_EQ(l->Insert(Num(0), 0), 1);
  // The list has three elements here, so position 8 is cut down to 4, one past the end.
  EXPECT_EQ(l->Insert(Num(9), l->Length() + 5), 4);
  EXPECT_EQ(l->Insert(Num(5), -3), 1);
  // Puts 7 into { 5, 0, 1, 2, 9 } at place 3, and the elements from there on move up by one.
  EXPECT_EQ(l->Insert(Num(7), 3), 3);
  EXPECT_EQ(l->Append(Num(8)), 7);
  EXPECT_EQ(Str(l->OutputString()), "{ 5, 0, 7, 1, 2, 9, 8 }");
}

TEST_F(ListTest, Copies) {
  ListPortion typed;
  typed.SetDataType(porTEXT);
  std::unique_ptr<Portion> copy(typed.ValCopy());
  EXPECT_TRUE(copy->Spec() == PortionSpec(porTEXT, 1));
  EXPECT_FALSE(copy->IsReference());

  std::unique_ptr<ListPortion> l(Numbers({1, 2}));
  l->Append(Numbers({3}));
  std::unique_ptr<ListPortion> val(static_cast<ListPortion *>(l->ValCopy()));
  std::unique_ptr<ListPortion> ref(static_cast<ListPortion *>(l->RefCopy()));
  EXPECT_TRUE(ref->IsReference());
  EXPECT_EQ(ref->Referent(), l.get());
  EXPECT_TRUE(ref->Spec() == l->Spec());
  // The append goes through the reference copy into l, which grows to four elements. The value
  // copy taken before keeps its three.
  ref->Append(Num(4));
  EXPECT_EQ(l->Length(), 4);
  EXPECT_EQ(val->Length(), 3);
  // Writes into an element of the value copy, and the next line checks that l still starts with 1.
  static_cast<NumberPortion *>((*val)[1])->SetValue(gNumber(100));
  EXPECT_EQ(Str(l->OutputString()), "{ 1, 2, { 3 }, 4 }");
  EXPECT_EQ(Str(val->OutputString()), "{ 100, 2, { 3 } }");
  EXPECT_TRUE(val->Spec() == PortionSpec(porNUMBER, 2));

  // The list constructor copies the given elements.
  gList<Portion *> raw;
  // Both values stay owned by these pointers, so the list must hold copies of its own or they
  // would be deleted twice.
  std::unique_ptr<Portion> a(Num(1)), b(new NullPortion(porNUMBER));
  raw.Append(a.get());
  raw.Append(b.get());
  ListPortion built(raw);
  EXPECT_EQ(built.Length(), 2);
  EXPECT_NE(built[1], a.get());
  EXPECT_TRUE(built.Spec() == PortionSpec(porNUMBER, 1));
}

TEST_F(ListTest, SubscriptCopyOfAReferenceCopyChangesTheList) {
  std::unique_ptr<ListPortion> l(Numbers({1, 2}));
  std::unique_ptr<Portion> ref(l->RefCopy());
  // An element taken through a reference copy is itself a reference, so setting it to 20 writes
  // into l.
  std::unique_ptr<Portion> viaRef(static_cast<ListPortion *>(ref.get())->SubscriptCopy(2));
  EXPECT_TRUE(viaRef->IsReference());
  static_cast<NumberPortion *>(viaRef.get())->SetValue(gNumber(20));
  // The same call on the plain list gives a separate value, so the 10 set below does not reach the
  // list.
  std::unique_ptr<Portion> viaPlain(l->SubscriptCopy(1));
  EXPECT_FALSE(viaPlain->IsReference());
  static_cast<NumberPortion *>(viaPlain.get())->SetValue(gNumber(10));
  EXPECT_EQ(Str(l->OutputString()), "{ 1, 20 }");
}

TEST_F(ListTest, ReferenceCopyOutlivesItsList) {
  auto *l = Numbers({1, 2});
  std::unique_ptr<ListPortion> ref(static_cast<ListPortion *>(l->RefCopy()));
  std::unique_ptr<Portion> element(ref->SubscriptCopy(1));
  // The elements live on as long as the reference copy or the copied element needs them.
  delete l;
  EXPECT_EQ(Str(ref->OutputString()), "{ 1, 2 }");
  ref->Append(Num(3));
  // With its source gone, the reference copy stands for itself.
  EXPECT_EQ(ref->Referent(), ref.get());
  EXPECT_EQ(Str(element->OutputString()), "1");
}

TEST_F(ListTest, FlushAndAssignFrom) {
  std::unique_ptr<ListPortion> l(Numbers({1, 2}));
  l->Append(Numbers({3}));
  // Flush drops the elements and so the depth goes back to 1, but the type NUMBER stays.
  l->Flush();
  EXPECT_TRUE(l->Spec() == PortionSpec(porNUMBER, 1));

  ListPortion target;
  std::unique_ptr<ListPortion> source(Numbers({4, 5}));
  target.AssignFrom(*source);
  EXPECT_TRUE(target.Spec() == PortionSpec(porNUMBER, 1));
  static_cast<NumberPortion *>(target[1])->SetValue(gNumber(0));
  EXPECT_EQ(Str(source->OutputString()), "{ 4, 5 }");
  // An empty typed source types an untyped target.
  ListPortion untyped, typedEmpty;
  typedEmpty.SetDataType(porTEXT);
  untyped.AssignFrom(typedEmpty);
  EXPECT_TRUE(untyped.Spec() == PortionSpec(porTEXT, 1));
  // Assigning a list to a copy sharing its rep keeps the elements.
  std::unique_ptr<ListPortion> ref(static_cast<ListPortion *>(source->RefCopy()));
  // Both sides share the same elements, so emptying source before reading ref would lose them.
  source->AssignFrom(*ref);
  EXPECT_EQ(Str(source->OutputString()), "{ 4, 5 }");
}

TEST_F(ListTest, ContainsAndIsInteger) {
  std::unique_ptr<ListPortion> l(Numbers({1, 2}));
  NumberPortion two(gNumber(2)), twoFloat(gNumber(2.0)), three(gNumber(3));
  EXPECT_TRUE(l->Contains(&two));
  // The whole number 2 and the double 2.0 differ for Contains, although IsInteger accepts 2.0 as
  // integral.
  EXPECT_FALSE(l->Contains(&twoFloat));
  EXPECT_FALSE(l->Contains(&three));

  const struct {
    ListPortion *list;
    bool integral;
  } cases[] = {
      {[] {
         auto *x = Numbers({1});
         x->Append(Numbers({2, 3}));
         return x;
       }(),
       true},
      {[] {
         auto *x = Numbers({1});
         // One fractional element makes the whole list not integral.
         x->Append(Num(2.5));
         return x;
       }(),
       false},
      {[] {
         auto *x = Numbers({1});
         x->Append(Num(2.0));  // an integral double
         // A null of type NUMBER does not count against the list.
         x->Append(new NullPortion(porNUMBER));
         return x;
       }(),
       true},
      {[] {
         auto *x = new ListPortion;
         // An empty list has only its type to go by: NUMBER passes, while the untyped list in the
         // next case does not.
         x->SetDataType(porNUMBER);
         return x;
       }(),
       true},
      {new ListPortion, false},
      {[] {
         auto *x = new ListPortion;
         x->Append(new TextPortion("a"));
         return x;
       }(),
       false},
      {[] {
         auto *x = Numbers({1});
         x->Append(new ListPortion);  // typed NUMBER on insertion
         return x;
       }(),
       true},
  };
  for (const auto &c : cases) {
    // Takes over the list built for the case, so that it is freed even when the check fails.
    std::unique_ptr<ListPortion> list(c.list);
    SCOPED_TRACE(Str(list->OutputString()));
    EXPECT_EQ(list->IsInteger(), c.integral);
  }
}

TEST_F(ListTest, PrintsTheLayouts) {
  std::unique_ptr<ListPortion> flat(Numbers({1, 2, 3}));
  std::unique_ptr<ListPortion> nested(new ListPortion);
  nested->Append(Numbers({1, 2}));
  nested->Append(Numbers({3}));
  ListPortion emptyNumber;
  emptyNumber.SetDataType(porNUMBER);
  ListPortion untyped;

  EXPECT_EQ(Printed(*flat), "{ 1, 2, 3 }");
  EXPECT_EQ(Printed(*nested), "{ { 1, 2 }, { 3 } }");
  // Printed through Output, an empty list shows its type in place of elements.
  EXPECT_EQ(Printed(emptyNumber), "{ (NUMBER) }");
  EXPECT_EQ(Printed(untyped), "{ (UNDEFINED) }");

  // The setting is the depth down to which elements get lines of their own. At 1 the outer list
  // breaks and the inner ones stay on one line; at 2 the inner ones break as well.
  Portion::SetWriteListLF(1);
  EXPECT_EQ(Printed(*nested), "{ { 1, 2 },\n  { 3 } }");
  EXPECT_EQ(Printed(emptyNumber), "{  (NUMBER) }");  // 1 * 2 - 1 blanks
  Portion::SetWriteListLF(2);
  // The indent grows with the depth: the inner 2 stands at 2 * 2 blanks and the second inner list
  // at 1 * 2.
  EXPECT_EQ(Printed(*nested), "{ { 1,\n    2 },\n  { 3 } }");
  Portion::SetWriteListIndent(0);
  EXPECT_EQ(Printed(untyped), "{ (UNDEFINED) }");  // no negative run of blanks
  Portion::SetWriteListIndent(3);
  // An indent of 3 gives 1 * 3 - 1 blanks on top of the usual one, three in all.
  EXPECT_EQ(Printed(untyped), "{   (UNDEFINED) }");

  Portion::SetWriteListLF(0);
  Portion::SetWriteListIndent(2);
  Portion::SetWriteListBraces(false);
  Portion::SetWriteListCommas(false);
  std::unique_ptr<ListPortion> two(Numbers({1, 2}));
  // A blank takes the place of each brace and comma, so the text is as wide as "{ 1, 2 }".
  EXPECT_EQ(Printed(*two), "  1  2  ");
}

TEST_F(ListTest, ElementsPrintUnderTheSettings) {
  std::unique_ptr<ListPortion> l(new ListPortion);
  l->Append(new TextPortion("a"));
  l->Append(new NullPortion(porTEXT));
  EXPECT_EQ(Printed(*l), "{ \"a\", Null(TEXT) }");
  Portion::SetWriteQuote(false);
  EXPECT_EQ(Printed(*l), "{ a, Null(TEXT) }");
  // The elements still follow the quote setting here. What OutputString fixes is the layout of the
  // list around them.
  EXPECT_EQ(Str(l->OutputString()), "{ a, Null(TEXT) }");

  Portion::SetWriteDecimals(2);
  std::unique_ptr<ListPortion> reals(new ListPortion);
  reals->Append(Num(0.5));
  EXPECT_EQ(Printed(*reals), "{ 0.50 }");
  gStringOutput out;
  // Streaming a Portion pointer prints the value it points to, not the address.
  out << static_cast<Portion *>(reals.get());
  EXPECT_EQ(Str(out.Text()), "{ 0.50 }");
}

TEST_F(ListTest, OutputStringIgnoresTheSettings) {
  ListPortion empty;
  // Unlike Output, this form does not name the type of an empty list.
  EXPECT_EQ(Str(empty.OutputString()), "{  }");
  std::unique_ptr<ListPortion> nested(new ListPortion);
  nested->Append(Numbers({1, 2}));
  nested->Append(new ListPortion);
  Portion::SetWriteListBraces(false);
  Portion::SetWriteListLF(3);
  EXPECT_EQ(Str(nested->OutputString()), "{ { 1, 2 }, {  } }");
}

TEST_F(ListTest, Equality) {
  // Frees both values after the comparison, so the cases can be written with new values in place.
  auto eq = [](Portion *a, Portion *b) {
    std::unique_ptr<Portion> x(a), y(b);
    bool found = false;
    return PortionEqual(x.get(), y.get(), found);
  };
  EXPECT_TRUE(eq(Numbers({1, 2}), Numbers({1, 2})));
  EXPECT_FALSE(eq(Numbers({1, 2}), Numbers({1, 2, 3})));
  EXPECT_FALSE(eq(Numbers({1, 2}), Numbers({2, 1})));
  EXPECT_FALSE(eq(Num(1), Num(1.0)));
  EXPECT_TRUE(eq(Num(1.5), Num(1.5)));
  EXPECT_TRUE(eq(new TextPortion("a"), new TextPortion("a")));
  EXPECT_FALSE(eq(new TextPortion("a"), new TextPortion("A")));
  // 2 is a truth value of its own, equal to itself but not to true.
  EXPECT_TRUE(eq(new BoolPortion(2), new BoolPortion(2)));
  EXPECT_FALSE(eq(new BoolPortion(true), new BoolPortion(2)));
  EXPECT_FALSE(eq(Num(1), new TextPortion("1")));
  // Two nulls are not equal even when their types agree, and neither are two output values on the
  // same stream.
  EXPECT_FALSE(eq(new NullPortion(porNUMBER), new NullPortion(porNUMBER)));
  EXPECT_FALSE(eq(new OutputPortion(&gNullOut), new OutputPortion(&gNullOut)));

  auto nested = [](int last) {
    auto *x = Numbers({1});
    x->Append(Numbers({2, last}));
    return x;
  };
  EXPECT_TRUE(eq(nested(3), nested(3)));
  EXPECT_FALSE(eq(nested(3), nested(4)));

  bool found = true;
  NumberPortion n(gNumber(1));
  TextPortion t("1");
  EXPECT_FALSE(PortionEqual(&n, &t, found));
  EXPECT_TRUE(found);  // untouched when the specs differ
  EXPECT_TRUE(PortionEqual(&n, &n, found));
  EXPECT_TRUE(found);

  PrecisionPortion p(0), q(0);
  // Set to true beforehand, so the check below shows that the call cleared it before raising the
  // error.
  found = true;
  EXPECT_EQ(ErrorOf([&] { PortionEqual(&p, &q, found); }), "Internal error in PortionEqual()");
  EXPECT_FALSE(found);
  ReferencePortion r("x"), s("x");
  EXPECT_EQ(ErrorOf([&] { PortionEqual(&r, &s, found); }), "Internal error in PortionEqual()");
  // Every pair is compared, so a later incomparable pair still raises.
  ListPortion a, b;
  // The two nulls already make the lists unequal. Stopping there would return false and hide the
  // precision values behind them, which cannot be compared.
  a.Append(new NullPortion(porPRECISION));
  b.Append(new NullPortion(porPRECISION));
  a.Append(new PrecisionPortion(0));
  b.Append(new PrecisionPortion(1));
  EXPECT_EQ(ErrorOf([&] { PortionEqual(&a, &b, found); }), "Internal error in PortionEqual()");
}

TEST_F(ListTest, BelongsToGameLooksAtEveryDepth) {
  std::unique_ptr<ListPortion> l(Numbers({1}));
  l->Append(Numbers({2}));
  // Numbers carry no game: they are what a null game matches.
  EXPECT_TRUE(l->BelongsToGame(nullptr));
  // Its address serves as a game that no value belongs to.
  int fake;
  EXPECT_FALSE(l->BelongsToGame(&fake));
  ListPortion empty;
  // Without elements there is nothing to match, so even the null game gets false.
  EXPECT_FALSE(empty.BelongsToGame(nullptr));
}

// Deeply nested lists are copied, printed, compared, searched and deleted
// without recursion on the machine stack.
TEST_F(ListTest, DeepNesting) {
  constexpr int depth = 100000;
  auto build = [] {
    auto *l = Numbers({1});
    // Wraps the list once per round, so the innermost { 1 } ends up inside depth further lists.
    for (int i = 0; i < depth; ++i) {
      auto *outer = new ListPortion;
      outer->Append(l);
      l = outer;
    }
    return l;
  };
  std::unique_ptr<ListPortion> a(build());
  EXPECT_EQ(a->Spec().Depth, static_cast<unsigned>(depth + 1));
  std::unique_ptr<ListPortion> b(static_cast<ListPortion *>(a->ValCopy()));
  EXPECT_TRUE(b->Spec() == a->Spec());
  bool found = false;
  EXPECT_TRUE(PortionEqual(a.get(), b.get(), found));
  EXPECT_TRUE(a->IsInteger());
  int fake;
  EXPECT_FALSE(a->BelongsToGame(&fake));
  EXPECT_FALSE(a->MatchGameElement(&fake));
  // Each of the depth + 1 lists adds "{ " and " }", four characters, and the number adds one: 4 *
  // 100001 + 1 = 400005.
  EXPECT_EQ(Printed(*a).size(), static_cast<size_t>(4 * (depth + 1) + 1));
  EXPECT_EQ(a->OutputString().Length(), 4 * (depth + 1) + 1);
  b->Flush();
  EXPECT_EQ(b->Spec().Depth, 1u);
}

}  // namespace

namespace {

// A value copy and its source never see each other's changes, whichever
// of the two is changed and however; a reference copy of either sees the
// changes made through it.
TEST_F(ListTest, ValueCopiesStayApart) {
  using Change = void (*)(ListPortion &);
  // Each entry pairs a change with the text that { 1, { 2, 3 } } must give after it.
  const struct {
    const char *what;
    Change change;
    const char *changed;
  } changes[] = {
      {"append", [](ListPortion &l) { l.Append(Num(9)); }, "{ 1, { 2, 3 }, 9 }"},
      {"insert", [](ListPortion &l) { l.Insert(Num(9), 1); }, "{ 9, 1, { 2, 3 } }"},
      {"remove", [](ListPortion &l) { delete l.Remove(1); }, "{ { 2, 3 } }"},
      {"flush", [](ListPortion &l) { l.Flush(); }, "{  }"},
      {"element",
       [](ListPortion &l) { static_cast<NumberPortion *>(l[1])->SetValue(gNumber(9)); },
       "{ 9, { 2, 3 } }"},
      {"nested element",
       [](ListPortion &l) {
         // Subscripting through a reference copy gives a reference to the inner list, so the
         // append lands inside l. Taken from l directly, it could change just a separate value.
         std::unique_ptr<Portion> ref(l.RefCopy());
         std::unique_ptr<Portion> inner(static_cast<ListPortion *>(ref.get())->SubscriptCopy(2));
         static_cast<ListPortion *>(inner.get())->Append(Num(9));
       },
       "{ 1, { 2, 3, 9 } }"},
      {"assign",
       [](ListPortion &l) {
         std::unique_ptr<ListPortion> other(Numbers({7}));
         l.AssignFrom(*other);
       },
       "{ 7 }"},
  };
  for (const auto &c : changes) {
    SCOPED_TRACE(c.what);
    // The source and the copy swap roles, since a change to either could leak into the other.
    for (bool changeTheCopy : {false, true}) {
      std::unique_ptr<ListPortion> source(Numbers({1}));
      source->Append(Numbers({2, 3}));
      std::unique_ptr<ListPortion> copy(static_cast<ListPortion *>(source->ValCopy()));
      ListPortion &changed = changeTheCopy ? *copy : *source;
      const ListPortion &kept = changeTheCopy ? *source : *copy;
      std::unique_ptr<ListPortion> ref(static_cast<ListPortion *>(changed.RefCopy()));
      // The change is made through a reference copy, so it must reach the list behind ref and stop
      // there.
      c.change(*ref);
      EXPECT_EQ(Str(changed.OutputString()), c.changed);
      EXPECT_EQ(Str(kept.OutputString()), "{ 1, { 2, 3 } }");
      // And a copy of the changed list is apart from it in turn.
      std::unique_ptr<Portion> again(changed.ValCopy());
      // Makes the change a second time, now directly. What is checked is the copy from before,
      // which must still show the first result.
      c.change(changed);
      EXPECT_EQ(Str(again->OutputString()), c.changed);
    }
  }
}

// A reference copy of an element, held while the list is copied, changes
// the list and never the copy: the copy is made apart.
TEST_F(ListTest, CopyWhileAnElementIsHeld) {
  std::unique_ptr<ListPortion> l(Numbers({1}));
  l->Append(Numbers({2}));
  std::unique_ptr<ListPortion> ref(static_cast<ListPortion *>(l->RefCopy()));
  std::unique_ptr<Portion> first(ref->SubscriptCopy(1));
  std::unique_ptr<Portion> inner(ref->SubscriptCopy(2));
  // Refers to the 2 inside the inner list, two levels down, so writing to it changes l without
  // going through l.
  std::unique_ptr<Portion> deep(static_cast<ListPortion *>(inner.get())->SubscriptCopy(1));
  // Must not share elements with l, because the held references can still write into those without
  // the list taking part.
  std::unique_ptr<Portion> copy(l->ValCopy());
  static_cast<NumberPortion *>(first.get())->SetValue(gNumber(10));
  static_cast<NumberPortion *>(deep.get())->SetValue(gNumber(20));
  EXPECT_EQ(Str(l->OutputString()), "{ 10, { 20 } }");
  EXPECT_EQ(Str(copy->OutputString()), "{ 1, { 2 } }");
  // Once the references are gone, copies share again and still stay apart.
  first.reset();
  deep.reset();
  inner.reset();
  std::unique_ptr<Portion> later(l->ValCopy());
  // With the element references released, this append reaches l through ref but not the copy just
  // made.
  ref->Append(Num(3));
  EXPECT_EQ(Str(later->OutputString()), "{ 10, { 20 } }");
  EXPECT_EQ(Str(l->OutputString()), "{ 10, { 20 }, 3 }");
}

TEST_F(ListTest, ConcatenationTakesOverOnlyWhatNoOneHolds) {
  // A value no one else holds gives its elements up.
  std::unique_ptr<ListPortion> fresh(Numbers({1, 2}));
  std::unique_ptr<ListPortion> tail(Numbers({3}));
  // The elements of fresh may have moved into the result, so fresh is not looked at again. The
  // second operand keeps its own.
  std::unique_ptr<ListPortion> joined(ListPortion::Concatenation(*fresh, *tail));
  EXPECT_EQ(Str(joined->OutputString()), "{ 1, 2, 3 }");
  EXPECT_EQ(Str(tail->OutputString()), "{ 3 }");

  // One whose elements another value shares keeps them, and so does that
  // value; so does one that a reference copy stands for.
  std::unique_ptr<ListPortion> shared(Numbers({1, 2}));
  std::unique_ptr<Portion> copy(shared->ValCopy());
  std::unique_ptr<Portion> ref(shared->RefCopy());
  std::unique_ptr<ListPortion> a(ListPortion::Concatenation(*shared, *tail));
  std::unique_ptr<ListPortion> b(
      ListPortion::Concatenation(*static_cast<ListPortion *>(ref.get()), *tail));
  // Growing one result shows that it is apart from the operands and from the other result.
  a->Append(Num(4));
  EXPECT_EQ(Str(a->OutputString()), "{ 1, 2, 3, 4 }");
  EXPECT_EQ(Str(b->OutputString()), "{ 1, 2, 3 }");
  EXPECT_EQ(Str(shared->OutputString()), "{ 1, 2 }");
  EXPECT_EQ(Str(copy->OutputString()), "{ 1, 2 }");

  // An element of the wrong type leaves even a sole value whole.
  std::unique_ptr<ListPortion> alone(Numbers({1}));
  ListPortion texts;
  texts.Append(new TextPortion("a"));
  // The types have to be checked before any element is taken from alone, or the failed join would
  // leave it empty.
  EXPECT_EQ(ErrorOf([&] { delete ListPortion::Concatenation(*alone, texts); }),
            "Type mismatch in list; list type = NUMBER, item type = TEXT");
  EXPECT_EQ(Str(alone->OutputString()), "{ 1 }");

  // An empty source gives an untyped start, whatever its own type.
  ListPortion emptyText;
  emptyText.SetDataType(porTEXT);
  ListPortion none;
  std::unique_ptr<ListPortion> empty(ListPortion::Concatenation(emptyText, none));
  EXPECT_TRUE(empty->Spec() == PortionSpec(porUNDEFINED, 1));
}

// A list inside that took no type on the way in is copied by insertion,
// which types the copy where the list was typed later.
TEST_F(ListTest, CopiesOfUntypedInnerLists) {
  ListPortion l;
  l.Append(new ListPortion);
  // The number types the outer list, while the empty list already inside stays untyped.
  l.Insert(Num(1), 1);  // {1, {}}, the inner list untyped
  // Subscripts and copies below go through const lists, so that reading cannot be taken for a
  // change.
  const ListPortion &read = l;
  EXPECT_TRUE(read[2]->Spec() == PortionSpec(porUNDEFINED, 1));
  std::unique_ptr<const ListPortion> copy(static_cast<ListPortion *>(read.ValCopy()));
  // The copy's inner list is typed NUMBER because the outer list already had that type when it was
  // put in. The original, checked next, must stay untyped.
  EXPECT_TRUE((*copy)[2]->Spec() == PortionSpec(porNUMBER, 1));
  EXPECT_TRUE(read[2]->Spec() == PortionSpec(porUNDEFINED, 1));
}

}  // namespace
