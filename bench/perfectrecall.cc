// The perfect-recall test on centipedes of 1,000 to 20,000 stages: two
// players alternate, each stage a set of its own with "take" (the game
// ends) and "pass". Every extensive-form solver asks this test first, so
// its time is paid on every solve; it should grow as n log n at most (the
// fitted complexity is printed beside the times). A second family has
// imperfect recall near the bottom, where the first offending pair is
// searched for as well. There is no peer: the figure that counts is the
// growth from one size to the next.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "games/efg.h"
#include "games/efgfile.h"
#include "games/efgutil.h"

namespace {

// A centipede of `stages` stages, read from its .efg text (building it by
// editing would re-sort the sets at every step). With `forget`, player 1's
// last two sets are one, so that set precedes itself.
std::unique_ptr<FullEfg> Centipede(int stages, bool forget) {
  std::string text = "EFG 2 R \"centipede\" { \"1\" \"2\" }\n\n";
  int sets[2] = {0, 0};
  for (int k = 1; k <= stages; ++k) {
    const int pl = (k - 1) % 2;
    const bool merge = forget && pl == 0 && k + 2 > stages && sets[0] > 0;
    if (!merge) ++sets[pl];
    text += "p \"\" " + std::to_string(pl + 1) + " " + std::to_string(sets[pl]) +
            " \"\" { \"take\" \"pass\" } 0\n";
    text += "t \"\" " + std::to_string(k) + " \"\" { " + std::to_string(k) + ", " +
            std::to_string(stages - k) + " }\n";
  }
  text += "t \"\" " + std::to_string(stages + 1) + " \"\" { " + std::to_string(stages) + ", 0 }\n";
  gStringInput in(text.c_str());
  return std::unique_ptr<FullEfg>(ReadEfgFile(in));
}

void BM_PerfectRecall(benchmark::State &state) {
  const int stages = static_cast<int>(state.range(0));
  const bool forget = state.range(1) != 0;
  const auto e = Centipede(stages, forget);
  if (!e) {
    state.SkipWithError("the centipede does not read");
    return;
  }
  Infoset *s1 = nullptr, *s2 = nullptr;
  bool perfect = false;
  for (auto _ : state) {
    perfect = forget ? IsPerfectRecall(*e, s1, s2) : IsPerfectRecall(*e);
    benchmark::DoNotOptimize(perfect);
  }
  if (perfect == forget) state.SkipWithError("wrong answer");
  state.SetComplexityN(stages);
}

}  // namespace

BENCHMARK(BM_PerfectRecall)
    ->ArgNames({"stages", "forget"})
    ->ArgsProduct({{1000, 4000, 20000}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_PerfectRecall)
    ->ArgNames({"stages", "forget"})
    ->ArgsProduct({{1000, 4000, 20000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

BENCHMARK_MAIN();
