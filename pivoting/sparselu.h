#ifndef PIVOTING_SPARSELU_H
#define PIVOTING_SPARSELU_H

// A sparse LU factorisation of a square matrix M (m x m, given by its
// columns), in a fill-reducing pivot order.
//
// Elimination step k (k = 0 .. m-1) pivots on the entry p_k = M(r_k, c_k)
// of the active submatrix (the rows and columns not yet pivoted):
//
//   (1)  for every active row r != r_k with M(r, c_k) != 0:
//          l = M(r, c_k) / p_k,   row r  -=  l * row r_k;
//
// the multipliers (r, l) form the column L_k, and what is left of row r_k
// (its entries in the columns pivoted later) the row U_k. Writing E_k for
// the elimination (1), E_{m-1} ... E_0 M = U~, where row r_k of U~ holds
// p_k at column c_k and U_k elsewhere. Hence, for M x = a,
//
//   (2)  a := E_{m-1} ... E_0 a,   then for k = m-1 .. 0:
//          x[c_k] = (a[r_k] - sum over (c, u) in U_k of u x[c]) / p_k,
//
// and for y M = c (y a row vector), with w U~ = c and y = w E_{m-1} ... E_0,
//
//   (3)  for k = 0 .. m-1: w[r_k] = (c[c_k] - sum over j < k of
//          w[r_j] U~(r_j, c_k)) / p_k;   then for k = m-1 .. 0:
//          y[r_k] = w[r_k] - sum over (r, l) in L_k of l y[r].
//
// Each sum of (2) and (3) is taken by scattering from the entries already
// known (U by columns for (2), U by rows and L by rows for (3)), so every
// solve touches only the factor entries that meet a nonzero of its vector.
//
// Pivot order: Markowitz's rule with threshold partial pivoting. Among the
// active entries of smallest Markowitz cost (rowcount - 1)(colcount - 1)
// found in a short search over the sparsest columns and rows, an entry is
// acceptable when it is at least kThreshold times the largest entry of its
// row in magnitude (a column singleton always is: pivoting on it changes no
// other active row). Singletons thus come first, and the triangular parts of
// a basis (slack columns, the unit structure of sequence forms) cost no
// fill. Ties keep the first entry found, so the order depends only on M.
//
// Dense end. Once the active submatrix is dense it is eliminated densely
// with partial pivoting, column by column (steps denseFirst .. m-1), and
// its part of L and U is kept as dense triangles, so that the solves run
// over it without index arrays; their operations, and their order, are
// those of the sparse lists.
//
// A matrix with no nonzero entry left in the active submatrix at some step
// is singular; Factor then reports it and the object is unusable until the
// next successful Factor.
//
// Instantiated for double.

#include <cstddef>
#include <vector>

template <class T>
class SparseLU {
 public:
  // Factorises the m x m matrix whose column c holds the entries
  // (row[k], value[k]) for k in [start[c], start[c + 1]), rows 0-based.
  // False when the matrix is singular (a step finds no nonzero pivot).
  bool Factor(int m, const std::vector<std::size_t> &start, const std::vector<int> &row,
              const std::vector<T> &value);

  // v := M^-1 v and v := v M^-1, v over the m positions, work scratch of
  // 2m entries. Row indices of M index the input of Solve and the output of
  // SolveT; column indices the other side.
  void Solve(T *v, T *work) const;
  void SolveT(T *v, T *work) const;

  // Off-diagonal entries of L and U plus the m pivots.
  std::size_t Nonzeros() const {
    return lIndex.size() + uIndex.size() + pivotRow.size() + denseNonzeros;
  }
  int Size() const { return static_cast<int>(pivotRow.size()); }

  static constexpr double kThreshold = 0.1;
  // Lines (columns or rows) examined after the first acceptable entry.
  static constexpr int kSearchLines = 4;

 private:
  void Clear();
  // Builds the row-wise L and the column-wise U from the step-wise lists.
  void Transpose(int m);
  // Eliminates the active rest densely from step first on; false when it is
  // singular.
  bool FactorDense(int m, int first, const std::vector<std::vector<int>> &rowCols,
                   const std::vector<std::vector<T>> &rowVals,
                   const std::vector<std::vector<int>> &colRows);
  // The dense end of Solve and SolveT (see Factor).
  void DenseSolve(T *v, T *work, T *block) const;
  void DenseSolveT(T *v, T *work, T *block) const;

  std::vector<int> pivotRow, pivotCol;
  std::vector<T> pivotValue;
  // Step k's multipliers L_k: rows lIndex, values lValue over [lStart[k], lStart[k+1]).
  std::vector<std::size_t> lStart;
  std::vector<int> lIndex;
  std::vector<T> lValue;
  // Step k's row U_k: columns uIndex, values uValue over [uStart[k], uStart[k+1]).
  std::vector<std::size_t> uStart;
  std::vector<int> uIndex;
  std::vector<T> uValue;
  // L by rows: row r's multipliers at [lRowStart[r], lRowStart[r+1]), each
  // with the pivot row of its step.
  std::vector<std::size_t> lRowStart;
  std::vector<int> lRowTarget;
  std::vector<T> lRowValue;
  // U by columns: step k's column c_k, entries (r_j, u) of the rows j < k.
  std::vector<std::size_t> uColStart;
  std::vector<int> uColRow;
  std::vector<T> uColValue;
  // The dense end: its n steps, the rows and columns pivoted at each; L's
  // column q (rows i > q) at lDenseCol[q n + i] and its row i (columns
  // q < i) at lDenseRow[i n + q]; U's row q (columns j > q) at
  // uDenseRow[q n + j] and its column q (rows i < q) at uDenseCol[q n + i].
  // The sparse lists hold none of these entries.
  int denseFirst = 0, denseSize = 0;
  std::size_t denseNonzeros = 0;
  std::vector<int> denseRows, denseCols;
  std::vector<T> lDenseCol, lDenseRow, uDenseRow, uDenseCol;
};

#endif  // PIVOTING_SPARSELU_H
