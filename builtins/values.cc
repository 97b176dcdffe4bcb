// Handlers of the variable and value built-ins. Those that reach the
// variables use the program's one machine, gJorvel.

#include "builtins/values.h"

#include <cstdint>

#include "foundation/gconvert.h"
#include "foundation/gmisc.h"
#include "language/builtinkit.h"
#include "language/zemstatus.h"

namespace {

gNumber Number(Portion *p) { return static_cast<NumberPortion *>(p)->Number(); }

// The throw is the only way out, so no value comes back. The number is truncated toward zero and
// held to the int range: 2.9 gives 2.
Portion *Quit(Portion **a) { throw zemQuitOccurred(gSaturateToInt(Number(a[0]).ToDouble())); }

// A variable that exists arrives as its value; a REFERENCE names one that
// the machine is asked about.
Portion *IsDefined(Portion **a) {
  if (!IsReferenceValue(a[0])) return new BoolPortion(true);
  return new BoolPortion(
      Machine().VarIsDefined(static_cast<ReferencePortion *>(a[0])->Value()));
}

// The answer needs no look at the argument: this handler serves the signature whose parameter is
// porUNDEFINED, so being chosen already settles it.
Portion *IsUndefined(Portion **) { return new BoolPortion(false); }

Portion *Clear(Portion **) {
  Machine().Clear();
  return new BoolPortion(true);
}

// The generator's state; RandomInteger keeps it within the 32-bit range.
long &RandomState() {
  static long state = -1;
  return state;
}

// Only the seed, a[1], affects the draw; a[0] is not read. A seed that truncates to 0, such as
// 0.5, leaves the state alone and the sequence goes on.
Portion *Randomize(Portion **a) {
  int s = gSaturateToInt(Number(a[1]).ToDouble());
  // Only positive seeds are negated, so 5 and -5 both store -5. Negating this way cannot overflow,
  // while turning the lowest int positive would.
  if (s > 0) s = -s;
  if (s != 0) RandomState() = s;
  const long r = RandomInteger(RandomState());
  // The result is built as an exact fraction over 2147483647, not as a double.
  return new NumberPortion(gNumber(gRational(gInteger(r), gInteger(2147483647L))));
}

Portion *Precision(Portion **a) {
  return new PrecisionPortion(Number(a[0]).Precision() == precDOUBLE ? 0 : 1);
}

Portion *IsNull(Portion **a) { return new BoolPortion(a[0]->Spec().Type == porNULL); }
// Only the type of the argument is kept; its value plays no part in the result.
Portion *Null(Portion **a) { return new NullPortion(a[0]->Spec().Type); }

// A function of one signature with one parameter x.
void RegisterOne(Jorvel *machine, const char *name, zemHandler handler, const PortionSpec &result,
                 const PortionSpec &x) {
  zemFunction *f = new zemFunction(name, 1);
  SetSig(f, 0, handler, result, 1, sigLISTABLE);
  SetPar(f, 0, 0, "x", x);
  AddBuiltin(machine, f);
}

}  // namespace

void RegisterQuit(Jorvel *machine) {
  zemFunction *f = new zemFunction("Quit", 1);
  // The flags are 0 here, unlike the sigLISTABLE of the other built-ins in this group. The BOOLEAN
  // result is nominal, since the handler always throws.
  SetSig(f, 0, Quit, PortionSpec(porBOOLEAN), 1, 0);
  SetPar(f, 0, 0, "value", PortionSpec(porINTEGER), new NumberPortion(gNumber(0)));
  AddBuiltin(machine, f);
}

void RegisterIsDefined(Jorvel *machine) {
  zemFunction *f = new zemFunction("IsDefined", 2);
  SetSig(f, 0, IsDefined, PortionSpec(porBOOLEAN), 1, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porANYTYPE));
  SetSig(f, 1, IsUndefined, PortionSpec(porBOOLEAN), 1, sigLISTABLE);
  SetPar(f, 1, 0, "x", PortionSpec(porUNDEFINED));
  AddBuiltin(machine, f);
}

void RegisterClear(Jorvel *machine) {
  zemFunction *f = new zemFunction("Clear", 1);
  SetSig(f, 0, Clear, PortionSpec(porBOOLEAN), 0, sigLISTABLE);
  AddBuiltin(machine, f);
}

void RegisterRandomize(Jorvel *machine) {
  zemFunction *f = new zemFunction("Randomize", 1);
  SetSig(f, 0, Randomize, PortionSpec(porNUMBER), 2, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porNUMBER));
  // The default of 0 makes a call without a seed continue the current sequence.
  SetPar(f, 0, 1, "seed", PortionSpec(porNUMBER), new NumberPortion(gNumber(0)));
  AddBuiltin(machine, f);
}

void RegisterPrecision(Jorvel *machine) {
  RegisterOne(machine, "Precision", Precision, PortionSpec(porPRECISION),
              PortionSpec(porNUMBER));
}

void RegisterIsNull(Jorvel *machine) {
  RegisterOne(machine, "IsNull", IsNull, PortionSpec(porBOOLEAN),
              PortionSpec(porANYTYPE, 0, true));
}

void RegisterNull(Jorvel *machine) {
  RegisterOne(machine, "Null", Null, PortionSpec(porANYTYPE, 0, true), PortionSpec(porANYTYPE));
}
