#ifndef PIVOTING_SPARSECOLUMNS_H
#define PIVOTING_SPARSECOLUMNS_H

// The nonzeros of a constraint matrix, column by column.
//
// Column j's entries are [start[j - minCol], start[j - minCol + 1]) of row
// and value, in increasing row order, so that a sum over them is taken in
// the order a dense dot product over the rows takes it. Exact zeros are
// left out: adding a product with a zero factor to a partial sum changes no
// bit of it (such a sum never holds -0, and x + (+-0) == x otherwise), so a
// sum over the nonzeros alone equals the dense one to the bit, for finite
// operands.
//
// Instantiated for double and gRational.

#include <cstddef>
#include <vector>

#include "foundation/gmatrix.h"

template <class T>
struct SparseColumns {
  int minCol = 1;
  std::vector<std::size_t> start{0};
  std::vector<int> row;
  std::vector<T> value;

  explicit SparseColumns(const gMatrix<T> &A);

  int NumColumns() const { return static_cast<int>(start.size()) - 1; }
  std::size_t First(int j) const { return start[j - minCol]; }
  std::size_t End(int j) const { return start[j - minCol + 1]; }
};

#endif  // PIVOTING_SPARSECOLUMNS_H
