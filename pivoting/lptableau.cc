#include "pivoting/lptableau.h"

#include <type_traits>
#include <vector>

#include "foundation/rational.h"

template <class T>
gText LPTableau<T>::BadDim::Message() const {
  return "Bad Dimension in LPTableau";
}

template <class T>
LPTableau<T>::LPTableau(const gMatrix<T> &A, const gVector<T> &b)
    : Tableau<T>(A, b),
      dual(A.MinRow(), A.MaxRow()),
      unitCost(A.MinRow(), A.MaxRow()),
      cost(A.MinCol(), A.MaxCol()),
      scratch(A.MinRow(), A.MaxRow()) {}

template <class T>
LPTableau<T>::LPTableau(const gMatrix<T> &A, const gArray<int> &art, const gVector<T> &b)
    : Tableau<T>(A, art, b),
      dual(A.MinRow(), A.MaxRow()),
      unitCost(A.MinRow(), A.MaxRow()),
      cost(A.MinCol(), A.MaxCol() + art.Length()),
      scratch(A.MinRow(), A.MaxRow()) {}

template <class T>
LPTableau<T> &LPTableau<T>::operator=(const LPTableau<T> &other) {
  if (this == &other) return *this;
  Tableau<T>::operator=(other);
  dual = other.dual;
  unitCost = other.unitCost;
  cost = other.cost;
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
  Refactor();
  SolveDual();
}

