/*
 * Checks the function objects of the language: signatures built from prototype text or filled in
 * slot by slot, and what happens when functions are merged, trimmed, copied and deleted. Most
 * checks go through the printed prototype lines, which show names, types, defaults and passing
 * mode at once. Merging reports on gerr, so tests that merge clashing signatures redirect that
 * stream first. Ownership is checked with a body class that counts its deletions in a static
 * counter, which has to be set to zero before use.
 */
#include "language/zemfunc.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/expression.h"
#include "language/portion.h"
#include "language/zemstatus.h"

namespace {

std::string Str(const gText &t) { return std::string(t); }

// A body that counts its deletions.
class CountedBody : public zemExpression {
 public:
  ~CountedBody() override { ++deleted; }
  Portion *Evaluate() override { return new BoolPortion(true); }
  // The counter is shared by all tests of the process, so a test that compares it starts by
  // clearing it.
  static inline int deleted = 0;
};

// udf and bif select user-defined and built-in signatures, and text appends the stored definition
// text to a line.
std::vector<std::string> Lines(const zemFunction &f, bool udf = true, bool bif = true,
                               bool text = false) {
  std::vector<std::string> lines;
  const gList<gText> l = f.PrototypeLines(udf, bif, text);
  // gList counts from 1, unlike the signature and parameter indexes of zemFunction, which start at
  // 0.
  for (int i = 1; i <= l.Length(); ++i) lines.push_back(Str(l[i]));
  return lines;
}

// Turns an expected exception into its message. A call that throws nothing yields "no error", so
// the caller's comparison fails with a readable text; exceptions not derived from gException pass
// through to the test framework.
template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const gException &e) {
    return Str(e.Message());
  }
  return "no error";
}

// A user-defined function f with one signature over the given parameters.
zemFunction *UserFunction(const gText &name, zemExpression *body,
                          std::vector<zemParameter> params, const gText &text = "") {
  auto *f = new zemFunction(name, 1);
  zemSignature s(body, PortionSpec(porNUMBER), static_cast<int>(params.size()), nullptr, 0);
  // The text is set before the signature is handed to the function in the next step.
  s.DefinitionText = text;
  // The signature goes in before its parameters because its parameter count bounds the indexes
  // that SetParamInfo accepts.
  f->SetFuncInfo(0, s);
  for (size_t j = 0; j < params.size(); ++j) f->SetParamInfo(0, static_cast<int>(j), params[j]);
  return f;
}

class PrototypeTest : public ::testing::Test {
 protected:
  // Quoting is a static setting of Portion and affects how text defaults are printed. The default
  // "abc" keeps the quotes of its literal and gains another pair on output, giving ""abc"".
  void SetUp() override { Portion::SetWriteQuote(true); }
};

