// The pivoting solver built-ins on normal forms and the frame they share:
// the checks and their texts, the options and by-reference outputs, typed
// results, and the interrupt paths, driven through the machine the way a
// user types them.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/gconvert.h"
#include "solverfuncs/resultlists.h"
#include "solverfuncs/sfframe.h"
#include "support/randomnfg.h"
#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

// A coordination game with three equilibria: two pure, one mixed.
const char *kBattle = R"(NFG 1 R "Battle" { "1" "2" }
{ { "a" "b" } { "a" "b" } }
""
{ { "" 2, 1 } { "" 0, 0 } { "" 1, 2 } }
1 2 2 3
)";

// Two players whose payoffs add up to 5 in every cell.
const char *kConstSum = R"(NFG 1 R "Five" { "1" "2" }
{ { "a" "b" } { "a" "b" } }
""
{ { "" 3, 2 } { "" 1, 4 } { "" 2, 3 } { "" 4, 1 } }
1 2 3 4
)";

const char *kSolo = R"(NFG 1 R "Solo" { "1" }
{ { "a" "b" } }
""
{ { "" 1 } { "" 1 } }
1 2
)";

// The outcomes add up to 5, but the last cell has none and pays 0 to both:
// not a constant-sum game. With outcomes adding up to 0 an empty cell fits.
const char *kFiveWithEmptyCell = R"(NFG 1 R "Five, one cell empty" { "1" "2" }
{ { "a" "b" } { "a" "b" } }
""
{ { "" 3, 2 } { "" 1, 4 } { "" 2, 3 } }
1 2 3 0
)";
const char *kZeroWithEmptyCell = R"(NFG 1 R "Zero, one cell empty" { "1" "2" }
{ { "a" "b" } { "a" "b" } }
""
{ { "" 1, -1 } { "" -1, 1 } { "" -2, 2 } }
1 2 3 0
)";

class PivotFuncs : public MachineTest {
 protected:
  PivotFuncs() {
    DefineNfgFile("mp", "matching_pennies.nfg");
    DefineNfgFile("pd", "prisoners_dilemma.nfg");
    DefineNfgFile("t3", "three_player_2x2x2.nfg");
    DefineNfg("bos", kBattle);
    DefineNfg("five", kConstSum);
    DefineNfg("solo", kSolo);
    DefineNfg("fiveEmpty", kFiveWithEmptyCell);
    DefineNfg("zeroEmpty", kZeroWithEmptyCell);
  }
};

