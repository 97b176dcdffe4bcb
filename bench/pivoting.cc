// Pivoting tableaux beside plain peers on the same inputs.
//
// Floating point: a run of pivots on Tableau<double> (LU factors with eta
// updates) beside the same pivots on an explicit dense basis inverse updated
// by Gauss-Jordan (O(m^2) per pivot), both answering the basic solution after
// every pivot. Exact: the same run of pivots on Tableau<gRational> beside a
// fraction-free integer elimination written with GMP's mpz_class. Each
// benchmark reports the ratio ours / peer as a counter.

#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "bench/race.h"
#include "foundation/rational.h"
#include "pivoting/tableau.h"

namespace {

struct PivotPlan {
  int m, n;
  std::vector<double> A;  // row-major m x n, small integers
  std::vector<double> b;
  std::vector<std::pair<int, int>> pivots;  // (row, label), 1-based rows
};

// A random dense system and a run of pivots that is valid on it (planned on
// a double tableau: entering column label, leaving row of largest entry).
PivotPlan MakePlan(int m, int n, int count, unsigned seed) {
  PivotPlan plan{m, n, std::vector<double>(m * n), std::vector<double>(m), {}};
  std::mt19937 rng(seed);
  for (double &x : plan.A) x = static_cast<double>(static_cast<int>(rng() % 19) - 9);
  for (int i = 0; i < m; i++) plan.A[i * n + (i % n)] += 20;
  for (double &x : plan.b) x = 1 + static_cast<double>(rng() % 5);
  gMatrix<double> A(m, n);
  gVector<double> b(1, m);
  for (int i = 1; i <= m; i++) {
    b[i] = plan.b[i - 1];
    for (int j = 1; j <= n; j++) A(i, j) = plan.A[(i - 1) * n + j - 1];
  }
  Tableau<double> t(A, b);
  gVector<double> col(1, m);
  while (static_cast<int>(plan.pivots.size()) < count) {
    int label = static_cast<int>(rng() % (n + m + 1)) - m;
    if (label == 0 || t.IsBasic(label)) continue;
    t.SolveColumn(label, col);
    int row = 1;
    for (int i = 2; i <= m; i++)
      if (std::fabs(col[i]) > std::fabs(col[row])) row = i;
    if (std::fabs(col[row]) < 1e-3) continue;
    t.Pivot(row, label);
    plan.pivots.push_back({row, label});
  }
  return plan;
}

// The peer of the double tableau: B^-1 kept explicitly.
class DenseInverse {
 public:
  DenseInverse(const PivotPlan &p) : plan(p), m(p.m), inv(m * m, 0.0), col(m), x(m) {
    for (int i = 0; i < m; i++) inv[i * m + i] = 1;
  }
  void Pivot(int row, int label) {
    const int r = row - 1;
    for (int i = 0; i < m; i++) {
      double s = 0;
      for (int k = 0; k < m; k++) s += inv[i * m + k] * Column(label, k);
      col[i] = s;
    }
    const double piv = col[r];
    for (int k = 0; k < m; k++) inv[r * m + k] /= piv;
    for (int i = 0; i < m; i++) {
      if (i == r || col[i] == 0) continue;
      for (int k = 0; k < m; k++) inv[i * m + k] -= col[i] * inv[r * m + k];
    }
    for (int i = 0; i < m; i++) {
      double s = 0;
      for (int k = 0; k < m; k++) s += inv[i * m + k] * plan.b[k];
      x[i] = s;
    }
  }
  double Value(int i) const { return x[i]; }

