// Zero-sum linear programming: the value against glpsol (exact and double)
// and SciPy's linprog, each returned pair guaranteeing it, and the edge
// cases of the collection of optimal bases.

#include "solvers/zsum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_fixtures.h"
#include "solver_oracles.h"
#include "solvers/finitegame.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;
using fixtures::IntMatrix;

// The counters start at -1, a value no finished run reports, so one that the solver left unwritten
// stands out.
struct ZSumRun {
  gList<MixedSolution> solutions;
  int pivots = -1;
  double time = -1;
};

// Runs the solver over the full support of the game. The tests read precision 1 as rationals and
// precision 0 as doubles. A stopAfter of 0 asks for all optimal bases, the default 1 for the first
// alone.
ZSumRun Solve(const Nfg &game, int precision, int stopAfter = 1) {
  TestStatus status;
  ZSumParams params(status);
  params.precision = precision;
  params.stopAfter = stopAfter;
  NFSupport support(game);
  ZSumRun r;
  gStringOutput listing;  // the solver's listing of all optimal bases
  // Declared after listing and so destroyed before it: the stream outlives the redirection that
  // points at it.
  gRedirect redirect(gout, listing);
  RunZSum(support, params, r.solutions, r.pivots, r.time);
  return r;
}

// What each player's strategy guarantees player 1: the least payoff of x
// over player 2's strategies and the greatest of y over player 1's.
template <class T>
std::pair<T, T> Guarantees(const IntMatrix &a, const MixedSolution &s) {
  const int m = static_cast<int>(a.size()), n = static_cast<int>(a[0].size());
  // Yields gRational when T is rational, so the sums below stay exact and the two guarantees can
  // be compared with ==.
  auto prob = [&](int pl, int j) {
    if constexpr (std::is_same_v<T, double>)
      return s.Profile()(pl, j).ToDouble();
    else
      return s.Profile()(pl, j).ToRational();
  };
  // For any pair of probability vectors low <= value <= high, so low == high proves both
  // strategies optimal without another solver. In matching pennies, x = y = (1/2, 1/2) gives 0 in
  // each column and each row, hence {0, 0}.
  T low(0), high(0);
  for (int i = 1; i <= n; i++) {
    T v(0);
    for (int j = 1; j <= m; j++) v += prob(1, j) * T(a[j - 1][i - 1]);
    // The first column seeds low; starting from the 0 above would give a wrong minimum whenever
    // all columns pay more than 0. The maximum below is seeded the same way.
    if (i == 1 || v < low) low = v;
  }
  for (int j = 1; j <= m; j++) {
    T v(0);
    for (int i = 1; i <= n; i++) v += prob(2, i) * T(a[j - 1][i - 1]);
    if (j == 1 || v > high) high = v;
  }
  return {low, high};
}

// Returns the game's value as glpsol finds it, in the payoff units of a. Without an objective line
// the result is NaN, which fails every EXPECT_NEAR it reaches.
double Glpsol(const IntMatrix &a, int lo, const std::string &dir, bool exact) {
  const std::string lp = dir + "/z.lp", sol = dir + "/z.sol";
  bimatrix::WriteZeroSumLp(lp, a, lo);
  // The exact and the double run of a trial share this file name. Removing the old file keeps a
  // run that writes nothing from being read as the previous answer.
  std::remove(sol.c_str());
  oracle::Succeeds(std::string("glpsol ") + (exact ? "--exact" : "--nopresol") + " --lp '" + lp +
                   "' -w '" + sol + "' > /dev/null 2>&1");
  std::ifstream in(sol);
  std::string line;
  // The number follows the equals sign, and atof stops at the text behind it. WriteZeroSumLp
  // raised each entry by 1 - lo, so adding lo - 1 undoes it: with lo = -20 an objective of 23.5
  // means a value of 2.5.
  while (std::getline(in, line))
    if (line.rfind("c Objective:", 0) == 0)
      return std::atof(line.substr(line.find('=') + 1).c_str()) + (lo - 1);
  return std::numeric_limits<double>::quiet_NaN();
}

