// Options, outputs and the imperfect-recall warning of the solver built-ins.

#include "solverfuncs/sfframe.h"

#include "games/efg.h"
#include "games/efgutil.h"
#include "language/gameportion.h"
#include "solvers/algparams.h"

namespace sf {

// The cast is unchecked, as in the other readers here, so the signature's PortionSpec must already
// have fixed the argument's type.
const NFSupport &NfSupportArg(Portion *p) {
  return static_cast<NfSupportPortion *>(p)->Value();
}

const EFSupport &EfSupportArg(Portion *p) {
  return static_cast<EfSupportPortion *>(p)->Value();
}

// Only stopAfter and precision may be kNotOffered; the trace pair is read unconditionally, so
// traceFile must be a real position with the level right after it.
void ReadAlgOptions(AlgParams &params, const FormArgs &a, int stopAfter, int precision,
                    int traceFile) {
  if (stopAfter != kNotOffered) params.stopAfter = IntArg(a[stopAfter]);
  if (precision != kNotOffered) params.precision = PrecisionOption(a[precision]);
  // Only the address is kept, so the argument's value must outlive the solver run.
  params.traceFile = &StreamOption(a[traceFile]);
  params.traceLevel = IntArg(a[traceFile + 1]);
}

double DoubleOption(Portion *p) { return Number(p).ToDouble(); }

int PrecisionOption(Portion *p) { return static_cast<PrecisionPortion *>(p)->Value() ? 1 : 0; }

const gText &TextOption(Portion *p) { return static_cast<TextPortion *>(p)->Value(); }

gOutput &StreamOption(Portion *p) { return static_cast<OutputPortion *>(p)->Value(); }

void WriteTime(Portion *p, double seconds) {
  static_cast<NumberPortion *>(p)->SetValue(gNumber(seconds));
}

void WriteCount(Portion *p, long count) {
  static_cast<NumberPortion *>(p)->SetValue(gNumber(count));
}

void WarnImperfectRecall(const Efg &game, const char *method) {
  // This only warns: control returns to the handler either way.
  if (!IsPerfectRecall(game)) {
    gout << "WARNING: Solving game of imperfect recall with " << method
         << "; results not guaranteed\n";
  }
}

// Here j is the position in the signature itself, already shifted for the extensive form, unlike
// the positions ReadAlgOptions takes.
void SetTraceParams(zemFunction *f, int i, int j) {
  SetPar(f, i, j, "traceFile", PortionSpec(porOUTPUT), NullOutDefault(), true);
  SetPar(f, i, j + 1, "traceLevel", PortionSpec(porNUMBER), ExactDefault(0));
}

TwinParams SetTwinSig(zemFunction *f, int i, Form form, zemHandler handler, int nfgCount,
                      bool asNfgDefault) {
  if (form == Form::kNfg) {
    SetSig(f, i, handler, PortionSpec(porMIXED, 1), nfgCount);
  } else {
    // With nfgCount 5 the signature has 6 parameters: position 0 stays, asNfg takes 1, and
    // normal-form positions 1 to 4 become 2 to 5.
    SetSig(f, i, handler, PortionSpec(porBEHAV, 1), nfgCount + 1);
    // Written directly because TwinParams maps 0 to 0 and 1 to 2, so it can't reach this slot.
    SetPar(f, i, kAsNfg, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(asNfgDefault));
  }
  return TwinParams(f, i, form);
}

Portion *ExactDefault(long n) { return new NumberPortion(gNumber(n)); }
Portion *DoubleDefault(double x) { return new NumberPortion(gNumber(x)); }
Portion *BoolDefault(bool b) { return new BoolPortion(b); }
// PrecisionOption reads this 0 back as precision 0.
Portion *FloatDefault() { return new PrecisionPortion(0); }
Portion *NullOutDefault() { return new OutputPortion(&gNullOut); }
Portion *TextDefault(const char *text) { return new TextPortion(text); }

}  // namespace sf
