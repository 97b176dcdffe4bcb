// The grammar: precedence and forms as trees in call form, the parse-error
// line with its token descriptions, nesting limits, and the statement
// driver's reports.

#include "language/zemparse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/zemstatus.h"
#include "support/testmachine.h"
#include "support/treeprinter.h"

namespace {

// The tree of text in call form, or "error: " and what went to gerr.
std::string Tree(const std::string &text) {
  gStringOutput err;
  // Declared after err, the redirection ends first, so gerr never points at a destroyed buffer.
  gRedirect redirect(gerr, err);
  std::unique_ptr<zemExpression> tree(ParseOnly(text.c_str(), "test", 1, text.c_str()));
  // A null tree means the text was refused, and the reason is then in err.
  if (!tree) return "error: " + std::string(err.Text());
  return ShowTree(tree.get());
}

struct Case {
  const char *input;
  const char *expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from TestMachineTest.
class TreeCases : public TestMachineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TreeCases, CallForm) { EXPECT_EQ(Tree(GetParam().input), GetParam().expected); }

// Unary minus binds tighter than ^, and ^ groups to the left, so 2^3^2 is (2^3)^2. NOT and << take
// all the tighter operators to their right, even after a * or +: "a * NOT b + c" negates b + c.
// Comparisons don't chain without parentheses. Semicolons nest to the right and empty statements
// vanish, while := with nothing after it becomes UnAssign. An If without a third argument gets
// False there.
INSTANTIATE_TEST_SUITE_P(
    Grammar, TreeCases,
    ::testing::Values(
        Case{"-2^2", "Power[Negate[2], 2]"},
        Case{"2^3^2", "Power[Power[2, 3], 2]"},
        Case{"a + b # c", "Plus[a, NthChild[b, c]]"},
        Case{"-a#b_c", "Negate[NthElement[NthChild[a, b], c]]"},
        Case{"NOT a = b", "Not[Equal[a, b]]"},
        Case{"out << a OR b", "Write[out, Or[a, b]]"},
        Case{"in >> x << y", "Write[Read[in, x], y]"},
        Case{"<< x := 1", "Print[Assign[x, 1]]"},
        Case{"ZEM1:= << s1; s2", "Semi[Assign[ZEM1, Print[s1]], s2]"},
        Case{"a + << b + c", "Plus[a, Print[Plus[b, c]]]"},
        Case{"a * NOT b + c", "Times[a, Not[Plus[b, c]]]"},
        Case{"a = NOT b = c", "Equal[a, Not[Equal[b, c]]]"},
        Case{"a AND b OR c AND NOT d", "Or[And[a, b], And[c, Not[d]]]"},
        Case{"a - b - c + d & e", "Concat[Plus[Minus[Minus[a, b], c], d], e]"},
        Case{"a * b / c % d MOD e DIV f . g",
             "Dot[IntegerDivide[Modulus[Modulus[Divide[Times[a, b], c], d], e], f], g]"},
        Case{"a <= b != c", "error: parse error at line 1 in file test: !=\n"},
        Case{"(a = b) = c", "Equal[Equal[a, b], c]"},
        Case{"a < b; c > d; e >= f", "Semi[Less[a, b], Semi[Greater[c, d], GreaterEqual[e, f]]]"},
        Case{"a := b := c", "Assign[a, Assign[b, c]]"},
        Case{"x := 3;", "Assign[x, 3]"},
        Case{"x :=", "UnAssign[x]"},
        Case{"x := ; y", "Semi[UnAssign[x], y]"},
        Case{"a;;b;", "Semi[a, b]"},
        Case{"3/4 + 1.5", "Plus[Divide[3, 4], 1.500000]"},
        Case{"a . 5", "Dot[a, 5]"},
        Case{"x_2", "NthElement[x, 2]"},
        Case{"a & b && c", "And[Concat[a, b], c]"},
        Case{"+a", "a"},
        Case{"$x + $$y + $ $ z", "Plus[Plus[$x, $$y], $$z]"},
        Case{"{1, {2, \"t\"}, {}}", "{1, {2, \"t\"}, {}}"},
        Case{"If[c, a]", "If[c, a, False]"},
        Case{"If[c, a, b]", "If[c, a, b]"},
        Case{"While[i < 3, i := i + 1]", "While[Less[i, 3], Assign[i, Plus[i, 1]]]"},
        Case{"For[i := 1, i <= 3, i := i + 1, x]",
             "For[Assign[i, 1], LessEqual[i, 3], Assign[i, Plus[i, 1]], x]"},
        Case{"f[]", "f[]"},
        Case{"f[1, g[x, y->2], z<->3]", "f[1, g[x, y->2], z->3]"},
        Case{"f[a + 1, b]", "f[Plus[a, 1], b]"},
        Case{"f[x->a, y->b]", "f[x->a, y->b]"},
        Case{"Float", "Float"},
        Case{"Rational + Float[x]", "Plus[Rational, Float[x]]"},
        Case{"True AND Unknown OR False", "Or[And[True, Unknown], False]"},
        Case{"StdOut << NullOut", "Write[(Output), (Output)]"}),
    [](const ::testing::TestParamInfo<Case> &p) { return "Case" + std::to_string(p.index); });

class ErrorCases : public TestMachineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ErrorCases, Message) {
  gStringOutput err;
  gRedirect redirect(gerr, err);
  gStringOutput out;
  gRedirect redirectOut(gout, out);
  // The 1 says that there was a statement to handle, not that it succeeded. Blank input gives 0.
  EXPECT_EQ(Parse(GetParam().input, "f.zem", 3, GetParam().input), 1);
  EXPECT_EQ(std::string(err.Text()), GetParam().expected);
  // Parse errors go to gerr alone, so gout has to stay empty.
  EXPECT_EQ(std::string(out.Text()), "");
}

