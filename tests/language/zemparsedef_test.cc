// Function definitions in the grammar: signatures, defaults evaluated when
// the statement is parsed, the unknown-type messages, the definition text,
// nested definitions, and deletion.

#include "language/zemparsedef.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/zemfunc.h"
#include "language/zemparse.h"
#include "support/testmachine.h"

namespace {

class Definitions : public TestMachineTest {
 protected:
  // Runs text (raw text = text); gout, "|", gerr.
  std::string Run(const std::string &text) {
    gStringOutput out, err;
    gRedirect r1(gout, out), r2(gerr, err);
    // The text is passed a second time as the raw text, the one from which a function's definition
    // text is taken.
    Parse(text.c_str(), "test", 1, text.c_str());
    return std::string(out.Text()) + "|" + std::string(err.Text());
  }
  // The prototype lines of a function, one per line; "none" when undefined.
  std::string Lines(const char *name, bool withText = false) {
    zemFunction *f = machine.FunctionNamed(name);
    // "none" differs from an empty result, which means that the function still exists but has no
    // prototypes left, as after deleting its only one.
    if (!f) return "none";
    std::string s;
    gList<gText> lines = f->PrototypeLines(true, true, withText);
    // gList counts from 1. The semicolon closes a whole entry, so an entry with its definition
    // text shows its own line breaks before it.
    for (int i = 1; i <= lines.Length(); ++i) s += std::string(lines[i]) + ";";
    return s;
  }
};

struct Case {
  const char *statement;
  const char *output;
  const char *name;
  const char *lines;
};

class DefinitionCases : public Definitions, public ::testing::WithParamInterface<Case> {};

TEST_P(DefinitionCases, OutputAndPrototype) {
  const Case &c = GetParam();
  // Running comes first, because the prototype lines are read from the machine as the statement
  // left it.
  EXPECT_EQ(Run(c.statement), c.output);
  EXPECT_EQ(Lines(c.name), c.lines);
}

// Defaults are evaluated while parsing, before any part of the statement runs: in "y := 1;
// NewFunction[h[{n->y}], n]" y has no value yet, and its type comes out empty. An unknown type
// makes only that definition fail, and a later g[] is still defined. A default that raises an
// error drops the whole statement, so e2 is not defined either. A definition or deletion inside a
// function body leaves f undefined without a message. Deletion needs a matching signature.
INSTANTIATE_TEST_SUITE_P(
    Grammar, DefinitionCases,
    ::testing::Values(
        Case{"Show[NewFunction[f[x->NUMBER], Plus[x, 1]]]; Show[f[2]]", "True\n3\n|", "f",
             "f[x->NUMBER] =: ANYTYPE;"},
        Case{"NewFunction[f[x->NUMBER] =: NUMBER, x]", "|", "f", "f[x->NUMBER] =: NUMBER;"},
        Case{"NewFunction[g[x<->NUMBER], x := Plus[x, 1]]; y := 1; g[y]; Show[y]", "2\n|", "g",
             "g[x<->NUMBER] =: ANYTYPE;"},
        Case{"NewFunction[h[{n->2}], n]; Show[h[]]; Show[h[5]]", "2\n5\n|", "h",
             "h[{n->2}] =: ANYTYPE;"},
        Case{"NewFunction[t[x->LIST( LIST(NUMBER*) ), y->NLIST(TEXT)] =: LIST(NODE), x]", "|", "t",
             "t[x->LIST(LIST(NUMBER*)), y->NLIST(TEXT)] =: LIST(NODE);"},
        Case{"y := 1; Show[NewFunction[h[{n->y}], n]]", "False\n|"
             "Error: Unknown type ,  for parameter n in declaration of h[]\n", "h", "none"},
        Case{"Show[NewFunction[f[x->FOO], x]]",
             "False\n|Error: Unknown type FOO,  for parameter x in declaration of f[]\n", "f",
             "none"},
        Case{"Show[NewFunction[f[x->NUMBER] =: BAR, x]]",
             "False\n|Error: Unknown type BAR,  as return type in declaration of f[]\n", "f",
             "none"},
        Case{"NewFunction[f[x->number], x]",
             "|Error: Unknown type number,  for parameter x in declaration of f[]\n", "f", "none"},
        Case{"NewFunction[f[x->FOO], x]; NewFunction[g[], 1]",
             "|Error: Unknown type FOO,  for parameter x in declaration of f[]\n", "g",
             "g[] =: ANYTYPE;"},
        Case{"NewFunction[f[], NewFunction[g[], 1]]", "|", "f", "none"},
        Case{"NewFunction[f[], DeleteFunction[g[]]]", "|", "f", "none"},
        Case{"NewFunction[Float[x->TEXT], x]; Show[Float[\"a\"]]; Show[Float]",
             "\"a\"\nFloat\n|", "Float", "Float[x->TEXT] =: ANYTYPE;"},
        Case{"NewFunction[Rational[], 1]; Show[Rational[]]", "1\n|", "Rational",
             "Rational[] =: ANYTYPE;"},
        Case{"NewFunction[d[x->NUMBER], x]; DeleteFunction[d[x->NUMBER]]; d[1]",
             "ERROR: d[] called with too many parameters\n|", "d", ""},
        Case{"NewFunction[d[{x->1}], x]; DeleteFunction[d[{x->1}]]",
             "ERROR: No matching prototype found\n|", "d", "d[{x->1}] =: ANYTYPE;"},
        Case{"DeleteFunction[nosuch[]]", "ERROR: Function nosuch not found\n|", "nosuch", "none"},
        Case{"DeleteFunction[d[x->BAZ]]",
             "|Error: Unknown type BAZ,  for parameter x in declaration of d[]\n", "d", "none"},
        // A default that fails while the statement is parsed: reported as
        // a run-time error, nothing defined.
        Case{"NewFunction[e[{n->Fail[]}], n]",
             "In function Fail[], in file \"test\" at line 1:\nEXCEPTION: Bad index in gArray\n|",
             "e", "none"},
        Case{"NewFunction[e[{n->Negate[\"a\"]}], n]; NewFunction[e2[], 2]",
             "ERROR: Negate[]: Type mismatch on parameter #1, \"x\"; expected NUMBER, got "
             "TEXT\n|",
             "e2", "none"},
        // A default made by an assignment keeps its value when the
        // variable goes.
        Case{"NewFunction[k[{n->x := 2}], n]; x :=; Show[k[]]", "2\n|", "k",
             "k[{n->2}] =: ANYTYPE;"}),
    [](const ::testing::TestParamInfo<Case> &p) { return "Case" + std::to_string(p.index); });

TEST_F(Definitions, DefinitionText) {
  gStringOutput out, err;
  gRedirect r1(gout, out), r2(gerr, err);
  // The parsed text and the raw text differ on purpose: the stored definition has to be the raw
  // one, with its comment.
  Parse("NewFunction[f[], 1] ", "test", 1, "NewFunction[f[], 1] // one");
  EXPECT_EQ(Lines("f", true), "f[] =: ANYTYPE\nNewFunction[f[], 1] // one\n;");
  // With the Private mark in the raw text, the mark alone is stored, and the body doesn't show in
  // the listing.
  Parse("NewFunction[p[],  1]", "test", 1, "NewFunction[p[], /*Private*/ 1]");
  EXPECT_EQ(Lines("p", true), "p[] =: ANYTYPE\n/*Private*/\n;");
}

TEST_F(Definitions, NothingLeftForTheNextStatement) {
  // The input ends after a required parameter and a default have been collected. If the parser
  // kept them, they would turn up in the signature of g, which has to come out empty.
  EXPECT_EQ(Run("NewFunction[f[a->NUMBER, {b->1}], a"), "|parse error at line 1 in file test: "
                                                          "carriage return\n");
  EXPECT_EQ(Run("NewFunction[g[], 1]"), "|");
  EXPECT_EQ(Lines("g"), "g[] =: ANYTYPE;");
  EXPECT_EQ(Lines("f"), "none");
}

}  // namespace
