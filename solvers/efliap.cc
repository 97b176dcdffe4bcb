/*
 * Looks for zeros of the Liapunov value by repeated Powell minimisation. RunEFLiap moves its own
 * profile p from try to try, EFLiapFunc evaluates trial points in a separate copy, and IsKnown
 * filters out repeated minima.
 */
#include "solvers/efliap.h"

#include <cmath>

#include "foundation/gguard.h"
#include "foundation/gmath.h"
#include "foundation/gmatrix.h"
#include "solvers/finitegame.h"
#include "solvers/gfuncmin.h"
#include "solvers/nfliap.h"
#include "solvers/tolerance.h"
#include "solvers/wholegame.h"

EFLiapParams::~EFLiapParams() = default;

EFLiapFunc::EFLiapFunc(const FullEfg &, const BehavProfile<double> &start) : profile(start) {}

EFLiapFunc::~EFLiapFunc() = default;

double EFLiapFunc::Value(const gVector<double> &x) {
  ++nevals;
  for (int k = x.First(); k <= x.Last(); k++) profile[k] = x[k];
  // The entries were written directly, so the profile must be told that values derived from the
  // previous point no longer hold.
  profile.MarkStale();
  return profile.LiapValue();
}

namespace {

bool IsKnown(const gList<BehavSolution> &solutions, const gArray<double> &v) {
  for (int k = 1; k <= solutions.Length(); k++)
    if (solutions[k].Equals(v)) return true;
  return false;
}

}  // namespace

bool RunEFLiap(const FullEfg &game, EFLiapParams &params, const BehavProfile<double> &start,
               gList<BehavSolution> &solutions, int &nEvals, int &nIters) {
  RequireFinitePayoffs(game);
  BehavProfile<double> p(start);
  // F needs only the shape of p here: Value overwrites the probabilities, so nudging p afterwards
  // does no harm.
  EFLiapFunc F(game, p);

  NudgeFromBoundary(p);

  gOutput &trace = *params.traceFile;
  const int n = p.Length();
  gMatrix<double> directions(n, n);
  nIters = 0;
  // The caller gets the count of evaluations on every way out, an interrupt
  // included.
  gGuard writeCount([&nEvals, &F]() noexcept { nEvals = F.NumEvals(); });
  for (int attempt = 1; params.nTries == 0 || attempt <= params.nTries; attempt++) {
    // Solutions already in the caller's list count too: with stopAfter 3 and one present, two more
    // end the search.
    if (params.stopAfter > 0 && solutions.Length() >= params.stopAfter) break;
    double value;
    int iter;
    bool converged;
    params.status.Get();
    if (attempt > 1) RandomSimplexPoint(p);
    // Powell changes the directions as it runs, so each try starts from a fresh set.
    InitPowellDirections(directions, p.Lengths());
    if (params.traceLevel > 0) trace << "\nTry #: " << attempt << " p: ";
    converged = Powell(p, directions, F, value, iter, params.maxits1, params.tol1,
                       params.maxitsN, params.tolN, trace, params.traceLevel - 1, true,
                       params.status);
    if (converged && !IsKnown(solutions, WholeGameProbabilities(game, p))) {
      if (params.traceLevel > 0) trace << p;
      BehavSolution s(p, EfgAlg_LiapEfg);
      // The objective sums squares, so the root brings the tolerance back to the scale of a
      // deviation: 1e-10 gives 1e-5.
      s.SetEpsilon(gNumber(gSqrt(params.tolN)));
      solutions.Append(s);
    }
  }
  return solutions.Length() > 0;
}
