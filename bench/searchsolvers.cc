// Pure-strategy enumeration beside a vectorised NumPy best-response check
// on the same payoffs, and the normal-form Liapunov driver beside SciPy's
// BFGS on the same objective and gradient. Games: 3 players with 200
// strategies and 5 with 20 (few distinct outcomes, so many ties) for the
// enumeration; random two-player and 3x3x3 games for the minimisation.
// The counters give ours / peer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/pypeer.h"
#include "games/mixed.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "solvers/enum.h"
#include "solvers/nfliap.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

// A game of the given dimensions whose cells take one of `outcomes` random
// outcomes (payoffs 0..99); the cell table and the outcomes are also
// written for NumPy (cells as int32 outcome indices, player 1 fastest).
std::unique_ptr<Nfg> RandomGame(const std::vector<int> &dims, int outcomes, std::mt19937 &rng,
                                const oracle::ScratchDir &dir, bool unitScale = false) {
  // The games library counts players and strategies from 1 while the vector counts from 0, hence
  // the shift by one here and in the lookups below.
  gArray<int> dim(static_cast<int>(dims.size()));
  for (size_t i = 0; i < dims.size(); i++) dim[static_cast<int>(i) + 1] = dims[i];
  auto game = std::make_unique<Nfg>(dim);
  const int n = game->NumPlayers();
  std::ofstream table(dir.File("outcomes.txt"));
  // Each outcome becomes one line of outcomes.txt with one column per player, so table[cells, i]
  // in the scripts is the payoff of player i + 1 in every cell.
  for (int o = 1; o <= outcomes; o++) {
    NFOutcome *out = game->NewOutcome();
    for (int pl = 1; pl <= n; pl++) {
      // The payoffs are drawn before the cells from the same generator, so adding, dropping or
      // moving a draw changes every game made from a given seed.
      const int v = static_cast<int>(rng() % 100);
      // The minimisers work on payoffs of order 1, as the tolerances assume.
      const double x = unitScale ? v / 100.0 : v;
      game->SetPayoff(out, pl, unitScale ? gNumber(x) : gNumber(v));
      // Seventeen significant digits let a double such as 0.07 survive the trip through text
      // unchanged, so both sides work on the same payoffs.
      table.precision(17);
      table << x << " ";
    }
    table << "\n";
  }
  std::vector<int> cells(game->NumCells());
  StrategyProfile profile(*game);
  std::vector<int> pos(n + 1, 1);
  // The cell number is read as a mixed-radix number whose lowest digit belongs to player 1. With
  // dims {3, 3, 3}, cell 7 gives 7 % 3 = 1, then 2 % 3 = 2, then 0, which is strategies 2, 3 and
  // 1. The reshape in the scripts relies on this order.
  for (int c = 0; c < game->NumCells(); c++) {
    int rest = c;
    for (int pl = 1; pl <= n; pl++) {
      profile.Set(pl, game->Strategies(pl)[rest % dims[pl - 1] + 1]);
      rest /= dims[pl - 1];
    }
    // The stored index counts from 0, as the rows of outcomes.txt do, and the lookup adds 1. This
    // holds as long as Outcomes() lists the outcomes in the order they were created above.
    cells[c] = static_cast<int>(rng() % outcomes);
    game->SetOutcome(profile, game->Outcomes()[cells[c] + 1]);
  }
  // The ints are written raw, without a header, because np.fromfile reads them back as int32. The
  // file has to be closed before a script opens it.
  FILE *f = std::fopen(dir.File("cells.bin").c_str(), "wb");
  std::fwrite(cells.data(), sizeof(int), cells.size(), f);
  std::fclose(f);
  std::ofstream(dir.File("dims.txt")) << [&] {
    std::string t;
    for (int d : dims) t += std::to_string(d) + " ";
    return t;
  }();
  return game;
}

// The reshape puts player 1 on the last axis, and the transpose reverses the axes so that axis i
// belongs to player i + 1. A cell stays marked when each player's payoff equals the maximum along
// that player's own axis, so tied best responses count. Loading and reordering fall outside the
// measured time.
const char *kPureCheck = R"(import sys, time, numpy as np
d = sys.argv[1]
dims = list(map(int, open(d + '/dims.txt').read().split())); n = len(dims)
table = np.loadtxt(d + '/outcomes.txt', ndmin=2)
cells = np.fromfile(d + '/cells.bin', dtype=np.int32)
order = list(range(n - 1, -1, -1))
pay = [table[cells, i].reshape(dims[::-1]).transpose(order).copy() for i in range(n)]
t0 = time.perf_counter()
ok = np.ones(dims, dtype=bool)
for i in range(n):
    ok &= pay[i] >= pay[i].max(axis=i, keepdims=True)
found = np.argwhere(ok)
t1 = time.perf_counter()
print(len(found), t1 - t0)
)";

void BM_EnumPure(benchmark::State &state, std::vector<int> dims) {
  if (!pypeer::Available("numpy")) {
    state.SkipWithError("/usr/bin/python3 lacks numpy");
    return;
  }
  oracle::ScratchDir dir("zem_bench_enumpure_");
  std::mt19937 rng(52);
  // With 1000 outcomes over 8,000,000 cells (200 x 200 x 200), an outcome recurs about 8000 times
  // on average. The game is built once, outside the race, and both sides use it in every
  // iteration.
  auto game = RandomGame(dims, 1000, rng, dir);
  const std::string script = dir.File("pure.py");
  std::ofstream(script) << kPureCheck;
  int found = 0;
  pypeer::RaceTimed(
      state,
      [&] {
        // The list is new in each run, so found is the count of one run and does not add up over
        // the iterations.
        TestStatus status;
        gList<MixedSolution> solutions;
        RunEnumPure(NFSupport(*game), 0, status, solutions);
        found = solutions.Length();
      },
      [&] { return pypeer::Seconds(script, dir.Path()); });
  state.counters["equilibria"] = found;
  state.counters["contingencies"] = game->NumCells();
}