template <class T>
void LPTableau<T>::SetCost(const gVector<T> &unit, const gVector<T> &c) {
  if (c.First() != cost.First() || c.Last() != cost.Last()) throw BadDim();
  if (unit.First() != unitCost.First() || unit.Last() != unitCost.Last()) throw BadDim();
  for (int j = cost.First(); j <= cost.Last(); j++) cost[j] = c[j];
  for (int i = unitCost.First(); i <= unitCost.Last(); i++) unitCost[i] = unit[i];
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
void LPTableau<T>::BasisCosts(const gVector<T> &unit, const gVector<T> &c,
                              gVector<T> &out) const {
  for (int i = this->MinRow(); i <= this->MaxRow(); i++) {
    int label = this->Label(i);
    out[i] = label < 0 ? unit[-label] : c[label];
  }
}

template <class T>
void LPTableau<T>::StoredBasisCosts(gVector<T> &out) const {
  for (int i = this->MinRow(); i <= this->MaxRow(); i++) {
    int label = this->Label(i);
    out[i] = label < 0 ? unitCost[-label] : cost[label];
  }
}

template <class T>
void LPTableau<T>::SolveDual() {
  StoredBasisCosts(scratch);
  this->SolveT(scratch, dual);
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
  ConstraintColumn(label, scratch);
  return cost[label] - dual * scratch;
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

//--------------------------------------------------------------------------
// Reverse pivots (bases with basic values at or below 0: a candidate row
// needs a positive entry, the row of largest ratio leaves, and ties between
// equal ratios are settled by comparing labels)
//--------------------------------------------------------------------------

template <class T>
bool LPTableau<T>::IsReversePivot(int i, int j) {
  const int firstLabel = -this->RightSide().Last(), lastLabel = cost.Last();
  gVector<T> unit(this->MinRow(), this->MaxRow()), r(this->MinRow(), this->MaxRow());
  unit = T(0);
  unit[i] = T(1);
  this->SolveT(unit, r);  // row i of B^-1

  // 1. The pivot element must be negative.
  const T p = RowEntry(r, j);
  if (this->IsNonNegative(p)) return false;

  // 2. j must be the entering label of the ratio test on row i.
  const T rcj = RelativeCost(j);
  const T q0 = rcj / p;
  for (int k = firstLabel; k <= lastLabel; k++) {
    if (k == 0 || !this->IsLabel(k)) continue;
    const T ak = RowEntry(r, k);
    if (this->IsNegative(ak) && this->IsPositive(RelativeCost(k) / ak - q0)) return false;
  }

  // 3. After the pivot, the leaving label g must be the one to come back.
  const int g = this->Label(i);
  const T agNew = RowEntry(r, g) / p;
  if (this->IsNonNegative(agNew)) return false;
  const T q1 = (RelativeCost(g) - agNew * rcj) / agNew;
  for (int k = firstLabel; k <= lastLabel; k++) {
    if (k == 0 || !this->IsLabel(k)) continue;
    const T akNew = RowEntry(r, k) / p;
    if (!this->IsNegative(akNew)) continue;
    const T diff = (RelativeCost(k) - akNew * rcj) / akNew - q1;
    if (this->IsPositive(diff)) return false;
    if (k < g && this->IsZero(diff)) return false;
  }

  // 4. The primal step.
  gVector<T> x(this->MinRow(), this->MaxRow()), d(this->MinRow(), this->MaxRow());
  this->BasisVector(x);
  this->SolveColumn(j, d);
  const T t = x[i] / d[i];
  if (this->IsNonPositive(t)) return false;
  for (int q = this->RightSide().First(); q <= this->RightSide().Last(); q++) {
    if (q == i) continue;
    const T v = x[q] - d[q] * t;
    if (this->IsPositive(v) && this->Label(q) < j) return false;
  }
  return true;
}

template <class T>
void LPTableau<T>::ReversePivots(gList<gArray<int>> &pivots) {
  const int minRow = this->MinRow(), maxRow = this->MaxRow();
  gVector<T> x(minRow, maxRow), d(minRow, maxRow), unit(minRow, maxRow), r(minRow, maxRow);
  this->BasisVector(x);

  for (int j = -maxRow; j <= this->MaxCol(); j++) {
    if (j == 0 || !this->IsLabel(j) || this->IsBasic(j) || this->IsBlocked(j)) continue;

    // 1. Candidate rows: a positive entry in the entering column.
    this->SolveColumn(j, d);
    std::vector<int> candidates;
    for (int q = minRow; q <= maxRow; q++)
      if (this->IsPositive(d[q])) candidates.push_back(q);
    if (candidates.empty()) continue;

    // 2. The largest ratio.
    T m = x[candidates[0]] / d[candidates[0]];
    for (std::size_t n = 1; n < candidates.size(); n++) {
      const int c = candidates[n];
      if (this->IsPositive(x[c] / d[c] - m)) m = x[c] / d[c];
    }

    // 3. Only rows attaining it stay.
    for (std::size_t n = candidates.size(); n-- > 0;) {
      const int c = candidates[n];
      if (this->IsNegative(x[c] / d[c] - m)) candidates.erase(candidates.begin() + n);
    }

    // 4. After the pivot, the ratio test back must choose this row.
    for (std::size_t n = candidates.size(); n-- > 0;) {
      const int c = candidates[n];
      const T u = T(1) / d[c];
      if (this->IsNonPositive(u)) {
        candidates.erase(candidates.begin() + n);
        continue;
      }
      const T v = x[c] / d[c];
      const T w0 = v / u;
      for (int q = minRow; q <= maxRow; q++) {
        if (q == c) continue;
        const T s = -u * d[q];
        const T w = x[q] - d[q] * v;
        if (!this->IsPositive(s)) continue;
        const T diff = w / s - w0;
        if (this->IsPositive(diff) || (this->IsZero(diff) && this->Label(q) < j)) {
          candidates.erase(candidates.begin() + n);
          break;
        }
      }
    }

    // 5. The dual test: the leaving label must enter first from the new basis.
    for (std::size_t n = candidates.size(); n-- > 0;) {
      const int c = candidates[n];
      const int g = this->Label(c);
      unit = T(0);
      unit[c] = T(1);
      this->SolveT(unit, r);
      const T p = RowEntry(r, j);
      if (this->IsZero(p)) {
        candidates.erase(candidates.begin() + n);
        continue;
      }
      const T q0 = RelativeCost(j) / p;
      const T rcg = RelativeCost(g) - RowEntry(r, g) * q0;
      if (this->IsNonNegative(rcg)) {
        candidates.erase(candidates.begin() + n);
        continue;
      }
      for (int k = -this->RightSide().Last(); k < g; k++) {
        if (k == 0 || !this->IsLabel(k)) continue;
        if (this->IsNegative(RelativeCost(k) - RowEntry(r, k) * q0)) {
          candidates.erase(candidates.begin() + n);
          break;
        }
      }
    }

    // 6. What is left, in candidate order.
    for (int c : candidates) {
      gArray<int> pivot(2);
      pivot[1] = c;
      pivot[2] = j;
      pivots.Append(pivot);
    }
  }
}

template class LPTableau<double>;
template class LPTableau<gRational>;
