#include "pivoting/ludecomp.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/gstream.h"
#include "pivoting/btableau.h"

template <class T>
gText LUdecomp<T>::BadPivot::Message() const {
  return "Bad Pivot in LUdecomp";
}

template <class T>
gText LUdecomp<T>::BadDim::Message() const {
  return "Bad Dimension in LUdecomp";
}

template <class T>
gText LUdecomp<T>::BadCount::Message() const {
  return "Bad Reference count in LUdecomp";
}

//--------------------------------------------------------------------------
// Eta files
//--------------------------------------------------------------------------

namespace {

// The positions 0 .. m - 1, for a range-for.
struct AllPositions {
  struct Position {
    int i;
    int operator*() const { return i; }
    Position &operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Position &other) const { return i != other.i; }
  };
  int m;
  Position begin() const { return {0}; }
  Position end() const { return {m}; }
  std::size_t size() const { return static_cast<std::size_t>(m); }
};

}  // namespace

template <class T>
template <class Positions>
void LUdecomp<T>::EtaFile::AppendAt(int c, const T *v, const Positions &positions) {
  column.push_back(c);
  diagonal.push_back(v[c]);
  if constexpr (std::is_same_v<T, double> && !std::is_same_v<Positions, AllPositions>) {
    // Every position listed is written and only the nonzeros off the pivot
    // are counted, so that the kept entries cost no branch each. (A dense
    // column keeps its branch, which then mostly goes one way, rather than
    // writing every row.)
    std::size_t kept = index.size();
    index.resize(kept + positions.size());
    value.resize(kept + positions.size());
    for (const int f : positions) {
      index[kept] = f;
      value[kept] = v[f];
      kept += (f != c) & (v[f] != T(0));
    }
    index.resize(kept);
    value.resize(kept);
  } else {
    for (const int f : positions) {
      if (f != c && v[f] != T(0)) {
        index.push_back(f);
        value.push_back(v[f]);
      }
    }
  }
  Close(c);
}

template <class T>
void LUdecomp<T>::EtaFile::Append(int c, const T *v, int m) {
  AppendAt(c, v, AllPositions{m});
}

template <class T>
void LUdecomp<T>::EtaFile::Append(int c, const T *v, const std::vector<int> &nonzeros) {
  AppendAt(c, v, nonzeros);
}

template <class T>
void LUdecomp<T>::EtaFile::Append(int c, const T &diag, const std::vector<std::pair<int, T>> &off) {
  column.push_back(c);
  diagonal.push_back(diag);
  for (const auto &[f, x] : off) {
    if (x != T(0)) {
      index.push_back(f);
      value.push_back(x);
    }
  }
  Close(c);
}

template <class T>
void LUdecomp<T>::EtaFile::Close(int c) {
  if (chainLimit >= 0) {
    const int eta = Count() - 1;
    const bool chain = index.size() - start.back() <= static_cast<std::size_t>(chainLimit);
    for (std::size_t k = start.back(); chain && k < index.size(); k++) {
      const int f = index[k];
      if (f >= static_cast<int>(newestLink.size())) newestLink.resize(f + 1, -1);
      linkEta.push_back(eta);
      olderLink.push_back(newestLink[f]);
      newestLink[f] = static_cast<int>(linkEta.size()) - 1;
    }
  }
  start.push_back(index.size());
  const std::size_t from = start[start.size() - 2], count = index.size() - from;
  int first = 0, last = 0;
  if (count > 0) {
    first = index[from];
    last = index.back() + 1;
  }
  const std::size_t span = static_cast<std::size_t>(last - first) - (first <= c && c < last);
  runFirst.push_back(first);
  runLast.push_back(span == count ? last : -1);
}

template <class T>
void LUdecomp<T>::EtaFile::Clear() {
  column.clear();
  diagonal.clear();
  start.assign(1, 0);
  index.clear();
  value.clear();
  runFirst.clear();
  runLast.clear();
  linkEta.clear();
  olderLink.clear();
  std::fill(newestLink.begin(), newestLink.end(), -1);
}

//--------------------------------------------------------------------------
// Construction
//--------------------------------------------------------------------------

