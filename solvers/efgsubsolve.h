#ifndef SOLVERS_EFGSUBSOLVE_H
#define SOLVERS_EFGSUBSOLVE_H

// The subgame adapters: each runs one solver driver on every subgame that
// SubgameSolver hands it, either on the subgame's tree or on its reduced
// normal form, and leaves the stamping with AlgorithmID and the combining
// of the partial solutions to the frame.
//
// Invariants: an adapter holds its own copy of the parameter object, which
// shares the caller's trace stream and status object; `total` is the sum
// of the drivers' pivot or evaluation counts over the SolveSubgame calls
// (0 at construction). A reduced normal form lives only within one
// SolveSubgame call and is released on every exit, an exception included.
// Solutions mapped back from a mixed solution carry the epsilon of a
// behaviour solution made from a gNumber profile, not the mixed one's.

#include <functional>

#include "games/behavsol.h"
#include "games/efsupport.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "games/subsolve.h"
#include "solvers/csseqform.h"
#include "solvers/enummixed.h"
#include "solvers/lemke.h"
#include "solvers/seqform.h"
#include "solvers/zsum.h"

// The common route of the adapters that solve a subgame's reduced normal
// form.
class ReducedFormSubgameSolver : public SubgameSolver {
 public:
  explicit ReducedFormSubgameSolver(int max) : SubgameSolver(max) {}
  ~ReducedFormSubgameSolver() override;

 protected:
  // Builds the reduced normal form of the support and its full support,
  // calls NormalFormHook, runs `driver` on them into a fresh list, and
  // appends the realisation-equivalent behaviour solution (creator User)
  // of each mixed solution found, in order, to `solutions`. An exception
  // of the driver passes on with nothing appended.
  void SolveOnReducedForm(
      const EFSupport &support, gList<BehavSolution> &solutions,
      const std::function<void(const NFSupport &, gList<MixedSolution> &)> &driver);
};

// Mixed enumeration on each subgame's reduced normal form.
class EnumBySubgame : public ReducedFormSubgameSolver {
 public:
  EnumBySubgame(const EFSupport &support, const EnumParams &params, int max = 0);
  ~EnumBySubgame() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_EnumMixedNfg; }

 private:
  EnumParams params;
};

// Sequence-form complementarity on each subgame's tree.
class efgLcpSolve : public SubgameSolver {
 public:
  efgLcpSolve(const EFSupport &support, const SeqFormParams &params, int max = 0);
  ~efgLcpSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_LcpEfg; }

 private:
  SeqFormParams params;
};

// Lemke-Howson on each subgame's reduced normal form.
class efgLcpNfgSolve : public ReducedFormSubgameSolver {
 public:
  efgLcpNfgSolve(const EFSupport &support, const LemkeParams &params, int max = 0);
  ~efgLcpNfgSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_LcpNfg; }

 private:
  LemkeParams params;
};

// The constant-sum sequence-form program on each subgame's tree.
class efgLpSolve : public SubgameSolver {
 public:
  efgLpSolve(const EFSupport &support, const CSSeqFormParams &params, int max = 0);
  ~efgLpSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_LpEfg; }

 private:
  CSSeqFormParams params;
};

// The zero-sum program on each subgame's reduced normal form.
class efgLpNfgSolve : public ReducedFormSubgameSolver {
 public:
  efgLpNfgSolve(const EFSupport &support, const ZSumParams &params, int max = 0);
  ~efgLpNfgSolve() override;
  int total = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_LpNfg; }

 private:
  ZSumParams params;
};

// EnumMixedSolve on an extensive form: EnumBySubgame over the support;
// the list's contents are replaced by the result, nPivots gets the
// adapter's total and time the frame's. Returns 1. Interrupts are the
// frame's (the subgames solved before them count); other exceptions pass.
int RunEFEnumMixed(const EFSupport &support, const EnumParams &params,
                   gList<BehavSolution> &solutions, int &nPivots, double &time);

#endif  // SOLVERS_EFGSUBSOLVE_H
