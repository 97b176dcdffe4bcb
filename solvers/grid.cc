/*
 * Finds approximate logit quantal-response equilibria of a normal form by testing a lattice of
 * mixed profiles at a rising series of lambda values. RunGridSolve checks the request and the
 * game, then lets GridSolveModule::Solve advance lambda and walk the coarse lattice. Each point
 * goes to TestPoint, which sets one static player to its logit response and measures how far the
 * others are from theirs. Points within tolerance are either searched again on a finer lattice or
 * passed to Accept, which writes and stores them. The same coarse lattice serves every lambda,
 * which works because Next leaves it at its first point when it runs out.
 */
#include "solvers/grid.h"

#include <algorithm>
#include <cmath>

#include "foundation/gconvert.h"
#include "foundation/gmath.h"
#include "foundation/gstatus.h"
#include "foundation/gwatch.h"
#include "solvers/finitegame.h"
#include "solvers/quvfile.h"
#include "solvers/wholegame.h"

GridParams::~GridParams() = default;

namespace {

// The lattices' slack against the rounding of repeated steps.
constexpr double kLatticeEps = 1.0e-8;

}  // namespace

MixedProfileGrid::MixedProfileGrid(const NFSupport &s, double h, int st)
    : MixedProfile<double>(s), step(h), staticPlayer(st), sums(s.Game().NumPlayers()) {
  // The first point puts all weight on each player's last strategy. sums[i] is the weight on the
  // strategies before the last, which takes up the remainder.
  for (int i = 1; i <= NumPlayers(); i++) {
    const int n = Lengths()[i];
    for (int j = 1; j <= n; j++) (*this)(i, j) = j == n ? 1.0 : 0.0;
    sums[i] = 0.0;
  }
}

MixedProfileGrid::~MixedProfileGrid() = default;

// Counts like an odometer: the first coordinate with room grows and those before it return to 0.
// With three strategies and step 0.5 the points are (0,0,1), (.5,0,.5), (1,0,0), (0,.5,.5),
// (.5,.5,0), (0,1,0).
bool MixedProfileGrid::Move(int i) {
  const int n = Lengths()[i];
  while (true) {
    bool grew = false;
    for (int j = 1; j < n; j++) {
      double &p = (*this)(i, j);
      // The slack lets a coordinate take its last step to 1 even if repeated additions have
      // rounded slightly high.
      if (p < 1.0 - step + kLatticeEps) {
        p += step;
        sums[i] += step;
        grew = true;
        break;
      }
      sums[i] -= p;
      p = 0.0;
    }
    // Every coordinate has wrapped to 0, so this player is back at its first point and the next
    // player must move.
    if (!grew) {
      (*this)(i, n) = 1.0;
      return false;
    }
    // The coordinates before the last exceed 1 in total, so this is no distribution and counting
    // goes on.
    if (sums[i] > 1.0 + kLatticeEps) continue;
    (*this)(i, n) = 1.0 - sums[i];
    return true;
  }
}

bool MixedProfileGrid::Next() {
  for (int i = 1; i <= NumPlayers(); i++) {
    // The static player's probabilities are computed by TestPoint, and a player with one strategy
    // has a single point, so neither is a digit of the count.
    if (i == staticPlayer || Lengths()[i] == 1) continue;
    if (Move(i)) return true;
  }
  return false;
}

MixedProfileGrid1::MixedProfileGrid1(const MixedProfile<double> &p, double st, double h,
                                     int sp)
    : MixedProfile<double>(p),
      step(st),
      lower(p),
      upper(p),
      staticPlayer(sp),
      sums(p.NumPlayers()) {
  for (int i = 1; i <= NumPlayers(); i++) {
    const int n = Lengths()[i];
    double sum = 0.0;
    for (int j = 1; j < n; j++) {
      const double v = p(i, j);
      // The box of half-width h is cut to [0, 1]: with h = 0.05, 0.5 gives 0.45 to 0.55 and 0.02
      // gives 0 to 0.07. Only the coordinates before the last are bounded; the last takes the
      // remainder.
      lower(i, j) = v >= h ? v - h : 0.0;
      upper(i, j) = v <= 1.0 - h ? v + h : 1.0;
      (*this)(i, j) = lower(i, j);
      sum += lower(i, j);
    }
    sums[i] = sum;
    (*this)(i, n) = 1.0 - sum;
  }
}

