#ifndef SOLVERS_NFQRE_H
#define SOLVERS_NFQRE_H

// The logit quantal-response path of a normal form.
//
// At each lambda the logit equations are solved by minimising the sum of
// their squared residuals with DFP, from the last accepted point moved on
// by the last change:
//   r_ij = (ln x_i1 - ln x_ij) - lambda_i (u_i(1) - u_i(j)),  j = 2..n_i,
// where u_i(j) is player i's expected payoff from its j-th support
// strategy. A point is accepted when the minimiser reached tolN and no
// probability moved by delLam or more (the first point is always taken
// when the minimiser converges). A rejection halves the step and the
// extrapolation; a calm acceptance doubles them back, never above delLam.
// The path ends beyond maxLam, or when the step falls to 1e-6 delLam.
//
// Accepted points far enough from the start (dist > delLam / 4) are
// recorded: written as data lines of the plotter file, and returned as
// solutions when fullGraph is set; otherwise only the last accepted point
// is returned. Every probability of the game is written, 0 outside the
// start's support, so the lines match the file's header.

#include <vector>

#include "foundation/glist.h"
#include "foundation/gstream.h"
#include "foundation/gvector.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "solvers/algparams.h"
#include "solvers/gfunc.h"
#include "solvers/tolerance.h"

class NFQreParams : public QrePathParams {
 public:
  explicit NFQreParams(gStatus &s) : QrePathParams(s) {}
  NFQreParams(gStatus &s, gOutput &out) : QrePathParams(s, out) {}
  NFQreParams(const NFQreParams &) = default;
  ~NFQreParams() override;
};

// The sum of squared logit residuals over the start's support, with its
// analytic gradient. Counts its evaluations (Value only).
//
// The payoffs of the support's cells are read once, at construction, into
// one table per player (the player's own position fastest, then the
// others' in player order), so an evaluation neither allocates nor looks
// at outcomes. The expected payoffs are summed in the order of the
// profile's own payoff walks (MixedProfile::Payoff with held strategies):
// the players that do not hold a strategy nested in player order, entries
// <= 0 and cells without an outcome skipped, each cell adding the product
// of its probabilities times its payoff to the running sum. Points, values
// and evaluation counts are therefore those of the walks.
class NFQreFunc : public gC2Function<double> {
 public:
  NFQreFunc(const Nfg &game, const MixedProfile<gNumber> &start);
  ~NFQreFunc() override;

  // x: a profile of the start's shape, in its order (BadDim otherwise).
  double Value(const gVector<double> &x) override;
  bool Gradient(const gVector<double> &x, gVector<double> &g) override;
  bool HasHessian() const override { return true; }

  void SetLambda(double lambda);
  int NumEvals() const { return nevals; }
  // Set by a value outside the objective's domain; this objective never
  // sets it, Value clears it.
  bool DomainErr() const { return domainErr; }

 private:
  // Loads x into the working probabilities and fills the payoffs u_i(j)
  // and the residuals r_ij.
  void Residuals(const gVector<double> &x);
  // Player pl's expected payoff when player a plays its support position
  // ja (0-based) and, when b > 0, player b plays jb, the other players
  // mixing by the working probabilities.
  double HeldPayoff(int pl, int a, int ja, int b, int jb) const;
  // The payoffs u_pl(j): HeldPayoff(pl, pl, j, 0, 0) for every position j,
  // the sums of all j kept side by side in one walk.
  void OwnPayoffs(int pl);

  int nevals = 0;
  bool domainErr = false;
  const Nfg &game;
  int players;
  int cells;                      // cells of the support
  std::vector<double> lambdas;    // [pl], 1-based
  std::vector<int> length;        // [pl]: support size
  std::vector<int> first;         // [pl]: offset of pl's entries in prob
  // (pl - 1) * (players + 1) + k: stride of k's position in pl's table
  std::vector<int> stride;
  std::vector<double> table;      // (pl - 1) * cells + index: pl's payoff
  std::vector<char> present;      // like table: the cell has an outcome
  std::vector<double> prob;       // the working profile, flat
  std::vector<double> payoffs;    // flat like prob: u_i(j)
  std::vector<double> residual;   // flat like prob: r_ij; entry j = 1 unused, 0
  // The payoff walk's levels; no state between calls.
  mutable std::vector<int> freePlayer, pos, offset;
  mutable std::vector<double> running;
};

// A request the path cannot run (a negative delLam, a first lambda below
// 1e-200), refused before anything is written.
using NFQreBadRequest = QreBadRequest;

// Follows the path from start and appends its solutions (creator Qre, with
// QreLambda and QreValue set: the lambda each profile was computed at and
// its objective value there). Writes the plotter header and data lines to
// params.quvfile. nEvals receives the objective's evaluation count and
// nIters 0, also when the minimiser fails (then the last accepted point is
// returned, not the failed trial), and on an interrupt, when the last
// accepted point is appended (unless fullGraph) and gSignalBreak rethrown.
void RunNFQre(const Nfg &game, NFQreParams &params, const MixedProfile<gNumber> &start,
              gList<MixedSolution> &solutions, int &nEvals, int &nIters);

#endif  // SOLVERS_NFQRE_H
