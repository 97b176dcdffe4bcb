/*
 * Evaluates the squared logit residuals of a normal form and their gradient, and follows their
 * minima as lambda grows. The constructor copies the support's payoffs into dense tables, one per
 * player; Residuals then loads a point and derives payoffs and residuals from it. Value and
 * Gradient each begin with Residuals, so they can run in either order, but SetLambda has to come
 * before them, since the lambdas start at 0. The payoff walks share scratch arrays even in const
 * calls, so one object cannot serve two threads at once.
 */
#include "solvers/nfqre.h"

#include <cmath>

#include "foundation/gmath.h"
#include "solvers/finitegame.h"
#include "solvers/gfuncmin.h"
#include "solvers/qrepath.h"
#include "solvers/quvfile.h"
#include "solvers/wholegame.h"

NFQreParams::~NFQreParams() = default;

namespace {

MixedProfile<double> AsDouble(const MixedProfile<gNumber> &start) {
  MixedProfile<double> p(start.Support());
  for (int k = p.First(); k <= p.Last(); k++) p[k] = start[k].ToDouble();
  return p;
}

}  // namespace

NFQreFunc::NFQreFunc(const Nfg &g, const MixedProfile<gNumber> &start)
    : game(g), players(g.NumPlayers()), cells(1), lambdas(players + 1, 0.0),
      length(players + 1, 0), first(players + 1, 0),
      stride(static_cast<size_t>(players) * (players + 1), 0), freePlayer(players + 1, 0),
      pos(players + 1, 0), offset(players + 1, 0), running(players + 1, 0.0) {
  const NFSupport &support = start.Support();
  int entries = 0;
  for (int pl = 1; pl <= players; pl++) {
    length[pl] = start.Lengths()[pl];
    first[pl] = entries;
    entries += length[pl];
    cells *= length[pl];
  }
  prob.assign(entries, 0.0);
  for (int k = 0; k < entries; k++) prob[k] = start[start.First() + k].ToDouble();
  payoffs.assign(entries, 0.0);
  residual.assign(entries, 0.0);

  // Player pl's table runs over pl's own position fastest, then over the
  // others' in player order.
  for (int pl = 1; pl <= players; pl++) {
    int *st = &stride[static_cast<size_t>(pl - 1) * (players + 1)];
    // Stride 1 for the own position keeps a player's own strategies adjacent, which OwnPayoffs
    // relies on. With support sizes 2, 3, 2, player 2 gets strides 3, 1, 6 for players 1, 2, 3,
    // and the 12 cells fill slots 0 to 11.
    st[pl] = 1;
    int size = length[pl];
    for (int k = 1; k <= players; k++) {
      if (k == pl) continue;
      st[k] = size;
      size *= length[k];
    }
  }

  // Every cell of the support, with its cell of the game: 1 plus the
  // strategies' contingency indices.
  table.assign(static_cast<size_t>(players) * cells, 0.0);
  present.assign(static_cast<size_t>(players) * cells, 0);
  std::vector<int> at(players + 1, 1);
  for (int c = 0; c < cells; c++) {
    int cell = 1;
    for (int pl = 1; pl <= players; pl++) cell += support.Strategies(pl)[at[pl]]->GetIndex();
    if (const NFOutcome *o = game.Cells()[cell - 1]) {
      for (int pl = 1; pl <= players; pl++) {
        const int *st = &stride[static_cast<size_t>(pl - 1) * (players + 1)];
        int index = 0;
        for (int k = 1; k <= players; k++) index += (at[k] - 1) * st[k];
        const size_t slot = static_cast<size_t>(pl - 1) * cells + index;
        table[slot] = o->Payoffs()[pl].ToDouble();
        present[slot] = 1;
      }
    }
    // Steps the positions like an odometer, player 1 fastest: a position past its end returns to 1
    // and carries to the next player. With sizes 2 and 3, (2, 1) is followed by (1, 2).
    for (int pl = 1; pl <= players && ++at[pl] > length[pl]; pl++) at[pl] = 1;
  }
}

NFQreFunc::~NFQreFunc() = default;

void NFQreFunc::SetLambda(double lambda) {
  for (int pl = 1; pl <= players; pl++) lambdas[pl] = lambda;
}

