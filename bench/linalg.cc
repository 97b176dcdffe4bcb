// Matrix products, matrix times vector and inverses beside plain loops over
// contiguous arrays that do the same arithmetic in the same order.
//
// Each iteration runs our operation and the plain loop on the same input,
// and the benchmark reports both times and their ratio (ours / plain) as
// counters; the ratio is the figure that counts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "bench/race.h"
#include "foundation/gmatrix.h"
#include "foundation/gsmatrix.h"
#include "foundation/rational.h"

namespace {


// A well-conditioned pseudo-random n x n matrix, row-major.
std::vector<double> RandomValues(int n, unsigned seed) {
  std::vector<double> v(static_cast<std::size_t>(n) * n);
  unsigned x = seed;
  for (double& e : v) {
    x = x * 1103515245u + 12345u;
    e = static_cast<double>((x >> 8) % 20001) / 1000.0 - 10.0;
  }
  for (int i = 0; i < n; i++) v[i * n + i] += 10.0 * n;
  return v;
}

template <class T>
gSquareMatrix<T> ToMatrix(const std::vector<T>& v, int n) {
  gSquareMatrix<T> m(n);
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) m(i, j) = v[(i - 1) * n + (j - 1)];
  return m;
}

void AddScaled(double* __restrict c, const double* __restrict b, double a, int n) {
  for (int j = 0; j < n; j++) c[j] += a * b[j];
}

// c = a * b on row-major arrays; every element sums from zero in ascending
// order of the inner index.
void PlainProduct(const double* a, const double* b, double* c, int n) {
  for (int i = 0; i < n * n; i++) c[i] = 0.0;
  for (int i = 0; i < n; i++)
    for (int k = 0; k < n; k++) AddScaled(c + i * n, b + k * n, a[i * n + k], n);
}

// The scaled Gauss-Jordan inverse, on a table of row pointers into one
// contiguous block per matrix, rows exchanged by pointer.
template <class T>
bool PlainInverse(const std::vector<T>& in, int n, std::vector<T>& out) {
  std::vector<T> a(in), b(in.size(), T(0));
  std::vector<T*> ar(n), br(n);
  for (int i = 0; i < n; i++) ar[i] = &a[i * n], br[i] = &b[i * n];
  const T zero(0), one(1);
  auto mag = [&](const T& x) { return x < zero ? -x : x; };
  for (int i = 0; i < n; i++) {
    T m = zero;
    for (int k = 0; k < n; k++)
      if (mag(ar[i][k]) > m) m = mag(ar[i][k]);
    if (m == zero) return false;
    const T s = one / m;
    for (int l = 0; l < n; l++) {
      ar[i][l] = s * ar[i][l];
      br[i][l] = (i == l) ? s : zero;
    }
  }
  for (int c = 0; c < n; c++) {
    int p = c;
    T m = mag(ar[c][c]);
    for (int r = c + 1; r < n; r++)
      if (mag(ar[r][c]) > m) m = mag(ar[r][c]), p = r;
    if (!(m > zero)) return false;
    std::swap(ar[c], ar[p]);
    std::swap(br[c], br[p]);
    const T f = one / ar[c][c];
    for (int j = 0; j < n; j++) {
      ar[c][j] = f * ar[c][j];
      br[c][j] = f * br[c][j];
    }
    for (int r = 0; r < n; r++) {
      if (r == c) continue;
      const T g = ar[r][c];
      for (int j = 0; j < n; j++) {
        ar[r][j] = ar[r][j] - ar[c][j] * g;
        br[r][j] = br[r][j] - br[c][j] * g;
      }
    }
  }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) out[i * n + j] = br[i][j];
  return true;
}

void BM_DoubleProduct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> va = RandomValues(n, 1), vb = RandomValues(n, 2);
  const gSquareMatrix<double> a = ToMatrix(va, n), b = ToMatrix(vb, n);
  std::vector<double> c(va.size());
  Race(
      state, [&] { benchmark::DoNotOptimize(a * b); },
      [&] {
        PlainProduct(va.data(), vb.data(), c.data(), n);
        benchmark::DoNotOptimize(c.data());
      });
}
BENCHMARK(BM_DoubleProduct)->UseManualTime()->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DoubleTimesVector(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> va = RandomValues(n, 3), vx = RandomValues(1, 4);
  const gSquareMatrix<double> a = ToMatrix(va, n);
  gVector<double> x(n), y(n);
  std::vector<double> px(n), py(n);
  for (int i = 1; i <= n; i++) x[i] = px[i - 1] = 1.0 / i;
  constexpr int kReps = 100;
  Race(
      state,
      [&] {
        for (int r = 0; r < kReps; r++) a.TimesVector(x, y);
        benchmark::DoNotOptimize(&y[1]);
      },
      [&] {
        for (int r = 0; r < kReps; r++)
          for (int i = 0; i < n; i++) {
            double sum = 0.0;
            for (int j = 0; j < n; j++) sum += va[i * n + j] * px[j];
            py[i] = sum;
          }
        benchmark::DoNotOptimize(py.data());
      });
}
BENCHMARK(BM_DoubleTimesVector)->UseManualTime()->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_DoubleInverse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> va = RandomValues(n, 5);
  const gSquareMatrix<double> a = ToMatrix(va, n);
  std::vector<double> out(va.size());
  Race(
      state, [&] { benchmark::DoNotOptimize(a.Inverse()); },
      [&] { benchmark::DoNotOptimize(PlainInverse(va, n, out)); });
}
BENCHMARK(BM_DoubleInverse)->UseManualTime()->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RationalInverse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> va = RandomValues(n, 7);
  std::vector<gRational> vr;
  // Small integers, so the entries of the inverse grow as exact arithmetic
  // makes them grow, not from long binary fractions.
  for (double x : va) vr.push_back(gRational(static_cast<int>(std::lround(x))));
  const gSquareMatrix<gRational> a = ToMatrix(vr, n);
  std::vector<gRational> out(vr.size());
  Race(
      state, [&] { benchmark::DoNotOptimize(a.Inverse()); },
      [&] { benchmark::DoNotOptimize(PlainInverse(vr, n, out)); });
}
BENCHMARK(BM_RationalInverse)->UseManualTime()->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
