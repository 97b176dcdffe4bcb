#ifndef SOLVERS_CANDIDATESOLVE_H
#define SOLVERS_CANDIDATESOLVE_H

// The all-equilibria search of both polynomial enumerations: one support
// method run on every candidate Nash support, in the candidates' order.
//
// Each candidate is preceded by a poll of the status object and a progress
// report of (i - 1) / n. Of its solutions those that keep() accepts are
// appended; a candidate the method found singular is listed; evaluations
// and times add up. An interrupt at a poll passes out of RunOnCandidates
// with the solutions found so far in its list and no other output written.

#include "foundation/glist.h"
#include "foundation/gstatus.h"
#include "games/nashsupport.h"
#include "solvers/finitegame.h"

template <class Support, class Solution, class Params>
class CandidateSolveModule {
 public:
  // The support method: (candidate, params, solutions, nEvals, time,
  // singular), as RunPolEnum and RunEfgPolEnum.
  using Method = int (*)(const Support &, const Params &, gList<Solution> &, int &, double &,
                         bool &);
  using Keep = bool (*)(const Solution &);

  // Enumerates the candidates (polling the status object).
  CandidateSolveModule(const Support &s, const Params &p, Method m, Keep k)
      : params(p), method(m), keep(k), candidates(PossibleNashSupports(s, p.status)) {}

  void Run() {
    const int n = candidates.Length();
    for (int i = 1; i <= n; i++) {
      params.status.Get();
      params.status.SetProgress(static_cast<double>(i - 1) / n);
      gList<Solution> found;
      int evals = 0;
      double seconds = 0.0;
      bool singular = false;
      method(candidates[i], params, found, evals, seconds, singular);
      for (int k = 1; k <= found.Length(); k++)
        if (keep(found[k])) solutions.Append(found[k]);
      if (singular) singularSupports.Append(candidates[i]);
      nevals += evals;
      time += seconds;
    }
  }

  int NumEvals() const { return nevals; }
  double Time() const { return time; }
  const gList<Solution> &Solutions() const { return solutions; }
  const gList<const Support> &SingularSupports() const { return singularSupports; }

 private:
  const Params &params;
  Method method;
  Keep keep;
  gList<const Support> candidates;
  int nevals = 0;
  double time = 0.0;
  gList<Solution> solutions;
  gList<const Support> singularSupports;
};

// The support method of either enumeration: refuses a game with a
// non-finite payoff, runs Module on the support and writes its results.
template <class Module, class Support, class Params, class Solution>
int RunSupportModule(const Support &support, const Params &params, gList<Solution> &solutions,
                     int &nEvals, double &time, bool &singular) {
  RequireFinitePayoffs(support.Game());
  Module module(support, params);
  module.Run();
  solutions = module.Solutions();
  nEvals = module.NumEvals();
  time = module.Time();
  singular = module.IsSingular();
  return 1;
}

// Refuses a game with a non-finite payoff, reports progress 0, runs the
// module and writes its results.
template <class Support, class Solution, class Params>
int RunOnCandidates(const Support &support, const Params &params,
                    typename CandidateSolveModule<Support, Solution, Params>::Method method,
                    typename CandidateSolveModule<Support, Solution, Params>::Keep keep,
                    gList<Solution> &solutions, int &nEvals, double &time,
                    gList<const Support> &singularSupps) {
  RequireFinitePayoffs(support.Game());
  params.status.SetProgress(0.0);
  CandidateSolveModule<Support, Solution, Params> module(support, params, method, keep);
  try {
    module.Run();
  } catch (const gSignalBreak &) {
    // The solutions of the candidates done before the interrupt are the
    // caller's; nothing else is written.
    solutions = module.Solutions();
    throw;
  }
  solutions = module.Solutions();
  singularSupps = module.SingularSupports();
  nEvals = module.NumEvals();
  time = module.Time();
  return 1;
}

#endif  // SOLVERS_CANDIDATESOLVE_H
