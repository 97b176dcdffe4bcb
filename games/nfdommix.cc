// Dominance by mixed strategies: one linear program per tested strategy,
// solved by LPSolve (maximise c.x subject to A x <= b, the last row an
// equality, x >= 0).
//
// Tested strategy k of player pl, other support strategies j (support
// order), contingencies q of the other players (iterator order):
//
//   strong:  max e   s.t.  -sum_j w_j u(j,q) + e <= -u(k,q)  for every q,
//                           sum_j w_j = 1,  w, e >= 0;
//            k is dominated when the program is feasible and e > eps.
//   weak:    max sum_j w_j U_j  (U_j = sum_q u(j,q))
//                      s.t.  -sum_j w_j u(j,q) <= -u(k,q)  for every q,
//                           sum_j w_j = 1;
//            feasible with an optimum within eps of U_k: a possible
//            duplicate, kept; above U_k + eps: weakly dominated.
//
// The test of a mixed profile's own strategy p uses every support strategy
// and P(q) = sum_i p_i u(i,q) in place of u(k,q).

#include <memory>
#include <vector>

#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "games/mixed.h"
#include "games/nfdom.h"
#include "games/nfgiter.h"
#include "pivoting/lpsolve.h"

namespace {

// The tolerance of the tests: none in exact arithmetic.
template <class T>
T DominanceEpsilon();
template <>
double DominanceEpsilon<double>() {
  return 1e-8;
}
template <>
gRational DominanceEpsilon<gRational>() {
  return gRational(0);
}

// For the tests that take no status object: never interrupts.
class QuietStatus : public gSilentStatus {
 public:
  using gSilentStatus::operator<<;
  void Get() const override {}
  void Reset() override {}
};

// u[i][q]: the payoff to pl of its i-th support strategy (0-based) against
// contingency q of the others (0-based, iterator order).
template <class T>
std::vector<std::vector<T>> PayoffTable(const NFSupport &S, int pl) {
  const gBlock<Strategy *> &strats = S.Strategies(pl);
  std::vector<std::vector<T>> u(strats.Length());
  NfgContIter it(S);
  it.Freeze(pl);
  do {
    for (int i = 1; i <= strats.Length(); ++i) {
      it.Set(pl, i);
      const NFOutcome *o = it.GetOutcome();
      u[i - 1].push_back(o ? NumberAs<T>(o->Payoffs()[pl]) : T(0));
    }
  } while (it.NextContingency());
  return u;
}

enum class Verdict { NotDominated, Dominated, Duplicate };

// Solves the program for the columns `cols` of u against the bound vector
// `bound` (u(k,q) or P(q)); weights receive the optimal weights of the
// columns. boundTotal is U_k (or the sum of P(q)) for the weak test.
template <class T>
Verdict SolveDominance(const std::vector<std::vector<T>> &u, const std::vector<int> &cols,
                       const std::vector<T> &bound, const T &boundTotal, bool strong,
                       gStatus &status, std::vector<T> &weights) {
  const int m = static_cast<int>(bound.size()), n = static_cast<int>(cols.size());
  weights.assign(n, T(0));
  if (n == 0) return Verdict::NotDominated;  // the weights cannot sum to 1
  const int vars = strong ? n + 1 : n;
  gMatrix<T> A(m + 1, vars);
  gVector<T> b(m + 1), c(vars);
  A = T(0);
  for (int q = 1; q <= m; ++q) {
    for (int j = 1; j <= n; ++j) A(q, j) = -u[cols[j - 1]][q - 1];
    if (strong) A(q, vars) = T(1);
    b[q] = -bound[q - 1];
  }
  for (int j = 1; j <= n; ++j) A(m + 1, j) = T(1);
  b[m + 1] = T(1);
  c = T(0);
  if (strong) {
    c[vars] = T(1);
  } else {
    for (int j = 1; j <= n; ++j) {
      T total(0);
      for (int q = 0; q < m; ++q) total += u[cols[j - 1]][q];
      c[j] = total;
    }
  }
  LPSolve<T> lp(A, b, c, 1, status);
  if (!lp.IsFeasible()) return Verdict::NotDominated;
  for (int j = 1; j <= n; ++j) weights[j - 1] = lp.OptimumVector()[j];
  const T eps = DominanceEpsilon<T>();
  const T opt = lp.OptimumCost();
  if (strong) return opt > eps ? Verdict::Dominated : Verdict::NotDominated;
  if (opt > boundTotal + eps) return Verdict::Dominated;
  if (opt >= boundTotal - eps) return Verdict::Duplicate;
  return Verdict::NotDominated;
}

// Tests support strategy k (1-based) of pl against the others and writes
// its trace; true when k is dominated.
template <class T>
bool TestStrategy(const std::vector<std::vector<T>> &u, int pl, int k, bool strong,
                  gOutput &tracefile, gStatus &status) {
  const int n = static_cast<int>(u.size());
  std::vector<int> cols;
  for (int j = 1; j <= n; ++j)
    if (j != k) cols.push_back(j - 1);
  const std::vector<T> &bound = u[k - 1];
  T total(0);
  for (const T &x : bound) total += x;
  std::vector<T> weights;
  const Verdict verdict = SolveDominance(u, cols, bound, total, strong, status, weights);
  tracefile << "\nPlayer = " << pl << " Strat = " << k;
  if (verdict == Verdict::Dominated) {
    tracefile << (strong ? " Strongly Dominated by " : " Weakly Dominated by ");
    gVector<T> shown(n);
    shown = T(0);
    for (size_t j = 0; j < cols.size(); ++j) shown[cols[j] + 1] = weights[j];
    tracefile << shown;
    return true;
  }
  if (verdict == Verdict::Duplicate) tracefile << " Duplicated strategy? ";
  return false;
}

}  // namespace

