// The linear-program solver beside GLPK's own simplex, both in process, on
// the same programs max c x subject to A x <= b, x >= 0: LPSolve<double>
// against glp_simplex and LPSolve<gRational> against glp_exact, presolve
// off, from the all-slack basis. GLPK is linked into this benchmark only.
//
// Programs of 50 to 500 rows: dense ones with entries 1..9 (feasible and
// bounded), sparse ones (a tenth of the entries), infeasible ones (one row
// asks for more than the others allow) and degenerate ones (every right
// side the same). The counters give both times per solve, their ratio
// ours / GLPK, both pivot counts and the times per pivot with their ratio.

#include <benchmark/benchmark.h>
#include <glpk.h>

#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/rational.h"
#include "pivoting/lpsolve.h"
#include "support/randomlp.h"
#include "support/teststatus.h"

namespace {

using testsupport::kDegenerate, testsupport::kDense, testsupport::kInfeasible,
    testsupport::kSparse;
using Kind = testsupport::LpKind;
using Program = testsupport::IntProgram;

template <class T>
int SolveOurs(const Program &p, gStatus &status) {
  gMatrix<T> A(p.m, p.n);
  gVector<T> b(1, p.m), c(1, p.n);
  for (int i = 1; i <= p.m; i++) {
    b[i] = T(p.b[i - 1]);
    for (int j = 1; j <= p.n; j++) A(i, j) = T(p.A[i - 1][j - 1]);
  }
  for (int j = 1; j <= p.n; j++) c[j] = T(p.c[j - 1]);
  LPSolve<T> lp(A, b, c, 0, status);
  return lp.NumPivots();
}

// GLPK's problem object for p, built before the clock starts.
glp_prob *GlpkProblem(const Program &p) {
  glp_prob *lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MAX);
  glp_add_rows(lp, p.m);
  glp_add_cols(lp, p.n);
  for (int i = 1; i <= p.m; i++) glp_set_row_bnds(lp, i, GLP_UP, 0.0, p.b[i - 1]);
  for (int j = 1; j <= p.n; j++) {
    glp_set_col_bnds(lp, j, GLP_LO, 0.0, 0.0);
    glp_set_obj_coef(lp, j, p.c[j - 1]);
  }
  std::vector<int> ia{0}, ja{0};
  std::vector<double> ar{0.0};
  for (int i = 1; i <= p.m; i++)
    for (int j = 1; j <= p.n; j++)
      if (p.A[i - 1][j - 1] != 0) {
        ia.push_back(i);
        ja.push_back(j);
        ar.push_back(p.A[i - 1][j - 1]);
      }
  glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
  return lp;
}

template <class T>
void BM_InProcess(benchmark::State &state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  const Program p = testsupport::RandomProgram(kind, m, 1234u + 17u * m + kind);
  TestStatus status;
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;

  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, peerTotal = 0;
  int ourPivots = 0, peerPivots = 0;
  for (auto _ : state) {
    glp_prob *lp = GlpkProblem(p);
    glp_std_basis(lp);
    const auto t0 = Clock::now();
    ourPivots = SolveOurs<T>(p, status);
    const auto t1 = Clock::now();
    if constexpr (std::is_same_v<T, double>)
      glp_simplex(lp, &parm);
    else
      glp_exact(lp, &parm);
    const auto t2 = Clock::now();
    peerPivots = glp_get_it_cnt(lp);
    glp_delete_prob(lp);
    const double o = std::chrono::duration<double>(t1 - t0).count();
    oursTotal += o;
    peerTotal += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1e3 * oursTotal / runs;
  state.counters["glpk_ms"] = 1e3 * peerTotal / runs;
  state.counters["ratio"] = oursTotal / peerTotal;
  state.counters["pivots"] = ourPivots;
  state.counters["glpk_pivots"] = peerPivots;
  if (ourPivots > 0 && peerPivots > 0)
    state.counters["per_pivot_ratio"] = (oursTotal / ourPivots) / (peerTotal / peerPivots);
}

void Sizes(benchmark::internal::Benchmark *b, const std::vector<int> &rows) {
  for (int kind : {kDense, kSparse, kInfeasible, kDegenerate})
    for (int m : rows) b->Args({kind, m});
  b->ArgNames({"kind", "rows"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_InProcess, double)
    ->Apply([](benchmark::internal::Benchmark *b) {
      Sizes(b, {50, 100, 200, 300, 500});
    })
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_InProcess, gRational)
    ->Apply([](benchmark::internal::Benchmark *b) {
      Sizes(b, {50, 100});
    })
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
