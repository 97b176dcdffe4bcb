#ifndef SOLVERS_EFGSEARCHSUB_H
#define SOLVERS_EFGSEARCHSUB_H

// The subgame adapters of the search methods: pure enumeration, Liapunov
// minimisation, simplicial subdivision and polynomial enumeration, each run
// on every subgame that SubgameSolver hands it, on the subgame's tree or on
// its reduced normal form (ReducedFormSubgameSolver).
//
// Invariants: an adapter holds its own copy of the parameter object (the
// caller's trace stream and status object shared); `total` is the sum of
// the drivers' evaluation counts over the SolveSubgame calls (0 at
// construction, and 0 for the methods that count nothing). The Liapunov
// adapters keep the user's start over the whole game and, per personal
// information set, the number of its subgame in the frame's bottom-up
// order, so a subgame takes the same start each time it is solved.

#include "foundation/gpvector.h"
#include "games/behav.h"
#include "games/efsupport.h"
#include "games/subsolve.h"
#include "solvers/efgsubsolve.h"
#include "solvers/efliap.h"
#include "solvers/epolenum.h"
#include "solvers/nfliap.h"
#include "solvers/polenum.h"
#include "solvers/simpdiv.h"

// Pure enumeration on each subgame's tree.
class efgEnumPure : public SubgameSolver {
 public:
  efgEnumPure(int stopAfter, gStatus &status);
  ~efgEnumPure() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_EnumPureEfg; }

 private:
  int stop_after;
  gStatus &status;
};

// Pure enumeration on each subgame's reduced normal form.
class efgEnumPureNfgSolve : public ReducedFormSubgameSolver {
 public:
  efgEnumPureNfgSolve(const EFSupport &support, int stopAfter, gStatus &status);
  ~efgEnumPureNfgSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_EnumPureNfg; }

 private:
  int stop_after;
  gStatus &status;
};

// What the two Liapunov adapters share: the start over the whole game and
// the subgame number of every personal information set.
class LiapStartMap {
 public:
  LiapStartMap(const FullEfg &game, const BehavProfile<gNumber> &start);

  // The centroid of `support` (of subgame number k) with the entries of the
  // information sets of subgame k taken from the start, set by set in the
  // whole game's order.
  BehavProfile<double> StartFor(int k, const EFSupport &support) const;
  // The subgame number of information set iset of player pl.
  int SubgameOf(int pl, int iset) const { return infosetSubgame(pl, iset); }

 private:
  BehavProfile<gNumber> startProfile;
  gPVector<int> infosetSubgame;
};

// Liapunov minimisation on each subgame's tree.
class efgLiapSolve : public SubgameSolver {
 public:
  efgLiapSolve(const FullEfg &game, const EFLiapParams &params,
               const BehavProfile<gNumber> &start, int max = 0);
  ~efgLiapSolve() override;
  int total = 0;

 protected:
  void PreSolveHook(int k, const FullEfg &, const EFSupport &) override { subgame = k; }
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_LiapEfg; }

 private:
  EFLiapParams params;
  LiapStartMap starts;
  int subgame = 0;
};

// Liapunov minimisation on each subgame's reduced normal form.
class efgLiapNfgSolve : public ReducedFormSubgameSolver {
 public:
  efgLiapNfgSolve(const FullEfg &game, const NFLiapParams &params,
                  const BehavProfile<gNumber> &start, int max = 0);
  ~efgLiapNfgSolve() override;
  int total = 0;

 protected:
  void PreSolveHook(int k, const FullEfg &, const EFSupport &) override { subgame = k; }
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_LiapNfg; }

 private:
  NFLiapParams params;
  LiapStartMap starts;
  int subgame = 0;
};

// Simplicial subdivision on each subgame's reduced normal form.
class efgSimpDivNfgSolve : public ReducedFormSubgameSolver {
 public:
  efgSimpDivNfgSolve(const EFSupport &support, const SimpdivParams &params, int max = 0);
  ~efgSimpDivNfgSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_SimpdivNfg; }

 private:
  SimpdivParams params;
};

// Polynomial enumeration over every candidate support of each subgame's
// tree; the driver's counts, time and singular supports are dropped.
class efgPolEnumSolve : public SubgameSolver {
 public:
  efgPolEnumSolve(const EFSupport &support, const EfgPolEnumParams &params, int max = 0);
  ~efgPolEnumSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_PolEnumEfg; }

 private:
  EfgPolEnumParams params;
};

// Polynomial enumeration over every candidate support of each subgame's
// reduced normal form.
class efgPolEnumNfgSolve : public ReducedFormSubgameSolver {
 public:
  efgPolEnumNfgSolve(const EFSupport &support, const PolEnumParams &params, int max = 0);
  ~efgPolEnumNfgSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_PolEnumNfg; }

 private:
  PolEnumParams params;
};

#endif  // SOLVERS_EFGSEARCHSUB_H