template <class T>
bool ComputeMixedDominated(const NFSupport &S, NFSupport &R, int pl, bool strong,
                           gOutput &tracefile, gStatus &status) {
  const gBlock<Strategy *> strats = S.Strategies(pl);  // a copy: R may be S
  const int n = strats.Length();
  const std::vector<std::vector<T>> u = PayoffTable<T>(S, pl);
  const double players = S.Game().NumPlayers();
  const double d1 = (pl - 1) / players, d2 = pl / players;
  std::vector<char> dominated(n + 1, 0);
  bool any = false;
  for (int k = 1; k <= n; ++k) {
    status.Get();
    const double x = static_cast<double>(k) / n;
    status.SetProgress((1.0 - x) * d1 + x * d2);
    if (TestStrategy(u, pl, k, strong, tracefile, status)) dominated[k] = any = true;
  }
  for (int k = 1; k <= n; ++k)
    if (dominated[k]) R.RemoveStrategy(strats[k]);
  return any;
}

template bool ComputeMixedDominated<double>(const NFSupport &, NFSupport &, int, bool,
                                            gOutput &, gStatus &);
template bool ComputeMixedDominated<gRational>(const NFSupport &, NFSupport &, int, bool,
                                               gOutput &, gStatus &);

NFSupport *UnDominatedMixed(const NFSupport &S, bool strong, int precision,
                            const gArray<int> &players, gOutput &tracefile, gStatus &status) {
  if (precision != precDOUBLE && precision != precRATIONAL) return nullptr;
  std::unique_ptr<NFSupport> T(new NFSupport(S));
  bool any = false;
  for (int i = players.First(); i <= players.Last(); ++i) {
    const int pl = players[i];
    status.Get();
    const bool removed =
        precision == precRATIONAL
            ? ComputeMixedDominated<gRational>(S, *T, pl, strong, tracefile, status)
            : ComputeMixedDominated<double>(S, *T, pl, strong, tracefile, status);
    if (removed) any = true;
  }
  tracefile << "\n";
  return any ? T.release() : nullptr;
}

template <class T>
bool IsMixedDominated(const NFSupport &S, Strategy *s, bool strong, gOutput &tracefile) {
  const int pl = s->Player()->GetNumber();
  const int k = S.StrategyNumber(s);
  if (k == 0) throw typename gArray<Strategy *>::BadIndex();
  QuietStatus status;
  return TestStrategy(PayoffTable<T>(S, pl), pl, k, strong, tracefile, status);
}

template bool IsMixedDominated<double>(const NFSupport &, Strategy *, bool, gOutput &);
template bool IsMixedDominated<gRational>(const NFSupport &, Strategy *, bool, gOutput &);

bool IsDominatedMixed(const NFSupport &S, Strategy *s, bool strong, int precision,
                      gOutput &tracefile) {
  if (precision == precRATIONAL) return IsMixedDominated<gRational>(S, s, strong, tracefile);
  if (precision == precDOUBLE) return IsMixedDominated<double>(S, s, strong, tracefile);
  return false;
}

// ---------------------------------------------------------------- profiles

template <class T>
bool MixedProfile<T>::IsDominated(int pl, bool strong, gOutput &tracefile) const
  requires(!std::same_as<T, gNumber>)
{
  const std::vector<std::vector<T>> u = PayoffTable<T>(support, pl);
  const int n = static_cast<int>(u.size());
  const int m = n ? static_cast<int>(u[0].size()) : 0;
  gVector<T> p(n);
  for (int i = 1; i <= n; ++i) p[i] = (*this)(pl, i);
  std::vector<T> bound(m, T(0));
  T total(0);
  for (int q = 0; q < m; ++q) {
    for (int i = 0; i < n; ++i) bound[q] += p[i + 1] * u[i][q];
    total += bound[q];
  }
  std::vector<int> cols(n);
  for (int i = 0; i < n; ++i) cols[i] = i;
  QuietStatus status;
  std::vector<T> weights;
  const Verdict verdict = SolveDominance(u, cols, bound, total, strong, status, weights);
  tracefile << "\nPlayer = " << pl << " Strat: " << p;
  if (verdict != Verdict::Dominated) return false;
  tracefile << (strong ? " Strongly Dominated by " : " Weakly Dominated by ");
  gVector<T> shown(n);
  for (int i = 1; i <= n; ++i) shown[i] = weights[i - 1];
  tracefile << shown;
  return true;
}

template bool MixedProfile<double>::IsDominated(int, bool, gOutput &) const;
template bool MixedProfile<gRational>::IsDominated(int, bool, gOutput &) const;

namespace {

// The profile's entries in arithmetic T, over the same support.
template <class T>
MixedProfile<T> Converted(const MixedProfile<gNumber> &from) {
  MixedProfile<T> to(from.Support());
  for (int k = from.First(); k <= from.Last(); ++k) to[k] = NumberAs<T>(from[k]);
  return to;
}

}  // namespace

template <class T>
bool MixedProfile<T>::IsDominated(bool strong, int precision, gOutput &tracefile) const
  requires std::same_as<T, gNumber>
{
  if (precision == precRATIONAL) {
    const MixedProfile<gRational> exact = Converted<gRational>(*this);
    for (int pl = 1; pl <= NumPlayers(); ++pl)
      if (exact.IsDominated(pl, strong, tracefile)) return true;
  } else if (precision == precDOUBLE) {
    const MixedProfile<double> approx = Converted<double>(*this);
    for (int pl = 1; pl <= NumPlayers(); ++pl)
      if (approx.IsDominated(pl, strong, tracefile)) return true;
  }
  return false;
}

template bool MixedProfile<gNumber>::IsDominated(bool, int, gOutput &) const;
