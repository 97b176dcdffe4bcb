#include "language/portion.h"

#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "language/jorvel.h"
#include "support/oracle.h"

namespace {

std::string Str(const gText &t) { return std::string(t); }

// What value->Output writes to a fresh string stream.
std::string Printed(const Portion &value) {
  gStringOutput out;
  value.Output(out);
  return Str(out.Text());
}

// Every test starts from this module's own settings and puts them back.
class PortionTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Portion::SetWriteWidth(0);
    Portion::SetWriteDecimals(6);
    Portion::SetWriteExpmode(false);
    Portion::SetWriteQuote(true);
    Portion::SetWriteListBraces(true);
    Portion::SetWriteListCommas(true);
    Portion::SetWriteListLF(0);
    Portion::SetWriteListIndent(2);
    Portion::SetWriteSolutionInfo(false);
    Portion::SetWriteSolutionNames(true);
  }
};

TEST_F(PortionTest, ScalarTexts) {
  const struct {
    Portion *value;
    const char *text;
  } cases[] = {
      {new NullPortion(porNUMBER), "Null(NUMBER)"},
      {new NullPortion(porNUMBER | porTEXT), "Null(NUMBER TEXT)"},
      {new NullPortion(porANYTYPE), "Null(ANYTYPE)"},
      {new ReferencePortion("x"), "(Reference) \"x\""},
      {new PrecisionPortion(0), "Float"},
      {new PrecisionPortion(1), "Rational"},
      {new PrecisionPortion(-3), "Rational"},
      {new TextPortion("say \"hi\""), "\"say \"hi\"\""},
      {new BoolPortion(true), "True"},
      {new BoolPortion(false), "False"},
      {new BoolPortion(2), "Unknown"},
      {new BoolPortion(7), "Unknown"},
      {new BoolPortion(-1), "Unknown"},
      {new NumberPortion(gRational(1, 3)), "1/3"},
      {new NumberPortion(gNumber(5)), "5"},
      {new OutputPortion(&gNullOut), "(Output)"},
      {new InputPortion(&gNullIn), "(Input)"},
  };
  for (const auto &c : cases) {
    std::unique_ptr<Portion> value(c.value);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Str(value->OutputString()), c.text);
    EXPECT_EQ(Printed(*value), c.text);
    EXPECT_FALSE(value->IsReference());
    EXPECT_EQ(value->Spec().Depth, 0u);
  }
}

TEST_F(PortionTest, Specs) {
  EXPECT_TRUE(NullPortion(porNUMBER).Spec() == PortionSpec(porNULL, 0, true));
  EXPECT_TRUE(ReferencePortion("x").Spec() == PortionSpec(porREFERENCE));
  EXPECT_TRUE(PrecisionPortion(0).Spec() == PortionSpec(porPRECISION));
  EXPECT_TRUE(NumberPortion(gNumber(1)).Spec() == PortionSpec(porNUMBER));
  EXPECT_TRUE(TextPortion("").Spec() == PortionSpec(porTEXT));
  EXPECT_TRUE(BoolPortion(true).Spec() == PortionSpec(porBOOLEAN));
  EXPECT_TRUE(OutputPortion(&gNullOut).Spec() == PortionSpec(porOUTPUT));
  EXPECT_TRUE(InputPortion(&gNullIn).Spec() == PortionSpec(porINPUT));
  EXPECT_EQ(NullPortion(porNODE).DataType(), porNODE);
}

TEST_F(PortionTest, TextWithoutQuotes) {
  Portion::SetWriteQuote(false);
  TextPortion t("a \"b\"");
  EXPECT_EQ(Str(t.OutputString()), "a \"b\"");
  EXPECT_EQ(Printed(t), "a \"b\"");
}

