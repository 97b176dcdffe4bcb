#ifndef SOLVERS_CSSEQFORM_H
#define SOLVERS_CSSEQFORM_H

// Two-person constant-sum extensive forms of perfect recall, restricted to
// a support, solved as one linear program over the sequence form.
//
// With s, t the numbers of sequences of players 1 and 2 (seqlabels.h),
// u, v their numbers of information sets plus 1, m the least of the game's
// payoffs over all outcomes and players (0 without outcomes) and of player
// 1's payoffs summed over a play (PlayPayoffBound), and P(σ1, σ2) the sum
// over the terminal nodes z whose paths play exactly σ1 and σ2 of
// π(z) (U1(z) - (m - 1)) (π the chance probability, U1(z) player 1's
// payoffs summed over the outcomes on the path to z, interior outcomes
// included), the program has s + v rows and t + u columns:
//   (1) columns 1..t: y, player 2's realisation plan; column t + 1: the
//       root variable w0; column t + 1 + k: w_k for player 1's k-th set;
//   (2) row σ (1..s): sum_σ2 P(σ, σ2) y_σ2 + (E^T w)_σ <= 0, E player 1's
//       constraint rows (row of w0: -1 at the empty sequence; row of set h:
//       +1 at its parent sequence, -1 at its actions' sequences);
//   (3) rows s + 1 ..: F y = e, F player 2's constraints (root +1 at the
//       empty sequence; set h: -1 at the parent, +1 at its actions);
//   (4) maximise -w0.
// Player 2's plan is the primal y (labels 1..t); player 1's is the dual of
// rows (2) (labels -1..-s). A basis is a solution; two bases with the
// same labels are the same. Each play is shifted once, so the program's
// game differs from the given one by the constant -(m - 1); every entry of
// P is positive, so every continuation value is, as w >= 0 needs. With one
// outcome per play, at its end, m is the least payoff and P is the sum of
// π (u1 - (m - 1)) over the outcomes.

#include <memory>

#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "games/behavsol.h"
#include "games/efsupport.h"
#include "pivoting/bfs.h"
#include "pivoting/sparsecolumns.h"
#include "solvers/algparams.h"
#include "solvers/seqlabels.h"

class CSSeqFormParams : public AlgParams {
 public:
  explicit CSSeqFormParams(gStatus &s) : AlgParams(s) {}
  CSSeqFormParams(const CSSeqFormParams &) = default;
  ~CSSeqFormParams() override;
};

template <class T>
class CSSeqFormModule {
 public:
  // Keeps references to the support (and its game) and the parameters,
  // which must outlive the module; counts the sequences and lists the
  // reachable sets of both players (the game must have two players at
  // least).
  CSSeqFormModule(const EFSupport &support, const CSSeqFormParams &params);
  // The same with the support's sequence labels already made.
  CSSeqFormModule(const EFSupport &support, const CSSeqFormParams &params, SequenceLabels labels);
  virtual ~CSSeqFormModule();
  CSSeqFormModule(const CSSeqFormModule &) = delete;
  CSSeqFormModule &operator=(const CSSeqFormModule &) = delete;

  // Solves the program and keeps its optimal bases: with stopAfter 1 the
  // one the solver ends at; otherwise every optimal basis of the solver's
  // list (its first stopAfter entries when stopAfter > 1), each once.
  // Returns the number kept; 0 at once, without pivots and with time 0, for
  // a game that is not a two-person constant-sum game of perfect recall.
  // gSignalBreak from the solver passes through.
  int Solve();
  // Empties the list, then appends one solution (creator Lp[EFG]) per basis
  // kept.
  void BuildSolutions(gList<BehavSolution> &solutions) const;

  int PivotCount() const { return npivots; }
  double SolveTime() const { return time; }

 private:
  void BuildProgram();

  const Efg &efg;
  const CSSeqFormParams &params;
  const EFSupport &support;
  std::unique_ptr<SparseColumns<T>> A;
  std::unique_ptr<gVector<T>> b, c;
  T shift;
  int npivots = 0;
  double time = 0.0;
  int s, t, u, v;
  gList<BFS<T>> bases;
  SequenceLabels labels;
};

// Runs CSSeqFormModule<double> for precision 0 or CSSeqFormModule<gRational>
// for precision 1: Solve, then nPivots and time, then BuildSolutions, which
// empties the list and fills it. Any other precision does nothing at all.
// Returns 1. A game with a non-finite payoff is refused (NonFinitePayoff)
// before any work; an interrupt leaves the list as it was.
int RunCSSeqForm(const EFSupport &support, const CSSeqFormParams &params,
                 gList<BehavSolution> &solutions, int &nPivots, double &time);

#endif  // SOLVERS_CSSEQFORM_H
