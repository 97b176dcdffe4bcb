#include "solvers/enummixed.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/gnumber.h"
#include "foundation/gstatus.h"
#include "foundation/gwatch.h"
#include "games/mixed.h"
#include "games/nfgutil.h"
#include "pivoting/vertenum.h"
#include "solvers/clique.h"
#include "solvers/finitegame.h"

EnumParams::~EnumParams() = default;

namespace {

template <class T>
T Tolerance();
template <>
double Tolerance<double>() {
  return 1e-12;
}
template <>
gRational Tolerance<gRational>() {
  return gRational(0);
}

bool Same(double a, double b, double eps) { return std::fabs(a - b) <= eps; }
bool Same(const gRational &a, const gRational &b, const gRational &) { return a == b; }

bool Negligible(double product, double eps) { return product >= -eps && product <= eps; }

// A vertex as dense arrays: coordinate[k] is minus the value of label k
// (0 when k is not basic) for k = 1..n, slack[r] the value of label -r
// (0 when not basic) for r = 1..m. Nonbasic labels are 0, so a product
// with one of them passes the complementarity test: a pair of vertices is
// refused only where a strategy's weight and its slack are both basic
// with a product beyond the tolerance.
template <class T>
struct Vertex {
  const BFS<T> *basis;
  std::vector<T> coordinate, slack;
  // Bits of the entries that are nonzero (exact), or above 1e-6 in
  // magnitude (double: two such entries give a product beyond 1e-12, so a
  // pair with both bits set fails the test for certain).
  std::vector<std::uint64_t> support, slackSupport;
};

bool Marked(double x) { return x > 1e-6 || x < -1e-6; }
bool Marked(const gRational &x) { return x != gRational(0); }

template <class T>
Vertex<T> Densify(const BFS<T> &basis, int n, int m) {
  Vertex<T> v{&basis, std::vector<T>(n + 1, T(0)), std::vector<T>(m + 1, T(0)),
              std::vector<std::uint64_t>((n + 64) / 64, 0),
              std::vector<std::uint64_t>((m + 64) / 64, 0)};
  const std::vector<int> &labels = basis.Keys();
  const std::vector<T> &values = basis.Values();
  for (std::size_t e = 0; e < labels.size(); e++) {
    const int label = labels[e];
    if (label >= 1 && label <= n)
      v.coordinate[label] = -values[e];
    else if (label <= -1 && label >= -m)
      v.slack[-label] = values[e];
  }
  for (int k = 1; k <= n; k++)
    if (Marked(v.coordinate[k])) v.support[k / 64] |= std::uint64_t(1) << (k % 64);
  for (int r = 1; r <= m; r++)
    if (Marked(v.slack[r])) v.slackSupport[r / 64] |= std::uint64_t(1) << (r % 64);
  return v;
}

double AsDouble(double x) { return x; }
double AsDouble(const gRational &x) { return x.ToDouble(); }

// The vertices of a list with repeated points dropped (first kept). Kept
// points are indexed by a weighted sum of their coordinates: points equal
// within eps in every coordinate have keys within eps times the sum of the
// weights, so only kept points in that window need the full comparison.
template <class T>
std::vector<Vertex<T>> DistinctVertices(const gList<BFS<T>> &list, int n, int m, const T &eps) {
  std::vector<double> weight(n + 1);
  double totalWeight = 0;
  for (int c = 1; c <= n; c++) totalWeight += weight[c] = 1.0 + 0.618034 * c - int(0.618034 * c);
  const double window = 4.0 * (AsDouble(eps) + 1e-15) * totalWeight;
  std::vector<Vertex<T>> kept;
  // Exact points are equal only when every coordinate is, and then their
  // keys are the same double: they are found by the key alone.
  constexpr bool exact = std::is_same_v<T, gRational>;
  std::multimap<double, int> index;             // key -> position in kept
  std::unordered_multimap<double, int> byKey;   // the same, exact points
  kept.reserve(list.Length());
  for (int k = 1; k <= list.Length(); k++) {
    Vertex<T> v = Densify(list[k], n, m);
    double key = 0;
    for (int c = 1; c <= n; c++) key += weight[c] * AsDouble(v.coordinate[c]);
    auto same = [&](int position) {
      const Vertex<T> &w = kept[position];
      bool equal = true;
      for (int c = 1; c <= n && equal; c++) equal = Same(v.coordinate[c], w.coordinate[c], eps);
      return equal;
    };
    bool repeated = false;
    if constexpr (exact) {
      const auto [lo, hi] = byKey.equal_range(key);
      for (auto it = lo; it != hi && !repeated; ++it) repeated = same(it->second);
    } else {
      for (auto it = index.lower_bound(key - window);
           it != index.end() && it->first <= key + window && !repeated; ++it)
        repeated = same(it->second);
    }
    if (repeated) continue;
    if constexpr (exact)
      byKey.emplace(key, static_cast<int>(kept.size()));
    else
      index.emplace(key, static_cast<int>(kept.size()));
    kept.push_back(std::move(v));
  }
  return kept;
}

int Count(const std::vector<std::uint64_t> &bits) {
  int n = 0;
  for (std::uint64_t w : bits) n += __builtin_popcountll(w);
  return n;
}

// The pattern of a vertex's marked entries over its coordinates and then
// its slacks, one bit each (the coordinate bits of one polytope line up
// with the slack bits of the other).
std::vector<std::uint64_t> Pattern(const std::vector<std::uint64_t> &first, int n,
                                   const std::vector<std::uint64_t> &second, int m) {
  std::vector<std::uint64_t> key((n + m + 64) / 64, 0);
  auto bit = [](const std::vector<std::uint64_t> &v, int k) { return (v[k / 64] >> (k % 64)) & 1; };
  for (int k = 1; k <= n; k++)
    if (bit(first, k)) key[(k - 1) / 64] |= std::uint64_t(1) << ((k - 1) % 64);
  for (int r = 1; r <= m; r++)
    if (bit(second, r)) key[(n + r - 1) / 64] |= std::uint64_t(1) << ((n + r - 1) % 64);
  return key;
}

// The vertices of P1 that may pair with a vertex of P2, in index order.
// A vertex of the q-dimensional P1 has at least q tight constraints among
// its p + q, so at most p marked entries; call it full with exactly p. For
// a full X of P2 (q marked entries), a full Y can only pass the mask test
// when its marked pattern is exactly the complement of X's, so full
// vertices are found by pattern; the others are always candidates. A
// vertex X that is not full is tried against every vertex.
template <class T>
class PairIndex {
 public:
  PairIndex(const std::vector<Vertex<T>> &P1, int p, int q) : p_(p), q_(q), all_(P1.size()) {
    for (size_t k = 1; k < P1.size(); k++) {
      all_[k] = static_cast<int>(k);
      if (Count(P1[k].support) + Count(P1[k].slackSupport) == p)
        byPattern_[Pattern(P1[k].support, q, P1[k].slackSupport, p)].push_back(static_cast<int>(k));
      else
        rest_.push_back(static_cast<int>(k));
    }
    all_.erase(all_.begin());
  }

