#ifndef TESTS_SUPPORT_BIMATRIX_H
#define TESTS_SUPPORT_BIMATRIX_H

// Two-person games given by integer payoff matrices, for the solver tests
// and the solver benchmarks: random matrices, the game of two matrices,
// and the input files of the tools that solve such games independently.
// A matrix is a list of rows, all of one length, at least one row.

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "games/nfg.h"

namespace bimatrix {

using IntMatrix = std::vector<std::vector<int>>;

// An m x n matrix of entries drawn uniformly from lo..hi, row by row.
IntMatrix RandomMatrix(int m, int n, int lo, int hi, std::mt19937 &rng);

// A two-player game with one outcome per cell: player 1's payoff a[i][j],
// player 2's b[i][j] for row strategy i + 1 and column strategy j + 1
// (a and b of one size). Cells listed in `empty` (as {i, j}, 0-based) get
// no outcome.
std::unique_ptr<Nfg> Bimatrix(const IntMatrix &a, const IntMatrix &b,
                              const std::vector<std::pair<int, int>> &empty = {});

// Writes the game (a, b) as lrsnash reads it: "m n", then a and b row by
// row, each followed by a blank line.
void WriteLrsnashGame(const std::string &file, const IntMatrix &a, const IntMatrix &b);

// Writes player 1's linear program of the zero-sum game a (lo at most
// every entry) in CPLEX LP format: maximise z subject to
// z <= sum_i (a_ij - lo + 1) x_i for every column j and sum_i x_i = 1, so
// that the optimum is the game's value shifted by 1 - lo.
void WriteZeroSumLp(const std::string &file, const IntMatrix &a, int lo);

}  // namespace bimatrix

#endif  // TESTS_SUPPORT_BIMATRIX_H