TEST_F(PrototypeTest, LinesReadBack) {
  // The prototype and the printed line differ where reading normalizes: StdOut prints as (Output),
  // FALSE as False, and a missing closing bracket is supplied.
  const struct {
    const char *prototype, *line;
  } cases[] = {
      {"Version[] =: NUMBER", "Version[] =: NUMBER"},
      {"SetActionProb[profile<->BEHAV, action->ACTION, value->NUMBER =: BEHAV",
       "SetActionProb[profile<->BEHAV, action->ACTION, value->NUMBER] =: BEHAV"},
      {"Actions[infoset->INFOSET*, support->EFSUPPORT] =: LIST(ACTION)",
       "Actions[infoset->INFOSET*, support->EFSUPPORT] =: LIST(ACTION)"},
      {"f[x->LIST(LIST(NUMBER)), y->NLIST(NUMBER), z->LIST(NUMBER*)] =: NLIST(TEXT)",
       "f[x->LIST(LIST(NUMBER)), y->NLIST(NUMBER), z->LIST(NUMBER*)] =: NLIST(TEXT)"},
      {"Quit[{value->0}] =: BOOLEAN", "Quit[{value->0}] =: BOOLEAN"},
      {"f[{n->-3}, {m->123456789012345678901234567890}] =: NUMBER",
       "f[{n->-3}, {m->123456789012345678901234567890}] =: NUMBER"},
      {"f[{s->\"abc\"}] =: TEXT", "f[{s->\"\"abc\"\"}] =: TEXT"},
      {"f[{o->StdOut}, {n->NullOut}, {i->StdIn}, {b->true}, {c->FALSE}] =: BOOLEAN",
       "f[{o->(Output)}, {n->(Output)}, {i->(Input)}, {b->True}, {c->False}] =: BOOLEAN"},
      {"g[x->ANYTYPE*, y<->NUMBER] =: ANYTYPE", "g[x->ANYTYPE*, y<->NUMBER] =: ANYTYPE"},
      // The return type is never nullable.
      {"h[x->NFG] =: EFG*", "h[x->NFG] =: EFG"},
      // The name is the leading run of letters.
      {"Plus2[x->NUMBER] =: NUMBER", "Plus[x->NUMBER] =: NUMBER"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.prototype);
    zemFunction f(c.prototype, nullptr, sigLISTABLE);
    EXPECT_EQ(Lines(f), std::vector<std::string>{c.line});
    // The handler is null, yet the signature counts as built-in: being user-defined is recorded
    // separately and not deduced from a pointer.
    EXPECT_TRUE(f.HasBuiltIn());
    EXPECT_FALSE(f.HasUserDefined());
    // Asking for user-defined signatures alone must leave nothing.
    EXPECT_TRUE(Lines(f, true, false).empty());
  }
}

TEST_F(PrototypeTest, ParameterSpecsAndDefaults) {
  zemFunction f("f[x->LIST(LIST(NUMBER)), y->NLIST(NUMBER), z->LIST(NUMBER*), "
                "{n->-3}, {r->0.5}, {s->\"abc\"}, w<->INFOSET*] =: LIST(ACTION)",
                nullptr, sigLISTABLE | sigSAMEGAME);
  const zemSignature &s = f.Signature(0);
  // A fatal check, because the lines below index parameters 0 to 6.
  ASSERT_EQ(s.ParamCount, 7);
  EXPECT_EQ(s.Flags, sigLISTABLE | sigSAMEGAME);
  EXPECT_FALSE(s.IsUserDefined);
  EXPECT_TRUE(s.Params[0].Spec == PortionSpec(porNUMBER, 2, false));
  EXPECT_TRUE(s.Params[1].Spec == PortionSpec(porNUMBER, NLIST, false));
  EXPECT_TRUE(s.Params[2].Spec == PortionSpec(porNUMBER, 1, true));
  // The form of the literal decides the type of an optional parameter: -3 gives INTEGER, while 0.5
  // gives NUMBER.
  EXPECT_TRUE(s.Params[3].Spec == PortionSpec(porINTEGER));
  EXPECT_EQ(Str(s.Params[3].Default->OutputString()), "-3");
  EXPECT_TRUE(s.Params[4].Spec == PortionSpec(porNUMBER));
  const gNumber &half = static_cast<NumberPortion *>(s.Params[4].Default)->Value();
  EXPECT_EQ(half.Precision(), precDOUBLE);
  // 0.5 is exact in binary floating point, so plain equality is enough.
  EXPECT_EQ(half.ToDouble(), 0.5);
  EXPECT_TRUE(s.Params[5].Spec == PortionSpec(porTEXT));
  // The stored value still contains the quotation marks of the literal.
  EXPECT_EQ(Str(static_cast<TextPortion *>(s.Params[5].Default)->Value()), "\"abc\"");
  EXPECT_TRUE(s.Params[6].ByReference);
  EXPECT_FALSE(s.Params[5].ByReference);
  EXPECT_TRUE(s.Params[6].Spec == PortionSpec(porINFOSET, 0, true));
  EXPECT_TRUE(s.ReturnType == PortionSpec(porACTION, 1, false));
  EXPECT_EQ(Str(f.GetName()), "f");
  const gNumber &n = static_cast<NumberPortion *>(s.Params[3].Default)->Value();
  // A whole-number literal is held as a rational, whereas the decimal one above is held as a
  // double.
  EXPECT_EQ(n.Precision(), precRATIONAL);
}

