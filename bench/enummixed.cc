// Two-person mixed enumeration beside lrsnash, both listing every extreme
// equilibrium of the same game in the same run: random n x n games (payoffs
// 0..99) and the identity game (2^n - 1 equilibria), in double and exact
// arithmetic. lrsnash runs as a whole process (start, reading its input,
// output to /dev/null); ours includes building the game. The counters give
// the ratio ours / lrsnash.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "foundation/rational.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/enummixed.h"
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

void Versus(benchmark::State &state, const Matrix &a, const Matrix &b, int precision) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  const int m = static_cast<int>(a.size()), n = static_cast<int>(a[0].size());
  oracle::ScratchDir dir("zem_bench_enummixed_");
  const std::string input = dir.File("game.txt");
  {
    FILE *f = std::fopen(input.c_str(), "w");
    std::fprintf(f, "%d %d\n\n", m, n);
    for (const Matrix *x : {&a, &b}) {
      for (const auto &row : *x) {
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
      state, [&] { found = RunOurs(a, b, precision); },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrsnash failed");
      });
  state.counters["equilibria"] = found;
}

void BM_EnumMixedRandom(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  std::mt19937 rng(3000 + n);
  const Matrix a = Random(n, n, 0, 99, rng), b = Random(n, n, 0, 99, rng);
  Versus(state, a, b, precision);
}

void BM_EnumMixedIdentity(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  Matrix a(n, std::vector<int>(n, 0));
  for (int i = 0; i < n; i++) a[i][i] = 1;
  Versus(state, a, a, precision);
}

BENCHMARK(BM_EnumMixedRandom)
    ->Args({8, 0})->Args({10, 0})->Args({12, 0})->Args({15, 0})
    ->Args({8, 1})->Args({10, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EnumMixedIdentity)
    ->Args({6, 0})->Args({8, 0})->Args({10, 0})->Args({8, 1})->Args({10, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
