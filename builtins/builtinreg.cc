// Registration of the general and the list built-ins, in the order the
// function table and Help show them. Each step registers one function
// (or, first, the table of operators); functions of one name registered
// in two steps get their signatures in step order.

#include "builtins/builtinreg.h"

#include "builtins/environ.h"
#include "builtins/formats.h"
#include "builtins/io.h"
#include "builtins/lists.h"
#include "builtins/manual.h"
#include "builtins/operators.h"
#include "builtins/textwatch.h"
#include "builtins/values.h"

void InitGeneralFunctions(Jorvel *machine) {
  RegisterOperators(machine);
  RegisterQuit(machine);
  RegisterOutput(machine);
  RegisterInput(machine);
  // The print settings start from the static format values.
  ApplyFormatSettings();
  RegisterPrint(machine);
  RegisterWrite(machine);
  RegisterListFormat(machine);
  RegisterGetListFormat(machine);
  RegisterFormat(machine);
  RegisterGetFormat(machine);
  RegisterRead(machine);
  RegisterReadText(machine);
  RegisterIsEof(machine);
  RegisterIsDefined(machine);
  RegisterHelp(machine);
  RegisterManual(machine);
  RegisterHelpVars(machine);
  RegisterClear(machine);
  RegisterAssign(machine);
  RegisterUnAssign(machine);
  RegisterDate(machine);
  RegisterRandomize(machine);
  RegisterPrecision(machine);
  RegisterIsNull(machine);
  RegisterNull(machine);
  RegisterShell(machine);
  RegisterGetEnv(machine);
  RegisterSetEnv(machine);
  RegisterUnSetEnv(machine);
  RegisterExePath(machine);
  RegisterPlatform(machine);
  RegisterIsList(machine);
}

void InitListFunctions(Jorvel *machine) {
  RegisterConcat(machine);
  RegisterIndex(machine);
  RegisterNumElements(machine);
  RegisterLength(machine);
  RegisterNumChars(machine);
  RegisterContains(machine);
  RegisterNthElementList(machine);
  RegisterRemove(machine);
  RegisterNthElementText(machine);
  RegisterText(machine);
  RegisterInteger(machine);
  RegisterStartWatch(machine);
  RegisterStopWatch(machine);
  RegisterElapsedTime(machine);
  RegisterIsWatchRunning(machine);
  RegisterList(machine);
  RegisterDot(machine);
  RegisterArgMax(machine);
  RegisterTranspose(machine);
  RegisterInverse(machine);
  RegisterSort(machine);
  RegisterFilter(machine);
  RegisterFlatten(machine);
}
