// The reverse-pivot tests of the vertex enumeration's search tree.
//
// The bases of the search keep every basic value at or below 0: a
// candidate row needs a positive entry in the entering column, the row of
// largest ratio leaves, and ties between equal ratios are settled by
// comparing labels.
//
// ReversePivots has two implementations that must agree pivot for pivot:
// the defining formulas, computed in T with fresh solves for every label
// and candidate, and a fast one that the search uses (the same operations
// in double, integer arithmetic on the integer tableau in the exact
// instance). Debug builds run both on every call and throw on the first
// difference.

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/rational.h"
#include "pivoting/fractionfree.h"
#include "pivoting/lptableau.h"

namespace {

#ifndef NDEBUG
class ReversePivotMismatch : public gException {
 public:
  gText Message() const override {
    return "Internal error in LPTableau: the fast reverse-pivot test differs from its formula";
  }
};
#endif

}  // namespace

template <class T>
bool LPTableau<T>::IsReversePivot(int i, int j) {
  const int lowest = -this->RightSide().Last(), highest = cost.Last();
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
  for (int k = lowest; k <= highest; k++) {
    if (k == 0 || !this->IsLabel(k)) continue;
    const T ak = RowEntry(r, k);
    if (this->IsNegative(ak) && this->IsPositive(RelativeCost(k) / ak - q0)) return false;
  }

  // 3. After the pivot, the leaving label g must be the one to come back.
  const int g = this->Label(i);
  const T agNew = RowEntry(r, g) / p;
  if (this->IsNonNegative(agNew)) return false;
  const T q1 = (RelativeCost(g) - agNew * rcj) / agNew;
  for (int k = lowest; k <= highest; k++) {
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
  std::vector<std::pair<int, int>> moves;
  ReversePivots(moves);
  for (const auto &[row, label] : moves) {
    gArray<int> pivot(2);
    pivot[1] = row;
    pivot[2] = label;
    pivots.Append(pivot);
  }
}

template <class T>
void LPTableau<T>::ReversePivots(std::vector<std::pair<int, int>> &moves) {
  moves.clear();
  if constexpr (std::is_same_v<T, gRational>)
    ExactReversePivots(moves);
  else
    DoubleReversePivots(moves);
#ifndef NDEBUG
  std::vector<std::pair<int, int>> byFormula;
  FormulaReversePivots(byFormula);
  if (byFormula != moves) throw ReversePivotMismatch();
#endif
}

template <class T>
void LPTableau<T>::FormulaReversePivots(std::vector<std::pair<int, int>> &moves) {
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
    for (int c : candidates) moves.emplace_back(c, j);
  }
}

// In double the formulas are the reference down to the order of their
// floating-point operations, since the decisions at the tolerances depend
// on it. The same operations run here, on the same vectors, with one
// saving: a label's reduced cost, which the formulas compute afresh for
// every entering label and candidate row, is computed once per call.
// Candidates are dropped by compaction instead of erasure, which keeps
// their order.
template <class T>
void LPTableau<T>::DoubleReversePivots(std::vector<std::pair<int, int>> &moves) {
  const int minRow = this->MinRow(), maxRow = this->MaxRow();
  const int maxCol = this->MaxCol(), lastB = this->RightSide().Last();
  const int first = std::min(-maxRow, -lastB);
  gVector<T> x(minRow, maxRow), d(minRow, maxRow), unit(minRow, maxRow), r(minRow, maxRow);
  this->BasisVector(x);
  std::vector<T> &reducedCosts = reverseWork.reducedCosts;
  reducedCosts.assign(maxCol - first + 1, T(0));
  for (int k = first; k <= maxCol; k++)
    if (k != 0 && this->IsLabel(k)) reducedCosts[k - first] = RelativeCost(k);

  std::vector<int> &candidates = reverseWork.candidates;
  for (int j = -maxRow; j <= maxCol; j++) {
    if (j == 0 || !this->IsLabel(j) || this->IsBasic(j) || this->IsBlocked(j)) continue;
    this->SolveColumn(j, d);
    candidates.clear();
    for (int q = minRow; q <= maxRow; q++)
      if (this->IsPositive(d[q])) candidates.push_back(q);
    if (candidates.empty()) continue;

    T m = x[candidates[0]] / d[candidates[0]];
    for (std::size_t n = 1; n < candidates.size(); n++) {
      const int c = candidates[n];
      if (this->IsPositive(x[c] / d[c] - m)) m = x[c] / d[c];
    }
    std::size_t kept = 0;
    for (int c : candidates)
      if (!this->IsNegative(x[c] / d[c] - m)) candidates[kept++] = c;
    candidates.resize(kept);

    kept = 0;
    for (int c : candidates) {
      const T u = T(1) / d[c];
      bool removed = this->IsNonPositive(u);
      if (!removed) {
        const T v = x[c] / d[c];
        const T w0 = v / u;
        for (int q = minRow; q <= maxRow && !removed; q++) {
          if (q == c) continue;
          const T s = -u * d[q];
          const T w = x[q] - d[q] * v;
          if (!this->IsPositive(s)) continue;
          const T diff = w / s - w0;
          removed = this->IsPositive(diff) || (this->IsZero(diff) && this->Label(q) < j);
        }
      }
      if (!removed) candidates[kept++] = c;
    }
    candidates.resize(kept);

    for (int c : candidates) {
      const int g = this->Label(c);
      unit = T(0);
      unit[c] = T(1);
      this->SolveT(unit, r);
      const T p = RowEntry(r, j);
      if (this->IsZero(p)) continue;
      const T q0 = reducedCosts[j - first] / p;
      const T rcg = reducedCosts[g - first] - RowEntry(r, g) * q0;
      if (this->IsNonNegative(rcg)) continue;
      bool removed = false;
      for (int k = -lastB; k < g && !removed; k++) {
        if (k == 0 || !this->IsLabel(k)) continue;
        removed = this->IsNegative(reducedCosts[k - first] - RowEntry(r, k) * q0);
      }
      if (!removed) moves.emplace_back(c, j);
    }
  }
}

