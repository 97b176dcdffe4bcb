// Zero-sum linear programming beside glpsol (glpsol --exact for the exact
// instance) solving the same game's program, in the same run: dense random
// games, ours including building the game, glpsol as a whole process
// (start, reading its input, writing its report). The counters give the
// ratio ours / glpsol.
// glpsol's report goes to a scratch file, never to /dev/null: glpsol
// replaces the file it reports to, and run as root that removes the device.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "foundation/rational.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/zsum.h"
#include "support/bimatrix.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

using Matrix = bimatrix::IntMatrix;
using bimatrix::Bimatrix;
using bimatrix::RandomMatrix;

void BM_ZSum(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  if (!oracle::OnPath("glpsol")) {
    state.SkipWithError("glpsol is not on PATH");
    return;
  }
  std::mt19937 rng(4000 + n);
  const Matrix a = RandomMatrix(n, n, -50, 50, rng);
  Matrix b = a;
  for (auto &row : b)
    for (int &v : row) v = -v;
  oracle::ScratchDir dir("zem_bench_zsum_");
  const std::string input = dir.File("game.lp");
  bimatrix::WriteZeroSumLp(input, a, -50);
  const std::string command = std::string("glpsol ") + (precision ? "--exact " : "") + "--lp '" +
                              input + "' -o '" + dir.File("report.txt") + "' > /dev/null 2>&1";
  Race(
      state,
      [&] {
        std::unique_ptr<Nfg> game(Bimatrix(a, b));
        TestStatus status;
        ZSumParams params(status);
        params.precision = precision;
        params.stopAfter = 1;
        NFSupport support(*game);
        gList<MixedSolution> solutions;
        int pivots;
        double time;
        RunZSum(support, params, solutions, pivots, time);
      },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("glpsol failed");
      });
}

BENCHMARK(BM_ZSum)
    ->Args({100, 0})->Args({200, 0})->Args({500, 0})->Args({50, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