MixedProfileGrid1::~MixedProfileGrid1() = default;

// Same counting as in the coarse lattice, but each coordinate runs from its lower to its upper
// bound and wraps to the lower one.
bool MixedProfileGrid1::Move(int i) {
  const int n = Lengths()[i];
  while (true) {
    bool grew = false;
    for (int j = 1; j < n; j++) {
      double &p = (*this)(i, j);
      if (p < upper(i, j) - step + kLatticeEps) {
        p += step;
        sums[i] += step;
        grew = true;
        break;
      }
      // Takes out only the part above the lower bound, so sums[i] still includes the bound itself.
      sums[i] -= p - lower(i, j);
      p = lower(i, j);
    }
    if (!grew) {
      (*this)(i, n) = 1.0 - sums[i];
      return false;
    }
    if (sums[i] > 1.0 + kLatticeEps) continue;
    (*this)(i, n) = 1.0 - sums[i];
    return true;
  }
}

bool MixedProfileGrid1::Next() {
  for (int i = 1; i <= NumPlayers(); i++) {
    if (i == staticPlayer || Lengths()[i] == 1) continue;
    if (Move(i)) return true;
  }
  return false;
}

namespace {

// (1) into r[1..n], n = pl's number of support strategies (r may be
// longer): no allocation, for the search's inner loop.
void FillLogitResponse(const MixedProfile<double> &profile, int pl, double lambda,
                       gVector<double> &r) {
  const int n = profile.Lengths()[pl];
  double top = 0.0;
  for (int j = 1; j <= n; j++) {
    r[j] = lambda * profile.Payoff(pl, pl, j);
    // Subtracting the largest exponent leaves the ratios unchanged while the biggest term becomes
    // 1, so the exponentials cannot overflow and sum is at least 1. Exponents 2000 and 1000 become
    // 0 and -1000.
    top = j == 1 ? r[j] : std::max(top, r[j]);
  }
  double sum = 0.0;
  for (int j = 1; j <= n; j++) {
    r[j] = gExp(r[j] - top);
    sum += r[j];
  }
  for (int j = 1; j <= n; j++) r[j] /= sum;
}

}  // namespace

gVector<double> LogitResponse(const MixedProfile<double> &profile, int pl, double lambda) {
  gVector<double> r(profile.Lengths()[pl]);
  FillLogitResponse(profile, pl, lambda, r);
  return r;
}

namespace {

int MostStrategies(const NFSupport &s) {
  // Ties go to the lower-numbered player. Making the player with the most strategies static
  // removes the largest factor from the number of lattice points.
  int best = 1;
  for (int pl = 2; pl <= s.Game().NumPlayers(); pl++)
    if (s.NumStrats(pl) > s.NumStrats(best)) best = pl;
  return best;
}

int LongestDimension(const NFSupport &s) {
  // The work vector is shared by all players' responses, so it needs the longest length.
  int n = 1;
  for (int pl = 1; pl <= s.Game().NumPlayers(); pl++) n = std::max(n, s.NumStrats(pl));
  return n;
}

}  // namespace

GridSolveModule::GridSolveModule(const NFSupport &s, GridParams &p)
    : nfg(s.Game()),
      support(s),
      params(p),
      dims(s.NumStrats()),
      work(LongestDimension(s)),
      staticPlayer(MostStrategies(s)) {}

GridSolveModule::~GridSolveModule() = default;

double GridSolveModule::Distance(const gVector<double> &a, const gVector<double> &b) const {
  double d = 0.0;
  for (int k = a.First(); k <= a.Last(); k++) d += std::fabs(a[k] - b[k]);
  return d;
}

void GridSolveModule::Accept(const MixedProfile<double> &q, double lambda, double dist) {
  const gVector<double> probs = WholeGameProbabilities(nfg, q);
  WriteGridLine(*params.quvfile, lambda, dist, probs);
  if (params.traceLevel > 0) WriteGridLine(*params.traceFile, lambda, dist, probs);
  // Without fullGraph only the latest accepted point stays in the list, though every one has been
  // written to the output.
  if (!params.fullGraph) solutions.Flush();
  MixedSolution s(q, NfgAlg_QreAll);
  s.SetQre(gNumber(lambda), gNumber(dist));
  solutions.Append(s);
}