template <class T>
LUdecomp<T>::LUdecomp(const TableauInterface<T> &owner_, int frequency)
    : owner(owner_),
      minRow(owner_.GetBasis().MinRow()),
      rows(owner_.GetBasis().MaxRow() - owner_.GetBasis().MinRow() + 1),
      node(std::make_shared<Factors>(rows)),
      updateColumn(owner_.GetBasis().MinRow(), owner_.GetBasis().MaxRow()),
      work(static_cast<std::size_t>(rows)),
      generation(0),
      solves(0),
      refactorFrequency(frequency),
      updateCount(0),
      operationCount(0),
      baseNonzeros(0),
      refactorOnGrowth(false),
      prepared(false),
      preparedRow(0),
      preparedLabel(0),
      preparedColumn(nullptr) {
  operationCount = StartCount();
}

template <class T>
LUdecomp<T>::LUdecomp(const LUdecomp<T> &other, const TableauInterface<T> &owner_)
    : owner(owner_),
      minRow(owner_.GetBasis().MinRow()),
      rows(owner_.GetBasis().MaxRow() - owner_.GetBasis().MinRow() + 1),
      node(std::make_shared<Factors>(rows)),
      updateColumn(owner_.GetBasis().MinRow(), owner_.GetBasis().MaxRow()),
      work(static_cast<std::size_t>(rows)),
      generation(0),
      solves(0),
      refactorFrequency(other.refactorFrequency),
      updateCount(other.updateCount),
      operationCount(other.operationCount),
      baseNonzeros(other.baseNonzeros + other.UpdateNonzeros()),
      refactorOnGrowth(other.refactorOnGrowth),
      prepared(false),
      preparedRow(0),
      preparedLabel(0),
      preparedColumn(nullptr) {
  node->parent = other.node;
  node->parentIdentity = other.owner.GetBasis().IsIdentity();
}

template <class T>
LUdecomp<T> &LUdecomp<T>::operator=(const LUdecomp<T> &other) {
  if (this == &other) return *this;
  if (NumCopies() > 0) throw BadCount();
  auto fresh = std::make_shared<Factors>(rows);
  fresh->parent = other.node;
  fresh->parentIdentity = other.owner.GetBasis().IsIdentity();
  node = std::move(fresh);
  NewFactors();
  refactorFrequency = other.refactorFrequency;
  updateCount = other.updateCount;
  operationCount = other.operationCount;
  baseNonzeros = other.baseNonzeros + other.UpdateNonzeros();
  refactorOnGrowth = other.refactorOnGrowth;
  prepared = false;
  return *this;
}

template <class T>
std::atomic<long> LUdecomp<T>::destroyedWithCopies{0};

template <class T>
LUdecomp<T>::~LUdecomp() noexcept {
  if (NumCopies() > 0) ++destroyedWithCopies;
}

//--------------------------------------------------------------------------
// Factorisation
//--------------------------------------------------------------------------

template <class T>
std::int64_t LUdecomp<T>::StartCount() const {
  std::int64_t m = rows;
  return (m - 1) * m * (2 * m - 1) / 6;
}

template <class T>
bool LUdecomp<T>::RefactorDue(std::int64_t k) const {
  std::int64_t m = rows;
  return (k * m + 2 * m * m) * k > k * m + operationCount + 2 * m * m;
}

template <class T>
bool LUdecomp<T>::EtasOutgrowFactors() const {
  return UpdateNonzeros() > baseNonzeros + static_cast<std::size_t>(rows);
}

template <class T>
void LUdecomp<T>::CheckFresh() const {
  if (NumCopies() > 0) throw BadCount();
}

// The basis matrix M, column c the constraint column of the label basis row
// c holds, is factorised by Gaussian elimination with partial pivoting: at
// step q the pivot is the first row (in the current order) of largest
// square in column q, row q first; rows q and p are exchanged; the pivot
// row is divided by the pivot, and each row r below with a nonzero
// multiplier M(r,q) loses M(q,c) M(r,q) in every column c > q.
//
// A sparse basis is eliminated on rows of nonzeros, a dense one on a dense
// array. The two give the same factors to the bit: every nonzero gets the
// same operations in the same order, and the dense elimination's further
// operations all have an exact-zero factor, which changes no nonzero.
template <class T>
void LUdecomp<T>::FactorBasis(Factors &f) const {
  const int m = rows;
  Columns &columns = basisColumns;
  owner.GetBasisNonzeros(minRow, m, columns.start, columns.row, columns.value);
  if (refactorOnGrowth)
    FactorOrdered(columns, f);
  else if (static_cast<double>(columns.row.size()) > kDenseShare * m * m)
    FactorDense(columns, f);
  else
    FactorSparse(columns, f);
}