#define AT3 "parse error at line 3 in file f.zem: "
// The token reported is the one at which no rule could go on, which may come after the actual
// slip: in "f[x->1, y]" the y could still begin a named argument, so the complaint is about the
// bracket. Tokens are split before the grammar sees them, so "a.5" fails on the constant .5 while
// "a . 5" parses.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ErrorCases,
    ::testing::Values(
        Case{"1e5", AT3 "identifier e5\n"},
        Case{"a.5", AT3 "floating-point constant 0.500000\n"},
        Case{"x := 2.5 7", AT3 "integer constant 7\n"},
        Case{"x := 1 2.5", AT3 "floating-point constant 2.500000\n"},
        Case{"f[[1]]", AT3 "[[\n"},
        Case{"a <- b", AT3 "<-\n"},
        Case{"a : b", AT3 ":\n"},
        Case{"a | b", AT3 "|\n"},
        Case{"x +", AT3 "carriage return\n"},
        Case{"x + \n\n", "parse error at line 5 in file f.zem: carriage return\n"},
        Case{"a = b = c", AT3 "=\n"},
        Case{"a < b < c", AT3 "<\n"},
        Case{"f[x->1, 2]", AT3 "integer constant 2\n"},
        Case{"f[x->1, y]", AT3 "]\n"},
        Case{"f[x->1, \"s\"]", AT3 "text string s\n"},
        Case{"a \x01", AT3 "nonprinting character 1\n"},
        Case{"a ?", AT3 "?\n"},
        Case{"f[1,\n2,\n+]", "parse error at line 5 in file f.zem: ]\n"},
        Case{"x := \"abc", AT3 "carriage return\n"},
        Case{"x; \"abc", AT3 "carriage return\n"},
        Case{"Include[\"a\"]", AT3 "Include\n"},
        Case{"If[a]", AT3 "]\n"},
        Case{"If x", AT3 "identifier x\n"},
        Case{"For[a, b, c]", AT3 "]\n"},
        Case{"$1", AT3 "integer constant 1\n"},
        Case{"{1, 2", AT3 "carriage return\n"},
        Case{"(a))", AT3 ")\n"},
        Case{"NOT", AT3 "carriage return\n"},
        Case{"True False", AT3 "False\n"},
        Case{"x StdOut", AT3 "StdOut\n"}),
    [](const ::testing::TestParamInfo<Case> &p) { return "Case" + std::to_string(p.index); });

