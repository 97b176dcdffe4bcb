// Evaluation of the node classes: loops, conditionals, guards, list
// constants, sequences, Quit, the polls of the status object, and the
// cases where values or function objects could outlive their owners.

#include "language/zemexpr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "language/portion.h"
#include "language/zemparse.h"
#include "language/zemstatus.h"
#include "support/testmachine.h"

namespace {

class Eval : public TestMachineTest {
 protected:
  // Parses and runs the text on the fixture's machine and returns "output|errors". Variables and
  // functions stay defined between calls within one test, so a later Run can see what an earlier
  // one left. The ERROR lines of failed statements arrive before the bar, while the "Replacing"
  // notices arrive after it.
  std::string Run(const std::string &text) {
    gStringOutput out, err;
    gRedirect r1(gout, out), r2(gerr, err);
    Parse(text.c_str(), "test", 1, text.c_str());
    return std::string(out.Text()) + "|" + std::string(err.Text());
  }
};

// The expected output includes the bar that Run inserts, so a row ending in "|" also asserts that
// nothing went to gerr.
struct Case {
  const char *statement;
  const char *output;
};

// Each row becomes a test with its own fixture object, which is why rows can reuse names such as x
// and i without clearing them.
class EvalCases : public Eval, public ::testing::WithParamInterface<Case> {};

TEST_P(EvalCases, Output) { EXPECT_EQ(Run(GetParam().statement), GetParam().output); }

// A loop yields the value of its last turn: with i running over 1, 2 and 3, Times[i, 10] leaves
// 30. A loop that never runs its body yields Null(NUMBER). Tests are named by position because
// statements hold characters that test names cannot, so inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Nodes, EvalCases,
    ::testing::Values(
        Case{"Show[While[False, Show[1]]]", "Null(NUMBER)\n|"},
        Case{"Show[For[i := 1, Less[5, i], i := Plus[i, 1], Show[i]]]", "Null(NUMBER)\n|"},
        Case{"i := 0; Show[While[Less[i, 3], i := i + 1]]", "3\n|"},
        Case{"Show[For[i := 1, Less[i, 4], i := i + 1, Times[i, 10]]]", "30\n|"},
        Case{"Show[If[Unknown, 1, 2]]", "2\n|"},
        Case{"Show[If[True, 1, 2]]", "1\n|"},
        Case{"Show[If[False, 1]]", "False\n|"},
        Case{"If[{True}, 1, 2]", "ERROR: Guard must evaluate to BOOLEAN\n|"},
        Case{"If[1, 2, 3]", "ERROR: Guard must evaluate to BOOLEAN\n|"},
        Case{"While[NullNum[], 1]", "ERROR: Guard must evaluate to BOOLEAN\n|"},
        Case{"If[undefinedvar, 1]", "ERROR: Guard must evaluate to BOOLEAN\n|"},
        Case{"Show[{1, 2, 3}]", "{ 1, 2, 3 }\n|"},
        Case{"x := 1; y := 2; Show[{x, y}]", "{ 1, 2 }\n|"},
        Case{"{1, \"a\"}", "ERROR: Type mismatch in list; list type = NUMBER, item type = TEXT\n|"},
        Case{"Show[Show[1]; 2]", "1\n2\n|"},
        Case{"Show[x := 5]; Show[x]", "5\n5\n|"},
        Case{"x := 1; x :=; Show[IsDefined[x]]", "False\n|"},
        Case{"quit := 2; Show[quit]", "2\n|"},
        Case{"Show[Float]; Show[Rational]; Show[StdOut]", "Float\nRational\n(Output)\n|"},
        Case{"Show[\"a\\tb\"]", "\"a\tb\"\n|"},
        Case{"Show[12345678901234567890123 + 1]", "12345678901234567890124\n|"},
        // A list keeps the values, not the variables.
        Case{"x := 1; z := {x}; x :=; Show[z]", "{ 1 }\n|"},
        Case{"x := 1; z := {x}; x := 7; Show[z]", "{ 1 }\n|"},
        Case{"Show[{x := 4}]; Show[x]", "{ 4 }\n4\n|"},
        // An undefined name in a list stays a name: the list is a value,
        // not a variable to look up.
        Case{"Show[{nv}]; Show[{{nv}}]", "{ (Reference) \"nv\" }\n{ { (Reference) \"nv\" } }\n|"},
        // A variable removed while a call holds its value.
        Case{"x := 1; NewFunction[ff[a->NUMBER, b->BOOLEAN], a]; Show[ff[x, UnAssign[\"x\"]]]",
             "1\n|"},
        // A by-reference local removed by the body defines nothing.
        Case{"NewFunction[wb[v<->NUMBER], v :=]; wb[u]; Show[IsDefined[u]]", "False\n|"},
        Case{"NewFunction[wb[v<->NUMBER], v := 3]; wb[u]; Show[u]", "3\n|"},
        // Assignments to a variable name: first definitions, updates in
        // place, the refusals and their texts.
        Case{"x := y", "ERROR: Undefined variable y\n|"},
        Case{"x := 1; x := \"a\"",
             "ERROR: Cannot change the type of variable \"x\" from NUMBER to TEXT\n|"},
        Case{"l := {1, 2}; l := {}",
             "ERROR: Cannot change the type of variable \"l\" from LIST(NUMBER) to "
             "LIST(UNDEFINED)\n|"},
        Case{"x := 1; Show[x := x]; Show[x]", "1\n1\n|"},
        Case{"x := 1; y := x; y := 5; Show[{x, y}]", "{ 1, 5 }\n|"},
        Case{"v := 2; Show[v := v + v]; Show[v]", "4\n4\n|"},
        Case{"$$g := 3; Show[$$g := $$g + 1]; Show[$$g]", "4\n4\n|"},
        Case{"$p := 3; Show[$p := 5]; Show[$p]", "5\n5\n|"},
        Case{"u := {}; Show[u := {1}]; w := {1, 2}; Show[w := {3}]", "{ 1 }\n{ 3 }\n|"},
        Case{"NewFunction[h[a->NUMBER], a := a + 1; a]; x := 7; Show[h[x]]; Show[x]", "8\n7\n|"},
        // A definition evaluated twice.
        Case{"i := 0; While[Less[i, 2], NewFunction[fd[], 1]; i := i + 1]; Show[fd[]]",
             "1\n|Replacing fd[] =: ANYTYPE\n"},
        // A function redefined or deleted while a call of it is in progress.
        Case{"NewFunction[sr[b->BOOLEAN], 1]; Show[sr[NewFunction[sr[b->BOOLEAN], 2]]]; "
             "Show[sr[True]]",
             "1\n2\n|Replacing sr[b->BOOLEAN] =: ANYTYPE\n"},
        Case{"NewFunction[sd[b->BOOLEAN], 5]; Show[sd[DeleteFunction[sd[b->BOOLEAN]]]]; sd[True]",
             "5\nERROR: sd[] called with too many parameters\n|"}),
    [](const ::testing::TestParamInfo<Case> &p) { return "Case" + std::to_string(p.index); });