  // Positions (0-based, ascending) of the P1 vertices X may pair with.
  const std::vector<int> &Candidates(const Vertex<T> &X) {
    if (Count(X.support) + Count(X.slackSupport) != q_) return all_;
    // The complement of X's pattern, laid out as P1's: coordinates 1..q are
    // free where X's slack is unmarked, slacks 1..p where X's weight is.
    std::vector<std::uint64_t> key((q_ + p_ + 64) / 64, 0);
    auto bit = [](const std::vector<std::uint64_t> &v, int k) { return (v[k / 64] >> (k % 64)) & 1; };
    for (int j = 1; j <= q_; j++)
      if (!bit(X.slackSupport, j)) key[(j - 1) / 64] |= std::uint64_t(1) << ((j - 1) % 64);
    for (int i = 1; i <= p_; i++)
      if (!bit(X.support, i)) key[(q_ + i - 1) / 64] |= std::uint64_t(1) << ((q_ + i - 1) % 64);
    merged_.clear();
    auto found = byPattern_.find(key);
    const std::vector<int> *match = found == byPattern_.end() ? nullptr : &found->second;
    if (!match) return rest_;
    std::merge(match->begin(), match->end(), rest_.begin(), rest_.end(),
               std::back_inserter(merged_));
    return merged_;
  }

