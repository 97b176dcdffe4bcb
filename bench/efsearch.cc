// The extensive-form Liapunov driver beside SciPy's Powell on the same
// objective, and the extensive-form quantal-response path beside SciPy's
// root finder solving the same agent-form logit equations, warm-started
// at each lambda the path wrote. Trees: random perfect-information binary
// trees of two alternating players (31, 63 and 127 information sets).
// Only the objective values and the equilibrium checks are comparable, not
// the points found. The counters give ours / peer.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/pypeer.h"
#include "foundation/gstream.h"
#include "games/behav.h"
#include "games/efgfile.h"
#include "solvers/efliap.h"
#include "solvers/efqre.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

// A binary tree of the given depth, players alternating by level, every
// decision node its own information set, payoffs 0..9 / 10 at the leaves;
// written in preorder with an explicit stack.
std::unique_ptr<FullEfg> RandomTree(int depth, std::mt19937 &rng) {
  std::ostringstream text;
  text << "EFG 2 R \"tree\" { \"1\" \"2\" }\n\"\"\n\n";
  int sets[3] = {0, 0, 0}, outcome = 0;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int level = stack.back();
    stack.pop_back();
    if (level == depth) {
      text << "t \"\" " << ++outcome << " \"\" { " << (rng() % 10) / 10.0 << " "
           << (rng() % 10) / 10.0 << " }\n";
      continue;
    }
    const int pl = level % 2 + 1;
    text << "p \"\" " << pl << " " << ++sets[pl] << " \"\" { \"a\" \"b\" } 0\n";
    stack.push_back(level + 1);
    stack.push_back(level + 1);
  }
  gStringInput in(text.str().c_str());
  return std::unique_ptr<FullEfg>(ReadEfgFile(in));
}

// The oracle's view of the tree (as the tests' agent-form check reads it):
// per set its player and action count; per leaf the chance weight, the
// global indices of the actions on its path and the payoffs; per member
// of a set the path to it.
std::string TreeText(const FullEfg &game) {
  std::map<const Action *, int> index;
  std::map<const Infoset *, int> setIndex;
  std::ostringstream sets, leaves, members;
  leaves << std::setprecision(17);
  int next = 0, nsets = 0;
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int iset = 1; iset <= game.Players()[pl]->NumInfosets(); iset++) {
      const Infoset *s = game.Players()[pl]->Infosets()[iset];
      sets << pl << ":" << s->NumActions() << " ";
      setIndex[s] = nsets++;
      for (int a = 1; a <= s->NumActions(); a++) index[s->Actions()[a]] = next++;
    }
  std::vector<std::pair<const Node *, std::vector<int>>> stack{{game.RootNode(), {}}};
  while (!stack.empty()) {
    auto [node, path] = stack.back();
    stack.pop_back();
    const Infoset *s = node->GetInfoset();
    if (!s) {
      leaves << "1|";
      for (int a : path) leaves << a << " ";
      leaves << "|";
      for (int pl = 1; pl <= game.NumPlayers(); pl++)
        leaves << node->GetOutcome()->Payoffs()[pl].ToDouble() << " ";
      leaves << ";";
      continue;
    }
    members << setIndex[s] << "|1|";
    for (int a : path) members << a << " ";
    members << ";";
    for (int k = 1; k <= s->NumActions(); k++) {
      std::vector<int> child = path;
      child.push_back(index[s->Actions()[k]]);
      stack.push_back({node->GetChild(k), child});
    }
  }
  return sets.str() + "\n" + leaves.str() + "\n" + members.str() + "\n";
}

// U(a): the unconditional value of action a to its player; R(I): the
// probability of reaching set I; the conditional value is U / R.
const char *kTreePrelude = R"(import sys, time, numpy as np
lines = open(sys.argv[1]).read().split('\n')
sets = [tuple(map(int, w.split(':'))) for w in lines[0].split()]
offs = np.cumsum([0] + [n for _, n in sets]); nact = offs[-1]
owner = np.zeros(nact, dtype=int); setof = np.zeros(nact, dtype=int)
for s, (pl, n) in enumerate(sets): owner[offs[s]:offs[s + 1]] = pl - 1; setof[offs[s]:offs[s + 1]] = s
def items(text): return [w.split('|') for w in text.split(';') if w.strip()]
leafs, mems = items(lines[1]), items(lines[2])
L = np.zeros((len(leafs), nact)); pay = np.array([list(map(float, w[2].split())) for w in leafs])
for i, w in enumerate(leafs): L[i, list(map(int, w[1].split()))] = 1
M = np.zeros((len(mems), nact)); mset = np.array([int(w[0]) for w in mems])
for i, w in enumerate(mems):
    if w[2].split(): M[i, list(map(int, w[2].split()))] = 1
