#include "pivoting/lptableau.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/rational.h"

namespace {

// Columns of at most kMaskedTerms nonzeros are priced without a branch per
// term, and columns and rows of at most kFixedTerms over exactly that many
// places (see ColumnPrice and PriceColumns).
constexpr std::size_t kMaskedTerms = 8, kFixedTerms = 4;

// Whether two duals differ in any bit (a sign of zero included), so that
// what is kept for one is kept to the bit for the other.
bool Differs(double x, double y) { return std::memcmp(&x, &y, sizeof x) != 0; }
bool Differs(const gRational &x, const gRational &y) { return x != y; }

}  // namespace

template <class T>
gText LPTableau<T>::BadDim::Message() const {
  return "Bad Dimension in LPTableau";
}

template <class T>
LPTableau<T>::LPTableau(const gMatrix<T> &A0, const gVector<T> &b0)
    : LPTableau(A0, gArray<int>(0), b0) {}

template <class T>
LPTableau<T>::LPTableau(const gMatrix<T> &A0, const gArray<int> &art, const gVector<T> &b0)
    : Tableau<T>(A0, art, b0),
      dual(A0.MinRow(), A0.MaxRow()),
      unitCost(A0.MinRow(), A0.MaxRow()),
      cost(A0.MinCol(), A0.MaxCol() + art.Length()),
      scratch(A0.MinRow(), A0.MaxRow()),
      basisCost(A0.MinRow(), A0.MaxRow()),
      inverseRow(A0.MinRow(), A0.MaxRow()) {
  SetIntegerCosts();
}

template <class T>
template <class U>
  requires std::is_same_v<U, double>
LPTableau<T>::LPTableau(std::shared_ptr<const SparseColumns<T>> A0, const gArray<int> &art,
                        const gVector<T> &b0)
    : Tableau<T>(A0, art, b0),
      dual(A0->minRow, A0->maxRow),
      unitCost(A0->minRow, A0->maxRow),
      cost(A0->minCol, A0->MaxCol() + art.Length()),
      scratch(A0->minRow, A0->maxRow),
      basisCost(A0->minRow, A0->maxRow),
      inverseRow(A0->minRow, A0->maxRow) {}

template <class T>
LPTableau<T> &LPTableau<T>::operator=(const LPTableau<T> &other) {
  if (this == &other) return *this;
  Tableau<T>::operator=(other);
  dual = other.dual;
  // The prices were taken on this tableau's matrix, which may not be the
  // other's.
  prices.clear();
  pricedDual.clear();
  pricesValid = false;
  relativeCostsKnown = false;
  unitCost = other.unitCost;
  cost = other.cost;
  basisCost = other.basisCost;
  basisCostVersion = other.basisCostVersion;
  basisCostKnown = other.basisCostKnown;
  dualUpdates = other.dualUpdates;
  dualKnown = other.dualKnown;
  dualVersion = other.dualVersion;
  dualChangesKnown = false;
  integerCost = other.integerCost;
  integerCostFirst = other.integerCostFirst;
  return *this;
}

template <class T>
T LPTableau<T>::CostScale() const {
  if constexpr (std::is_same_v<T, gRational>)
    return gRational(this->TotalDenominator());
  else
    return T(1);
}

template <class T>
void LPTableau<T>::ConstraintColumn(int label, gVector<T> &out) const {
  if constexpr (std::is_same_v<T, gRational>)
    this->ScaledColumn(label, out);
  else
    this->GetColumn(label, out);
}

template <class T>
T LPTableau<T>::RowEntry(const gVector<T> &r, int label) {
  if (label < 0) return r[-label];
  ConstraintColumn(label, scratch);
  return r * scratch;
}

//--------------------------------------------------------------------------
// Costs and duals
//--------------------------------------------------------------------------

template <class T>
void LPTableau<T>::SetCost(const gVector<T> &c) {
  const int rows = this->MaxRow() - this->MinRow() + 1;
  const bool columnsOnly = c.First() == cost.First() && c.Last() == cost.Last();
  const bool withRows = c.First() == cost.First() && c.Last() == cost.Last() + rows;
  if (!columnsOnly && !withRows) throw BadDim();
  const T scale = CostScale();
  for (int j = cost.First(); j <= cost.Last(); j++) cost[j] = c[j] * scale;
  for (int i = unitCost.First(); i <= unitCost.Last(); i++)
    unitCost[i] = columnsOnly ? T(0) : c[cost.Last() + i - unitCost.First() + 1];
  basisCostKnown = false;
  relativeCostsKnown = false;
  SetIntegerCosts();
  Refactor();
  SolveDual();
}

