// The quantal-response built-ins QreSolve and QreGridSolve.
//
// The plotter data file named by quvfile lives exactly as long as the call:
// it is opened (emptied) before the options are read, reopened and closed
// around every write so that each completed line is on disk, and deleted
// (closed) on every way out, an interrupt or another exception included. An
// empty name writes to the null output.

#include <memory>

#include "foundation/glist.h"
#include "foundation/gstream.h"
#include "foundation/gwatch.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efg.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "language/gameportion.h"
#include "solverfuncs/resultlists.h"
#include "solverfuncs/sfframe.h"
#include "solverfuncs/sfregister.h"
#include "solvers/efqre.h"
#include "solvers/grid.h"
#include "solvers/nfqre.h"

using namespace sf;

namespace {

// The data-file stream of one call.
class DataFile {
 public:
  // Opens the named file for writing; OpenFailed when it cannot.
  explicit DataFile(const gText &name)
      : file(name.Length() > 0 ? new gFileOutput(name, false, true) : nullptr) {}
  gOutput &Stream() const { return file ? *file : static_cast<gOutput &>(gNullOut); }

 private:
  std::unique_ptr<gFileOutput> file;
};

// Arguments of QreSolve, in parameter order.
enum QreArg {
  kStart, kQuvfile, kMinLam, kMaxLam, kDelLam, kPowLam, kFullGraph, kAccuracy,
  kTime, kNEvals, kNIters, kTraceFile, kTraceLevel, kQreArgs
};

// The options shared by both paths, in the order they are set.
void SetQreOptions(QrePathParams &params, Portion **a) {
  params.minLam = DoubleOption(a[kMinLam]);
  params.maxLam = DoubleOption(a[kMaxLam]);
  params.delLam = DoubleOption(a[kDelLam]);
  params.powLam = IntArg(a[kPowLam]);
  params.fullGraph = BoolArg(a[kFullGraph]);
  params.SetAccuracy(Number(a[kAccuracy]));
  params.traceFile = &StreamOption(a[kTraceFile]);
  params.traceLevel = IntArg(a[kTraceLevel]);
}

// The normal-form path from a MIXED start.
Portion *QreNfg(Portion **a) {
  const MixedSolution &start = static_cast<MixedPortion *>(a[kStart])->Value();
  const Nfg &game = start.Game();
  NFQreParams params(gzemStatus);
  DataFile data(TextOption(a[kQuvfile]));
  params.quvfile = &data.Stream();
  SetQreOptions(params, a);
  gList<MixedSolution> solutions;
  RunGuarded([&] {
    gWatch watch;
    MixedProfile<gNumber> profile(start);
    int nEvals = 0, nIters = 0;
    RunNFQre(game, params, profile, solutions, nEvals, nIters);
    WriteTime(a[kTime], watch.Elapsed());
    WriteCount(a[kNEvals], nEvals);
    WriteCount(a[kNIters], nIters);
  });
  return new Mixed_ListPortion(solutions);
}

// The extensive-form path from a BEHAV start; the warning comes before the
// data file is opened.
Portion *QreEfg(Portion **a) {
  const BehavSolution &start = static_cast<BehavPortion *>(a[kStart])->Value();
  const FullEfg &game = start.Game();
  WarnImperfectRecall(game, "Qre");
  EFQreParams params(gzemStatus);
  DataFile data(TextOption(a[kQuvfile]));
  params.quvfile = &data.Stream();
  SetQreOptions(params, a);
  gList<BehavSolution> solutions;
  RunGuarded([&] {
    gWatch watch;
    BehavProfile<gNumber> profile(start);
    int nEvals = 0, nIters = 0;
    RunEFQre(game, params, profile, solutions, nEvals, nIters);
    WriteTime(a[kTime], watch.Elapsed());
    WriteCount(a[kNEvals], nEvals);
    WriteCount(a[kNIters], nIters);
  });
  return new Behav_ListPortion(solutions);
}

// QreSolve[start->MIXED BEHAV, ...]: the kind of the start picks the path.
Portion *QreSolveHandler(Portion **a) {
  return a[kStart]->Spec().Type == porMIXED ? QreNfg(a) : QreEfg(a);
}

// Arguments of QreGridSolve, in parameter order.
enum GridArg {
  kSupport, kGridQuvfile, kGridMinLam, kGridMaxLam, kGridDelLam, kGridPowLam, kGridFullGraph,
  kDelp1, kTol1, kDelp2, kTol2, kGridNEvals, kGridTime, kGridTraceFile, kGridTraceLevel,
  kGridArgs
};

// QreGridSolve[support->NFSUPPORT, ...]: the lattice search. It takes
// nEvals, time, traceFile and traceLevel and uses none of them: nothing is
// written back and no trace is made.
Portion *QreGridSolveHandler(Portion **a) {
  const NFSupport &support = static_cast<NfSupportPortion *>(a[kSupport])->Value();
  GridParams params(gzemStatus);
  DataFile data(TextOption(a[kGridQuvfile]));
  params.quvfile = &data.Stream();
  params.minLam = DoubleOption(a[kGridMinLam]);
  params.maxLam = DoubleOption(a[kGridMaxLam]);
  params.delLam = DoubleOption(a[kGridDelLam]);
  params.powLam = IntArg(a[kGridPowLam]);
  params.fullGraph = BoolArg(a[kGridFullGraph]);
  params.delp1 = DoubleOption(a[kDelp1]);
  params.tol1 = DoubleOption(a[kTol1]);
  params.delp2 = DoubleOption(a[kDelp2]);
  params.tol2 = DoubleOption(a[kTol2]);
  params.multiGrid = params.delp2 > 0.0 && params.tol2 > 0.0 ? 1 : 0;
  // The coarse lattice advances by delp1: a step that is not positive
  // would never finish it.
  if (!(params.delp1 > 0.0)) {
    throw zemRuntimeError("Quantal-response grid: the probability step delp1 must be positive");
  }
  gList<MixedSolution> solutions;
  RunGuarded([&] { RunGridSolve(support, params, solutions); });
  return new Mixed_ListPortion(solutions);
}

}  // namespace