// Each game is checked at once by its own guarantees and by glpsol, and later by linprog in one
// batch. The batch pairs results by position, so games.txt and ours must grow together, one entry
// per trial.
TEST(ZSum, ValueAgreesWithGlpsolAndLinprog) {
  ZEM_REQUIRE_TOOL("glpsol", "glpk-utils");
  ZEM_REQUIRE_PYTHON("numpy, scipy");
  oracle::ScratchDir dir("zsum");
  std::mt19937 rng(123);
  std::ofstream games(dir.File("games.txt"));
  std::vector<double> ours;
  for (int trial = 0; trial < 40; trial++) {
    SCOPED_TRACE(trial);
    const int m = 2 + static_cast<int>(rng() % 11), n = 2 + static_cast<int>(rng() % 11);
    // Every third trial may be constant-sum rather than zero-sum, with a constant from -3 to 3. At
    // constant 3 a payoff of 5 to player 1 leaves player 2 with -2; player 1's value depends on a
    // alone either way.
    const int constant = trial % 3 == 0 ? static_cast<int>(rng() % 7) - 3 : 0;
    IntMatrix a = fixtures::RandomMatrix(m, n, -20, 20, rng), b = a;
    for (auto &row : b)
      for (int &v : row) v = constant - v;
    auto game = Bimatrix(a, b);
    // Starting at 0 and scanning both matrices gives a bound no greater than any entry of a, which
    // WriteZeroSumLp requires. The shifted payoffs a - lo + 1 are then all at least 1.
    int lo = 0;
    for (const IntMatrix *x : {&a, &b})
      for (const auto &row : *x)
        for (int v : row) lo = std::min(lo, v);

    const ZSumRun exact = Solve(*game, 1), approx = Solve(*game, 0);
    ASSERT_EQ(exact.solutions.Length(), 1);
    ASSERT_EQ(approx.solutions.Length(), 1);
    const auto [low, high] = Guarantees<gRational>(a, exact.solutions[1]);
    EXPECT_EQ(low, high) << "exact pair does not guarantee one value";
    const auto [dlow, dhigh] = Guarantees<double>(a, approx.solutions[1]);
    EXPECT_NEAR(dlow, dhigh, 1e-8);
    // glpsol's solution file carries 9 significant digits; the exact value
    // is pinned by the exact guarantee above and by linprog below.
    const double digits = 1e-8 * std::max(1.0, std::fabs(dlow));
    EXPECT_NEAR(low.ToDouble(), Glpsol(a, lo, dir.Path(), true), digits);
    EXPECT_NEAR(dlow, Glpsol(a, lo, dir.Path(), false), digits);
    EXPECT_NEAR(dlow, low.ToDouble(), 1e-9);
    EXPECT_EQ(exact.solutions[1].Creator(), NfgAlg_Lp);
    ours.push_back(dlow);
    games << m << " " << n;
    for (const auto &row : a)
      for (int v : row) games << " " << v;
    games << "\n";
  }
  // Flushes the games to disk before Python opens the file.
  games.close();
  const std::string script = dir.File("linprog.py");
  // The temporary stream closes at the end of this statement, so the script is complete when it is
  // run. It minimises -v subject to v <= sum_i a_ij x_i for each column. Here v is a free
  // variable, so negative values need no shift, unlike in the glpsol program.
  std::ofstream(script) << R"(import sys, numpy as np
from scipy.optimize import linprog
for line in open(sys.argv[1]):
    v = list(map(int, line.split())); m, n = v[0], v[1]; a = np.array(v[2:]).reshape(m, n)
    c = np.zeros(m + 1); c[m] = -1
    A = np.hstack([-a.T, np.ones((n, 1))]); eq = np.hstack([np.ones((1, m)), np.zeros((1, 1))])
    r = linprog(c, A_ub=A, b_ub=np.zeros(n), A_eq=eq, b_eq=[1], bounds=[(0, None)] * m + [(None, None)], method='highs')
    print('%.15g' % -r.fun)
)";
  std::istringstream values(oracle::Run(std::string(oracle::kPython) + " " + script + " " +
                                        dir.File("games.txt")));
  for (double v : ours) {
    double want;
    // Stops at the first missing number, as when the script fails and prints fewer lines than
    // there are games.
    ASSERT_TRUE(values >> want);
    EXPECT_NEAR(v, want, 1e-8);
  }
}