void GridSolveModule::TestPoint(MixedProfile<double> &q, double lambda, int level) {
  // This must precede the loop, since the other players' responses depend on the static player's
  // probabilities. Being its own response, the static player adds no distance and is skipped
  // below.
  FillLogitResponse(q, staticPlayer, lambda, work);
  for (int j = 1; j <= dims[staticPlayer]; j++) q(staticPlayer, j) = work[j];
  const double tol = level == 0 ? params.tol1 : params.tol2;
  double dist = 0.0;
  for (int k = 1; k <= nfg.NumPlayers(); k++) {
    if (k == staticPlayer) continue;
    FillLogitResponse(q, k, lambda, work);
    double d = 0.0;
    for (int j = 1; j <= dims[k]; j++) d += std::fabs(work[j] - q(k, j));
    dist += d;
    // The terms are nonnegative, so once the running total passes the tolerance the remaining
    // players cannot bring it back.
    if (dist > tol) return;
  }
  if (params.multiGrid != 0 && level == 0) {
    // The fine lattice reaches half a coarse step to each side: delp1 = 0.1 and delp2 = 0.01 give
    // up to 11 values per free coordinate. Level 1 uses tol2 and does not refine again, so the
    // recursion ends there.
    MixedProfileGrid1 fine(q, params.delp2, params.delp1 / 2.0, staticPlayer);
    do {
      TestPoint(fine, lambda, 1);
    } while (fine.Next());
    return;
  }
  Accept(q, lambda, dist);
}

void GridSolveModule::Solve() {
  gWatch watch;
  WriteGridHeader(*params.quvfile, nfg, params.minLam, params.maxLam, params.delLam,
                  params.powLam, params.tol1, params.delp1);
  if (params.traceLevel > 0)
    WriteGridHeader(*params.traceFile, nfg, params.minLam, params.maxLam, params.delLam,
                    params.powLam, params.tol1, params.delp1);
  // The number of lambda steps, additive or geometric. From 1 to 8 with delLam = 1 the geometric
  // form doubles lambda and gives log 8 / log 2 = 3.
  const double quotient = params.powLam == 0
                              ? (params.maxLam - params.minLam) / params.delLam
                              : gLog(params.maxLam / params.minLam) / gLog(1.0 + params.delLam);
  const int steps = gSaturateToInt(quotient);

  MixedProfileGrid coarse(support, params.delp1, staticPlayer);
  double lambda = params.minLam;
  for (int i = 1; i <= steps - 1; i++) {
    // Polled once per lambda, before its sweep, so an interrupt here leaves the points of all
    // earlier sweeps in the list.
    params.status.Get();
    lambda = params.powLam == 0 ? lambda + params.delLam : lambda * (1.0 + params.delLam);
    do {
      TestPoint(coarse, lambda, 0);
    } while (coarse.Next());
    params.status.SetProgress(static_cast<double>(i) / steps);
  }
  watch.Stop();
  WriteGridTrailer(*params.quvfile, watch);
  WriteGridTrailer(params.status, watch);
}

int RunGridSolve(const NFSupport &support, GridParams &params, gList<MixedSolution> &solutions) {
  // The negated comparison refuses NaN too. A zero step would divide by zero in the step count.
  if (!(params.delLam > 0.0))
    throw GridBadRequest("Quantal-response grid: the lambda step delLam must be positive");
  // Geometric steps multiply lambda and take the logarithm of maxLam / minLam, so they cannot
  // start from 0.
  if (params.powLam != 0) RequireMinimumLambda(params.minLam, "Quantal-response grid");
  // Must come before the module is built, because its constructor takes player 1 as the first
  // candidate for the static player.
  if (support.Game().NumPlayers() == 0)
    throw GridBadRequest("Quantal-response grid: the game has no players");
  RequireFinitePayoffs(support.Game());
  GridSolveModule module(support, params);
  try {
    module.Solve();
  } catch (const gSignalBreak &) {
    // The points accepted before the interrupt are the caller's.
    solutions = module.Solutions();
    throw;
  }
  solutions = module.Solutions();
  return 1;
}
