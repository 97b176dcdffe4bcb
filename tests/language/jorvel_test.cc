/*
 * Drives a Jorvel machine through its C++ interface: the function table, variables with their
 * scopes and lasting types, assignment, and calls of user functions. Each MachineTest gets a fresh
 * machine filled by LanguageTestBuiltins(), while the MachineRegistration tests hand over their
 * own libraries. Function bodies are C++ lambdas in an FnExpr, so they can look at the machine
 * while their scope is open. Values are compared by their printed text and failures by the message
 * ErrorOf() catches. Portions are raw pointers: the tests delete what Assign, VarRemove and the
 * calls return, but not what VarValue returns.
 */
#include "language/jorvel.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "language/expression.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"
#include "support/language/testregistry.h"

namespace {

std::string Str(const gText &t) { return std::string(t); }

// A body that runs a C++ function: a stand-in for expression trees.
class FnExpr : public zemExpression {
 public:
  // Anything the function captures by reference must outlive the evaluation.
  explicit FnExpr(std::function<Portion *()> f) : fn(std::move(f)) {}
  // Evaluation gives a new portion or null and leaves its deletion to the caller.
  Portion *Evaluate() override { return fn(); }

 private:
  std::function<Portion *()> fn;
};

template <class F>
std::string ErrorOf(F f) {
  // Only gException and types derived from it are caught; anything else reaches gtest as a
  // failure. The message is copied to a string before the exception object goes away.
  try {
    f();
  } catch (const gException &e) {
    return Str(e.Message());
  }
  // Makes a missing exception show up as a readable mismatch with the expected message.
  return "no error";
}

Portion *Num(int n) { return new NumberPortion(gNumber(n)); }
// Holds just a name, so creating it for an undefined variable is no error; the machine looks it up
// when the portion is used.
Portion *Ref(const char *name) { return new ReferencePortion(name); }

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() : m(gin, gout, gerr, LanguageTestBuiltins()) {}

  // x := value, deleting the result.
  void Set(const char *name, Portion *value) { delete m.Assign(Ref(name), value); }
  // VarValue gives the machine's own portion, so deleting it here would leave the variable
  // dangling. An undefined name throws.
  std::string ValueOf(const char *name) { return Str(m.VarValue(name)->OutputString()); }

  // Runs body as a user function with the given scope name and no
  // parameters.
  Portion *Call(const gText &scope, std::function<Portion *()> body) {
    // Lives on the stack for the length of the call, which is enough because the body is evaluated
    // before ExecuteUserFunc returns. The null argument array fits the signature without
    // parameters.
    FnExpr expr(std::move(body));
    zemSignature sig;
    return m.ExecuteUserFunc(&expr, sig, nullptr, scope);
  }

  Jorvel m;
};

TEST_F(MachineTest, RegistersTheBuiltIns) {
  ASSERT_NE(m.FunctionNamed("Plus"), nullptr);
  // An unknown function gives null, unlike an unknown variable, which makes VarValue throw.
  EXPECT_EQ(m.FunctionNamed("Nothing"), nullptr);
  EXPECT_FALSE(Portion::WriteSolutionNames);  // the start-up settings
  EXPECT_FALSE(m.AddFunction(nullptr));
  EXPECT_FALSE(m.DeleteFunction(nullptr));
}

// The machine registers the libraries it is handed, each once and in the
// order given, and none of its own.
Portion *NoResult(Portion **) { return nullptr; }

TEST(MachineRegistration, TheLibrariesItIsHandedInOrder) {
  // Both libraries add a signature to the same function, so the order of its prototype lines shows
  // the order of registration.
  static constexpr zemRegistration libraries[] = {
      [](Jorvel *m) { m->AddFunction(new zemFunction("Kind[x->NUMBER] =: NUMBER", NoResult, 0)); },
      [](Jorvel *m) { m->AddFunction(new zemFunction("Kind[x->TEXT] =: TEXT", NoResult, 0)); },
  };
  Jorvel m(gin, gout, gerr, libraries);
  const zemFunction *kind = m.FunctionNamed("Kind");
  ASSERT_NE(kind, nullptr);
  const gList<gText> lines = kind->PrototypeLines(false, true, false);
  // Two lines mean each library ran once. gList counts from 1, so lines[1] is the first.
  ASSERT_EQ(lines.Length(), 2);
  EXPECT_EQ(Str(lines[1]), "Kind[x->NUMBER] =: NUMBER");
  EXPECT_EQ(Str(lines[2]), "Kind[x->TEXT] =: TEXT");
  // Plus is present in the MachineTest machine only because that one is handed the library with
  // it.
  EXPECT_EQ(m.FunctionNamed("Plus"), nullptr);

  Jorvel bare(gin, gout, gerr, {});
  for (int b = 0; b < bare.FunctionTable().NumBuckets(); ++b)
    EXPECT_EQ(bare.FunctionTable().BucketKeys(b).Length(), 0);
}