 private:
  int p_, q_;
  std::vector<int> all_, rest_, merged_;
  std::map<std::vector<std::uint64_t>, std::vector<int>> byPattern_;
};

bool Disjoint(const std::vector<std::uint64_t> &a, const std::vector<std::uint64_t> &b) {
  for (size_t w = 0; w < a.size(); w++)
    if (a[w] & b[w]) return false;
  return true;
}

// X from P2 (player 1's weights, player 2's slacks), Y from P1.
bool Complementary(const Vertex<double> &X, const Vertex<double> &Y, int p, int q, double eps) {
  if (!Disjoint(X.support, Y.slackSupport) || !Disjoint(Y.support, X.slackSupport)) return false;
  for (int i = 1; i <= p; i++)
    if (!Negligible(X.coordinate[i] * Y.slack[i], eps)) return false;
  for (int j = 1; j <= q; j++)
    if (!Negligible(Y.coordinate[j] * X.slack[j], eps)) return false;
  return true;
}

bool Complementary(const Vertex<gRational> &X, const Vertex<gRational> &Y, int, int,
                   const gRational &) {
  return Disjoint(X.support, Y.slackSupport) && Disjoint(Y.support, X.slackSupport);
}

}  // namespace

template <class T>
EnumModule<T>::EnumModule(const NFSupport &s, const EnumParams &p)
    : eps(Tolerance<T>()),
      nfg(s.Game()),
      support(s),
      params(p),
      rows(nfg.NumPlayers() >= 1 ? s.NumStrats(1) : 0),
      cols(nfg.NumPlayers() >= 2 ? s.NumStrats(2) : 0) {}

