// Help listings: prototypes of an exact name, sorted names of a pattern,
// the variables of the current scope, and the name patterns.

#include "language/jorvelhelp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemparse.h"
#include "support/testmachine.h"

namespace {

// The match covers the whole text, not a part of it: "*solve" fails on "solvex" because of the x
// left over, and "ab" fails on "abc".
struct Pattern {
  const char *pattern, *text;
  bool match;
};

class Wildcards : public ::testing::TestWithParam<Pattern> {};

TEST_P(Wildcards, Match) {
  EXPECT_EQ(WildcardMatch(GetParam().pattern, GetParam().text), GetParam().match)
      << GetParam().pattern << " on " << GetParam().text;
}

// A star may stand for nothing, so "a*" matches "a". The cases also pin how a star ends, at the
// first place where the character after it occurs: "*a" on "aba" stops at the leading a and fails
// on the rest, "ba". A question mark after a star is that plain character, so "*?" fails on "ab"
// but matches "a?".
INSTANTIATE_TEST_SUITE_P(
    Help, Wildcards,
    ::testing::Values(Pattern{"*", "anything", true}, Pattern{"*", "", true},
                      Pattern{"", "", true}, Pattern{"", "a", false}, Pattern{"a", "", false},
                      Pattern{"lcp?olve", "lcpsolve", true}, Pattern{"*solve", "lcpsolve", true},
                      Pattern{"*solve", "solvex", false}, Pattern{"lcp*", "lcpsolve", true},
                      Pattern{"l*e", "lcpsolve", true}, Pattern{"*?", "ab", false},
                      Pattern{"*?", "a?", true}, Pattern{"*a", "aba", false},
                      Pattern{"*a", "ba", true}, Pattern{"a*", "a", true},
                      Pattern{"a?c", "abd", false}, Pattern{"*b*", "abc", true},
                      Pattern{"abc", "ab", false}, Pattern{"ab", "abc", false}));

class HelpTest : public TestMachineTest {
 protected:
  // The lines of a result list joined by ";".
  static std::string Lines(ListPortion *list) {
    // The caller owns the list it gets from Help or HelpVars, so holding it here lets the tests
    // pass the call inline.
    std::unique_ptr<ListPortion> held(list);
    std::string s;
    for (int i = 1; i <= held->Length(); ++i)
      s += std::string(static_cast<TextPortion *>((*held)[i])->Value()) + ";";
    return s;
  }
  // Output and errors of the script go to local buffers that nobody reads, so a script that fails
  // shows up only in the expectations after it.
  void Run(const char *text) {
    gStringOutput out, err;
    gRedirect r1(gout, out), r2(gerr, err);
    Parse(text, "test", 1, text);
  }
};

TEST_F(HelpTest, ExactNamesAndPatterns) {
  // An exact name lists one prototype per overload, here two, spelled as defined whatever case was
  // typed.
  EXPECT_EQ(Lines(machine.Help("Kind", true, true, false)),
            "Kind[x->INTEGER, y->INTEGER] =: TEXT;Kind[x->NUMBER, y->NUMBER] =: TEXT;");
  EXPECT_EQ(Lines(machine.Help("kind", true, true, false)),
            "Kind[x->INTEGER, y->INTEGER] =: TEXT;Kind[x->NUMBER, y->NUMBER] =: TEXT;");
  EXPECT_EQ(Lines(machine.Help("KIND", true, true, false)),
            "Kind[x->INTEGER, y->INTEGER] =: TEXT;Kind[x->NUMBER, y->NUMBER] =: TEXT;");
  EXPECT_EQ(Lines(machine.Help("n*", true, true, false)),
            "Negate;NoNodes;Nodes;Nothing;NothingL;NthElement;NullNode;NullNum;");
  EXPECT_EQ(Lines(machine.Help("*num", true, true, false)),
            "NullNum;TakeNum;");
  EXPECT_EQ(Lines(machine.Help("nosuch*", true, true, false)), "");
  // With the first two flags off, a function that exists is found neither by name nor by pattern.
  EXPECT_EQ(Lines(machine.Help("Kind", false, false, false)), "");
  EXPECT_EQ(Lines(machine.Help("k*", false, false, false)), "");
  EXPECT_EQ(Lines(machine.Help("", true, true, false)), "");
  std::unique_ptr<ListPortion> all(machine.Help("*", true, true, false));
  // A lower bound leaves room for new functions without a change here.
  EXPECT_GT(all->Length(), 20);
  EXPECT_EQ(all->Spec(), PortionSpec(porTEXT, 1));
}

TEST_F(HelpTest, UserDefinedFunctions) {
  Run("NewFunction[myf[x->NUMBER], x]");
  Run("NewFunction[myg[], 1]");
  // The first flag lets in functions defined by the user. The second alone does not find them, as
  // the next line shows.
  EXPECT_EQ(Lines(machine.Help("my*", true, false, false)), "myf;myg;");
  EXPECT_EQ(Lines(machine.Help("my*", false, true, false)), "");
  // The last flag adds the text of the definition and a line break after the prototype.
  EXPECT_EQ(Lines(machine.Help("myf", true, true, true)),
            "myf[x->NUMBER] =: ANYTYPE\nNewFunction[myf[x->NUMBER], x]\n;");
  EXPECT_EQ(Lines(machine.Help("myf", false, true, false)), "");
}

TEST_F(HelpTest, Variables) {
  Run("x := 1; Xy := {1, 2}; b := \"t\"");
  EXPECT_EQ(Lines(machine.HelpVars("Xy")), "Xy:LIST(NUMBER);");
  // Patterns ignore case here too, but the names sort with capitals first: Xy comes before b and
  // x.
  EXPECT_EQ(Lines(machine.HelpVars("x*")), "Xy:LIST(NUMBER);x:NUMBER;");
  EXPECT_EQ(Lines(machine.HelpVars("X*")), "Xy:LIST(NUMBER);x:NUMBER;");
  EXPECT_EQ(Lines(machine.HelpVars("*")), "Xy:LIST(NUMBER);b:TEXT;x:NUMBER;");
  EXPECT_EQ(Lines(machine.HelpVars("q")), "");
  // Inside a user function only its own locals show.
  std::string inside;
  // The listing has to be taken while the call of hv is running, since its locals exist only then.
  testmachine::Inspect = [&] { inside = Lines(gJorvel->HelpVars("*")); };
  Run("$$g := 1; NewFunction[hv[a->NUMBER], loc := 2; Inspect[]]; hv[5]");
  // The parameter a counts as a local, while x, Xy and b of the caller and the global $$g stay
  // out.
  EXPECT_EQ(inside, "a:NUMBER;loc:NUMBER;");
}

}  // namespace
