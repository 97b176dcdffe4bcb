// The quantal-response grid search beside a vectorised NumPy search of the
// same lambda grid and lattice: on 3x3 games with delp1 0.01 (5151
// lattice points at each of 803 lambdas, about 4 million tests) and on
// 3x3x3 games with a coarse lattice. The peer tests every lattice point of
// a lambda at once and reports its own time. The counters give ours / peer.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/pypeer.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/grid.h"
#include "support/oracle.h"
#include "support/randomnfg.h"
#include "support/teststatus.h"

namespace {

std::unique_ptr<Nfg> RandomGame(const std::vector<int> &dims, std::mt19937 &rng,
                                const std::string &file) {
  std::vector<std::vector<double>> pay(dims.size());
  auto game = randomnfg::RandomNfgOf(dims, [&](int pl) {
    const double v = static_cast<int>(rng() % 10) / 10.0;
    pay[pl - 1].push_back(v);
    return gNumber(v);
  });
  std::ofstream out(file);
  out.precision(17);
  for (int d : dims) out << d << " ";
  out << "\n";
  for (const auto &p : pay) {
    for (double v : p) out << v << " ";
    out << "\n";
  }
  return game;
}

// The static player is the first with the most strategies; the others'
// lattice points are enumerated once, their products tested per lambda.
const char *kGridPeer = R"(import sys, time, itertools, numpy as np
lines = open(sys.argv[1]).read().split('\n')
dims = list(map(int, lines[0].split())); n = len(dims)
order = list(range(n - 1, -1, -1))
pay = [np.array(list(map(float, lines[1 + i].split()))).reshape(dims[::-1]).transpose(order) for i in range(n)]
minLam, maxLam, delLam, delp, tol = map(float, sys.argv[2:7])
st = int(np.argmax(dims)); walkers = [i for i in range(n) if i != st]
def points(m):
    steps = int(np.floor((1 + 1e-8) / delp)) + 1
    out = []
    for c in itertools.product(range(steps), repeat=m - 1):
        v = np.array([k * delp for k in c])
        if v.sum() <= 1 + 1e-8: out.append(np.append(v, 1 - v.sum()))
    return np.array(out)
lat = [points(dims[i]) for i in walkers]
grids = np.meshgrid(*[np.arange(len(l)) for l in lat], indexing='ij')
idx = [g.ravel() for g in grids]
Q = {w: lat[k][idx[k]] for k, w in enumerate(walkers)}
def payoff_to(i, q):
    # u_i(j) at every point: pay[i] contracted with every other player's q
    letters = 'abcdefgh'[:n]
    ops = [pay[i]]
    subs = [letters]
    for k in range(n):
        if k != i: ops.append(q[k]); subs.append('z' + letters[k])
    return np.einsum(','.join(subs) + '->z' + letters[i], *ops)
def logit(u, lam):
    x = lam * u; x = x - x.max(axis=1, keepdims=True); e = np.exp(x); return e / e.sum(axis=1, keepdims=True)
M = int(np.log(maxLam / minLam) / np.log(1 + delLam)); lam = minLam
t0 = time.perf_counter(); accepted = 0
for step in range(1, M):
    lam *= 1 + delLam
    q = dict(Q)
    q[st] = logit(payoff_to(st, q), lam)
    d = sum(np.abs(logit(payoff_to(w, q), lam) - q[w]).sum(axis=1) for w in walkers)
    accepted += int((d <= tol).sum())
t1 = time.perf_counter()
print(accepted, t1 - t0)
)";

void BM_GridSolve(benchmark::State &state, std::vector<int> dims, double delp1) {
  if (!pypeer::Available("numpy")) {
    state.SkipWithError("/usr/bin/python3 lacks numpy");
    return;
  }
  oracle::ScratchDir dir("zem_bench_grid_");
  std::mt19937 rng(106);
  auto game = RandomGame(dims, rng, dir.File("game.txt"));
  const std::string script = dir.File("grid.py");
  std::ofstream(script) << kGridPeer;
  const std::string args =
      dir.File("game.txt") + " 0.01 30.0 0.01 " + std::to_string(delp1) + " 0.01";
  int accepted = 0;
  pypeer::RaceTimed(
      state,
      [&] {
        TestStatus status;
        GridParams params(status);
        params.delp1 = delp1;
        params.fullGraph = true;
        gList<MixedSolution> solutions;
        RunGridSolve(NFSupport(*game), params, solutions);
        accepted = solutions.Length();
      },
      [&] { return pypeer::Seconds(script, args); });
  state.counters["accepted"] = accepted;
}

BENCHMARK_CAPTURE(BM_GridSolve, g3x3_p01, std::vector<int>{3, 3}, 0.01)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_GridSolve, g3x3x3_p1, std::vector<int>{3, 3, 3}, 0.1)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
