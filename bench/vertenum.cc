// Vertex enumeration of game polytopes {y >= 0, A y <= 1} (entries 1..9)
// beside lrs on the same polytopes. Each iteration runs our enumeration in
// process and lrs as a whole process (start, reading its input, output to
// /dev/null); the counters give both times and the ratio ours / lrs, the
// figure that counts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/gstatus.h"
#include "foundation/rational.h"
#include "pivoting/vertenum.h"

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

std::vector<int> GameMatrix(int n, unsigned seed) {
  std::vector<int> a(static_cast<std::size_t>(n) * n);
  unsigned x = seed;
  for (int &e : a) {
    x = x * 1103515245u + 12345u;
    e = 1 + static_cast<int>((x >> 16) % 9);
  }
  return a;
}

std::string WriteLrsInput(const std::vector<int> &a, int n) {
  char pattern[] = "/tmp/zem_bench_vertenum_XXXXXX";
  int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  std::ofstream f(pattern);
  f << "game\nH-representation\nbegin\n" << 2 * n << " " << n + 1 << " rational\n";
  for (int i = 0; i < n; i++) {
    f << 1;
    for (int j = 0; j < n; j++) f << " " << -a[i * n + j];
    f << "\n";
  }
  for (int j = 0; j < n; j++) {
    f << 0;
    for (int k = 0; k < n; k++) f << " " << (k == j ? 1 : 0);
    f << "\n";
  }
  f << "end\n";
  return pattern;
}

template <class T>
void BM_VertEnum(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> a = GameMatrix(n, 1000u + n);
  const std::string input = WriteLrsInput(a, n);
  const std::string command = "lrs '" + input + "' > /dev/null 2>&1";
  if (std::system("command -v lrs > /dev/null 2>&1") != 0) {
    state.SkipWithError("lrs is not on PATH");
    return;
  }
  double ours = 0, peer = 0;
  long vertices = 0;
  QuietStatus status;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      gMatrix<T> A(n, n);
      for (int i = 1; i <= n; i++)
        for (int j = 1; j <= n; j++) A(i, j) = T(a[(i - 1) * n + (j - 1)]);
      gVector<T> b(1, n);
      b = T(-1);
      VertEnum<T> ve(A, b, status);
      vertices = ve.VertexList().Length();
    }
    const auto t1 = Clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("lrs failed");
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
    peer += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  std::remove(input.c_str());
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / iterations;
  state.counters["lrs_ms"] = peer / iterations;
  state.counters["ratio"] = ours / peer;
  state.counters["vertices"] = static_cast<double>(vertices);
}

BENCHMARK_TEMPLATE(BM_VertEnum, double)
    ->Arg(8)->Arg(10)->Arg(12)
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_VertEnum, double)->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_VertEnum, gRational)
    ->Arg(8)->Arg(10)->Arg(12)->Arg(14)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