template <class T>
void LUdecomp<T>::FactorDense(const Columns &columns, Factors &f) const {
  const int m = rows;
  // M is row-major: M[r * m + c] is row r, column c.
  std::vector<T> M(static_cast<std::size_t>(m) * m);
  for (int c = 0; c < m; c++)
    for (std::size_t k = columns.start[c]; k < columns.start[c + 1]; k++)
      M[static_cast<std::size_t>(columns.row[k]) * m + c] = columns.value[k];

  std::vector<T> eta(m);
  for (int q = 0; q < m; q++) {
    int p = q;
    T best = M[q * m + q];
    if (best < T(0)) best = -best;
    for (int r = q + 1; r < m; r++) {
      T x = M[r * m + q];
      if (best * best < x * x) {
        p = r;
        best = x;
      }
    }
    f.pivotRows.push_back(p);
    if (p != q) {
      for (int c = 0; c < m; c++) std::swap(M[q * m + c], M[p * m + c]);
    }
    const T pivot = M[q * m + q];
    if (pivot == T(0)) throw BadPivot();

    for (int r = 0; r < m; r++) eta[r] = T(0);
    eta[q] = T(1) / pivot;
    for (int r = q + 1; r < m; r++) eta[r] = -M[r * m + q] / pivot;
    f.lower.Append(q, eta.data(), m);

    for (int c = q + 1; c < m; c++) M[q * m + c] = M[q * m + c] / pivot;
    for (int r = q + 1; r < m; r++) {
      const T multiplier = M[r * m + q];
      if (multiplier == T(0)) continue;
      for (int c = q + 1; c < m; c++) M[r * m + c] = M[r * m + c] - M[q * m + c] * multiplier;
      M[r * m + q] = T(0);
    }
    M[q * m + q] = T(1);
  }

  for (int c = 0; c < m; c++) {
    for (int r = 0; r < m; r++) eta[r] = M[r * m + c];
    f.upper.Append(c, eta.data(), m);
  }
}

namespace {

// One row of the sparse elimination: its nonzeros, in no order.
template <class T>
struct SparseRow {
  std::vector<int> col;
  std::vector<T> val;
  int Find(int c) const {
    for (std::size_t k = 0; k < col.size(); k++)
      if (col[k] == c) return static_cast<int>(k);
    return -1;
  }
  void Erase(int k) {
    col[k] = col.back();
    val[k] = val.back();
    col.pop_back();
    val.pop_back();
  }
};

// Subtracts multiplier times the pivot row (already divided by the pivot)
// from each row below, dropping its entry in column q and recording each
// new nonzero's row in holders; where is -1 everywhere before and after.
template <class T>
void EliminateBelow(std::vector<SparseRow<T>> &M, const SparseRow<T> &pivotRow, int q,
                    const std::vector<std::pair<int, T>> &below, std::vector<int> &where,
                    std::vector<std::vector<int>> &holders) {
  for (const auto &[r, multiplier] : below) {
    SparseRow<T> &target = M[r];
    if (const int k = target.Find(q); k >= 0) target.Erase(k);
    if (multiplier == T(0)) continue;
    for (std::size_t k = 0; k < target.col.size(); k++) where[target.col[k]] = static_cast<int>(k);
    for (std::size_t k = 0; k < pivotRow.col.size(); k++) {
      const int c = pivotRow.col[k];
      const T product = pivotRow.val[k] * multiplier;
      if (where[c] >= 0) {
        T &x = target.val[where[c]];
        x = x - product;
      } else {
        target.col.push_back(c);
        target.val.push_back(T(0) - product);
        holders[c].push_back(r);
      }
    }
    for (int c : target.col) where[c] = -1;
  }
}

}  // namespace

