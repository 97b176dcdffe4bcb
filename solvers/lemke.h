#ifndef SOLVERS_LEMKE_H
#define SOLVERS_LEMKE_H

// Lemke-Howson on two-person normal forms restricted to a support.
//
// Labels 1..p are player 1's support strategies, p+1..p+q player 2's, in
// support order. With m and M the least and greatest payoff over the whole
// game (0 for an empty cell; both 0 without outcomes) the tableaux are
//   (1) A1(i, p+j) = s (u1(i, j) - (m - 1)),  b1 = -1  (player 2's labels)
//   (2) A2(p+j, i) = s (u2(i, j) - (m - 1)),  b2 = -1  (player 1's labels)
// so every entry is positive (an empty cell may give a negative one), with
// s = 1 / (M - m + 1) in both arithmetics. The double tableau settles
// near-ties of its ratio tests from the entries themselves, so the double
// paths follow the exact ones (tested on payoffs up to 1000); a double path
// that still fails (it circles back to a basis, or meets a pivot it cannot
// make) is followed again in exact arithmetic and its end converted.
//
// The status object is polled before every path and after every pivot.
//
// The search starts at the artificial basis and, from every complementary
// basis found, follows the path of every label 1..n in turn, depth first
// (an explicit stack, not the machine's). A basis is kept once, by its label
// set, in the order the walk first reaches it; each kept basis whose two
// halves are not all zero becomes a solution (creator "Lcp").
//
// Pivot counts: a tableau copy carries the count of its source, and every
// basis visited adds its tableau's count, so the total counts every path
// from the start.

#include <memory>

#include "foundation/glist.h"
#include "foundation/gnumber.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "pivoting/bfs.h"
#include "pivoting/lhtableau.h"
#include "solvers/algparams.h"

class LemkeParams : public AlgParams {
 public:
  explicit LemkeParams(gStatus &s) : AlgParams(s) {}
  LemkeParams(const LemkeParams &) = default;
  ~LemkeParams() override;

  int startLabel = 0;  // the label of a single path (with stopAfter 1); 0: none
  int depthLimit = 0;  // depth limit of the search over paths; 0: none
};

// A complementary path that could not be followed to its end: the tableau
// found no row to leave (a ray, which a strategy paying less than every
// outcome, through contingencies without outcomes, can open) or a pivot it
// could not make. The text says which, after a fixed opening.
class LemkePathFailed : public gException {
 public:
  explicit LemkePathFailed(const gText &cause) : cause_(cause) {}
  ~LemkePathFailed() override;
  gText Message() const override;

 private:
  gText cause_;
};

template <class T>
class LemkeModule {
 public:
  // Keeps references to the support (and its game) and the parameters,
  // which must outlive the module.
  LemkeModule(const NFSupport &support, const LemkeParams &params);
  virtual ~LemkeModule();
  LemkeModule(const LemkeModule &) = delete;
  LemkeModule &operator=(const LemkeModule &) = delete;

  // Runs the method: the single path of startLabel when stopAfter is 1 and
  // startLabel is not 0, else the search. Returns the number of bases kept
  // (the artificial one included). A game without exactly two players gives
  // 0 at once, with no solutions, no pivots and time 0. gSignalBreak from
  // the status object passes through; an error of the tableau along a path
  // is reported as LemkePathFailed.
  int Solve(int startLabel);

  int PivotCount() const { return npivots; }
  double SolveTime() const { return time; }
  const gList<MixedSolution> &Solutions() const { return solutions; }

 private:
  // Follows the path of label from the basis of `from` on path (a copy of
  // from), polling the status at every pivot; extra receives the pivots to
  // count beyond path's own (see lemke.cc on paths that fail in double).
  void FollowPath(const LHTableau<T> &from, std::unique_ptr<LHTableau<T>> &path, int label,
                  int &extra);
  // Keeps B's basis unless the limit is passed or its labels are known.
  bool AddBasis(LHTableau<T> &B);
  void SearchPaths(LHTableau<T> &start);
  void BuildSolutions();

  const Nfg &nfg;
  const NFSupport &support;
  const LemkeParams &params;
  int npivots = 0;
  double time = 0.0;
  T eps;
  int n;
  gList<BFS<T>> bases;
  gList<MixedSolution> solutions;
};

// Runs LemkeModule<gRational> when params.precision is not 0, else the
// double one, and appends copies of its solutions to `solutions` (what the
// list held stays). Sets nPivots and time and returns 1. A game with an
// infinite or undefined payoff is refused (NonFinitePayoff) before any work;
// on an interrupt the equilibria found so far are appended, nPivots and time
// are not set, and gSignalBreak passes on.
int RunLemke(const NFSupport &support, const LemkeParams &params,
             gList<MixedSolution> &solutions, int &nPivots, double &time);

#endif  // SOLVERS_LEMKE_H
