// The search and enumeration built-ins on both forms: EnumPureSolve,
// LiapSolve, PolEnumSolve and SimpDivSolve.
//
// Each follows the solver frame (sfframe.h): options into the parameter
// object, the run under the interrupt guard, the outputs written only
// after the run returned.

#include <type_traits>

#include "foundation/glist.h"
#include "foundation/gwatch.h"
#include "foundation/rational.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "solverfuncs/resultlists.h"
#include "solverfuncs/sfframe.h"
#include "solverfuncs/sfregister.h"
#include "solvers/efgsearchsub.h"
#include "solvers/efgsubsolve.h"
#include "solvers/efliap.h"
#include "solvers/enum.h"
#include "solvers/epolenum.h"
#include "solvers/nfliap.h"
#include "solvers/polenum.h"
#include "solvers/simpdiv.h"

using namespace sf;

namespace {

// EnumPureSolve[support->NFSUPPORT, {stopAfter}, {time<->}, {traceFile<->},
//               {traceLevel}]: no parameter object and no trace; the time
// is the handler's own. On an EFSUPPORT it takes {asNfg} (False) second
// and {precision} fourth, which, like the trace, it accepts and does not
// use: the two signatures are no twins, so each has its own positions.
namespace enumpure {

enum NfgArg { kSupport, kStopAfter, kTime, kTraceFile, kTraceLevel, kNfgArgs };
enum EfgArg {
  kEfgSupport, kEfgAsNfg, kEfgStopAfter, kEfgPrecision, kEfgTime, kEfgTraceFile, kEfgTraceLevel,
  kEfgArgs
};

Portion *Nfg(Portion **a) {
  const NFSupport &support = NfSupportArg(a[kSupport]);
  const int stopAfter = IntArg(a[kStopAfter]);
  gList<MixedSolution> solutions;
  RunGuarded([&] {
    gWatch watch;
    RunEnumPure(support, stopAfter, gzemStatus, solutions);
    WriteTime(a[kTime], watch.Elapsed());
  });
  return new Mixed_ListPortion(solutions);
}

Portion *Efg(Portion **a) {
  const EFSupport &support = EfSupportArg(a[kEfgSupport]);
  WarnImperfectRecall(support.Game(), "EnumPure");
  const int stopAfter = IntArg(a[kEfgStopAfter]);
  if (BoolArg(a[kEfgAsNfg])) {
    efgEnumPureNfgSolve adapter(support, stopAfter, gzemStatus);
    return new Behav_ListPortion(SolveByAdapter(adapter, support, nullptr, a[kEfgTime]));
  }
  gWatch watch;
  efgEnumPure adapter(stopAfter, gzemStatus);
  bool finished = false;
  gList<BehavSolution> solutions = SolveByAdapter(adapter, support, nullptr, nullptr, &finished);
  if (finished) WriteTime(a[kEfgTime], watch.Elapsed());
  return new Behav_ListPortion(solutions);
}

void Register(zemFunction *f) {
  SetSig(f, 0, Nfg, PortionSpec(porMIXED, 1), kNfgArgs);
  SetPar(f, 0, kSupport, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, kStopAfter, "stopAfter", PortionSpec(porINTEGER), ExactDefault(0));
  SetPar(f, 0, kTime, "time", PortionSpec(porNUMBER), DoubleDefault(0.0), true);
  SetTraceParams(f, 0, kTraceFile);

  SetSig(f, 1, Efg, PortionSpec(porBEHAV, 1), kEfgArgs);
  SetPar(f, 1, kEfgSupport, "support", PortionSpec(porEFSUPPORT));
  SetPar(f, 1, kEfgAsNfg, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 1, kEfgStopAfter, "stopAfter", PortionSpec(porINTEGER), ExactDefault(0));
  SetPar(f, 1, kEfgPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 1, kEfgTime, "time", PortionSpec(porNUMBER), DoubleDefault(0.0), true);
  SetTraceParams(f, 1, kEfgTraceFile);
}

}  // namespace enumpure

// LiapSolve[start->MIXED, {stopAfter}, {nTries}, {accuracy}, {time<->},
//           {nEvals<->}, {traceFile<->}, {traceLevel}], and from a BEHAV
// start with {asNfg} (False) second, on the start's own support (the whole
// game's once the game changed). The time and evaluations are the
// handler's own.
namespace liap {

enum Arg {
  kStart, kStopAfter, kNTries, kAccuracy, kTime, kNEvals, kTraceFile, kTraceLevel, kArgs
};

// NFLiapParams or EFLiapParams: the same options, each its own nTries.
template <class Params>
void ReadOptions(Params &params, const FormArgs &a) {
  ReadAlgOptions(params, a, kStopAfter, kNotOffered, kTraceFile);
  params.nTries = IntArg(a[kNTries]);
  params.SetAccuracy(Number(a[kAccuracy]));
}

Portion *Nfg(Portion **p) {
  const FormArgs a(p, Form::kNfg);
  const MixedSolution &start = static_cast<MixedPortion *>(a[kStart])->Value();
  MixedProfile<gNumber> profile(start);
  NFLiapParams params(gzemStatus);
  ReadOptions(params, a);
  gList<MixedSolution> solutions;
  RunGuarded([&] {
    gWatch watch;
    int nEvals = 0, nIters = 0;
    RunNFLiap(start.Game(), params, profile, solutions, nEvals, nIters);
    WriteTime(a[kTime], watch.Elapsed());
    WriteCount(a[kNEvals], nEvals);
  });
  return new Mixed_ListPortion(solutions);
}

// Runs the adapter of Params on the start from a watch started now; its
// solutions, whether it finished, and its evaluations.
template <class Adapter, class Params>
gList<BehavSolution> SolveFromStart(const FormArgs &a, const BehavProfile<gNumber> &start,
                                    const EFSupport &support, gWatch &watch, bool &finished,
                                    int &evals) {
  Params params(gzemStatus);
  if constexpr (std::is_same_v<Params, EFLiapParams>) WarnImperfectRecall(start.Game(), "Liap");
  ReadOptions(params, a);
  watch.Start();
  Adapter adapter(start.Game(), params, start, 0);
  gList<BehavSolution> solutions = SolveByAdapter(adapter, support, nullptr, nullptr, &finished);
  evals = adapter.total;
  return solutions;
}

Portion *Efg(Portion **p) {
  const FormArgs a(p, Form::kEfg);
  const BehavSolution &startSol = static_cast<BehavPortion *>(a[kStart])->Value();
  const BehavProfile<gNumber> start(startSol);
  const EFSupport support(startSol.Support());
  bool finished = false;
  int evals = 0;
  gWatch watch(false);
  gList<BehavSolution> solutions =
      a.AsNfg() ? SolveFromStart<efgLiapNfgSolve, NFLiapParams>(a, start, support, watch,
                                                                finished, evals)
                : SolveFromStart<efgLiapSolve, EFLiapParams>(a, start, support, watch, finished,
                                                             evals);
  if (finished) {
    WriteTime(a[kTime], watch.Elapsed());
    WriteCount(a[kNEvals], evals);
  }
  return new Behav_ListPortion(solutions);
}

void Register(zemFunction *f, int sig, Form form) {
  const TwinParams par = SetTwinSig(f, sig, form, form == Form::kNfg ? Nfg : Efg, kArgs);
  par(kStart, "start", PortionSpec(form == Form::kNfg ? porMIXED : porBEHAV));
  par(kStopAfter, "stopAfter", PortionSpec(porINTEGER), ExactDefault(1));
  par(kNTries, "nTries", PortionSpec(porINTEGER), ExactDefault(10));
  par(kAccuracy, "accuracy", PortionSpec(porNUMBER), DoubleDefault(0.00000001));
  par(kTime, "time", PortionSpec(porNUMBER), ExactDefault(0), true);
  par(kNEvals, "nEvals", PortionSpec(porINTEGER), ExactDefault(0), true);
  par.Trace(kTraceFile);
}

}  // namespace liap

// PolEnumSolve[support->NFSUPPORT, {stopAfter}, {nEvals<->}, {time<->},
//              {traceFile<->}, {traceLevel}, {singularSupps<->}, {recurse}],
// and on an EFSUPPORT with {asNfg} (False) second: every candidate support
// of the given one (recurse) or that support alone. The singular supports
// are appended to what singularSupps held.
namespace polenum {

enum Arg {
  kSupport, kStopAfter, kNEvals, kTime, kTraceFile, kTraceLevel, kSingularSupps, kRecurse, kArgs
};

void ReadOptions(AlgParams &params, const FormArgs &a) {
  ReadAlgOptions(params, a, kStopAfter, kNotOffered, kTraceFile);
}

// The searches of either form, by the support they are given.
int SearchAll(const NFSupport &support, const PolEnumParams &params,
              gList<MixedSolution> &solutions, int &nEvals, double &time,
              gList<const NFSupport> &singular) {
  return RunAllNash(support, params, solutions, nEvals, time, singular);
}
int SearchAll(const EFSupport &support, const EfgPolEnumParams &params,
              gList<BehavSolution> &solutions, int &nEvals, double &time,
              gList<const EFSupport> &singular) {
  return RunAllEFNash(support, params, solutions, nEvals, time, singular);
}
int SearchOne(const NFSupport &support, const PolEnumParams &params,
              gList<MixedSolution> &solutions, int &nEvals, double &time, bool &isSingular) {
  return RunPolEnum(support, params, solutions, nEvals, time, isSingular);
}
int SearchOne(const EFSupport &support, const EfgPolEnumParams &params,
              gList<BehavSolution> &solutions, int &nEvals, double &time, bool &isSingular) {
  return RunEfgPolEnum(support, params, solutions, nEvals, time, isSingular);
}

template <class Support, class Params, class Solution>
void Search(const FormArgs &a, const Support &support, gList<Solution> &solutions) {
  Params params(gzemStatus);
  ReadOptions(params, a);
  const bool recurse = BoolArg(a[kRecurse]);
  RunGuarded([&] {
    gList<const Support> singular;
    int nEvals = 0;
    double time = 0.0;
    if (recurse) {
      SearchAll(support, params, solutions, nEvals, time, singular);
    } else {
      bool isSingular = false;
      SearchOne(support, params, solutions, nEvals, time, isSingular);
      if (isSingular) singular.Append(support);
    }
    // The root finder absorbs an interrupt and leaves it pending; taken up
    // here, it keeps the solutions and leaves the outputs as they were.
    gzemStatus.Get();
    WriteCount(a[kNEvals], nEvals);
    WriteTime(a[kTime], time);
    AppendSupports(*static_cast<ListPortion *>(a[kSingularSupps]), singular);
  });
}

Portion *Nfg(Portion **p) {
  const FormArgs a(p, Form::kNfg);
  gList<MixedSolution> solutions;
  Search<NFSupport, PolEnumParams>(a, NfSupportArg(a[kSupport]), solutions);
  return new Mixed_ListPortion(solutions);
}

Portion *Efg(Portion **p) {
  const FormArgs a(p, Form::kEfg);
  const EFSupport &support = EfSupportArg(a[kSupport]);
  WarnImperfectRecall(support.Game(), "AllNash");
  if (a.AsNfg()) {
    if (BoolArg(a[kRecurse])) throw zemRuntimeError("Recursion not implemented for asNfg->True");
    return RunAdapter<efgPolEnumNfgSolve, PolEnumParams>(
        support, [&](AlgParams &params) { ReadOptions(params, a); }, a[kNEvals], a[kTime]);
  }
  gList<BehavSolution> solutions;
  Search<EFSupport, EfgPolEnumParams>(a, support, solutions);
  return new Behav_ListPortion(solutions);
}

void Register(zemFunction *f, int sig, Form form) {
  const TwinParams par = SetTwinSig(f, sig, form, form == Form::kNfg ? Nfg : Efg, kArgs);
  if (form == Form::kNfg) {
    par(kSupport, "support", PortionSpec(porNFSUPPORT));
    par(kSingularSupps, "singularSupps", PortionSpec(porNFSUPPORT, 1), new NfSupport_ListPortion,
        true);
  } else {
    par(kSupport, "support", PortionSpec(porEFSUPPORT));
    par(kSingularSupps, "singularSupps", PortionSpec(porEFSUPPORT, 1), new EfSupport_ListPortion,
        true);
  }
  par(kStopAfter, "stopAfter", PortionSpec(porINTEGER), ExactDefault(0));
  par(kNEvals, "nEvals", PortionSpec(porINTEGER), ExactDefault(0), true);
  par(kTime, "time", PortionSpec(porNUMBER), DoubleDefault(0.0), true);
  par.Trace(kTraceFile);
  par(kRecurse, "recurse", PortionSpec(porBOOLEAN), BoolDefault(true));
}

}  // namespace polenum

// SimpDivSolve[support->NFSUPPORT, {stopAfter}, {nRestarts}, {leashLength},
//              {precision}, {nEvals<->}, {time<->}, {traceFile<->},
//              {traceLevel}], and on an EFSUPPORT with {asNfg} (False)
// second, through the reduced normal form only. On the normal form the
// precision picks the module and is not stored in the parameters.
namespace simpdiv {

enum Arg {
  kSupport, kStopAfter, kNRestarts, kLeashLength, kPrecision, kNEvals, kTime, kTraceFile,
  kTraceLevel, kArgs
};

void ReadOptions(SimpdivParams &params, const FormArgs &a, int precision) {
  ReadAlgOptions(params, a, kStopAfter, precision, kTraceFile);
  params.nRestarts = IntArg(a[kNRestarts]);
  params.leashLength = IntArg(a[kLeashLength]);
}

// The module of one arithmetic, run under the interrupt guard: an
// interrupted run gives the solutions of the searches it finished, and
// leaves the outputs as they were.
template <class T>
void RunModule(const NFSupport &support, const SimpdivParams &params,
               gList<MixedSolution> &solutions, const FormArgs &a) {
  SimpdivModule<T> module(support, params);
  const bool finished = RunGuarded([&] { module.Run(); });
  solutions = module.Solutions();
  if (finished) {
    WriteCount(a[kNEvals], module.NumEvals());
    WriteTime(a[kTime], module.Time());
  }
}

Portion *Nfg(Portion **p) {
  const FormArgs a(p, Form::kNfg);
  const NFSupport &support = NfSupportArg(a[kSupport]);
  SimpdivParams params(gzemStatus);
  ReadOptions(params, a, kNotOffered);
  gList<MixedSolution> solutions;
  if (PrecisionOption(a[kPrecision]) != 0) {
    RunModule<gRational>(support, params, solutions, a);
  } else {
    RunModule<double>(support, params, solutions, a);
  }
  return new Mixed_ListPortion(solutions);
}

Portion *Efg(Portion **p) {
  const FormArgs a(p, Form::kEfg);
  if (!a.AsNfg()) throw zemRuntimeError("algorithm not implemented for extensive forms");
  const EFSupport &support = EfSupportArg(a[kSupport]);
  WarnImperfectRecall(support.Game(), "Simpdiv");
  return RunAdapter<efgSimpDivNfgSolve, SimpdivParams>(
      support, [&](SimpdivParams &params) { ReadOptions(params, a, kPrecision); }, a[kNEvals],
      a[kTime]);
}

void Register(zemFunction *f, int sig, Form form) {
  const TwinParams par = SetTwinSig(f, sig, form, form == Form::kNfg ? Nfg : Efg, kArgs);
  par(kSupport, "support", PortionSpec(form == Form::kNfg ? porNFSUPPORT : porEFSUPPORT));
  par(kStopAfter, "stopAfter", PortionSpec(porINTEGER), ExactDefault(1));
  par(kNRestarts, "nRestarts", PortionSpec(porINTEGER), ExactDefault(1));
  par(kLeashLength, "leashLength", PortionSpec(porINTEGER), ExactDefault(0));
  par(kPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  par(kNEvals, "nEvals", PortionSpec(porINTEGER), ExactDefault(0), true);
  par(kTime, "time", PortionSpec(porNUMBER), DoubleDefault(0.0), true);
  par.Trace(kTraceFile);
}

}  // namespace simpdiv

}  // namespace

void RegisterEnumPureSolve(Jorvel *machine) {
  auto *f = new zemFunction("EnumPureSolve", 2);
  enumpure::Register(f);
  machine->AddFunction(f);
}

void RegisterLiapSolve(Jorvel *machine) {
  auto *f = new zemFunction("LiapSolve", 2);
  liap::Register(f, 0, Form::kEfg);
  liap::Register(f, 1, Form::kNfg);
  machine->AddFunction(f);
}

void RegisterPolEnumSolve(Jorvel *machine) {
  auto *f = new zemFunction("PolEnumSolve", 2);
  polenum::Register(f, 0, Form::kNfg);
  polenum::Register(f, 1, Form::kEfg);
  machine->AddFunction(f);
}

void RegisterSimpDivSolve(Jorvel *machine) {
  auto *f = new zemFunction("SimpDivSolve", 2);
  simpdiv::Register(f, 0, Form::kNfg);
  simpdiv::Register(f, 1, Form::kEfg);
  machine->AddFunction(f);
}