// Rows of nonzeros by identity (their position at the start), with rowAt and
// posOf mapping them to their current positions, and per column the rows
// that have held a nonzero there.
template <class T>
void LUdecomp<T>::FactorSparse(const Columns &columns, Factors &f) const {
  const int m = rows;
  using Row = SparseRow<T>;
  std::vector<Row> M(m);
  std::vector<std::vector<int>> holders(m);
  for (int c = 0; c < m; c++)
    for (std::size_t k = columns.start[c]; k < columns.start[c + 1]; k++) {
      const int r = columns.row[k];
      M[r].col.push_back(c);
      M[r].val.push_back(columns.value[k]);
      holders[c].push_back(r);
    }
  std::vector<int> rowAt(m), posOf(m), where(m, -1);
  for (int r = 0; r < m; r++) rowAt[r] = posOf[r] = r;

  std::vector<std::pair<int, T>> eta;    // off-diagonals, by position
  std::vector<std::pair<int, T>> below;  // (row, M(row, q)) for the rows below q
  for (int q = 0; q < m; q++) {
    below.clear();
    T atQ(0);
    for (int r : holders[q]) {
      const int k = M[r].Find(q);
      if (k < 0 || posOf[r] < q) continue;
      if (posOf[r] == q)
        atQ = M[r].val[k];
      else
        below.emplace_back(r, M[r].val[k]);
    }
    int p = q;
    T bestSquare = atQ * atQ;
    for (const auto &[r, x] : below) {
      const T square = x * x;
      if (bestSquare < square || (square == bestSquare && posOf[r] < p)) {
        p = posOf[r];
        bestSquare = square;
      }
    }
    f.pivotRows.push_back(p);
    if (p != q) {
      // The old row q moves below, in place of the one that comes up.
      const int up = rowAt[p], down = rowAt[q];
      for (auto &[r, x] : below)
        if (r == up) {
          r = down;
          x = atQ;
        }
      std::swap(rowAt[q], rowAt[p]);
      posOf[up] = q;
      posOf[down] = p;
    }
    Row &pivotRow = M[rowAt[q]];
    const int at = pivotRow.Find(q);
    const T pivot = at < 0 ? T(0) : pivotRow.val[at];
    if (pivot == T(0)) throw BadPivot();
    pivotRow.Erase(at);

    eta.clear();
    for (const auto &[r, x] : below) eta.emplace_back(posOf[r], -x / pivot);
    std::sort(eta.begin(), eta.end(),
              [](const std::pair<int, T> &u, const std::pair<int, T> &v) { return u.first < v.first; });
    f.lower.Append(q, T(1) / pivot, eta);

    for (T &v : pivotRow.val) v = v / pivot;
    EliminateBelow(M, pivotRow, q, below, where, holders);
  }

  // U's columns: the entries left in the rows, by position.
  std::vector<std::vector<std::pair<int, T>>> upper(m);
  for (int q = 0; q < m; q++) {
    const Row &row = M[rowAt[q]];
    for (std::size_t k = 0; k < row.col.size(); k++) upper[row.col[k]].emplace_back(q, row.val[k]);
  }
  for (int c = 0; c < m; c++) f.upper.Append(c, T(1), upper[c]);
}

template <class T>
void LUdecomp<T>::FactorOrdered(const Columns &columns, Factors &f) const {
  if (!f.sparse.Factor(rows, columns.start, columns.row, columns.value, scratch)) throw BadPivot();
  f.ordered = true;
}

template <class T>
void LUdecomp<T>::Refactor() {
  CheckFresh();
  // Build into a new node, so that a singular basis leaves the old factors
  // in place; dropping the old node also detaches a copy from its parent.
  // The node an earlier refactorisation replaced, when nothing but this
  // object held it, is built into again: its arrays keep their storage.
  std::shared_ptr<Factors> fresh = std::move(spare);
  if (fresh)
    fresh->Reset();
  else
    fresh = std::make_shared<Factors>(rows);
  if (!owner.GetBasis().IsIdentity()) FactorBasis(*fresh);
  baseNonzeros = fresh->ordered ? fresh->sparse.Nonzeros()
                                : fresh->lower.Nonzeros() + fresh->upper.Nonzeros();
  std::shared_ptr<Factors> old = std::move(node);
  node = std::move(fresh);
  NewFactors();
  if (old.use_count() == 1) {
    old->parent.reset();
    spare = std::move(old);
  }
  updateCount = 0;
  operationCount = StartCount();
  prepared = false;
}

