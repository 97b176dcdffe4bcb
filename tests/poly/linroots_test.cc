// The linear-system shortcut of the root finder: its verdict on small
// systems whose outcome is plain, and, on systems of every kind it may meet
// (random square ones, the block systems of two-player supports with ties,
// zero rows and unequal sizes, nearly singular ones), that whenever it
// claims an outcome the search itself ends with that outcome.

#include "poly/linroots.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "foundation/gdouble.h"
#include "poly/gpolylst.h"
#include "poly/polytest_util.h"
#include "poly/quiksolv.h"
#include "poly/rectangl.h"
#include "support/teststatus.h"

namespace {

using polytest::Term;

// Equations as rows of coefficients (one per variable) and a constant
// last, then inequalities the same way.
using Rows = std::vector<std::vector<double>>;

struct Linear {
  explicit Linear(int n) : space(n), order(&space, lex), system(&space, &order) {}
  gSpace space;
  term_order order;
  gPolyList<gDouble> system;

  void Add(const std::vector<double> &row) {
    const int n = space.Dmnsn();
    std::vector<Term> terms;
    for (int j = 0; j < n; j++) {
      if (row[j] == 0.0) continue;
      std::vector<int> e(n, 0);
      e[j] = 1;
      terms.push_back({row[j], e});
    }
    if (row[n] != 0.0) terms.push_back({row[n], std::vector<int>(n, 0)});
    system += polytest::Poly(space, order, terms);
  }
};

gRectangle<gDouble> UnitBox(int n) {
  gVector<gDouble> lo(n), hi(n);
  for (int k = 1; k <= n; k++) {
    lo[k] = gDouble(0.0);
    hi[k] = gDouble(1.0);
  }
  return gRectangle<gDouble>(lo, hi);
}

// What the search itself makes of the system in the unit box.
struct Search {
  int roots;
  int undecided;
};

Search RunSearch(const gPolyList<gDouble> &system, int n) {
  TestStatus status(2000000);
  QuikSolv<gDouble> solver(system, status);
  EXPECT_TRUE(solver.FindRoots(UnitBox(n), INT_MAX, 0));
  return {solver.FoundRoots().Length(), solver.UndecidedBoxes()};
}

using Outcome = LinearSearchOutcome;
constexpr Outcome kUnknown = Outcome::kUnknown, kNoRoot = Outcome::kNoRoot,
                  kAllSingular = Outcome::kAllSingular;

// The search's outcome agrees with a claimed one.
void ExpectSearchEndsWith(Outcome claimed, const gPolyList<gDouble> &system, int n) {
  if (claimed == kUnknown) return;
  const Search s = RunSearch(system, n);
  EXPECT_EQ(s.roots, 0);
  if (claimed == kNoRoot)
    EXPECT_EQ(s.undecided, 0);
  else
    EXPECT_GT(s.undecided, 0);
}

struct Case {
  const char *name;
  int vars;
  Rows rows;
  Outcome outcome;
};

const Case kCases[] = {
    {"RootOutside", 1, {{1, 1}}, kNoRoot},
    {"RootInside", 1, {{2, -1}}, kUnknown},
    {"RootOnAFace", 1, {{1, -1}}, kUnknown},
    {"RootJustBeyondAFace", 1, {{1, -1.001}}, kNoRoot},
    {"NonzeroConstant", 1, {{0, 1}}, kNoRoot},
    {"TinyConstant", 1, {{0, 1e-12}}, kUnknown},
    {"ZeroPolynomial", 1, {{0, 0}}, kAllSingular},
    {"PlaneRootOutside", 2, {{1, 1, -3}, {1, -1, 0}}, kNoRoot},
    {"PlaneRootInside", 2, {{1, 1, -1}, {1, -1, 0}}, kUnknown},
    {"ParallelApart", 2, {{1, 1, -0.5}, {1, 1, -0.7}}, kNoRoot},
    {"ParallelTogether", 2, {{1, 1, -1}, {2, 2, -2}}, kUnknown},
    {"NearlyParallelTogether", 2, {{1, 1, -1}, {1, 1 + 1e-9, -1}}, kUnknown},
    {"OneEquationMissesTheOther", 2, {{0, 1, -0.5}, {0, 0, 2}}, kNoRoot},
    {"ALineOfRoots", 2, {{0, 1, -0.5}, {0, 0, 0}}, kUnknown},
    {"EveryPointARoot", 2, {{0, 0, 0}, {0, 0, 0}}, kAllSingular},
    // An inequality takes no part where there is a root to search for, and
    // where every point is a root it must not exclude the lower corner.
    {"InequalityAfterARootInside", 1, {{2, -1}, {-1, 0.25}}, kUnknown},
    {"EveryPointARootBelowAnInequality", 2, {{0, 0, 0}, {0, 0, 0}, {-1, -1, 1}}, kAllSingular},
    {"EveryPointARootAboveAnInequality", 2, {{0, 0, 0}, {0, 0, 0}, {1, 1, -1}}, kUnknown},
};

class LinearShortcut : public testing::TestWithParam<Case> {};

TEST_P(LinearShortcut, DecidesAsTheSearchDoes) {
  const Case &c = GetParam();
  Linear lin(c.vars);
  for (const auto &row : c.rows) lin.Add(row);
  const Outcome claimed = LinearSearchOutcomeIn(lin.system, UnitBox(c.vars));
  EXPECT_EQ(claimed, c.outcome);
  ExpectSearchEndsWith(claimed, lin.system, c.vars);
}

INSTANTIATE_TEST_SUITE_P(Poly, LinearShortcut, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) {
                           return std::string(i.param.name);
                         });

