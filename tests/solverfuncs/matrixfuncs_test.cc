// The matrix forms LpSolve[a, b, c, nEqualities], VertEnum[A, b] and
// LcpSolve[a, b], from the language: against glpsol and lrs on seeded
// random data, against a brute force over complementary bases, and their
// refusals of malformed input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/lrs.h"
#include "support/oracle.h"
#include "support/requiretool.h"
#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;
using Matrix = std::vector<std::vector<int>>;

std::string ListText(const std::vector<int> &v) {
  std::string s = "{";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "}";
}
std::string ListText(const Matrix &A) {
  std::string s = "{";
  for (size_t i = 0; i < A.size(); ++i) s += (i ? ", " : "") + ListText(A[i]);
  return s + "}";
}

// The numbers of a list value, as doubles.
std::vector<double> Numbers(const Portion *p) {
  std::vector<double> out;
  const auto &list = static_cast<const ListPortion &>(*p);
  for (int i = 1; i <= list.Length(); ++i) out.push_back(Num(list[i]).ToDouble());
  return out;
}

class MatrixFuncs : public MachineTest {};

// ---------------------------------------------------------------- LpSolve

enum class Status { Optimal, Unbounded, Infeasible, Other };

struct Answer {
  Status status = Status::Other;
  double optimum = 0;
};

Answer Glpsol(const Matrix &A, const std::vector<int> &b, const std::vector<int> &c, int neq,
              const std::string &dir) {
  const std::string lp = dir + "/p.lp", sol = dir + "/p.sol";
  oracle::WriteCplexLp(lp, A, b, c, neq);
  std::remove(sol.c_str());
  Answer answer;
  if (!oracle::Succeeds("glpsol --exact --lp '" + lp + "' -w '" + sol + "' > /dev/null 2>&1")) {
    return answer;
  }
  std::ifstream in(sol);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("c Status:", 0) == 0) {
      if (line.find("OPTIMAL") != std::string::npos) answer.status = Status::Optimal;
      if (line.find("UNBOUNDED") != std::string::npos) answer.status = Status::Unbounded;
      if (line.find("INFEASIBLE") != std::string::npos) answer.status = Status::Infeasible;
    } else if (line.rfind("c Objective:", 0) == 0) {
      answer.optimum = std::atof(line.substr(line.find('=') + 1).c_str());
    }
  }
  return answer;
}

TEST_F(MatrixFuncs, LpSolveAgreesWithGlpsol) {
  ZEM_REQUIRE_TOOL("glpsol", "glpk-utils");
  oracle::ScratchDir dir("lpsolve_builtin_");
  ASSERT_FALSE(dir.Path().empty());
  std::mt19937 rng(4512u);
  int seen[3] = {0, 0, 0};
  for (int trial = 0; trial < 60; ++trial) {
    const int rows = 1 + static_cast<int>(rng() % 5), cols = 1 + static_cast<int>(rng() % 5);
    const int neq = static_cast<int>(rng() % std::min(rows + 1, 3));
    Matrix A(rows, std::vector<int>(cols));
    std::vector<int> b(rows), c(cols);
    for (auto &row : A)
      for (int &x : row) x = static_cast<int>(rng() % 11) - (trial % 3 == 2 ? 5 : 2);
    for (int &x : b) x = static_cast<int>(rng() % 21) - 5;
    for (int &x : c) x = static_cast<int>(rng() % 9) - 2;
    const Answer want = Glpsol(A, b, c, neq, dir.Path());
    ASSERT_NE(want.status, Status::Other);
    seen[static_cast<int>(want.status)]++;
    for (const char *precision : {"Float", "Rational"}) {
      const std::string where = ListText(A) + " " + ListText(b) + " " + ListText(c) + " " +
                                std::to_string(neq) + " " + precision;
      SCOPED_TRACE(where);
      ASSERT_EQ(Run("f := Unknown; bd := Unknown; cost := -1; x := LpSolve[" + ListText(A) +
                    ", " + ListText(b) + ", " + ListText(c) + ", " + std::to_string(neq) +
                    ", precision->" + precision +
                    ", isFeasible->f, isBounded->bd, optimalCost->cost]"),
                "");
      const std::vector<double> x = Numbers(Var("x"));
      ASSERT_EQ(static_cast<int>(x.size()), cols);
      const int feasible = static_cast<BoolPortion *>(Var("f"))->Value();
      const int bounded = static_cast<BoolPortion *>(Var("bd"))->Value();
      if (want.status == Status::Infeasible) {
        EXPECT_EQ(feasible, 0);
        continue;
      }
      EXPECT_EQ(feasible, 1);
      if (want.status == Status::Unbounded) {
        EXPECT_EQ(bounded, 0);
        continue;
      }
      EXPECT_EQ(bounded, 1);
      const gNumber &cost = Num(Var("cost"));
      EXPECT_EQ(cost.Precision(), precision[0] == 'F' ? precDOUBLE : precRATIONAL);
      EXPECT_NEAR(cost.ToDouble(), want.optimum, 1e-7 * (1 + std::fabs(want.optimum)));
      // The vector is the program's x: feasible, and it attains the optimum.
      double value = 0;
      for (int j = 0; j < cols; ++j) {
        EXPECT_GE(x[j], -1e-9);
        value += c[j] * x[j];
      }
      EXPECT_NEAR(value, want.optimum, 1e-7 * (1 + std::fabs(want.optimum)));
      for (int i = 0; i < rows; ++i) {
        double lhs = 0;
        for (int j = 0; j < cols; ++j) lhs += A[i][j] * x[j];
        if (i >= rows - neq)
          EXPECT_NEAR(lhs, b[i], 1e-7);
        else
          EXPECT_LE(lhs, b[i] + 1e-7);
      }
    }
  }
  // The seeds reach every outcome.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
}

