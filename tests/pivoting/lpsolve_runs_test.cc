// Whole runs of the double linear-program solver pinned to the bit: the
// pivot count, the flags, the optimum and every entry of the optimal basic
// solution, hashed, on the programs of the in-process GLPK benchmark
// (dense, sparse, infeasible and degenerate, 50 to 300 rows; the
// benchmark itself, at 500 rows, prints the pivot counts beside GLPK's). The hashes
// were taken before the sparse pricing, the sparse factorisation and the
// refactorisation rule for long eta files came in; each of those must leave
// every run as it was, pivot for pivot.

// ctest timeout: 300 seconds, because the sanitizer build runs these whole
// programs of up to 300 rows and 1800 pivots slowly.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pivoting/lpsolve.h"
#include "support/bithash.h"
#include "support/randomlp.h"
#include "support/teststatus.h"

namespace {

using testsupport::kDegenerate, testsupport::kDense, testsupport::kInfeasible,
    testsupport::kSparse;
using Kind = testsupport::LpKind;
using Program = testsupport::IntProgram;

using Hash = testsupport::BitHash;

struct PinnedRun {
  Kind kind;
  int rows;
  int pivots;
  std::uint64_t hash;
};

const PinnedRun kRuns[] = {
    {kDense, 50, 11, 15663846757073667640ull},
    {kDense, 100, 69, 11986027563839576762ull},
    {kDense, 200, 133, 5606950099755163784ull},
    {kDense, 300, 184, 4789676520393118374ull},
    {kSparse, 50, 43, 17290337954198686456ull},
    {kSparse, 100, 284, 15883867356636944937ull},
    {kSparse, 200, 862, 7119731284044864299ull},
    {kSparse, 300, 1810, 3660339449866165993ull},
    {kInfeasible, 50, 49, 2737257295004702050ull},
    {kInfeasible, 100, 133, 14834463603056397523ull},
    {kInfeasible, 200, 385, 17385933177375103250ull},
    {kInfeasible, 300, 435, 5015452613940096396ull},
    {kDegenerate, 50, 35, 15571750755206717512ull},
    {kDegenerate, 100, 116, 11255838256427399378ull},
    {kDegenerate, 200, 803, 4053944865585998170ull},
    {kDegenerate, 300, 1477, 4254096065737115063ull},
};

class LPSolveRuns : public testing::TestWithParam<PinnedRun> {};

}  // namespace

TEST_P(LPSolveRuns, AreThoseOfTheDenseCode) {
  const PinnedRun &r = GetParam();
  const Program p = testsupport::RandomProgram(r.kind, r.rows, 1234u + 17u * r.rows + r.kind);
  gMatrix<double> A(p.m, p.n);
  gVector<double> b(1, p.m), c(1, p.n);
  for (int i = 1; i <= p.m; i++) {
    b[i] = p.b[i - 1];
    for (int j = 1; j <= p.n; j++) A(i, j) = p.A[i - 1][j - 1];
  }
  for (int j = 1; j <= p.n; j++) c[j] = p.c[j - 1];
  TestStatus status;
  LPSolve<double> lp(A, b, c, 0, status);
  BFS<double> bfs;
  lp.OptimumBFS(bfs);
  Hash h;
  h.Add(static_cast<std::uint64_t>(lp.NumPivots()));
  h.Add(static_cast<std::uint64_t>(lp.IsFeasible() * 2 + lp.IsBounded()));
  h.Add(lp.OptimumCost());
  for (int label = -p.m; label <= p.n; label++)
    if (label != 0 && bfs.HasKey(label)) {
      h.Add(static_cast<std::uint64_t>(label + p.m));
      h.Add(bfs(label));
    }
  EXPECT_EQ(lp.NumPivots(), r.pivots);
  EXPECT_EQ(h.h, r.hash) << "{k" << r.kind << ", " << r.rows << ", " << lp.NumPivots() << ", "
                         << h.h << "ull},";
}

std::string RunName(const testing::TestParamInfo<PinnedRun> &i) {
  static const char *const names[] = {"Dense", "Sparse", "Infeasible", "Degenerate"};
  return std::string(names[i.param.kind]) + std::to_string(i.param.rows);
}

INSTANTIATE_TEST_SUITE_P(Pivoting, LPSolveRuns, testing::ValuesIn(kRuns), RunName);
