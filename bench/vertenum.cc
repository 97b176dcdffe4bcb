// Vertex enumeration of game polytopes {y >= 0, A y <= 1} (entries 1..9)
// beside lrs on the same polytopes. Each iteration runs our enumeration in
// process and lrs as a whole process (start, reading its input, output to
// /dev/null); the counters give both times per enumeration and the ratio
// ours / lrs, the figure that counts.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/race.h"
#include "foundation/rational.h"
#include "pivoting/vertenum.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

std::vector<std::vector<int>> GameMatrix(int n, unsigned seed) {
  std::vector<std::vector<int>> a(n, std::vector<int>(n));
  unsigned x = seed;
  for (auto &row : a)
    for (int &e : row) {
      x = x * 1103515245u + 12345u;
      e = 1 + static_cast<int>((x >> 16) % 9);
    }
  return a;
}

template <class T>
void BM_VertEnum(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::vector<int>> a = GameMatrix(n, 1000u + n);
  if (!oracle::OnPath("lrs")) {
    state.SkipWithError("lrs is not on PATH");
    return;
  }
  oracle::ScratchDir dir("zem_bench_vertenum_");
  if (dir.Path().empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string input = dir.File("game.ine");
  oracle::WriteLrsPolytope(input, a);
  const std::string command = "lrs '" + input + "' > /dev/null 2>&1";
  long vertices = 0;
  TestStatus status;
  Race(
      state,
      [&] {
        gMatrix<T> A(n, n);
        for (int i = 1; i <= n; i++)
          for (int j = 1; j <= n; j++) A(i, j) = T(a[i - 1][j - 1]);
        gVector<T> b(1, n);
        b = T(-1);
        VertEnum<T> ve(A, b, status);
        vertices = ve.VertexList().Length();
      },
      [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("lrs failed");
      });
  state.counters["vertices"] = static_cast<double>(vertices);
}

BENCHMARK_TEMPLATE(BM_VertEnum, double)
    ->Arg(8)->Arg(10)->Arg(12)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_VertEnum, double)
    ->Arg(14)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_VertEnum, gRational)
    ->Arg(8)->Arg(10)->Arg(12)->Arg(14)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
