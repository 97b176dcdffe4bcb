#include "pivoting/sparsecolumns.h"

#include <algorithm>

#include "foundation/rational.h"

template <class T>
gText SparseColumns<T>::BadDim::Message() const {
  return "Bad Dimension in SparseColumns";
}

// Two passes over A's rows (its storage is row by row): count each column's
// nonzeros, then place them; rows are met in increasing order, so each
// column's entries come out sorted.
template <class T>
SparseColumns<T>::SparseColumns(const gMatrix<T> &A)
    : minRow(A.MinRow()), maxRow(A.MaxRow()), minCol(A.MinCol()) {
  const int n = A.NumColumns();
  start.assign(static_cast<std::size_t>(n) + 1, 0);
  if (n == 0) return;
  for (int i = A.MinRow(); i <= A.MaxRow(); i++) {
    const T *a = &A(i, minCol);
    for (int j = 0; j < n; j++)
      if (a[j] != T(0)) start[j + 1]++;
  }
  for (int j = 0; j < n; j++) start[j + 1] += start[j];
  row.resize(start[n]);
  value.resize(start[n]);
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (int i = A.MinRow(); i <= A.MaxRow(); i++) {
    const T *a = &A(i, minCol);
    for (int j = 0; j < n; j++)
      if (a[j] != T(0)) {
        row[next[j]] = i;
        value[next[j]++] = a[j];
      }
  }
}

// A stable sort by column, then row, keeps each cell's entries in the order
// given, and they are summed in that order.
template <class T>
SparseColumns<T>::SparseColumns(int minRow_, int maxRow_, int minCol_, int maxCol,
                                std::vector<Entry> entries)
    : minRow(minRow_), maxRow(maxRow_), minCol(minCol_) {
  if (maxRow < minRow - 1 || maxCol < minCol - 1) throw BadDim();
  for (const Entry &e : entries)
    if (e.row < minRow || e.row > maxRow || e.col < minCol || e.col > maxCol) throw BadDim();
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &x, const Entry &y) {
    return x.col < y.col || (x.col == y.col && x.row < y.row);
  });
  const int n = maxCol - minCol + 1;
  start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t k = 0; k < entries.size();) {
    const int i = entries[k].row, j = entries[k].col;
    T sum(0);
    for (; k < entries.size() && entries[k].row == i && entries[k].col == j; k++)
      sum += entries[k].value;
    if (sum == T(0)) continue;
    row.push_back(i);
    value.push_back(sum);
    start[j - minCol + 1]++;
  }
  for (int j = 0; j < n; j++) start[j + 1] += start[j];
}

template <class T>
gMatrix<T> SparseColumns<T>::Dense() const {
  gMatrix<T> M(minRow, maxRow, minCol, MaxCol());
  for (int j = 0; j < NumColumns(); j++)
    for (std::size_t k = start[j]; k < start[j + 1]; k++) M(row[k], minCol + j) = value[k];
  return M;
}

// Columns are visited in increasing order, so each row's list comes out
// sorted.
template <class T>
const typename SparseColumns<T>::RowPattern &SparseColumns<T>::Rows() const {
  if (rowsMade) return rows;
  const int m = NumRows();
  rows.start.assign(static_cast<std::size_t>(std::max(m, 0)) + 1, 0);
  for (int r : row) rows.start[r - minRow + 1]++;
  for (int i = 0; i < m; i++) rows.start[i + 1] += rows.start[i];
  rows.column.resize(row.size());
  rows.value.resize(row.size());
  std::vector<std::size_t> next(rows.start.begin(), rows.start.end() - 1);
  for (int j = 0; j < NumColumns(); j++)
    for (std::size_t k = start[j]; k < start[j + 1]; k++) {
      const std::size_t at = next[row[k] - minRow]++;
      rows.column[at] = j;
      rows.value[at] = value[k];
    }
  rowsMade = true;
  return rows;
}

template struct SparseColumns<double>;
template struct SparseColumns<gRational>;