TEST_F(MatrixFuncs, InfeasibleProgramStillReturnsItsVector) {
  Run("f := True; x := LpSolve[{{1, 1}}, {-1}, {1, 1}, 0, isFeasible->f]");
  EXPECT_EQ(VarText("f"), "False");
  EXPECT_EQ(Numbers(Var("x")).size(), 2u);
  // nEqualities is truncated toward zero: 1.7 holds one equality.
  Run("c := 0; x := LpSolve[{{1, 1}, {1, 0}}, {4, 1}, {0, 1}, 1.7, optimalCost->c]");
  EXPECT_EQ(Run("Print[x]; Print[c]"), "{ 1.000000, 3.000000 }\n3.000000\n");
}

// ---------------------------------------------------------------- VertEnum

std::set<std::vector<std::string>> LrsVertices(const Matrix &A, const std::vector<int> &b,
                                                const std::string &dir) {
  const int m = static_cast<int>(A.size()), n = static_cast<int>(A[0].size());
  const std::string input = dir + "/p.ine";
  {
    // { x >= 0 : A x <= -b } as rows  -b_i - A_i x >= 0  and  x_j >= 0.
    std::ofstream out(input);
    out << "p\nH-representation\nbegin\n" << m + n << " " << n + 1 << " rational\n";
    for (int i = 0; i < m; ++i) {
      out << -b[i];
      for (int j = 0; j < n; ++j) out << " " << -A[i][j];
      out << "\n";
    }
    for (int j = 0; j < n; ++j) {
      out << 0;
      for (int k = 0; k < n; ++k) out << " " << (k == j ? 1 : 0);
      out << "\n";
    }
    out << "end\n";
  }
  return oracle::LrsVertices(input, n);
}

TEST_F(MatrixFuncs, VertEnumAgreesWithLrs) {
  ZEM_REQUIRE_TOOL("lrs", "lrslib");
  oracle::ScratchDir dir("vertenum_builtin_");
  ASSERT_FALSE(dir.Path().empty());
  std::mt19937 rng(77u);
  for (int trial = 0; trial < 40; ++trial) {
    const int rows = 1 + static_cast<int>(rng() % 5), cols = 1 + static_cast<int>(rng() % 4);
    Matrix A(rows, std::vector<int>(cols));
    std::vector<int> b(rows);
    // Every column has a positive entry, so the set is bounded; zeros in b
    // make the origin degenerate.
    for (auto &row : A)
      for (int &x : row) x = static_cast<int>(rng() % 5);
    for (int j = 0; j < cols; ++j) A[rng() % rows][j] = 1 + static_cast<int>(rng() % 4);
    for (int &x : b) x = -static_cast<int>(rng() % 4);
    SCOPED_TRACE(ListText(A) + " " + ListText(b));
    const auto want = LrsVertices(A, b, dir.Path());
    ASSERT_EQ(Run("v := VertEnum[" + ListText(A) + ", " + ListText(b) +
                  ", precision->Rational]; w := VertEnum[" + ListText(A) + ", " + ListText(b) +
                  "]"),
              "");
    std::set<std::vector<std::string>> exact;
    const auto &v = static_cast<const ListPortion &>(*Var("v"));
    for (int k = 1; k <= v.Length(); ++k) {
      std::vector<std::string> point;
      const auto &p = static_cast<const ListPortion &>(*v[k]);
      for (int j = 1; j <= p.Length(); ++j) point.push_back(Str(ToText(Num(p[j]))));
      exact.insert(point);
    }
    EXPECT_EQ(exact, want);
    // The double enumeration finds the same points to round-off.
    const auto &w = static_cast<const ListPortion &>(*Var("w"));
    std::set<std::vector<long>> scaledExact, scaledDouble;
    for (int k = 1; k <= v.Length(); ++k) {
      std::vector<long> point;
      for (double x : Numbers(v[k])) point.push_back(std::lround(x * 1e6));
      scaledExact.insert(point);
    }
    for (int k = 1; k <= w.Length(); ++k) {
      std::vector<long> point;
      for (double x : Numbers(w[k])) point.push_back(std::lround(x * 1e6));
      scaledDouble.insert(point);
    }
    EXPECT_EQ(scaledDouble, scaledExact);
  }
}