TEST_F(PortionTest, OutputAppliesTheSettingsAndTheStreamKeepsThem) {
  Portion::SetWriteWidth(10);
  Portion::SetWriteDecimals(3);
  gStringOutput out;
  NumberPortion(gNumber(2.5)).Output(out);
  EXPECT_EQ(Str(out.Text()), "     2.500");
  EXPECT_EQ(out.Width(), 10);
  EXPECT_EQ(out.Precision(), 3);
  EXPECT_EQ(out.FloatMode(), 'f');
  // Whatever prints next uses them.
  out.Clear();
  out << 1.25;
  EXPECT_EQ(Str(out.Text()), "     1.250");

  Portion::SetWriteExpmode(true);
  Portion::SetWriteWidth(0);
  out.Clear();
  TextPortion("t").Output(out);
  EXPECT_EQ(out.FloatMode(), 'e');
  EXPECT_EQ(out.Width(), 0);
  out.Clear();
  NumberPortion(gNumber(1234.5)).Output(out);
  EXPECT_EQ(Str(out.Text()), "1.234e+03");
  // An exact number ignores the real format.
  out.Clear();
  NumberPortion(gNumber(gRational(-7, 2))).Output(out);
  EXPECT_EQ(Str(out.Text()), "-7/2");
}

TEST_F(PortionTest, SetValueIsSeenThroughReferenceCopiesOnly) {
  NumberPortion n(gNumber(1));
  std::unique_ptr<Portion> ref(n.RefCopy());
  std::unique_ptr<Portion> val(n.ValCopy());
  std::unique_ptr<Portion> refref(ref->RefCopy());
  n.SetValue(gNumber(2));
  EXPECT_EQ(Str(ref->OutputString()), "2");
  EXPECT_EQ(Str(refref->OutputString()), "2");
  EXPECT_EQ(Str(val->OutputString()), "1");
  EXPECT_TRUE(ref->IsReference());
  EXPECT_TRUE(refref->IsReference());
  EXPECT_FALSE(val->IsReference());
  EXPECT_EQ(ref->Referent(), &n);
  EXPECT_EQ(refref->Referent(), &n);
  EXPECT_EQ(val->Referent(), val.get());
  EXPECT_EQ(n.Referent(), &n);
  // Writing through a reference copy changes the value it stands for.
  static_cast<NumberPortion *>(refref.get())->SetValue(gNumber(3));
  EXPECT_EQ(Str(n.OutputString()), "3");
  // A value copy of a reference copy is independent.
  std::unique_ptr<Portion> val2(ref->ValCopy());
  EXPECT_FALSE(val2->IsReference());
  n.SetValue(gNumber(4));
  EXPECT_EQ(Str(val2->OutputString()), "3");
}

// However a number is held (in the value itself or in a cell), every way
// in and out of a NUMBER value gives the number back unchanged, with its
// precision, and a reference copy shares it.
TEST_F(PortionTest, NumbersKeepTheirValueHoweverHeld) {
  const gNumber cases[] = {
      gNumber(0),
      gNumber(-7),
      gNumber(9223372036854775807L),        // the largest word
      gNumber(-9223372036854775807L - 1),  // beyond a word's magnitude
      gNumber(gRational(1, 3)),
      gNumber(gRational(gInteger::FromInt128(static_cast<__int128>(1) << 80), gInteger(1))),
      gNumber(0.5),
      gNumber(-0.0),
      gNumber(3.0),
  };
  for (const gNumber &x : cases) {
    SCOPED_TRACE(Str(ToText(x)));
    auto same = [&x](const gNumber &y) {
      return y.Precision() == x.Precision() && Str(ToText(y)) == Str(ToText(x));
    };
    NumberPortion n(x);
    EXPECT_TRUE(same(n.Number()));
    NumberPortion taken{gNumber(x)};
    EXPECT_TRUE(same(taken.Number()));
    EXPECT_EQ(Str(n.OutputString()), Str(ToText(x)));
    std::unique_ptr<NumberPortion> val(static_cast<NumberPortion *>(n.ValCopy()));
    EXPECT_TRUE(same(val->Number()));
    // A reference copy made now shares the number, which a reference from
    // Value() taken before it still reads.
    const gNumber &held = n.Value();
    std::unique_ptr<NumberPortion> ref(static_cast<NumberPortion *>(n.RefCopy()));
    EXPECT_TRUE(same(ref->Number()));
    ref->SetValue(gNumber(42));
    EXPECT_EQ(Str(ToText(held)), "42");
    EXPECT_EQ(Str(n.OutputString()), "42");
    EXPECT_TRUE(same(val->Value()));
    // Setting the plain copy leaves the value, and takes any number.
    val->SetValue(gNumber(gRational(2, 7)));
    EXPECT_EQ(Str(val->OutputString()), "2/7");
    val->SetValue(x);
    EXPECT_TRUE(same(val->Number()));
  }
}

