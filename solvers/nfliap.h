#ifndef SOLVERS_NFLIAP_H
#define SOLVERS_NFLIAP_H

// Liapunov-function minimisation on normal forms.
//
// For a point x over a support (one group per player, not normalised) and
// u_i(j) player i's payoff from its j-th support strategy against x, with
// U_i = sum_j x_ij u_i(j) and r_ij = u_i(j) - U_i:
//   (1) L(x) = sum_i [ sum_j max(0, r_ij)^2 + 100 sum_j min(0, x_ij)^2
//                      + 100 (sum_j x_ij - 1)^2 ],
// zero exactly at the Nash equilibria of the support. Its gradient, for
// player k's strategy l:
//   (2) dL/dx_kl = -2 sum_j max(0, r_kj) u_k(l)
//                  + 2 sum_{i != k} sum_j max(0, r_ij) (u_i(j; k: l) - U_i(k: l))
//                  + 200 (sum_j x_kj - 1) + 200 min(0, x_kl),
// with u_i(j; k: l) i's payoff when i plays j and k plays l, U_i(k: l) i's
// payoff when k plays l. The payoffs against x are the multilinear ones over
// every entry of x, negative entries included, so that (2) is the exact
// derivative of (1) everywhere the minimiser goes; the profile's own payoff
// walks, which leave out entries at or below 0, would not be.
//
// The driver minimises L with unconstrained DFP, first from the start and
// then from random starts, and keeps each converged minimum that is not
// within 1e-4 of one kept before.

#include <vector>

#include "foundation/glist.h"
#include "foundation/gnumber.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "solvers/algparams.h"
#include "solvers/gfunc.h"

class NFLiapParams : public FuncMinParams {
 public:
  explicit NFLiapParams(gStatus &s) : FuncMinParams(s) {}
  NFLiapParams(const NFLiapParams &) = default;
  ~NFLiapParams() override;

  int nTries = 10;  // number of minimisations; 0: no limit but stopAfter
};

// The objective (1) with its gradient (2), over the shape of the start's
// support. Counts its Value calls.
class NFLiapFunc : public gC2Function<double> {
 public:
  NFLiapFunc(const Nfg &game, const MixedProfile<double> &start);
  ~NFLiapFunc() override;

  // x must have the start's shape (one entry per support strategy).
  double Value(const gVector<double> &x) override;
  bool Gradient(const gVector<double> &x, gVector<double> &g) override;
  bool HasHessian() const override { return true; }

  int NumEvals() const { return nevals; }

 private:
  // Loads x into the work profile and fills u_i(j) and U_i.
  void Load(const gVector<double> &x);
  // Calls leaf(cell, w) for every contingency of the support strategies of
  // the players not held (walkHeld[i] set), with w the product of their
  // entries; cells start at base (the held players' offsets added).
  // Contingencies with an entry exactly 0 are left out: they add nothing.
  template <class Leaf>
  void Walk(int base, Leaf &&leaf);
  // Player pl's payoff in cell c (1-based); 0 for an empty cell.
  double CellPayoff(int c, int pl) const;
  // Contingency offset of player pl's j-th support strategy.
  int Offset(int pl, int j) const { return offsets[groupStart[pl] + j - 1]; }

  int nevals = 0;
  const Nfg &game;
  MixedProfile<double> profile;
  gPVector<double> payoffs;  // (i, j): u_i(j)
  gVector<double> expected;  // U_i
  // Flat entry (0-based) -> its strategy's cell offset; player -> its
  // first flat entry.
  std::vector<int> offsets, groupStart;
  // The walk's levels and the gradient's table u_i(j; k: l), kept between
  // calls so that neither allocates.
  std::vector<char> walkHeld;
  std::vector<int> walkPlayer, walkPos, walkCell;
  std::vector<double> walkWeight, pairPayoff;
};

// Fills p, group by group, with a random point of each simplex from
// Uniform(): each entry but the last redrawn until the running sum stays
// at most 1, the last 1 minus the sum. Empty groups are left as they are.
void RandomSimplexPoint(gPVector<double> &p);

// Runs up to nTries minimisations (see above) and appends each new minimum
// as a MixedSolution (creator Liap). Polls before every try; gSignalBreak
// passes through, leaving the solutions found; gFuncMinError is not
// caught. nEvals receives the objective's evaluation count and nIters 0.
// Returns whether the last minimisation converged. A game with a
// non-finite payoff is refused (NonFinitePayoff) before any work.
bool RunNFLiap(const Nfg &game, NFLiapParams &params, const MixedProfile<gNumber> &start,
               gList<MixedSolution> &solutions, int &nEvals, int &nIters);

#endif  // SOLVERS_NFLIAP_H