//--------------------------------------------------------------------------
// Updates
//--------------------------------------------------------------------------

// The eta column of a pivot is B^-1 a for the basis before the pivot. It is
// computed from the factors alone, without the identity shortcut of Solve,
// so that it is right whether or not the owner's basis has already changed
// (a pivot back to the all-slack basis included).
template <class T>
void LUdecomp<T>::ComputeUpdateColumn(int label) {
  owner.GetColumn(label, updateColumn);
  if (rows > 0) ApplyInverse(*node, &updateColumn[minRow], scratch);
}

template <class T>
void LUdecomp<T>::PrepareUpdate(int row, int label) {
  CheckFresh();
  prepared = false;
  preparedColumn = nullptr;
  ComputeUpdateColumn(label);
  if (updateColumn[row] == T(0)) throw BadPivot();
  prepared = true;
  preparedRow = row;
  preparedLabel = label;
}

template <class T>
void LUdecomp<T>::PrepareUpdate(int row, int label, const gVector<T> &column) {
  CheckFresh();
  CheckBounds(column);
  prepared = false;
  if (column[row] == T(0)) throw BadPivot();
  preparedColumn = &column;
  preparedNonzeros = nullptr;
  prepared = true;
  preparedRow = row;
  preparedLabel = label;
}

template <class T>
void LUdecomp<T>::PrepareUpdate(int row, int label, const gVector<T> &column,
                                const std::vector<int> &nonzeros) {
  PrepareUpdate(row, label, column);
  preparedNonzeros = &nonzeros;
}

template <class T>
void LUdecomp<T>::Update(int row, int label) {
  CheckFresh();
  const std::int64_t k = updateCount + 1;
  const bool refactor = (refactorFrequency > 0 && k >= refactorFrequency) ||
                        (refactorFrequency == 0 &&
                         (RefactorDue(k) || (refactorOnGrowth && EtasOutgrowFactors())));
  if (refactor) {
    Refactor();
    return;
  }
  const gVector<T> *column = &updateColumn;
  const std::vector<int> *nonzeros = nullptr;
  if (prepared && preparedRow == row && preparedLabel == label) {
    if (preparedColumn) {
      column = preparedColumn;
      nonzeros = preparedNonzeros;
    }
  } else {
    ComputeUpdateColumn(label);
  }
  prepared = false;
  preparedColumn = nullptr;
  preparedNonzeros = nullptr;
  if ((*column)[row] == T(0)) throw BadPivot();
  if (nonzeros)
    node->updates.Append(row - minRow, &(*column)[minRow], *nonzeros);
  else
    node->updates.Append(row - minRow, &(*column)[minRow], rows);
  updateCount = k;
  const std::int64_t m = rows;
  operationCount += k * m + 2 * m * m;
}

//--------------------------------------------------------------------------
// Solves
//--------------------------------------------------------------------------

namespace {

// The positions of a run [first, last) but its own column c, as two
// stretches: [first, split) with values from val, then [resume, last) with
// values from val + (split - first). Increasing positions, so a sum over
// the stretches in turn is taken in the order of the index array.
template <class T>
struct Run {
  int first, split, resume, last;
  const T *val;

  Run(int c, int runFirst, int runLast, const T *values)
      : first(runFirst), split(std::clamp(c, runFirst, runLast)), last(runLast), val(values) {
    resume = split + (c >= first && c < last);
  }
  // v[f] = v[f] - e[f] t on both stretches.
  void SubtractMultiple(const T &t, T *__restrict v) const {
    const T *__restrict e = val, *__restrict g = val + (split - first);
    for (int f = first; f < split; f++) v[f] = v[f] - e[f - first] * t;
    for (int f = resume; f < last; f++) v[f] = v[f] - g[f - resume] * t;
  }
  // v[f] = e[f] t + v[f] on both stretches.
  void AddMultiple(const T &t, T *__restrict v) const {
    const T *__restrict e = val, *__restrict g = val + (split - first);
    for (int f = first; f < split; f++) v[f] = e[f - first] * t + v[f];
    for (int f = resume; f < last; f++) v[f] = g[f - resume] * t + v[f];
  }
  // sum + the sum of e[f] v[f], in increasing f.
  T Dot(T sum, const T *v) const {
    const T *g = val + (split - first);
    for (int f = first; f < split; f++) sum += val[f - first] * v[f];
    for (int f = resume; f < last; f++) sum += g[f - resume] * v[f];
    return sum;
  }
};

}  // namespace

