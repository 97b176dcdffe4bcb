#include "pivoting/btableau.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "foundation/gmisc.h"
#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "pivoting/tolerance.h"

template <class T>
gText BaseTableau<T>::BadPivot::Message() const {
  return "Bad Pivot in BaseTableau";
}

template <class T>
gText BaseTableau<T>::BadDim::Message() const {
  return "Bad Dimension in BaseTableau";
}

// No artificial columns: the same as an empty list of artificial rows.
template <class T>
TableauInterface<T>::TableauInterface(const gMatrix<T> &A_, const gVector<T> &b_)
    : TableauInterface(A_, gArray<int>(0), b_) {}

// In double only the nonzeros are kept; the exact tableau works from its
// own dense copy.
template <class T>
TableauInterface<T>::TableauInterface(const gMatrix<T> &A_, const gArray<int> &art,
                                      const gVector<T> &b_)
    : ownMatrix(nullptr),
      firstMatrixRow(A_.MinRow()),
      lastMatrixRow(A_.MaxRow()),
      firstMatrixCol(A_.MinCol()),
      lastMatrixCol(A_.MaxCol()),
      b(b_),
      basis(A_.MinRow(), A_.MaxRow(), A_.MinCol(), A_.MaxCol() + art.Length()),
      solution(A_.MinRow(), A_.MaxRow()),
      pivotCount(0),
      artificial(A_.MaxCol() + 1, A_.MaxCol() + art.Length()) {
  if constexpr (std::is_same_v<T, double>) {
    nonzeros = std::make_shared<const SparseColumns<T>>(A_);
  } else {
    A = std::make_shared<const gMatrix<T>>(A_);
    ownMatrix = A.get();
  }
  Start(art);
}

template <class T>
TableauInterface<T>::TableauInterface(std::shared_ptr<const SparseColumns<T>> A_,
                                      const gArray<int> &art, const gVector<T> &b_)
    : nonzeros(std::move(A_)),
      ownMatrix(nullptr),
      firstMatrixRow(nonzeros->minRow),
      lastMatrixRow(nonzeros->maxRow),
      firstMatrixCol(nonzeros->minCol),
      lastMatrixCol(nonzeros->MaxCol()),
      b(b_),
      basis(firstMatrixRow, lastMatrixRow, firstMatrixCol, lastMatrixCol + art.Length()),
      solution(firstMatrixRow, lastMatrixRow),
      pivotCount(0),
      artificial(lastMatrixCol + 1, lastMatrixCol + art.Length()) {
  if constexpr (!std::is_same_v<T, double>) {
    A = std::make_shared<const gMatrix<T>>(nonzeros->Dense());
    ownMatrix = A.get();
  }
  Start(art);
}

template <class T>
void TableauInterface<T>::Start(const gArray<int> &art) {
  ::Epsilon(eps1, kCoarseToleranceDigits);
  ::Epsilon(eps2, kFineToleranceDigits);
  for (int i = 1; i <= art.Length(); i++) artificial[lastMatrixCol + i] = art[art.First() + i - 1];
  CheckShapes();
}

// A right-hand side over other rows than A's, or an artificial column on a
// row A does not have, would make every later solve fail or read out of
// range; refuse them at construction.
template <class T>
void TableauInterface<T>::CheckShapes() const {
  if (b.First() != firstMatrixRow || b.Last() != lastMatrixRow) throw BadDim();
  for (int n = artificial.First(); n <= artificial.Last(); n++) {
    if (artificial[n] < firstMatrixRow || artificial[n] > lastMatrixRow) throw BadDim();
  }
}

template <class T>
TableauInterface<T> &TableauInterface<T>::operator=(const TableauInterface<T> &other) {
  if (this == &other) return *this;
  solution = other.solution;  // the only assignment that can fail: first
  A = other.A;
  nonzeros = other.nonzeros;
  ownMatrix = other.ownMatrix;
  firstMatrixRow = other.firstMatrixRow;
  lastMatrixRow = other.lastMatrixRow;
  firstMatrixCol = other.firstMatrixCol;
  lastMatrixCol = other.lastMatrixCol;
  b = other.b;
  basis = other.basis;
  pivotCount = other.pivotCount;
  artificial = other.artificial;
  return *this;
}

template <class T>
const gMatrix<T> &TableauInterface<T>::ConstraintMatrix() const {
  if (!A) {
    A = std::make_shared<const gMatrix<T>>(nonzeros->Dense());
    ownMatrix = A.get();
  }
  return *A;
}

// A matrix of the caller's that a derived tableau put in place of the
// tableau's own may change at any time: its nonzeros are made afresh at
// every call.
template <class T>
const SparseColumns<T> &TableauInterface<T>::Nonzeros() const {
  if (!nonzeros || A.get() != ownMatrix) nonzeros = std::make_shared<const SparseColumns<T>>(*A);
  return *nonzeros;
}

template <class T>
void TableauInterface<T>::GetColumn(int label, gVector<T> &out) const {
  if (IsArtificial(label)) {
    out = T(0);
    out[artificial[label]] = T(1);
  } else if (label >= firstMatrixCol && label <= lastMatrixCol) {
    // A caller's matrix is read as it is now; a vector of other bounds
    // gets the matrix's own error.
    if (A.get() != ownMatrix || !out.Check(b)) {
      ConstraintMatrix().GetColumn(label, out);
      return;
    }
    // The same values as the matrix column, without walking A's rows.
    const SparseColumns<T> &nz = Nonzeros();
    out = T(0);
    for (std::size_t k = nz.First(label); k < nz.End(label); k++) out[nz.row[k]] = nz.value[k];
  } else if (-label >= MinRow() && -label <= MaxRow()) {
    out = T(0);
    out[-label] = T(1);
  }
}

