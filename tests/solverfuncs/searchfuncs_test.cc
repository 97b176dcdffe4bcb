// EnumPureSolve, LiapSolve from a mixed start and SimpDivSolve on normal
// forms, through the machine: results, outputs, the trace rules and the
// interrupt paths.

#include <gtest/gtest.h>

#include <string>

#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

const char *kBattle = R"(NFG 1 R "Battle" { "1" "2" }
{ { "a" "b" } { "a" "b" } }
""
{ { "" 2, 1 } { "" 0, 0 } { "" 1, 2 } }
1 2 2 3
)";

class SearchFuncs : public MachineTest {
 protected:
  SearchFuncs() {
    DefineNfgFile("mp", "matching_pennies.nfg");
    DefineNfg("bos", kBattle);
  }
  // Direct-call arguments of signature sig of name: first, then every
  // default.
  void Defaults(Args &args, const char *name, int sig = 0) {
    const zemSignature &s = m.FunctionNamed(name)->Signature(sig);
    for (int j = static_cast<int>(args.v.size()); j < s.ParamCount; ++j) {
      args.v.push_back(s.Params[j].Default->ValCopy());
    }
  }
  void Set(Args &args, int i, const gNumber &x) {
    static_cast<NumberPortion *>(args[i])->SetValue(x);
  }
  const NFSupport &Support(const char *var) {
    return static_cast<NfSupportPortion *>(Var(var))->Value();
  }
  const MixedSolution &Start(const char *var) {
    return static_cast<MixedPortion *>(Var(var))->Value();
  }
};

TEST_F(SearchFuncs, Results) {
  const Case cases[] = {
      {"EnumPureSolve[bosS]", "{ (Mixed) { 1 0 }{ 1 0 }, (Mixed) { 0 1 }{ 0 1 } }"},
      {"EnumPureSolve[bosS, stopAfter->1]", "{ (Mixed) { 1 0 }{ 1 0 } }"},
      {"EnumPureSolve[mpS]", "{ (MIXED) }"},
      {"Creator[EnumPureSolve[bosS]]", "{ \"EnumPure\", \"EnumPure\" }"},
      {"LiapSolve[bosM]", "{ (Mixed) { 0.666667 0.333333 }{ 0.333333 0.666667 } }"},
      {"Creator[LiapSolve[mpM]]", "{ \"Liap\" }"},
      {"SimpDivSolve[bosS]", "{ (Mixed) { 1.000000 0.000000 }{ 1.000000 0.000000 } }"},
      // Rational runs the exact module.
      {"SimpDivSolve[mpS, precision->Rational]", "{ (Mixed) { 1/2 1/2 }{ 1/2 1/2 } }"},
      {"Creator[SimpDivSolve[mpS]]", "{ \"Simpdiv\" }"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Run(std::string("Print[") + c.expression + "]"), std::string(c.result) + "\n");
  }
}

TEST_F(SearchFuncs, OutputsAreWrittenBack) {
  Run("t := -1; n := -1");
  Run("x := EnumPureSolve[bosS, time->t]");
  EXPECT_EQ(Num(Var("t")).Precision(), precDOUBLE);
  Run("t := -1; x := LiapSolve[bosM, time->t, nEvals->n]");
  EXPECT_EQ(Num(Var("t")).Precision(), precDOUBLE);
  EXPECT_EQ(Num(Var("n")).Precision(), precRATIONAL);
  EXPECT_GT(Num(Var("n")).ToDouble(), 0);
  Run("t := -1; n := -1; x := SimpDivSolve[bosS, precision->Rational, time->t, nEvals->n]");
  EXPECT_EQ(Num(Var("t")).Precision(), precDOUBLE);
  EXPECT_GE(Num(Var("t")).ToDouble(), 0);
  EXPECT_GT(Num(Var("n")).ToDouble(), 0);
}

// EnumPureSolve writes no trace whatever the level.
TEST_F(SearchFuncs, EnumPureWritesNoTrace) {
  auto *trace = new gStringOutput;
  Args args{new NfSupportPortion(Support("bosS"))};
  Defaults(args, "EnumPureSolve");
  delete args[3];
  args.v[3] = new OutputPortion(trace);
  Set(args, 4, gNumber(5));
  std::unique_ptr<Portion> result = Call("EnumPureSolve", 0, args.v);
  EXPECT_EQ(static_cast<ListPortion *>(result.get())->Length(), 2);
  EXPECT_EQ(Str(trace->Text()), "");
}

// A pending interrupt: the list as the run left it (empty here: each of
// these polls before its first solution, and SimpDivSolve takes the
// module's solutions only after its run), the outputs untouched, the
// status reset.
TEST_F(SearchFuncs, InterruptKeepsTheOutputs) {
  struct Row {
    const char *name;
    int sig;  // the normal-form signature's index
    Portion *first;
    int time, evals;  // argument positions; -1: none
  };
  const Row rows[] = {
      {"EnumPureSolve", 0, new NfSupportPortion(Support("bosS")), 2, -1},
      {"LiapSolve", 1, new MixedPortion(new MixedSolution(Start("bosM"))), 4, 5},
      {"SimpDivSolve", 0, new NfSupportPortion(Support("bosS")), 6, 5},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Args args{r.first};
    Defaults(args, r.name, r.sig);
    Set(args, r.time, gNumber(-4));
    if (r.evals >= 0) Set(args, r.evals, gNumber(-5));
    gzemStatus.SetInterrupt();
    std::unique_ptr<Portion> result = Call(r.name, r.sig, args.v);
    EXPECT_FALSE(gzemStatus.Interrupted());
    EXPECT_EQ(Str(result->OutputString()), "{  }");
    EXPECT_EQ(Num(args[r.time]), gNumber(-4));
    if (r.evals >= 0) {
      EXPECT_EQ(Num(args[r.evals]), gNumber(-5));
    }
  }
}

}  // namespace