// A shared number changes kind as it is assigned through the value and its
// reference copies (word integers, doubles, fractions, integers beyond a
// word, in every order): every holder reads each number with its
// precision, copies by value stay as they were taken, and a reference from
// Value() taken on the way follows every later assignment.
TEST_F(PortionTest, SharedNumbersFollowEveryAssignment) {
  const gNumber big(gRational(gInteger::FromInt128(static_cast<__int128>(1) << 80), gInteger(1)));
  const gNumber sequence[] = {gNumber(3),   gNumber(2.5), gNumber(-4), gNumber(gRational(1, 3)),
                              gNumber(7),   gNumber(0.0), big,         gNumber(9223372036854775807L),
                              gNumber(-1.5), gNumber(0)};
  auto same = [](const gNumber &x, const gNumber &y) {
    return x.Precision() == y.Precision() && Str(ToText(x)) == Str(ToText(y));
  };
  // pin: the step before which Value() is taken (-1: never).
  for (int pin : {-1, 0, 1, 3, 6}) {
    SCOPED_TRACE(pin);
    auto *n = new NumberPortion(gNumber(1));
    std::unique_ptr<NumberPortion> ref(static_cast<NumberPortion *>(n->RefCopy()));
    const gNumber *held = nullptr;
    gNumber before = n->Number();
    std::unique_ptr<NumberPortion> copy(static_cast<NumberPortion *>(n->ValCopy()));
    for (int k = 0; k < static_cast<int>(std::size(sequence)); ++k) {
      const gNumber &x = sequence[k];
      SCOPED_TRACE(Str(ToText(x)));
      if (k == pin) held = &n->Value();
      // Through the value or its reference copy, a number copied or taken over.
      NumberPortion *target = k % 2 ? ref.get() : n;
      if (k % 3)
        target->SetValue(x);
      else
        target->SetValue(gNumber(x));
      EXPECT_TRUE(same(n->Number(), x));
      EXPECT_TRUE(same(ref->Number(), x));
      EXPECT_EQ(Str(n->OutputString()), Str(ToText(x)));
      if (held) {
        EXPECT_TRUE(same(*held, x));
      }
      EXPECT_TRUE(same(copy->Number(), before));
      before = x;
      copy.reset(static_cast<NumberPortion *>(ref->ValCopy()));
      EXPECT_TRUE(same(copy->Number(), x));
    }
    // The value goes first; its reference copy keeps the shared number.
    delete n;
    EXPECT_TRUE(same(ref->Number(), gNumber(0)));
    ref->SetValue(gNumber(2.25));
    EXPECT_TRUE(same(ref->Number(), gNumber(2.25)));
  }
}

// A number assigned from another value arrives with its precision however
// either side holds it (in the value, in a cell shared with a reference
// copy, pinned there by Value()), and the source keeps its number; the
// whole-number test reads each holding alike.
TEST_F(PortionTest, NumbersAssignedFromAnotherValue) {
  const gNumber big(gRational(gInteger::FromInt128(static_cast<__int128>(1) << 80), gInteger(1)));
  const gNumber numbers[] = {gNumber(3),   gNumber(-9223372036854775807L), gNumber(2.5),
                             gNumber(4.0), gNumber(gRational(-1, 3)),       big,
                             gNumber(0),   gNumber(-0.0)};
  auto same = [](const gNumber &x, const gNumber &y) {
    return x.Precision() == y.Precision() && Str(ToText(x)) == Str(ToText(y));
  };
  enum Held { inValue, inCell, pinned };
  for (const gNumber &from : numbers) {
    for (const gNumber &to : numbers) {
      for (Held sourceHeld : {inValue, inCell, pinned}) {
        for (Held targetHeld : {inValue, inCell, pinned}) {
          SCOPED_TRACE(Str(ToText(to)) + " from " + Str(ToText(from)) + ", held " +
                       std::to_string(sourceHeld) + " into " + std::to_string(targetHeld));
          NumberPortion source(from), target(to);
          std::unique_ptr<Portion> sourceRef, targetRef;
          if (sourceHeld != inValue) sourceRef.reset(source.RefCopy());
          if (sourceHeld == pinned) source.Value();
          if (targetHeld != inValue) targetRef.reset(target.RefCopy());
          if (targetHeld == pinned) target.Value();
          EXPECT_EQ(source.IsInteger(), from.IsInteger());
          target.SetValueFrom(source);
          EXPECT_TRUE(same(target.Number(), from));
          EXPECT_TRUE(same(source.Number(), from));
          EXPECT_EQ(target.IsInteger(), from.IsInteger());
          if (targetRef) {
            EXPECT_TRUE(same(static_cast<NumberPortion &>(*targetRef).Number(), from));
          }
        }
      }
    }
  }
}