// A registration that fails gives up the machine under construction with
// everything it held already: the functions registered and the variables of
// the top-level scope (the sanitizer build sees that nothing is left).
TEST(MachineRegistration, AFailingOneLeavesNothingBehind) {
  static constexpr zemRegistration libraries[] = {
      [](Jorvel *m) {
        // A function and a variable are stored before the second library throws, so there is
        // something of both kinds to release.
        m->AddFunction(new zemFunction("Kind[x->NUMBER] =: NUMBER", NoResult, 0));
        m->VarDefine("x", new NumberPortion(gNumber(1)));
      },
      [](Jorvel *) { throw zemRuntimeError("refused"); },
  };
  // The exception must leave the constructor with its type unchanged; m never becomes a complete
  // object.
  EXPECT_THROW({ Jorvel m(gin, gout, gerr, libraries); }, zemRuntimeError);
}

TEST_F(MachineTest, EmptyNames) {
  EXPECT_EQ(ErrorOf([&] { m.VarIsDefined(""); }), "Tried to see if empty variable name defined");
  EXPECT_EQ(ErrorOf([&] { m.VarDefine("", Num(1)); }), "Tried to define empty variable name");
  EXPECT_EQ(ErrorOf([&] { m.VarValue(""); }), "Tried to get value of empty variable name");
  EXPECT_EQ(ErrorOf([&] { m.VarRemove(""); }), "Tried to remove empty variable name");
  // A name that is not empty but undefined passes the check for empty names, and the error comes
  // from the table lookup instead.
  EXPECT_EQ(ErrorOf([&] { m.VarValue("x"); }), "Bad key passed to HashTable");
  // The name is first tested for being defined, so the message is the one from VarIsDefined.
  EXPECT_EQ(ErrorOf([&] { m.UnAssignByName(""); }),
            "Tried to see if empty variable name defined");
}

TEST_F(MachineTest, GlobalAndStaticNames) {
  // The prefix decides where a variable lives: "$$" is seen from every scope, "$" belongs to the
  // scope name given to Call(), and a plain name ends with the call.
  std::unique_ptr<Portion> r(Call("f\x01", [&] {
    m.VarDefine("$$g", Num(1));
    m.VarDefine("$s", Num(2));
    m.VarDefine("local", Num(3));
    return Num(0);
  }));
  EXPECT_TRUE(m.VarIsDefined("$$g"));
  EXPECT_FALSE(m.VarIsDefined("$s"));
  EXPECT_FALSE(m.VarIsDefined("local"));
  // The prefix is part of the name, so "g" and "$$g" are different variables.
  EXPECT_FALSE(m.VarIsDefined("g"));
  // The same signature sees its static variable again; another does not.
  r.reset(Call("f\x01", [&] {
    EXPECT_TRUE(m.VarIsDefined("$s"));
    EXPECT_FALSE(m.VarIsDefined("local"));
    EXPECT_EQ(Str(m.VarValue("$$g")->OutputString()), "1");
    // A copy is returned because the caller deletes the result, while the static variable stays in
    // the machine.
    return m.VarValue("$s")->ValCopy();
  }));
  EXPECT_EQ(Str(r->OutputString()), "2");
  r.reset(Call("f\x02", [&] {
    EXPECT_FALSE(m.VarIsDefined("$s"));
    EXPECT_TRUE(m.VarIsDefined("$$g"));
    return Num(0);
  }));
  EXPECT_EQ(Str(m.UserFuncName()), "");
}

