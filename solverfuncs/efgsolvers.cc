// The solver built-ins on extensive-form supports and behaviour starts.
//
// Each checks the game first (the texts are fixed), then writes its
// imperfect-recall warning, runs a subgame adapter or the extensive-form
// driver under the interrupt guard (sfframe.h), and writes its outputs only
// after the run returned, so an interrupt leaves them as they were.

#include "solverfuncs/efgsolvers.h"

#include "foundation/glist.h"
#include "foundation/gwatch.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "language/gameportion.h"
#include "language/listportion.h"
#include "solverfuncs/resultlists.h"
#include "solverfuncs/sfframe.h"
#include "solvers/efgsearchsub.h"
#include "solvers/efgsubsolve.h"

namespace sf {

namespace {

const EFSupport &SupportArg(Portion *p) { return static_cast<EfSupportPortion *>(p)->Value(); }

// Runs the adapter over the support under the guard; on return the count
// and the frame's time go to the two outputs (either may be null).
// `finished` (when given) tells whether the run was not interrupted.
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

}  // namespace

// EnumMixedSolve[support->EFSUPPORT, {asNfg}, {stopAfter}, {precision},
//                {nPivots<->}, {time<->}, {traceFile<->}, {traceLevel},
//                {cliques}]
Portion *EnumMixedEfg(Portion **a) {
  if (!BoolArg(a[1])) throw zemRuntimeError("algorithm not implemented for extensive forms");
  const EFSupport &support = SupportArg(a[0]);
  // The enumeration pairs the vertices of two players' polyhedra: any other
  // number of players would give an empty list that reads as "no
  // equilibrium".
  if (support.Game().NumPlayers() != 2) throw zemRuntimeError("Only valid for two-person games");
  EnumParams params(gzemStatus);
  params.stopAfter = IntArg(a[2]);
  params.precision = PrecisionOption(a[3]);
  params.traceFile = &StreamOption(a[6]);
  params.traceLevel = IntArg(a[7]);
  params.cliques = BoolArg(a[8]);
  WarnImperfectRecall(support.Game(), "EnumMixed");
  EnumBySubgame adapter(support, params, 0);
  return new Behav_ListPortion(SolveByAdapter(adapter, support, a[4], a[5]));
}

// LcpSolve[support->EFSUPPORT, {asNfg}, {stopAfter}, {precision},
//          {nPivots<->}, {time<->}, {traceFile<->}, {traceLevel}]
Portion *LcpEfg(Portion **a) {
  const EFSupport &support = SupportArg(a[0]);
  if (support.Game().NumPlayers() > 2) throw zemRuntimeError("Only valid for two-person games");
  WarnImperfectRecall(support.Game(), "Lcp");
  const bool asNfg = BoolArg(a[1]);
  auto fill = [&](AlgParams &params) {
    params.stopAfter = IntArg(a[2]);
    params.precision = PrecisionOption(a[3]);
    params.traceFile = &StreamOption(a[6]);
    params.traceLevel = IntArg(a[7]);
  };
  if (asNfg) {
    LemkeParams params(gzemStatus);
    fill(params);
    efgLcpNfgSolve adapter(support, params, 0);
    return new Behav_ListPortion(SolveByAdapter(adapter, support, a[4], a[5]));
  }
  SeqFormParams params(gzemStatus);
  fill(params);
  efgLcpSolve adapter(support, params, 0);
  return new Behav_ListPortion(SolveByAdapter(adapter, support, a[4], a[5]));
}

// LpSolve[support->EFSUPPORT, {asNfg}, {precision}, {nPivots<->},
//         {time<->}, {traceFile<->}, {traceLevel}]
Portion *LpEfg(Portion **a) {
  const EFSupport &support = SupportArg(a[0]);
  const Efg &game = support.Game();
  if (game.NumPlayers() > 2 || !game.IsConstSum()) {
    throw zemRuntimeError("Only valid for two-person zero-sum games");
  }
  WarnImperfectRecall(game, "Lp");
  auto fill = [&](AlgParams &params) {
    params.stopAfter = 1;  // the function offers no stopAfter: one solution
    params.precision = PrecisionOption(a[2]);
    params.traceFile = &StreamOption(a[5]);
    params.traceLevel = IntArg(a[6]);
  };
  if (BoolArg(a[1])) {
    ZSumParams params(gzemStatus);
    fill(params);
    efgLpNfgSolve adapter(support, params, 0);
    return new Behav_ListPortion(SolveByAdapter(adapter, support, a[3], a[4]));
  }
  CSSeqFormParams params(gzemStatus);
  fill(params);
  efgLpSolve adapter(support, params, 0);
  return new Behav_ListPortion(SolveByAdapter(adapter, support, a[3], a[4]));
}

// EnumPureSolve[support->EFSUPPORT, {asNfg}, {stopAfter}, {precision},
//               {time<->}, {traceFile<->}, {traceLevel}]: precision and
// the trace are accepted and unused.
Portion *EnumPureEfg(Portion **a) {
  const EFSupport &support = SupportArg(a[0]);
  WarnImperfectRecall(support.Game(), "EnumPure");
  const int stopAfter = IntArg(a[2]);
  if (BoolArg(a[1])) {
    efgEnumPureNfgSolve adapter(support, stopAfter, gzemStatus);
    return new Behav_ListPortion(SolveByAdapter(adapter, support, nullptr, a[4]));
  }
  gWatch watch;
  efgEnumPure adapter(stopAfter, gzemStatus);
  bool finished = false;
  gList<BehavSolution> solutions = SolveByAdapter(adapter, support, nullptr, nullptr, &finished);
  if (finished) WriteTime(a[4], watch.Elapsed());
  return new Behav_ListPortion(solutions);
}

// LiapSolve[start->BEHAV, {asNfg}, {stopAfter}, {nTries}, {accuracy},
//           {time<->}, {nEvals<->}, {traceFile<->}, {traceLevel}]: solves
// on the start's own support (the whole game's once the game changed).
Portion *LiapEfg(Portion **a) {
  const BehavSolution &startSol = static_cast<BehavPortion *>(a[0])->Value();
  const BehavProfile<gNumber> start(startSol);
  const EFSupport support(startSol.Support());
  const FullEfg &game = start.Game();
  gList<BehavSolution> solutions;
  auto fill = [&](FuncMinParams &params) {
    params.SetAccuracy(Number(a[4]));
    params.traceFile = &StreamOption(a[7]);
    params.traceLevel = IntArg(a[8]);
  };
  bool finished = false;
  int evals = 0;
  gWatch watch(false);
  if (BoolArg(a[1])) {
    NFLiapParams params(gzemStatus);
    params.stopAfter = IntArg(a[2]);
    params.nTries = IntArg(a[3]);
    fill(params);
    watch.Start();
    efgLiapNfgSolve adapter(game, params, start, 0);
    solutions = SolveByAdapter(adapter, support, nullptr, nullptr, &finished);
    evals = adapter.total;
  } else {
    EFLiapParams params(gzemStatus);
    WarnImperfectRecall(game, "Liap");
    params.stopAfter = IntArg(a[2]);
    params.nTries = IntArg(a[3]);
    fill(params);
    watch.Start();
    efgLiapSolve adapter(game, params, start, 0);
    solutions = SolveByAdapter(adapter, support, nullptr, nullptr, &finished);
    evals = adapter.total;
  }
  if (finished) {
    WriteTime(a[5], watch.Elapsed());
    WriteCount(a[6], evals);
  }
  return new Behav_ListPortion(solutions);
}

// PolEnumSolve[support->EFSUPPORT, {asNfg}, {stopAfter}, {nEvals<->},
//              {time<->}, {traceFile<->}, {traceLevel}, {singularSupps<->},
//              {recurse}]
Portion *PolEnumEfg(Portion **a) {
  const EFSupport &support = SupportArg(a[0]);
  WarnImperfectRecall(support.Game(), "AllNash");
  const bool recurse = BoolArg(a[8]);
  if (BoolArg(a[1])) {
    if (recurse) throw zemRuntimeError("Recursion not implemented for asNfg->True");
    PolEnumParams params(gzemStatus);
    params.stopAfter = IntArg(a[2]);
    params.traceFile = &StreamOption(a[5]);
    params.traceLevel = IntArg(a[6]);
    efgPolEnumNfgSolve adapter(support, params, 0);
    return new Behav_ListPortion(SolveByAdapter(adapter, support, a[3], a[4]));
  }
  EfgPolEnumParams params(gzemStatus);
  params.stopAfter = IntArg(a[2]);
  params.traceFile = &StreamOption(a[5]);
  params.traceLevel = IntArg(a[6]);
  gList<BehavSolution> solutions;
  RunGuarded([&] {
    gList<const EFSupport> singular;
    int nEvals = 0;
    double time = 0.0;
    if (recurse) {
      RunAllEFNash(support, params, solutions, nEvals, time, singular);
    } else {
      bool isSingular = false;
      RunEfgPolEnum(support, params, solutions, nEvals, time, isSingular);
      if (isSingular) singular.Append(support);
    }
    // The root finder absorbs an interrupt and leaves it pending; taken up
    // here, it keeps the solutions and leaves the outputs as they were.
    gzemStatus.Get();
    WriteCount(a[3], nEvals);
    WriteTime(a[4], time);
    AppendSupports(*static_cast<ListPortion *>(a[7]), singular);
  });
  return new Behav_ListPortion(solutions);
}

// SimpDivSolve[support->EFSUPPORT, {asNfg}, {stopAfter}, {nRestarts},
//              {leashLength}, {precision}, {nEvals<->}, {time<->},
//              {traceFile<->}, {traceLevel}]
Portion *SimpDivEfg(Portion **a) {
  if (!BoolArg(a[1])) throw zemRuntimeError("algorithm not implemented for extensive forms");
  const EFSupport &support = SupportArg(a[0]);
  WarnImperfectRecall(support.Game(), "Simpdiv");
  SimpdivParams params(gzemStatus);
  params.stopAfter = IntArg(a[2]);
  params.nRestarts = IntArg(a[3]);
  params.leashLength = IntArg(a[4]);
  params.precision = PrecisionOption(a[5]);
  params.traceFile = &StreamOption(a[8]);
  params.traceLevel = IntArg(a[9]);
  efgSimpDivNfgSolve adapter(support, params, 0);
  return new Behav_ListPortion(SolveByAdapter(adapter, support, a[6], a[7]));
}

}  // namespace sf
