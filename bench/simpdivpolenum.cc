// Simplicial subdivision and polynomial enumeration. Two-player games run
// beside lrsnash (all extreme equilibria, a whole process per run); the
// 2x2x2 and 2x2x2x2 enumerations beside phc's blackbox solver on the
// full-support indifference system (one of the systems ours solves).
// n-player simplicial subdivision has no peer and reports its time only.
// The counters give ours / peer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/polenum.h"
#include "solvers/simpdiv.h"
#include "support/oracle.h"
#include "support/phc.h"
#include "support/teststatus.h"

namespace {

std::unique_ptr<Nfg> RandomGame(const std::vector<int> &dims, std::mt19937 &rng) {
  gArray<int> dim(static_cast<int>(dims.size()));
  for (size_t i = 0; i < dims.size(); i++) dim[static_cast<int>(i) + 1] = dims[i];
  auto game = std::make_unique<Nfg>(dim);
  for (int c = 1; c <= game->NumCells(); c++) {
    NFOutcome *o = game->NewOutcome();
    for (int pl = 1; pl <= game->NumPlayers(); pl++)
      game->SetPayoff(o, pl, gNumber(static_cast<int>(rng() % 100)));
    StrategyProfile profile(*game);
    int rest = c - 1;
    for (int pl = 1; pl <= game->NumPlayers(); pl++) {
      profile.Set(pl, game->Strategies(pl)[rest % dims[pl - 1] + 1]);
      rest /= dims[pl - 1];
    }
    game->SetOutcome(profile, o);
  }
  return game;
}

// The lrsnash input of a two-player game.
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

void BM_SimpdivBimatrix(benchmark::State &state) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  const int n = static_cast<int>(state.range(0)), restarts = static_cast<int>(state.range(1));
  std::mt19937 rng(143 + n);
  auto game = RandomGame({n, n}, rng);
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

void BM_SimpdivPlayers(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  const int restarts = static_cast<int>(state.range(2));
  std::mt19937 rng(1143 + n);
  auto game = RandomGame({n, n, n}, rng);
  int evals = 0;
  for (auto _ : state) evals = Simpdiv(*game, precision, restarts);
  state.counters["evals"] = evals;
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

void BM_AllNashBimatrix(benchmark::State &state) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(144 + n);
  auto game = RandomGame({n, n}, rng);
  oracle::ScratchDir dir("zem_bench_allnash_");
  const std::string command = WriteLrsGame(*game, dir);
  int found = 0;
  Race(
      state, [&] { found = AllNash(*game); },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrsnash failed");
      });
  state.counters["equilibria"] = found;
}

// The full-support indifference system of a game with two strategies per
// player, in x_j = probability of player j's first strategy.
rootfind::System TwoStrategySystem(const Nfg &game) {
  const int n = game.NumPlayers();
  rootfind::System system;
  for (int i = 1; i <= n; i++) {
    std::map<std::vector<int>, double> sum;
    for (int c = 0; c < (1 << n); c++) {
      if ((c >> (i - 1)) & 1) continue;
      StrategyProfile cell(game);
      for (int pl = 1; pl <= n; pl++) cell.Set(pl, game.Strategies(pl)[((c >> (pl - 1)) & 1) + 1]);
      const double u1 = game.Payoff(game.Outcome(cell), i).ToDouble();
      cell.Set(i, game.Strategies(i)[2]);
      const double u2 = game.Payoff(game.Outcome(cell), i).ToDouble();
      rootfind::Poly weight{{u1 - u2, std::vector<int>(n, 0)}};
      for (int pl = 1; pl <= n; pl++) {
        if (pl == i) continue;
        std::vector<int> unit(n, 0);
        unit[pl - 1] = 1;
        weight = rootfind::Times(weight, ((c >> (pl - 1)) & 1)
                                             ? rootfind::Poly{{1.0, std::vector<int>(n, 0)},
                                                              {-1.0, unit}}
                                             : rootfind::Poly{{1.0, unit}});
      }
      for (const auto &t : weight) sum[t.exps] += t.coef;
    }
    rootfind::Poly eq;
    for (const auto &[e, coef] : sum) eq.push_back({coef, e});
    system.push_back(eq);
  }
  return system;
}

void BM_AllNashTwoStrategies(benchmark::State &state) {
  if (!oracle::OnPath("phc")) {
    state.SkipWithError("phc is not on PATH");
    return;
  }
  const int players = static_cast<int>(state.range(0));
  std::mt19937 rng(2144 + players);
  auto game = RandomGame(std::vector<int>(players, 2), rng);
  const rootfind::System system = TwoStrategySystem(*game);
  int found = 0;
  Race(
      state, [&] { found = AllNash(*game); },
      [&] { rootfind::RunPhc(system, players, 0.0, 1.0); });
  state.counters["equilibria"] = found;
}

// lrsnash needs minutes on random 20x20 games: 15x15 is the largest here.
BENCHMARK(BM_SimpdivBimatrix)
    ->Args({10, 1})->Args({10, 20})->Args({15, 1})->Args({15, 20})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SimpdivPlayers)
    ->Args({4, 0, 1})->Args({4, 0, 20})->Args({6, 0, 1})->Args({6, 0, 20})
    ->Args({3, 1, 1})->Args({3, 1, 20})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AllNashBimatrix)
    ->Arg(3)->Arg(4)->Arg(5)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllNashTwoStrategies)
    ->Arg(3)->Arg(4)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
