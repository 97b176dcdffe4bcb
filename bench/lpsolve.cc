// The linear-program solver on dense programs beside glpsol (double) and
// glpsol --exact (exact): maximise c x subject to A x <= b, x >= 0, with
// entries 1..9, right sides 50..99 and costs 1..9. Each iteration solves
// in process and runs glpsol as a whole process on the same program
// (reading its CPLEX LP file, writing its report); the counters give both
// times per solve and the ratio ours / glpsol.
// glpsol's report goes to a scratch file, never to /dev/null: glpsol
// replaces the file it reports to, and run as root that removes the device.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/race.h"
#include "foundation/rational.h"
#include "pivoting/lpsolve.h"
#include "support/oracle.h"
#include "support/randomlp.h"
#include "support/teststatus.h"

namespace {

// The dense programs of the shared generator.
testsupport::IntProgram Dense(int n, unsigned seed) {
  return testsupport::RandomProgram(testsupport::kDense, n, seed);
}

template <class T>
void BM_LPSolve(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const bool exact = !std::is_same_v<T, double>;
  const testsupport::IntProgram p = Dense(n, 77u + n);
  if (!oracle::OnPath("glpsol")) {
    state.SkipWithError("glpsol is not on PATH");
    return;
  }
  oracle::ScratchDir dir("zem_bench_lpsolve_");
  if (dir.Path().empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string input = dir.File("program.lp");
  oracle::WriteCplexLp(input, p.A, p.b, p.c, 0);
  const std::string command = std::string("glpsol ") + (exact ? "--exact" : "") + " --lp '" +
                              input + "' -o '" + dir.File("report.txt") + "' > /dev/null 2>&1";
  double pivots = 0;
  TestStatus status;
  Race(
      state,
      [&] {
        gMatrix<T> A(n, n);
        gVector<T> b(1, n), c(1, n);
        for (int i = 1; i <= n; i++) {
          b[i] = T(p.b[i - 1]);
          c[i] = T(p.c[i - 1]);
          for (int j = 1; j <= n; j++) A(i, j) = T(p.A[i - 1][j - 1]);
        }
        LPSolve<T> lp(A, b, c, 0, status);
        if (!lp.IsFeasible() || !lp.IsBounded()) state.SkipWithError("unexpected outcome");
        pivots = lp.NumPivots();
      },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("glpsol failed");
      });
  state.counters["pivots"] = pivots;
}

BENCHMARK_TEMPLATE(BM_LPSolve, double)
    ->Arg(20)->Arg(50)->Arg(100)->Arg(200)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_LPSolve, gRational)
    ->Arg(20)->Arg(50)->Arg(100)->Arg(200)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
