// Whole runs of the double linear-program solver pinned to the bit: the
// pivot count, the flags, the optimum and every entry of the optimal basic
// solution, hashed, on the programs of the in-process GLPK benchmark
// (dense, sparse, infeasible and degenerate, 50 to 500 rows), and apart
// from them the sequence of bases each run goes through. The bases were
// pinned before the growth rule of the factors came in, and every later
// change must keep them: the pivot rule decides them, whatever the solves'
// last bits. The value hashes were retaken with that rule (which
// refactorises sparse bases every few dozen pivots, and so rounds
// differently: the values moved by at most 3e-13 relative); the sparse
// pricing and the sparse factorisation before it had kept every bit. They
// were retaken again when the factors came to be eliminated in a
// fill-reducing order, which rounds in another order (the values moved by
// at most 1.6e-13); the bases stayed. They were retaken once more when
// the duals came to be updated at each pivot from a row of the basis
// inverse, solved in full only at refactorisations (the values moved by at
// most 9e-14, 5e-11 relative on the smallest); the pivot counts and bases
// stayed.

// ctest timeout: 300 seconds, because the sanitizer build runs these whole
// programs of up to 500 rows and 3700 pivots slowly.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pivoting/lpsolve.h"
#include "support/bithash.h"
#include "support/pivotsequence.h"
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
  std::uint64_t bases;  // the sequence of bases (support/pivotsequence.h)
};

const PinnedRun kRuns[] = {
    {kDense, 50, 11, 15598999135290329045ull, 9061545443047936516ull},
    {kDense, 100, 69, 6866413955660859362ull, 13413664634312880955ull},
    {kDense, 200, 133, 1421753772972672009ull, 2884274098804402500ull},
    {kDense, 300, 184, 10001293396517232321ull, 12994131878123547586ull},
    {kDense, 500, 462, 11108963214954037166ull, 13010476259274623705ull},
    {kSparse, 50, 43, 16556039303731088489ull, 17200943811972173318ull},
    {kSparse, 100, 284, 2624301061752382958ull, 7069562124200647858ull},
    {kSparse, 200, 862, 2933977992122769593ull, 7362454445386707611ull},
    {kSparse, 300, 1810, 11421485436121897068ull, 13886957245491043172ull},
    {kSparse, 500, 3677, 13810695351765933732ull, 2261877174666207115ull},
    {kInfeasible, 50, 49, 2737257295004702050ull, 2853149317424085578ull},
    {kInfeasible, 100, 133, 9180212712332146719ull, 2401320165602159602ull},
    {kInfeasible, 200, 385, 5075830502626184843ull, 15844032053312885422ull},
    {kInfeasible, 300, 435, 17625982966764604548ull, 15611640967606411596ull},
    {kInfeasible, 500, 1083, 16328025898130036056ull, 9891275093078793062ull},
    {kDegenerate, 50, 35, 1416375517567025164ull, 6877118962667793601ull},
    {kDegenerate, 100, 116, 17996782477487205526ull, 12282975989080999908ull},
    {kDegenerate, 200, 803, 17333462726797876623ull, 4722098012202436293ull},
    {kDegenerate, 300, 1477, 13517826000033615296ull, 11323354988000547313ull},
    {kDegenerate, 500, 3512, 11707069420672021756ull, 1539778654694389798ull},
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
  testsupport::PivotSequence sequence;
  LPSolve<double> lp(A, b, c, 0, status);
  EXPECT_EQ(testsupport::PivotSequence::Pivots(), lp.NumPivots());
  EXPECT_EQ(testsupport::PivotSequence::Hash(), r.bases)
      << "bases of {k" << r.kind << ", " << r.rows << ", ...}";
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
                         << h.h << "ull, " << testsupport::PivotSequence::Hash() << "ull},";
}

std::string RunName(const testing::TestParamInfo<PinnedRun> &i) {
  static const char *const names[] = {"Dense", "Sparse", "Infeasible", "Degenerate"};
  return std::string(names[i.param.kind]) + std::to_string(i.param.rows);
}

INSTANTIATE_TEST_SUITE_P(Pivoting, LPSolveRuns, testing::ValuesIn(kRuns), RunName);
