#ifndef SOLVERS_EPOLENUM_H
#define SOLVERS_EPOLENUM_H

// Polynomial enumeration of the equilibria of an extensive form on one
// support, in the realisation probabilities of its sequence form (Sfg).
//
// Player i's sequence j >= 2 is free when its last action is not the last
// support action of its set; the free sequences are the variables,
// numbered 1, 2, ... player by player in sequence order. A sequence s that
// is not free has the probability
//   (1) P(i, s) = sum_{t < s} E_i(r, t) P(i, t),  r the row of s's set in
//       player i's constraint matrix (+1 at the parent, -1 at the actions),
// and P(i, 1) = 1. With U_i = sum over profiles of sequences of
// payoff_i * prod_p P(p, s_p), the system in gDouble is
//   (2) dU_i / dv = 0 for every player i and each of i's variables v;
//   (3) P(j, k) >= 0 for each last-action sequence k of a set with at
//       least two support actions;
// solved in [0,1]^numVars by QuikSolv. A root is kept when its behaviour
// profile (Sfg::ToBehav) extends to a Nash equilibrium of the game.
// U_i is built once per player and differentiated per variable; its
// construction visits every profile of sequences.

#include "foundation/glist.h"
#include "games/behavsol.h"
#include "games/efsupport.h"
#include "solvers/algparams.h"

class EfgPolEnumParams : public AlgParams {
 public:
  explicit EfgPolEnumParams(gStatus &s) : AlgParams(s) {}
  EfgPolEnumParams(const EfgPolEnumParams &) = default;
  ~EfgPolEnumParams() override;
};

// Solves (2)-(3) on the support and replaces `solutions` with the kept
// roots, in the root finder's order, as double BehavSolutions (creator
// PolEnum[EFG], epsilon 1e-8). stopAfter is the number of roots wanted (0:
// all). An interrupt inside the root finder is absorbed (the roots found
// so far are used). `singular` is set when the root finder left part of
// the box undecided (QuikSolv::UndecidedBoxes), as on a continuum of
// equilibria, where it may have missed roots. nEvals gets 0,
// time the seconds of the run. A game with a non-finite payoff is refused
// (NonFinitePayoff); a game without perfect recall is refused by the
// sequence form. Returns 1.
int RunEfgPolEnum(const EFSupport &support, const EfgPolEnumParams &params,
                  gList<BehavSolution> &solutions, int &nEvals, double &time, bool &singular);

// Every equilibrium over the candidate supports of `support`
// (PossibleNashSupports, in their order): each candidate is solved by
// RunEfgPolEnum and each solution whose agent-form Nash fact is not false
// is kept. `solutions` and `singularSupps` are replaced; nEvals and time
// are the totals of the runs. Polls once per candidate; an interrupt there
// passes on with the solutions of the candidates done in `solutions` and
// nothing else written, one in the candidates' enumeration with nothing
// written. Returns 1.
int RunAllEFNash(const EFSupport &support, const EfgPolEnumParams &params,
                 gList<BehavSolution> &solutions, int &nEvals, double &time,
                 gList<const EFSupport> &singularSupps);

#endif  // SOLVERS_EPOLENUM_H
