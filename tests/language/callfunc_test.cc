// Call matching and invocation: binding by position and name, the choice
// among overloads, completion, listed calls, games, the result check and
// the "In function" lines, each as a statement and its exact output.

#include "language/callfunc.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/gstream.h"
#include "language/portion.h"
#include "language/zemparse.h"
#include "support/testmachine.h"

namespace {

// One row of the table. A statement may hold several commands split by semicolons; they run in one
// Parse call, so a later command sees the variables and functions that an earlier one made. The
// output is compared whole, so a row with nothing on gerr still has to end in "|".
struct Case {
  const char *statement;
  const char *output;  // gout, then "|", then gerr
};

// Joins the machine fixture with a Case parameter, so that each row runs as a test of its own, on
// a fixture object of its own.
class CallCases : public TestMachineTest, public ::testing::WithParamInterface<Case> {};

// Runs the text with both global streams caught and returns what they received, joined by "|".
// Language errors arrive on the gout side: in the table below each "ERROR:" stands before the bar.
std::string RunStatement(const std::string &text) {
  gStringOutput out, err;
  // The redirections are declared after the two buffers and so are destroyed before them; the
  // global streams never point at a dead buffer when the function is left.
  gRedirect r1(gout, out), r2(gerr, err);
  Parse(text.c_str(), "test", 1, text.c_str());
  return std::string(out.Text()) + "|" + std::string(err.Text());
}

TEST_P(CallCases, Output) { EXPECT_EQ(RunStatement(GetParam().statement), GetParam().output); }

// Tests are named by row index from 0, so a row put in the middle renames those after it. Listed
// calls pair elements level by level: Times[{1, 2}, {{1, 2}, {3, 4}}] multiplies the first list by
// 1 and the second by 2, giving { 1, 2 } and { 6, 8 }. One signature serves a whole listed call:
// Kind[{1, 2.5}, 3] answers "num" for both elements, although 1 alone would be "int". In the last
// row zz is undefined, and the overload that takes it leaves its default 0 there.
INSTANTIATE_TEST_SUITE_P(
    Matching, CallCases,
    ::testing::Values(
        // The INTEGER signature wins over NUMBER for integral arguments.
        Case{"Show[Kind[1, 2]]", "\"int\"\n|"},
        Case{"Show[Kind[1.5, 2]]", "\"num\"\n|"},
        Case{"Show[Kind[1, 2.5]]", "\"num\"\n|"},
        Case{"Show[Kind[y->1, x->2]]", "\"int\"\n|"},
        Case{"Show[Kind[{1, 2}, 3]]", "{ \"int\", \"int\" }\n|"},
        Case{"Show[Kind[{1, 2.5}, 3]]", "{ \"num\", \"num\" }\n|"},
        // Listed calls, nested, and their errors.
        Case{"Show[Negate[{{1, 2}, {3}}]]", "{ { -1, -2 }, { -3 } }\n|"},
        Case{"Show[Times[{1, 2}, {{1, 2}, {3, 4}}]]", "{ { 1, 2 }, { 6, 8 } }\n|"},
        Case{"Times[{1, 2}, {1, 2, 3}]", "ERROR: Mismatched dimensionalities\n|"},
        Case{"Times[{{1}, {2}}, {{1}, {2, 3}}]", "ERROR: Mismatched dimensionalities\n|"},
        Case{"Check[{1, 2, 3}]",
             "In function Check[], in file \"test\" at line 1:\n"
             "ERROR: Check[]: two\nError occurred at element #2 during listed function call to "
             "Check\n|"},
        Case{"Show[SumL[{{1}, {2}}]]", "0\n|"},
        Case{"Show[SumL[{1, 2}]]", "3\n|"},
        Case{"Show[SumM[{{1}, {2, 3}}]]", "{ 1, 5 }\n|"},
        Case{"Show[NoNodes[{}]]", "0\n|"},
        Case{"x := Nodes[]; Show[x]", "{ (NODE) }\n|"},
        // Binding errors.
        Case{"Inc[1, x->1]", "ERROR: Inc[] called with parameter #1 multiply defined\n|"},
        Case{"Negate[1, 2]", "ERROR: Negate[] called with too many parameters\n|"},
        Case{"Negate[y->1]", "ERROR: Parameter \"y\" is not defined for Negate[]\n|"},
        Case{"Times[1, \"a\"]",
             "ERROR: Times[]: Type mismatch on parameter #2, \"y\"; expected NUMBER, got TEXT\n|"},
        Case{"Plus[\"a\", 1]",
             "ERROR: Plus[]: Type mismatch on parameter #2, \"y\"; expected TEXT, got NUMBER\n|"},
        Case{"Kind[1, \"a\"]", "ERROR: No matching parameter specifications found for Kind[]\n|"},
        Case{"Times[1]", "ERROR: Times[] required parameter #2, \"y\", missing\n|"},
        Case{"TakeNum[NullNum[]]",
             "ERROR: TakeNum[]: Type mismatch on parameter #1, \"x\"; expected NUMBER*, got "
             "NULL(NUMBER)\n|"},
        Case{"Show[TakeNode[NullNode[]]]", "True\n|"},
        Case{"Negate[NullNum[]]",
             "ERROR: Negate[]: Type mismatch on parameter #1, \"x\"; expected NUMBER, got "
             "NULL(NUMBER)\n|"},
        Case{"Negate[q]", "ERROR: Negate[]: Undefined reference \"q\" passed for parameter #1\n|"},
        Case{"Show[IsDefined[q]]; q := 1; Show[IsDefined[q]]", "False\nTrue\n|"},
        // By-reference parameters.
        Case{"Twice[3, out->y]; Show[y]", "6\n|"},
        Case{"Twice[4, z]; Show[z]", "8\n|"},
        Case{"w := 1; Twice[5, w]; Show[w]", "10\n|"},
        Case{"v := 1; Inc[v]; Inc[v]; Show[v]", "3\n|"},
        Case{"l := {1, 2}; Inc[NthElement[l, 2]]; Show[l]", "{ 1, 3 }\n|"},
        Case{"Inc[u]", "ERROR: Inc[]: Undefined reference \"u\" passed for parameter #1\n|"},
        // Games.
        Case{"Show[Same[Game[1], Game[1]]]", "True\n|"},
        Case{"Same[Game[1], Game[2]]",
             "ERROR: Function Same[] parameters do not belong to same game\nError at parameter "
             "#2\n|"},
        // The result check and the place of errors.
        Case{"Nothing[]", "ERROR: A general error occurred while executing Nothing[]\n|"},
        Case{"NothingL[{1, 2}]",
             "ERROR: NothingL[]: A general error occurred while executing NothingL[]\n"
             "Error occurred at element #1 during listed function call to NothingL\n|"},
        Case{"undefinedfn[Show[1]]", "ERROR: Undefined function undefinedfn\n|"},
        Case{"Show[Fail[]]",
             "In function Fail[], in file \"test\" at line 1:\nEXCEPTION: Bad index in gArray\n|"},
        Case{"NewFunction[g[], Fail[]]; g[]",
             "In function Fail[], in file \"test\" at line 1:\n"
             "In function g[], in file \"test\" at line 1:\nEXCEPTION: Bad index in gArray\n|"},
        Case{"NewFunction[r[] =: TEXT, 1]; r[]",
             "ERROR: Function r[] return type does not match declaration;\nExpected TEXT, got "
             "NUMBER\n|"},
        Case{"NewFunction[f[x->NUMBER], x]; Show[f[{1, {2}}]]", "{ 1, { 2 } }\n|"},
        Case{"NewFunction[f[x->NUMBER], x]; Show[f[x->3]]", "3\n|"},
        // An undefined variable in a position that one overload lacks
        // rules that overload out; the other takes it by reference.
        Case{"NewFunction[f[a->NUMBER], \"one\"]; NewFunction[f[c->NUMBER, {b<->0}], \"two\"]; "
             "Show[f[5, zz]]; Show[zz]",
             "\"two\"\n0\n|"}),
    [](const ::testing::TestParamInfo<Case> &p) { return "Case" + std::to_string(p.index); });

// The fit grades, on values built directly.
TEST(ArgumentFit, Grades) {
  // The number 1 fits both numeric types and 0.5 only NUMBER, which separates the grades below.
  NumberPortion one(gNumber(1)), half(gNumber(0.5));
  NullPortion nullNumber(porNUMBER);
  ListPortion empty;
  // Grade 0 means no fit, and a higher grade is a closer one. The value 1 gets 2 as INTEGER but 1
  // as NUMBER, which agrees with Kind[1, 2] choosing "int" above; 0.5 gets 0 as INTEGER, which
  // leaves "num" for Kind[1.5, 2].
  EXPECT_EQ(ArgumentFit(&one, PortionSpec(porINTEGER), false, false), 2);
  EXPECT_EQ(ArgumentFit(&one, PortionSpec(porNUMBER), false, false), 1);
  EXPECT_EQ(ArgumentFit(&half, PortionSpec(porNUMBER), false, false), 2);
  EXPECT_EQ(ArgumentFit(&half, PortionSpec(porINTEGER), false, false), 0);
  // The same null value and the same spec give 0 here and 2 on the next line; only the last
  // argument differs, so the spec alone does not let a null in.
  EXPECT_EQ(ArgumentFit(&nullNumber, PortionSpec(porNUMBER, 0, true), false, false), 0);
  EXPECT_EQ(ArgumentFit(&nullNumber, PortionSpec(porNUMBER, 0, true), false, true), 2);
  EXPECT_EQ(ArgumentFit(&nullNumber, PortionSpec(porINTEGER, 0, true), false, false), 0);
  // An empty list has no element to contradict NODE, so it fits at depth 1, as in the NoNodes[{}]
  // row. At depth 0 a single node is wanted and the list fails.
  EXPECT_EQ(ArgumentFit(&empty, PortionSpec(porNODE, 1), false, false), 2);
  EXPECT_EQ(ArgumentFit(&empty, PortionSpec(porNODE, 0), false, false), 0);
  // A null pointer stands for an argument without a value. It fits only a spec that asks for the
  // undefined type; even the any-type spec below refuses it.
  EXPECT_EQ(ArgumentFit(nullptr, PortionSpec(porUNDEFINED), false, false), 2);
  EXPECT_EQ(ArgumentFit(nullptr, PortionSpec(porANYTYPE), false, false), 0);
  EXPECT_EQ(ArgumentFit(&one, PortionSpec(porANYTYPE), false, true), 2);
  ListPortion ints;
  ints.Append(new NumberPortion(gNumber(2)));
  // With the third argument true, a list may fit a spec for single values, as a listed call. The
  // grades 3 and 4 keep the order of the plain ones, INTEGER above NUMBER; with the flag off, two
  // lines down, the same list gets 0.
  EXPECT_EQ(ArgumentFit(&ints, PortionSpec(porNUMBER), true, false), 3);
  EXPECT_EQ(ArgumentFit(&ints, PortionSpec(porINTEGER), true, false), 4);
  EXPECT_EQ(ArgumentFit(&ints, PortionSpec(porNUMBER), false, false), 0);
  // A spec that takes lists of any nesting accepts the list as it is, but with 1, below the 3 that
  // the listed reading got.
  EXPECT_EQ(ArgumentFit(&ints, PortionSpec(porNUMBER, NLIST), true, false), 1);
}

}  // namespace