// A boolean is held in the value until a reference copy shares it; every
// state survives each way in and out, the copies made before and after the
// move see what they should, and a reference copy outlives its value.
TEST_F(PortionTest, BooleansKeepTheirStateHoweverHeld) {
  const struct {
    int state;
    const char *text;
  } cases[] = {{0, "False"}, {1, "True"}, {2, "Unknown"}, {7, "Unknown"}, {-1, "Unknown"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.state);
    auto *b = new BoolPortion(c.state);
    EXPECT_EQ(b->Value(), c.state);
    EXPECT_EQ(Str(b->OutputString()), c.text);
    EXPECT_EQ(Printed(*b), c.text);
    std::unique_ptr<BoolPortion> before(static_cast<BoolPortion *>(b->ValCopy()));
    std::unique_ptr<BoolPortion> ref(static_cast<BoolPortion *>(b->RefCopy()));
    std::unique_ptr<BoolPortion> refref(static_cast<BoolPortion *>(ref->RefCopy()));
    EXPECT_TRUE(ref->IsReference());
    EXPECT_FALSE(b->IsReference());
    EXPECT_EQ(refref->Referent(), b);
    EXPECT_EQ(ref->Value(), c.state);
    // Once shared, a write on either side is seen on the other; copies
    // by value, made before or after, stay apart.
    refref->SetValue(c.state == 1 ? 0 : 1);
    EXPECT_EQ(b->Value(), c.state == 1 ? 0 : 1);
    std::unique_ptr<BoolPortion> after(static_cast<BoolPortion *>(b->ValCopy()));
    b->SetValue(c.state);
    EXPECT_EQ(ref->Value(), c.state);
    EXPECT_EQ(before->Value(), c.state);
    EXPECT_EQ(after->Value(), c.state == 1 ? 0 : 1);
    after->SetValue(5);
    EXPECT_EQ(b->Value(), c.state);
    before->SetValue(c.state == 0 ? 1 : 0);
    EXPECT_EQ(ref->Value(), c.state);
    // The value goes first: its reference copies keep the shared state.
    delete b;
    EXPECT_EQ(Str(refref->OutputString()), c.text);
    ref->SetValue(0);
    EXPECT_EQ(refref->Value(), 0);
    EXPECT_EQ(ref->Referent(), ref.get());
  }
}

// A text handed over to a new value or to SetValue is the text the value
// then holds, short or long, and the value's reference copies share it.
TEST_F(PortionTest, TextsTakenOverAreHeldAndShared) {
  const std::string cases[] = {"", "ab", "say \"hi\"", std::string(100, 'x')};
  for (const std::string &c : cases) {
    SCOPED_TRACE(c);
    gText source(c.c_str());
    TextPortion t{gText(source)};
    EXPECT_EQ(Str(t.Value()), c);
    std::unique_ptr<TextPortion> ref(static_cast<TextPortion *>(t.RefCopy()));
    std::unique_ptr<TextPortion> val(static_cast<TextPortion *>(t.ValCopy()));
    ref->SetValue(source + "!");
    EXPECT_EQ(Str(t.Value()), c + "!");
    EXPECT_EQ(Str(val->Value()), c);
    t.SetValue(gText(source));
    EXPECT_EQ(Str(ref->OutputString()), "\"" + c + "\"");
    EXPECT_EQ(Str(source), c);
  }
}

