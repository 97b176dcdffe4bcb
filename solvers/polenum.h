#ifndef SOLVERS_POLENUM_H
#define SOLVERS_POLENUM_H

// Polynomial enumeration of the equilibria of a normal form on one
// support: the roots in the unit cube of the indifference equations.
//
// Unknowns: for player i with n_i support strategies, the first n_i - 1
// get one variable each, numbered consecutively, player 1's first; the
// last strategy's probability is 1 minus the player's variables:
//   (1) P(i, k) = x_(o_i + k) for k < n_i,  P(i, n_i) = 1 - sum_k x_(o_i + k),
// o_i = sum_{p < i} (n_p - 1). The system, in gDouble:
//   (2) for every player i and j = 1 .. n_i - 1 the equation
//       sum over the others' support contingencies s of
//         prod_{c != i} P(c, s_c) * (u_i(j, s) - u_i(j + 1, s)) = 0;
//   (3) for every player with n_i > 2 the inequality P(i, n_i) >= 0
//       (the box keeps every other P within [0, 1]).
// Every root becomes a solution: nothing checks strategies outside the
// support.

#include "foundation/glist.h"
#include "foundation/gnumber.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "solvers/algparams.h"

class PolEnumParams : public AlgParams {
 public:
  explicit PolEnumParams(gStatus &s) : AlgParams(s) {}
  PolEnumParams(const PolEnumParams &) = default;
  ~PolEnumParams() override;
};

// Solves (2)-(3) on the support and appends each root found, in the root
// finder's order, as a double MixedSolution (creator PolEnum, epsilon
// 1e-8) to `solutions`, replacing what the list held. stopAfter is the
// number of roots wanted (0: all). An interrupt inside the root finder is
// absorbed (the root finder's list as it stands is used, and the pending
// interrupt stays for the caller's next poll). `singular` is set when the
// root finder left part of the box undecided (QuikSolv::UndecidedBoxes):
// there it met a singular Jacobian at a root, as on a continuum of
// equilibria, and may have missed roots. nEvals receives 0, time the
// seconds of the run. A game with a non-finite payoff is refused
// (NonFinitePayoff). Returns 1.
int RunPolEnum(const NFSupport &support, const PolEnumParams &params,
               gList<MixedSolution> &solutions, int &nEvals, double &time, bool &singular);

// Every equilibrium over the candidate supports of `support`
// (PossibleNashSupports, in their order): each candidate is solved by
// RunPolEnum, and each root whose Nash fact on the whole game is not false
// is kept. `solutions` and `singularSupps` (the candidates RunPolEnum
// reports singular, in candidate order) are replaced; nEvals and time are
// the totals of the polynomial runs (the candidates' enumeration is not
// timed). Polls once per candidate; an interrupt there passes on with the
// solutions of the candidates done in `solutions` and nothing else
// written, one in the candidates' enumeration with nothing written.
// Returns 1.
int RunAllNash(const NFSupport &support, const PolEnumParams &params,
               gList<MixedSolution> &solutions, int &nEvals, double &time,
               gList<const NFSupport> &singularSupps);

#endif  // SOLVERS_POLENUM_H
