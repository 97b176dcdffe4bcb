// Containers beside the standard library doing the same work in the same
// run. Each benchmark times our container (the reported time) and its peer
// on the same input in every iteration, and reports ratio = ours / peer.

#include <benchmark/benchmark.h>

#include <list>
#include <vector>

#include "bench/race.h"
#include "foundation/gblock.h"
#include "foundation/glist.h"
#include "foundation/gstack.h"

namespace {


void BM_BlockAppend_vs_Vector(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Race(
      state,
      [n] {
        gBlock<int> b;
        for (int i = 0; i < n; ++i) b.Append(i);
        benchmark::DoNotOptimize(b[b.Last()]);
      },
      [n] {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.back());
      });
}
BENCHMARK(BM_BlockAppend_vs_Vector)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BlockIndexRead_vs_Vector(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  gBlock<double> b;
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    b.Append(i * 0.5);
    v.push_back(i * 0.5);
  }
  Race(
      state,
      [&] {
        double sum = 0;
        for (int i = 1; i <= b.Length(); ++i) sum += b[i];
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        double sum = 0;
        for (size_t i = 0; i < v.size(); ++i) sum += v.at(i);
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_BlockIndexRead_vs_Vector)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reading every element by position in order: through the non-const access
// (which moves the cache) and through const access (which moves the hint),
// beside walking a std::list with an iterator.
template <bool Const>
void ListIndexRead(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  // Each list is built on its own, so that neither's nodes are spread out
  // by the other's.
  gList<int> l;
  for (int i = 0; i < n; ++i) l.Append(i);
  std::list<int> peer;
  for (int i = 0; i < n; ++i) peer.push_back(i);
  Race(
      state,
      [&] {
        long long sum = 0;
        if constexpr (Const) {
          const gList<int> &c = l;
          for (int i = 1; i <= c.Length(); ++i) sum += c[i];
        } else {
          for (int i = 1; i <= l.Length(); ++i) sum += l[i];
        }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        long long sum = 0;
        for (int x : peer) sum += x;
        benchmark::DoNotOptimize(sum);
      });
}
void BM_ListIndexRead_vs_StdList(benchmark::State &state) { ListIndexRead<false>(state); }
void BM_ConstListIndexRead_vs_StdList(benchmark::State &state) { ListIndexRead<true>(state); }
BENCHMARK(BM_ListIndexRead_vs_StdList)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstListIndexRead_vs_StdList)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ListAppend_vs_StdList(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Race(
      state,
      [n] {
        gList<int> l;
        for (int i = 0; i < n; ++i) l.Append(i);
        benchmark::DoNotOptimize(l.Length());
      },
      [n] {
        std::list<int> l;
        for (int i = 0; i < n; ++i) l.push_back(i);
        benchmark::DoNotOptimize(l.size());
      });
}
BENCHMARK(BM_ListAppend_vs_StdList)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StackPushPop_vs_Vector(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Race(
      state,
      [n] {
        gStack<int> s(10);
        for (int i = 0; i < n; ++i) s.Push(i);
        long long sum = 0;
        while (s.Depth() > 0) sum += s.Pop();
        benchmark::DoNotOptimize(sum);
      },
      [n] {
        std::vector<int> s;
        s.reserve(10);
        for (int i = 0; i < n; ++i) s.push_back(i);
        long long sum = 0;
        while (!s.empty()) {
          sum += s.back();
          s.pop_back();
        }
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_StackPushPop_vs_Vector)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