// An assignment gives the target the text of a value about to go, shared
// with other values or not; the target's reference copies see it, and
// whoever shares the source's text keeps it.
TEST_F(PortionTest, TextAssignedFromAValueAboutToGo) {
  const std::string long_text(60, 'y');
  for (bool shared : {false, true}) {
    for (const std::string &c : {std::string("ab"), long_text}) {
      SCOPED_TRACE(c + (shared ? " shared" : ""));
      TextPortion target("old");
      std::unique_ptr<Portion> targetRef(target.RefCopy());
      auto *source = new TextPortion(gText(c.c_str()));
      std::unique_ptr<Portion> sharer(shared ? source->RefCopy() : nullptr);
      target.SetValueFrom(*source);
      delete source;
      EXPECT_EQ(Str(target.Value()), c);
      EXPECT_EQ(Str(static_cast<TextPortion *>(targetRef.get())->Value()), c);
      if (sharer) {
        EXPECT_EQ(Str(static_cast<TextPortion *>(sharer.get())->Value()), c);
      }
    }
  }
}

TEST_F(PortionTest, EveryCellClassSharesThroughReferenceCopies) {
  TextPortion t("a");
  std::unique_ptr<TextPortion> tr(static_cast<TextPortion *>(t.RefCopy()));
  tr->SetValue("b");
  EXPECT_EQ(Str(t.Value()), "b");

  BoolPortion b(false);
  std::unique_ptr<BoolPortion> br(static_cast<BoolPortion *>(b.RefCopy()));
  std::unique_ptr<BoolPortion> bv(static_cast<BoolPortion *>(b.ValCopy()));
  b.SetValue(2);
  EXPECT_EQ(br->Value(), 2);
  EXPECT_EQ(bv->Value(), 0);

  PrecisionPortion p(0);
  std::unique_ptr<PrecisionPortion> pr(static_cast<PrecisionPortion *>(p.RefCopy()));
  pr->SetValue(1);
  EXPECT_EQ(Str(p.OutputString()), "Rational");
}

TEST_F(PortionTest, InlineValuesHaveNoReferenceCopies) {
  NullPortion n(porNODE);
  std::unique_ptr<Portion> r(n.RefCopy());
  EXPECT_FALSE(r->IsReference());
  EXPECT_EQ(r->Referent(), r.get());
  EXPECT_EQ(static_cast<NullPortion *>(r.get())->DataType(), porNODE);
  ReferencePortion x("x");
  std::unique_ptr<Portion> xr(x.RefCopy());
  EXPECT_FALSE(xr->IsReference());
  EXPECT_EQ(Str(static_cast<ReferencePortion *>(xr.get())->Value()), "x");
}

// The referent goes first: the copies still read and write the payload, and
// their referent becomes themselves (under the sanitizer this shows that
// nothing reaches the destroyed value).
TEST_F(PortionTest, ReferenceCopyOutlivesItsValue) {
  auto *n = new NumberPortion(gNumber(5));
  std::unique_ptr<NumberPortion> ref(static_cast<NumberPortion *>(n->RefCopy()));
  std::unique_ptr<NumberPortion> ref2(static_cast<NumberPortion *>(ref->RefCopy()));
  delete n;
  EXPECT_EQ(Str(ref->OutputString()), "5");
  ref->SetValue(gNumber(6));
  EXPECT_EQ(Str(ref2->OutputString()), "6");
  EXPECT_EQ(ref->Referent(), ref.get());
  EXPECT_EQ(ref2->Referent(), ref2.get());
  EXPECT_TRUE(ref->IsReference());
  EXPECT_EQ(ref->Game(), nullptr);
  // A copy made now stands for nothing else either.
  std::unique_ptr<Portion> ref3(ref2->RefCopy());
  EXPECT_EQ(ref3->Referent(), ref3.get());
  std::unique_ptr<Portion> val(ref2->ValCopy());
  EXPECT_EQ(Str(val->OutputString()), "6");

  auto *o = new OutputPortion(&gNullOut);
  std::unique_ptr<Portion> oref(o->RefCopy());
  delete o;
  EXPECT_EQ(Str(oref->OutputString()), "(Output)");
  static_cast<OutputPortion *>(oref.get())->Value() << "nothing";
}

