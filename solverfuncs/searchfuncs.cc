// The search and enumeration built-ins on normal forms: EnumPureSolve,
// LiapSolve from a mixed start, PolEnumSolve and SimpDivSolve.
//
// Each follows the solver frame (sfframe.h): options into the parameter
// object, the run under the interrupt guard, the outputs written only
// after the run returned.

#include "foundation/glist.h"
#include "foundation/gwatch.h"
#include "foundation/rational.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "solverfuncs/efgsolvers.h"
#include "solverfuncs/resultlists.h"
#include "solverfuncs/sfframe.h"
#include "solverfuncs/sfregister.h"
#include "solvers/enum.h"
#include "solvers/nfliap.h"
#include "solvers/polenum.h"
#include "solvers/simpdiv.h"

using namespace sf;

namespace {

const NFSupport &SupportArg(Portion *p) { return static_cast<NfSupportPortion *>(p)->Value(); }

// EnumPureSolve[support->NFSUPPORT, {stopAfter}, {time<->}, {traceFile<->},
//               {traceLevel}]: no parameter object and no trace; the time
// is the handler's own.
Portion *EnumPureNfg(Portion **a) {
  const NFSupport &support = SupportArg(a[0]);
  const int stopAfter = IntArg(a[1]);
  gList<MixedSolution> solutions;
  RunGuarded([&] {
    gWatch watch;
    RunEnumPure(support, stopAfter, gzemStatus, solutions);
    WriteTime(a[2], watch.Elapsed());
  });
  return new Mixed_ListPortion(solutions);
}

// LiapSolve[start->MIXED, {stopAfter}, {nTries}, {accuracy}, {time<->},
//           {nEvals<->}, {traceFile<->}, {traceLevel}]
Portion *LiapNfg(Portion **a) {
  const MixedSolution &start = static_cast<MixedPortion *>(a[0])->Value();
  MixedProfile<gNumber> profile(start);
  NFLiapParams params(gzemStatus);
  params.stopAfter = IntArg(a[1]);
  params.nTries = IntArg(a[2]);
  params.SetAccuracy(Number(a[3]));
  params.traceFile = &StreamOption(a[6]);
  params.traceLevel = IntArg(a[7]);
  gList<MixedSolution> solutions;
  RunGuarded([&] {
    gWatch watch;
    int nEvals = 0, nIters = 0;
    RunNFLiap(start.Game(), params, profile, solutions, nEvals, nIters);
    WriteTime(a[4], watch.Elapsed());
    WriteCount(a[5], nEvals);
  });
  return new Mixed_ListPortion(solutions);
}

// PolEnumSolve[support->NFSUPPORT, {stopAfter}, {nEvals<->}, {time<->},
//              {traceFile<->}, {traceLevel}, {singularSupps<->}, {recurse}]:
// every candidate support of the given one (recurse) or that support alone.
// The singular supports are appended to what singularSupps held.
Portion *PolEnumNfg(Portion **a) {
  const NFSupport &support = SupportArg(a[0]);
  PolEnumParams params(gzemStatus);
  params.stopAfter = IntArg(a[1]);
  params.traceFile = &StreamOption(a[4]);
  params.traceLevel = IntArg(a[5]);
  const bool recurse = BoolArg(a[7]);
  gList<MixedSolution> solutions;
  RunGuarded([&] {
    gList<const NFSupport> singular;
    int nEvals = 0;
    double time = 0.0;
    if (recurse) {
      RunAllNash(support, params, solutions, nEvals, time, singular);
    } else {
      bool isSingular = false;
      RunPolEnum(support, params, solutions, nEvals, time, isSingular);
      if (isSingular) singular.Append(support);
    }
    // The root finder absorbs an interrupt and leaves it pending; taken up
    // here, it keeps the solutions and leaves the outputs as they were.
    gzemStatus.Get();
    WriteCount(a[2], nEvals);
    WriteTime(a[3], time);
    AppendSupports(*static_cast<ListPortion *>(a[6]), singular);
  });
  return new Mixed_ListPortion(solutions);
}

// The module of one arithmetic, run under the interrupt guard: an
// interrupted run gives the solutions of the searches it finished, and
// leaves the outputs as they were.
template <class T>
void RunSimpdivModule(const NFSupport &support, const SimpdivParams &params,
                      gList<MixedSolution> &solutions, Portion *nEvals, Portion *time) {
  SimpdivModule<T> module(support, params);
  const bool finished = RunGuarded([&] { module.Run(); });
  solutions = module.Solutions();
  if (finished) {
    WriteCount(nEvals, module.NumEvals());
    WriteTime(time, module.Time());
  }
}

// SimpDivSolve[support->NFSUPPORT, {stopAfter}, {nRestarts}, {leashLength},
//              {precision}, {nEvals<->}, {time<->}, {traceFile<->},
//              {traceLevel}]: the precision picks the module and is not
// stored in the parameters.
Portion *SimpDivNfg(Portion **a) {
  const NFSupport &support = SupportArg(a[0]);
  SimpdivParams params(gzemStatus);
  params.stopAfter = IntArg(a[1]);
  params.nRestarts = IntArg(a[2]);
  params.leashLength = IntArg(a[3]);
  params.traceFile = &StreamOption(a[7]);
  params.traceLevel = IntArg(a[8]);
  const bool exact = PrecisionOption(a[4]) != 0;
  gList<MixedSolution> solutions;
  if (exact) {
    RunSimpdivModule<gRational>(support, params, solutions, a[5], a[6]);
  } else {
    RunSimpdivModule<double>(support, params, solutions, a[5], a[6]);
  }
  return new Mixed_ListPortion(solutions);
}

const PortionSpec kNumber(porNUMBER);
const PortionSpec kInteger(porINTEGER);

}  // namespace

