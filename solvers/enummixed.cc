#include "solvers/enummixed.h"

#include <cmath>
#include <cstdint>
#include <vector>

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

template <class T>
T ToT(const gNumber &x);
template <>
double ToT<double>(const gNumber &x) {
  return x.ToDouble();
}
template <>
gRational ToT<gRational>(const gNumber &x) {
  return x.ToRational();
}

bool Same(double a, double b, double eps) { return std::fabs(a - b) <= eps; }
bool Same(const gRational &a, const gRational &b, const gRational &) { return a == b; }

bool Negligible(double product, double eps) { return product >= -eps && product <= eps; }

// A vertex as dense arrays: coordinate[k] is minus the value of label k
// (0 when k is not basic) for k = 1..n, slack[r] the value of label -r
// (0 when not basic) for r = 1..m. Nonbasic labels are 0, so a product
// with one of them passes the complementarity test, as in the Part's
// "label present" rule.
template <class T>
struct Vertex {
  const BFS<T> *basis;
  std::vector<T> coordinate, slack;
  std::vector<std::uint64_t> support, slackSupport;  // nonzero bits (exact test)
};

template <class T>
Vertex<T> Densify(const BFS<T> &basis, int n, int m) {
  Vertex<T> v{&basis, std::vector<T>(n + 1, T(0)), std::vector<T>(m + 1, T(0)),
              std::vector<std::uint64_t>((n + 64) / 64, 0),
              std::vector<std::uint64_t>((m + 64) / 64, 0)};
  for (int k = 1; k <= n; k++)
    if (basis.HasKey(k)) v.coordinate[k] = -basis(k);
  for (int r = 1; r <= m; r++)
    if (basis.HasKey(-r)) v.slack[r] = basis(-r);
  for (int k = 1; k <= n; k++)
    if (v.coordinate[k] != T(0)) v.support[k / 64] |= std::uint64_t(1) << (k % 64);
  for (int r = 1; r <= m; r++)
    if (v.slack[r] != T(0)) v.slackSupport[r / 64] |= std::uint64_t(1) << (r % 64);
  return v;
}

// The vertices of a list with repeated points dropped (first kept).
template <class T>
std::vector<Vertex<T>> DistinctVertices(const gList<BFS<T>> &list, int n, int m, const T &eps) {
  std::vector<Vertex<T>> kept;
  kept.reserve(list.Length());
  for (int k = 1; k <= list.Length(); k++) {
    Vertex<T> v = Densify(list[k], n, m);
    bool repeated = false;
    for (const Vertex<T> &w : kept) {
      bool same = true;
      for (int c = 1; c <= n && same; c++) same = Same(v.coordinate[c], w.coordinate[c], eps);
      if (same) {
        repeated = true;
        break;
      }
    }
    if (!repeated) kept.push_back(std::move(v));
  }
  return kept;
}

bool Disjoint(const std::vector<std::uint64_t> &a, const std::vector<std::uint64_t> &b) {
  for (size_t w = 0; w < a.size(); w++)
    if (a[w] & b[w]) return false;
  return true;
}

// X from P2 (player 1's weights, player 2's slacks), Y from P1.
bool Complementary(const Vertex<double> &X, const Vertex<double> &Y, int p, int q, double eps) {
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

  const T shift = ToT<T>(MinPayoff(nfg, 0) - gNumber(1));
  const T scale = T(1) / (ToT<T>(MaxPayoff(nfg, 0)) - shift);
  gMatrix<T> A1(p, q), A2(q, p);
  gVector<T> b1(p), b2(q);
  const gBlock<Strategy *> &s1 = support.Strategies(1), &s2 = support.Strategies(2);
  for (int i = 1; i <= p; i++) {
    for (int j = 1; j <= q; j++) {
      const NFOutcome *o = nfg.CellOutcome(s1[i]->GetIndex() + s2[j]->GetIndex() + 1);
      const T u1 = o ? ToT<T>(o->Payoffs()[1]) : T(0), u2 = o ? ToT<T>(o->Payoffs()[2]) : T(0);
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
  auto full = [&] { return params.stopAfter != 0 && solutions.Length() >= params.stopAfter; };
  for (int k2 = 2; k2 <= v2; k2++) {
    if (full()) break;
    status.Get();
    status.SetProgress(static_cast<double>(k2 - 2) / v2);
    const Vertex<T> &X = P2[k2 - 1];
    for (int k1 = 2; k1 <= v1; k1++) {
      if (full()) break;
      const Vertex<T> &Y = P1[k1 - 1];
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
    module.Solve();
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