TEST_F(Eval, QuitOnlyForTheBareName) {
  gStringOutput out;
  gRedirect r(gout, out);
  zemVarName quit("Quit");
  try {
    // The result is deleted so that an Evaluate that fails to throw leaks nothing.
    delete quit.Evaluate();
    // ADD_FAILURE does not return, so the lower-case name below is still checked.
    ADD_FAILURE();
  } catch (zemQuitOccurred &q) {
    EXPECT_EQ(q.Status(), 0);
  }
  zemVarName lower("quit");
  std::unique_ptr<Portion> v(lower.Evaluate());
  // A name that is neither Quit nor defined evaluates to a reference instead of raising an error.
  EXPECT_EQ(v->Spec().Type, porREFERENCE);
  EXPECT_EQ(std::string(out.Text()), "");
}

TEST_F(Eval, InterruptStopsALoopAtItsNextIteration) {
  // While[True, x := 1], built directly: the loop polls once per turn.
  zemWhileExpr loop(new zemConstExpr(new BoolPortion(true)),
                    new zemAssignment(new zemVarName("x"),
                                      new zemConstExpr(new NumberPortion(gNumber(1)))));
  // The interrupt is raised before evaluation starts, so the first poll has to notice it. As the
  // guard is constantly True, a loop that did not poll would hang the test.
  gzemStatus.SetInterrupt();
  EXPECT_THROW(delete loop.Evaluate(), gSignalBreak);
  // The status object is global and outlives this test, so it is reset before other tests use it.
  gzemStatus.Reset();
}

TEST_F(Eval, UndefinedFunctionBeforeAnyArgument) {
  // The argument is an assignment because its side effect shows whether it was evaluated.
  zemFunctionCall call("nosuch", new zemAssignment(new zemVarName("x"),
                                                   new zemConstExpr(new NumberPortion(gNumber(1)))),
                       1, "f");
  try {
    delete call.Evaluate();
    ADD_FAILURE();
  } catch (zemRuntimeError &e) {
    EXPECT_EQ(std::string(e.Message()), "Undefined function nosuch");
  }
  // With x still undefined, the function name must have been looked up before the argument was
  // touched.
  EXPECT_FALSE(machine.VarIsDefined("x"));
}

TEST_F(Eval, TypesOfNodes) {
  zemConstExpr text(new TextPortion("a"));
  EXPECT_EQ(text.Type(), PortionSpec(porTEXT));
  // A sequence takes the type of its second part: x alone would give ANYTYPE, yet the whole is
  // NUMBER.
  zemSemiExpr semi(new zemVarName("x"), new zemConstExpr(new NumberPortion(gNumber(1))));
  EXPECT_EQ(semi.Type(), PortionSpec(porNUMBER));
  zemVarName var("x");
  EXPECT_EQ(var.Type(), PortionSpec(porANYTYPE));
  EXPECT_EQ(var.LineNumber(), 0);
  EXPECT_EQ(std::string(var.FileName()), "Unknown");
}

