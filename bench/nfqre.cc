// The normal-form quantal-response path beside SciPy's root finder solving
// the same logit equations. Ours runs the path with the built-in's
// defaults (lambda 0.001 to 500, step 0.02 growing with lambda, accuracy
// 1e-8) from the centroid, on random 10x10 and 3x3x3 games. The peer walks
// the lambdas our path records (taken from an untimed run of the same,
// deterministic path), warm-starting each solve at its previous answer,
// with the equations
//   ln x_i1 - ln x_ij - lambda (u_i(1) - u_i(j)) = 0,  j = 2..n_i,
//   sum_j x_ij = 1,
// and reports its own time and how many solves failed. The counters give
// ours / peer.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/pypeer.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/nfqre.h"
#include "support/oracle.h"
#include "support/randomnfg.h"
#include "support/teststatus.h"

namespace {

// A game with payoffs 0..9 / 10 in every cell; the peer's input (the
// dimensions, then every player's payoffs in cell order, the first
// player's strategy running fastest) goes to text.
std::unique_ptr<Nfg> RandomGame(const std::vector<int> &dims, std::mt19937 &rng,
                                std::ostream &text) {
  std::vector<std::vector<double>> pay(dims.size());
  auto game = randomnfg::RandomNfgOf(dims, [&](int pl) {
    const double v = static_cast<int>(rng() % 10) / 10.0;
    pay[pl - 1].push_back(v);
    return gNumber(v);
  });
  text << std::setprecision(17);
  for (int d : dims) text << d << " ";
  text << "\n";
  for (const auto &p : pay) {
    for (double v : p) text << v << " ";
    text << "\n";
  }
  return game;
}

// The path as QreSolve runs it by default.
void RunDefaultPath(const Nfg &game, bool fullGraph, gList<MixedSolution> &solutions,
                    int &evals) {
  TestStatus status;
  NFQreParams params(status);
  params.minLam = 0.001;
  params.maxLam = 500.0;
  params.delLam = 0.02;
  params.powLam = 1;
  params.fullGraph = fullGraph;
  params.SetAccuracy(gNumber(1e-8));
  MixedProfile<gNumber> start{NFSupport(game)};
  int iters;
  RunNFQre(game, params, start, solutions, evals, iters);
}

// Two players contract with matrix products, more with einsum. Solves
// that fail keep the last good start for the next lambda.
const char *kQrePeer = R"(import sys, time, warnings, numpy as np
from scipy.optimize import root
warnings.simplefilter('ignore')
lines = open(sys.argv[1]).read().split('\n')
dims = list(map(int, lines[0].split())); n = len(dims)
order = list(range(n - 1, -1, -1))
pay = [np.array(list(map(float, lines[1 + i].split()))).reshape(dims[::-1]).transpose(order) for i in range(n)]
lams = [float(w) for w in lines[1 + n].split()]
offs = np.cumsum([0] + dims)
letters = 'abcdefgh'[:n]
specs = [','.join([letters] + [letters[k] for k in range(n) if k != i]) + '->' + letters[i] for i in range(n)]
B = pay[1].T.copy() if n == 2 else None
def payoffs(xs, i):
    if n == 2: return pay[0] @ xs[1] if i == 0 else B @ xs[0]
    return np.einsum(specs[i], pay[i], *[xs[k] for k in range(n) if k != i])
def residual(x, lam):
    xs = [x[offs[k]:offs[k + 1]] for k in range(n)]
    r = []
    for i in range(n):
        u = payoffs(xs, i); lx = np.log(xs[i])
        r.append((lx[0] - lx[1:]) - lam * (u[0] - u[1:]))
        r.append([xs[i].sum() - 1.0])
    return np.concatenate(r)
x = np.concatenate([np.full(d, 1.0 / d) for d in dims]); failed = 0
t0 = time.perf_counter()
for lam in lams:
    sol = root(residual, x, args=(lam,), tol=1e-12)
    if sol.success and np.all(np.isfinite(sol.x)): x = sol.x
    else: failed += 1
t1 = time.perf_counter()
print(len(lams), failed, t1 - t0)
)";

void BM_NFQre(benchmark::State &state, std::vector<int> dims, unsigned seed) {
  if (!pypeer::Available("numpy, scipy")) {
    state.SkipWithError("/usr/bin/python3 lacks numpy or scipy");
    return;
  }
  oracle::ScratchDir dir("zem_bench_nfqre_");
  std::mt19937 rng(seed);
  std::ofstream input(dir.File("game.txt"));
  auto game = RandomGame(dims, rng, input);
  gList<MixedSolution> recorded;
  int evals = 0;
  RunDefaultPath(*game, true, recorded, evals);
  for (int k = 1; k <= recorded.Length(); k++) input << recorded[k].QreLambda().ToDouble() << " ";
  input << "\n";
  input.close();
  std::ofstream(dir.File("qre.py")) << kQrePeer;

  double failed = 0;
  pypeer::RaceTimed(
      state,
      [&] {
        gList<MixedSolution> solutions;
        int e;
        RunDefaultPath(*game, false, solutions, e);
        benchmark::DoNotOptimize(solutions.Length());
      },
      [&] {
        // The peer prints its lambda count, its failed solves and its time.
        std::istringstream out(oracle::Run(std::string(pypeer::kPython) + " " +
                                           dir.File("qre.py") + " " + dir.File("game.txt")));
        double count = -1, seconds = -1;
        out >> count >> failed >> seconds;
        return out ? seconds : -1.0;
      });
  state.counters["peer_failed"] = failed;
  state.counters["points"] = recorded.Length();
  state.counters["evals"] = evals;
  state.counters["lambda_end"] = recorded.Length() > 0
                                     ? recorded[recorded.Length()].QreLambda().ToDouble()
                                     : 0.0;
}

BENCHMARK_CAPTURE(BM_NFQre, g10x10_a, std::vector<int>{10, 10}, 103u)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NFQre, g10x10_b, std::vector<int>{10, 10}, 2103u)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NFQre, g10x10_c, std::vector<int>{10, 10}, 3103u)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NFQre, g3x3x3_a, std::vector<int>{3, 3, 3}, 103u)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NFQre, g3x3x3_b, std::vector<int>{3, 3, 3}, 2103u)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
