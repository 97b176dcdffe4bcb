// Cross-check of the linear-program solver against glpsol (and glpsol
// --exact for the exact solver) on random dense programs with negative right
// sides and equality rows: the status, the optimal value, the feasibility and
// value of the returned point, and the row duals where the optimal basis is
// not degenerate (so that the duals are unique).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/rational.h"
#include "pivoting/lpsolve.h"
#include "support/oracle.h"
#include "support/pivotwatch.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using Q = gRational;

// Maximise c·x subject to Ax <= b and x >= 0, where the last nequals rows hold with equality.
// CrossCheck relies on that row order.
struct Program {
  std::vector<std::vector<int>> A;
  std::vector<int> b, c;
  int nequals;
};

// The values double as indices into the counts array in CrossCheck, so Optimal must stay 0 and
// Other 3. Other means that glpsol gave no usable verdict.
enum class Status { Optimal, Unbounded, Infeasible, Other };

struct Answer {
  Status status = Status::Other;
  double optimum = 0;
  std::vector<double> duals;  // per row
};

// Writes p as an LP file, runs glpsol on it and parses the plain-text solution. A failing command
// leaves the status at Other, which the caller's ASSERT_NE turns into a test failure.
Answer Glpsol(const Program &p, const std::string &dir, bool exact) {
  const int m = static_cast<int>(p.A.size());
  const std::string lp = dir + "/p.lp", sol = dir + "/p.sol";
  oracle::WriteCplexLp(lp, p.A, p.b, p.c, p.nequals);
  // The programs of a test share one path, so a leftover solution could be taken for the answer to
  // the current program.
  std::remove(sol.c_str());
  const std::string command = std::string("glpsol ") + (exact ? "--exact" : "--nopresol") +
                              " --lp '" + lp + "' -w '" + sol + "' > /dev/null 2>&1";
  Answer answer;
  if (std::system(command.c_str()) != 0) return answer;
  std::ifstream in(sol);
  std::string line;
  answer.duals.assign(m, 0.0);
  while (std::getline(in, line)) {
    if (line.rfind("c Status:", 0) == 0) {
      if (line.find("OPTIMAL") != std::string::npos)
        answer.status = Status::Optimal;
      else if (line.find("UNBOUNDED") != std::string::npos)
        answer.status = Status::Unbounded;
      else if (line.find("INFEASIBLE") != std::string::npos)
        answer.status = Status::Infeasible;
    } else if (line.rfind("c Objective:", 0) == 0) {
      // For a line such as "c Objective: obj = 12.5 (MAXimum)", atof reads 12.5 after the equals
      // sign and stops at the text behind it.
      answer.optimum = std::atof(line.substr(line.find('=') + 1).c_str());
    } else if (line.rfind("i ", 0) == 0) {
      // A row line holds the row number, its status, its primal value and its dual: "i 2 u 4 1.5"
      // stores 1.5 in duals[1]. The range check keeps a stray row number from writing outside the
      // vector.
      std::istringstream fields(line.substr(2));
      int row;
      std::string stat;
      double primal, dual;
      if (fields >> row >> stat >> primal >> dual && row >= 1 && row <= m) answer.duals[row - 1] = dual;
    }
  }
  return answer;
}

// The fixed seed gives both tests the same 300 programs. The order of the draws matters too: one
// more or one fewer changes all the programs after it.
std::vector<Program> Programs() {
  std::mt19937 rng(90210u);
  std::vector<Program> out;
  for (int trial = 0; trial < 300; trial++) {
    Program p;
    // Both sizes lie in 2..8.
    const int m = 2 + static_cast<int>(rng() % 7), N = 2 + static_cast<int>(rng() % 7);
    p.nequals = static_cast<int>(rng() % 3);
    if (p.nequals > m) p.nequals = m;
    p.A.assign(m, std::vector<int>(N));
    p.b.resize(m);
    p.c.resize(N);
    // Mostly positive entries keep most programs bounded; the negative ones
    // and negative right sides make room for the other outcomes.
    const bool loose = trial % 4 == 3;
    for (int i = 0; i < m; i++) {
      // Every fourth program draws its entries from -4..4, the others from -2..9.
      for (int j = 0; j < N; j++)
        p.A[i][j] = loose ? static_cast<int>(rng() % 9) - 4 : static_cast<int>(rng() % 12) - 2;
      // Right sides lie in -4..20, so some rows exclude the origin.
      p.b[i] = static_cast<int>(rng() % 25) - 4;
    }
    for (int j = 0; j < N; j++) p.c[j] = static_cast<int>(rng() % 9) - 2;
    out.push_back(p);
  }
  return out;
}

double AsDouble(double x) { return x; }
double AsDouble(const Q &x) { return x.ToDouble(); }

