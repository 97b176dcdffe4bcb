#ifndef PIVOTING_SPARSECOLUMNS_H
#define PIVOTING_SPARSECOLUMNS_H

// The nonzeros of a constraint matrix over rows minRow..maxRow and columns
// minCol..minCol + NumColumns() - 1, column by column.
//
// Column j's entries are [start[j - minCol], start[j - minCol + 1]) of row
// and value, in increasing row order, so that a sum over them is taken in
// the order a dense dot product over the rows takes it. Exact zeros are
// left out: adding a product with a zero factor to a partial sum changes no
// bit of it (such a sum never holds -0, and x + (+-0) == x otherwise), so a
// sum over the nonzeros alone equals the dense one to the bit, for finite
// operands.
//
// The same nonzeros row by row (the columns of each row, increasing) are
// made on first use of Rows(), for callers that follow the rows a change
// touches.
//
// Instantiated for double and gRational.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "foundation/gmatrix.h"
#include "foundation/gtext.h"

template <class T>
struct SparseColumns {
  class BadDim : public gException {
   public:
    gText Message() const override;
  };

  // One entry of a matrix given entry by entry.
  struct Entry {
    int row, col;
    T value;
  };

  // The nonzeros row by row: row i's columns (as offsets j - minCol) and
  // values are column[k] and value[k] for k in start[i - minRow] ..
  // start[i - minRow + 1], columns increasing.
  struct RowPattern {
    std::vector<std::size_t> start;
    std::vector<int> column;
    std::vector<T> value;
  };

  int minRow = 1, maxRow = 0;
  int minCol = 1;
  std::vector<std::size_t> start{0};
  std::vector<int> row;
  std::vector<T> value;

  explicit SparseColumns(const gMatrix<T> &A);
  // The matrix over the given bounds (maxRow = minRow - 1, maxCol =
  // minCol - 1 for none) with the given entries, in any order. Entries of
  // one cell are summed in the order given, from 0, as a dense matrix that
  // starts at 0 and adds them would hold them; cells that come to exactly 0
  // are left out. An entry outside the bounds, or bounds reversed by more
  // than one, throws BadDim.
  SparseColumns(int minRow, int maxRow, int minCol, int maxCol, std::vector<Entry> entries);

  int NumRows() const { return maxRow - minRow + 1; }
  int NumColumns() const { return static_cast<int>(start.size()) - 1; }
  int MaxCol() const { return minCol + NumColumns() - 1; }
  std::size_t First(int j) const { return start[j - minCol]; }
  std::size_t End(int j) const { return start[j - minCol + 1]; }
  std::size_t Nonzeros() const { return row.size(); }

  // The dense matrix with these entries (and 0 elsewhere).
  gMatrix<T> Dense() const;
  const RowPattern &Rows() const;

 private:
  mutable RowPattern rows;
  mutable bool rowsMade = false;
};

// Makes a vector of nonzeros (or their positions) at least need long, for
// a caller that writes it through its data up to need. Its storage grows
// by doubling, but its size only a little past need, so that the entries it
// holds beyond those written (each filled with a zero) stay few and the
// pages nothing writes are never touched.
template <class V>
void GrowTo(V &v, std::size_t need) {
  if (need <= v.size()) return;
  if (need > v.capacity()) v.reserve(std::max(need, 2 * v.capacity()));
  v.resize(std::min(v.capacity(), need + need / 8 + 16));
}

#endif  // PIVOTING_SPARSECOLUMNS_H
