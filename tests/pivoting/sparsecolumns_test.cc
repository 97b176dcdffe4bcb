#include "pivoting/sparsecolumns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "foundation/rational.h"

namespace {

using Entries = std::vector<SparseColumns<double>::Entry>;

bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// The entries a matrix given cell by cell ends with, column by column.
struct Expected {
  int row, col;
  double value;
};

void ExpectColumns(const SparseColumns<double> &A, const std::vector<Expected> &want) {
  std::size_t k = 0;
  for (int j = A.minCol; j <= A.MaxCol(); j++)
    for (std::size_t p = A.First(j); p < A.End(j); p++, k++) {
      ASSERT_LT(k, want.size()) << "column " << j;
      EXPECT_EQ(A.row[p], want[k].row) << "column " << j;
      EXPECT_EQ(j, want[k].col);
      EXPECT_TRUE(SameBits(A.value[p], want[k].value)) << A.value[p] << " at " << j;
    }
  EXPECT_EQ(k, want.size());
}

}  // namespace

// Given entry by entry, in any order: each column's entries come out by
// row, the entries of one cell summed in the order given (as a dense matrix
// adding them from 0 would hold them), and cells that come to 0 left out.
TEST(SparseColumns, EntriesSummedPerCellInTheOrderGiven) {
  struct Case {
    const char *what;
    Entries entries;
    std::vector<Expected> want;
  };
  const double third = 1.0 / 3.0;
  const Case cases[] = {
      {"none", {}, {}},
      {"rows sorted within a column",
       {{3, 2, 5.0}, {0, 2, 1.5}, {2, 1, -4.0}},
       {{2, 1, -4.0}, {0, 2, 1.5}, {3, 2, 5.0}}},
      {"a cell summed in order",
       {{1, 3, 0.1}, {0, 1, 2.0}, {1, 3, 0.2}, {1, 3, third}},
       {{0, 1, 2.0}, {1, 3, (0.1 + 0.2) + third}}},
      {"a cell that cancels, and an exact zero",
       {{1, 1, 2.5}, {2, 2, 0.0}, {1, 1, -2.5}, {3, 3, 7.0}},
       {{3, 3, 7.0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const SparseColumns<double> A(0, 3, 1, 3, c.entries);
    EXPECT_EQ(A.NumRows(), 4);
    EXPECT_EQ(A.NumColumns(), 3);
    EXPECT_EQ(A.Nonzeros(), c.want.size());
    ExpectColumns(A, c.want);
  }
}

TEST(SparseColumns, EntriesOutsideTheBoundsAreRefused) {
  const Entries outside[] = {{{4, 1, 1.0}}, {{-1, 1, 1.0}}, {{1, 0, 1.0}}, {{1, 4, 1.0}}};
  for (const Entries &e : outside)
    EXPECT_THROW(SparseColumns<double>(0, 3, 1, 3, e), SparseColumns<double>::BadDim);
  EXPECT_THROW(SparseColumns<double>(2, 0, 1, 3, {}), SparseColumns<double>::BadDim);
  const SparseColumns<double> empty(1, 0, 1, 0, {});
  EXPECT_EQ(empty.NumRows(), 0);
  EXPECT_EQ(empty.NumColumns(), 0);
}

// A random matrix with bounds that do not start at 1: its nonzeros, taken
// from the dense matrix or given entry by entry, are the same; the dense
// matrix made back from them is the one they came from; and the row
// pattern lists, row by row, exactly the columns holding a nonzero there.
TEST(SparseColumns, DenseEntriesAndRowsAgree) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 10; trial++) {
    const int rows = 1 + static_cast<int>(rng() % 9), cols = 1 + static_cast<int>(rng() % 9);
    gMatrix<gRational> M(-2, rows - 3, 4, cols + 3);
    std::vector<SparseColumns<gRational>::Entry> entries;
    for (int i = M.MinRow(); i <= M.MaxRow(); i++)
      for (int j = M.MinCol(); j <= M.MaxCol(); j++) {
        M(i, j) = rng() % 3 == 0 ? gRational(static_cast<long>(rng() % 7) - 3, 2L) : gRational(0);
        entries.push_back({i, j, M(i, j)});
      }
    const SparseColumns<gRational> fromDense(M), fromEntries(M.MinRow(), M.MaxRow(), M.MinCol(),
                                                            M.MaxCol(), entries);
    EXPECT_EQ(fromDense.minRow, M.MinRow());
    EXPECT_EQ(fromDense.maxRow, M.MaxRow());
    EXPECT_EQ(fromDense.MaxCol(), M.MaxCol());
    EXPECT_EQ(fromDense.start, fromEntries.start);
    EXPECT_EQ(fromDense.row, fromEntries.row);
    EXPECT_TRUE(fromDense.value == fromEntries.value);
    const gMatrix<gRational> back = fromDense.Dense();
    ASSERT_EQ(back.MinRow(), M.MinRow());
    ASSERT_EQ(back.MaxRow(), M.MaxRow());
    ASSERT_EQ(back.MinCol(), M.MinCol());
    ASSERT_EQ(back.MaxCol(), M.MaxCol());
    for (int i = M.MinRow(); i <= M.MaxRow(); i++)
      for (int j = M.MinCol(); j <= M.MaxCol(); j++)
        EXPECT_EQ(back(i, j), M(i, j)) << "trial " << trial << ", " << i << ", " << j;

    const auto &pattern = fromDense.Rows();
    for (int i = M.MinRow(); i <= M.MaxRow(); i++) {
      std::vector<int> want, got;
      for (int j = M.MinCol(); j <= M.MaxCol(); j++)
        if (M(i, j) != gRational(0)) want.push_back(j - M.MinCol());
      for (std::size_t k = pattern.start[i - M.MinRow()]; k < pattern.start[i - M.MinRow() + 1]; k++)
        got.push_back(pattern.column[k]);
      EXPECT_EQ(got, want) << "trial " << trial << ", row " << i;
    }
  }
}
