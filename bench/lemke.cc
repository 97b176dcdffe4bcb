// Lemke-Howson beside its peers, each on the same game in the same run:
//  - every equilibrium the search reaches (stopAfter 0) on random n x n
//    games, beside lrsnash listing all extreme equilibria;
//  - one equilibrium (stopAfter 1) of random zero-sum games, beside glpsol
//    (and glpsol --exact) solving the game's linear program for its value.
// Peers run as whole processes (start, reading input, output to
// /dev/null); ours includes building the game. The counters give the ratio
// ours / peer.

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
  const Matrix a = Random(n, n, 0, 99, rng), b = Random(n, n, 0, 99, rng);
  oracle::ScratchDir dir("zem_bench_lemke_");
  const std::string input = dir.File("game.txt");
  {
    FILE *f = std::fopen(input.c_str(), "w");
    std::fprintf(f, "%d %d\n\n", n, n);
    for (const Matrix *m : {&a, &b}) {
      for (const auto &row : *m) {
        for (int v : row) std::fprintf(f, "%d ", v);
        std::fprintf(f, "\n");
      }
      std::fprintf(f, "\n");
    }
    std::fclose(f);
  }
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
  const Matrix a = Random(n, n, -50, 50, rng);
  Matrix b = a;
  for (auto &row : b)
    for (int &v : row) v = -v;
  // Player 1's program: maximise z with z <= sum_i (a_ij + 51) x_i for every
  // column j and sum_i x_i = 1.
  Matrix A(n + 1, std::vector<int>(n + 1, 0));
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < n; i++) A[j][i] = -(a[i][j] + 51);
    A[j][n] = 1;
  }
  for (int i = 0; i < n; i++) A[n][i] = 1;
  std::vector<int> rhs(n + 1, 0), cost(n + 1, 0);
  rhs[n] = 1;
  cost[n] = 1;
  oracle::ScratchDir dir("zem_bench_lemke_zs_");
  const std::string input = dir.File("game.lp");
  oracle::WriteCplexLp(input, A, rhs, cost, 1);
  const std::string command = std::string("glpsol ") + (precision ? "--exact " : "") + "--lp '" +
                              input + "' -o /dev/null > /dev/null 2>&1";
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