template <class T>
void LPTableau<T>::SetCost(const gVector<T> &unit, const gVector<T> &c) {
  if (c.First() != cost.First() || c.Last() != cost.Last()) throw BadDim();
  if (unit.First() != unitCost.First() || unit.Last() != unitCost.Last()) throw BadDim();
  for (int j = cost.First(); j <= cost.Last(); j++) cost[j] = c[j];
  for (int i = unitCost.First(); i <= unitCost.Last(); i++) unitCost[i] = unit[i];
  basisCostKnown = false;
  relativeCostsKnown = false;
  SetIntegerCosts();
  SolveDual();
}

template <class T>
gVector<T> LPTableau<T>::GetCost() const {
  gVector<T> out(cost.First(), cost.Last());
  for (int j = cost.First(); j <= cost.Last(); j++) out[j] = cost[j];
  return out;
}

template <class T>
gVector<T> LPTableau<T>::GetUnitCost() const {
  gVector<T> out(unitCost.First(), unitCost.Last());
  for (int i = unitCost.First(); i <= unitCost.Last(); i++) out[i] = unitCost[i];
  return out;
}

template <class T>
void LPTableau<T>::SetIntegerCosts() {
  if constexpr (std::is_same_v<T, gRational>) {
    gInteger common(1);
    for (int i = unitCost.First(); i <= unitCost.Last(); i++)
      common = Lcm(common, unitCost[i].Denominator());
    for (int j = cost.First(); j <= cost.Last(); j++) common = Lcm(common, cost[j].Denominator());
    const T scale(common);
    integerCostFirst = std::min(-unitCost.Last(), cost.First());
    integerCost.assign(cost.Last() - integerCostFirst + 1, gInteger(0));
    for (int i = unitCost.First(); i <= unitCost.Last(); i++)
      integerCost[-i - integerCostFirst] = (unitCost[i] * scale).Numerator();
    for (int j = cost.First(); j <= cost.Last(); j++)
      integerCost[j - integerCostFirst] = (cost[j] * scale).Numerator();
  }
}

template <class T>
void LPTableau<T>::BasisCosts(const gVector<T> &unit, const gVector<T> &c,
                              gVector<T> &out) const {
  for (int i = this->MinRow(); i <= this->MaxRow(); i++) {
    const int label = this->GetBasis().Label(i);
    out[i] = label < 0 ? unit[-label] : c[label];
  }
}

template <class T>
void LPTableau<T>::StoredBasisCosts(gVector<T> &out) const {
  const Basis &rows = this->GetBasis();
  for (int i = this->MinRow(); i <= this->MaxRow(); i++) {
    const int label = rows.Label(i);
    out[i] = label < 0 ? unitCost[-label] : cost[label];
  }
}

template <class T>
void LPTableau<T>::RefreshBasisCosts() {
  if constexpr (std::is_same_v<T, double>) {
    if (basisCostKnown && basisCostVersion == this->BasisVersion()) return;
    StoredBasisCosts(basisCost);
    basisCostVersion = this->BasisVersion();
    basisCostKnown = true;
    costRows.clear();
    const int m = this->MaxRow() - this->MinRow() + 1;
    for (int r = 0; r < m; r++)
      if (basisCost[this->MinRow() + r] != T(0)) costRows.push_back(r);
  } else {
    StoredBasisCosts(basisCost);
  }
}

// Files or unfiles a row after its basis cost changed.
template <class T>
void LPTableau<T>::FileCostRow(int offset) {
  const auto at = std::lower_bound(costRows.begin(), costRows.end(), offset);
  const bool filed = at != costRows.end() && *at == offset;
  const bool nonzero = basisCost[this->MinRow() + offset] != T(0);
  if (nonzero && !filed)
    costRows.insert(at, offset);
  else if (!nonzero && filed)
    costRows.erase(at);
}

