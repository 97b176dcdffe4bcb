#include "pivoting/sparselu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A random m x m matrix by columns: a shuffled diagonal of weight diag
// (so that it is regular, and a fill-reducing order has work to do), each
// other entry nonzero with the given density, and, when nearSingular, its
// last column the sum of the first two plus 1e-9 on its diagonal's row.
struct Matrix {
  int m;
  std::vector<std::size_t> start;
  std::vector<int> row;
  std::vector<double> value;
  std::vector<double> dense;  // row-major

  Matrix(int size, double density, bool nearSingular, std::mt19937 &rng)
      : m(size), dense(static_cast<std::size_t>(size) * size, 0.0) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<int> perm(m);
    for (int i = 0; i < m; i++) perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int c = 0; c < m; c++)
      for (int r = 0; r < m; r++) {
        double x = unit(rng) < density ? unit(rng) * 2 - 1 : 0.0;
        if (perm[c] == r) x = 3 + unit(rng);
        At(r, c) = x;
      }
    if (nearSingular && m >= 3) {
      for (int r = 0; r < m; r++) At(r, m - 1) = At(r, 0) + At(r, 1);
      At(perm[m - 1], m - 1) += 1e-9;
    }
    Pack();
  }
  // The columns' nonzeros from the dense array.
  void Pack() {
    start.assign(1, 0);
    row.clear();
    value.clear();
    for (int c = 0; c < m; c++) {
      for (int r = 0; r < m; r++)
        if (At(r, c) != 0.0) {
          row.push_back(r);
          value.push_back(At(r, c));
        }
      start.push_back(row.size());
    }
  }
  double &At(int r, int c) { return dense[static_cast<std::size_t>(r) * m + c]; }
  double At(int r, int c) const { return dense[static_cast<std::size_t>(r) * m + c]; }
};

// A vector with about count entries other than +0, some of them -0, and
// occasionally everything but a few entries nonzero.
std::vector<double> SparseVector(int m, int count, std::mt19937 &rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> v(m, 0.0);
  for (int k = 0; k < count; k++) {
    const int i = static_cast<int>(rng() % m);
    v[i] = unit(rng) < 0.2 ? -0.0 : unit(rng) * 2 - 1;
  }
  return v;
}

bool SameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void ExpectScratchClean(const SparseLU<double>::Scratch &s, int m) {
  for (int i = 0; i < m; i++) {
    ASSERT_EQ(std::signbit(s.values[i]), false) << "position " << i;
    ASSERT_EQ(s.values[i], 0.0) << "position " << i;
    ASSERT_EQ(s.mark[i], 0) << "step " << i;
  }
  ASSERT_TRUE(s.positions.empty());
  for (const std::uint64_t word : s.pending) ASSERT_EQ(word, 0u);
  ASSERT_TRUE(s.visited.empty());
}

// The solve of a vector given with its nonzeros (listed with a few +0
// positions besides) agrees with the full one: the same bits wherever that
// is nonzero, a zero of either sign elsewhere, and an answer whose list
// holds each position once and covers its nonzeros, unless it is dense.
void ExpectListedSolveAgrees(const SparseLU<double> &lu, SparseLU<double>::Scratch &scratch,
                             const std::vector<double> &in, const std::vector<double> &want,
                             bool transposed, std::mt19937 &rng) {
  const int m = static_cast<int>(in.size());
  NonzeroList nz;
  nz.dense = false;
  std::vector<char> listed(m, 0);
  for (int i = 0; i < m; i++)
    if (in[i] != 0.0 || std::signbit(in[i]) || rng() % 8 == 0) {
      nz.at.push_back(i);
      listed[i] = 1;
    }
  std::shuffle(nz.at.begin(), nz.at.end(), rng);
  std::vector<double> got(in);
  if (transposed)
    lu.SolveT(got.data(), nz, scratch);
  else
    lu.Solve(got.data(), nz, scratch);
  ExpectScratchClean(scratch, m);
  std::fill(listed.begin(), listed.end(), 0);
  if (!nz.dense)
    for (const int i : nz.at) {
      ASSERT_TRUE(i >= 0 && i < m);
      ASSERT_EQ(listed[i], 0) << "position " << i << " listed twice";
      listed[i] = 1;
    }
  for (int i = 0; i < m; i++) {
    if (want[i] == 0.0) {
      ASSERT_EQ(got[i], 0.0) << "position " << i;
      continue;
    }
    ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(double)), 0) << "position " << i;
    ASSERT_TRUE(nz.dense || listed[i]) << "position " << i << " not listed";
  }
}

}  // namespace