// In exact arithmetic the same decisions are taken in integers, from the
// integer tableau. With N_k the integer column of label k (IntegerColumn:
// |d| B'^-1 a'_k, d the tableau's denominator), X its right-hand column and
// t the common denominator of the data,
//   d_k[r] = B^-1 a_k [r] = N_k[r] f_k / (|d| g_r),   x[r] = X[r] / (|d| g_r),
// with f_k = t for slacks (1 otherwise) and g_r = t for rows holding a slack
// (1 otherwise). Against the scaled columns the reduced costs of the
// formulas are rc(k) = R_k / |d| with
//   R_k = |d| sigma_k - sum_r sigma_{B_r} N_k[r]
// (sigma the integer costs). The formulas' rational tests then become:
//   - candidates: N_j[c] > 0; the largest ratio x[c] / d_j[c] is the
//     largest X[c] / N_j[c];
//   - the ratio test back from the new basis keeps a candidate unless some
//     row q has N_j[q] < 0 and X[q] > 0, or X[q] = 0 and Label(q) < j;
//   - the leaving label g enters first from the new basis when R_j > 0 and
//     no label k < g has R_k N_j[c] < N_k[c] R_j.
// Every quantity is scaled by a positive factor only, so each sign and
// each comparison is the formulas'.
template <class T>
void LPTableau<T>::ExactReversePivots(std::vector<std::pair<int, int>> &moves) {
  if constexpr (std::is_same_v<T, gRational>) {
    const int minRow = this->MinRow(), maxRow = this->MaxRow(), rows = maxRow - minRow + 1;
    const int maxCol = this->MaxCol(), lastB = this->RightSide().Last();
    const int first = std::min(-maxRow, -lastB);
    if (rows == 0) return;
    ExactReverseTables(first);
    for (int j = -maxRow; j <= maxCol; j++) {
      if (j == 0 || !this->IsLabel(j) || this->IsBasic(j) || this->IsBlocked(j)) continue;
      ExactLabelMoves(j, first, lastB, moves);
    }
  }
}