template <class T>
void LPTableau<T>::SolveDual() {
  RefreshBasisCosts();
  if constexpr (std::is_same_v<T, double>) {
    // Solved in place, as SolveT would solve a copy.
    if (const int m = this->MaxRow() - this->MinRow() + 1; m > 0)
      std::memcpy(&dual[dual.First()], &basisCost[basisCost.First()], m * sizeof(T));
    this->SolveT(dual, dual);
    dualChangesKnown = false;
    dualKnown = true;
    dualVersion = this->BasisVersion();
  } else {
    this->SolveT(basisCost, dual);
  }
  pricesValid = false;
}

// Summed over the column's nonzeros in increasing row order, rows of zero
// dual skipped, starting from 0: the same bits as the dense product
// dual * A_j (see sparsecolumns.h). y is the dual vector from its first
// row on.
template <class T>
[[gnu::always_inline]] inline T LPTableau<T>::ColumnPrice(const SparseColumns<T> &nz, int j,
                                                          const T *y) const {
  const int *row = nz.row.data();
  const T *value = nz.value.data();
  const int first = nz.minRow;
  const std::size_t begin = nz.start[j], end = nz.start[j + 1];
  T sum(0);
  if constexpr (std::is_same_v<T, double>) {
    // In a short column a term of zero dual is +0 rather than the product
    // (which an infinite entry would make NaN), masked out bit by bit;
    // adding +0 leaves the sum as it is, since a sum from +0 is never -0.
    // The terms then need no branch, whose outcome would change from one
    // column to the next. A long column's branch mostly goes one way.
    // Most columns are shorter still: those of at most kFixedTerms take
    // that many terms, the ones past the column's end (the next column's
    // nonzeros) masked like those of zero dual, so that the loop's end
    // does not depend on the column either.
    if (end - begin <= kFixedTerms && begin + kFixedTerms <= nz.row.size()) {
      const std::size_t length = end - begin;
      const int *r = row + begin;
      const T *a = value + begin;
      auto term = [&](std::size_t t) {
        const T d = y[r[t] - first];
        const std::uint64_t keep = -static_cast<std::uint64_t>((d != 0.0) & (t < length));
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d * a[t]) & keep);
      };
      static_assert(kFixedTerms == 4);
      sum += term(0);
      sum += term(1);
      sum += term(2);
      sum += term(3);
      return sum;
    }
    if (end - begin <= kMaskedTerms) {
      for (std::size_t k = begin; k < end; k++) {
        const T &d = y[row[k] - first];
        const std::uint64_t keep = -static_cast<std::uint64_t>(d != 0.0);
        sum += std::bit_cast<double>(std::bit_cast<std::uint64_t>(d * value[k]) & keep);
      }
      return sum;
    }
  }
  for (std::size_t k = begin; k < end; k++) {
    const T &d = y[row[k] - first];
    if (d != T(0)) sum += d * value[k];
  }
  return sum;
}