// v := E^-1 v for eta i of the file, E = (c, e): t = v[c] / e[c], v[c] = t,
// v[f] = v[f] - e[f] t.
template <class T>
void LUdecomp<T>::EtaFile::ApplyInverse(int i, T *v) const {
  const int c = column[i];
  const T t = v[c] / diagonal[i];
  v[c] = t;
  if (t == T(0)) return;
  const T *val = value.data() + start[i];
  if (runLast[i] >= 0) {
    Run<T>(c, runFirst[i], runLast[i], val).SubtractMultiple(t, v);
    return;
  }
  const int *idx = index.data() + start[i];
  const std::size_t n = start[i + 1] - start[i];
  for (std::size_t k = 0; k < n; k++) v[idx[k]] = v[idx[k]] - val[k] * t;
}

// A position reached for the first time joins the list. An eta whose own
// entry is a zero leaves v as it was, but for the sign of that zero.
template <class T>
void LUdecomp<T>::EtaFile::ApplyInverse(int i, T *v, std::vector<int> &at,
                                        std::vector<unsigned char> &listed) const {
  const int c = column[i];
  if (!listed[c]) return;
  const T t = v[c] / diagonal[i];
  v[c] = t;
  if (t == T(0)) return;
  auto list = [&](int f) {
    if (!listed[f]) {
      listed[f] = 1;
      at.push_back(f);
    }
  };
  const T *val = value.data() + start[i];
  if (runLast[i] >= 0) {
    const Run<T> run(c, runFirst[i], runLast[i], val);
    run.SubtractMultiple(t, v);
    for (int f = run.first; f < run.split; f++) list(f);
    for (int f = run.resume; f < run.last; f++) list(f);
    return;
  }
  const int *idx = index.data() + start[i];
  const std::size_t n = start[i + 1] - start[i];
  for (std::size_t k = 0; k < n; k++) {
    v[idx[k]] = v[idx[k]] - val[k] * t;
    list(idx[k]);
  }
}

// v := v E^-1: v[c] = (v[c] - sum over f != c of e[f] v[f]) / e[c], the sum
// taken in increasing f.
template <class T>
void LUdecomp<T>::EtaFile::ApplyInverseT(int i, T *v) const {
  const int c = column[i];
  const T *val = value.data() + start[i];
  T sum = T(0);
  if (runLast[i] >= 0) {
    sum = Run<T>(c, runFirst[i], runLast[i], val).Dot(sum, v);
  } else {
    const int *idx = index.data() + start[i];
    const std::size_t n = start[i + 1] - start[i];
    for (std::size_t k = 0; k < n; k++) sum += val[k] * v[idx[k]];
  }
  v[c] = (v[c] - sum) / diagonal[i];
}

template <class T>
void LUdecomp<T>::ApplyInverse(const Factors &f, T *v, Scratch &scratch) {
  if (f.parent) {
    if (!f.parentIdentity) ApplyInverse(*f.parent, v, scratch);
  } else if (f.ordered) {
    f.sparse.Solve(v, scratch);
  } else {
    const EtaFile &L = f.lower;
    for (int i = 0; i < L.Count(); i++) {
      // Exchange, then v[q] = e[q] v[q] and v[f] = e[f] v[q] + v[f].
      const int q = L.column[i], p = f.pivotRows[i];
      if (p != q) std::swap(v[q], v[p]);
      const T vq = v[q];
      v[q] = L.diagonal[i] * vq;
      if (vq == T(0)) continue;
      if (L.runLast[i] >= 0) {
        Run<T>(q, L.runFirst[i], L.runLast[i], L.value.data() + L.start[i]).AddMultiple(vq, v);
        continue;
      }
      for (std::size_t k = L.start[i]; k < L.start[i + 1]; k++)
        v[L.index[k]] = L.value[k] * vq + v[L.index[k]];
    }
    const EtaFile &U = f.upper;
    for (int i = U.Count() - 1; i >= 0; i--) U.ApplyInverse(i, v);
  }
  const EtaFile &E = f.updates;
  for (int i = 0; i < E.Count(); i++) E.ApplyInverse(i, v);
}

