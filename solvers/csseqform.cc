#include "solvers/csseqform.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/gnumber.h"
#include "foundation/gwatch.h"
#include "games/behav.h"
#include "games/efgutil.h"
#include "pivoting/lpsolve.h"
#include "pivoting/tolerance.h"
#include "solvers/finitegame.h"

CSSeqFormParams::~CSSeqFormParams() = default;

template <class T>
CSSeqFormModule<T>::CSSeqFormModule(const EFSupport &sup, const CSSeqFormParams &p)
    : CSSeqFormModule(sup, p, SequenceLabels(sup)) {}

template <class T>
CSSeqFormModule<T>::CSSeqFormModule(const EFSupport &sup, const CSSeqFormParams &p, SequenceLabels l)
    : efg(sup.Game()),
      params(p),
      support(sup),
      shift(0),
      s(l.NumSequences(1)),
      t(l.NumSequences(2)),
      u(sup.Game().Players()[1]->NumInfosets() + 1),
      v(sup.Game().Players()[2]->NumInfosets() + 1),
      labels(std::move(l)) {}

template <class T>
CSSeqFormModule<T>::~CSSeqFormModule() = default;

// The program goes to the solver as a list of entries, which it sorts by
// column and row and sums cell by cell in list order: the payoff terms are
// listed in the order of the walk, so each cell is summed from 0 in that
// order, as a dense matrix starting at 0 would hold it. A set's constraint
// entries are listed at its first member only; under perfect recall (which
// Solve requires first) every member has the same parent sequence, so the
// other members would set the same cells to the same values.
template <class T>
void CSSeqFormModule<T>::BuildProgram() {
  // Each play is paid at its terminal node, shifted by m - 1 (see
  // PlayPayoffBound): with one outcome per play, at its end, m is the least
  // payoff of the game.
  gNumber least = efg.MinPayoff(0), play = PlayPayoffBound(efg, 1, true);
  if (play < least) least = play;
  const gNumber m1 = least - gNumber(1);
  shift = NumberAs<T>(m1);
  const int rows = s + v, columns = t + u;
  std::vector<typename SparseColumns<T>::Entry> entries;
  std::vector<char> listed[2];
  listed[0].assign(u + 1, 0);
  listed[1].assign(v + 1, 0);
  WalkSequences(support, labels, WalkWeights::kFirstPlayer,
                [&](const Node *x, const gNumber &prob, int seq1, int seq2, const gNumber &paid1,
                    const gNumber &) {
                  if (x->IsTerminal()) entries.push_back({seq1, seq2, NumberAs<T>(prob * (paid1 - m1))});
                  const Infoset *h = x->GetInfoset();
                  if (!h || h->IsChanceInfoset()) return;
                  const int k = labels.Position(h), f = labels.First(h);
                  const int n = support.NumActions(h);
                  const int pl = h->GetPlayer()->GetNumber();
                  if (listed[pl - 1][k]) return;
                  listed[pl - 1][k] = 1;
                  if (pl == 1) {
                    const int r = t + 1 + k;
                    entries.push_back({seq1, r, T(1)});
                    for (int j = 1; j <= n; j++) entries.push_back({f + j, r, T(-1)});
                  } else {
                    const int r = s + 1 + k;
                    entries.push_back({r, seq2, T(-1)});
                    for (int j = 1; j <= n; j++) entries.push_back({r, f + j, T(1)});
                  }
                });
  entries.push_back({1, t + 1, T(-1)});
  entries.push_back({s + 1, 1, T(1)});
  A = std::make_unique<SparseColumns<T>>(1, rows, 1, columns, std::move(entries));
  b = std::make_unique<gVector<T>>(1, rows);
  c = std::make_unique<gVector<T>>(1, columns);
  *b = T(0);
  (*b)[s + 1] = T(1);
  *c = T(0);
  (*c)[t + 1] = T(-1);
}

template <class T>
int CSSeqFormModule<T>::Solve() {
  if (efg.NumPlayers() != 2 || !IsConstSumOverPlays(efg) || !IsPerfectRecall(efg)) return 0;
  gWatch watch;
  bases.Flush();
  BuildProgram();
  LPSolve<T> lp(*A, *b, *c, v, params.status);

  auto known = [&](const BFS<T> &basis) {
    for (int k = 1; k <= bases.Length(); k++)
      if (bases[k] == basis) return true;
    return false;
  };
  if (params.stopAfter == 1) {
    BFS<T> basis;
    lp.OptimumBFS(basis);
    if (!known(basis)) bases.Append(basis);
  } else {
    std::unique_ptr<gList<BFS<T>>> all(lp.AllOptimalBFS());
    const int limit = params.stopAfter > 1 ? std::min(params.stopAfter, all->Length())
                                           : all->Length();
    // A basis already stored is skipped; the distinct ones after it are
    // still kept.
    for (int k = 1; k <= limit; k++)
      if (!known((*all)[k])) bases.Append((*all)[k]);
  }
  npivots = lp.NumPivots();
  time = watch.Elapsed();
  return bases.Length();
}