// All prices at once are taken row by row: each row of nonzero dual adds
// its products to the prices of its columns, rows in increasing order, so
// each price gets the same sum, term by term, as ColumnPrice.
template <class T>
void LPTableau<T>::PriceColumns() {
  const SparseColumns<T> &nz = this->Nonzeros();
  const typename SparseColumns<T>::RowPattern &rows = nz.Rows();
  const int n = nz.NumColumns(), m = nz.NumRows();
  const T *y = m > 0 ? &dual[dual.First()] : nullptr;
  // A matrix of a caller's, which may have changed since, is priced anew.
  bool all = prices.size() != static_cast<std::size_t>(n) ||
             pricedDual.size() != static_cast<std::size_t>(m) || this->A.get() != this->ownMatrix;
  if (!all) {
    // The rows whose dual changed, and the nonzeros they hold.
    std::vector<int> &changed = pricingWork.changedRows;
    changed.clear();
    std::size_t touched = 0;
    auto compare = [&](int i) {
      if (!Differs(y[i], pricedDual[i])) return;
      changed.push_back(i);
      const std::size_t work = rows.start[i + 1] - rows.start[i];
      if (pricedDual[i] != T(0)) pricedDualWork -= work;
      pricedDual[i] = y[i];
      if (pricedDual[i] != T(0)) pricedDualWork += work;
      touched += work;
    };
    if (dualChangesKnown) {
      for (const int i : dualChanges) compare(i);
    } else {
      // Most duals keep their bits from pivot to pivot: blocks that compare
      // equal as a whole are passed over.
      constexpr int kBlock = 16;
      for (int i0 = 0; i0 < m; i0 += kBlock) {
        const int end = std::min(m, i0 + kBlock);
        if constexpr (std::is_same_v<T, double>)
          if (std::memcmp(y + i0, pricedDual.data() + i0, (end - i0) * sizeof(T)) == 0) continue;
        for (int i = i0; i < end; i++) compare(i);
      }
    }
    all = 2 * touched > nz.Nonzeros();
    if (!all) {
      std::vector<char> &marked = pricingWork.marked;
      std::vector<int> &columns = pricingWork.columns;
      marked.resize(static_cast<std::size_t>(n), 0);
      // Every column is written in the next free place, which only a column
      // not yet marked takes: no branch on whether it was, which follows the
      // data and mispredicts.
      if (columns.size() < static_cast<std::size_t>(n) + 1)
        columns.resize(static_cast<std::size_t>(n) + 1);
      int *listed = columns.data();
      char *mark = marked.data();
      const int *rowColumn = rows.column.data();
      std::size_t count = 0;
      const std::size_t pattern = rows.column.size();
      for (int i : changed) {
        const std::size_t begin = rows.start[i], end = rows.start[i + 1];
        // Most rows hold at most kFixedTerms nonzeros: those take that many
        // places, the ones past the row's end (the next row's columns)
        // neither listed nor marked, so that the loop's end does not depend
        // on the row.
        if (end - begin <= kFixedTerms && begin + kFixedTerms <= pattern) {
          const std::size_t length = end - begin;
          auto place = [&](std::size_t t) {
            const int j = rowColumn[begin + t];
            const bool in = t < length;
            listed[count] = j;
            count += static_cast<std::size_t>(in & (mark[j] == 0));
            mark[j] = static_cast<char>(mark[j] | static_cast<char>(in));
          };
          static_assert(kFixedTerms == 4);
          place(0);
          place(1);
          place(2);
          place(3);
          continue;
        }
        for (std::size_t k = begin; k < end; k++) {
          const int j = rowColumn[k];
          listed[count] = j;
          count += static_cast<std::size_t>(mark[j] == 0);
          mark[j] = 1;
        }
      }
      pricingWork.columnCount = count;
      const std::span<const int> marks(listed, count);
      for (int j : marks) mark[j] = 0;
      // Pricing those columns again walks all their nonzeros; pricing
      // every column walks the rows of nonzero dual. The cheaper wins.
      std::size_t columnWork = 0;
      for (int j : marks) columnWork += nz.start[j + 1] - nz.start[j];
      all = pricedDualWork < columnWork;
    }
    if (!all) {
      const std::span<const int> columns(pricingWork.columns.data(), pricingWork.columnCount);
      for (int j : columns) prices[j] = ColumnPrice(nz, j, y);
      if (relativeCostsKnown) {
        const int firstCol = this->MinCol(), firstRow = this->MinRow();
        const int slacks = this->MaxCol() - firstCol + 1;
        for (int j : columns) {
          relativeCosts[j] = cost[firstCol + j] - prices[j];
          Renewed(j);
        }
        for (int i : changed) {
          relativeCosts[slacks + i] = unitCost[firstRow + i] - pricedDual[i];
          Renewed(slacks + i);
        }
      }
    }
  }
  if (all) {
    prices.assign(static_cast<std::size_t>(n), T(0));
    for (int i = 0; i < m; i++) {
      const T d = y[i];
      if (d == T(0)) continue;
      const int *column = rows.column.data();
      const T *value = rows.value.data();
      for (std::size_t k = rows.start[i]; k < rows.start[i + 1]; k++)
        prices[column[k]] += d * value[k];
    }
    pricedDual.assign(y, y + m);
    pricedDualWork = 0;
    for (int i = 0; i < m; i++)
      if (y[i] != T(0)) pricedDualWork += rows.start[i + 1] - rows.start[i];
    relativeCostsKnown = false;
  }
  pricesValid = true;
  dualChanges.clear();
  dualChangesKnown = true;
}

