// Lemke-Howson beside its peers, each on the same game in the same run:
//  - every equilibrium the search reaches (stopAfter 0) on random n x n
//    games, beside lrsnash listing all extreme equilibria;
//  - one equilibrium (stopAfter 1) of random zero-sum games, beside glpsol
//    (and glpsol --exact) solving the game's linear program for its value.
// Peers run as whole processes (start, reading input, writing output);
// ours includes building the game. The counters give the ratio ours / peer.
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
#include "solvers/lemke.h"
#include "support/bimatrix.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

using Matrix = bimatrix::IntMatrix;
using bimatrix::Bimatrix;
using bimatrix::RandomMatrix;

int RunOurs(const Matrix &a, const Matrix &b, int precision, int stopAfter) {
  std::unique_ptr<Nfg> game(Bimatrix(a, b));
  TestStatus status;
  LemkeParams params(status);
  params.precision = precision;
  params.stopAfter = stopAfter;
  NFSupport support(*game);
  gList<MixedSolution> solutions;
  int pivots;
  double time;
  RunLemke(support, params, solutions, pivots, time);
  return solutions.Length();
}

void BM_LemkeAll(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  std::mt19937 rng(1000 + n);
  const Matrix a = RandomMatrix(n, n, 0, 99, rng), b = RandomMatrix(n, n, 0, 99, rng);
  oracle::ScratchDir dir("zem_bench_lemke_");
  const std::string input = dir.File("game.txt");
  bimatrix::WriteLrsnashGame(input, a, b);
  const std::string command = "lrsnash '" + input + "' > /dev/null 2>&1";
  int found = 0;
  Race(
      state, [&] { found = RunOurs(a, b, precision, 0); },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrsnash failed");
      });
  state.counters["equilibria"] = found;
}

void BM_LemkeZeroSum(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  if (!oracle::OnPath("glpsol")) {
    state.SkipWithError("glpsol is not on PATH");
    return;
  }
  std::mt19937 rng(2000 + n);
  const Matrix a = RandomMatrix(n, n, -50, 50, rng);
  Matrix b = a;
  for (auto &row : b)
    for (int &v : row) v = -v;
  oracle::ScratchDir dir("zem_bench_lemke_zs_");
  const std::string input = dir.File("game.lp");
  // Player 1's program: maximise z with z <= sum_i (a_ij + 51) x_i for every
  // column j and sum_i x_i = 1.
  bimatrix::WriteZeroSumLp(input, a, -50);
  const std::string command = std::string("glpsol ") + (precision ? "--exact " : "") + "--lp '" +
                              input + "' -o '" + dir.File("report.txt") + "' > /dev/null 2>&1";
  Race(
      state, [&] { RunOurs(a, b, precision, 1); },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("glpsol failed");
      });
}

BENCHMARK(BM_LemkeAll)
    ->Args({10, 0})->Args({12, 0})->Args({15, 0})
    ->Args({10, 1})->Args({12, 1})->Args({15, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LemkeZeroSum)
    ->Args({50, 0})->Args({100, 0})->Args({200, 0})
    ->Args({20, 1})->Args({30, 1})->Args({40, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
