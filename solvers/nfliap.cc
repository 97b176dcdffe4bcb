/*
 * Finds equilibria of a normal form by driving a nonnegative function of the mixed profile towards
 * zero: squared gains from deviating plus penalties for leaving the simplex. RunNFLiap hands that
 * function to the DFP minimizer, first from the caller's start, then from random points, and keeps
 * converged points not yet listed. Value and Gradient each begin with Load, which stores the point
 * and fills the payoffs and expected values they read. Load and Gradient sum over cells through
 * Walk, whose arrays are shared members, so one object serves one evaluation at a time.
 */
#include "solvers/nfliap.h"

#include <algorithm>

#include "foundation/gguard.h"
#include "foundation/gmisc.h"
#include "solvers/finitegame.h"
#include "solvers/gfuncmin.h"
#include "solvers/tolerance.h"
#include "solvers/wholegame.h"

NFLiapParams::~NFLiapParams() = default;

NFLiapFunc::NFLiapFunc(const Nfg &g, const MixedProfile<double> &start)
    : game(g), profile(start), payoffs(start.Lengths()), expected(g.NumPlayers()) {
  const int players = g.NumPlayers();
  const NFSupport &support = start.Support();
  // The offsets of all players lie in one flat array, and groupStart[pl] is where pl's run begins:
  // supports of 2 and 3 strategies give starts 0 and 2.
  groupStart.assign(players + 1, 0);
  for (int pl = 1; pl <= players; pl++) {
    groupStart[pl] = static_cast<int>(offsets.size());
    const gBlock<Strategy *> &strats = support.Strategies(pl);
    for (int j = 1; j <= strats.Length(); j++) offsets.push_back(strats[j]->GetIndex());
  }
  // walkHeld is indexed by player from 1; the others go by depth 0 to m, which needs one slot more
  // than the number of free players.
  walkHeld.assign(players + 1, 0);
  walkPlayer.assign(players + 1, 0);
  walkPos.assign(players + 1, 0);
  walkCell.assign(players + 1, 0);
  walkWeight.assign(players + 1, 0.0);
}

NFLiapFunc::~NFLiapFunc() = default;

double NFLiapFunc::CellPayoff(int c, int pl) const {
  const NFOutcome *o = game.Cells()[c - 1];
  return o ? o->DoublePayoffData()[pl - 1] : 0.0;
}

// The levels run over the free players in increasing order, the last one
// fastest, as the profile's own walks do.
template <class Leaf>
void NFLiapFunc::Walk(int base, Leaf &&leaf) {
  // Held players add neither offset nor weight, so the leaf must add their offsets itself.
  int m = 0;
  for (int i = 1; i <= game.NumPlayers(); i++)
    if (!walkHeld[i]) walkPlayer[m++] = i;
  int d = 0;
  walkCell[0] = base;
  walkWeight[0] = 1.0;
  walkPos[0] = 0;
  for (;;) {
    // With nobody free, as for a pair in a two-player game, the leaf runs once with the base cell
    // and weight 1.
    if (d == m) {
      leaf(walkCell[d], walkWeight[d]);
    } else {
      const int pl = walkPlayer[d], len = profile.Lengths()[pl];
      // A zero probability cuts off its whole subtree. Negative ones must stay in, since the
      // minimizer may step outside the simplex.
      int j = walkPos[d];
      while (j < len && profile(pl, j + 1) == 0.0) ++j;
      if (j < len) {
        // Remembers where this level resumes once the deeper levels are exhausted.
        walkPos[d] = j + 1;
        walkCell[d + 1] = walkCell[d] + Offset(pl, j + 1);
        walkWeight[d + 1] = walkWeight[d] * profile(pl, j + 1);
        ++d;
        walkPos[d] = 0;
        continue;
      }
    }
    if (d == 0) return;
    --d;
  }
}