TEST(LinearShortcut, LeavesOtherSystemsToTheSearch) {
  // A quadratic equation, fewer polynomials than variables, a box of
  // another dimension, no variables at all.
  Linear one(1);
  one.system += polytest::Poly(one.space, one.order, {{1, {2}}, {-4, {0}}});
  EXPECT_EQ(LinearSearchOutcomeIn(one.system, UnitBox(1)), kUnknown);
  Linear two(2);
  two.Add({1, 1, -3});
  EXPECT_EQ(LinearSearchOutcomeIn(two.system, UnitBox(2)), kUnknown);
  two.Add({1, -1, 0});
  EXPECT_EQ(LinearSearchOutcomeIn(two.system, UnitBox(1)), kUnknown);
  Linear none(0);
  EXPECT_EQ(LinearSearchOutcomeIn(none.system, UnitBox(0)), kUnknown);
}

// The indifference system of a two-player support of sizes m and n in the
// form the enumeration builds: player 1's m - 1 equations in player 2's
// n - 1 unknowns, then player 2's in player 1's, then the inequalities of
// the last probabilities of players with more than two strategies. Payoffs
// are drawn from `values` integers, so that few values give ties; with
// `zeroRow` player 1's last row pays player 2 nothing.
void AddSupportSystem(Linear &lin, int m, int n, int values, bool zeroRow, std::mt19937 &rng) {
  std::uniform_int_distribution<int> pay(0, values - 1);
  std::vector<std::vector<double>> a(m, std::vector<double>(n)), b = a;
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++) {
      a[i][j] = pay(rng);
      b[i][j] = zeroRow && i == m - 1 ? 0 : pay(rng);
    }
  const int vars = m + n - 2;
  // The unknowns: player 1's first m - 1 probabilities, then player 2's.
  auto row = [&](const std::vector<double> &d, int first, int count) {
    // sum_k d_k P_k with P_last = 1 - sum of the others.
    std::vector<double> r(vars + 1, 0.0);
    for (int k = 0; k < count - 1; k++) r[first + k] = d[k] - d[count - 1];
    r[vars] = d[count - 1];
    return r;
  };
  for (int i = 0; i + 1 < m; i++) {
    std::vector<double> d(n);
    for (int j = 0; j < n; j++) d[j] = a[i][j] - a[i + 1][j];
    lin.Add(row(d, m - 1, n));
  }
  for (int j = 0; j + 1 < n; j++) {
    std::vector<double> d(m);
    for (int i = 0; i < m; i++) d[i] = b[i][j] - b[i][j + 1];
    lin.Add(row(d, 0, m));
  }
  auto last = [&](int first, int count) {
    std::vector<double> r(vars + 1, 0.0);
    for (int k = 0; k < count - 1; k++) r[first + k] = -1;
    r[vars] = 1;
    return r;
  };
  if (m > 2) lin.Add(last(0, m));
  if (n > 2) lin.Add(last(m - 1, n));
}

TEST(LinearShortcut, NeverClaimsWhatTheSearchDoesNotFind) {
  std::mt19937 rng(4144);
  struct Kind {
    int values;
    bool zeroRow;
  };
  const Kind kinds[] = {{100, false}, {3, false}, {2, false}, {10, true}};
  int claimed = 0, systems = 0, singular = 0;
  for (const Kind &kind : kinds)
    for (int m = 1; m <= 4; m++)
      for (int n = 1; n <= 4; n++) {
        if (m + n < 3) continue;
        for (int draw = 0; draw < 6; draw++) {
          Linear lin(m + n - 2);
          AddSupportSystem(lin, m, n, kind.values, kind.zeroRow, rng);
          systems++;
          const Outcome outcome = LinearSearchOutcomeIn(lin.system, UnitBox(m + n - 2));
          if (outcome == kUnknown) continue;
          claimed++;
          singular += outcome == kAllSingular;
          SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n) + " values " +
                       std::to_string(kind.values) + " draw " + std::to_string(draw));
          ExpectSearchEndsWith(outcome, lin.system, m + n - 2);
        }
      }
  // Most supports have no equilibrium of their own: the shortcut must
  // settle most of them for it to be worth anything.
  EXPECT_GT(claimed, systems / 3);
  EXPECT_GT(singular, 0);

  // Random square systems, some made nearly singular by a row that is
  // almost the sum of two others.
  std::uniform_real_distribution<double> coef(-2.0, 2.0);
  for (int draw = 0; draw < 300; draw++) {
    const int n = 1 + draw % 5;
    Rows rows(n, std::vector<double>(n + 1));
    for (auto &r : rows)
      for (double &x : r) x = coef(rng);
    if (n >= 3 && draw % 3 == 0)
      for (int j = 0; j <= n; j++) rows[2][j] = rows[0][j] + rows[1][j] + (j == n ? 1e-8 : 0);
    Linear lin(n);
    for (const auto &r : rows) lin.Add(r);
    SCOPED_TRACE("square draw " + std::to_string(draw));
    ExpectSearchEndsWith(LinearSearchOutcomeIn(lin.system, UnitBox(n)), lin.system, n);
  }
}

}  // namespace
