/*
 * Feeds each subgame to a solver driver and collects behaviour solutions. The sequence-form
 * adapters pass the subgame's support straight to their driver, while the others go through
 * SolveOnReducedForm, which builds a normal form, runs the driver on it and converts the mixed
 * solutions back. The support given to the constructors is ignored, since the one to solve arrives
 * with each SolveSubgame call. RunEFEnumMixed must read the adapter's total and time after Solve,
 * when the counts are complete.
 */
#include "solvers/efgsubsolve.h"

#include <memory>

#include "games/behav.h"
#include "games/lexicon.h"
#include "games/mixed.h"

ReducedFormSubgameSolver::~ReducedFormSubgameSolver() = default;

void ReducedFormSubgameSolver::SolveOnReducedForm(
    const EFSupport &support, gList<BehavSolution> &solutions,
    const std::function<void(const NFSupport &, gList<MixedSolution> &)> &driver) {
  // Owned here, so that it goes on every exit path; the game's Lexicon
  // forgets it when it goes.
  std::unique_ptr<Nfg> nfg(BuildReducedNfg(support));
  // Declared after nfg, like mixed below, so both are destroyed before the game they were made
  // from.
  NFSupport nfSupport(*nfg);
  NormalFormHook(*nfg, nfSupport);
  gList<MixedSolution> mixed;
  driver(nfSupport, mixed);
  for (int k = 1; k <= mixed.Length(); k++) {
    // The conversion needs nfg alive, as the mixed profile is laid out over its strategies.
    MixedProfile<gNumber> profile(mixed[k]);
    solutions.Append(BehavSolution(BehavProfile<gNumber>(profile), EfgAlg_User));
  }
}

EnumBySubgame::EnumBySubgame(const EFSupport &, const EnumParams &p, int max)
    : ReducedFormSubgameSolver(max), params(p) {}
EnumBySubgame::~EnumBySubgame() = default;

void EnumBySubgame::SolveSubgame(const FullEfg &, const EFSupport &support,
                                 gList<BehavSolution> &solutions) {
  SolveOnReducedForm(support, solutions, [this](const NFSupport &s, gList<MixedSolution> &out) {
    int pivots = 0;
    double time = 0.0;
    RunEnumMixed(s, params, out, pivots, time);
    // Reached only when the driver returns, so an interrupted subgame adds nothing; subgames of 5
    // and 7 pivots give 12.
    total += pivots;
  });
}

efgLcpSolve::efgLcpSolve(const EFSupport &, const SeqFormParams &p, int max)
    : SubgameSolver(max), params(p) {}
efgLcpSolve::~efgLcpSolve() = default;

void efgLcpSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                               gList<BehavSolution> &solutions) {
  int pivots = 0;
  double time = 0.0;
  // The driver gets the frame's list itself, so whatever it appended before an exception stays
  // there, unlike on the reduced-form route.
  RunSeqForm(support, params, solutions, pivots, time);
  total += pivots;
}

efgLcpNfgSolve::efgLcpNfgSolve(const EFSupport &, const LemkeParams &p, int max)
    : ReducedFormSubgameSolver(max), params(p) {}
efgLcpNfgSolve::~efgLcpNfgSolve() = default;

void efgLcpNfgSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                                  gList<BehavSolution> &solutions) {
  SolveOnReducedForm(support, solutions, [this](const NFSupport &s, gList<MixedSolution> &out) {
    int pivots = 0;
    double time = 0.0;
    RunLemke(s, params, out, pivots, time);
    total += pivots;
  });
}

efgLpSolve::efgLpSolve(const EFSupport &, const CSSeqFormParams &p, int max)
    : SubgameSolver(max), params(p) {}
efgLpSolve::~efgLpSolve() = default;

void efgLpSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                              gList<BehavSolution> &solutions) {
  int pivots = 0;
  double time = 0.0;
  RunCSSeqForm(support, params, solutions, pivots, time);
  total += pivots;
}

efgLpNfgSolve::efgLpNfgSolve(const EFSupport &, const ZSumParams &p, int max)
    : ReducedFormSubgameSolver(max), params(p) {}
efgLpNfgSolve::~efgLpNfgSolve() = default;

void efgLpNfgSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                                 gList<BehavSolution> &solutions) {
  SolveOnReducedForm(support, solutions, [this](const NFSupport &s, gList<MixedSolution> &out) {
    int pivots = 0;
    double time = 0.0;
    RunZSum(s, params, out, pivots, time);
    total += pivots;
  });
}

int RunEFEnumMixed(const EFSupport &support, const EnumParams &params,
                   gList<BehavSolution> &solutions, int &nPivots, double &time) {
  EnumBySubgame adapter(support, params, 0);
  // Assigned only once Solve has returned, so an exception leaves the caller's list, nPivots and
  // time as they were.
  solutions = adapter.Solve(support);
  nPivots = adapter.total;
  time = adapter.Time();
  // A constant that does not tell whether anything was found: an empty list also gives 1.
  return 1;
}