void NFLiapFunc::Load(const gVector<double> &x) {
  for (int k = x.First(); k <= x.Last(); k++) profile[k] = x[k];
  const int players = game.NumPlayers();
  for (int i = 1; i <= players; i++) {
    const int n = profile.Lengths()[i];
    for (int j = 1; j <= n; j++) payoffs(i, j) = 0.0;
    // Holding i makes payoffs(i, j) independent of i's own probabilities, which Gradient relies
    // on; one walk serves all of i's strategies.
    walkHeld[i] = 1;
    Walk(1, [&](int cell, double w) {
      for (int j = 1; j <= n; j++)
        payoffs(i, j) = w * CellPayoff(cell + Offset(i, j), i) + payoffs(i, j);
    });
    walkHeld[i] = 0;
    double U = 0.0;
    for (int j = 1; j <= n; j++) U += profile(i, j) * payoffs(i, j);
    expected[i] = U;
  }
}

double NFLiapFunc::Value(const gVector<double> &x) {
  ++nevals;
  Load(x);
  double value = 0.0;
  for (int i = 1; i <= game.NumPlayers(); i++) {
    const int n = profile.Lengths()[i];
    // With probabilities 0.25 and 0.75 and payoffs 4 and 0, the expected payoff is 1 and the
    // differences are 3 and -1; only the first counts, adding 9.
    double regret = 0.0, negative = 0.0, sum = 0.0;
    for (int j = 1; j <= n; j++) {
      const double r = payoffs(i, j) - expected[i];
      if (r > 0.0) regret += r * r;
      const double xij = profile(i, j);
      if (xij < 0.0) negative += xij * xij;
      sum += xij;
    }
    // Probabilities summing to 1.1 cost 100 * 0.01 = 1.
    value += regret + 100.0 * negative + 100.0 * (sum - 1.0) * (sum - 1.0);
  }
  return value;
}

// For the pair (i, k) one walk over the other players fills the table
// u_i(j; k: l) (row j, column l), from which U_i(k: l) = sum_j x_ij
// u_i(j; k: l) follows without another walk.
bool NFLiapFunc::Gradient(const gVector<double> &x, gVector<double> &g) {
  Load(x);
  const int players = game.NumPlayers();
  int index = g.First();
  for (int k = 1; k <= players; k++) {
    const int nk = profile.Lengths()[k];
    double sumk = 0.0, ownRegret = 0.0;
    for (int j = 1; j <= nk; j++) {
      sumk += profile(k, j);
      ownRegret += std::max(0.0, payoffs(k, j) - expected[k]);
    }
    // Player k's own probabilities move only its expected payoff, whose derivative in x_kl is
    // payoffs(k, l); hence the minus sign.
    for (int l = 1; l <= nk; l++) g[index + l - 1] = 2.0 * ownRegret * -payoffs(k, l);
    for (int i = 1; i <= players; i++) {
      if (i == k) continue;
      const int ni = profile.Lengths()[i];
      bool any = false;
      for (int j = 1; j <= ni; j++) any = any || payoffs(i, j) - expected[i] > 0.0;
      if (!any) continue;  // every term of player i is 0
      pairPayoff.assign(static_cast<std::size_t>(ni) * nk, 0.0);
      walkHeld[i] = walkHeld[k] = 1;
      Walk(1, [&](int cell, double w) {
        for (int j = 1; j <= ni; j++) {
          const int cj = cell + Offset(i, j);
          double *row = &pairPayoff[static_cast<std::size_t>(j - 1) * nk];
          for (int l = 1; l <= nk; l++)
            row[l - 1] = w * CellPayoff(cj + Offset(k, l), i) + row[l - 1];
        }
      });
      walkHeld[i] = walkHeld[k] = 0;
      // Ukl is i's expected payoff when k plays l for certain, so the bracket below is the
      // derivative of i's regret for j in x_kl.
      for (int l = 1; l <= nk; l++) {
        double Ukl = 0.0;
        for (int j = 1; j <= ni; j++)
          Ukl += profile(i, j) * pairPayoff[static_cast<std::size_t>(j - 1) * nk + l - 1];
        double s = 0.0;
        for (int j = 1; j <= ni; j++) {
          const double r = payoffs(i, j) - expected[i];
          if (r > 0.0) s += r * (pairPayoff[static_cast<std::size_t>(j - 1) * nk + l - 1] - Ukl);
        }
        g[index + l - 1] += 2.0 * s;
      }
    }
    // Adds the derivatives of the two penalties and moves index on to the next player's block.
    for (int l = 1; l <= nk; l++, index++) {
      g[index] += 200.0 * (sumk - 1.0);
      g[index] += 200.0 * std::min(0.0, profile(k, l));
    }
  }
  return true;
}

