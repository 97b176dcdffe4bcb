// The test registration of the built-ins (testregistry.h). Linked into the
// language's tests and fuzz target only; the zem program hands the machine
// the real libraries.

#include "support/language/testregistry.h"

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

void InitTestFunctions(Jorvel *machine) {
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

}  // namespace

zemRegistrations LanguageTestBuiltins() {
  static constexpr zemRegistration registrations[] = {InitTestFunctions};
  return registrations;
}
