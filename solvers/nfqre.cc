#include "solvers/nfqre.h"

#include <cmath>

#include "foundation/gmath.h"
#include "solvers/finitegame.h"
#include "solvers/gfuncmin.h"
#include "solvers/quvfile.h"

NFQreParams::~NFQreParams() = default;
NFQreBadRequest::~NFQreBadRequest() = default;

namespace {

MixedProfile<double> AsDouble(const MixedProfile<gNumber> &start) {
  MixedProfile<double> p(start.Support());
  for (int k = p.First(); k <= p.Last(); k++) p[k] = start[k].ToDouble();
  return p;
}

}  // namespace

NFQreFunc::NFQreFunc(const Nfg &g, const MixedProfile<gNumber> &start)
    : game(g),
      lambdas(g.NumPlayers()),
      profile(AsDouble(start)),
      payoffs(profile.Lengths()),
      residual(profile.Lengths()) {}

NFQreFunc::~NFQreFunc() = default;

void NFQreFunc::Residuals(const gVector<double> &x) {
  for (int k = x.First(); k <= x.Last(); k++) profile[k] = x[k];
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    const int n = profile.Lengths()[pl];
    for (int j = 1; j <= n; j++) payoffs(pl, j) = profile.Payoff(pl, pl, j);
    const double log1 = gLog(profile(pl, 1));
    for (int j = 2; j <= n; j++)
      residual(pl, j) =
          (log1 - gLog(profile(pl, j))) - lambdas[pl] * (payoffs(pl, 1) - payoffs(pl, j));
  }
}

double NFQreFunc::Value(const gVector<double> &x) {
  ++nevals;
  domainErr = false;
  Residuals(x);
  double value = 0.0;
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int j = 2; j <= residual.Lengths()[pl]; j++) value += residual(pl, j) * residual(pl, j);
  return value;
}

bool NFQreFunc::Gradient(const gVector<double> &x, gVector<double> &g) {
  Residuals(x);
  const int players = game.NumPlayers();
  int index = g.First();
  for (int i = 1; i <= players; i++) {
    const int ni = profile.Lengths()[i];
    for (int j = 1; j <= ni; j++, index++) {
      double sum = 0.0;
      for (int k = 1; k <= players; k++) {
        const int nk = profile.Lengths()[k];
        if (k == i) {
          if (j == 1) {
            for (int l = 2; l <= nk; l++) sum += residual(k, l) * (1.0 / profile(i, 1));
          } else {
            sum += residual(k, j) * (-1.0 / profile(i, j));
          }
          continue;
        }
        if (nk < 2) continue;
        const double first = profile.Payoff(k, k, 1, i, j);
        for (int l = 2; l <= nk; l++)
          sum += residual(k, l) * (-lambdas[k] * (first - profile.Payoff(k, k, l, i, j)));
      }
      g[index] = 2.0 * sum;
    }
  }
  return true;
}

namespace {

// The profile over every strategy of the game, 0 outside its support, in
// player and strategy order: what a data line holds.
gVector<double> FullProbabilities(const Nfg &game, const MixedProfile<double> &p) {
  gVector<double> probs(game.MixedProfileLength());
  int k = 1;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    for (int st = 1; st <= game.NumStrats(pl); st++, k++) {
      const int j = p.Support().StrategyNumber(game.Strategies(pl)[st]);
      probs[k] = j > 0 ? p(pl, j) : 0.0;
    }
  }
  return probs;
}

double MaxDifference(const gVector<double> &a, const gVector<double> &b) {
  double m = 0.0;
  for (int k = a.First(); k <= a.Last(); k++) m = std::max(m, std::fabs(a[k] - b[k]));
  return m;
}

MixedSolution QreSolution(const MixedProfile<double> &p, double lambda, double value,
                          const gNumber &accuracy) {
  MixedSolution s(p, NfgAlg_Qre);
  s.SetQre(gNumber(lambda), gNumber(value));
  s.SetEpsilon(gNumber(accuracy.ToDouble()));
  return s;
}

}  // namespace

void RunNFQre(const Nfg &game, NFQreParams &params, const MixedProfile<gNumber> &start,
              gList<MixedSolution> &solutions, int &nEvals, int &nIters) {
  // Requests the step rules cannot serve are refused before any output.
  if (params.delLam < 0.0)
    throw NFQreBadRequest("Quantal-response path: the lambda step delLam must not be negative");
  if (!(params.minLam >= 1.0e-200))
    throw NFQreBadRequest("Quantal-response path: the first lambda minLam must be at least 1e-200");
  RequireFinitePayoffs(game);

  NFQreFunc F(game, start);
  double value = 0.0;
  WriteNFQreHeader(*params.quvfile, game, params.minLam, params.maxLam, params.delLam,
                   params.powLam);

  const double startLam = params.minLam;
  double lambda = startLam, lastLam = startLam;
  const double pathLength = params.powLam != 0 ? gLog(params.maxLam / params.minLam)
                                               : params.maxLam - params.minLam;

  MixedProfile<double> p = AsDouble(start);
  bool small = false;
  for (int k = p.First(); k <= p.Last(); k++) small = small || p[k] <= 1.0e-8;
  if (small) {
    for (int pl = 1; pl <= game.NumPlayers(); pl++) {
      const int n = p.Lengths()[pl];
      for (int j = 1; j <= n; j++) p(pl, j) = (1.0 - 1.0e-8) * p(pl, j) + 1.0e-8 * (1.0 / n);
    }
  }
  MixedProfile<double> pold(p), plast(p);
  gVector<double> s(p.First(), p.Last());
  s = 0.0;
  double step = params.delLam;
  const double minstep = 1.0e-6 * params.delLam;

  try {
    while (step > minstep && lambda <= params.maxLam && lambda >= params.minLam) {
      params.status.Get();
      F.SetLambda(lambda);
      int iter;
      const bool converged =
          DFP(p, F, value, iter, params.maxits1, params.tol1, params.maxitsN, params.tolN,
              *params.traceFile, params.traceLevel - 1, true, params.status);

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
          if (params.fullGraph) solutions.Append(QreSolution(p, lambda, value, params.accuracy));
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
    if (!params.fullGraph) solutions.Append(QreSolution(pold, lambda, value, params.accuracy));
    nEvals = F.NumEvals();
    nIters = 0;
    return;
  } catch (const gSignalBreak &) {
    if (!params.fullGraph) solutions.Append(QreSolution(pold, lambda, value, params.accuracy));
    throw;
  }
  if (!params.fullGraph) solutions.Append(QreSolution(pold, lambda, value, params.accuracy));
  nEvals = F.NumEvals();
  nIters = 0;
}