// Solves each generated program with LPSolve<T> and holds the result against glpsol's. Infeasible
// and unbounded programs are compared by their flags alone; the point, the value and the duals are
// checked for optimal ones.
template <class T>
void CrossCheck(const std::string &dir, bool exact) {
  int counts[4] = {0, 0, 0, 0}, dualsCompared = 0;
  for (const Program &p : Programs()) {
    const int m = static_cast<int>(p.A.size()), N = static_cast<int>(p.c.size());
    const Answer want = Glpsol(p, dir, exact);
    ASSERT_NE(want.status, Status::Other) << "glpsol gave no status";
    counts[static_cast<int>(want.status)]++;

    gMatrix<T> A(m, N);
    gVector<T> b(m), c(N);
    // The program's vectors count from 0, the solver's matrix and vectors from 1.
    for (int i = 1; i <= m; i++) {
      b[i] = T(p.b[i - 1]);
      for (int j = 1; j <= N; j++) A(i, j) = T(p.A[i - 1][j - 1]);
    }
    for (int j = 1; j <= N; j++) c[j] = T(p.c[j - 1]);
    TestStatus status;
    // The constructor runs the whole solve, so the flags and results can be read straight away.
    LPSolve<T> lp(A, b, c, p.nequals, status);
    ASSERT_TRUE(lp.IsWellFormed());

    std::ostringstream where;
    where << m << "x" << N << " program, " << p.nequals << " equalities";
    if (want.status == Status::Infeasible) {
      EXPECT_FALSE(lp.IsFeasible()) << where.str();
      continue;
    }
    ASSERT_TRUE(lp.IsFeasible()) << where.str();
    if (want.status == Status::Unbounded) {
      EXPECT_FALSE(lp.IsBounded()) << where.str();
      continue;
    }
    ASSERT_TRUE(lp.IsBounded()) << where.str();
    // The tolerance grows with the optimum: at 99 the scale is 100 and the values may differ by
    // 1e-5. The added 1 keeps it from vanishing at an optimum of 0.
    const double scale = 1.0 + std::fabs(want.optimum);
    EXPECT_NEAR(AsDouble(lp.OptimumCost()), want.optimum, 1e-7 * scale) << where.str();

    // The point is feasible and attains the optimum.
    const gVector<T> &x = lp.OptimumVector();
    T value(0);
    for (int j = 1; j <= N; j++) {
      EXPECT_GE(AsDouble(x[j]), -1e-9) << where.str();
      value += c[j] * x[j];
    }
    EXPECT_NEAR(AsDouble(value), AsDouble(lp.OptimumCost()), 1e-7 * scale) << where.str();
    for (int i = 1; i <= m; i++) {
      T lhs(0);
      for (int j = 1; j <= N; j++) lhs += A(i, j) * x[j];
      // With m = 5 and nequals = 2, rows 4 and 5 are the equalities.
      if (i > m - p.nequals)
        EXPECT_NEAR(AsDouble(lhs), p.b[i - 1], 1e-7) << where.str() << " row " << i;
      else
        EXPECT_LE(AsDouble(lhs), p.b[i - 1] + 1e-7) << where.str() << " row " << i;
    }

    // Duals, when no basic variable of ours is at 0.
    BFS<T> bfs;
    // Label j > 0 carries the value of a basic column, label -i the dual of row i.
    lp.OptimumBFS(bfs);
    bool degenerate = false;
    for (int j = 1; j <= N + m; j++) {
      if (!bfs.HasKey(j)) continue;
      if (AsDouble(bfs(j)) < 1e-7) degenerate = true;
    }
    // Basic slacks: the rows without a dual entry.
    for (int i = 1; i <= m && !degenerate; i++) {
      // A row with a dual entry has a nonbasic slack, which is 0 without any degeneracy. In the
      // remaining rows a slack of 0 means a degenerate basis, where glpsol may rightly report
      // other duals.
      if (bfs.HasKey(-i)) continue;
      double slack = p.b[i - 1];
      for (int j = 1; j <= N; j++) slack -= p.A[i - 1][j - 1] * AsDouble(x[j]);
      if (std::fabs(slack) < 1e-7) degenerate = true;
    }
    if (degenerate) continue;
    dualsCompared++;
    // All rows are compared, including those without a dual entry, whose slack is basic and whose
    // dual must therefore be 0.
    for (int i = 1; i <= m; i++)
      EXPECT_NEAR(AsDouble(bfs(-i)), want.duals[i - 1], 1e-7 * (1 + std::fabs(want.duals[i - 1])))
          << where.str() << " dual of row " << i;
  }
  // The generator must produce every outcome, and duals to compare.
  EXPECT_GT(counts[static_cast<int>(Status::Optimal)], 40);
  EXPECT_GT(counts[static_cast<int>(Status::Unbounded)], 5);
  EXPECT_GT(counts[static_cast<int>(Status::Infeasible)], 5);
  EXPECT_GT(dualsCompared, 20);
}

class LPSolveOracle : public testing::Test {
 protected:
  void SetUp() override {
    ZEM_REQUIRE_TOOL("glpsol", "glpk-utils");
    ASSERT_FALSE(dir.Path().empty());
  }
  // Every pivot's tableau consistent, and some pivots made.
  void TearDown() override {
    // A skipped test solves nothing, so its count of checks says nothing about the solver.
    if (!IsSkipped()) {
      EXPECT_GT(CheckEveryPivot::Checks(), 0);
    }
  }
  oracle::ScratchDir dir{"lpsolve_oracle_"};
  // As a member it lives from before SetUp until after TearDown, and so spans all the solves of
  // the test.
  const CheckEveryPivot checks;
};

TEST_F(LPSolveOracle, DoubleAgreesWithGlpsol) { CrossCheck<double>(dir.Path(), false); }

// glpsol's answers are parsed into doubles here too, so the exact solver is compared within the
// same tolerances.
TEST_F(LPSolveOracle, ExactAgreesWithGlpsolExact) { CrossCheck<Q>(dir.Path(), true); }

}  // namespace