// The integer right side, columns and scaled reduced costs of the exact
// test, labels from `first` on.
template <class T>
void LPTableau<T>::ExactReverseTables(int first) {
  const int minRow = this->MinRow(), maxRow = this->MaxRow(), rows = maxRow - minRow + 1;
  const int maxCol = this->MaxCol();
  const int labels = maxCol - first + 1;
  const std::vector<gInteger> &sigma = integerCost;
  const int sigmaFirst = integerCostFirst;
  std::vector<gInteger> &columns = reverseWork.columns, &rhs = reverseWork.rhs,
                        &reduced = reverseWork.reduced;
  std::vector<char> &live = reverseWork.live;

  // X[r] = |d| g_r x[r] is the right-hand entry with the sign of d t, and
  // N_k the integer column with the same sign (IntegerColumn), read from the
  // integer tableau without conversion.
  const gInteger absD = this->AbsDenominator();
  const int s = this->DenominatorSign();
  rhs.resize(rows);
  for (int r = minRow; r <= maxRow; r++) {
    rhs[r - minRow] = this->IntegerRhs(r);
    if (s < 0) rhs[r - minRow].Negate();
  }

  // The integer columns and scaled reduced costs of the nonbasic labels;
  // basic labels have unit columns and reduced cost 0 and never matter.
  columns.resize(static_cast<std::size_t>(labels) * rows);
  reduced.resize(labels);
  live.assign(labels, 0);
  gInteger sum, product;
  for (int k = first; k <= maxCol; k++) {
    if (k == 0 || !this->IsLabel(k) || this->IsBasic(k)) continue;
    live[k - first] = 1;
    const int p = this->NonbasicPosition(k);
    gInteger *n = &columns[static_cast<std::size_t>(k - first) * rows];
    sum = 0;
    for (int r = minRow; r <= maxRow; r++) {
      gInteger &entry = n[r - minRow];
      entry = this->IntegerEntry(r, p);
      if (s < 0) entry.Negate();
      fractionfree::AddProduct(sum, sigma[this->Label(r) - sigmaFirst], entry, product);
    }
    reduced[k - first] = absD * sigma[k - sigmaFirst];
    reduced[k - first] -= sum;
  }
}

// The reverse pivots that bring nonbasic label j in, from the tables.
template <class T>
void LPTableau<T>::ExactLabelMoves(int j, int first, int lastB,
                                   std::vector<std::pair<int, int>> &moves) {
  const int minRow = this->MinRow(), maxRow = this->MaxRow(), rows = maxRow - minRow + 1;
  const std::vector<gInteger> &columns = reverseWork.columns, &rhs = reverseWork.rhs,
                              &reduced = reverseWork.reduced;
  const std::vector<char> &live = reverseWork.live;
  std::vector<int> &candidates = reverseWork.candidates;
  const gInteger *n = &columns[static_cast<std::size_t>(j - first) * rows];
  auto N = [n, minRow](int r) -> const gInteger & { return n[r - minRow]; };
  auto X = [&rhs, minRow](int r) -> const gInteger & { return rhs[r - minRow]; };

  candidates.clear();
  for (int q = minRow; q <= maxRow; q++)
    if (Sign(N(q)) > 0) candidates.push_back(q);
  if (candidates.empty()) return;

  // The rows of the largest ratio X[c] / N_j[c] (N_j[c] > 0).
  int best = candidates[0];
  for (std::size_t k = 1; k < candidates.size(); k++) {
    const int c = candidates[k];
    if (fractionfree::CompareProducts(X(best), N(c), X(c), N(best)) < 0) best = c;
  }
  std::size_t kept = 0;
  for (int c : candidates)
    if (fractionfree::CompareProducts(X(c), N(best), X(best), N(c)) == 0) candidates[kept++] = c;
  candidates.resize(kept);

  // The ratio test back: the same verdict for every candidate.
  bool blocked = false;
  for (int q = minRow; q <= maxRow && !blocked; q++)
    blocked = Sign(N(q)) < 0 && (Sign(X(q)) > 0 || (Sign(X(q)) == 0 && this->Label(q) < j));
  if (blocked) return;

  // The leaving label enters first from the new basis.
  const gInteger &Rj = reduced[j - first];
  if (Sign(Rj) <= 0) return;
  for (int c : candidates) {
    const int g = this->Label(c);
    bool removed = false;
    for (int k = -lastB; k < g && !removed; k++) {
      if (k == 0 || !this->IsLabel(k) || !live[k - first]) continue;
      const gInteger &nk = columns[static_cast<std::size_t>(k - first) * rows + (c - minRow)];
      removed = fractionfree::CompareProducts(reduced[k - first], N(c), nk, Rj) < 0;
    }
    if (!removed) moves.emplace_back(c, j);
  }
}

template bool LPTableau<double>::IsReversePivot(int, int);
template void LPTableau<double>::ReversePivots(gList<gArray<int>> &);
template void LPTableau<double>::ReversePivots(std::vector<std::pair<int, int>> &);
template void LPTableau<double>::FormulaReversePivots(std::vector<std::pair<int, int>> &);
template bool LPTableau<gRational>::IsReversePivot(int, int);
template void LPTableau<gRational>::ReversePivots(gList<gArray<int>> &);
template void LPTableau<gRational>::ReversePivots(std::vector<std::pair<int, int>> &);
template void LPTableau<gRational>::FormulaReversePivots(std::vector<std::pair<int, int>> &);
