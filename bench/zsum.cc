// Zero-sum linear programming beside glpsol (glpsol --exact for the exact
// instance) solving the same game's program, in the same run: dense random
// games, ours including building the game, glpsol as a whole process
// (start, reading its input, output to /dev/null). The counters give the
// ratio ours / glpsol.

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
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

using Matrix = std::vector<std::vector<int>>;

Matrix Random(int m, int n, int lo, int hi, std::mt19937 &rng) {
  std::uniform_int_distribution<int> d(lo, hi);
  Matrix a(m, std::vector<int>(n));
  for (auto &row : a)
    for (int &v : row) v = d(rng);
  return a;
}

Nfg *Bimatrix(const Matrix &a, const Matrix &b) {
  gArray<int> dim(2);
  dim[1] = static_cast<int>(a.size());
  dim[2] = static_cast<int>(a[0].size());
  Nfg *game = new Nfg(dim);
  StrategyProfile profile(*game);
  for (int i = 0; i < dim[1]; i++)
    for (int j = 0; j < dim[2]; j++) {
      NFOutcome *o = game->NewOutcome();
      game->SetPayoff(o, 1, gNumber(a[i][j]));
      game->SetPayoff(o, 2, gNumber(b[i][j]));
      profile.Set(1, game->Strategies(1)[i + 1]);
      profile.Set(2, game->Strategies(2)[j + 1]);
      game->SetOutcome(profile, o);
    }
  return game;
}

void BM_ZSum(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  if (!oracle::OnPath("glpsol")) {
    state.SkipWithError("glpsol is not on PATH");
    return;
  }
  std::mt19937 rng(4000 + n);
  const Matrix a = Random(n, n, -50, 50, rng);
  Matrix b = a;
  for (auto &row : b)
    for (int &v : row) v = -v;
  Matrix A(n + 1, std::vector<int>(n + 1, 0));
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < n; i++) A[j][i] = -(a[i][j] + 51);
    A[j][n] = 1;
  }
  for (int i = 0; i < n; i++) A[n][i] = 1;
  std::vector<int> rhs(n + 1, 0), cost(n + 1, 0);
  rhs[n] = 1;
  cost[n] = 1;
  oracle::ScratchDir dir("zem_bench_zsum_");
  const std::string input = dir.File("game.lp");
  oracle::WriteCplexLp(input, A, rhs, cost, 1);
  const std::string command = std::string("glpsol ") + (precision ? "--exact " : "") + "--lp '" +
                              input + "' -o /dev/null > /dev/null 2>&1";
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