// In the exact tableau the column costs are compared with scaled columns;
// the costs of rows holding a column or artificial label (>= 0, the labels
// whose columns are scaled) are divided by t again, so the total is the true
// objective value. In double the sum is the dot product c_B * x, term by
// term in row order from +0, over the rows of nonzero cost alone: a term
// with a zero cost is a zero (the basic values are finite), which leaves a
// sum that is never -0 as it is.
template <class T>
T LPTableau<T>::TotalCost() {
  RefreshBasisCosts();
  if constexpr (std::is_same_v<T, gRational>) {
    gVector<T> scaled(basisCost);
    const gRational t(this->TotalDenominator());
    for (int i = this->MinRow(); i <= this->MaxRow(); i++)
      if (this->Label(i) >= 0) scaled[i] /= t;
    gVector<T> x(this->MinRow(), this->MaxRow());
    this->BasisVector(x);
    return scaled * x;
  } else {
    const int m = this->MaxRow() - this->MinRow() + 1;
    if (m == 0) return T(0);
    const T *c = &basisCost[this->MinRow()];
    const T *x = &this->solution[this->MinRow()];
    T sum{};
    for (int i : costRows) sum += c[i] * x[i];
    return sum;
  }
}

template <class T>
T LPTableau<T>::RelativeCost(int label) {
  if (label < 0) return unitCost[-label] - dual[-label];
  if constexpr (std::is_same_v<T, double>) {
    if (!this->IsArtificial(label) && label >= this->FirstMatrixColumn() &&
        label <= this->LastMatrixColumn()) {
      if (!pricesValid) PriceColumns();
      return cost[label] - prices[label - this->FirstMatrixColumn()];
    }
  }
  ConstraintColumn(label, scratch);
  return cost[label] - dual * scratch;
}

// Every column and slack entry is renewed where PriceColumns moved a price
// or a dual, and in full after the costs changed; the artificial labels,
// whose columns are not among the nonzeros, are priced one by one.
template <class T>
template <class U>
  requires std::is_same_v<U, double>
const std::vector<T> &LPTableau<T>::RelativeCosts(CostChanges *changes)
{
  if (!pricesValid) PriceColumns();
  if (!relativeCostsKnown) RecomputeRelativeCosts();
  for (int j = this->LastMatrixColumn() + 1; j <= this->MaxCol(); j++)
    if (!this->IsBasic(j)) {
      relativeCosts[j - this->MinCol()] = RelativeCost(j);
      Renewed(j - this->MinCol());
    }
  if (changes) {
    changes->all = renewed.all;
    changes->positions.swap(renewed.positions);
    renewed.all = false;
    renewed.positions.clear();
  }
  return relativeCosts;
}

template <class T>
void LPTableau<T>::Renewed(int position) {
  if (renewed.all) return;
  if (renewed.positions.size() >= relativeCosts.size()) {
    renewed.all = true;
    renewed.positions.clear();
    return;
  }
  renewed.positions.push_back(position);
}

template <class T>
void LPTableau<T>::RecomputeRelativeCosts() {
  const int firstCol = this->MinCol(), firstRow = this->MinRow();
  const int m = this->MaxRow() - firstRow + 1, columns = this->MaxCol() - firstCol + 1;
  const int priced = this->LastMatrixColumn() - this->FirstMatrixColumn() + 1;
  relativeCosts.assign(static_cast<std::size_t>(columns + m), T(0));
  for (int j = 0; j < priced; j++) relativeCosts[j] = cost[firstCol + j] - prices[j];
  for (int i = 0; i < m; i++) relativeCosts[columns + i] = unitCost[firstRow + i] - pricedDual[i];
  relativeCostsKnown = true;
  renewed.all = true;
  renewed.positions.clear();
}

template <class T>
BFS<T> LPTableau<T>::DualBFS() const {
  BFS<T> bfs;
  for (int i = this->MinRow(); i <= this->MaxRow(); i++)
    if (!this->IsBasic(-i)) bfs.Set(-i, dual[i]);
  return bfs;
}

//--------------------------------------------------------------------------
// Pivoting
//--------------------------------------------------------------------------

// The entering label's cost takes the leaving one's place in the basis
// costs, when they belonged to the basis just before this pivot.
template <class T>
void LPTableau<T>::Pivot(int outrow, int col) {
  if constexpr (std::is_same_v<T, double>) {
    const bool current = basisCostKnown && basisCostVersion == this->BasisVersion();
    // The entering label's reduced cost for the duals before the pivot.
    const bool update = DualUpdatePossible() && this->IsLabel(col) && !this->IsBasic(col);
    const T enteringCost = update ? RelativeCost(col) : T(0);
    Tableau<T>::Pivot(outrow, col);
    if (current && basisCostVersion + 1 == this->BasisVersion()) {
      basisCost[outrow] = CostOfLabel(col);
      basisCostVersion = this->BasisVersion();
      FileCostRow(outrow - this->MinRow());
    }
    if (update && dualVersion + 1 == this->BasisVersion() && this->factors.NumUpdates() > 0) {
      UpdateDuals(outrow, enteringCost);
      return;
    }
  } else {
    Tableau<T>::Pivot(outrow, col);
  }
  SolveDual();
}