template <class T>
int EnumModule<T>::Solve() {
  if (nfg.NumPlayers() != 2) return 0;
  gWatch watch;
  const int p = rows, q = cols;
  gOutput &trace = *params.traceFile;
  gStatus &status = params.status;

  const T shift = NumberAs<T>(MinPayoff(nfg, 0) - gNumber(1));
  const T scale = T(1) / (NumberAs<T>(MaxPayoff(nfg, 0)) - shift);
  gMatrix<T> A1(p, q), A2(q, p);
  gVector<T> b1(p), b2(q);
  const gBlock<Strategy *> &s1 = support.Strategies(1), &s2 = support.Strategies(2);
  for (int i = 1; i <= p; i++) {
    for (int j = 1; j <= q; j++) {
      const NFOutcome *o = nfg.CellOutcome(s1[i]->GetIndex() + s2[j]->GetIndex() + 1);
      const T u1 = o ? NumberAs<T>(o->Payoffs()[1]) : T(0), u2 = o ? NumberAs<T>(o->Payoffs()[2]) : T(0);
      A1(i, j) = (u1 - shift) * scale;
      A2(j, i) = (u2 - shift) * scale;
    }
  }
  b1 = T(-1);
  b2 = T(-1);

  status.SetProgress(0.0);
  time = watch.Elapsed();
  double last = time;
  auto stamp = [&](const char *what) {
    const double now = watch.Elapsed();
    if (params.traceLevel >= 2) trace << what << (now - last) << " time = " << now;
    last = now;
    time = now;
  };
  if (params.traceLevel >= 2) trace << "\nat start,    dt = " << 0.0 << " time = " << time;

  VertEnum<T> poly1(A1, b1, status);
  status.SetProgress(-1.0);
  stamp("\nafter poly1, dt = ");
  VertEnum<T> poly2(A2, b2, status);
  status.SetProgress(-1.0);
  stamp("\nafter poly2, dt = ");

  const std::vector<Vertex<T>> P1 = DistinctVertices(poly1.VertexList(), q, p, eps);
  const std::vector<Vertex<T>> P2 = DistinctVertices(poly2.VertexList(), p, q, eps);
  v1 = static_cast<int>(P1.size());
  v2 = static_cast<int>(P2.size());
  if (params.traceLevel >= 2) trace << "\n v1 = " << v1 << ", v2 = " << v2 << "\n" << v2 << " " << v1 << "\n";

  std::vector<int> number1(v1 + 1, 0), number2(v2 + 1, 0);
  PairIndex<T> index(P1, p, q);
  auto full = [&] { return params.stopAfter != 0 && solutions.Length() >= params.stopAfter; };
  for (int k2 = 2; k2 <= v2; k2++) {
    if (full()) break;
    status.Get();
    status.SetProgress(static_cast<double>(k2 - 2) / v2);
    const Vertex<T> &X = P2[k2 - 1];
    for (int position : index.Candidates(X)) {
      if (full()) break;
      const int k1 = position + 1;
      const Vertex<T> &Y = P1[position];
      if (!Complementary(X, Y, p, q, eps)) continue;

      MixedProfile<T> profile(support);
      T sum1(0), sum2(0);
      for (int i = 1; i <= p; i++) sum1 += X.coordinate[i];
      for (int j = 1; j <= q; j++) sum2 += Y.coordinate[j];
      for (int i = 1; i <= p; i++)
        profile(1, i) = X.basis->HasKey(i) ? X.coordinate[i] / sum1 : T(0);
      for (int j = 1; j <= q; j++)
        profile(2, j) = Y.basis->HasKey(j) ? Y.coordinate[j] / sum2 : T(0);
      if (params.traceLevel >= 2) trace << "\n" << k2 << " " << k1;
      solutions.Append(MixedSolution(profile, NfgAlg_EnumMixed));
      solutions[solutions.Length()].SetEpsilon(gNumber(eps));

      if (number1[k1] == 0) {
        number1[k1] = strategies2.Length() + 1;
        strategies2.Append(profile.GetSegment(2));
      }
      if (number2[k2] == 0) {
        number2[k2] = strategies1.Length() + 1;
        strategies1.Append(profile.GetSegment(1));
      }
      node1.Append(number2[k2]);
      node2.Append(number1[k1]);
    }
  }
  npivots = poly1.NumPivots() + poly2.NumPivots();
  stamp("\nafter loop,  dt = ");
  if (params.traceLevel >= 2) trace << "\n";
  return 1;
}

template <class T>
void EnumModule<T>::ReportCliques(FILE *out) const {
  gout << "\nKey:\nPlayer 1:";
  for (int k = 1; k <= strategies1.Length(); k++) gout << "\n" << k << ": " << strategies1[k];
  gout << "\nPlayer 2:";
  for (int k = 1; k <= strategies2.Length(); k++) gout << "\n" << k << ": " << strategies2[k];
  gout << "\nExtreme equilibria:";
  for (int e = 1; e <= node1.Length(); e++) gout << "\n" << node1[e] << " " << node2[e];
  // The two halves go to different streams; let the first out before the
  // second starts when both end on one terminal.
  std::fflush(stdout);

  gArray<edge> edges(node1.Length());
  for (int e = 1; e <= node1.Length(); e++) {
    edges[e].left = node1[e];
    edges[e].right = node2[e];
  }
  CliqueEnumerator enumerator(edges, v2 + 1, v1 + 1, out);
}

template class EnumModule<double>;
template class EnumModule<gRational>;

int RunEnumMixed(const NFSupport &support, const EnumParams &params,
                 gList<MixedSolution> &solutions, int &nPivots, double &time, FILE *cliqueOut) {
  RequireFinitePayoffs(support.Game());
  auto run = [&](auto &module) {
    try {
      module.Solve();
    } catch (const gSignalBreak &) {
      // The equilibria found before the interrupt are the caller's.
      solutions = module.Solutions();
      throw;
    }
    nPivots = module.PivotCount();
    time = module.SolveTime();
    solutions = module.Solutions();
    if (params.cliques) module.ReportCliques(cliqueOut);
  };
  if (params.precision == 1) {
    EnumModule<gRational> module(support, params);
    run(module);
  } else {
    EnumModule<double> module(support, params);
    run(module);
  }
  return 1;
}