TEST_F(MachineTest, TypeOfAVariableStays) {
  Set("x", Num(1));
  EXPECT_EQ(ErrorOf([&] { Set("x", new TextPortion("a")); }),
            "Cannot change the type of variable \"x\" from NUMBER to TEXT");
  // The refused assignment must leave the old value untouched.
  EXPECT_EQ(ValueOf("x"), "1");
  // VarDefine applies the same rule as Assign, but its message does not name the two types.
  EXPECT_EQ(ErrorOf([&] { m.VarDefine("x", new TextPortion("a")); }),
            "Cannot change the type of variable \"x\"");
  EXPECT_EQ(ValueOf("x"), "1");
  // A NULL counts as the type it stands for.
  Set("x", new NullPortion(porNUMBER));
  EXPECT_EQ(ValueOf("x"), "Null(NUMBER)");
  Set("x", Num(4));
  EXPECT_EQ(ValueOf("x"), "4");
  // A null is checked by the type it carries, so a null TEXT is refused although x took a null
  // NUMBER before.
  EXPECT_EQ(ErrorOf([&] { Set("x", new NullPortion(porTEXT)); }),
            "Cannot change the type of variable \"x\" from NUMBER to TEXT");

  Set("l", new ListPortion);
  auto *numbers = new ListPortion;
  numbers->Append(Num(1));
  numbers->Append(Num(2));
  Set("l", numbers);  // an untyped list accepts any list
  EXPECT_EQ(ValueOf("l"), "{ 1, 2 }");
  m.VarDefine("l", new ListPortion);  // an untyped new list takes the old type
  // The new list is empty, yet it reports NUMBER at list depth 1, taken from { 1, 2 }, so the list
  // of texts below is refused.
  EXPECT_TRUE(m.VarValue("l")->Spec() == PortionSpec(porNUMBER, 1));
  auto *texts = new ListPortion;
  texts->Append(new TextPortion("t"));
  EXPECT_EQ(ErrorOf([&] { m.VarDefine("l", texts); }), "Cannot change the type of variable \"l\"");
  EXPECT_EQ(ErrorOf([&] { Set("x", new ListPortion); }),
            "Cannot change the type of variable \"x\" from NUMBER to LIST(UNDEFINED)");
}

TEST_F(MachineTest, AssignmentInPlace) {
  Set("p", new PrecisionPortion(0));
  // The reference copy shares the variable's value; if the next assignment replaced the portion
  // instead of updating it, held would still show the old setting.
  std::unique_ptr<Portion> held(m.VarValue("p")->RefCopy());
  Set("p", new PrecisionPortion(1));
  EXPECT_EQ(Str(held->OutputString()), "Rational");  // updated in place

  Set("x", Num(1));
  // Source and target are the same variable, so its value must not be released before it has been
  // read.
  Portion *self = m.Assign(Ref("x"), Ref("x"));
  EXPECT_EQ(Str(self->OutputString()), "1");
  EXPECT_TRUE(self->IsReference());
  // Deletes only the returned reference; x keeps its value.
  delete self;
  EXPECT_EQ(ValueOf("x"), "1");

  auto *l = new ListPortion;
  l->Append(Num(1));
  l->Append(Num(2));
  Set("l", l);
  std::unique_ptr<Portion> ref(m.VarValue("l")->RefCopy());
  // Subscripts count from 1, so this refers to the first element inside the variable's own list,
  // and assigning 5 turns { 1, 2 } into { 5, 2 }.
  Portion *element = static_cast<ListPortion *>(ref.get())->SubscriptCopy(1);
  delete m.Assign(element, Num(5));
  EXPECT_EQ(ValueOf("l"), "{ 5, 2 }");
  // Same type, another list: the elements are copied in.
  auto *other = new ListPortion;
  other->Append(Num(7));
  Set("l", other);
  // ref was made before the assignment and still follows the variable, although the list shrank
  // from two elements to one.
  EXPECT_EQ(Str(ref->OutputString()), "{ 7 }");

  Set("t", new TextPortion("a"));
  std::unique_ptr<Portion> t(m.Assign(Ref("t"), new TextPortion("b")));
  EXPECT_EQ(ValueOf("t"), "\"b\"");
  Set("b", new BoolPortion(true));
  Set("b", new BoolPortion(2));
  EXPECT_EQ(ValueOf("b"), "Unknown");
}

