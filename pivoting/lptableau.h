#ifndef PIVOTING_LPTABLEAU_H
#define PIVOTING_LPTABLEAU_H

// A pivoting tableau with an objective: one cost per column label (the
// artificial labels included) and one unit cost per slack label. The dual
// vector y (y B = c_B) belongs to the current basis after every pivot,
// refactorisation and change of costs.
//
// Columns A_k of a label k: GetColumn in double; in the exact tableau the
// scaled column (multiplied by the common denominator t for every label
// k >= 0), matching its scaled Solve and SolveT. The one-vector SetCost of
// the exact tableau stores the column costs multiplied by t, so relative
// costs of column labels are t times the true ones, with the true sign.
//
// Instantiated for double and gRational.

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "pivoting/bfs.h"
#include "pivoting/tableau.h"

template <class T>
class LPTableau : public Tableau<T> {
 public:
  class BadDim : public gException {
   public:
    gText Message() const override;
  };

  // Costs are undefined until SetCost.
  LPTableau(const gMatrix<T> &A, const gVector<T> &b);
  LPTableau(const gMatrix<T> &A, const gArray<int> &art, const gVector<T> &b);
  LPTableau(const LPTableau<T> &) = default;
  LPTableau<T> &operator=(const LPTableau<T> &other);
  ~LPTableau() override = default;

  // c over the costs' bounds (unit costs become 0), or over the costs'
  // bounds followed by one unit cost per row. BadDim otherwise, with nothing
  // changed. Refactors.
  void SetCost(const gVector<T> &c);
  // Both as given, unscaled; BadDim unless cost has the costs' bounds and
  // unitCost the rows' (the costs tested first).
  void SetCost(const gVector<T> &unitCost, const gVector<T> &cost);
  gVector<T> GetCost() const;
  gVector<T> GetUnitCost() const;

  // c_B . x, the objective value of the current basis.
  T TotalCost();
  void DualVector(gVector<T> &y) const { y = dual; }
  T RelativeCost(int label);
  // out[i] = the cost of the label row i holds, read from the two vectors.
  void BasisCosts(const gVector<T> &unitCost, const gVector<T> &cost, gVector<T> &out) const;
  void SolveDual();
  // -i -> y[i] for every row whose slack is not basic.
  BFS<T> DualBFS() const;

  // Whether pivoting label into row is a reverse pivot of the vertex
  // enumeration's search tree (bases with basic values at or below 0).
  bool IsReversePivot(int row, int label);
  // Appends every reverse pivot {row, label} of the current basis.
  void ReversePivots(gList<gArray<int>> &pivots);

  void Pivot(int outrow, int col) override;
  void Refactor() override;

 private:
  void ConstraintColumn(int label, gVector<T> &out) const;
  // r . A_k, with r a row of B^-1.
  T RowEntry(const gVector<T> &r, int label);
  // out[i] = the cost of the label row i holds, from the stored costs.
  void StoredBasisCosts(gVector<T> &out) const;
  // The column cost factor: t in the exact tableau, 1 in double.
  T CostScale() const;

  gVector<T> dual;
  gBlock<T> unitCost;
  gBlock<T> cost;
  gVector<T> scratch;  // a column over the rows
};

#endif  // PIVOTING_LPTABLEAU_H