// The Liapunov objective and its gradient in NumPy, minimised by BFGS from
// the centroid to the same tolerance as ours (value 1e-16).
const char *kLiapPeer = R"(import sys, time, numpy as np
from scipy.optimize import minimize
d = sys.argv[1]
dims = list(map(int, open(d + '/dims.txt').read().split())); n = len(dims)
table = np.loadtxt(d + '/outcomes.txt', ndmin=2)
cells = np.fromfile(d + '/cells.bin', dtype=np.int32)
order = list(range(n - 1, -1, -1))
pay = [table[cells, i].reshape(dims[::-1]).transpose(order).copy() for i in range(n)]
offs = np.cumsum([0] + dims)
def split(x): return [x[offs[i]:offs[i + 1]] for i in range(n)]
def contract(t, q, keep):
    for k in reversed(range(n)):
        if k not in keep: t = np.tensordot(t, q[k], axes=([k], [0]))
    return t
def f_and_g(x):
    q = split(x); val = 0.0; g = np.zeros_like(x)
    u = [contract(pay[i], q, (i,)) for i in range(n)]
    U = [q[i] @ u[i] for i in range(n)]
    r = [np.maximum(0.0, u[i] - U[i]) for i in range(n)]
    for i in range(n):
        val += (r[i] ** 2).sum() + 100 * (np.minimum(0, q[i]) ** 2).sum() + 100 * (q[i].sum() - 1) ** 2
    for k in range(n):
        gk = -2 * r[k].sum() * u[k]
        for i in range(n):
            if i == k or not r[i].any(): continue
            m = contract(pay[i], q, (i, k))
            if i > k: m = m.T  # axes (i, k) in i's order
            Ukl = q[i] @ m
            gk = gk + 2 * (r[i] @ (m - Ukl[None, :]))
        gk = gk + 200 * (q[k].sum() - 1) + 200 * np.minimum(0, q[k])
        g[offs[k]:offs[k + 1]] = gk
    return val, g
# Like ours: the centroid first, then random points of the simplices, until
# a minimum reaches 1e-16 (at most 10 tries).
rng = np.random.default_rng(142)
def start(t):
    if t == 0: return np.concatenate([np.ones(m) / m for m in dims])
    return np.concatenate([rng.dirichlet(np.ones(m)) for m in dims])
t0 = time.perf_counter()
found = 0
for t in range(10):
    res = minimize(f_and_g, start(t), jac=True, method='BFGS', options={'gtol': 1e-14, 'maxiter': 2000})
    if res.fun <= 1e-16: found = 1; break
t1 = time.perf_counter()
print(found, t + 1, res.fun, t1 - t0)
)";

void BM_NFLiap(benchmark::State &state, std::vector<int> dims) {
  if (!pypeer::Available("numpy, scipy")) {
    state.SkipWithError("/usr/bin/python3 lacks numpy or scipy");
    return;
  }
  oracle::ScratchDir dir("zem_bench_nfliap_");
  std::mt19937 rng(142);
  // There are as many outcomes as cells, 27 for 3x3x3. Cells draw them with replacement, so some
  // outcomes may recur and others go unused.
  int cells = 1;
  for (int d : dims) cells *= d;
  auto game = RandomGame(dims, cells, rng, dir, true);
  const std::string script = dir.File("liap.py");
  std::ofstream(script) << kLiapPeer;
  int found = 0, evals = 0;
  pypeer::RaceTimed(
      state,
      [&] {
        TestStatus status;
        NFLiapParams params(status);
        // The square of 1e-8 is the 1e-16 that the script compares res.fun with. Change the two
        // together, or the sides stop at different points.
        params.SetAccuracy(gNumber(1e-8));
        // Ten tries and a stop after the first solution mirror range(10) and the break in the
        // script.
        params.nTries = 10;
        params.stopAfter = 1;
        NFSupport support(*game);
        // The start profile is built anew inside the timed part, so no run begins where an earlier
        // one ended.
        MixedProfile<gNumber> start(support);
        gList<MixedSolution> solutions;
        int iters;
        RunNFLiap(*game, params, start, solutions, evals, iters);
        found = solutions.Length();
      },
      [&] { return pypeer::Seconds(script, dir.Path()); });
  // This counts our solutions only; the script's own found is not made a counter here, so a peer
  // that fails to converge does not show in it.
  state.counters["converged"] = found;
  state.counters["evals"] = evals;
}

// The reported time is the one the race sets by hand, and the fixed iteration count keeps the
// library from repeating these long runs until its minimum time is reached.
BENCHMARK_CAPTURE(BM_EnumPure, p3x200, std::vector<int>{200, 200, 200})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_EnumPure, p5x20, std::vector<int>{20, 20, 20, 20, 20})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NFLiap, g5x5, std::vector<int>{5, 5})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NFLiap, g10x10, std::vector<int>{10, 10})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NFLiap, g3x3x3, std::vector<int>{3, 3, 3})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
