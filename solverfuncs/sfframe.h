#ifndef SOLVERFUNCS_SFFRAME_H
#define SOLVERFUNCS_SFFRAME_H

// What every solver built-in shares: reading its options, writing its
// by-reference outputs, running under the interrupt guard, the imperfect
// recall warning, and the registration helpers.
//
// A handler of a solver reads its options into a parameter object, runs
// the driver inside RunGuarded, writes time and counts back only after the
// run returned, and builds its result list from whatever solution list the
// run left. An interrupt (gSignalBreak) is caught there, the global status
// object reset, and the handler carries on with the partial list: the
// by-reference outputs keep the caller's values. Every other exception
// passes on after the handler's own objects are destroyed.

#include "foundation/gnumber.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "language/builtinkit.h"
#include "language/jorvel.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"

class Efg;

namespace sf {

// ---- options (counts and flags are read with IntArg and BoolArg of the
// built-ins' kit, language/builtinkit.h)

// The number of a NUMBER or INTEGER option.
inline const gNumber &Number(Portion *p) { return static_cast<NumberPortion *>(p)->Value(); }
double DoubleOption(Portion *p);
// 0 for Float, 1 for Rational.
int PrecisionOption(Portion *p);
const gText &TextOption(Portion *p);
// The stream of an OUTPUT argument, still owned by its value.
gOutput &StreamOption(Portion *p);

// ---- by-reference outputs, written through to the caller's variable

// Seconds as a double number.
void WriteTime(Portion *p, double seconds);
// A count as an exact integer.
void WriteCount(Portion *p, long count);

// ---- the run

// Runs run(); on gSignalBreak resets the global status object and returns
// false, leaving what run had built so far. True when run returned.
template <class F>
bool RunGuarded(F &&run) {
  try {
    run();
    return true;
  } catch (const gSignalBreak &) {
    gzemStatus.Reset();
    return false;
  }
}

// RunGuarded for a driver that reports one count and its time: run(count,
// seconds) starts from 0 and 0.0, and both are written to their outputs
// only when it returned.
template <class F>
bool RunCounted(Portion *countOut, Portion *timeOut, F &&run) {
  return RunGuarded([&] {
    int count = 0;
    double seconds = 0.0;
    run(count, seconds);
    WriteCount(countOut, count);
    WriteTime(timeOut, seconds);
  });
}

// Writes "WARNING: Solving game of imperfect recall with <method>; results
// not guaranteed\n" to gout when the game lacks perfect recall.
void WarnImperfectRecall(const Efg &game, const char *method);

// ---- registration (the explicit form of the kit: SetSig, then SetPar)

constexpr int kListable = sigLISTABLE;
constexpr int kListableSameGame = sigLISTABLE | sigSAMEGAME;

// The by-reference trace stream and the trace level, parameters j and
// j + 1 of signature i.
void SetTraceParams(zemFunction *f, int i, int j);

// Defaults as the signatures write them.
Portion *ExactDefault(long n);      // 0, 1, 10
Portion *DoubleDefault(double x);   // 0.0, 0.001, 500.0
Portion *BoolDefault(bool b);       // True, False
Portion *FloatDefault();            // Float
Portion *NullOutDefault();          // NullOut
Portion *TextDefault(const char *text);

}  // namespace sf

#endif  // SOLVERFUNCS_SFFRAME_H
