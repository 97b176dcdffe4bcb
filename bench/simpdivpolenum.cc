// Simplicial subdivision and polynomial enumeration on seeded random games
// (payoffs 0..99). Two-player games run beside lrsnash (all extreme
// equilibria, a whole process per run); the enumeration of every
// equilibrium also runs beside phc's blackbox solver on the indifference
// systems of the same candidate supports (one process per support that
// needs one), on the same games. n-player simplicial subdivision has no
// peer and reports its time only. The counters give ours / peer.
//
// The simplicial subdivision games have no pure equilibrium: on the others
// the first walk ends on the first labelled point, and nothing is measured.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "games/nashsupport.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/polenum.h"
#include "solvers/simpdiv.h"
#include "support/indifference.h"
#include "support/oracle.h"
#include "support/randomnfg.h"
#include "support/teststatus.h"

namespace {

// The lrsnash input of a two-player game; returns the command that solves it.
std::string WriteLrsGame(const Nfg &game, const oracle::ScratchDir &dir) {
  const std::string path = dir.File("game.txt");
  FILE *f = std::fopen(path.c_str(), "w");
  const int m = game.NumStrats(1), n = game.NumStrats(2);
  std::fprintf(f, "%d %d\n\n", m, n);
  for (int pl = 1; pl <= 2; pl++) {
    for (int i = 1; i <= m; i++) {
      for (int j = 1; j <= n; j++) {
        gArray<int> cell(2);
        cell[1] = i;
        cell[2] = j;
        std::fprintf(f, "%d ", static_cast<int>(game.Payoff(game.Outcome(cell), pl).ToDouble()));
      }
      std::fprintf(f, "\n");
    }
    std::fprintf(f, "\n");
  }
  std::fclose(f);
  return "lrsnash '" + path + "' > /dev/null 2>&1";
}

// The game of a simplicial subdivision benchmark of that shape.
std::unique_ptr<Nfg> SimpdivGame(const std::vector<int> &shape) {
  std::mt19937 rng(143 + 100 * (static_cast<int>(shape.size()) - 2) + shape[0]);
  return randomnfg::RandomNfgWithoutPureEquilibrium(shape, 100, rng);
}

int Simpdiv(const Nfg &game, int precision, int nRestarts) {
  TestStatus status;
  SimpdivParams params(status);
  params.precision = precision;
  params.nRestarts = nRestarts;
  params.stopAfter = 1;
  gList<MixedSolution> solutions;
  int evals, iters;
  double time;
  RunSimpdiv(NFSupport(game), params, solutions, evals, iters, time);
  return evals;
}

// Arguments: n (an n x n game), nRestarts.
void BM_SimpdivBimatrix(benchmark::State &state) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  const int n = static_cast<int>(state.range(0)), restarts = static_cast<int>(state.range(1));
  auto game = SimpdivGame({n, n});
  oracle::ScratchDir dir("zem_bench_simpdiv_");
  const std::string command = WriteLrsGame(*game, dir);
  int evals = 0;
  Race(
      state, [&] { evals = Simpdiv(*game, 0, restarts); },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrsnash failed");
      });
  state.counters["evals"] = evals;
}

// Arguments: players, n (n strategies each), precision, nRestarts.
void BM_SimpdivAlone(benchmark::State &state) {
  const int players = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const int precision = static_cast<int>(state.range(2));
  const int restarts = static_cast<int>(state.range(3));
  auto game = SimpdivGame(std::vector<int>(players, n));
  int evals = 0;
  for (auto _ : state) evals = Simpdiv(*game, precision, restarts);
  state.counters["evals"] = evals;
}

// The game of a RunAllNash benchmark of that shape, shared by its peers.
std::unique_ptr<Nfg> AllNashGame(const std::vector<int> &shape) {
  std::mt19937 rng(144 + 100 * (static_cast<int>(shape.size()) - 2) + shape[0]);
  return randomnfg::RandomNfg(shape, 100, rng);
}

