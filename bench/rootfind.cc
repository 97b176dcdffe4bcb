// QuikSolv beside phc's blackbox solver on the indifference equations of
// random 3- and 4-player games with two strategies each (half of them with
// an equilibrium planted inside the unit box).
//
// Each iteration solves the same batch of systems with QuikSolv (building
// the solver, then finding every root in [0,1]^n) and with `phc -b` as a
// whole process, which is how a user would run it, and reports both times
// per system and their ratio (ours / phc) as counters; the ratio is the
// figure that counts.  phc finds every complex root, QuikSolv only the real
// ones in the box, which is what equilibrium enumeration needs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/gdouble.h"
#include "poly/expvect.h"
#include "poly/gpolylst.h"
#include "poly/gspace.h"
#include "poly/quiksolv.h"
#include "poly/rectangl.h"
#include "poly/termorder.h"
#include "support/phc.h"
#include "support/teststatus.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace rootfind;

constexpr int kSystems = 6;

// The batch for one number of players: the systems as gPolyLists and as phc
// input files in a private directory, removed with the batch.
class Batch {
public:
  explicit Batch(int players) : space(players), order(&space, lex)
  {
    std::mt19937 rng(4242 + players);
    for (int k = 0; k < kSystems; k++) {
      System system = IndifferenceEquations(rng, players);
      if (k % 2 == 1) system = Planted(system, RandomInteriorPoint(rng, players));
      auto list = std::make_unique<gPolyList<gDouble>>(&space, &order);
      for (const Poly &p : system) {
        gPoly<gDouble> poly(&space, &order);
        for (const Term &t : p)
          poly += gPoly<gDouble>(&space, exp_vect(&space, t.exps.data()), gDouble(t.coef), &order);
        *list += poly;
      }
      systems.push_back(std::move(list));
      std::ofstream(Input(k)) << PhcText(system, players);
    }
  }
  bool Ready() const { return !scratch.Path().empty(); }

  // Every root of every system; the number found, so nothing is optimised
  // away.
  int SolveAll() const
  {
    gVector<gDouble> lo(space.Dmnsn()), hi(space.Dmnsn());
    lo = gDouble(0.0);
    hi = gDouble(1.0);
    const gRectangle<gDouble> box(lo, hi);
    int roots = 0;
    for (const auto &system : systems) {
      TestStatus status;
      QuikSolv<gDouble> solver(*system, status);
      if (solver.FindRoots(box, INT_MAX, 0)) roots += solver.FoundRoots().Length();
    }
    return roots;
  }

  // phc on every system; false when a run failed.
  bool PhcAll() const
  {
    bool ok = true;
    for (int k = 0; k < kSystems; k++) {
      const std::string output = scratch.File("output" + std::to_string(k));
      std::filesystem::remove(output);
      const std::string command =
          "phc -b " + Input(k) + " " + output + " </dev/null >/dev/null 2>&1";
      ok = std::system(command.c_str()) == 0 && ok;
    }
    return ok;
  }

private:
  gSpace space;
  term_order order;
  oracle::ScratchDir scratch{"zem-bench-phc-"};
  std::vector<std::unique_ptr<gPolyList<gDouble>>> systems;

  std::string Input(int k) const { return scratch.File("input" + std::to_string(k)); }
};

void BM_IndifferenceSystems(benchmark::State &state)
{
  const int players = static_cast<int>(state.range(0));
  if (!oracle::OnPath("phc")) {
    state.SkipWithError("phc is not on PATH (make deps installs phcpack)");
    return;
  }
  const Batch batch(players);
  if (!batch.Ready()) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  double t_ours = 0, t_peer = 0;
  int roots = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    roots = batch.SolveAll();
    const auto t1 = Clock::now();
    if (!batch.PhcAll()) {
      state.SkipWithError("phc failed");
      return;
    }
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(roots);
    t_ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
    t_peer += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double per = static_cast<double>(state.iterations()) * kSystems;
  state.counters["ours_us"] = t_ours / per;
  state.counters["phc_us"] = t_peer / per;
  state.counters["ratio"] = t_ours / t_peer;
  state.counters["roots"] = roots;
}

} // namespace

BENCHMARK(BM_IndifferenceSystems)->ArgName("players")->Arg(3)->Arg(4)->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
