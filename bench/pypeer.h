// Peers written in Python (NumPy, SciPy) for the solver benchmarks. A peer
// script times its own computation and prints the seconds on its last
// line, so the interpreter's start and the reading of the input are not
// charged to it. RaceTimed runs ours and the peer alternately, like Race,
// with the peer's time taken from what it reports.

#ifndef BENCH_PYPEER_H
#define BENCH_PYPEER_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "support/oracle.h"

namespace pypeer {

using oracle::kPython;

inline bool Available(const std::string &modules) { return oracle::PythonHas(modules); }

// The seconds a peer script reports (its output's last number); negative
// when it printed none.
inline double Seconds(const std::string &script, const std::string &args) {
  std::istringstream out(oracle::Run(std::string(kPython) + " " + script + " " + args));
  double last = -1.0;
  for (std::string word; out >> word;) {
    try {
      last = std::stod(word);
    } catch (...) {
    }
  }
  return last;
}

// ours() is timed here; peer() returns its own seconds.
template <class Ours, class Peer>
void RaceTimed(benchmark::State &state, Ours &&ours, Peer &&peer) {
  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, peerTotal = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const double o = std::chrono::duration<double>(Clock::now() - t0).count();
    const double p = peer();
    if (p < 0) {
      state.SkipWithError("the peer script failed");
      return;
    }
    oursTotal += o;
    peerTotal += p;
    state.SetIterationTime(o);
  }
  const double per = 1e9 / static_cast<double>(state.iterations());
  state.counters["ours_ns"] = oursTotal * per;
  state.counters["peer_ns"] = peerTotal * per;
  state.counters["ratio"] = oursTotal / peerTotal;
}

}  // namespace pypeer

#endif  // BENCH_PYPEER_H