TEST_F(PivotFuncs, ChecksAndResults) {
  const Case cases[] = {
      {"LcpSolve[t3S]", "ERROR: Only valid for two-person games"},
      // Mixed enumeration needs exactly two players.
      {"EnumMixedSolve[t3S]", "ERROR: Only valid for two-person games"},
      {"EnumMixedSolve[soloS]", "ERROR: Only valid for two-person games"},
      {"LpSolve[t3S]", "ERROR: Only valid for two-person zero-sum games"},
      {"LpSolve[pdS]", "ERROR: Only valid for two-person zero-sum games"},
      // A constant sum other than 0 is accepted.
      {"LpSolve[fiveS, precision->Rational]", "{ (Mixed) { 3/4 1/4 }{ 1/2 1/2 } }"},
      {"LpSolve[mpS, precision->Rational]", "{ (Mixed) { 1/2 1/2 }{ 1/2 1/2 } }"},
      {"LpSolve[fiveEmptyS]", "ERROR: Only valid for two-person zero-sum games"},
      {"Length[LpSolve[zeroEmptyS, precision->Rational]]", "1"},
      // A one-player game passes the player checks; the drivers find nothing.
      {"LcpSolve[soloS]", "{ (MIXED) }"},
      {"LpSolve[soloS]", "{ (MIXED) }"},
      {"LcpSolve[pdS, precision->Rational]", "{ (Mixed) { 0 1 }{ 0 1 } }"},
      {"EnumMixedSolve[mpS, precision->Rational]", "{ (Mixed) { 1/2 1/2 }{ 1/2 1/2 } }"},
      // stopAfter 0 is no limit. (An INTEGER option takes integral numbers
      // only; the truncation of NUMBER options is tested with traceLevel.)
      {"Length[LcpSolve[bosS, stopAfter->0]]", "3"},
      {"Length[LcpSolve[bosS, stopAfter->2]]", "2"},
      {"Length[LcpSolve[bosS]]", "1"},
      {"Length[EnumMixedSolve[bosS]]", "3"},
      {"Length[EnumMixedSolve[bosS, stopAfter->1]]", "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expression);
    const std::string error = Error(std::string("Print[") + c.expression + "]");
    if (!error.empty()) {
      EXPECT_EQ(error, c.result);
    } else {
      EXPECT_EQ(Run(std::string("Print[") + c.expression + "]"), std::string(c.result) + "\n");
    }
  }
}

// A 60 x 60 game with payoffs 0..9 (RandomNfg, seed 679), found by a
// search: the eleventh path of LcpSolve's search, from an equilibrium, in
// double comes back to a basis it has held. That path is followed again
// exactly, so the double search goes on and finds what the exact one
// finds, in the same order, with the same pivot count.
TEST_F(PivotFuncs, ADoublePathThatCirclesStillEndsAtAnEquilibrium) {
  std::mt19937 rng(679);
  std::unique_ptr<Nfg> game = randomnfg::RandomNfg({60, 60}, 10, rng);
  gStringOutput text;
  game->WriteNfgFile(text, 6);
  DefineNfg("c", Str(text.Text()));
  EXPECT_EQ(Run("n := 0; m := 0; d := LcpSolve[cS, stopAfter->12, nPivots->n]; "
                "e := LcpSolve[cS, stopAfter->12, nPivots->m, precision->Rational]; "
                "Print[n = m]"),
            "True\n");
  ASSERT_TRUE(Var("d") && Var("e"));
  const ListPortion &d = *static_cast<ListPortion *>(Var("d"));
  const ListPortion &e = *static_cast<ListPortion *>(Var("e"));
  ASSERT_EQ(d.Length(), 12);
  ASSERT_EQ(e.Length(), 12);
  for (int k = 1; k <= 12; k++) {
    const MixedSolution &x = static_cast<MixedPortion *>(d[k])->Value();
    const MixedSolution &y = static_cast<MixedPortion *>(e[k])->Value();
    for (int i = 1; i <= 120; i++)
      EXPECT_NEAR(x.Profile()[i].ToDouble(), y.Profile()[i].ToDouble(), 1e-9)
          << "solution " << k << ", entry " << i;
  }
}

TEST_F(PivotFuncs, EmptyResultsAreTypedAndCopiesArePlainLists) {
  Args args{new NfSupportPortion(static_cast<NfSupportPortion *>(Var("soloS"))->Value())};
  std::unique_ptr<Portion> result = Call("LcpSolve", 0, args.v);
  ASSERT_NE(dynamic_cast<Mixed_ListPortion *>(result.get()), nullptr);
  EXPECT_EQ(Str(PortionSpecToText(result->Spec())), "LIST(MIXED)");

  Run("x := LcpSolve[bosS, stopAfter->0]; y := x");
  Portion *y = Var("y");
  EXPECT_EQ(dynamic_cast<Mixed_ListPortion *>(y), nullptr);
  EXPECT_EQ(Str(PortionSpecToText(y->Spec())), "LIST(MIXED)");
  EXPECT_EQ(Run("Print[y]"), Run("Print[x]"));
  std::unique_ptr<Portion> copy(result->ValCopy());
  EXPECT_EQ(dynamic_cast<Mixed_ListPortion *>(copy.get()), nullptr);
  EXPECT_EQ(Str(PortionSpecToText(copy->Spec())), "LIST(MIXED)");

  // The support lists are typed when empty too.
  NfSupport_ListPortion supports;
  EXPECT_EQ(Str(PortionSpecToText(supports.Spec())), "LIST(NFSUPPORT)");
  EfSupport_ListPortion efSupports;
  EXPECT_EQ(Str(PortionSpecToText(efSupports.Spec())), "LIST(EFSUPPORT)");
}

TEST_F(PivotFuncs, AppendSupportsKeepsWhatTheListHeld) {
  const NFSupport &full = static_cast<NfSupportPortion *>(Var("mpS"))->Value();
  NFSupport smaller(full);
  smaller.RemoveStrategy(full.Strategies(1)[2]);
  gList<const NFSupport> first, second;
  first.Append(full);
  second.Append(smaller);
  second.Append(full);
  NfSupport_ListPortion list(first);
  AppendSupports(list, second);
  ASSERT_EQ(list.Length(), 3);
  EXPECT_TRUE(static_cast<NfSupportPortion *>(list[1])->Value() == full);
  EXPECT_TRUE(static_cast<NfSupportPortion *>(list[2])->Value() == smaller);
  EXPECT_TRUE(static_cast<NfSupportPortion *>(list[3])->Value() == full);
}

// The counts come back as exact integers, the time as a double; an omitted
// output runs the solver all the same.
TEST_F(PivotFuncs, OutputsAreWrittenBack) {
  for (const char *statement :
       {"EnumMixedSolve[bosS, nPivots->n, time->t]", "LcpSolve[bosS, nPivots->n, time->t]",
        "LpSolve[mpS, nPivots->n, time->t]"}) {
    SCOPED_TRACE(statement);
    Run("n := -1; t := -1");
    EXPECT_EQ(Error(statement), "");
    const gNumber &n = Num(Var("n")), &t = Num(Var("t"));
    EXPECT_EQ(n.Precision(), precRATIONAL);
    EXPECT_GT(n.ToDouble(), 0);
    EXPECT_EQ(t.Precision(), precDOUBLE);
    EXPECT_GE(t.ToDouble(), 0);
  }
  EXPECT_EQ(Value("Length[LcpSolve[bosS, stopAfter->0]]"), "3");
}

// A pending interrupt stops the run at its first poll: the handler resets
// the status, returns what it has (a typed empty list here) and leaves the
// caller's outputs alone.
TEST_F(PivotFuncs, InterruptKeepsTheOutputs) {
  const NFSupport &bos = static_cast<NfSupportPortion *>(Var("bosS"))->Value();
  const NFSupport &mp = static_cast<NfSupportPortion *>(Var("mpS"))->Value();
  struct Row {
    const char *name;
    const NFSupport *support;
    int pivots, time;  // argument positions of the outputs
  };
  const Row rows[] = {{"EnumMixedSolve", &bos, 3, 4}, {"LcpSolve", &bos, 3, 4},
                      {"LpSolve", &mp, 2, 3}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Args args{new NfSupportPortion(*r.support)};
    zemFunction *f = m.FunctionNamed(r.name);
    const zemSignature &s = f->Signature(0);
    for (int j = 1; j < s.ParamCount; ++j) args.v.push_back(s.Params[j].Default->ValCopy());
    static_cast<NumberPortion *>(args[r.pivots])->SetValue(gNumber(17));
    static_cast<NumberPortion *>(args[r.time])->SetValue(gNumber(2.5));
    gzemStatus.SetInterrupt();
    std::unique_ptr<Portion> result = Call(r.name, 0, args.v);
    EXPECT_FALSE(gzemStatus.Interrupted());
    EXPECT_EQ(Str(result->OutputString()), "{  }");
    EXPECT_EQ(Str(PortionSpecToText(result->Spec())), "LIST(MIXED)");
    EXPECT_EQ(Num(args[r.pivots]), gNumber(17));
    EXPECT_EQ(Num(args[r.time]), gNumber(2.5));
  }
}

TEST_F(PivotFuncs, TraceGoesToTheTraceFile) {
  Run("f := Output[\"trace.txt\"]");
  EXPECT_EQ(Error("LcpSolve[bosS, traceFile->f, traceLevel->2.5]"), "");
  Run("f := NullOut");
  std::ifstream in("trace.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Found CBFS"), std::string::npos);
  std::remove("trace.txt");
}

}  // namespace