 private:
  double Column(int label, int k) const {
    if (label < 0) return k == -label - 1 ? 1.0 : 0.0;
    return plan.A[k * plan.n + label - 1];
  }
  const PivotPlan &plan;
  int m;
  std::vector<double> inv, col, x;
};

void BM_DoubleTableauPivots(benchmark::State &state) {
  const int m = static_cast<int>(state.range(0));
  const PivotPlan plan = MakePlan(m, m + m / 2, 3 * m, 1234);
  gMatrix<double> A(m, plan.n);
  gVector<double> b(1, m);
  for (int i = 1; i <= m; i++) {
    b[i] = plan.b[i - 1];
    for (int j = 1; j <= plan.n; j++) A(i, j) = plan.A[(i - 1) * plan.n + j - 1];
  }
  double sink = 0;
  Race(
      state,
      [&] {
        Tableau<double> t(A, b);
        gVector<double> col(1, m);
        for (auto [row, label] : plan.pivots) {
          t.SolveColumn(label, col);  // the ratio test of a caller
          t.Pivot(row, label);
        }
        gVector<double> x(1, m);
        t.BasisVector(x);
        sink += x[1];
      },
      [&] {
        DenseInverse d(plan);
        for (auto [row, label] : plan.pivots) d.Pivot(row, label);
        sink += d.Value(0);
      });
  benchmark::DoNotOptimize(sink);
  state.counters["pivots"] = static_cast<double>(plan.pivots.size());
}
BENCHMARK(BM_DoubleTableauPivots)->UseManualTime()->Arg(20)->Arg(60)->Arg(150)->Unit(benchmark::kMillisecond);

// The peer of the exact tableau: the same fraction-free elimination in mpz.
class MpzTableau {
 public:
  MpzTableau(const PivotPlan &p) : m(p.m), n(p.n), T(m * n), R(m), d(1), nonbasic(n), rowLabel(m) {
    for (int i = 0; i < m; i++) {
      R[i] = static_cast<long>(p.b[i]);
      rowLabel[i] = -(i + 1);
      for (int j = 0; j < n; j++) T[i * n + j] = static_cast<long>(p.A[i * n + j]);
    }
    for (int j = 0; j < n; j++) nonbasic[j] = j + 1;
  }
  void Pivot(int row, int label) {
    const int r = row - 1;
    int c = 0;
    while (nonbasic[c] != label) c++;
    const mpz_class pivot = T[r * n + c];
    for (int i = 0; i < m; i++) {
      if (i == r) continue;
      const mpz_class tic = T[i * n + c];
      for (int j = 0; j < n; j++) {
        if (j == c) continue;
        mpz_class &tij = T[i * n + j];
        tij = pivot * tij - T[r * n + j] * tic;
        mpz_divexact(tij.get_mpz_t(), tij.get_mpz_t(), d.get_mpz_t());
      }
      R[i] = pivot * R[i] - R[r] * tic;
      mpz_divexact(R[i].get_mpz_t(), R[i].get_mpz_t(), d.get_mpz_t());
    }
    for (int i = 0; i < m; i++)
      if (i != r) T[i * n + c] = -T[i * n + c];
    std::swap(d, T[r * n + c]);
    nonbasic[c] = rowLabel[r];
    rowLabel[r] = label;
  }
  long Sink() const { return static_cast<long>(mpz_sizeinbase(d.get_mpz_t(), 2)); }

 private:
  int m, n;
  std::vector<mpz_class> T, R;
  mpz_class d;
  std::vector<int> nonbasic, rowLabel;
};

void BM_ExactTableauPivots(benchmark::State &state) {
  const int m = static_cast<int>(state.range(0));
  const PivotPlan plan = MakePlan(m, m + m / 2, 2 * m, 99);
  gMatrix<gRational> A(m, plan.n);
  gVector<gRational> b(1, m);
  for (int i = 1; i <= m; i++) {
    b[i] = gRational(static_cast<long>(plan.b[i - 1]));
    for (int j = 1; j <= plan.n; j++)
      A(i, j) = gRational(static_cast<long>(plan.A[(i - 1) * plan.n + j - 1]));
  }
  long sink = 0;
  Race(
      state,
      [&] {
        Tableau<gRational> t(A, b);
        for (auto [row, label] : plan.pivots) t.Pivot(row, label);
        sink += t.NumPivots();
      },
      [&] {
        MpzTableau g(plan);
        for (auto [row, label] : plan.pivots) g.Pivot(row, label);
        sink += g.Sink();
      });
  benchmark::DoNotOptimize(sink);
  state.counters["pivots"] = static_cast<double>(plan.pivots.size());
}
BENCHMARK(BM_ExactTableauPivots)->UseManualTime()->Arg(8)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