// The solves that visit only the steps their vector reaches answer to the
// bit (the signs of zeros included) as the full sweeps, and those given the
// vector's nonzeros agree with them, on vectors from one
// entry to dense (so that they switch to the sweep at the start or on the
// way), on sparse matrices, on ones that end densely, and on nearly
// singular ones; one scratch serves every solve and is left clean. The
// answers solve the system: the residual is small beside the matrix and
// the answer.
TEST(SparseLU, ReachedSolvesAreTheSweepsToTheBit) {
  struct Shape {
    int m;
    double density;
    bool nearSingular;
  };
  for (const Shape shape : {Shape{1, 0.0, false}, Shape{7, 0.2, false}, Shape{80, 0.01, false},
                            Shape{200, 0.005, false}, Shape{200, 0.03, false}, Shape{600, 0.002, false},
                            Shape{60, 0.4, false}, Shape{120, 0.01, true}}) {
    for (unsigned seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(testing::Message() << shape.m << " rows, density " << shape.density
                                      << (shape.nearSingular ? ", nearly singular" : "")
                                      << ", seed " << seed);
      std::mt19937 rng(seed * 7919 + shape.m);
      const Matrix M(shape.m, shape.density, shape.nearSingular, rng);
      const int m = M.m;
      SparseLU<double> lu;
      SparseLU<double>::Scratch scratch;
      ASSERT_TRUE(lu.Factor(m, M.start, M.row, M.value, scratch));
      const int share = SparseLU<double>::kSweepShare;
      for (int count : {1, 2, 3, m / (2 * share) + 1, m / share, m / share + 1, m / 4, m}) {
        for (int transposed = 0; transposed < 2; transposed++) {
          const std::vector<double> in = SparseVector(m, count, rng);
          std::vector<double> got(in), want(in);
          if (transposed) {
            lu.SolveT(got.data(), scratch);
            lu.SolveTSweep(want.data(), scratch);
          } else {
            lu.Solve(got.data(), scratch);
            lu.SolveSweep(want.data(), scratch);
          }
          ASSERT_TRUE(SameBits(got, want)) << count << " entries, transposed " << transposed;
          ExpectScratchClean(scratch, m);
          ExpectListedSolveAgrees(lu, scratch, in, want, transposed, rng);
          // M got = in (or got M = in).
          double scale = 0;
          for (double x : got) scale = std::fmax(scale, std::fabs(x));
          for (int i = 0; i < m; i++) {
            long double sum = 0;
            for (int j = 0; j < m; j++)
              sum += static_cast<long double>(transposed ? M.At(j, i) : M.At(i, j)) * got[j];
            EXPECT_NEAR(static_cast<double>(sum), in[i], 1e-12 * (1 + 5 * scale))
                << "row " << i << ", transposed " << transposed;
          }
        }
      }
    }
  }
}

// Singular matrices are refused, and the scratch serves a regular one next.
TEST(SparseLU, RefusesSingularMatricesAndFactorsTheNext) {
  std::mt19937 rng(5);
  Matrix singular(40, 0.05, false, rng);
  // Column 3 a copy of column 5.
  for (int r = 0; r < 40; r++) singular.At(r, 3) = singular.At(r, 5);
  singular.Pack();
  SparseLU<double> lu;
  SparseLU<double>::Scratch scratch;
  EXPECT_FALSE(lu.Factor(40, singular.start, singular.row, singular.value, scratch));
  const Matrix regular(40, 0.05, false, rng);
  ASSERT_TRUE(lu.Factor(40, regular.start, regular.row, regular.value, scratch));
  std::vector<double> v(40, 0.0);
  v[7] = 1;
  lu.Solve(v.data(), scratch);
  for (int i = 0; i < 40; i++) {
    double sum = 0;
    for (int j = 0; j < 40; j++) sum += regular.At(i, j) * v[j];
    EXPECT_NEAR(sum, i == 7 ? 1.0 : 0.0, 1e-12);
  }
}

// Sorting a list of distinct positions gives std::sort's order, for lists
// sorted by comparison (short, or spread over many words) and through the
// bit scratch (long), which must be clean for the next list.
TEST(NonzeroList, SortsDistinctPositions) {
  std::mt19937 rng(11);
  NonzeroList list;
  for (const int m : {1, 63, 64, 65, 700, 5000}) {
    for (const int count : {0, 1, 15, 16, 40, 300, 5000}) {
      if (count > m) continue;
      std::vector<int> all(m);
      for (int i = 0; i < m; i++) all[i] = i;
      std::shuffle(all.begin(), all.end(), rng);
      list.at.assign(all.begin(), all.begin() + count);
      std::vector<int> expected = list.at;
      std::sort(expected.begin(), expected.end());
      list.Sort(m);
      EXPECT_EQ(list.at, expected) << "m " << m << ", " << count << " positions";
    }
  }
}
