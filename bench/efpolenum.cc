// Polynomial enumeration of extensive forms (RunAllEFNash over every
// candidate support) on small two- and three-player trees, beside phc's
// blackbox solver run once per candidate support on the same sequence-form
// system (a whole process each) and, for two players, beside lrsnash on the
// tree's reduced normal form (one process).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "games/lexicon.h"
#include "games/mixed.h"
#include "games/nashsupport.h"
#include "games/nfsupport.h"
#include "solvers/epolenum.h"
#include "solvers/epolenum_fixtures.h"
#include "support/oracle.h"
#include "support/phc.h"
#include "support/teststatus.h"

namespace {

std::unique_ptr<FullEfg> Tree(int players, unsigned seed) {
  std::mt19937 rng(seed);
  return epolenum::ShapedTree(rng, players);
}

int AllEFNash(const FullEfg &e) {
  TestStatus status;
  EfgPolEnumParams params(status);
  gList<BehavSolution> solutions;
  gList<const EFSupport> singular;
  int evals = 0;
  double time = 0;
  RunAllEFNash(EFSupport(e), params, solutions, evals, time, singular);
  return solutions.Length();
}

// One `phc -b` command per candidate support with unknowns, its input
// written into dir.
std::vector<std::string> PhcCommands(const FullEfg &e, const oracle::ScratchDir &dir) {
  TestStatus status;
  const gList<const EFSupport> candidates = PossibleNashSupports(EFSupport(e), status);
  std::vector<std::string> commands;
  for (int c = 1; c <= candidates.Length(); c++) {
    const epolenum::SequenceSystem sys = epolenum::BuildSystem(candidates[c]);
    if (sys.vars == 0) continue;
    const std::string in = dir.File("in" + std::to_string(c));
    std::ofstream(in) << rootfind::PhcText(sys.equations, sys.vars);
    commands.push_back("cd '" + dir.Path() + "' && phc -b '" + in + "' '" + in +
                       ".out' </dev/null >/dev/null 2>&1");
  }
  return commands;
}

// The lrsnash command on the reduced form's payoffs, scaled to integers.
std::string LrsnashCommand(const FullEfg &e, const oracle::ScratchDir &dir) {
  std::unique_ptr<Nfg> nfg(BuildReducedNfg(EFSupport(e)));
  const int m = nfg->NumStrats(1), n = nfg->NumStrats(2);
  const std::string path = dir.File("game.txt");
  FILE *f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "%d %d\n\n", m, n);
  MixedProfile<gNumber> p{NFSupport(*nfg)};
  for (int pl = 1; pl <= 2; pl++) {
    for (int i = 1; i <= m; i++) {
      for (int j = 1; j <= n; j++) {
        static_cast<gPVector<gNumber> &>(p) = gNumber(0);
        p(1, i) = gNumber(1);
        p(2, j) = gNumber(1);
        // Chance moves are thirds at worst here: 36 clears every denominator.
        std::fprintf(f, "%ld ", (p.Payoff(pl).ToRational() * gRational(36)).Numerator().ToLong());
      }
      std::fprintf(f, "\n");
    }
    std::fprintf(f, "\n");
  }
  std::fclose(f);
  return "lrsnash '" + path + "' > /dev/null 2>&1";
}

void BM_AllEFNashVsPhc(benchmark::State &state) {
  if (!oracle::OnPath("phc")) {
    state.SkipWithError("phc is not on PATH");
    return;
  }
  const int players = static_cast<int>(state.range(0));
  auto e = Tree(players, static_cast<unsigned>(state.range(1)));
  oracle::ScratchDir dir("zem_bench_efpolenum_");
  const std::vector<std::string> commands = PhcCommands(*e, dir);
  int found = 0;
  Race(
      state, [&] { found = AllEFNash(*e); },
      [&] {
        for (const std::string &c : commands)
          if (std::system(c.c_str()) != 0) state.SkipWithError("phc failed");
      });
  state.counters["equilibria"] = found;
  state.counters["systems"] = static_cast<double>(commands.size());
}

void BM_AllEFNashVsLrsnash(benchmark::State &state) {
  if (!oracle::OnPath("lrsnash")) {
    state.SkipWithError("lrsnash is not on PATH");
    return;
  }
  auto e = Tree(2, static_cast<unsigned>(state.range(0)));
  oracle::ScratchDir dir("zem_bench_efpolenum_");
  const std::string command = LrsnashCommand(*e, dir);
  int found = 0;
  Race(
      state, [&] { found = AllEFNash(*e); },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrsnash failed");
      });
  state.counters["equilibria"] = found;
}

}  // namespace

BENCHMARK(BM_AllEFNashVsPhc)->Args({2, 1})->Args({2, 3})->Args({3, 2})->Args({3, 4})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllEFNashVsLrsnash)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
