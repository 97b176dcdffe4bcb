#include "pivoting/sparsecolumns.h"

#include "foundation/rational.h"

// Two passes over A's rows (its storage is row by row): count each column's
// nonzeros, then place them; rows are met in increasing order, so each
// column's entries come out sorted.
template <class T>
SparseColumns<T>::SparseColumns(const gMatrix<T> &A) : minCol(A.MinCol()) {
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

template struct SparseColumns<double>;
template struct SparseColumns<gRational>;
