// QreSolve on normal forms from the language: the data file's lifetime
// (none by default; opened, emptied and closed by the call; whole lines on
// disk after an interrupt or a failure), the typed result, the outputs and
// the interrupt path.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "support/oracle.h"
#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

std::string FileText(const std::string &path) {
  std::ifstream in(path);
  if (!in) return "(no file)";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class QreFuncs : public MachineTest {
 protected:
  QreFuncs() : dir("qrefuncs_") {
    DefineNfgFile("mp", "matching_pennies.nfg");
    DefineNfgFile("pd", "prisoners_dilemma.nfg");
    previousDir = getcwd(buffer, sizeof buffer) ? buffer : "";
    EXPECT_EQ(chdir(dir.Path().c_str()), 0);
  }
  ~QreFuncs() override {
    if (!previousDir.empty()) (void)chdir(previousDir.c_str());
  }
  oracle::ScratchDir dir;
  char buffer[4096];
  std::string previousDir;
};

TEST_F(QreFuncs, ResultsAndOutputs) {
  Run("t := -1; n := -1; k := -1; x := QreSolve[pdM, maxLam->2, time->t, nEvals->n, nIters->k]");
  EXPECT_EQ(Str(PortionSpecToText(Var("x")->Spec())), "LIST(MIXED)");
  EXPECT_EQ(Value("Length[x]"), "1");
  EXPECT_EQ(Value("Creator[x]"), "{ \"Qre\" }");
  EXPECT_EQ(Num(Var("t")).Precision(), precDOUBLE);
  EXPECT_GE(Num(Var("t")).ToDouble(), 0);
  EXPECT_EQ(Num(Var("n")).Precision(), precRATIONAL);
  EXPECT_GT(Num(Var("n")).ToDouble(), 0);
  EXPECT_EQ(Value("k"), "0");
  // Every recorded point with fullGraph; no file was made.
  EXPECT_EQ(Value("Length[QreSolve[pdM, maxLam->2, fullGraph->Unknown]] > 1"), "True");
  EXPECT_EQ(FileText("x"), "(no file)");
  EXPECT_EQ(oracle::Run("ls -A ."), "");
}

TEST_F(QreFuncs, DataFileIsWrittenAndClosed) {
  {
    std::ofstream old("path.qre");
    old << "old contents\n";
  }
  Run("x := QreSolve[mpM, maxLam->1, quvfile->\"path.qre\"]");
  const std::string text = FileText("path.qre");
  EXPECT_EQ(text.rfind("Dimensionality:\n2 2 2 \nNFG 1 R \"Matching pennies\"", 0), 0u) << text;
  EXPECT_EQ(text.find("old contents"), std::string::npos);
  EXPECT_NE(text.find("Data:"), std::string::npos);
  EXPECT_EQ(text.back(), ' ');  // a whole data line ends the file
}

TEST_F(QreFuncs, FailuresAndRefusals) {
  Run("t := -1; n := -1");
  // A name that cannot be opened: nothing runs, nothing is written back.
  EXPECT_EQ(Error("QreSolve[mpM, quvfile->\"no/such/folder/q.qre\", time->t, nEvals->n]"),
            "EXCEPTION: Open failed in gFileOutput");
  EXPECT_EQ(Value("{t, n}"), "{ -1, -1 }");
  // A request the path refuses: the file was opened (so it is there,
  // empty) and is closed again; the error passes on.
  EXPECT_EQ(Error("QreSolve[mpM, delLam->-0.5, quvfile->\"bad.qre\", time->t]"),
            "EXCEPTION: Quantal-response path: the lambda step delLam must not be negative");
  EXPECT_EQ(FileText("bad.qre"), "");
  EXPECT_EQ(Value("t"), "-1");
}

// An interrupt in the middle of the path: the points recorded so far come
// back (the last accepted one without fullGraph), the file holds whole
// lines, and the outputs keep their values.
TEST_F(QreFuncs, InterruptReturnsThePointsFoundSoFar) {
  const MixedSolution &start = static_cast<MixedPortion *>(Var("pdM"))->Value();
  for (const bool fullGraph : {true, false}) {
    SCOPED_TRACE(fullGraph ? "fullGraph" : "last point");
    std::remove("cut.qre");
    Args args{new MixedPortion(new MixedSolution(start)), new TextPortion("cut.qre")};
    zemFunction *f = m.FunctionNamed("QreSolve");
    const zemSignature &s = f->Signature(0);
    for (int j = 2; j < s.ParamCount; ++j) args.v.push_back(s.Params[j].Default->ValCopy());
    static_cast<BoolPortion *>(args[6])->SetValue(fullGraph ? 1 : 0);
    static_cast<NumberPortion *>(args[8])->SetValue(gNumber(-1));    // time
    static_cast<NumberPortion *>(args[9])->SetValue(gNumber(-2));    // nEvals
    static_cast<NumberPortion *>(args[10])->SetValue(gNumber(-3));   // nIters
    delete args[11];
    args.v[11] = new OutputPortion(new InterruptingOutput(40));      // traceFile
    static_cast<NumberPortion *>(args[12])->SetValue(gNumber(1));    // traceLevel
    std::unique_ptr<Portion> result = Call("QreSolve", 0, args.v);
    EXPECT_FALSE(gzemStatus.Interrupted());
    EXPECT_EQ(Str(PortionSpecToText(result->Spec())), "LIST(MIXED)");
    const int found = static_cast<ListPortion *>(result.get())->Length();
    if (fullGraph) {
      EXPECT_GT(found, 1);
    } else {
      EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(Num(args[8]), gNumber(-1));
    EXPECT_EQ(Num(args[9]), gNumber(-2));
    EXPECT_EQ(Num(args[10]), gNumber(-3));
    // The file is closed and ends with a whole data line.
    const std::string text = FileText("cut.qre");
    const std::string data = text.substr(text.find("Data:\n") + 6);
    int lines = 0;
    for (char c : data) lines += c == '\n';
    if (fullGraph) {
      EXPECT_EQ(lines, found);
    }
    EXPECT_GT(lines, 1);
    EXPECT_EQ(text.back(), ' ');
  }
}

// QreGridSolve takes nEvals, time and traceFile and touches none of them;
// delp2 0 turns the refinement off, so the coarse points themselves are
// written.
TEST_F(QreFuncs, GridSearch) {
  Run("n := -7; t := -8; f := Output[\"trace.txt\"]");
  Run("x := QreGridSolve[pdS, maxLam->1, delLam->0.5, nEvals->n, time->t, traceFile->f, "
      "traceLevel->3, quvfile->\"fine.out\"]");
  Run("f := NullOut");
  EXPECT_EQ(Str(PortionSpecToText(Var("x")->Spec())), "LIST(MIXED)");
  EXPECT_EQ(Value("{n, t}"), "{ -7, -8 }");
  EXPECT_EQ(FileText("trace.txt"), "");
  Run("x := QreGridSolve[pdS, maxLam->1, delLam->0.5, delp2->0, quvfile->\"coarse.out\"]");
  // Data lines: lambda, distance, then the probabilities.
  auto probabilities = [](const std::string &text) {
    std::vector<double> out;
    std::istringstream lines(text.substr(text.find("Data:") + 5));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      double lambda, distance, p;
      if (!(fields >> lambda >> distance)) continue;
      while (fields >> p) out.push_back(p);
    }
    return out;
  };
  const std::vector<double> coarse = probabilities(FileText("coarse.out"));
  const std::vector<double> fine = probabilities(FileText("fine.out"));
  ASSERT_FALSE(coarse.empty());
  ASSERT_FALSE(fine.empty());
  // Lines of four probabilities (2x2): the searched player's pair lies on
  // the lattice of step delp1 when nothing refines it, the other player's
  // is its logit response.
  auto onLattice = [](double p) { return std::fabs(p * 10 - std::round(p * 10)) < 1e-6; };
  auto linesOnLattice = [&](const std::vector<double> &p) {
    int count = 0;
    for (size_t k = 0; k + 3 < p.size(); k += 4) {
      count += (onLattice(p[k]) && onLattice(p[k + 1])) || (onLattice(p[k + 2]) && onLattice(p[k + 3]));
    }
    return count;
  };
  EXPECT_EQ(linesOnLattice(coarse), static_cast<int>(coarse.size() / 4));
  EXPECT_LT(linesOnLattice(fine), static_cast<int>(fine.size() / 4));
  EXPECT_EQ(Error("QreGridSolve[pdS, delp1->0]"),
            "ERROR: Quantal-response grid: the probability step delp1 must be positive");
  EXPECT_EQ(Error("QreGridSolve[pdS, delLam->0]"),
            "EXCEPTION: Quantal-response grid: the lambda step delLam must be positive");
}

}  // namespace
