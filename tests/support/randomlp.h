#ifndef TESTS_SUPPORT_RANDOMLP_H
#define TESTS_SUPPORT_RANDOMLP_H

// Seeded linear programs "maximise c x subject to A x <= b, x >= 0" in
// small integers, shared by the linear-program benchmarks and the tests
// that pin their runs: entries 1..9 (a tenth of them in the sparse kind,
// with one entry in every column), right sides 50..99 (all 60 when
// degenerate), costs 1..9, and for the infeasible kind a last row asking
// for more than the others allow. A program of one seed is the same on
// every machine.

#include <vector>

namespace testsupport {

enum LpKind { kDense, kSparse, kInfeasible, kDegenerate };

struct IntProgram {
  int m, n;
  std::vector<std::vector<int>> A;  // row by row
  std::vector<int> b, c;
};

inline IntProgram RandomProgram(LpKind kind, int m, unsigned seed) {
  const int n = m;
  IntProgram p{m, n, std::vector<std::vector<int>>(m, std::vector<int>(n)),
               std::vector<int>(m), std::vector<int>(n)};
  unsigned x = seed;
  auto next = [&x](int span) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 16) % span);
  };
  for (auto &row : p.A)
    for (int &a : row) a = (kind == kSparse && next(10) != 0) ? 0 : 1 + next(9);
  if (kind == kSparse)  // no empty column, so that the program stays bounded
    for (int j = 0; j < n; j++) p.A[next(m)][j] = 1 + next(9);
  for (int &b : p.b) b = kind == kDegenerate ? 60 : 50 + next(50);
  for (int &c : p.c) c = 1 + next(9);
  if (kind == kInfeasible) {  // -sum_j x_j <= -(100 n): more than row 1 allows
    for (int &a : p.A[m - 1]) a = -1;
    p.b[m - 1] = -100 * n;
  }
  return p;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_RANDOMLP_H