// ---------------------------------------------------------------- LcpSolve

// The basic values B^-1 b of the basis made of the columns of [A | I]
// named by labels (j: column j of A, -i: unit column i); false when that
// basis is singular.
bool BasicValues(const Matrix &A, const std::vector<int> &b, const std::vector<int> &labels,
                 std::vector<double> &values) {
  const int n = static_cast<int>(b.size());
  std::vector<std::vector<double>> M(n, std::vector<double>(n + 1));
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) {
      const int l = labels[k];
      M[i][k] = l > 0 ? A[i][l - 1] : (-l - 1 == i ? 1.0 : 0.0);
    }
    M[i][n] = b[i];
  }
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(M[r][col]) > std::fabs(M[pivot][col])) pivot = r;
    if (std::fabs(M[pivot][col]) < 1e-12) return false;
    std::swap(M[pivot], M[col]);
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const double f = M[r][col] / M[col][col];
      for (int k = col; k <= n; ++k) M[r][k] -= f * M[col][k];
    }
  }
  values.resize(n);
  for (int i = 0; i < n; ++i) values[i] = M[i][n] / M[i][i];
  return true;
}

// The basic values of every complementary basis (label i or -i for each
// i), each sorted; with signed, only those whose values are all at or below
// 0, the sign the path keeps when b has no positive entry.
std::vector<std::vector<double>> ComplementaryBases(const Matrix &A, const std::vector<int> &b,
                                                    bool signedOnly) {
  const int n = static_cast<int>(b.size());
  std::vector<std::vector<double>> out;
  for (int mask = 0; mask < (1 << n); ++mask) {
    std::vector<int> labels(n);
    for (int i = 0; i < n; ++i) labels[i] = (mask >> i & 1) ? i + 1 : -(i + 1);
    std::vector<double> values;
    if (!BasicValues(A, b, labels, values)) continue;
    if (signedOnly &&
        std::any_of(values.begin(), values.end(), [](double v) { return v > 1e-9; })) {
      continue;
    }
    std::sort(values.begin(), values.end());
    out.push_back(values);
  }
  return out;
}

bool Near(const std::vector<double> &x, const std::vector<double> &y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i] - y[i]) > 1e-7 * (1 + std::fabs(y[i]))) return false;
  return true;
}

// The path ends at a complementary basis and returns its basic values by
// row, alike in both precisions. With b <= 0 the basis keeps every value at
// or below 0; with positive entries in b it is some complementary basis.
TEST_F(MatrixFuncs, LcpSolveEndsAtAComplementaryBasis) {
  std::mt19937 rng(1234u);
  for (int trial = 0; trial < 80; ++trial) {
    const int n = 1 + trial % 8;
    const bool nonPositive = trial < 40;
    // A positive diagonally dominant matrix: every path ends.
    Matrix A(n, std::vector<int>(n));
    std::vector<int> b(n);
    for (int i = 0; i < n; ++i) {
      int sum = 0;
      for (int j = 0; j < n; ++j) {
        if (i == j) continue;
        A[i][j] = static_cast<int>(rng() % 5) - 2;
        sum += std::abs(A[i][j]);
      }
      A[i][i] = sum + 1 + static_cast<int>(rng() % 3);
      b[i] = static_cast<int>(rng() % 7) - (nonPositive ? 6 : 4);
    }
    const std::string call = "LcpSolve[" + ListText(A) + ", " + ListText(b);
    SCOPED_TRACE(call);
    ASSERT_EQ(Run("x := " + call + "]; y := " + call + ", precision->Rational]"), "");
    std::vector<double> x = Numbers(Var("x")), y = Numbers(Var("y"));
    ASSERT_EQ(x.size(), b.size());
    ASSERT_EQ(y.size(), b.size());
    EXPECT_TRUE(Near(x, y));
    std::sort(y.begin(), y.end());
    const auto candidates = ComplementaryBases(A, b, nonPositive);
    EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
                            [&](const std::vector<double> &c) { return Near(y, c); }));
  }
}