TEST_F(MachineTest, AssignmentErrors) {
  EXPECT_EQ(ErrorOf([&] { Set("x", Ref("y")); }), "Undefined variable y");
  // The right side is resolved before the target is created, so the failed assignment leaves no
  // empty x behind.
  EXPECT_FALSE(m.VarIsDefined("x"));
  EXPECT_EQ(ErrorOf([&] { delete m.Assign(Num(1), new TextPortion("a")); }),
            "Must assign to a variable");
  // The first assignment creates the variable and is accepted; the second meets an existing output
  // variable and is refused.
  Set("o", new OutputPortion(&gNullOut));
  EXPECT_EQ(ErrorOf([&] { Set("o", new OutputPortion(&gNullOut)); }),
            "Cannot assign from INPUT/OUTPUT variable");
  Set("r", Num(1));
  std::unique_ptr<Portion> back(m.Assign(Ref("s"), m.VarValue("r")->RefCopy()));
  // A new variable takes a value copy of a reference copy.
  static_cast<NumberPortion *>(m.VarValue("s"))->SetValue(gNumber(9));
  // s was changed to 9 and r kept 1, so they share no value; back refers to s and therefore shows
  // 9.
  EXPECT_EQ(ValueOf("r"), "1");
  EXPECT_EQ(Str(back->OutputString()), "9");
  EXPECT_EQ(ErrorOf([&] { m.UnAssign(Num(1)); }), "UnAssign[] called on a non-reference value");
  // Removing a name that is not defined counts as success, as does the second UnAssignByName of s
  // below.
  EXPECT_TRUE(m.UnAssign(Ref("undefined")));
  EXPECT_TRUE(m.UnAssign(Ref("r")));
  EXPECT_FALSE(m.VarIsDefined("r"));
  EXPECT_TRUE(m.UnAssignByName("s"));
  EXPECT_TRUE(m.UnAssignByName("s"));
  EXPECT_FALSE(m.VarIsDefined("s"));
}

TEST_F(MachineTest, ResolveRef) {
  Set("x", Num(3));
  Portion *v = Ref("x");
  // The pointer is passed by reference and may be replaced, so v must be read again afterwards. It
  // then refers to the portion held by x, and deleting v leaves x alone.
  m.ResolveRef(v);
  EXPECT_TRUE(v->IsReference());
  EXPECT_EQ(v->Referent(), m.VarValue("x"));
  delete v;
  Portion *u = Ref("nothing");
  m.ResolveRef(u);
  // An undefined name does not throw here; the portion stays an unresolved reference.
  EXPECT_TRUE(u->Spec() == PortionSpec(porREFERENCE));
  delete u;
}

TEST_F(MachineTest, Functions) {
  // The clashing prototype is written to gerr, while the exception carries only the general
  // message.
  gStringOutput err;
  gRedirect redirect(gerr, err);
  EXPECT_TRUE(m.AddFunction(new zemFunction("Plus[x->TEXT, y->TEXT] =: TEXT", nullptr, 0)));
  EXPECT_EQ(m.FunctionNamed("Plus")->NumSignatures(), 2);
  // z has a default and may be left out, so a call with two numbers would fit both signatures.
  EXPECT_EQ(ErrorOf([&] {
              m.AddFunction(new zemFunction("Plus[x->NUMBER, y->NUMBER, {z->1}] =: NUMBER",
                                            nullptr, 0));
            }),
            "New Plus[] ambiguous with existing function");
  EXPECT_EQ(Str(err.Text()), "Function ambiguous with Plus[x->NUMBER, y->NUMBER] =: NUMBER\n");
  EXPECT_EQ(ErrorOf([&] {
              m.DeleteFunction(new zemFunction("Plus[x->TEXT, {y->1}] =: TEXT", nullptr, 0));
            }),
            "No matching prototype found");
  EXPECT_EQ(ErrorOf([&] { m.DeleteFunction(new zemFunction("g[x->TEXT] =: TEXT", nullptr, 0)); }),
            "Function g not found");
  EXPECT_TRUE(m.DeleteFunction(new zemFunction("Plus[x->TEXT, y->TEXT] =: TEXT", nullptr, 0)));
  EXPECT_EQ(m.FunctionNamed("Plus")->NumSignatures(), 1);
  // A function whose last signature went stays in the table.
  EXPECT_TRUE(
      m.DeleteFunction(new zemFunction("Plus[x->NUMBER, y->NUMBER] =: TEXT", nullptr, 0)));
  // The deletion above gave TEXT as the result type although the stored signature returns NUMBER,
  // so the result type plays no part in the match.
  ASSERT_NE(m.FunctionNamed("Plus"), nullptr);
  EXPECT_EQ(m.FunctionNamed("Plus")->NumSignatures(), 0);
}