// Player 1's plan x is the dual of rows (2). The dual constraint of a set's
// column w_h reads x(parent) >= sum of x over the set's actions, tight when
// w_h is basic; a nonbasic w_h (a set player 2's plan does not reach, whose
// value is 0) may leave part of the parent's weight on no action. Since
// every entry of P is positive, a plan x' >= x earns player 1 at least what
// x earns against every plan of player 2, so completing x is still optimal:
// at a set whose actions carry less than the parent's weight, the actions'
// weights are scaled up to the parent's (the probabilities are x over their
// sum), and a set reached by the completed plan whose actions carry none
// plays them uniformly. Sets the completed plan does not reach get 0.
template <class T>
void CSSeqFormModule<T>::BuildSolutions(gList<BehavSolution> &solutions) const {
  solutions.Flush();
  for (int k = 1; k <= bases.Length(); k++) {
    const BFS<T> &basis = bases[k];
    // A label's value counts only when the label is basic and positive. A
    // parent sequence must also exceed the fine tolerance: in double a
    // realisation value at round-off level marks a set reached with
    // probability 0, and dividing by it would give wild probabilities. In
    // exact arithmetic the tolerance is 0.
    T eps;
    ::Epsilon(eps, kFineToleranceDigits);
    // The basis's values by label, looked up once: player 2's plan under
    // the labels 1..t, player 1's under -1..-s; null where not basic.
    std::vector<const T *> plan2(t + 1, nullptr), plan1(s + 1, nullptr);
    for (size_t i = 0; i < basis.Keys().size(); i++) {
      const int label = basis.Keys()[i];
      if (label >= 1 && label <= t)
        plan2[label] = &basis.Values()[i];
      else if (label <= -1 && label >= -s)
        plan1[-label] = &basis.Values()[i];
    }
    auto basic = [&](int label) -> const T * {
      if (label > 0) return label <= t ? plan2[label] : nullptr;
      return label < 0 && -label <= s ? plan1[-label] : nullptr;
    };
    auto value = [&](int label) -> const T & { return *basic(label); };
    auto counts = [&](int label) {
      const T *x = basic(label);
      return x && *x > T(0);
    };
    auto reached = [&](int label) {
      const T *x = basic(label);
      return x && *x > eps;
    };
    // Player 1's sequences that the completed plan reaches although x gives
    // them no weight: the actions of a set completed uniformly, and below.
    std::vector<char> completed(s + 1, 0);
    BehavProfile<T> profile(support);
    WalkSequences(support, labels, WalkWeights::kNone,
                  [&](const Node *x, const gNumber &, int seq1, int seq2, const gNumber &,
                      const gNumber &) {
                    const Infoset *h = x->GetInfoset();
                    if (!h || h->IsChanceInfoset()) return;
                    const int pl = h->GetPlayer()->GetNumber(), f = labels.First(h);
                    const int n = support.NumActions(h);
                    if (pl == 2) {
                      for (int j = 1; j <= n; j++) {
                        profile(pl, h->GetNumber(), j) = reached(seq2) && counts(f + j)
                                                             ? value(f + j) / value(seq2)
                                                             : T(0);
                      }
                      return;
                    }
                    // Player 1's plan is the dual of its rows: negative labels.
                    const bool byX = reached(-seq1);
                    if (!byX && !completed[seq1]) {
                      for (int j = 1; j <= n; j++) profile(pl, h->GetNumber(), j) = T(0);
                      return;
                    }
                    T carried(0);
                    for (int j = 1; j <= n; j++)
                      if (counts(-(f + j))) carried += value(-(f + j));
                    if (carried <= eps) {
                      for (int j = 1; j <= n; j++) {
                        profile(pl, h->GetNumber(), j) = T(1) / T(n);
                        completed[f + j] = 1;
                      }
                      return;
                    }
                    // The parent's weight, unless the actions carry less.
                    const T whole = byX && !(carried < value(-seq1) - eps) ? value(-seq1) : carried;
                    for (int j = 1; j <= n; j++) {
                      const int label = -(f + j);
                      profile(pl, h->GetNumber(), j) =
                          counts(label) ? value(label) / whole : T(0);
                    }
                  });
    solutions.AppendMoved(BehavSolution(profile, EfgAlg_LpEfg));
  }
}

template class CSSeqFormModule<double>;
template class CSSeqFormModule<gRational>;

int RunCSSeqForm(const EFSupport &support, const CSSeqFormParams &params,
                 gList<BehavSolution> &solutions, int &nPivots, double &time) {
  // The sequence form pairs two players' sequences; any other game (a
  // one-player subgame, say) has no such program and no solutions here.
  if (support.Game().NumPlayers() != 2) {
    nPivots = 0;
    time = 0.0;
    return 0;
  }
  RequireFinitePayoffs(support.Game());
  SequenceLabels labels(support);
  RequireRealizationPlans(support, labels);
  auto run = [&](auto &module) {
    module.Solve();
    nPivots = module.PivotCount();
    time = module.SolveTime();
    module.BuildSolutions(solutions);
  };
  if (params.precision == 0) {
    CSSeqFormModule<double> module(support, params, std::move(labels));
    run(module);
  } else if (params.precision == 1) {
    CSSeqFormModule<gRational> module(support, params, std::move(labels));
    run(module);
  }
  return 1;
}
