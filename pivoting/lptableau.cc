#include "pivoting/lptableau.h"

#include <algorithm>
#include <type_traits>

#include "foundation/rational.h"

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
      scratch(A0.MinRow(), A0.MaxRow()) {
  SetIntegerCosts();
}

template <class T>
LPTableau<T> &LPTableau<T>::operator=(const LPTableau<T> &other) {
  if (this == &other) return *this;
  Tableau<T>::operator=(other);
  dual = other.dual;
  pricesValid = false;
  unitCost = other.unitCost;
  cost = other.cost;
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
void LPTableau<T>::SolveDual() {
  StoredBasisCosts(scratch);
  this->SolveT(scratch, dual);
  pricesValid = false;
}

// Each price is summed over the column's nonzeros in increasing row order,
// rows of zero dual skipped, starting from 0: the same bits as the dense
// product dual * A_j (see sparsecolumns.h).
template <class T>
void LPTableau<T>::PriceColumns() {
  const SparseColumns<T> &nz = this->Nonzeros();
  const int n = nz.NumColumns();
  prices.resize(static_cast<std::size_t>(n));
  const int *row = nz.row.data();
  const T *value = nz.value.data();
  const int first = dual.First();
  const T *y = n > 0 && dual.Length() > 0 ? &dual[first] : nullptr;
  for (int j = 0; j < n; j++) {
    T sum(0);
    for (std::size_t k = nz.start[j]; k < nz.start[j + 1]; k++) {
      const T &d = y[row[k] - first];
      if (d != T(0)) sum += d * value[k];
    }
    prices[j] = sum;
  }
  pricesValid = true;
}

// In the exact tableau the column costs are compared with scaled columns;
// the costs of rows holding a column or artificial label (>= 0, the labels
// whose columns are scaled) are divided by t again, so the total is the true
// objective value.
template <class T>
T LPTableau<T>::TotalCost() {
  gVector<T> basisCost(this->MinRow(), this->MaxRow());
  StoredBasisCosts(basisCost);
  if constexpr (std::is_same_v<T, gRational>) {
    const gRational t(this->TotalDenominator());
    for (int i = this->MinRow(); i <= this->MaxRow(); i++)
      if (this->Label(i) >= 0) basisCost[i] /= t;
    gVector<T> x(this->MinRow(), this->MaxRow());
    this->BasisVector(x);
    return basisCost * x;
  } else {
    return basisCost * this->solution;
  }
}

template <class T>
T LPTableau<T>::RelativeCost(int label) {
  if (label < 0) return unitCost[-label] - dual[-label];
  if constexpr (std::is_same_v<T, double>) {
    const gMatrix<T> &M = this->ConstraintMatrix();
    if (!this->IsArtificial(label) && label >= M.MinCol() && label <= M.MaxCol()) {
      if (!pricesValid) PriceColumns();
      return cost[label] - prices[label - M.MinCol()];
    }
  }
  ConstraintColumn(label, scratch);
  return cost[label] - dual * scratch;
}

// The same values as RelativeCost gives label by label.
template <class T>
void LPTableau<T>::NonbasicRelativeCosts(std::vector<T> &columns, std::vector<T> &slacks) {
  const Basis &rows = this->GetBasis();
  const int firstCol = this->MinCol(), firstRow = this->MinRow();
  columns.resize(static_cast<std::size_t>(this->MaxCol() - firstCol + 1));
  slacks.resize(static_cast<std::size_t>(this->MaxRow() - firstRow + 1));
  for (int i = firstRow; i <= this->MaxRow(); i++)
    if (!rows.IsBasic(-i)) slacks[i - firstRow] = unitCost[i] - dual[i];
  int fast = firstCol - 1;  // the last column label priced from `prices`
  if constexpr (std::is_same_v<T, double>) {
    const gMatrix<T> &M = this->ConstraintMatrix();
    if (M.MinCol() == firstCol && M.MaxCol() >= firstCol) {
      fast = M.MaxCol();
      if (!pricesValid) PriceColumns();
      for (int j = firstCol; j <= fast; j++)
        if (!rows.IsBasic(j)) columns[j - firstCol] = cost[j] - prices[j - firstCol];
    }
  }
  for (int j = fast + 1; j <= this->MaxCol(); j++)
    if (!rows.IsBasic(j)) columns[j - firstCol] = RelativeCost(j);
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

template <class T>
void LPTableau<T>::Pivot(int outrow, int col) {
  Tableau<T>::Pivot(outrow, col);
  SolveDual();
}

template <class T>
void LPTableau<T>::Refactor() {
  Tableau<T>::Refactor();
  SolveDual();
}

template class LPTableau<double>;
template class LPTableau<gRational>;