template <class T>
void TableauInterface<T>::GetColumnNonzeros(int label, std::vector<int> &rows,
                                            std::vector<T> &values) const {
  if (IsArtificial(label)) {
    rows.push_back(artificial[label]);
    values.push_back(T(1));
  } else if (label >= firstMatrixCol && label <= lastMatrixCol) {
    if (A.get() != ownMatrix) {  // a matrix that may have changed: read it
      for (int i = A->MinRow(); i <= A->MaxRow(); i++)
        if ((*A)(i, label) != T(0)) {
          rows.push_back(i);
          values.push_back((*A)(i, label));
        }
      return;
    }
    const SparseColumns<T> &nz = Nonzeros();
    for (std::size_t k = nz.First(label); k < nz.End(label); k++) {
      rows.push_back(nz.row[k]);
      values.push_back(nz.value[k]);
    }
  } else if (-label >= MinRow() && -label <= MaxRow()) {
    rows.push_back(-label);
    values.push_back(T(1));
  }
}

// One pass over the labels, a column label's entries straight from the
// shared column store. The hot loop reads through plain pointers.
template <class T>
void TableauInterface<T>::GetBasisNonzeros(int first, int m, std::vector<std::size_t> &start,
                                           std::vector<int> &rows, std::vector<T> &values) const {
  start.resize(static_cast<std::size_t>(m) + 1);
  start[0] = 0;
  if (A.get() != ownMatrix) {  // a matrix that may have changed: read it
    rows.clear();
    values.clear();
    for (int c = 0; c < m; c++) {
      GetColumnNonzeros(basis.Label(first + c), rows, values);
      start[c + 1] = rows.size();
    }
    for (int &r : rows) r -= first;
    return;
  }
  const SparseColumns<T> &nz = Nonzeros();
  const std::size_t *const columnStart = nz.start.data();
  const int *const columnRow = nz.row.data();
  const T *const columnValue = nz.value.data();
  // Each label range as its first label and its count, so that one
  // unsigned comparison tells whether a label lies in it (an empty range
  // holds none). The artificial labels follow A's columns.
  const auto InRange = [](int label, int firstLabel, unsigned count) {
    return static_cast<unsigned>(label) - static_cast<unsigned>(firstLabel) < count;
  };
  const int minCol = nz.minCol, firstColumn = firstMatrixCol, firstArtificial = artificial.First();
  const int firstSlack = -lastMatrixRow;
  const unsigned columns = static_cast<unsigned>(lastMatrixCol - firstMatrixCol + 1);
  const unsigned artificials = static_cast<unsigned>(artificial.Last() - firstArtificial + 1);
  const unsigned slacks = static_cast<unsigned>(lastMatrixRow - firstMatrixRow + 1);
  // The vectors grow only a little past what the columns read so far need
  // (GrowTo), and are cut to the entries written at the end.
  int *row = rows.data();
  T *value = values.data();
  std::size_t room = std::min(rows.size(), values.size());
  auto Grow = [&](std::size_t need) {
    GrowTo(rows, need);
    GrowTo(values, need);
    room = std::min(rows.size(), values.size());
    row = rows.data();
    value = values.data();
  };
  std::size_t *const end = start.data() + 1;
  std::size_t at = 0;
  for (int c = 0; c < m; c++) {
    const int label = basis.Label(first + c);
    if (InRange(label, firstColumn, columns)) {
      const std::size_t from = columnStart[label - minCol], to = columnStart[label - minCol + 1];
      if (at + (to - from) > room) Grow(at + (to - from));
      for (std::size_t k = from; k < to; k++, at++) {
        row[at] = columnRow[k] - first;
        value[at] = columnValue[k];
      }
    } else if (const bool isArtificial = InRange(label, firstArtificial, artificials);
               isArtificial || InRange(label, firstSlack, slacks)) {
      // A unit column: the artificial column's row, or the slack's.
      if (at + 1 > room) Grow(at + 1);
      row[at] = (isArtificial ? artificial[label] : -label) - first;
      value[at] = T(1);
      at++;
    }
    end[c] = at;
  }
  rows.resize(at);
  values.resize(at);
}

template <class T>
BFS<T> TableauInterface<T>::ColumnBFS() const {
  BFS<T> bfs;
  gVector<T> values(MinRow(), MaxRow());
  BasisVector(values);
  for (int label = MinCol(); label <= MaxCol(); label++) {
    if (IsBasic(label)) bfs.Set(label, values[Find(label)]);
  }
  return bfs;
}

template <class T>
BFS<T> TableauInterface<T>::FullBFS() const {
  BFS<T> bfs;
  gVector<T> values(MinRow(), MaxRow());
  BasisVector(values);
  for (int label = -MaxRow(); label <= -MinRow(); label++) {
    if (IsBasic(label)) bfs.Set(label, values[Find(label)]);
  }
  for (int label = MinCol(); label <= MaxCol(); label++) {
    if (IsBasic(label)) bfs.Set(label, values[Find(label)]);
  }
  return bfs;
}

template <class T>
T TableauInterface<T>::Epsilon(int which) const {
  if (which == 1) return eps1;
  if (which == 2) return eps2;
  throw BadDim();
}

template <class T>
void TableauInterface<T>::Dump(gOutput &out) const {
  gVector<T> values(MinRow(), MaxRow());
  BasisVector(values);
  out << "\nBasis:\n";
  basis.Dump(out);
  out << "\n" << values;
}

template class BaseTableau<double>;
template class BaseTableau<gRational>;
template class TableauInterface<double>;
template class TableauInterface<gRational>;
