#ifndef SOLVERS_EFQRE_H
#define SOLVERS_EFQRE_H

// The logit quantal-response path of an extensive form (its agent form:
// one logit response per information set).
//
// The twin of the normal-form path (nfqre.h): at each lambda the profile's
// own quantal-response objective, 0 exactly at an agent-form logit
// equilibrium, is minimised with constrained Powell from the last accepted
// point moved on by the last change. The direction matrix lives for the
// whole path: the directions learnt at one lambda serve the next, and a
// rejection resets them. A rejection halves the step; the path ends beyond
// maxLam or when the step falls to 1e-4 delLam (about 14 halvings).
//
// Recorded points are written as data lines over every action of the
// game (0 outside the start's support, as the header describes), and
// returned as solutions with fullGraph; otherwise the last accepted point.

#include "foundation/glist.h"
#include "foundation/gstream.h"
#include "foundation/gvector.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "solvers/algparams.h"
#include "solvers/gfunc.h"
#include "solvers/tolerance.h"

class EFQreParams : public QrePathParams {
 public:
  explicit EFQreParams(gStatus &s) : QrePathParams(s) {}
  EFQreParams(gStatus &s, gOutput &out) : QrePathParams(s, out) {}
  EFQreParams(const EFQreParams &) = default;
  ~EFQreParams() override;
};

// The behaviour profile's quantal-response objective over the start's
// support shape; counts its evaluations and reports clipped exponents.
class EFQreFunc : public gFunction<double> {
 public:
  EFQreFunc(const FullEfg &game, const BehavProfile<gNumber> &start);
  ~EFQreFunc() override;

  double Value(const gVector<double> &x) override;

  void SetLambda(double lambda) { lambdas = lambda; }
  int NumEvals() const { return nevals; }
  // Whether the last Value had to clip an exponent.
  bool DomainErr() const { return domainErr; }

 private:
  int nevals = 0;
  bool domainErr = false;
  const FullEfg &game;
  gVector<double> lambdas;  // per personal player
  BehavProfile<double> profile;
};

// A request the path cannot run (a negative delLam, a first lambda below
// 1e-200), refused before anything is written.
using EFQreBadRequest = QreBadRequest;

// Appends a BehavSolution of profile (creator Qre[EFG]) with QreLambda
// lambda, QreValue value and epsilon accuracy.
void AddEFQreSolution(gList<BehavSolution> &solutions, const BehavProfile<double> &profile,
                      double lambda, double value, double accuracy);

// Follows the path from start, writing the plotter header and data lines
// to params.quvfile and appending its solutions, each with the lambda its
// profile was computed at and its objective value there. nEvals receives the
// evaluation count and nIters 0 on every way out. A gFuncMinError ends the
// path normally with the last accepted point (unless fullGraph); on an
// interrupt that point is appended (unless fullGraph) and gSignalBreak is
// rethrown. A game with a non-finite payoff is refused (NonFinitePayoff),
// as are the requests of EFQreBadRequest, before anything is written.
void RunEFQre(const FullEfg &game, EFQreParams &params, const BehavProfile<gNumber> &start,
              gList<BehavSolution> &solutions, int &nEvals, int &nIters);

#endif  // SOLVERS_EFQRE_H