class Nesting : public TestMachineTest {};

TEST_F(Nesting, DeepTreesAreRefused) {
  const int n = zemMaxNesting + 5;
  const std::string parens = std::string(n, '(') + "1" + std::string(n, ')');
  std::string chain = "1";
  // This sum has no brackets, but it groups to the left, so every +1 puts the tree so far one
  // level deeper. The limit has to cover the depth of the tree as well as that of brackets.
  for (int i = 0; i < n; ++i) chain += "+1";
  std::string calls;
  for (int i = 0; i < n; ++i) calls += "f[";
  calls += "1" + std::string(n, ']');
  std::string lists = std::string(n, '{') + std::string(n, '}');
  std::string prefix = std::string(n, '-') + "1";
  std::string types = "NewFunction[f[x->" + std::string(n, 'L') + "], 1]";
  types = "NewFunction[f[x->";
  // This nests the type of a parameter, where no expression gets deeper.
  for (int i = 0; i < n; ++i) types += "LIST(";
  types += "NUMBER" + std::string(n, ')') + "], 1]";
  for (const std::string &text : {parens, chain, calls, lists, prefix, types}) {
    const std::string got = Tree(text);
    // Only the start of the message is compared, since the token after it depends on the form.
    // Both texts are cut short to keep a failure readable.
    EXPECT_NE(got.find("parser stack overflow at line 1 in file test: "), std::string::npos)
        << text.substr(0, 40) << " gave " << got.substr(0, 80);
  }
}

TEST_F(Nesting, LongSequencesParseAndRun) {
  std::string text;
  // Each semicolon adds one link, and the final x closes the chain, so 20000 assignments give
  // 20000 links. This is far past the nesting limit, which must therefore not count sequences.
  for (int i = 0; i < 20000; ++i) text += "x := " + std::to_string(i) + "; ";
  text += "x";
  {
    // The tree lives only in this block, so destroying a chain this long is exercised too, before
    // the same text is run.
    std::unique_ptr<zemExpression> tree(ParseOnly(text.c_str(), "test", 1, ""));
    ASSERT_TRUE(tree);
    int links = 0;
    const zemExpression *e = tree.get();
    // The chain hangs on the second operand. The last one is the plain x, where the cast gives
    // null and the walk ends.
    while (auto *s = dynamic_cast<const zemSemiExpr *>(e)) {
      ++links;
      e = s->Second();
    }
    EXPECT_EQ(links, 20000);
  }
  gStringOutput out, err;
  gRedirect r1(gout, out), r2(gerr, err);
  // The value printed is that of the last assignment, 19999, which shows that the whole sequence
  // ran.
  EXPECT_EQ(Parse((text + "; << x").c_str(), "test", 1, ""), 1);
  EXPECT_EQ(std::string(out.Text()), "19999\n");
  EXPECT_EQ(std::string(err.Text()), "");
}

TEST_F(Nesting, JustBelowTheLimitRuns) {
  // The ten levels to spare leave room for the print around the sum. Evaluation has to stand this
  // depth as well as parsing, and 1 plus n ones prints n + 1.
  const int n = zemMaxNesting - 10;
  std::string chain = "<< 1";
  for (int i = 0; i < n; ++i) chain += "+1";
  gStringOutput out, err;
  gRedirect r1(gout, out), r2(gerr, err);
  EXPECT_EQ(Parse(chain.c_str(), "test", 1, ""), 1);
  EXPECT_EQ(std::string(out.Text()), std::to_string(n + 1) + "\n");
  EXPECT_EQ(std::string(err.Text()), "");
}

class Driver : public TestMachineTest {
 protected:
  // Runs text; what went to gout and gerr.
  std::string Run(const std::string &text) {
    // What stands before the bar came from gout and what follows it from gerr. The tests rely on
    // this to tell run-time errors, written to gout, from parse errors, written to gerr.
    gStringOutput out, err;
    gRedirect r1(gout, out), r2(gerr, err);
    Parse(text.c_str(), "test", 1, text.c_str());
    return std::string(out.Text()) + "|" + std::string(err.Text());
  }
};