// Reads the probabilities that the last Residuals call loaded. Players count from 1 but positions
// from 0, so b = 0 can mean that only a is held. In a two-player gradient both players are held,
// and the sum shrinks to one table lookup.
double NFQreFunc::HeldPayoff(int pl, int a, int ja, int b, int jb) const {
  const size_t at = static_cast<size_t>(pl - 1) * cells;
  const double *pay = table.data() + at;
  const char *has = present.data() + at;
  const int *st = &stride[static_cast<size_t>(pl - 1) * (players + 1)];
  const double *p = prob.data();
  const int base = ja * st[a] + (b > 0 ? jb * st[b] : 0);
  int m = 0;
  for (int k = 1; k <= players; k++)
    if (k != a && k != b) freePlayer[m++] = k;

  // The running probability starts at 1 and the sum at 0, as in the walk.
  if (m == 0) return has[base] ? 1.0 * pay[base] + 0.0 : 0.0;
  if (m == 1) {
    const int k = freePlayer[0], len = length[k], sk = st[k];
    const double *pk = p + first[k];
    double result = 0.0;
    for (int j = 0; j < len; j++) {
      if (!(pk[j] > 0.0)) continue;
      const int c = base + j * sk;
      if (has[c]) result = (1.0 * pk[j]) * pay[c] + result;
    }
    return result;
  }
  double result = 0.0;
  int d = 0;
  running[0] = 1.0;
  offset[0] = base;
  pos[0] = 0;
  // A depth-first walk without recursion: d is the number of free players placed, offset[d] and
  // running[d] hold the table slot and probability of that prefix, and pos[d] is the next position
  // to try. A leaf or an exhausted level steps back; an exhausted level 0 ends the walk.
  for (;;) {
    if (d == m) {
      if (has[offset[d]]) result = running[d] * pay[offset[d]] + result;
    } else {
      const int k = freePlayer[d], len = length[k];
      const double *pk = p + first[k];
      int j = pos[d];
      while (j < len && !(pk[j] > 0.0)) ++j;
      if (j < len) {
        pos[d] = j + 1;
        offset[d + 1] = offset[d] + j * st[k];
        running[d + 1] = running[d] * pk[j];
        ++d;
        pos[d] = 0;
        continue;
      }
    }
    if (d == 0) return result;
    --d;
  }
}

void NFQreFunc::OwnPayoffs(int pl) {
  const size_t at = static_cast<size_t>(pl - 1) * cells;
  const double *pay = table.data() + at;
  const char *has = present.data() + at;
  const int *st = &stride[static_cast<size_t>(pl - 1) * (players + 1)];
  const double *p = prob.data();
  const int n = length[pl];
  double *u = payoffs.data() + first[pl];
  for (int j = 0; j < n; j++) u[j] = 0.0;
  int m = 0;
  for (int k = 1; k <= players; k++)
    if (k != pl) freePlayer[m++] = k;

  // One walk over the others' cells; at each, every own strategy j adds
  // its term to its own sum u[j], in the order of HeldPayoff(pl, pl, j).
  if (m == 1) {
    const int k = freePlayer[0], len = length[k], sk = st[k];
    const double *pk = p + first[k];
    for (int l = 0; l < len; l++) {
      if (!(pk[l] > 0.0)) continue;
      const double r = 1.0 * pk[l];
      // Own positions are adjacent in the table, so row[j] is strategy j's payoff in this cell.
      // Opponent weights 0.25 and 0.75 with payoffs 4 and 8 give u[j] = 1 + 6 = 7.
      const double *row = pay + l * sk;
      const char *hrow = has + l * sk;
      for (int j = 0; j < n; j++)
        if (hrow[j]) u[j] = r * row[j] + u[j];
    }
    return;
  }
  if (m == 2) {
    const int k1 = freePlayer[0], len1 = length[k1], s1 = st[k1];
    const int k2 = freePlayer[1], len2 = length[k2], s2 = st[k2];
    const double *p1 = p + first[k1], *p2 = p + first[k2];
    for (int l1 = 0; l1 < len1; l1++) {
      if (!(p1[l1] > 0.0)) continue;
      const double r1 = 1.0 * p1[l1];
      for (int l2 = 0; l2 < len2; l2++) {
        if (!(p2[l2] > 0.0)) continue;
        const double r = r1 * p2[l2];
        const double *row = pay + l1 * s1 + l2 * s2;
        const char *hrow = has + l1 * s1 + l2 * s2;
        for (int j = 0; j < n; j++)
          if (hrow[j]) u[j] = r * row[j] + u[j];
      }
    }
    return;
  }
  // This walk also serves a game with one player: m is 0, the first pass is already a leaf with
  // weight 1, and u[j] becomes the plain payoff.
  int d = 0;
  running[0] = 1.0;
  offset[0] = 0;
  pos[0] = 0;
  for (;;) {
    if (d == m) {
      const double r = running[d];
      const double *row = pay + offset[d];
      const char *hrow = has + offset[d];
      for (int j = 0; j < n; j++)
        if (hrow[j]) u[j] = r * row[j] + u[j];
    } else {
      const int k = freePlayer[d], len = length[k];
      const double *pk = p + first[k];
      int l = pos[d];
      while (l < len && !(pk[l] > 0.0)) ++l;
      if (l < len) {
        pos[d] = l + 1;
        offset[d + 1] = offset[d] + l * st[k];
        running[d + 1] = running[d] * pk[l];
        ++d;
        pos[d] = 0;
        continue;
      }
    }
    if (d == 0) return;
    --d;
  }
}

