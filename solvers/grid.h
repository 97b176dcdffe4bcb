#ifndef SOLVERS_GRID_H
#define SOLVERS_GRID_H

// The logit quantal-response correspondence of a normal form by lattice
// search.
//
// At every lambda of a grid (minLam itself excluded) every point of a
// probability lattice is tested: the static player (the one with the most
// support strategies, the first on a tie) plays its logit response
//   (1) r_ij = exp(lambda u_ij - m_i) / sum_k exp(lambda u_ik - m_i),
// m_i = max_k lambda u_ik (subtracting it keeps every response finite and
// changes no finite one), and the point is accepted when the other
// players' summed distances |r_ij - q_ij| stay within the tolerance.
// Accepted points (or, with multiGrid, the accepted points of a finer
// lattice around each) are written to the plotter data file and returned
// as solutions (creator QreAll), every one with fullGraph, else the last.
//
// Lattices: a player's first n - 1 probabilities run over multiples of the
// step with a sum of at most 1 (the last strategy takes the rest), the
// first strategy fastest, players in order with the static player left
// out. Increments and the running sums are kept in the order below, since
// which points are visited depends on their rounding.

#include "foundation/garray.h"
#include "foundation/glist.h"
#include "foundation/gstream.h"
#include "foundation/gvector.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "solvers/algparams.h"
#include "solvers/tolerance.h"

class GridParams : public AlgParams {
 public:
  explicit GridParams(gStatus &s) : AlgParams(s) {}
  GridParams(const GridParams &) = default;
  ~GridParams() override;

  double minLam = 0.01;   // start of the lambda grid, not itself visited
  double maxLam = 30.0;   // end of the lambda grid
  double delLam = 0.01;   // lambda step: added (powLam 0) or 1 + delLam as a factor
  double delp1 = 0.01;    // step of the coarse lattice
  double delp2 = 0.01;    // step of the fine lattice (half-width delp1 / 2)
  double tol1 = 0.01;     // tolerance of a coarse point
  double tol2 = 0.01;     // tolerance of a fine point
  int multiGrid = 0;      // not 0: refine every accepted coarse point
  int powLam = 1;         // 0: additive lambda steps; otherwise multiplicative
  bool fullGraph = false; // every accepted point instead of the last
  gOutput *quvfile = &gNullOut;  // the plotter data file; not owned
};

// A request the lambda grid cannot serve (a step that is not positive, a
// multiplicative grid from a lambda below 1e-200), refused before anything
// is written.
using GridBadRequest = QreBadRequest;

// The coarse lattice: starts with every player on its last strategy.
class MixedProfileGrid : public MixedProfile<double> {
 public:
  MixedProfileGrid(const NFSupport &support, double step, int staticPlayer);
  MixedProfileGrid(const MixedProfileGrid &) = default;
  ~MixedProfileGrid() override;

  // The next lattice point: true; after the last, back at the first: false.
  bool Next();

 private:
  // One step of player i: true when it moved, false when it wrapped.
  bool Move(int i);

  double step;
  int staticPlayer;
  gArray<double> sums;  // per player: sum of its first n - 1 probabilities
};

// The fine lattice around a coarse point p: each of a player's first n - 1
// probabilities runs from max(p - h, 0) (or 0) to p + h (or 1) by step.
class MixedProfileGrid1 : public MixedProfile<double> {
 public:
  MixedProfileGrid1(const MixedProfile<double> &p, double step, double halfWidth,
                    int staticPlayer);
  MixedProfileGrid1(const MixedProfileGrid1 &) = default;
  ~MixedProfileGrid1() override;

  bool Next();

 private:
  bool Move(int i);

  double step;
  MixedProfile<double> lower, upper;
  int staticPlayer;
  gArray<double> sums;
};

// (1) for player pl against profile, indexed by pl's support positions.
gVector<double> LogitResponse(const MixedProfile<double> &profile, int pl, double lambda);

class GridSolveModule {
 public:
  // Keeps references to the support (and its game) and the parameters.
  GridSolveModule(const NFSupport &support, GridParams &params);
  virtual ~GridSolveModule();
  GridSolveModule(const GridSolveModule &) = delete;
  GridSolveModule &operator=(const GridSolveModule &) = delete;

  // The sum of |a_k - b_k|.
  virtual double Distance(const gVector<double> &a, const gVector<double> &b) const;

  // The whole search: header, lambda grid, trailer. gSignalBreak passes
  // out, with the file lacking its trailer.
  void Solve();

  int StaticPlayer() const { return staticPlayer; }
  const gList<MixedSolution> &Solutions() const { return solutions; }

 private:
  // Tests q at lambda on the coarse (level 0) or fine (1) lattice.
  void TestPoint(MixedProfile<double> &q, double lambda, int level);
  void Accept(const MixedProfile<double> &q, double lambda, double dist);

  const Nfg &nfg;
  const NFSupport &support;
  GridParams &params;
  gArray<int> dims;
  gVector<double> work;  // a player's logit response, as long as the longest dimension
  gList<MixedSolution> solutions;
  int staticPlayer;
};

// Runs the search on the support and replaces `solutions` with its list;
// returns 1. An interrupt passes on with the points accepted so far in the
// list (the last one only, without fullGraph). A game with a non-finite
// payoff is refused (NonFinitePayoff), and so are the requests of
// GridBadRequest, before anything is written.
int RunGridSolve(const NFSupport &support, GridParams &params, gList<MixedSolution> &solutions);

#endif  // SOLVERS_GRID_H