template <class T>
void LUdecomp<T>::ApplyInverseT(const Factors &f, T *v, Scratch &scratch) {
  const EtaFile &E = f.updates;
  for (int i = E.Count() - 1; i >= 0; i--) E.ApplyInverseT(i, v);
  if (f.parent) {
    if (!f.parentIdentity) ApplyInverseT(*f.parent, v, scratch);
    return;
  }
  if (f.ordered) {
    f.sparse.SolveT(v, scratch);
    return;
  }
  const EtaFile &U = f.upper;
  for (int i = 0; i < U.Count(); i++) U.ApplyInverseT(i, v);
  const EtaFile &L = f.lower;
  for (int i = L.Count() - 1; i >= 0; i--) {
    // v[q] = sum over all f of e[f] v[f] (the diagonal q is the lowest f),
    // then exchange.
    const int q = L.column[i], p = f.pivotRows[i];
    T sum = T(0);
    sum += L.diagonal[i] * v[q];
    if (L.runLast[i] >= 0) {
      sum = Run<T>(q, L.runFirst[i], L.runLast[i], L.value.data() + L.start[i]).Dot(sum, v);
    } else {
      for (std::size_t k = L.start[i]; k < L.start[i + 1]; k++)
        sum += L.value[k] * v[L.index[k]];
    }
    v[q] = sum;
    if (p != q) std::swap(v[q], v[p]);
  }
}

template <class T>
void LUdecomp<T>::CheckBounds(const gVector<T> &v) const {
  if (v.First() != minRow || v.Last() != minRow + rows - 1) throw BadDim();
}

template <class T>
bool LUdecomp<T>::Recall(const T *in, T *out) const {
  const EtaFile &E = node->updates;
  const std::size_t bytes = static_cast<std::size_t>(rows) * sizeof(T);
  for (Memo &memo : memos) {
    if (memo.etas < 0 || memo.generation != generation || memo.etas > E.Count() ||
        std::memcmp(memo.in.data(), in, bytes) != 0)
      continue;
    for (int i = memo.etas; i < E.Count(); i++) E.ApplyInverse(i, memo.out.data());
    memo.etas = E.Count();
    memo.used = ++solves;
    std::memcpy(out, memo.out.data(), bytes);
    return true;
  }
  return false;
}

template <class T>
void LUdecomp<T>::Remember(const T *in, const T *out) const {
  Memo &memo = memos[0].used <= memos[1].used ? memos[0] : memos[1];
  memo.in.assign(in, in + rows);
  memo.out.assign(out, out + rows);
  memo.generation = generation;
  memo.etas = node->updates.Count();
  memo.used = ++solves;
}

template <class T>
void LUdecomp<T>::Through(const gVector<T> &in, gVector<T> &out,
                          void (*apply)(const Factors &, T *, Scratch &)) const {
  CheckBounds(in);
  CheckBounds(out);
  if (&in != &out && rows > 0)
    std::memcpy(&out[minRow], &in[minRow], static_cast<std::size_t>(rows) * sizeof(T));
  if (owner.GetBasis().IsIdentity() || rows == 0) return;
  apply(*node, &out[minRow], scratch);
}

