#include "solvers/efqre.h"

#include <cmath>

#include "foundation/gmath.h"
#include "foundation/gmatrix.h"
#include "solvers/finitegame.h"
#include "solvers/gfuncmin.h"
#include "solvers/quvfile.h"

EFQreParams::~EFQreParams() = default;
EFQreBadRequest::~EFQreBadRequest() = default;

namespace {

BehavProfile<double> AsDouble(const BehavProfile<gNumber> &start) {
  BehavProfile<double> p(start.Support());
  for (int k = p.First(); k <= p.Last(); k++) p[k] = start[k].ToDouble();
  return p;
}

// The profile over every action of the game's personal sets, 0 outside its
// support, player by player, set by set: what a data line holds.
gVector<double> FullProbabilities(const FullEfg &game, const BehavProfile<double> &p) {
  gVector<double> probs(game.NumPlayerActions());
  int k = 1;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    const EFPlayer *player = game.Players()[pl];
    for (int iset = 1; iset <= player->NumInfosets(); iset++) {
      const Infoset *s = player->Infosets()[iset];
      for (int a = 1; a <= s->NumActions(); a++, k++) {
        const int j = p.Support().ActionNumber(s->Actions()[a]);
        probs[k] = j > 0 ? p(pl, iset, j) : 0.0;
      }
    }
  }
  return probs;
}

double MaxDifference(const gVector<double> &a, const gVector<double> &b) {
  double m = 0.0;
  for (int k = a.First(); k <= a.Last(); k++) m = std::max(m, std::fabs(a[k] - b[k]));
  return m;
}

}  // namespace

EFQreFunc::EFQreFunc(const FullEfg &g, const BehavProfile<gNumber> &start)
    : game(g), lambdas(g.NumPlayers()), profile(AsDouble(start)) {}

EFQreFunc::~EFQreFunc() = default;

double EFQreFunc::Value(const gVector<double> &x) {
  ++nevals;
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
  if (params.delLam < 0.0)
    throw EFQreBadRequest("Quantal-response path: the lambda step delLam must not be negative");
  if (!(params.minLam >= 1.0e-200))
    throw EFQreBadRequest("Quantal-response path: the first lambda minLam must be at least 1e-200");
  RequireFinitePayoffs(game);

  EFQreFunc F(game, start);
  double value = 0.0;
  WriteEFQreHeader(*params.quvfile, game, params.minLam, params.maxLam, params.delLam,
                   params.powLam);
  const double accuracy = params.accuracy.ToDouble();

  const double startLam = params.minLam;
  double lambda = startLam, lastLam = startLam;
  const double pathLength = params.powLam != 0 ? gLog(params.maxLam / params.minLam)
                                               : params.maxLam - params.minLam;

  BehavProfile<double> p = AsDouble(start);
  bool small = false;
  for (int k = p.First(); k <= p.Last(); k++) small = small || p[k] <= 1.0e-8;
  if (small) {
    int k = p.First();
    for (int seg = 1; seg <= p.Lengths().Length(); seg++) {
      const int n = p.Lengths()[seg];
      for (int j = 1; j <= n; j++, k++) p[k] = (1.0 - 1.0e-8) * p[k] + 1.0e-8 * (1.0 / n);
    }
  }
  BehavProfile<double> pold(p), plast(p);
  gVector<double> s(p.First(), p.Last());
  s = 0.0;
  gMatrix<double> directions(p.Length(), p.Length());
  InitPowellDirections(directions, p.Lengths());
  double step = params.delLam;
  const double minstep = 1.0e-4 * params.delLam;

  auto finish = [&]() {
    nEvals = F.NumEvals();
    nIters = 0;
  };
  try {
    while (step > minstep && lambda <= params.maxLam && lambda >= params.minLam) {
      params.status.Get();
      F.SetLambda(lambda);
      int iter;
      const bool converged =
          Powell(p, directions, F, value, iter, params.maxits1, params.tol1, params.maxitsN,
                 params.tolN, *params.traceFile, params.traceLevel - 1, true, params.status);

      double dist = params.powLam != 0 ? std::fabs(lambda / startLam - 1.0)
                                       : std::fabs(lambda - startLam);
      const double maxchange = MaxDifference(p, pold);
      dist = std::max(dist, MaxDifference(p, plast));

      if (!converged || F.DomainErr() || (lambda != startLam && maxchange >= params.delLam)) {
        lambda = lastLam;
        if (step > minstep) {
          step /= 2.0;
          s *= 0.5;
        }
        p = pold;
        InitPowellDirections(directions, p.Lengths());
      } else {
        if (params.traceLevel > 0) {
          gOutput &trace = *params.traceFile;
          trace << "\nLam: " << lambda << " val: ";
          trace.SetExponentMode();
          trace << value;
          trace.SetFixedMode();
          trace << " p: " << p;
        }
        if (dist > params.delLam / 4.0) {
          WriteQreDataLine(*params.quvfile, lambda, value, FullProbabilities(game, p));
          if (params.fullGraph) AddEFQreSolution(solutions, p, lambda, value, accuracy);
          plast = p;
        }
        for (int k = s.First(); k <= s.Last(); k++) s[k] = p[k] - pold[k];
        pold = p;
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

      const double done = params.powLam != 0 ? std::fabs(gLog(lambda / startLam))
                                             : std::fabs(lambda - startLam);
      params.status.SetProgress(done / pathLength);
      lastLam = lambda;
      lambda = lambda + step * gPow(lambda, params.powLam);
    }
  } catch (const gFuncMinError &) {
    // The trial point may hold a zero or negative probability; the last
    // accepted point is a real profile.
    if (!params.fullGraph) AddEFQreSolution(solutions, pold, lambda, value, accuracy);
    finish();
    return;
  } catch (const gSignalBreak &) {
    if (!params.fullGraph) AddEFQreSolution(solutions, pold, lambda, value, accuracy);
    finish();
    throw;
  }
  if (!params.fullGraph) AddEFQreSolution(solutions, pold, lambda, value, accuracy);
  finish();
}
