/*
 * Traces the quantal-response path by minimising an objective at successive values of lambda.
 * RunEFQre checks the request, writes the plot header and prepares the state, then leaves the
 * stepping to qrepath::FollowPath and the ending to qrepath::RunToEnd, supplying the form-specific
 * steps as lambdas. These share p, pold, lambda, value and the direction matrix by reference, so
 * all of them must outlive the RunToEnd call.
 */
#include "solvers/efqre.h"

#include <cmath>

#include "foundation/gmath.h"
#include "foundation/gmatrix.h"
#include "solvers/finitegame.h"
#include "solvers/gfuncmin.h"
#include "solvers/qrepath.h"
#include "solvers/quvfile.h"
#include "solvers/wholegame.h"

EFQreParams::~EFQreParams() = default;

namespace {

BehavProfile<double> AsDouble(const BehavProfile<gNumber> &start) {
  // Built on the same support, so that one flat index k names the same action in both profiles.
  BehavProfile<double> p(start.Support());
  for (int k = p.First(); k <= p.Last(); k++) p[k] = start[k].ToDouble();
  return p;
}

}  // namespace

EFQreFunc::EFQreFunc(const FullEfg &g, const BehavProfile<gNumber> &start)
    : game(g), lambdas(g.NumPlayers()), profile(AsDouble(start)) {}

EFQreFunc::~EFQreFunc() = default;

double EFQreFunc::Value(const gVector<double> &x) {
  ++nevals;
  // Cleared on every call, so a clipped exponent at an earlier point is not reported for this one.
  domainErr = false;
  for (int k = x.First(); k <= x.Last(); k++) profile[k] = x[k];
  profile.MarkStale();
  return profile.QreObjective(lambdas, domainErr);
}

void AddEFQreSolution(gList<BehavSolution> &solutions, const BehavProfile<double> &profile,
                      double lambda, double value, double accuracy) {
  BehavSolution s(profile, EfgAlg_QreEfg);
  s.SetQre(gNumber(lambda), gNumber(value));
  s.SetEpsilon(gNumber(accuracy));
  solutions.Append(s);
}

void RunEFQre(const FullEfg &game, EFQreParams &params, const BehavProfile<gNumber> &start,
              gList<BehavSolution> &solutions, int &nEvals, int &nIters) {
  // Only a negative step is refused here; zero passes.
  if (params.delLam < 0.0)
    throw EFQreBadRequest("Quantal-response path: the lambda step delLam must not be negative");
  RequireMinimumLambda(params.minLam, "Quantal-response path");
  RequireFinitePayoffs(game);

  EFQreFunc F(game, start);
  double value = 0.0;
  WriteEFQreHeader(*params.quvfile, game, params.minLam, params.maxLam, params.delLam,
                   params.powLam);
  const double accuracy = params.accuracy.ToDouble();

  BehavProfile<double> p = AsDouble(start);
  NudgeFromBoundary(p);
  // Copied after the nudge, so the first point to fall back on is already off the boundary.
  BehavProfile<double> pold(p);
  gMatrix<double> directions(p.Length(), p.Length());
  InitPowellDirections(directions, p.Lengths());
  double lambda = params.minLam;

  auto finish = [&]() {
    nEvals = F.NumEvals();
    nIters = 0;
  };
  auto follow = [&] {
    // The smallest step scales with delLam: 0.02 gives 2e-6.
    qrepath::FollowPath(
        params, F, p, pold, lambda, value, 1.0e-4 * params.delLam,
        [&](BehavProfile<double> &x, double &v) {
          int iter;
          return Powell(x, directions, F, v, iter, params.maxits1, params.tol1, params.maxitsN,
                        params.tolN, *params.traceFile, params.traceLevel - 1, true,
                        params.status);
        },
        // A retry starts the minimiser afresh from the last accepted point.
        [&] { InitPowellDirections(directions, pold.Lengths()); },
        [&](const BehavProfile<double> &x) { return WholeGameProbabilities(game, x); },
        [&](const BehavProfile<double> &x, double lam, double v) {
          // Takes the point, lambda and value handed to the callback, not the captured ones, which
          // belong to the path's running state.
          AddEFQreSolution(solutions, x, lam, v, accuracy);
        });
  };
  qrepath::RunToEnd(
      params.fullGraph, follow,
      [&] { AddEFQreSolution(solutions, pold, lambda, value, accuracy); }, finish);
}
