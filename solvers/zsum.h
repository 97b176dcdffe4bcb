#ifndef SOLVERS_ZSUM_H
#define SOLVERS_ZSUM_H

// Two-person constant-sum normal forms, restricted to a support, solved as
// one linear program. With p and q the support sizes and m the least payoff
// of the game (an empty cell pays 0), variables x_1..x_p (player 1's
// probabilities, columns 1..p) and z (the shifted value, column p + 1):
//   maximise z  subject to
//   (1) z - sum_j (u1(j, i) - (m - 1)) x_j <= 0   for each column strategy i,
//   (2) sum_j x_j = 1                              (the last row, an equality),
//   x, z >= 0.
// Player 1's minimax strategy is the optimal x; player 2's is the dual of
// the rows (1), under labels -1..-q, used as it is (it sums to 1 at an
// optimum). A basis is kept without its labels p + 1 (z) and -(q + 1)
// (row (2)); two bases are the same when their remaining labels are, or
// when they give the same profile (a degenerate optimum has several bases
// for one point), so each profile is listed once.

#include <memory>

#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "pivoting/bfs.h"
#include "solvers/algparams.h"

class ZSumParams : public AlgParams {
 public:
  explicit ZSumParams(gStatus &s) : AlgParams(s) {}
  ZSumParams(const ZSumParams &) = default;
  ~ZSumParams() override;
};

template <class T>
class ZSumModule {
 public:
  ZSumModule(const NFSupport &support, const ZSumParams &params);
  virtual ~ZSumModule();
  ZSumModule(const ZSumModule &) = delete;
  ZSumModule &operator=(const ZSumModule &) = delete;

  // Solves the program and keeps its optimal bases: with stopAfter 1 the
  // one the solver ends at; otherwise every optimal basis of the solver's
  // list (its first stopAfter entries when stopAfter > 1), each profile
  // once.
  // Returns the number kept; 0 at once, without pivots and with time 0,
  // for a game that is not two-person constant-sum.
  int Solve();
  // Empties the list, then appends one solution (creator Lp) per basis kept.
  void BuildSolutions(gList<MixedSolution> &solutions) const;

  int PivotCount() const { return npivots; }
  double SolveTime() const { return time; }

 private:
  void BuildProgram();

  const Nfg &nfg;
  const ZSumParams &params;
  const NFSupport &support;
  std::unique_ptr<gMatrix<T>> A;
  std::unique_ptr<gVector<T>> b, c;
  T shift;
  T eps;
  int npivots = 0;
  double time = 0.0;
  gList<BFS<T>> bases;
};

// Runs ZSumModule<gRational> when precision is not 0, else the double one;
// the list is emptied and receives the solutions. Sets nPivots and time and
// returns 1. A game with a non-finite payoff is refused (NonFinitePayoff)
// before any work; an interrupt leaves the list as it was.
int RunZSum(const NFSupport &support, const ZSumParams &params,
            gList<MixedSolution> &solutions, int &nPivots, double &time);

#endif  // SOLVERS_ZSUM_H