TEST_F(PrototypeTest, Errors) {
  // The message names the refused type, and the same refusal applies to the return type in the
  // next check.
  EXPECT_EQ(ErrorOf([] { zemFunction("f[x->PRECISION] =: NUMBER", nullptr, 0); }),
            "ERROR: incorrect type, PRECISION, in function definition");
  EXPECT_EQ(ErrorOf([] { zemFunction("f[x->NUMBER] =: NULL", nullptr, 0); }),
            "ERROR: incorrect type, NULL, in function definition");
  // A parameter without an arrow is malformed whether it stands alone or follows a good one.
  EXPECT_EQ(ErrorOf([] { zemFunction("f[x] =: NUMBER", nullptr, 0); }), "Bad function signature");
  EXPECT_EQ(ErrorOf([] { zemFunction("f[x->NUMBER, y] =: NUMBER", nullptr, 0); }),
            "Bad function signature");
  // A text that ends early fails with the text's index error; the defaults
  // read so far are not leaked (sanitizer build).
  EXPECT_EQ(ErrorOf([] { zemFunction("f[{a->1}, x->NUMBER", nullptr, 0); }),
            "Bad index exception in gText");
  EXPECT_EQ(ErrorOf([] { zemFunction("no bracket", nullptr, 0); }), "Bad index exception in gText");
}

TEST_F(PrototypeTest, UnknownLiteralStaysOptional) {
  gStringOutput out;
  // The redirect must exist before the function is built, as the notice is written during
  // construction.
  gRedirect redirect(gout, out);
  zemFunction f("f[{x->what}] =: NUMBER", nullptr, 0);
  EXPECT_EQ(Str(out.Text()), "Unknown optional type!!\n\n");
  const zemParameter &p = f.Signature(0).Params[0];
  EXPECT_TRUE(p.Spec == PortionSpec(porMIXED));
  // An unknown literal does not throw: the parameter still gets a default, here a null of type
  // MIXED, and so stays optional.
  ASSERT_NE(p.Default, nullptr);
  EXPECT_EQ(Str(p.Default->OutputString()), "Null(MIXED)");
}

TEST(SpecFromTypeName, NamesAndStars) {
  EXPECT_TRUE(SpecFromTypeName("ANYTYPE", 0) == PortionSpec(porANYTYPE));
  // The second argument supplies the depth, while the star in the name supplies nullability. Just
  // one star is taken off, so "NUMBER**" is refused below.
  EXPECT_TRUE(SpecFromTypeName("OUTPUT*", 2) == PortionSpec(porOUTPUT, 2, true));
  for (const char *bad : {"REFERENCE", "UNDEFINED", "number", "NUMBER**", ""}) {
    SCOPED_TRACE(bad);
    // The name is repeated in the message as given; for the empty name that leaves "type, , in".
    EXPECT_EQ(ErrorOf([bad] { SpecFromTypeName(bad, 0); }),
              std::string("ERROR: incorrect type, ") + bad + ", in function definition");
  }
}