TEST_F(Driver, BlankLinesAreNothing) {
  gStringOutput out, err;
  gRedirect r1(gout, out), r2(gerr, err);
  EXPECT_EQ(Parse("", "test", 1, ""), 0);
  EXPECT_EQ(Parse(" \t\n\r\v\f", "test", 1, ""), 0);
  // A lone variable counts as a statement even though it is undefined and prints nothing.
  EXPECT_EQ(Parse("x", "test", 1, ""), 1);
  EXPECT_EQ(std::string(out.Text()) + std::string(err.Text()), "");
}

TEST_F(Driver, ErrorsAndExceptions) {
  EXPECT_EQ(Run("<< 1 + \"a\""), "ERROR: No matching parameter specifications found for Plus[]\n|");
  EXPECT_EQ(Run("undefinedfn[1]"), "ERROR: Undefined function undefinedfn\n|");
  // An exception thrown inside a function is reported with the function, file and line, unlike the
  // plain ERROR lines above.
  EXPECT_EQ(Run("Fail[]"), "In function Fail[], in file \"test\" at line 1:\nEXCEPTION: Bad index in gArray\n|");
}

TEST_F(Driver, VariablesAssignedBeforeAnErrorStay) {
  // The sequence runs from left to right and stops at the failing call. There is no rollback: x
  // and y keep their values and z is never reached.
  EXPECT_EQ(Run("x := 1; y := 2; undefinedfn[]; z := 3"), "ERROR: Undefined function undefinedfn\n|");
  EXPECT_EQ(Run("<< {x, y}"), "1\n2\n|");
  EXPECT_EQ(Run("<< IsDefined[z]"), "False\n|");
}

TEST_F(Driver, QuitPassesSilently) {
  gStringOutput out, err;
  gRedirect r1(gout, out), r2(gerr, err);
  // The pending request serves as a marker: a reset on the way out of Parse would clear it, and
  // the check after the catch would notice.
  gzemStatus.SetInterrupt();
  try {
    Parse("x := 1; Quit", "test", 1, "");
    ADD_FAILURE() << "no quit";
  } catch (zemQuitOccurred &q) {
    EXPECT_EQ(q.Status(), 0);
  }
  // Nothing reset the status object on the way out.
  EXPECT_TRUE(gzemStatus.Interrupted());
  // Without this the request would still be pending for the statements that follow.
  gzemStatus.Reset();
  EXPECT_THROW(Parse("Quit[3]", "test", 1, ""), zemQuitOccurred);
  EXPECT_EQ(std::string(out.Text()) + std::string(err.Text()), "");
  // Names are case-sensitive, so quit is an ordinary variable.
  EXPECT_EQ(Run("quit := 1; << quit"), "1\n|");
}

TEST_F(Driver, InterruptEndsTheStatementAndIsCleared) {
  // The request is set beforehand because nothing else would end this loop. The driver reports the
  // interrupt and clears it, so the next statement starts fresh.
  gzemStatus.SetInterrupt();
  EXPECT_EQ(Run("While[True, x := 1]"), "EXCEPTION: User interrupt occurred.\n|");
  EXPECT_FALSE(gzemStatus.Interrupted());
  gzemStatus.SetInterrupt();
  // Even a statement without a loop checks for the request, and does so before it prints.
  EXPECT_EQ(Run("<< 1"), "EXCEPTION: User interrupt occurred.\n|");
  EXPECT_FALSE(gzemStatus.Interrupted());
}

TEST_F(Driver, ParseErrorRunsNothing) {
  // The whole text is parsed before any of it runs, so w stays undefined although its assignment
  // comes before the error.
  EXPECT_EQ(Run("w := 5 + ; y"), "|parse error at line 1 in file test: ;\n");
  EXPECT_EQ(Run("<< IsDefined[w]"), "False\n|");
}

TEST_F(Driver, PathsComeBackThroughTheLexer) {
  // What the preprocessor makes of GetPath[] in a file named with a quote
  // and a backslash reads back as that name.
  EXPECT_EQ(Run("<< \"C:\\\\a\\\"b\\\\x.zem\""), "\"C:\\a\"b\\x.zem\"\n|");
}

}  // namespace