TEST_F(PortionTest, SetReferentRelinks) {
  NumberPortion a(gNumber(1));
  std::unique_ptr<Portion> r(a.RefCopy());
  std::unique_ptr<Portion> s(r->RefCopy());
  s->SetReferent(r.get());  // r stands for a, so s does too
  EXPECT_EQ(s->Referent(), &a);
  s->SetReferent(nullptr);
  EXPECT_EQ(s->Referent(), s.get());
  a.SetReferent(nullptr);  // a value stands for itself whatever it is told
  EXPECT_EQ(a.Referent(), &a);
  EXPECT_EQ(r->Referent(), &a);
}

TEST_F(PortionTest, ProcessStreamsOutliveTheirValues) {
  for (gOutput *s : {static_cast<gOutput *>(&gout), static_cast<gOutput *>(&gerr),
                     static_cast<gOutput *>(&gNullOut)}) {
    auto *o = new OutputPortion(s);
    Portion *v = o->ValCopy();
    Portion *r = o->RefCopy();
    delete o;
    delete r;
    delete v;
    gStringOutput capture;
    if (s == &gout || s == &gerr) {
      gRedirect redirect(*static_cast<gStdOutput *>(s), capture);
      *s << "still open";
    }
    if (s != &gNullOut) {
      EXPECT_EQ(Str(capture.Text()), "still open");
    }
  }
  delete new InputPortion(&gin);
  delete new InputPortion(&gNullIn);
  gStringInput text("7");
  gRedirect redirect(gin, text);
  int x = 0;
  gin >> x;
  EXPECT_EQ(x, 7);
}

TEST_F(PortionTest, LastValueOnAFileClosesIt) {
  const oracle::ScratchDir scratch("zem-portion-");
  ASSERT_FALSE(scratch.Path().empty());
  const std::string file = scratch.File("out");
  const char *path = file.c_str();
  auto *o = new OutputPortion(new gFileOutput(path, false, false));
  Portion *copy = o->ValCopy();
  Portion *ref = o->RefCopy();
  o->Value() << "first ";
  delete o;
  static_cast<OutputPortion *>(copy)->Value() << "second";
  delete ref;
  delete copy;  // the last one: the file is closed, its text complete
  {
    gFileInput in(path);
    gText a, b;
    in >> a >> b;
    EXPECT_EQ(Str(a), "first");
    EXPECT_EQ(Str(b), "second");
  }
  auto *i = new InputPortion(new gFileInput(path));
  Portion *iv = i->ValCopy();
  delete i;
  gText word;
  static_cast<InputPortion *>(iv)->Value() >> word;
  EXPECT_EQ(Str(word), "first");
  delete iv;
}

TEST_F(PortionTest, GameCountEntries) {
  int dummy[2];
  void *g = &dummy[0];
  EXPECT_EQ(Jorvel::GameRefCount(g), 0);  // created with 0
  ++Jorvel::GameRefCount(g);
  ++Jorvel::GameRefCount(g);
  EXPECT_EQ(Jorvel::GameRefCount(g), 2);
  Jorvel::GameRefCount(g) = 0;
  EXPECT_EQ(Jorvel::GameRefCount(g), 0);  // the entry stays at 0
  EXPECT_EQ(Jorvel::GameRefCount(&dummy[1]), 0);
}

TEST_F(PortionTest, GameIsEfgOfValuesWithoutGame) {
  NumberPortion n(gNumber(1));
  EXPECT_EQ(n.Game(), nullptr);
  EXPECT_FALSE(n.GameIsEfg());
}

// A class derived from a pooled value that adds a field must not be served
// from its base's pool (the sanitizer build would catch the overrun; the
// pooled build shows that the blocks differ in origin by reuse).
class WideNumber : public NumberPortion {
 public:
  explicit WideNumber(const gNumber &x) : NumberPortion(x) {}
  char extra[64] = {};
};

TEST_F(PortionTest, PoolsServeOnlyTheirOwnSize) {
  auto *w = new WideNumber(gNumber(1));
  w->extra[63] = 'x';
  EXPECT_EQ(Str(w->OutputString()), "1");
  Portion *base = w;
  delete base;
#ifndef ZEM_NO_POOL
  // The block released last is the next one handed out.
  auto *a = new NumberPortion(gNumber(1));
  void *where = a;
  delete a;
  auto *b = new NumberPortion(gNumber(2));
  EXPECT_EQ(static_cast<void *>(b), where);
  delete b;
#endif
}

}  // namespace