TEST(ExplicitForm, FillsSlotsAndRefusesBadIndexes) {
  zemFunction f("Quit", 1);
  // The cast selects the handler constructor, since a bare nullptr would fit the one taking a body
  // expression as well.
  f.SetFuncInfo(0, zemSignature(static_cast<zemHandler>(nullptr), PortionSpec(porBOOLEAN), 1,
                                nullptr, 0));
  f.SetParamInfo(0, 0, zemParameter("value", PortionSpec(porINTEGER),
                                    new NumberPortion(gNumber(0)), false));
  EXPECT_EQ(Lines(f), std::vector<std::string>{"Quit[{value->0}] =: BOOLEAN"});
  // With a single slot, index 0 is the only valid one, so both neighbours are tried.
  EXPECT_EQ(ErrorOf([&] { f.SetFuncInfo(1, zemSignature()); }), "Internal ZEM error");
  EXPECT_EQ(ErrorOf([&] { f.SetFuncInfo(-1, zemSignature()); }), "Internal ZEM error");
  // First the signature index is out of range, then the parameter index, as the signature has one
  // parameter.
  EXPECT_EQ(ErrorOf([&] { f.SetParamInfo(1, 0, zemParameter()); }), "Internal ZEM error");
  EXPECT_EQ(ErrorOf([&] { f.SetParamInfo(0, 1, zemParameter()); }), "Internal ZEM error");
  // Storing a parameter again replaces (and deletes) the old default.
  f.SetParamInfo(0, 0, zemParameter("value", PortionSpec(porINTEGER),
                                    new NumberPortion(gNumber(7)), false));
  EXPECT_EQ(Lines(f), std::vector<std::string>{"Quit[{value->7}] =: BOOLEAN"});

  // A signature built without arguments is built-in, listable and without parameters, with
  // UNDEFINED as its return type.
  zemSignature defaults;
  EXPECT_FALSE(defaults.IsUserDefined);
  EXPECT_TRUE(defaults.ReturnType == PortionSpec(porUNDEFINED));
  EXPECT_EQ(defaults.Flags, sigLISTABLE);
  EXPECT_EQ(defaults.ParamCount, 0);
}

TEST(Combine, OverloadsReplacementsAndClashes) {
  gStringOutput err;
  gRedirect redirect(gerr, err);
  zemFunction equal("Equal[x->TEXT*, y->TEXT*] =: BOOLEAN", nullptr, sigLISTABLE);
  // TEXT* and NUMBER* differ in type, so the new signature is added beside the old one. The merged
  // function is handed over: the test neither keeps a pointer to it nor deletes it.
  EXPECT_TRUE(equal.Combine(new zemFunction("Equal[x->NUMBER*, y->NUMBER*] =: BOOLEAN", nullptr,
                                            sigLISTABLE)));
  EXPECT_EQ(Str(err.Text()), "");
  EXPECT_EQ(equal.NumSignatures(), 2);
  // Nullability and passing mode do not tell signatures apart.
  EXPECT_FALSE(equal.Combine(new zemFunction("Equal[x<->TEXT, y->TEXT] =: BOOLEAN", nullptr, 0)));
  EXPECT_EQ(Str(err.Text()), "Function ambiguous with Equal[x->TEXT*, y->TEXT*] =: BOOLEAN\n");
  // Clearing the stream lets the next comparison see its own message alone.
  err.Clear();

  zemFunction builtin("f[x->NUMBER] =: NUMBER", nullptr, 0);
  // The extra parameter has a default, so a call with one number would fit both signatures.
  // Between built-in functions this is refused, and the count stays at 1.
  EXPECT_FALSE(builtin.Combine(new zemFunction("f[x->NUMBER, {y->1}] =: NUMBER", nullptr, 0)));
  EXPECT_EQ(Str(err.Text()), "Function ambiguous with f[x->NUMBER] =: NUMBER\n");
  EXPECT_EQ(builtin.NumSignatures(), 1);
  err.Clear();
  // Another name of the first parameter: no clash.
  EXPECT_TRUE(builtin.Combine(new zemFunction("f[z->NUMBER] =: NUMBER", nullptr, 0)));

  CountedBody::deleted = 0;
  auto *oldBody = new CountedBody, *newBody = new CountedBody;
  std::unique_ptr<zemFunction> user(
      UserFunction("g", oldBody, {zemParameter("x", PortionSpec(porNUMBER), nullptr, false)}));
  // For user-defined functions the same signature is no clash: the new body takes the place of the
  // old one and Combine reports success.
  EXPECT_TRUE(user->Combine(
      UserFunction("g", newBody, {zemParameter("x", PortionSpec(porNUMBER), nullptr, false)})));
  EXPECT_EQ(Str(err.Text()), "Replacing g[x->NUMBER] =: NUMBER\n");
  ASSERT_EQ(user->NumSignatures(), 1);
  EXPECT_EQ(user->Signature(0).Body, newBody);
  EXPECT_EQ(CountedBody::deleted, 1);  // the replaced body
  user.reset();
  // The surviving body goes with the function, and the total of 2 shows that neither body was
  // deleted twice.
  EXPECT_EQ(CountedBody::deleted, 2);
}