// The covering column has an entry in the last row too, so a problem whose
// last row alone needs it is solved.
TEST_F(MatrixFuncs, LcpSolveCoversTheLastRow) {
  EXPECT_EQ(Value("LcpSolve[{{1}}, {-1}]"), "{ -1.000000 }");
  EXPECT_EQ(Value("LcpSolve[{{1}}, {-1}, precision->Rational]"), "{ -1 }");
}

// ---------------------------------------------------------------- bad input

TEST_F(MatrixFuncs, MalformedInputIsRefused) {
  // inf and nan: the language's doubles overflow, and inf - inf.
  Run("big := 100000000000000000000.0; inf := big * big * big * big * big * big * big * big; "
      "inf := inf * inf; nan := inf - inf");
  const Case cases[] = {
      {"LpSolve[{{1, 2}, {3}}, {1, 1}, {1, 1}, 0]",
       "ERROR: a is not a matrix: its rows must be lists of numbers of equal length"},
      {"LpSolve[{{1, 2}}, {1, 1}, {1, 1}, 0]",
       "ERROR: b must have one entry per row of a (1), not 2"},
      {"LpSolve[{{1, 2}}, {1}, {1}, 0]",
       "ERROR: c must have one entry per column of a (2), not 1"},
      {"LpSolve[{{1, 2}}, {1}, {1, 1}, 2]",
       "ERROR: nEqualities must lie between 0 and the number of rows of a (1), not 2"},
      {"LpSolve[{{1, 2}}, {1}, {1, 1}, -1]",
       "ERROR: nEqualities must lie between 0 and the number of rows of a (1), not -1"},
      {"LpSolve[{{1, 2}}, {1}, {1, inf}, 0]", "ERROR: c has an entry that is infinite or undefined"},
      {"LpSolve[{{1, nan}}, {1}, {1, 1}, 0, precision->Rational]",
       "ERROR: a has an entry that is infinite or undefined"},
      {"LpSolve[{{1, 2}}, {-inf}, {1, 1}, 0]", "ERROR: b has an entry that is infinite or undefined"},
      {"VertEnum[{{1, 1}, {2}}, {0, 0}]",
       "ERROR: A is not a matrix: its rows must be lists of numbers of equal length"},
      {"VertEnum[{{1, 1}}, {0, 0}]", "ERROR: b must have one entry per row of A (1), not 2"},
      {"VertEnum[{{1, 1}}, {1}]",
       "ERROR: b must have no positive entry (the vertices listed are those of { x >= 0 : A x "
       "<= -b }); entry 1 is positive"},
      {"VertEnum[{{1, inf}}, {-1}]", "ERROR: A has an entry that is infinite or undefined"},
      {"LcpSolve[{{1, 2}}, {-1}]", "ERROR: a must be square: it has 1 rows and 2 columns"},
      {"LcpSolve[{{1}, {1, 2}}, {-1, -1}]",
       "ERROR: a is not a matrix: its rows must be lists of numbers of equal length"},
      {"LcpSolve[{{1}}, {-1, -1}, precision->Rational]",
       "ERROR: b must have one entry per row of a (1), not 2"},
      {"LcpSolve[{{inf}}, {-1}]", "ERROR: a has an entry that is infinite or undefined"},
      // An unevenly nested argument is taken element by element, and an
      // element that is no list is refused as such.
      {"LcpSolve[{{1}}, {{-1}, -1}]",
       "ERROR: LcpSolve[]: b must be a list of numbers\n"
       "Error occurred at element #2 during listed function call to LcpSolve"},
      {"VertEnum[{{{1}}, 1}, {-1}]",
       "ERROR: VertEnum[]: A is not a matrix: its rows must be lists of numbers of equal length\n"
       "Error occurred at element #2 during listed function call to VertEnum"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Error(std::string("x := ") + c.expression), c.result);
  }
}

}  // namespace