// Each draw is repeated until it fits in what is left: after 0.7, a draw of 0.5 is rejected. The
// last strategy takes the rest, so a single strategy gets 1.
void RandomSimplexPoint(gPVector<double> &p) {
  for (int seg = 1; seg <= p.Lengths().Length(); seg++) {
    const int n = p.Lengths()[seg];
    // An information set left without actions by its support has no
    // simplex to draw from.
    if (n == 0) continue;
    double sum = 0.0;
    for (int j = 1; j < n; j++) {
      double v;
      do {
        v = Uniform();
      } while (sum + v > 1.0);
      p(seg, j) = v;
      sum += v;
    }
    p(seg, n) = 1.0 - sum;
  }
}

namespace {

bool IsKnown(const gList<MixedSolution> &solutions, const gArray<double> &v) {
  for (int k = 1; k <= solutions.Length(); k++)
    if (solutions[k].Equals(v)) return true;
  return false;
}

}  // namespace

bool RunNFLiap(const Nfg &game, NFLiapParams &params, const MixedProfile<gNumber> &start,
               gList<MixedSolution> &solutions, int &nEvals, int &nIters) {
  RequireFinitePayoffs(game);
  MixedProfile<double> p(start.Support());
  for (int k = p.First(); k <= p.Last(); k++) p[k] = start[k].ToDouble();
  NFLiapFunc F(game, p);

  // F was built before this change, but Load overwrites its profile from x at every evaluation.
  NudgeFromBoundary(p);

  gOutput &trace = *params.traceFile;
  bool converged = false;
  nIters = 0;
  // The caller gets the count of evaluations on every way out, an interrupt
  // included.
  gGuard writeCount([&nEvals, &F]() noexcept { nEvals = F.NumEvals(); });
  // With nTries 0 the loop ends only through stopAfter or an exception, such as an interrupt.
  for (int attempt = 1; params.nTries == 0 || attempt <= params.nTries; attempt++) {
    // Solutions already in the caller's list count towards the limit, as the list is not cleared
    // here.
    if (params.stopAfter > 0 && solutions.Length() >= params.stopAfter) break;
    double value;
    int iter;
    params.status.Get();
    // The first try keeps the caller's start; later ones replace p, which holds the previous try's
    // end point.
    if (attempt > 1) RandomSimplexPoint(p);
    if (params.traceLevel > 0) trace << "\nTry #: " << attempt << " p: ";
    converged = DFP(p, F, value, iter, params.maxits1, params.tol1, params.maxitsN,
                    params.tolN, trace, params.traceLevel - 1, false, params.status);
    if (converged) {
      // The comparison is made on probabilities for the whole game, while p covers only the
      // support.
      const gVector<double> full = WholeGameProbabilities(game, p);
      if (!IsKnown(solutions, full)) {
        if (params.traceLevel > 0) trace << p;
        solutions.Append(MixedSolution(p, NfgAlg_Liap));
        solutions[solutions.Length()].SetEpsilon(gNumber(params.accuracy.ToDouble()));
      }
    }
  }
  // Reports the last try that ran, and false if none did; successes of earlier tries show only in
  // the list.
  return converged;
}
