// The registration functions of the built-in libraries as the language's
// own tests, fuzz target and benchmark see them: a handful of functions over
// small handlers, so that the core runs without the real libraries. Linked
// into those programs only; the zem program links the real ones.

#include <memory>

#include "language/builtinreg.h"
#include "language/jorvel.h"
#include "language/portion.h"
#include "language/zemfunc.h"

namespace {

Portion *TestPlus(Portion **args) {
  return new NumberPortion(static_cast<NumberPortion *>(args[0])->Value() +
                           static_cast<NumberPortion *>(args[1])->Value());
}

// Writes its argument to the standard output and returns a copy of it.
Portion *TestPrint(Portion **args) {
  gout << args[0] << "\n";
  return args[0]->ValCopy();
}

}  // namespace

void InitGeneralFunctions(Jorvel *machine) {
  // The start-up print settings, as the real general registration sets
  // them.
  Portion::SetWriteWidth(0);
  Portion::SetWriteDecimals(6);
  Portion::SetWriteExpmode(false);
  Portion::SetWriteQuote(true);
  Portion::SetWriteListBraces(true);
  Portion::SetWriteListCommas(true);
  Portion::SetWriteListLF(0);
  Portion::SetWriteListIndent(2);
  Portion::SetWriteSolutionInfo(false);
  Portion::SetWriteSolutionNames(false);

  machine->AddFunction(new zemFunction("Plus[x->NUMBER, y->NUMBER] =: NUMBER", TestPlus,
                                       sigLISTABLE));
  machine->AddFunction(new zemFunction("Print[x->ANYTYPE] =: ANYTYPE", TestPrint, sigLISTABLE));
}

void InitListFunctions(Jorvel *) {}
void InitNfgFunctions(Jorvel *) {}
void InitEfgFunctions(Jorvel *) {}
void InitAlgorithmFunctions(Jorvel *) {}
void InitSolutionFunctions(Jorvel *) {}
