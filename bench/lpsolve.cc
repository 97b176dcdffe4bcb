// The linear-program solver on dense programs beside glpsol (double) and
// glpsol --exact (exact): maximise c x subject to A x <= b, x >= 0, with
// entries 1..9, right sides 50..99 and costs 1..9. Each iteration solves
// in process and runs glpsol as a whole process on the same program
// (reading its CPLEX LP file, writing its solution to /dev/null); the
// counters give both times and the ratio ours / glpsol.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/gstatus.h"
#include "foundation/rational.h"
#include "pivoting/lpsolve.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls never interrupt; progress is dropped.
class QuietStatus : public gStatus {
 public:
  void Get() const override {}
  void Reset() override {}
  void SetProgress(double) override {}
  gOutput &operator<<(int) override { return *this; }
  gOutput &operator<<(unsigned int) override { return *this; }
  gOutput &operator<<(bool) override { return *this; }
  gOutput &operator<<(long) override { return *this; }
  gOutput &operator<<(char) override { return *this; }
  gOutput &operator<<(double) override { return *this; }
  gOutput &operator<<(float) override { return *this; }
  gOutput &operator<<(const char *) override { return *this; }
  gOutput &operator<<(const void *) override { return *this; }
  using gOutput::operator<<;
  int Width() const override { return 0; }
  gOutput &SetWidth(int) override { return *this; }
  int Precision() const override { return 6; }
  gOutput &SetPrecision(int) override { return *this; }
  gOutput &SetExponentMode() override { return *this; }
  gOutput &SetFixedMode() override { return *this; }
  char FloatMode() const override { return 'f'; }
};

struct Program {
  int n;
  std::vector<int> A, b, c;
};

Program Dense(int n, unsigned seed) {
  Program p{n, std::vector<int>(static_cast<std::size_t>(n) * n), std::vector<int>(n),
            std::vector<int>(n)};
  unsigned x = seed;
  auto next = [&x](int span) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 16) % span);
  };
  for (int &a : p.A) a = 1 + next(9);
  for (int &b : p.b) b = 50 + next(50);
  for (int &c : p.c) c = 1 + next(9);
  return p;
}

std::string WriteLp(const Program &p) {
  char pattern[] = "/tmp/zem_bench_lpsolve_XXXXXX";
  int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  std::ofstream f(pattern);
  f << "Maximize\n obj:";
  for (int j = 0; j < p.n; j++) f << " + " << p.c[j] << " x" << j + 1;
  f << "\nSubject To\n";
  for (int i = 0; i < p.n; i++) {
    f << " r" << i + 1 << ":";
    for (int j = 0; j < p.n; j++) f << " + " << p.A[i * p.n + j] << " x" << j + 1;
    f << " <= " << p.b[i] << "\n";
  }
  f << "End\n";
  return pattern;
}

template <class T>
void BM_LPSolve(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const bool exact = !std::is_same_v<T, double>;
  const Program p = Dense(n, 77u + n);
  const std::string input = WriteLp(p);
  const std::string command = std::string("glpsol ") + (exact ? "--exact" : "") + " --lp '" +
                              input + "' -o /dev/null > /dev/null 2>&1";
  if (std::system("command -v glpsol > /dev/null 2>&1") != 0) {
    state.SkipWithError("glpsol is not on PATH");
    return;
  }
  double ours = 0, peer = 0, pivots = 0;
  QuietStatus status;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      gMatrix<T> A(n, n);
      gVector<T> b(1, n), c(1, n);
      for (int i = 1; i <= n; i++) {
        b[i] = T(p.b[i - 1]);
        c[i] = T(p.c[i - 1]);
        for (int j = 1; j <= n; j++) A(i, j) = T(p.A[(i - 1) * n + (j - 1)]);
      }
      LPSolve<T> lp(A, b, c, 0, status);
      if (!lp.IsFeasible() || !lp.IsBounded()) state.SkipWithError("unexpected outcome");
      pivots = lp.NumPivots();
    }
    const auto t1 = Clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("glpsol failed");
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
    peer += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  std::remove(input.c_str());
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / iterations;
  state.counters["glpsol_ms"] = peer / iterations;
  state.counters["ratio"] = ours / peer;
  state.counters["pivots"] = pivots;
}

BENCHMARK_TEMPLATE(BM_LPSolve, double)
    ->Arg(20)->Arg(50)->Arg(100)->Arg(200)
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_LPSolve, gRational)
    ->Arg(20)->Arg(50)->Arg(100)->Arg(200)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
