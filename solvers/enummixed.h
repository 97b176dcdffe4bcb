#ifndef SOLVERS_ENUMMIXED_H
#define SOLVERS_ENUMMIXED_H

// The extreme Nash equilibria of a two-person normal form restricted to a
// support, by vertex enumeration of both best-response polytopes.
//
// With p and q the support sizes, m and M the least and greatest payoff of
// the whole game (an empty cell pays 0) and s = 1 / (M - m + 1):
//   (1) P1 = { y >= 0 : A1 y <= 1 }, A1(i, j) = s (u1(i, j) - (m - 1)),
//       p rows; its vertices are player 2's strategies up to scale;
//   (2) P2 = { x >= 0 : A2 x <= 1 }, A2(j, i) = s (u2(i, j) - (m - 1)),
//       q rows; its vertices are player 1's strategies up to scale.
// In a vertex's basic solution, label j carries minus coordinate j and
// label -r the slack of row r. A vertex X of P2 and a vertex Y of P1 form
// an equilibrium when they are complementary: for every strategy, its
// weight in one vertex times its slack in the other is 0 (within eps,
// 1e-12, in double). The origin of each polytope takes part in no pair.
//
// A vertex may be recorded once per basis by the enumeration; a vertex
// whose coordinates equal an earlier one's of the same list (exactly, or
// within eps in double) is dropped before pairing, so every extreme
// equilibrium is listed once. Pairs are tested with P2's vertices outside
// and P1's inside, and solutions come in that order.

#include <cstdio>

#include "foundation/glist.h"
#include "foundation/gvector.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "pivoting/bfs.h"
#include "solvers/algparams.h"

class EnumParams : public AlgParams {
 public:
  explicit EnumParams(gStatus &s) : AlgParams(s) {}
  EnumParams(const EnumParams &) = default;
  ~EnumParams() override;

  bool cliques = false;  // report the equilibria's maximal convex sets
};

template <class T>
class EnumModule {
 public:
  // Copies the parameters; keeps references to the support and its game.
  EnumModule(const NFSupport &support, const EnumParams &params);
  EnumModule(const EnumModule &) = delete;
  EnumModule &operator=(const EnumModule &) = delete;

  // The enumeration: 0 for a game without exactly two players (nothing
  // found, no pivots, time 0), else 1. gSignalBreak passes through.
  int Solve();

  int PivotCount() const { return npivots; }
  double SolveTime() const { return time; }
  const gList<MixedSolution> &Solutions() const { return solutions; }

  // "Key:" with the distinct extreme strategies of both players and the
  // equilibria as pairs of their numbers, on gout; then, after flushing,
  // the components and maximal cliques of that graph, on out.
  void ReportCliques(FILE *out = stdout) const;

 private:
  const T eps;
  const Nfg &nfg;
  const NFSupport &support;
  EnumParams params;
  int rows, cols;  // p and q
  int v1 = 0, v2 = 0;
  int npivots = 0;
  double time = 0.0;
  gList<MixedSolution> solutions;
  gList<int> node1, node2;  // per equilibrium: its strategies' numbers
  gList<gVector<T>> strategies1, strategies2;
};

// Runs EnumModule<gRational> for precision 1, else the double one, sets
// nPivots and time, and replaces the list's contents with the solutions;
// with cliques set, then reports them (the clique half on cliqueOut).
// Returns 1. A game with a non-finite payoff is refused (NonFinitePayoff)
// before any work; an interrupt passes on with the equilibria found so far
// in the list, nPivots and time unwritten and no report made.
int RunEnumMixed(const NFSupport &support, const EnumParams &params,
                 gList<MixedSolution> &solutions, int &nPivots, double &time,
                 FILE *cliqueOut = stdout);

#endif  // SOLVERS_ENUMMIXED_H
