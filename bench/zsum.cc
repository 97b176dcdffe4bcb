// Zero-sum linear programming beside glpsol (glpsol --exact for the exact
// Zero-sum linear programming beside glpsol (glpsol --exact for the exact
// instance) solving the same game's program, in the same run, glpsol as a
// whole process (start, reading its input, writing its report):
//  - the normal form: dense random games, ours including building the game;
//  - the sequence form: random perfect-recall zero-sum trees with chance
//    moves and interior outcomes, ours reading the tree's .efg file, glpsol
//    the tree's sequence-form program (of the same size, written from the
//    tree by the tests' writer).
// The counters give the ratio ours / glpsol, our pivots, and for the trees
// the numbers of sequences of the two players. The trees are also solved
// through the LpSolve built-in, as a user meets them.
// glpsol's report goes to a scratch file, never to /dev/null: glpsol
// replaces the file it reports to, and run as root that removes the device.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "games/efgfile.h"
#include "games/efsupport.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "language/zemparse.h"
#include "solvers/csseqform.h"
#include "solvers/zsum.h"
#include "support/bimatrix.h"
#include "support/oracle.h"
#include "support/random_efg.h"
#include "support/seqformlp.h"
#include "support/teststatus.h"
#include "support/zemmachine.h"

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
  int pivots = 0;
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
        double time;
        RunZSum(support, params, solutions, pivots, time);
      },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("glpsol failed");
      });
  state.counters["pivots"] = pivots;
}

BENCHMARK(BM_ZSum)
    ->Args({100, 0})->Args({200, 0})->Args({500, 0})->Args({1000, 0})->Args({50, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

using efgtest::Sequences;

// A random tree with about n sequences, its .efg file, and glpsol's
// command on its sequence-form program.
struct SequenceFormRace {
  explicit SequenceFormRace(int n)
      : tree(efgtest::ZeroSumTreeWithSequences(n)),
        dir("zem_bench_csseqform_"),
        efg(dir.File("tree.efg")),
        command("glpsol --lp '" + dir.File("tree.lp") + "' -o '" + dir.File("report.txt") +
                "' > /dev/null 2>&1") {
    {
      gFileOutput out(efg.c_str(), false, true);
      tree->WriteEfgFile(out, 17);
    }
    oracle::WriteSequenceFormLp(*tree, dir.File("tree.lp"));
  }
  void Peer(benchmark::State &state) const {
    if (std::system(command.c_str()) != 0) state.SkipWithError("glpsol failed");
  }

  std::unique_ptr<FullEfg> tree;
  oracle::ScratchDir dir;
  std::string efg, command;
};

void BM_CSSeqForm(benchmark::State &state) {
  if (!oracle::OnPath("glpsol")) {
    state.SkipWithError("glpsol is not on PATH");
    return;
  }
  const SequenceFormRace race(static_cast<int>(state.range(0)));
  const FullEfg *tree = race.tree.get();
  const std::string &efg = race.efg;
  int pivots = 0;
  Race(
      state,
      [&] {
        gFileInput in(efg.c_str());
        std::unique_ptr<FullEfg> game(ReadEfgFile(in));
        if (!game) {
          state.SkipWithError("the tree's file does not read back");
          return;
        }
        TestStatus status;
        CSSeqFormParams params(status);
        params.precision = 0;
        params.stopAfter = 1;
        EFSupport support(*game);
        gList<BehavSolution> solutions;
        double time;
        RunCSSeqForm(support, params, solutions, pivots, time);
      },
      [&] { race.Peer(state); });
  state.counters["pivots"] = pivots;
  state.counters["seq1"] = Sequences(*tree, 1);
  state.counters["seq2"] = Sequences(*tree, 2);
}

BENCHMARK(BM_CSSeqForm)
    ->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same trees through the built-in, as a user meets them: LoadEfg and
// LpSolve on the machine as zem builds it, which runs the subgame
// decomposition and makes the solution values around the program's solve.
void BM_CSSeqFormBuiltin(benchmark::State &state) {
  if (!oracle::OnPath("glpsol")) {
    state.SkipWithError("glpsol is not on PATH");
    return;
  }
  const SequenceFormRace race(static_cast<int>(state.range(0)));
  const std::string statement =
      "e := LoadEfg[\"" + race.efg + "\"]; s := LpSolve[Support[e]]; found := Length[s]";
  ZemMachine machine;
  Race(
      state,
      [&] {
        gNullOutput quiet;
        gRedirect r1(gout, quiet), r2(gerr, quiet);
        Parse(statement.c_str(), "bench", 1, statement.c_str());
      },
      [&] { race.Peer(state); });
}

BENCHMARK(BM_CSSeqFormBuiltin)
    ->Arg(500)->Arg(1000)->Arg(2000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
