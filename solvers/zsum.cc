#include "solvers/zsum.h"

#include <algorithm>

#include "foundation/gnumber.h"
#include "foundation/gwatch.h"
#include "games/mixed.h"
#include "games/nfgutil.h"
#include "pivoting/lpsolve.h"
#include "solvers/finitegame.h"

ZSumParams::~ZSumParams() = default;

template <class T>
ZSumModule<T>::ZSumModule(const NFSupport &s, const ZSumParams &p)
    : nfg(s.Game()), params(p), support(s), shift(0), eps(0) {}

template <class T>
ZSumModule<T>::~ZSumModule() = default;

template <class T>
void ZSumModule<T>::BuildProgram() {
  const int p = support.NumStrats(1), q = support.NumStrats(2);
  shift = NumberAs<T>(MinPayoff(nfg, 0) - gNumber(1));
  A = std::make_unique<gMatrix<T>>(1, q + 1, 1, p + 1);
  b = std::make_unique<gVector<T>>(1, q + 1);
  c = std::make_unique<gVector<T>>(1, p + 1);
  gMatrix<T> &a = *A;
  const gBlock<Strategy *> &s1 = support.Strategies(1), &s2 = support.Strategies(2);
  for (int i = 1; i <= q; i++) {
    for (int j = 1; j <= p; j++) {
      const NFOutcome *o = nfg.CellOutcome(s1[j]->GetIndex() + s2[i]->GetIndex() + 1);
      a(i, j) = shift - (o ? NumberAs<T>(o->Payoffs()[1]) : T(0));
    }
    a(i, p + 1) = T(1);
  }
  for (int j = 1; j <= p; j++) a(q + 1, j) = T(1);
  a(q + 1, p + 1) = T(0);
  *b = T(0);
  (*b)[q + 1] = T(1);
  *c = T(0);
  (*c)[p + 1] = T(1);
}

template <class T>
int ZSumModule<T>::Solve() {
  if (nfg.NumPlayers() != 2 || !IsConstSumOverCells(nfg)) return 0;
  gWatch watch;
  bases.Flush();
  BuildProgram();
  const int p = support.NumStrats(1), q = support.NumStrats(2);
  LPSolve<T> lp(*A, *b, *c, 1, params.status);
  eps = lp.Epsilon(2);

  auto strip = [&](BFS<T> &basis) {
    basis.Remove(p + 1);
    basis.Remove(-(q + 1));
  };
  // The profile a basis stands for: label j (player 1's strategy j) and -i
  // (the dual of player 2's strategy i), 0 where absent. A degenerate
  // optimum (two equal rows, say) is reached by several bases whose label
  // sets differ only in labels at value 0, and they stand for one profile:
  // a basis is known when its profile equals a stored one's, within eps
  // in double and exactly in rational arithmetic.
  auto entry = [](const BFS<T> &basis, int label) {
    return basis.HasKey(label) ? basis(label) : T(0);
  };
  auto sameProfile = [&](const BFS<T> &x, const BFS<T> &y) {
    auto close = [&](const T &u, const T &v) { return u - v <= eps && v - u <= eps; };
    for (int j = 1; j <= p; j++)
      if (!close(entry(x, j), entry(y, j))) return false;
    for (int i = 1; i <= q; i++)
      if (!close(entry(x, -i), entry(y, -i))) return false;
    return true;
  };
  auto known = [&](const BFS<T> &basis) {
    for (int k = 1; k <= bases.Length(); k++)
      if (bases[k] == basis || sameProfile(bases[k], basis)) return true;
    return false;
  };
  if (params.stopAfter == 1) {
    BFS<T> basis;
    lp.OptimumBFS(basis);
    strip(basis);
    if (!known(basis)) bases.Append(basis);
  } else {
    std::unique_ptr<gList<BFS<T>>> all(lp.AllOptimalBFS());
    const int limit = params.stopAfter > 1 ? std::min(params.stopAfter, all->Length())
                                           : all->Length();
    // A basis that differs from a stored one only in the value or equality
    // labels, or that stands for the same profile, is skipped; the distinct
    // ones after it are still kept.
    for (int k = 1; k <= limit; k++) {
      BFS<T> basis = (*all)[k];
      strip(basis);
      if (!known(basis)) bases.Append(basis);
    }
  }
  npivots = lp.NumPivots();
  time = watch.Elapsed();
  return bases.Length();
}

template <class T>
void ZSumModule<T>::BuildSolutions(gList<MixedSolution> &solutions) const {
  solutions.Flush();
  // No basis (a game of other than two players among them): nothing to
  // read, and no second player to read it for.
  if (bases.Length() == 0) return;
  const int p = support.NumStrats(1), q = support.NumStrats(2);
  for (int k = 1; k <= bases.Length(); k++) {
    const BFS<T> &basis = bases[k];
    MixedProfile<T> profile(support);
    for (int j = 1; j <= p; j++) profile(1, j) = basis.HasKey(j) ? basis(j) : T(0);
    for (int i = 1; i <= q; i++) profile(2, i) = basis.HasKey(-i) ? basis(-i) : T(0);
    // The record's epsilon is the program's tolerance already: 1e-8 in
    // double, 0 in exact arithmetic.
    solutions.Append(MixedSolution(profile, NfgAlg_Lp));
  }
}

template class ZSumModule<double>;
template class ZSumModule<gRational>;

int RunZSum(const NFSupport &support, const ZSumParams &params,
            gList<MixedSolution> &solutions, int &nPivots, double &time) {
  RequireFinitePayoffs(support.Game());
  auto run = [&](auto &module) {
    module.Solve();
    module.BuildSolutions(solutions);
    nPivots = module.PivotCount();
    time = module.SolveTime();
  };
  if (params.precision != 0) {
    ZSumModule<gRational> module(support, params);
    run(module);
  } else {
    ZSumModule<double> module(support, params);
    run(module);
  }
  return 1;
}
