// An interrupt in the middle of a solver built-in's run is not an error:
// the built-in returns the solutions it had found, which are the first ones
// of the uninterrupted run, and leaves its count and time outputs alone.
//
// The interrupt comes from the trace file, which requests one once it has
// been handed a given number of writes; numbers spread over the whole
// trace of an uninterrupted run are tried, so the interrupt falls between
// many of the run's polls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

// Two players with three strategies each and a coordination structure:
// seven equilibria, found in several steps by every method below.
const char *kCoordination = R"(NFG 1 R "Coordination" { "1" "2" }
{ { "a" "b" "c" } { "a" "b" "c" } }
""
{ { "" 3, 3 } { "" 0, 0 } { "" 0, 0 } { "" 0, 0 } { "" 2, 2 } { "" 0, 0 }
  { "" 0, 0 } { "" 0, 0 } { "" 1, 1 } }
1 2 3 4 5 6 7 8 9
)";

// A trace stream that counts the writes it is handed and, from the
// given one on (0: never), requests an interrupt of gzemStatus.
class CountingOutput : public gStringOutput {
 public:
  explicit CountingOutput(int interruptAt, int *count) : at(interruptAt), writes(count) {}

 protected:
  void Print(const char *, ...) override {
    if (++*writes == at) gzemStatus.SetInterrupt();
  }

 private:
  int at;
  int *writes;
};

class Interrupts : public MachineTest {
 protected:
  Interrupts() { DefineNfg("co", kCoordination); }

  // The texts of the elements of the list the statement assigns to zz, or
  // nothing with ok false when the statement did not assign one.
  std::vector<std::string> Elements(const std::string &call, bool &ok) {
    Run("zz := " + call);
    ok = m.VarIsDefined("zz");
    std::vector<std::string> texts;
    if (!ok) return texts;
    const auto *list = static_cast<ListPortion *>(Var("zz"));
    for (int i = 1; i <= list->Length(); ++i) texts.push_back(Str((*list)[i]->OutputString()));
    m.UnAssignByName("zz");
    return texts;
  }
};

TEST_F(Interrupts, SolversReturnWhatTheyFoundSoFar) {
  // Each call takes its trace file from the variable cut; n and t stand for
  // its count and time outputs.
  const char *const calls[] = {
      "EnumMixedSolve[coS, nPivots->n, time->t, traceFile->cut, traceLevel->2]",
      "EnumMixedSolve[coS, precision->Rational, nPivots->n, time->t, traceFile->cut, "
      "traceLevel->2]",
      "LcpSolve[coS, stopAfter->0, nPivots->n, time->t, traceFile->cut, traceLevel->2]",
      "LcpSolve[coS, stopAfter->0, precision->Rational, nPivots->n, time->t, traceFile->cut, "
      "traceLevel->2]",
      "SimpDivSolve[coS, stopAfter->3, nEvals->n, time->t, traceFile->cut]",
      "SimpDivSolve[coS, stopAfter->3, precision->Rational, nEvals->n, time->t, "
      "traceFile->cut]",
      "PolEnumSolve[coS, nEvals->n, time->t, traceFile->cut, traceLevel->1]",
      "LiapSolve[coM, stopAfter->3, nTries->20, nEvals->n, time->t, traceFile->cut, "
      "traceLevel->1]",
  };
  for (const char *call : calls) {
    SCOPED_TRACE(call);
    int writes = 0;
    m.VarDefine("cut", new OutputPortion(new CountingOutput(0, &writes)));
    bool ok = false;
    const std::vector<std::string> full = Elements(call, ok);
    ASSERT_TRUE(ok);
    ASSERT_GT(full.size(), 1u);
    ASSERT_GT(writes, 0);
    int partial = 0;
    const int step = writes / 40 + 1;
    for (int at = 1; at <= writes; at += step) {
      SCOPED_TRACE(at);
      Run("n := -1; t := -1");
      int seen = 0;
      m.VarDefine("cut", new OutputPortion(new CountingOutput(at, &seen)));
      const std::vector<std::string> cut = Elements(call, ok);
      const bool interrupted = gzemStatus.Interrupted();
      gzemStatus.Reset();
      // An interrupt requested after the run's last poll stops the
      // statement itself, which then assigns nothing.
      if (!ok) continue;
      EXPECT_FALSE(interrupted);
      ASSERT_LE(cut.size(), full.size());
      for (size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i], full[i]);
      if (cut.size() == full.size()) continue;
      // Stopped early: the outputs are the caller's still.
      EXPECT_EQ(Value("{n, t}"), "{ -1, -1 }");
      if (!cut.empty()) ++partial;
    }
    EXPECT_GT(partial, 0) << "no interrupt left a part of the solutions";
  }
}

}  // namespace
