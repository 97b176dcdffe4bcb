// Cross-check of the vertex enumeration against lrs on random game
// polytopes {y >= 0, A y <= 1}: the sets of vertices must agree, exactly in
// rational arithmetic and within 1e-9 in double (the enumeration may list a
// vertex more than once, lrs lists it once).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/rational.h"
#include "pivoting/vertenum.h"
#include "support/lrs.h"
#include "support/oracle.h"
#include "support/pivotwatch.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using Q = gRational;
using Matrix = std::vector<std::vector<int>>;

std::string Canonical(const Q &x) {
  std::string s = static_cast<const char *>(IntegerToText(x.Numerator()));
  if (x.Denominator() != 1) s += "/" + std::string(static_cast<const char *>(IntegerToText(x.Denominator())));
  return s;
}

// The vertices lrs finds for {y >= 0, A y <= 1}, each as its coordinates in
// lrs's lowest-terms text.
std::set<std::vector<std::string>> LrsVertices(const Matrix &A, const std::string &dir) {
  const int n = static_cast<int>(A[0].size());
  const std::string input = dir + "/p.ine";
  oracle::WriteLrsPolytope(input, A);
  return oracle::LrsVertices(input, n);
}

template <class T>
gList<gVector<T>> OurVertices(const Matrix &A) {
  const int m = static_cast<int>(A.size()), n = static_cast<int>(A[0].size());
  gMatrix<T> M(m, n);
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= n; j++) M(i, j) = T(A[i - 1][j - 1]);
  gVector<T> b(1, m);
  b = T(-1);
  TestStatus status;
  VertEnum<T> ve(M, b, status);
  gList<gVector<T>> points;
  ve.Vertices(points);
  return points;
}

double ToDouble(const std::string &s) {
  const std::size_t slash = s.find('/');
  if (slash == std::string::npos) return std::atof(s.c_str());
  return std::atof(s.substr(0, slash).c_str()) / std::atof(s.substr(slash + 1).c_str());
}

// Random game matrices: entries 1..9, or drawn from a few values so that
// many vertices are degenerate.
std::vector<Matrix> Instances() {
  std::mt19937 rng(20240611u);
  std::vector<Matrix> out;
  for (int trial = 0; trial < 240; trial++) {
    const int m = 2 + static_cast<int>(rng() % 7), n = 2 + static_cast<int>(rng() % 7);
    const int top = (trial % 3 == 0) ? 9 : (trial % 3 == 1 ? 3 : 2);
    Matrix A(m, std::vector<int>(n));
    for (auto &row : A)
      for (int &a : row) a = 1 + static_cast<int>(rng() % top);
    out.push_back(A);
  }
  return out;
}

class VertEnumOracle : public testing::Test {
 protected:
  void SetUp() override {
    ZEM_REQUIRE_TOOL("lrs", "lrslib");
    ASSERT_FALSE(dir.Path().empty());
  }
  // Every pivot's tableau consistent, and some pivots made.
  void TearDown() override {
    if (!IsSkipped()) {
      EXPECT_GT(CheckEveryPivot::Checks(), 0);
    }
  }
  oracle::ScratchDir dir{"vertenum_oracle_"};
  const CheckEveryPivot checks;
};

TEST_F(VertEnumOracle, ExactVerticesEqualLrs) {
  for (const Matrix &A : Instances()) {
    const auto expected = LrsVertices(A, dir.Path());
    ASSERT_FALSE(expected.empty());
    std::set<std::vector<std::string>> ours;
    gList<gVector<Q>> points = OurVertices<Q>(A);
    for (int k = 1; k <= points.Length(); k++) {
      std::vector<std::string> p;
      for (int j = points[k].First(); j <= points[k].Last(); j++) p.push_back(Canonical(points[k][j]));
      ours.insert(p);
    }
    EXPECT_EQ(ours, expected) << A.size() << "x" << A[0].size() << " matrix";
  }
}

TEST_F(VertEnumOracle, DoubleVerticesMatchLrs) {
  for (const Matrix &A : Instances()) {
    const auto exact = LrsVertices(A, dir.Path());
    std::vector<std::vector<double>> expected;
    for (const auto &p : exact) {
      std::vector<double> q;
      for (const auto &x : p) q.push_back(ToDouble(x));
      expected.push_back(q);
    }
    gList<gVector<double>> points = OurVertices<double>(A);
    // Every point of ours is a vertex of lrs, and every vertex is found.
    std::vector<bool> found(expected.size(), false);
    for (int k = 1; k <= points.Length(); k++) {
      bool matched = false;
      for (std::size_t e = 0; e < expected.size(); e++) {
        bool close = true;
        for (int j = points[k].First(); j <= points[k].Last() && close; j++)
          close = std::fabs(points[k][j] - expected[e][j - 1]) < 1e-9;
        if (close) {
          found[e] = matched = true;
          break;
        }
      }
      EXPECT_TRUE(matched) << "a point that is no vertex, " << A.size() << "x" << A[0].size();
    }
    for (std::size_t e = 0; e < expected.size(); e++)
      EXPECT_TRUE(found[e]) << "vertex " << e << " missed, " << A.size() << "x" << A[0].size();
  }
}

}  // namespace