TEST(ZSum, EdgeCases) {
  // Matching pennies: the unique pair sums to 1 without normalising.
  auto pennies = Bimatrix({{1, -1}, {-1, 1}}, {{-1, 1}, {1, -1}});
  for (int precision : {0, 1}) {
    const ZSumRun r = Solve(*pennies, precision);
    ASSERT_EQ(r.solutions.Length(), 1);
    for (int pl = 1; pl <= 2; pl++) {
      // One half has an exact binary form, so strict equality is fair for the double run as well.
      EXPECT_EQ(r.solutions[1].Profile()(pl, 1).ToDouble(), 0.5);
      EXPECT_EQ(r.solutions[1].Profile()(pl, 2).ToDouble(), 0.5);
    }
    if (precision) {
      EXPECT_EQ(r.solutions[1].Profile()(2, 1), gNumber(gRational(1, 2)));
    }
  }
  // A degenerate game with several optimal bases: every one listed, none
  // twice.
  auto flat = Bimatrix({{1, 1}, {1, 1}, {0, 2}}, {{-1, -1}, {-1, -1}, {0, -2}});
  // The value is 1: any mix of the two equal rows guarantees it, and so does any column mix with
  // at most 1/2 on column 2. The optimum is therefore far from unique.
  for (int precision : {0, 1}) {
    const ZSumRun all = Solve(*flat, precision, 0);
    ASSERT_GE(all.solutions.Length(), 1);
    for (int k = 1; k <= all.solutions.Length(); k++)
      for (int l = 1; l < k; l++) EXPECT_FALSE(all.solutions[k] == all.solutions[l]);
    EXPECT_EQ(Solve(*flat, precision, 1).solutions.Length(), 1);
  }
  // Not constant-sum: nothing, and the caller's list emptied.
  auto general = Bimatrix({{1, 0}, {0, 1}}, {{1, 0}, {0, 2}});
  // The payoff sums of the cells are 2, 0, 0 and 3, so no constant fits.
  TestStatus status;
  ZSumParams params(status);
  NFSupport support(*general);
  gList<MixedSolution> list;
  // Puts an old solution in the list, so that the length of 0 below shows it was cleared and not
  // merely left empty.
  list.Append(Solve(*pennies, 0).solutions[1]);
  int pivots = -1;
  double time = -1;
  RunZSum(support, params, list, pivots, time);
  EXPECT_EQ(list.Length(), 0);
  EXPECT_EQ(pivots, 0);
}

// Leaving RunZSum by an exception must keep the caller's list as it was, in contrast to a game
// that is not constant-sum, which empties it. The one solution put in beforehand makes the
// difference visible.
TEST(ZSum, InterruptAndNonFinitePayoffs) {
  std::mt19937 rng(7);
  IntMatrix a = fixtures::RandomMatrix(8, 8, -9, 9, rng), b = a;
  for (auto &row : b)
    for (int &v : row) v = -v;
  auto game = Bimatrix(a, b);
  NFSupport support(*game);
  gList<MixedSolution> list;
  list.Append(Solve(*game, 1).solutions[1]);
  for (int precision : {0, 1}) {
    TestStatus status;
    // Set before the run begins, so the outcome does not depend on timing.
    status.SetInterrupt();
    ZSumParams params(status);
    params.precision = precision;
    int pivots = -1;
    double time = -1;
    EXPECT_THROW(RunZSum(support, params, list, pivots, time), gSignalBreak);
    EXPECT_EQ(list.Length(), 1);
    EXPECT_EQ(pivots, -1);
  }
  // The support was built before this edit, yet the run must notice the infinite payoff. It
  // belongs to player 2 only, so checking player 1's payoffs would not be enough.
  game->SetPayoff(game->Outcomes()[5], 2, gNumber(std::numeric_limits<double>::infinity()));
  TestStatus status;
  ZSumParams params(status);
  int pivots = -1;
  double time = -1;
  EXPECT_THROW(RunZSum(support, params, list, pivots, time), NonFinitePayoff);
  EXPECT_EQ(list.Length(), 1);
}

}  // namespace

// Two equal rows make the optimum degenerate: the program reaches each of
// its two optimal points by more than one basis. Every optimal basis is
// walked, and each point is listed once.
TEST(ZSum, AllOptimalBasesListEachProfileOnce) {
  // Rows 1 and 2 can stand in for each other. Player 1 puts 1/2 on row 3 and 1/2 on either of
  // them, which makes every column pay 0, the value of the game.
  const IntMatrix a = {{1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {0, 0, -1}};
  IntMatrix b = a;
  for (auto &row : b)
    for (auto &x : row) x = -x;
  auto game = Bimatrix(a, b);
  for (int precision : {0, 1}) {
    SCOPED_TRACE(precision);
    const ZSumRun all = Solve(*game, precision, 0);
    std::vector<std::string> profiles;
    for (int k = 1; k <= all.solutions.Length(); k++) {
      gStringOutput text;
      text << all.solutions[k].Profile();
      profiles.emplace_back(static_cast<const char *>(text.Text()));
    }
    // Comparing whole vectors pins the order of the listing as well as its content, and a repeated
    // profile would show as an extra entry.
    const std::vector<std::string> expected =
        precision ? std::vector<std::string>{"{ 1/2 0 1/2 0 }{ 1/2 1/2 0 }",
                                             "{ 0 1/2 1/2 0 }{ 1/2 1/2 0 }"}
                  : std::vector<std::string>{
                        "{ 0.500000 0.000000 0.500000 0.000000 }{ 0.500000 0.500000 0.000000 }",
                        "{ 0.000000 0.500000 0.500000 0.000000 }{ 0.500000 0.500000 0.000000 }"};
    EXPECT_EQ(profiles, expected);
  }
}