int AllNash(const Nfg &game) {
  TestStatus status;
  PolEnumParams params(status);
  gList<MixedSolution> solutions;
  gList<const NFSupport> singular;
  int evals;
  double time;
  RunAllNash(NFSupport(game), params, solutions, evals, time, singular);
  return solutions.Length();
}

// Races the enumeration of every equilibrium of `game` against lrsnash.
void RaceAllNash(benchmark::State &state, const Nfg &game) {
  oracle::ScratchDir dir("zem_bench_allnash_");
  const std::string command = WriteLrsGame(game, dir);
  int found = 0;
  Race(
      state, [&] { found = AllNash(game); },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrsnash failed");
      });
  state.counters["equilibria"] = found;
}

// Argument: n (an n x n game).
void BM_AllNashLrsnash(benchmark::State &state) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  auto game = AllNashGame({n, n});
  RaceAllNash(state, *game);
}

// Arguments: n (an n x n game), seed (1, 2, ...): further seeded games of
// the shapes where the enumeration is slowest against lrsnash, so that the
// ratio is not that of one game.
void BM_AllNashLrsnashSeeded(benchmark::State &state) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  const int n = static_cast<int>(state.range(0)), seed = static_cast<int>(state.range(1));
  std::mt19937 rng(144 + n + 1000 * seed);
  auto game = randomnfg::RandomNfg({n, n}, 100, rng);
  RaceAllNash(state, *game);
}

// phc on the systems of every candidate support of the game, as RunAllNash
// enumerates them; the candidates are listed outside the timing.
void BM_AllNashPhc(benchmark::State &state, const std::vector<int> &shape) {
  if (!oracle::OnPath("phc")) {
    state.SkipWithError("phc is not on PATH");
    return;
  }
  auto game = AllNashGame(shape);
  TestStatus status;
  const gList<const NFSupport> candidates = PossibleNashSupports(NFSupport(*game), status);
  int found = 0, systems = 0;
  Race(
      state, [&] { found = AllNash(*game); },
      [&] {
        systems = 0;
        for (int c = 1; c <= candidates.Length(); c++) {
          const indifference::SupportRoots roots = indifference::PhcSupportRoots(candidates[c]);
          if (!roots.ran) state.SkipWithError("phc failed");
          systems += roots.calledPhc;
        }
      });
  state.counters["equilibria"] = found;
  state.counters["supports"] = candidates.Length();
  state.counters["systems"] = systems;
}

// lrsnash takes minutes on random 20x20 games: it races up to 15x15.
BENCHMARK(BM_SimpdivBimatrix)
    ->Args({10, 1})->Args({10, 20})->Args({15, 1})->Args({15, 20})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SimpdivAlone)
    ->Args({2, 20, 0, 1})->Args({2, 20, 0, 20})
    ->Args({3, 4, 0, 1})->Args({3, 4, 0, 20})->Args({3, 5, 0, 1})->Args({3, 5, 0, 20})
    ->Args({3, 6, 0, 1})->Args({3, 6, 0, 20})->Args({3, 3, 1, 1})->Args({3, 3, 1, 20})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AllNashLrsnash)
    ->Arg(2)->Arg(3)->Arg(4)->Arg(5)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllNashLrsnashSeeded)
    ->Args({4, 1})->Args({4, 2})->Args({4, 3})->Args({5, 1})->Args({5, 2})->Args({5, 3})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_AllNashPhc, 2x2, std::vector<int>{2, 2})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_AllNashPhc, 3x3, std::vector<int>{3, 3})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_AllNashPhc, 4x4, std::vector<int>{4, 4})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_AllNashPhc, 5x5, std::vector<int>{5, 5})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_AllNashPhc, 2x2x2, std::vector<int>{2, 2, 2})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_AllNashPhc, 3x3x3, std::vector<int>{3, 3, 3})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_AllNashPhc, 2x2x2x2, std::vector<int>{2, 2, 2, 2})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
