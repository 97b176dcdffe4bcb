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

#include "foundation/glist.h"
#include "foundation/gnumber.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "games/behavsol.h"
#include "games/efsupport.h"
#include "language/builtinkit.h"
#include "language/jorvel.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"
#include "solverfuncs/resultlists.h"

class AlgParams;
class Efg;
class NFSupport;

namespace sf {

// ---- argument positions
//
// A solver built-in on games comes as twins: the extensive-form signature
// is the normal-form one with asNfg inserted second. Each built-in names
// its positions once, in an enum in the order of the normal-form
// signature; handlers read and registrations write them through the form
// of their signature, which shifts every position after the first by one
// in the extensive form.

enum class Form { kNfg, kEfg };

// The position of asNfg in the extensive-form twin.
constexpr int kAsNfg = 1;

// Where normal-form position k stands in the signature of the given form.
constexpr int Position(Form form, int k) { return form == Form::kEfg && k > 0 ? k + 1 : k; }

// The arguments of a handler of one form, by normal-form position.
class FormArgs {
 public:
  FormArgs(Portion **a, Form form) : a_(a), form_(form) {}
  Portion *operator[](int k) const { return a_[Position(form_, k)]; }
  // asNfg of the extensive form.
  bool AsNfg() const { return BoolArg(a_[kAsNfg]); }

 private:
  Portion **a_;
  Form form_;
};

// Not offered by the built-in (a position for ReadAlgOptions).
constexpr int kNotOffered = -1;

// Reads the options every driver takes from their normal-form positions:
// stopAfter, precision and the trace (its file at traceFile, its level
// next); an option not offered is left as the parameters have it.
void ReadAlgOptions(AlgParams &params, const FormArgs &a, int stopAfter, int precision,
                    int traceFile);

// ---- the game arguments

const NFSupport &NfSupportArg(Portion *p);
const EFSupport &EfSupportArg(Portion *p);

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

// Runs the adapter of an extensive-form solver over the support under the
// guard; on return its count and time go to the two outputs (either may be
// null). `finished` (when given) tells whether the run was not interrupted.
template <class Adapter>
gList<BehavSolution> SolveByAdapter(Adapter &adapter, const EFSupport &support, Portion *count,
                                    Portion *time, bool *finished = nullptr) {
  gList<BehavSolution> solutions;
  const bool done = RunGuarded([&] {
    solutions = adapter.Solve(support);
    // The frame absorbs an interrupt and returns what it holds, leaving it
    // pending: taken up here, the outputs stay as they were.
    gzemStatus.Get();
    if (count) WriteCount(count, adapter.total);
    if (time) WriteTime(time, adapter.Time());
  });
  if (finished) *finished = done;
  return solutions;
}

// The result of an adapter built on the support with parameters that
// read(params) filled; its count and time go to the two outputs.
template <class Adapter, class Params, class Read>
Portion *RunAdapter(const EFSupport &support, Read &&read, Portion *count, Portion *time) {
  Params params(gzemStatus);
  read(params);
  Adapter adapter(support, params, 0);
  return new Behav_ListPortion(SolveByAdapter(adapter, support, count, time));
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

// The writer of the parameters of one signature of a twin, by normal-form
// position.
class TwinParams {
 public:
  TwinParams(zemFunction *f, int sig, Form form) : f_(f), sig_(sig), form_(form) {}
  Form form() const { return form_; }
  void operator()(int k, const char *name, const PortionSpec &spec, Portion *def = nullptr,
                  bool byReference = false) const {
    SetPar(f_, sig_, Position(form_, k), name, spec, def, byReference);
  }
  // The trace stream at k and its level at k + 1.
  void Trace(int k) const { SetTraceParams(f_, sig_, Position(form_, k)); }

 private:
  zemFunction *f_;
  int sig_;
  Form form_;
};

// Stores signature i of f in the given form: the handler, its result list
// of profiles, nfgCount parameters in the normal form and one more in the
// extensive form, whose asNfg (defaulting to asNfgDefault) is written here.
// The rest are left to the writer returned.
TwinParams SetTwinSig(zemFunction *f, int i, Form form, zemHandler handler, int nfgCount,
                      bool asNfgDefault = false);

// Defaults as the signatures write them.
Portion *ExactDefault(long n);      // 0, 1, 10
Portion *DoubleDefault(double x);   // 0.0, 0.001, 500.0
Portion *BoolDefault(bool b);       // True, False
Portion *FloatDefault();            // Float
Portion *NullOutDefault();          // NullOut
Portion *TextDefault(const char *text);

}  // namespace sf

#endif  // SOLVERFUNCS_SFFRAME_H
