#ifndef SOLVERS_SEQFORM_H
#define SOLVERS_SEQFORM_H

// Nash equilibria of two-person extensive forms, restricted to a support,
// by Lemke's method on the linear complementarity problem of the sequence
// form.
//
// With s, t the players' numbers of sequences (seqlabels.h), u, v their
// numbers of information sets plus 1 and N = s + t + u + v, the labels are
//   1..s          player 1's sequences,
//   s+1..s+t      player 2's (s + σ for player 2's sequence σ),
//   s+t+1         player 1's root constraint, s+t+1+k its k-th set,
//   s+t+u+1       player 2's root constraint, s+t+u+1+k its k-th set,
//   0             the covering column.
// A (rows 1..N, columns 0..N) holds
//   (1) the payoff blocks A(σ1, s+σ2) += π (U1 - M'), A(s+σ2, σ1) +=
//       π (U2 - M'), summed over the terminal nodes of the pair of
//       sequences, U_p the sum of p's payoffs over the outcomes of the
//       play (interior ones included), M' = M + 1 and M the greatest of the
//       game's payoffs and of those sums (PlayPayoffBound): every entry is
//       negative, and with one outcome per play, at its end, M is the
//       greatest payoff and the entries are the sums of π (u_p - (M + 1))
//       over the outcomes;
//   (2) the constraint blocks: at a set h of player 1 in row/column
//       r = s+t+1+k, A(σ1, r) = -1, A(r, σ1) = +1 for the parent sequence,
//       A(f+j, r) = +1, A(r, f+j) = -1 for its actions (likewise for
//       player 2 in the rows and columns s + σ); the root constraints
//       A(1, s+t+1) = +1, A(s+t+1, 1) = -1, A(s+1, s+t+u+1) = +1,
//       A(s+t+u+1, s+1) = -1;
//   (3) column 0 all -1; b is 0 but for b(s+t+1) = b(s+t+u+1) = -1.
// A complementary basis gives player 1's realisation plan on labels 1..s
// and player 2's on s+1..s+t.
//
// The tableau and all its copies read the one matrix A, so a perturbation
// of the covering column reaches every tableau at its next refactorisation
// or solve of column 0; each one is undone before the search moves on.

#include <memory>

#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efsupport.h"
#include "pivoting/bfs.h"
#include "pivoting/ltableau.h"
#include "solvers/algparams.h"
#include "solvers/seqlabels.h"

class SeqFormParams : public AlgParams {
 public:
  explicit SeqFormParams(gStatus &s) : AlgParams(s) {}
  SeqFormParams(const SeqFormParams &) = default;
  ~SeqFormParams() override;

  int depthLimit = 0;  // depth limit of the search over paths; 0: none
};

// A complementarity tableau over a matrix it shares with the module (and
// with its own copies), so that changes of that matrix reach it.
template <class T>
class SharedLTableau : public LTableau<T> {
 public:
  SharedLTableau(const std::shared_ptr<gMatrix<T>> &A, const gVector<T> &b)
      : LTableau<T>(*A, b) {
    this->A = A;
  }
  SharedLTableau(const SharedLTableau<T> &) = default;
  SharedLTableau<T> &operator=(const SharedLTableau<T> &) = delete;
  ~SharedLTableau() override = default;
};

template <class T>
class SeqFormModule {
 public:
  // Keeps references to the support (and its game, which must have two
  // players at least) and the parameters, which must outlive the module;
  // builds A, b and the tableau.
  SeqFormModule(const EFSupport &support, const SeqFormParams &params);
  virtual ~SeqFormModule();
  SeqFormModule(const SeqFormModule &) = delete;
  SeqFormModule &operator=(const SeqFormModule &) = delete;

  // With stopAfter 1 the one path from the artificial start, which always
  // gives one solution; otherwise the chain of perturbed paths. Returns the
  // number of complementary bases found; 0 at once, without pivots and
  // with time 0, for a game without exactly two players. gSignalBreak and
  // the tableau's errors pass through.
  int Solve();

  int PivotCount() const { return npivots; }
  double SolveTime() const { return time; }
  const gList<BehavSolution> &Solutions() const { return solutions; }

 private:
  void FillSequenceForm();
  // Keeps C's basis unless one with its labels is known; true when kept.
  bool AddBasis(const LTableau<T> &C);
  void SearchPaths();
  // The profile of C's plans (sets reached with probability 0 get 0).
  void BuildProfile(const LTableau<T> &C);

  const Efg &efg;
  const EFSupport &support;
  const SeqFormParams &params;
  SequenceLabels labels;
  int s, t, u, v, N;
  std::shared_ptr<gMatrix<T>> A;
  gVector<T> b;
  T maxShift;
  std::unique_ptr<SharedLTableau<T>> tableau;
  T eps;
  int npivots = 0;
  double time = 0.0;
  gList<BFS<T>> bases;
  gList<BehavSolution> solutions;
  BehavProfile<T> profile;
};

// Runs SeqFormModule<double> for precision 0 or SeqFormModule<gRational>
// for precision 1, sets nPivots and time and replaces the list's contents
// with the solutions (creator Lcp[EFG]); any other precision does nothing.
// Returns 1. A game with a non-finite payoff is refused (NonFinitePayoff)
// before any work; on an interrupt the list is left as it was.
int RunSeqForm(const EFSupport &support, const SeqFormParams &params,
               gList<BehavSolution> &solutions, int &nPivots, double &time);

#endif  // SOLVERS_SEQFORM_H