void RegisterQreGridSolve(Jorvel *machine) {
  const PortionSpec number(porNUMBER);
  auto *f = new zemFunction("QreGridSolve", 1);
  SetSig(f, 0, QreGridSolveHandler, PortionSpec(porMIXED, 1), kGridArgs);
  SetPar(f, 0, kSupport, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, kGridQuvfile, "quvfile", PortionSpec(porTEXT), TextDefault(""));
  SetPar(f, 0, kGridMinLam, "minLam", number, DoubleDefault(0.001));
  SetPar(f, 0, kGridMaxLam, "maxLam", number, DoubleDefault(500.0));
  SetPar(f, 0, kGridDelLam, "delLam", number, DoubleDefault(0.02));
  SetPar(f, 0, kGridPowLam, "powLam", PortionSpec(porINTEGER), ExactDefault(1));
  SetPar(f, 0, kGridFullGraph, "fullGraph", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 0, kDelp1, "delp1", number, DoubleDefault(0.1));
  SetPar(f, 0, kTol1, "tol1", number, DoubleDefault(0.1));
  SetPar(f, 0, kDelp2, "delp2", number, DoubleDefault(0.01));
  SetPar(f, 0, kTol2, "tol2", number, DoubleDefault(0.01));
  SetPar(f, 0, kGridNEvals, "nEvals", number, ExactDefault(0), true);
  SetPar(f, 0, kGridTime, "time", number, DoubleDefault(0.0), true);
  SetTraceParams(f, 0, kGridTraceFile);
  machine->AddFunction(f);
}

void RegisterQreSolve(Jorvel *machine) {
  const PortionSpec number(porNUMBER), integer(porINTEGER);
  auto *f = new zemFunction("QreSolve", 1);
  SetSig(f, 0, QreSolveHandler, PortionSpec(porMIXED | porBEHAV, 1), kQreArgs);
  SetPar(f, 0, kStart, "start", PortionSpec(porMIXED | porBEHAV));
  SetPar(f, 0, kQuvfile, "quvfile", PortionSpec(porTEXT), TextDefault(""));
  SetPar(f, 0, kMinLam, "minLam", number, DoubleDefault(0.001));
  SetPar(f, 0, kMaxLam, "maxLam", number, DoubleDefault(500.0));
  SetPar(f, 0, kDelLam, "delLam", number, DoubleDefault(0.02));
  SetPar(f, 0, kPowLam, "powLam", integer, ExactDefault(1));
  SetPar(f, 0, kFullGraph, "fullGraph", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 0, kAccuracy, "accuracy", number, DoubleDefault(0.00000001));
  SetPar(f, 0, kTime, "time", number, ExactDefault(0), true);
  SetPar(f, 0, kNEvals, "nEvals", integer, ExactDefault(0), true);
  SetPar(f, 0, kNIters, "nIters", integer, ExactDefault(0), true);
  SetTraceParams(f, 0, kTraceFile);
  machine->AddFunction(f);
}