TEST_F(Eval, LongChainsEvaluateAndDeleteWithoutRecursion) {
  // i := 0; i := i + 1; ... built right-nested, 200000 links.
  const int n = 200000;
  // The innermost link is the bare name i, so the whole chain evaluates to i after all the
  // increments.
  zemExpression *chain = new zemVarName("i");
  for (int k = 0; k < n; ++k) {
    auto *step = new zemAssignment(
        new zemVarName("i"), new zemFunctionCall("Plus", new zemVarName("i"),
                                                 new zemConstExpr(new NumberPortion(gNumber(1))),
                                                 1, "f"));
    // Each new step goes in front of the chain built so far, which nests it to the right. Walking
    // such a tree by recursion, in Evaluate or in the destructor, would need stack for every link.
    chain = new zemSemiExpr(step, chain);
  }
  // Added last and therefore evaluated first, this sets i to 0 before any increment reads it.
  chain = new zemSemiExpr(
      new zemAssignment(new zemVarName("i"), new zemConstExpr(new NumberPortion(gNumber(0)))),
      chain);
  std::unique_ptr<zemExpression> tree(chain);
  std::unique_ptr<Portion> v(tree->Evaluate());
  machine.ResolveRef(*reinterpret_cast<Portion **>(&v));
  // The variable itself is read from the machine: 0 plus 200000 increments of 1 shows that no link
  // was skipped or run twice.
  EXPECT_EQ(std::string(machine.VarValue("i")->OutputString()), std::to_string(n));
}

// A call site remembers how its last arguments bound; a later call with
// arguments of other kinds, a changed function, or arguments changed while
// the call gathers them must bind as a first call would.
TEST_F(Eval, RepeatedCallsBindAsFreshOnes) {
  // One call site sees x as 1, 1.5, 2 and 2.5, so whole and fractional values alternate and a
  // binding kept from the previous turn would be wrong each time.
  const std::string loop =
      Run("x := 1; i := 0; While[Less[i, 4], Show[Kind[x, 2]]; x := x + 0.5; i := i + 1]");
  std::string fresh;
  // Every Run parses its text anew, so each of these calls has a call site with nothing
  // remembered.
  for (const char *x : {"1", "1.5", "2.0", "2.5"}) {
    const std::string one = Run(std::string("x := ") + x + "; Show[Kind[x, 2]]");
    // The closing bar is cut off so that the four outputs join into one, and a single bar is added
    // again for the comparison.
    fresh += one.substr(0, one.size() - 1);
  }
  EXPECT_EQ(loop, fresh + "|");
  // Equal outputs would prove little if one overload took every call, so both must appear.
  EXPECT_NE(fresh.find("int"), std::string::npos);
  EXPECT_NE(fresh.find("num"), std::string::npos);

  // The same site gets 3 in the first turn and a null number in the second.
  const std::string nulls =
      Run("i := 0; While[Less[i, 2], Show[TakeNum[If[Less[i, 1], 3, NullNum[]]]]; i := i + 1]");
  EXPECT_EQ(nulls, Run("Show[TakeNum[3]]; Show[TakeNum[NullNum[]]]"));
}

TEST_F(Eval, RepeatedCallsSeeRedefinitions) {
  // The first turn prints 1 and then replaces g, so the second prints 2. The replacement runs in
  // both turns, which accounts for two notices.
  EXPECT_EQ(Run("NewFunction[g[a->NUMBER], 1]; i := 0; "
                "While[Less[i, 2], Show[g[i]]; NewFunction[g[a->NUMBER], 2]; i := i + 1]"),
            "1\n2\n|Replacing g[a->NUMBER] =: ANYTYPE\nReplacing g[a->NUMBER] =: ANYTYPE\n");
  // The error in the first turn ends the whole loop: the definition of h behind it is not reached,
  // and no second turn follows.
  EXPECT_EQ(Run("i := 0; While[Less[i, 2], Show[h[i]]; NewFunction[h[a->TEXT], 3]; i := i + 1]"),
            "ERROR: Undefined function h\n|");
  // The signature chosen first moves to another position.
  EXPECT_EQ(Run("NewFunction[k[a->TEXT], 0]; NewFunction[k[a->NUMBER], 1]; i := 0; "
                "While[Less[i, 2], Show[k[i]]; If[Less[i, 1], DeleteFunction[k[a->TEXT]], 0]; "
                "i := i + 1]"),
            "1\n1\n|");
}

TEST_F(Eval, ArgumentChangedByALaterOneBindsAsItIsThen) {
  // The second argument sets x to 1.5 after the first has already named it, so the value changes
  // while the call is still gathering arguments.
  const std::string once = Run("x := 1; Show[Kind[x, Plus[0, x := 1.5]]]");
  // Resetting x to 1 in each turn makes both turns start alike, so the second must print exactly
  // what a first call prints.
  const std::string twice =
      Run("i := 0; While[Less[i, 2], x := 1; Show[Kind[x, Plus[0, x := 1.5]]]; i := i + 1]");
  const std::string line = once.substr(0, once.size() - 1);
  EXPECT_EQ(twice, line + line + "|");
}

}  // namespace
