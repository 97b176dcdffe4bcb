#ifndef SOLVERS_EFLIAP_H
#define SOLVERS_EFLIAP_H

// Liapunov-function minimisation on extensive forms.
//
// The objective is the behaviour profile's Liapunov value: over the
// personal information sets, the squared positive excess of each support
// action's value over the set's probability-weighted value, 10000 times
// the squared negative probabilities, and 100 times the squared distance
// of each set's probability sum from 1. It is minimised with constrained
// Powell (every probability kept positive; directions that move weight
// within one information set), first from the start and then from random
// starts, and each converged minimum not within 1e-4 of one kept before is
// a solution.

#include "foundation/glist.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "solvers/algparams.h"
#include "solvers/gfunc.h"

class EFLiapParams : public FuncMinParams {
 public:
  explicit EFLiapParams(gStatus &s) : FuncMinParams(s) {}
  EFLiapParams(const EFLiapParams &) = default;
  ~EFLiapParams() override;

  int nTries = 10;  // number of minimisations; 0: no limit but stopAfter
};

// The Liapunov value over the start's support shape; counts its calls.
class EFLiapFunc : public gFunction<double> {
 public:
  // game is start's game; the work copy of start reaches it.
  EFLiapFunc(const FullEfg &game, const BehavProfile<double> &start);
  ~EFLiapFunc() override;

  // x must have the start's shape (one entry per support action).
  double Value(const gVector<double> &x) override;
  int NumEvals() const { return nevals; }

 private:
  int nevals = 0;
  BehavProfile<double> profile;
};

// Runs up to nTries minimisations and appends each new minimum as a
// BehavSolution (creator Liap[EFG], epsilon sqrt(tolN)). Polls before every
// try; gSignalBreak passes through, leaving the solutions found;
// gFuncMinError is not caught. nEvals receives the evaluation count and
// nIters 0. Returns whether any solution was found. A game with a
// non-finite payoff is refused (NonFinitePayoff) before any work.
bool RunEFLiap(const FullEfg &game, EFLiapParams &params, const BehavProfile<double> &start,
               gList<BehavSolution> &solutions, int &nEvals, int &nIters);

#endif  // SOLVERS_EFLIAP_H