template <class T>
void LUdecomp<T>::Solve(const gVector<T> &in, gVector<T> &out) const {
  if (refactorOnGrowth) {
    Through(in, out, &ApplyInverse);
    return;
  }
  CheckBounds(in);
  CheckBounds(out);
  if (owner.GetBasis().IsIdentity() || rows == 0) {
    if (&in != &out) out = in;
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(rows) * sizeof(T);
  if (Recall(&in[minRow], &out[minRow])) return;
  // in may be out: keep it for the memo before it is overwritten.
  T *const saved = work.data();
  std::memcpy(saved, &in[minRow], bytes);
  if (&in != &out) std::memcpy(&out[minRow], &in[minRow], bytes);
  ApplyInverse(*node, &out[minRow], scratch);
  Remember(saved, &out[minRow]);
}

template <class T>
void LUdecomp<T>::SolveOnce(const gVector<T> &in, gVector<T> &out) const {
  Through(in, out, &ApplyInverse);
}

// Where SolveInPlace and SolveTInPlace start: null when the solve is done
// (the identity basis, or the whole vector solved by apply), else v's
// entries, to be solved by their nonzeros.
template <class T>
T *LUdecomp<T>::StartInPlace(gVector<T> &v, NonzeroList &nz,
                             void (*apply)(const Factors &, T *, Scratch &)) const {
  CheckBounds(v);
  if (owner.GetBasis().IsIdentity() || rows == 0) return nullptr;
  T *const x = &v[minRow];
  const Factors &f = *node;
  if (nz.dense || f.parent || !f.ordered) {
    nz.dense = true;
    apply(f, x, scratch);
    return nullptr;
  }
  return x;
}

template <class T>
void LUdecomp<T>::SolveInPlace(gVector<T> &v, NonzeroList &nz) const {
  T *const x = StartInPlace(v, nz, &ApplyInverse);
  if (!x) return;
  const Factors &f = *node;
  f.sparse.Solve(x, nz, scratch);
  const EtaFile &E = f.updates;
  if (nz.dense) {
    for (int i = 0; i < E.Count(); i++) E.ApplyInverse(i, x);
    return;
  }
  listed.resize(static_cast<std::size_t>(rows), 0);
  for (const int i : nz.at) listed[i] = 1;
  for (int i = 0; i < E.Count(); i++) E.ApplyInverse(i, x, nz.at, listed);
  for (const int i : nz.at) listed[i] = 0;
}

// The update etas, newest first, write only their own column's entry. An
// eta's sum runs over its off-diagonal positions, and a term whose entry
// of v is a zero leaves the sum's bits as they are (it starts from +0, and
// adding a zero of either sign to a number, or to +0, changes nothing), so
// an eta that meets no nonzero of v has the sum +0. The etas a nonzero
// meets are found by the chain of its position, older than the eta that
// wrote it (or all, for an entry of the input); only they, and the etas
// too long to chain, are summed.
template <class T>
void LUdecomp<T>::SolveTInPlace(gVector<T> &v, NonzeroList &nz) const {
  T *const x = StartInPlace(v, nz, &ApplyInverseT);
  if (!x) return;
  const Factors &f = *node;
  const EtaFile &E = f.updates;
  listed.resize(static_cast<std::size_t>(rows), 0);
  if (etaMet.size() < static_cast<std::size_t>(E.Count())) etaMet.resize(E.Count(), 0);
  // Marks the etas older than below that have an entry at position p.
  auto meet = [&](int p, int below) {
    for (int k = E.NewestLink(p); k >= 0; k = E.olderLink[k]) {
      const int eta = E.linkEta[k];
      if (eta >= below || etaMet[eta]) continue;
      etaMet[eta] = 1;
      etasMet.push_back(eta);
    }
  };
  for (const int i : nz.at) {
    listed[i] = 1;
    if (x[i] != T(0)) meet(i, E.Count());
  }
  for (int i = E.Count() - 1; i >= 0; i--) {
    const int c = E.column[i];
    if (etaMet[i] || !E.Chained(i)) {
      E.ApplyInverseT(i, x);
    } else {
      if (x[c] == T(0)) continue;  // stays a zero
      x[c] = (x[c] - T(0)) / E.diagonal[i];
    }
    if (x[c] == T(0)) continue;
    if (!listed[c]) {
      listed[c] = 1;
      nz.at.push_back(c);
    }
    meet(c, i);
  }
  for (const int i : nz.at) listed[i] = 0;
  for (const int eta : etasMet) etaMet[eta] = 0;
  etasMet.clear();
  f.sparse.SolveT(x, nz, scratch);
}

template <class T>
void LUdecomp<T>::SolveT(const gVector<T> &in, gVector<T> &out) const {
  Through(in, out, &ApplyInverseT);
}

template class LUdecomp<double>;