void NFQreFunc::Residuals(const gVector<double> &x) {
  if (x.Length() != static_cast<int>(prob.size())) throw gVector<double>::BadDim();
  // The storage is contiguous, and every player has an entry.
  const double *xs = &x[x.First()];
  for (size_t k = 0; k < prob.size(); k++) prob[k] = xs[k];
  for (int pl = 1; pl <= players; pl++) {
    const int n = length[pl], f = first[pl];
    OwnPayoffs(pl);
    // The first strategy is the reference, so its own residual slot stays 0. With x = (0.8, 0.2),
    // lambda 0.5 and a payoff lead of 2 for the first strategy, the residual is ln 4 - 1, about
    // 0.386.
    const double log1 = gLog(prob[f]);
    for (int j = 1; j < n; j++)
      residual[f + j] =
          (log1 - gLog(prob[f + j])) - lambdas[pl] * (payoffs[f] - payoffs[f + j]);
  }
}

double NFQreFunc::Value(const gVector<double> &x) {
  ++nevals;
  domainErr = false;
  Residuals(x);
  double value = 0.0;
  for (int pl = 1; pl <= players; pl++)
    for (int j = 1; j < length[pl]; j++) {
      const double r = residual[first[pl] + j];
      value += r * r;
    }
  return value;
}

bool NFQreFunc::Gradient(const gVector<double> &x, gVector<double> &g) {
  Residuals(x);
  if (g.Length() != static_cast<int>(prob.size())) throw gVector<double>::BadDim();
  double *out = &g[g.First()];
  int index = 0;
  for (int i = 1; i <= players; i++) {
    const int ni = length[i], fi = first[i];
    for (int j = 0; j < ni; j++, index++) {
      double sum = 0.0;
      for (int k = 1; k <= players; k++) {
        const int nk = length[k], fk = first[k];
        if (k == i) {
          // A player's own probabilities enter its residuals only through the logarithms, as its
          // strategy payoffs depend on the others alone. The first probability appears in every
          // one of the player's residuals, each other one in just its own.
          if (j == 0) {
            for (int l = 1; l < nk; l++) sum += residual[fk + l] * (1.0 / prob[fi]);
          } else {
            sum += residual[fk + j] * (-1.0 / prob[fi + j]);
          }
          continue;
        }
        if (nk < 2) continue;
        // Expected payoffs are linear in x_ij, so the derivative of u_k(l) is k's payoff with i
        // held at j. The reference term u1 does not change with l and is computed once. Lambda 2,
        // u1 = 3, a held payoff of 1 and a residual of 0.5 add 0.5 * -4 = -2.
        const double u1 = HeldPayoff(k, k, 0, i, j);
        for (int l = 1; l < nk; l++)
          sum += residual[fk + l] * (-lambdas[k] * (u1 - HeldPayoff(k, k, l, i, j)));
      }
      out[index] = 2.0 * sum;
    }
  }
  return true;
}

namespace {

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
  RequireMinimumLambda(params.minLam, "Quantal-response path");
  if (game.NumPlayers() == 0) throw NFQreBadRequest("Quantal-response path: the game has no players");
  RequireFinitePayoffs(game);

  NFQreFunc F(game, start);
  double value = 0.0;
  WriteNFQreHeader(*params.quvfile, game, params.minLam, params.maxLam, params.delLam,
                   params.powLam);

  MixedProfile<double> p = AsDouble(start);
  // The residuals take logarithms and FollowPath throws on an entry that is not positive, so this
  // has to come before the path begins.
  NudgeFromBoundary(p);
  MixedProfile<double> pold(p);
  double lambda = params.minLam;
  // Captures by reference, so the final keep step finds the last accepted point in pold, lambda
  // and value even after an exception. A delLam of 0 makes the first step equal to the minimum
  // step: the loop never runs and pold stays the nudged start.
  auto follow = [&] {
    // The step limit is relative to delLam: with no acceptance in between, 20 halvings end the
    // path, since 2^20 exceeds 10^6 and 2^19 does not.
    qrepath::FollowPath(
        params, F, p, pold, lambda, value, 1.0e-6 * params.delLam,
        [&](MixedProfile<double> &x, double &v) {
          int iter;
          return DFP(x, F, v, iter, params.maxits1, params.tol1, params.maxitsN, params.tolN,
                     *params.traceFile, params.traceLevel - 1, true, params.status);
        },
        [] {}, [&](const MixedProfile<double> &x) { return WholeGameProbabilities(game, x); },
        [&](const MixedProfile<double> &x, double lam, double v) {
          solutions.Append(QreSolution(x, lam, v, params.accuracy));
        });
  };
  qrepath::RunToEnd(
      params.fullGraph, follow,
      [&] { solutions.Append(QreSolution(pold, lambda, value, params.accuracy)); },
      [&] {
        nEvals = F.NumEvals();
        nIters = 0;
      });
}
