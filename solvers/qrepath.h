#ifndef SOLVERS_QREPATH_H
#define SOLVERS_QREPATH_H

// The lambda stepping shared by the quantal-response paths of both forms.
//
// Starting at minLam, each step minimises the logit objective at lambda
// from the extrapolated point, accepts the result when the minimiser
// converged without a domain error and the point moved less than delLam
// (always at the first lambda), and otherwise halves the step and retries
// from the last accepted point. An accepted point farther than delLam / 4
// from the start (in lambda) or from the last written point is written as
// a data line and handed to record. The step doubles back toward delLam
// after a small move; the path ends when the step falls to minstep, or
// lambda leaves [minLam, maxLam]. Every operation keeps the order the
// traces and counts of both paths depend on.
//
// A point that is not strictly positive after a step throws gFuncMinError;
// the minimiser's own gFuncMinError and the status object's gSignalBreak
// pass through. On every way out pold holds the last accepted point, and
// lambda and value the lambda it was computed at and its objective value
// (before any acceptance: minLam and the value the caller passed in), which
// the callers turn into their final solution. So a solution's lambda is
// always the one its profile solves the logit equations at, the lambda of
// the last data line when that point was written, never the lambda the
// next step would have tried.

#include <algorithm>
#include <cmath>

#include "foundation/gmath.h"
#include "foundation/gvector.h"
#include "solvers/algparams.h"
#include "solvers/gfuncmin.h"
#include "solvers/quvfile.h"

namespace qrepath {

inline double MaxDifference(const gVector<double> &a, const gVector<double> &b) {
  double m = 0.0;
  for (int k = a.First(); k <= a.Last(); k++) m = std::max(m, std::fabs(a[k] - b[k]));
  return m;
}

// Func: the logit objective (SetLambda, DomainErr). minimise(p, value) runs
// the form's minimiser and says whether it converged; reject() is called
// after p went back to pold; fullProbabilities(p) is the data line's
// profile; record(p, lambda, value) is called for each written point when
// fullGraph.
template <class Func, class Profile, class Minimise, class Reject, class Full, class Record>
void FollowPath(QrePathParams &params, Func &F, Profile &p, Profile &pold, double &lambda,
                double &value, double minstep, Minimise &&minimise, Reject &&reject,
                Full &&fullProbabilities, Record &&record) {
  const double startLam = params.minLam;
  double lastLam = startLam;
  double lam = startLam;
  lambda = startLam;
  const double pathLength = params.powLam != 0 ? gLog(params.maxLam / params.minLam)
                                               : params.maxLam - params.minLam;
  pold = p;
  Profile plast(p);
  gVector<double> s(p.First(), p.Last());
  s = 0.0;
  double step = params.delLam;

  while (step > minstep && lam <= params.maxLam && lam >= params.minLam) {
    params.status.Get();
    F.SetLambda(lam);
    double trial = value;
    const bool converged = minimise(p, trial);

    double dist = params.powLam != 0 ? std::fabs(lam / startLam - 1.0) : std::fabs(lam - startLam);
    const double maxchange = MaxDifference(p, pold);
    dist = std::max(dist, MaxDifference(p, plast));

    if (!converged || F.DomainErr() || (lam != startLam && maxchange >= params.delLam)) {
      lam = lastLam;
      if (step > minstep) {
        step /= 2.0;
        s *= 0.5;
      }
      p = pold;
      reject();
    } else {
      if (params.traceLevel > 0) {
        gOutput &trace = *params.traceFile;
        trace << "\nLam: " << lam << " val: ";
        trace.SetExponentMode();
        trace << trial;
        trace.SetFixedMode();
        trace << " p: " << p;
      }
      if (dist > params.delLam / 4.0) {
        WriteQreDataLine(*params.quvfile, lam, trial, fullProbabilities(p));
        if (params.fullGraph) record(p, lam, trial);
        plast = p;
      }
      for (int k = s.First(); k <= s.Last(); k++) s[k] = p[k] - pold[k];
      pold = p;
      lambda = lam;
      value = trial;
      if (step < params.delLam && maxchange < params.delLam / 2.0) {
        step *= 2.0;
        s *= 2.0;
      }
    }

    // Accepted points come out of a constrained minimisation and
    // rejected ones are reset to the last accepted point.
    for (int k = p.First(); k <= p.Last(); k++)
      if (!(p[k] > 0.0)) throw gFuncMinError();
    bool negative = false;
    for (int k = p.First(); k <= p.Last(); k++) negative = negative || p[k] + s[k] < 0.0;
    if (negative) s = 0.0;
    for (int k = p.First(); k <= p.Last(); k++) p[k] += s[k];

    const double done =
        params.powLam != 0 ? std::fabs(gLog(lam / startLam)) : std::fabs(lam - startLam);
    params.status.SetProgress(done / pathLength);
    lastLam = lam;
    lam = lam + step * gPow(lam, params.powLam);
  }
}

// The end both paths share: runs follow(), then, unless fullGraph, hands
// the last accepted point to keep(): after the path, after a failed
// minimisation (gFuncMinError, whose trial point may hold a zero or
// negative probability, and which ends the path quietly), and before an
// interrupt (gSignalBreak) passes on. finish() runs last on every way out.
template <class Follow, class Keep, class Finish>
void RunToEnd(bool fullGraph, const Follow &follow, const Keep &keep, const Finish &finish) {
  try {
    follow();
  } catch (const gFuncMinError &) {
    if (!fullGraph) keep();
    finish();
    return;
  } catch (const gSignalBreak &) {
    if (!fullGraph) keep();
    finish();
    throw;
  }
  if (!fullGraph) keep();
  finish();
}

}  // namespace qrepath

#endif  // SOLVERS_QREPATH_H
