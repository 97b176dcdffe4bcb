// Two-person games from integer matrices; see bimatrix.h.

#include "support/bimatrix.h"

#include <fstream>

#include "support/oracle.h"

namespace bimatrix {

IntMatrix RandomMatrix(int m, int n, int lo, int hi, std::mt19937 &rng) {
  // Both bounds are included. The standard does not fix how the distribution uses the generator,
  // so one seed may give other matrices with another standard library.
  std::uniform_int_distribution<int> payoff(lo, hi);
  IntMatrix a(m, std::vector<int>(n));
  for (auto &row : a)
    for (int &v : row) v = payoff(rng);
  return a;
}

std::unique_ptr<Nfg> Bimatrix(const IntMatrix &a, const IntMatrix &b,
                              const std::vector<std::pair<int, int>> &empty) {
  // The library's arrays count from 1 and the matrices from 0, hence the + 1 on each strategy
  // below.
  gArray<int> dim(2);
  dim[1] = static_cast<int>(a.size());
  dim[2] = static_cast<int>(a[0].size());
  auto game = std::make_unique<Nfg>(dim);
  StrategyProfile profile(*game);
  for (int i = 0; i < dim[1]; i++) {
    for (int j = 0; j < dim[2]; j++) {
      bool skip = false;
      for (const auto &e : empty) skip = skip || (e.first == i && e.second == j);
      // Skipping before NewOutcome leaves no unattached outcome in the game.
      if (skip) continue;
      // Each cell gets an outcome of its own, so a test can later change one cell's payoff without
      // touching another. The single profile object is reused, and both players are set before it
      // is used to place the outcome.
      NFOutcome *o = game->NewOutcome();
      game->SetPayoff(o, 1, gNumber(a[i][j]));
      game->SetPayoff(o, 2, gNumber(b[i][j]));
      profile.Set(1, game->Strategies(1)[i + 1]);
      profile.Set(2, game->Strategies(2)[j + 1]);
      game->SetOutcome(profile, o);
    }
  }
  return game;
}

void WriteLrsnashGame(const std::string &file, const IntMatrix &a, const IntMatrix &b) {
  std::ofstream f(file);
  f << a.size() << " " << a[0].size() << "\n\n";
  for (const IntMatrix *mat : {&a, &b}) {
    for (const auto &row : *mat) {
      for (int v : row) f << v << " ";
      f << "\n";
    }
    f << "\n";
  }
}

void WriteZeroSumLp(const std::string &file, const IntMatrix &a, int lo) {
  const int m = static_cast<int>(a.size()), n = static_cast<int>(a[0].size());
  // Variables x_1..x_m, then z; one row per column of a, then the sum.
  IntMatrix A(n + 1, std::vector<int>(m + 1, 0));
  for (int j = 0; j < n; j++) {
    // The header's inequality with everything moved to the left: z - sum_i (a_ij - lo + 1) x_i
    // against 0. An entry of -3 with lo = -5 becomes the coefficient -3, since -(-3 + 6) = -3.
    for (int i = 0; i < m; i++) A[j][i] = -(a[i][j] - (lo - 1));
    A[j][m] = 1;
  }
  for (int i = 0; i < m; i++) A[n][i] = 1;
  std::vector<int> rhs(n + 1, 0), cost(m + 1, 0);
  // Only the last row, the sum of the x_i, has a nonzero right-hand side; z has coefficient 0
  // there.
  rhs[n] = 1;
  cost[m] = 1;
  oracle::WriteCplexLp(file, A, rhs, cost, 1);
}

}  // namespace bimatrix
