// Times our work and a peer's doing the same work on the same input, side
// by side in every iteration, so that both see the same machine load.
//
// The iteration time is ours (register the benchmark with UseManualTime());
// the counters give the mean time of one operation of each, in nanoseconds,
// and their ratio ours / peer, which is the figure that counts on a noisy
// machine. `ops` is the number of operations one call of `ours` (and of
// `peer`) performs. RaceAndReset also runs an untimed reset after each
// iteration.

#ifndef BENCH_RACE_H
#define BENCH_RACE_H

#include <benchmark/benchmark.h>

#include <chrono>

// Race with reset() called after each iteration, outside both timings (to
// destroy what ours built, say, so that every iteration starts from the
// same heap).
template <class Ours, class Peer, class Reset>
void RaceAndReset(benchmark::State &state, Ours &&ours, Peer &&peer, Reset &&reset,
                  double ops = 1) {
  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, peerTotal = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    peer();
    const auto t2 = Clock::now();
    reset();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    oursTotal += o;
    peerTotal += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  const double per = 1e9 / (static_cast<double>(state.iterations()) * ops);
  state.counters["ours_ns"] = oursTotal * per;
  state.counters["peer_ns"] = peerTotal * per;
  state.counters["ratio"] = oursTotal / peerTotal;
}

template <class Ours, class Peer>
void Race(benchmark::State &state, Ours &&ours, Peer &&peer, double ops = 1) {
  RaceAndReset(state, ours, peer, [] {}, ops);
}

#endif  // BENCH_RACE_H
