// Two-person mixed enumeration beside lrsnash, both listing every extreme
// equilibrium of the same game in the same run: random n x n games (payoffs
// 0..99) and the identity game (2^n - 1 equilibria), in double and exact
// arithmetic. lrsnash runs as a whole process (start, reading its input,
// output to /dev/null); ours includes building the game. The counters give
// the ratio ours / lrsnash, on the clock and in processor time.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "foundation/rational.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/enummixed.h"
#include "support/bimatrix.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

using Matrix = bimatrix::IntMatrix;
using bimatrix::Bimatrix;
using bimatrix::RandomMatrix;

int RunOurs(const Matrix &a, const Matrix &b, int precision) {
  std::unique_ptr<Nfg> game(Bimatrix(a, b));
  TestStatus status;
  EnumParams params(status);
  params.precision = precision;
  NFSupport support(*game);
  gList<MixedSolution> solutions;
  int pivots;
  double time;
  RunEnumMixed(support, params, solutions, pivots, time);
  return solutions.Length();
}

// User and system time of this process or of its waited-for children.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Versus(benchmark::State &state, const Matrix &a, const Matrix &b, int precision) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  oracle::ScratchDir dir("zem_bench_enummixed_");
  const std::string input = dir.File("game.txt");
  bimatrix::WriteLrsnashGame(input, a, b);
  const std::string command = "lrsnash '" + input + "' > /dev/null 2>&1";
  int found = 0;
  double oursCpu = 0, peerCpu = 0;
  Race(
      state,
      [&] {
        const double start = CpuSeconds(RUSAGE_SELF);
        found = RunOurs(a, b, precision);
        oursCpu += CpuSeconds(RUSAGE_SELF) - start;
      },
      [&] {
        const double start = CpuSeconds(RUSAGE_CHILDREN);
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrsnash failed");
        peerCpu += CpuSeconds(RUSAGE_CHILDREN) - start;
      });
  state.counters["equilibria"] = found;
  // On a loaded machine the processor time of each side is steadier than
  // the time on the clock.
  if (peerCpu > 0) state.counters["cpu_ratio"] = oursCpu / peerCpu;
}

void BM_EnumMixedRandom(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  std::mt19937 rng(3000 + n);
  const Matrix a = RandomMatrix(n, n, 0, 99, rng), b = RandomMatrix(n, n, 0, 99, rng);
  Versus(state, a, b, precision);
}

void BM_EnumMixedIdentity(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  Matrix a(n, std::vector<int>(n, 0));
  for (int i = 0; i < n; i++) a[i][i] = 1;
  Versus(state, a, a, precision);
}

BENCHMARK(BM_EnumMixedRandom)
    ->Args({8, 0})->Args({10, 0})->Args({12, 0})->Args({14, 0})->Args({15, 0})
    ->Args({8, 1})->Args({10, 1})->Args({12, 1})->Args({13, 1})->Args({14, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EnumMixedIdentity)
    ->Args({6, 0})->Args({8, 0})->Args({10, 0})->Args({8, 1})->Args({10, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