template <class T>
bool LPTableau<T>::DualUpdatePossible() const {
  if constexpr (std::is_same_v<T, double>)
    return dualUpdates && dualKnown && dualVersion == this->BasisVersion();
  else
    return false;
}

// With B' = B E the basis after a pivot of label q into row r, and rho the
// row r of B'^-1 (so rho a_q = 1 and rho a_k = 0 for the other basic
// columns), y' = y + d_q rho satisfies y' B' = c_B' when y B = c_B and d_q =
// c_q - y a_q is q's reduced cost before the pivot. Only the rows where rho
// has a nonzero change, so the prices move where a full solve would move
// them too.
template <class T>
void LPTableau<T>::UpdateDuals(int outrow, const T &enteringCost) {
  if constexpr (std::is_same_v<T, double>) {
    const int first = this->MinRow(), m = this->MaxRow() - first + 1;
    NonzeroList &nz = inverseRowNonzeros;
    nz.Clear(&inverseRow[first], m);
    nz.at.push_back(outrow - first);
    inverseRow[outrow] = T(1);
    this->factors.SolveTInPlace(inverseRow, nz);
    if (enteringCost != T(0)) {
      T *y = &dual[dual.First()];
      const T *rho = &inverseRow[inverseRow.First()];
      if (nz.dense) {
        // Over every row, without a branch per row: a row of zero rho
        // keeps its dual, and its index is written but not counted.
        const std::size_t base = dualChanges.size();
        dualChanges.resize(base + static_cast<std::size_t>(m));
        int *changed = dualChanges.data() + base;
        std::size_t count = 0;
        int i = 0;
#if defined(__SSE2__)
        // Two rows at a time, each moved or kept by the mask of its
        // comparison: the same products and sums, row by row.
        const __m128d by = _mm_set1_pd(enteringCost), zero = _mm_setzero_pd();
        for (; i + 2 <= m; i += 2) {
          const __m128d r = _mm_loadu_pd(rho + i), old = _mm_loadu_pd(y + i);
          const __m128d moves = _mm_cmpneq_pd(r, zero);
          const __m128d moved = _mm_add_pd(old, _mm_mul_pd(by, r));
          _mm_storeu_pd(y + i, _mm_or_pd(_mm_and_pd(moves, moved), _mm_andnot_pd(moves, old)));
          const int bits = _mm_movemask_pd(moves);
          changed[count] = i;
          count += static_cast<std::size_t>(bits & 1);
          changed[count] = i + 1;
          count += static_cast<std::size_t>(bits >> 1);
        }
#endif
        for (; i < m; i++) {
          const bool moves = rho[i] != T(0);
          const T moved = y[i] + enteringCost * rho[i];
          // Chosen bit by bit: a conditional would be compiled as a branch.
          const std::uint64_t take = -static_cast<std::uint64_t>(moves);
          y[i] = std::bit_cast<T>((std::bit_cast<std::uint64_t>(moved) & take) |
                                  (std::bit_cast<std::uint64_t>(y[i]) & ~take));
          changed[count] = i;
          count += moves;
        }
        dualChanges.resize(base + count);
      } else {
        for (const int i : nz.at) {
          if (rho[i] == T(0)) continue;
          y[i] += enteringCost * rho[i];
          dualChanges.push_back(i);
        }
      }
      // A dense row, or updates without pricing in between (no caller of
      // the tableau's works so), would make the list longer than a scan of
      // the rows.
      if (dualChanges.size() > static_cast<std::size_t>(m)) {
        dualChangesKnown = false;
        dualChanges.clear();
      }
    }
    dualVersion = this->BasisVersion();
    pricesValid = false;
  }
}

template <class T>
void LPTableau<T>::Refactor() {
  Tableau<T>::Refactor();
  SolveDual();
}

template class LPTableau<double>;
template LPTableau<double>::LPTableau(std::shared_ptr<const SparseColumns<double>>,
                                      const gArray<int> &, const gVector<double> &);
template const std::vector<double> &LPTableau<double>::RelativeCosts(CostChanges *);
template class LPTableau<gRational>;