TEST(Combine, DefaultsPassOverToTheMergedFunction) {
  zemFunction f("f[x->NUMBER] =: NUMBER", nullptr, 0);
  // The default 5 is printed after the function it came from has been handed over, so it must have
  // survived the merge.
  EXPECT_TRUE(f.Combine(new zemFunction("f[s->TEXT, {n->5}] =: NUMBER", nullptr, 0)));
  EXPECT_EQ(Lines(f), (std::vector<std::string>{"f[x->NUMBER] =: NUMBER",
                                                "f[s->TEXT, {n->5}] =: NUMBER"}));
}

TEST(RemoveMatching, ExactSignaturesWithoutDefaults) {
  zemFunction f("f[x->NUMBER] =: NUMBER", nullptr, 0);
  ASSERT_TRUE(f.Combine(new zemFunction("f[s->TEXT, {n->5}] =: NUMBER", nullptr, 0)));
  ASSERT_TRUE(f.Combine(new zemFunction("f[y->TEXT*] =: NUMBER", nullptr, 0)));
  // A pattern whose parameters carry defaults matches nothing, even when the same signature is
  // present.
  EXPECT_FALSE(f.RemoveMatching(new zemFunction("f[s->TEXT, {n->5}] =: NUMBER", nullptr, 0)));
  // Nullability must agree too.
  EXPECT_FALSE(f.RemoveMatching(new zemFunction("f[y->TEXT] =: NUMBER", nullptr, 0)));
  EXPECT_EQ(f.NumSignatures(), 3);
  // The return type plays no part.
  EXPECT_TRUE(f.RemoveMatching(new zemFunction("f[y->TEXT*] =: BOOLEAN", nullptr, 0)));
  EXPECT_EQ(f.NumSignatures(), 2);
  // Removal by index moves later signatures down: with index 0 gone, the TEXT signature becomes
  // the first.
  f.RemoveSignature(0);
  EXPECT_EQ(Lines(f), std::vector<std::string>{"f[s->TEXT, {n->5}] =: NUMBER"});
}

TEST(Bodies, SharedByCopiesAndDeletedOnceWithTheLast) {
  CountedBody::deleted = 0;
  auto *body = new CountedBody;
  auto *f = UserFunction("f", body,
                         {zemParameter("x", PortionSpec(porNUMBER),
                                       new NumberPortion(gNumber(1)), false)},
                         "f[x->NUMBER] =: x");
  auto *copy = new zemFunction(*f);
  // A copy of a copy must join in sharing the same body, not just a direct copy.
  auto *copy2 = new zemFunction(*copy);
  EXPECT_EQ(copy->Signature(0).Body, body);
  // Defaults, unlike bodies, are duplicated, so each copy has its own.
  EXPECT_NE(copy->Signature(0).Params[0].Default, f->Signature(0).Params[0].Default);
  EXPECT_TRUE(copy->HasUserDefined());
  EXPECT_FALSE(copy->HasBuiltIn());
  EXPECT_EQ(Lines(*copy, true, true, true),
            std::vector<std::string>{"f[{x->1}] =: NUMBER\nf[x->NUMBER] =: x\n"});
  EXPECT_TRUE(Lines(*copy, false, true, true).empty());
  // Deleting the original first shows that the copies do not depend on it; the body goes only when
  // the third holder does.
  delete f;
  delete copy;
  EXPECT_EQ(CountedBody::deleted, 0);
  delete copy2;
  EXPECT_EQ(CountedBody::deleted, 1);
}

}  // namespace