TEST_F(MachineTest, UserFunctionsBindAndReturn) {
  // The last argument marks a parameter passed by reference: false for x, true for y.
  zemParameter params[2] = {zemParameter("x", PortionSpec(porNUMBER), nullptr, false),
                            zemParameter("y", PortionSpec(porNUMBER), nullptr, true)};
  // The cast gives the null body a definite pointer type for choosing the constructor; the body
  // that runs is passed to ExecuteUserFunc.
  zemSignature sig(static_cast<zemExpression *>(nullptr), PortionSpec(porNUMBER), 2, params, 0);
  Set("caller", Num(10));
  Portion *args[2] = {Num(1), m.VarValue("caller")->RefCopy()};
  FnExpr body([&]() -> Portion * {
    // A function does not see the plain variables of its caller.
    EXPECT_FALSE(m.VarIsDefined("caller"));
    EXPECT_EQ(Str(m.UserFuncName()), "f\x01");
    // y shares its value with caller, so this also changes 10 to 20 outside the function.
    static_cast<NumberPortion *>(m.VarValue("y"))->SetValue(gNumber(20));
    return Ref("x");  // a local variable: returned as a copy
  });
  std::unique_ptr<Portion> result(m.ExecuteUserFunc(&body, sig, args, "f\x01"));
  EXPECT_EQ(Str(result->OutputString()), "1");
  EXPECT_FALSE(result->IsReference());
  EXPECT_FALSE(m.VarIsDefined("x"));
  // The by-reference argument comes back as the local's final value: here
  // the reference copy of the caller's variable, changed in place.
  ASSERT_NE(args[1], nullptr);
  EXPECT_EQ(Str(args[1]->OutputString()), "20");
  EXPECT_EQ(ValueOf("caller"), "20");
  EXPECT_TRUE(args[0]->IsReference());
  // Both slots hold portions after the call, and the test has to delete them.
  delete args[0];
  delete args[1];
}

TEST_F(MachineTest, ByReferenceLocalRemovedByTheBody) {
  zemParameter param("x", PortionSpec(porNUMBER), nullptr, true);
  zemSignature sig(static_cast<zemExpression *>(nullptr), PortionSpec(porNUMBER), 1, &param, 0);
  Portion *args[1] = {Num(1)};
  FnExpr body([&] {
    // VarRemove hands the portion over, so the body deletes it and the machine has nothing left to
    // give back for x.
    delete m.VarRemove("x");
    return Num(0);
  });
  delete m.ExecuteUserFunc(&body, sig, args, "g\x01");
  // Code that reads by-reference arguments after a call must therefore allow for a null slot.
  EXPECT_EQ(args[0], nullptr);
}

TEST_F(MachineTest, UserFunctionErrorsUnwindTheScope) {
  // The message shows the name without the trailing byte of the scope name.
  EXPECT_EQ(ErrorOf([&] { delete Call("fun\x01", [] { return Ref("zz"); }); }),
            "Reference to unknown variable zz returned from function fun");
  EXPECT_EQ(ErrorOf([&] {
              delete Call("f\x01", []() -> Portion * { throw zemRuntimeError("inner"); });
            }),
            "inner");
  // Both ways of failing must close the function's scope, or the next variable would be created
  // inside it.
  EXPECT_EQ(Str(m.UserFuncName()), "");
  Set("top", Num(1));
  EXPECT_TRUE(m.VarIsDefined("top"));
}

TEST_F(MachineTest, EndlessRecursionIsRefused) {
  // The function captures itself by reference and opens one more scope at each step, so only the
  // machine's own limit ends it.
  std::function<Portion *()> recurse = [&]() -> Portion * { return Call("r\x01", recurse); };
  EXPECT_EQ(ErrorOf([&] { delete recurse(); }), "Too many nested function calls");
  // The single exception has to unwind every scope opened on the way down.
  EXPECT_EQ(Str(m.UserFuncName()), "");
  Set("after", Num(1));
  EXPECT_EQ(ValueOf("after"), "1");
}

TEST_F(MachineTest, ClearKeepsTheScopes) {
  Set("top", Num(1));
  m.VarDefine("$$g", Num(2));
  std::unique_ptr<Portion> r(Call("f\x01", [&] {
    m.VarDefine("local", Num(3));
    // Called while f is still running: the variables of the inner and outer scopes go, but the
    // scopes stay open, so "again" can be defined and disappears when f returns.
    m.Clear();
    EXPECT_FALSE(m.VarIsDefined("local"));
    m.VarDefine("again", Num(4));
    return Num(0);
  }));
  EXPECT_FALSE(m.VarIsDefined("top"));
  EXPECT_FALSE(m.VarIsDefined("again"));
  // Neither "$$" variables nor registered functions are removed by Clear().
  EXPECT_TRUE(m.VarIsDefined("$$g"));
  Set("top", Num(5));
  EXPECT_EQ(ValueOf("top"), "5");
  EXPECT_NE(m.FunctionNamed("Plus"), nullptr);
}

}  // namespace