W0 = pay[:, owner]
# Every probability stays positive on the paths the peers walk, so the
# products over paths are exponentials of sums of logarithms.
def values(x):
    lx = np.log(np.maximum(x, 1e-300))
    P = np.exp(L @ lx)
    U = (L * (P[:, None] * W0)).sum(axis=0) / x
    R = np.bincount(mset, weights=np.exp(M @ lx), minlength=len(sets))
    return U / R[setof]
)";

const char *kLiapPeer = R"(
from scipy.optimize import minimize
def liap(x):
    v = values(x); total = 0.0
    for s in range(len(sets)):
        p = x[offs[s]:offs[s + 1]]; va = v[offs[s]:offs[s + 1]]
        avg = (p * va).sum()
        total += (np.maximum(0.0, va - avg) ** 2).sum() + 10000 * (np.minimum(0.0, p) ** 2).sum() + 100 * (p.sum() - 1) ** 2
    return total
x0 = np.full(offs[-1], 0.5)
t0 = time.perf_counter()
res = minimize(liap, x0, method='Powell', options={'xtol': 1e-10, 'ftol': 1e-16, 'maxiter': 200})
t1 = time.perf_counter()
print(res.fun, t1 - t0)
)";

const char *kQrePeer = R"(
from scipy.optimize import root
def residual(x, lam):
    v = values(x); r = []
    for s in range(len(sets)):
        i = offs[s]
        r.append(np.log(x[i]) - np.log(x[i + 1]) - lam * (v[i] - v[i + 1]))
        r.append(x[i] + x[i + 1] - 1.0)
    return np.array(r)
pts = [list(map(float, l.split())) for l in lines[3:] if l.strip()]
x = np.full(offs[-1], 0.5)
t0 = time.perf_counter()
for p in pts:
    sol = root(residual, x, args=(p[0],), tol=1e-12); x = sol.x
t1 = time.perf_counter()
print(len(pts), t1 - t0)
)";

void BM_EFLiap(benchmark::State &state) {
  if (!pypeer::Available("numpy, scipy")) {
    state.SkipWithError("/usr/bin/python3 lacks numpy or scipy");
    return;
  }
  std::mt19937 rng(1420 + state.range(0));
  auto game = RandomTree(static_cast<int>(state.range(0)), rng);
  oracle::ScratchDir dir("zem_bench_efliap_");
  std::ofstream(dir.File("tree.txt")) << TreeText(*game);
  std::ofstream(dir.File("liap.py")) << kTreePrelude << kLiapPeer;
  int found = 0, evals = 0;
  pypeer::RaceTimed(
      state,
      [&] {
        TestStatus status;
        EFLiapParams params(status);
        params.SetAccuracy(gNumber(1e-8));
        params.nTries = 1;
        params.stopAfter = 1;
        BehavProfile<double> start{EFSupport(*game)};
        gList<BehavSolution> solutions;
        int iters;
        RunEFLiap(*game, params, start, solutions, evals, iters);
        found = solutions.Length();
      },
      [&] { return pypeer::Seconds(dir.File("liap.py"), dir.File("tree.txt")); });
  state.counters["sets"] = game->NumPlayerInfosets();
  state.counters["converged"] = found;
  state.counters["evals"] = evals;
}

void BM_EFQre(benchmark::State &state) {
  if (!pypeer::Available("numpy, scipy")) {
    state.SkipWithError("/usr/bin/python3 lacks numpy or scipy");
    return;
  }
  std::mt19937 rng(1040 + state.range(0));
  auto game = RandomTree(static_cast<int>(state.range(0)), rng);
  oracle::ScratchDir dir("zem_bench_efqre_");
  std::ofstream(dir.File("qre.py")) << kTreePrelude << kQrePeer;
  int points = 0;
  pypeer::RaceTimed(
      state,
      [&] {
        TestStatus status;
        gStringOutput quv;
        EFQreParams params(status, quv);
        params.SetAccuracy(gNumber(1e-8));
        params.minLam = 0.01;
        params.maxLam = 3.0;
        params.delLam = 0.05;
        params.fullGraph = true;
        BehavProfile<gNumber> start{EFSupport(*game)};
        gList<BehavSolution> solutions;
        int evals, iters;
        RunEFQre(*game, params, start, solutions, evals, iters);
        points = solutions.Length();
        std::ofstream in(dir.File("tree.txt"));
        in << TreeText(*game) << std::setprecision(17);
        for (int k = 1; k <= solutions.Length(); k++) in << solutions[k].QreLambda().ToDouble() << "\n";
      },
      [&] { return pypeer::Seconds(dir.File("qre.py"), dir.File("tree.txt")); });
  state.counters["sets"] = game->NumPlayerInfosets();
  state.counters["points"] = points;
}

BENCHMARK(BM_EFLiap)->Arg(5)->Arg(6)->Arg(7)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EFQre)->Arg(5)->Arg(6)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