void RegisterEnumPureSolve(Jorvel *machine) {
  auto *f = new zemFunction("EnumPureSolve", 2);
  SetSig(f, 0, EnumPureNfg, PortionSpec(porMIXED, 1), 5);
  SetPar(f, 0, 0, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, 1, "stopAfter", kInteger, ExactDefault(0));
  SetPar(f, 0, 2, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 0, 3);

  SetSig(f, 1, EnumPureEfg, PortionSpec(porBEHAV, 1), 7);
  SetPar(f, 1, 0, "support", PortionSpec(porEFSUPPORT));
  SetPar(f, 1, 1, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 1, 2, "stopAfter", kInteger, ExactDefault(0));
  SetPar(f, 1, 3, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 1, 4, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 1, 5);
  machine->AddFunction(f);
}

void RegisterLiapSolve(Jorvel *machine) {
  auto *f = new zemFunction("LiapSolve", 2);
  SetSig(f, 0, LiapEfg, PortionSpec(porBEHAV, 1), 9);
  SetPar(f, 0, 0, "start", PortionSpec(porBEHAV));
  SetPar(f, 0, 1, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 0, 2, "stopAfter", kInteger, ExactDefault(1));
  SetPar(f, 0, 3, "nTries", kInteger, ExactDefault(10));
  SetPar(f, 0, 4, "accuracy", kNumber, DoubleDefault(0.00000001));
  SetPar(f, 0, 5, "time", kNumber, ExactDefault(0), true);
  SetPar(f, 0, 6, "nEvals", kInteger, ExactDefault(0), true);
  SetTraceParams(f, 0, 7);

  SetSig(f, 1, LiapNfg, PortionSpec(porMIXED, 1), 8);
  SetPar(f, 1, 0, "start", PortionSpec(porMIXED));
  SetPar(f, 1, 1, "stopAfter", kInteger, ExactDefault(1));
  SetPar(f, 1, 2, "nTries", kInteger, ExactDefault(10));
  SetPar(f, 1, 3, "accuracy", kNumber, DoubleDefault(0.00000001));
  SetPar(f, 1, 4, "time", kNumber, ExactDefault(0), true);
  SetPar(f, 1, 5, "nEvals", kInteger, ExactDefault(0), true);
  SetTraceParams(f, 1, 6);
  machine->AddFunction(f);
}

void RegisterPolEnumSolve(Jorvel *machine) {
  auto *f = new zemFunction("PolEnumSolve", 2);
  SetSig(f, 0, PolEnumNfg, PortionSpec(porMIXED, 1), 8);
  SetPar(f, 0, 0, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, 1, "stopAfter", kInteger, ExactDefault(0));
  SetPar(f, 0, 2, "nEvals", kInteger, ExactDefault(0), true);
  SetPar(f, 0, 3, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 0, 4);
  SetPar(f, 0, 6, "singularSupps", PortionSpec(porNFSUPPORT, 1), new NfSupport_ListPortion,
         true);
  SetPar(f, 0, 7, "recurse", PortionSpec(porBOOLEAN), BoolDefault(true));

  SetSig(f, 1, PolEnumEfg, PortionSpec(porBEHAV, 1), 9);
  SetPar(f, 1, 0, "support", PortionSpec(porEFSUPPORT));
  SetPar(f, 1, 1, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 1, 2, "stopAfter", kInteger, ExactDefault(0));
  SetPar(f, 1, 3, "nEvals", kInteger, ExactDefault(0), true);
  SetPar(f, 1, 4, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 1, 5);
  SetPar(f, 1, 7, "singularSupps", PortionSpec(porEFSUPPORT, 1), new EfSupport_ListPortion,
         true);
  SetPar(f, 1, 8, "recurse", PortionSpec(porBOOLEAN), BoolDefault(true));
  machine->AddFunction(f);
}

void RegisterSimpDivSolve(Jorvel *machine) {
  auto *f = new zemFunction("SimpDivSolve", 2);
  SetSig(f, 0, SimpDivNfg, PortionSpec(porMIXED, 1), 9);
  SetPar(f, 0, 0, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, 1, "stopAfter", kInteger, ExactDefault(1));
  SetPar(f, 0, 2, "nRestarts", kInteger, ExactDefault(1));
  SetPar(f, 0, 3, "leashLength", kInteger, ExactDefault(0));
  SetPar(f, 0, 4, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 0, 5, "nEvals", kInteger, ExactDefault(0), true);
  SetPar(f, 0, 6, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 0, 7);

  SetSig(f, 1, SimpDivEfg, PortionSpec(porBEHAV, 1), 10);
  SetPar(f, 1, 0, "support", PortionSpec(porEFSUPPORT));
  SetPar(f, 1, 1, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 1, 2, "stopAfter", kInteger, ExactDefault(1));
  SetPar(f, 1, 3, "nRestarts", kInteger, ExactDefault(1));
  SetPar(f, 1, 4, "leashLength", kInteger, ExactDefault(0));
  SetPar(f, 1, 5, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 1, 6, "nEvals", kInteger, ExactDefault(0), true);
  SetPar(f, 1, 7, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 1, 8);
  machine->AddFunction(f);
}
