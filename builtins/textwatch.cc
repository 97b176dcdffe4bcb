// Handlers of the text conversions and of the stopwatch.

#include "builtins/textwatch.h"

#include "foundation/gconvert.h"
#include "foundation/gmisc.h"
#include "foundation/gwatch.h"
#include "language/builtinkit.h"

namespace {

gNumber Number(Portion *p) { return static_cast<NumberPortion *>(p)->Number(); }

gWatch &Watch() {
  static gWatch watch(false);
  return watch;
}

// The number as the ToText conversion writes it: exact numbers whole,
// doubles with the width and decimals of the format settings.
Portion *TextOfNumber(Portion **a) { return new TextPortion(ToText(Number(a[0]))); }
Portion *TextOfText(Portion **a) { return a[0]->ValCopy(); }

// Truncated toward zero; beyond the 32-bit range, the nearer bound.
Portion *Integer(Portion **a) {
  return new NumberPortion(gNumber(gSaturateToInt(Number(a[0]).ToDouble())));
}

Portion *NumChars(Portion **a) {
  return new NumberPortion(gNumber(static_cast<TextPortion *>(a[0])->Value().Length()));
}

Portion *StartWatch(Portion **) {
  Watch().Start();
  return new NumberPortion(gNumber(0.0));
}

Portion *StopWatch(Portion **) {
  Watch().Stop();
  return new NumberPortion(gNumber(Watch().Elapsed()));
}

Portion *ElapsedTime(Portion **) { return new NumberPortion(gNumber(Watch().Elapsed())); }
Portion *IsWatchRunning(Portion **) { return new BoolPortion(Watch().IsRunning()); }

// A signature built from a ready parameter array: the one parameter x of
// type NUMBER.
zemSignature NumberSignature(zemHandler handler, const PortionSpec &result) {
  const zemParameter x("x", PortionSpec(porNUMBER), nullptr, false);
  return zemSignature(handler, result, 1, &x, sigLISTABLE);
}

void RegisterNoArguments(Jorvel *machine, const char *name, zemHandler handler,
                         const PortionSpec &result) {
  zemFunction *f = new zemFunction(name, 1);
  SetSig(f, 0, handler, result, 0, sigLISTABLE);
  AddBuiltin(machine, f);
}

}  // namespace

void RegisterNumChars(Jorvel *machine) {
  zemFunction *f = new zemFunction("NumChars", 1);
  SetSig(f, 0, NumChars, PortionSpec(porINTEGER), 1, sigLISTABLE);
  SetPar(f, 0, 0, "text", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}

void RegisterText(Jorvel *machine) {
  zemFunction *f = new zemFunction("Text", 2);
  f->SetFuncInfo(0, NumberSignature(TextOfNumber, PortionSpec(porTEXT)));
  SetSig(f, 1, TextOfText, PortionSpec(porTEXT), 1, sigLISTABLE);
  SetPar(f, 1, 0, "x", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}

void RegisterInteger(Jorvel *machine) {
  zemFunction *f = new zemFunction("Integer", 1);
  f->SetFuncInfo(0, NumberSignature(Integer, PortionSpec(porNUMBER)));
  AddBuiltin(machine, f);
}

void RegisterStartWatch(Jorvel *machine) {
  RegisterNoArguments(machine, "StartWatch", StartWatch, PortionSpec(porNUMBER));
}
void RegisterStopWatch(Jorvel *machine) {
  RegisterNoArguments(machine, "StopWatch", StopWatch, PortionSpec(porNUMBER));
}
void RegisterElapsedTime(Jorvel *machine) {
  RegisterNoArguments(machine, "ElapsedTime", ElapsedTime, PortionSpec(porNUMBER));
}
void RegisterIsWatchRunning(Jorvel *machine) {
  RegisterNoArguments(machine, "IsWatchRunning", IsWatchRunning, PortionSpec(porBOOLEAN));
}
