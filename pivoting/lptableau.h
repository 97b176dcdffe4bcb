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
// The reverse-pivot tests of the vertex enumeration live in
// reversepivots.cc.
//
// Instantiated for double and gRational.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "foundation/integer.h"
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
  // On a matrix given by its nonzeros, shared and not copied (double only:
  // the exact tableau works from a dense matrix). A member template, so that
  // instantiating the whole exact class leaves it out on every compiler.
  template <class U = T>
    requires std::is_same_v<U, double>
  LPTableau(std::shared_ptr<const SparseColumns<T>> A, const gArray<int> &art,
            const gVector<T> &b);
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
  // Which entries of RelativeCosts changed: all of them, or those at the
  // positions listed (in no order, possibly twice).
  struct CostChanges {
    bool all = true;
    std::vector<int> positions;
  };
  // RelativeCost of every label at once (double only): column label j at
  // j - MinCol(), then slack label -i at (MaxCol() - MinCol() + 1) + i -
  // MinRow(); the same values, kept from call to call and brought up to
  // date where the duals or prices moved. Artificial labels that are basic
  // are left as they were. Valid until the tableau changes. When changes is
  // given, it receives the entries that may have changed since the last
  // call that asked for them (all of them on the first such call).
  template <class U = T>
    requires std::is_same_v<U, double>
  const std::vector<T> &RelativeCosts(CostChanges *changes = nullptr);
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
  // The same pivots, in the same order, in place of the contents of moves.
  void ReversePivots(std::vector<std::pair<int, int>> &moves);

  void Pivot(int outrow, int col) override;
  void Refactor() override;
  // Double tableau: from now on a pivot that appends an update to the
  // factors brings the duals up to date from the new basis inverse's row
  // of the pivot (see Pivot) instead of solving the basis costs afresh; a
  // refactorisation still solves them in full. The two differ in the last
  // bits, so the switch is off unless a caller asks for it.
  void SetDualUpdates(bool on) { dualUpdates = on; }

  // The reverse pivots by their defining formulas, in T, solving with the
  // basis afresh for every label and candidate row: the reference the fast
  // ReversePivots must equal pivot for pivot. Costly; debug builds compare
  // the two at every call, and the tests call it directly.
  void FormulaReversePivots(std::vector<std::pair<int, int>> &moves);

 private:
  void ConstraintColumn(int label, gVector<T> &out) const;
  // r . A_k, with r a row of B^-1.
  T RowEntry(const gVector<T> &r, int label);
  // out[i] = the cost of the label row i holds, from the stored costs.
  void StoredBasisCosts(gVector<T> &out) const;
  // The column cost factor: t in the exact tableau, 1 in double.
  T CostScale() const;
  // Recomputes integerCost from the stored costs (exact tableau only).
  void SetIntegerCosts();

  // The same decisions taken faster: in double the same operations with
  // each label's reduced cost computed once; in exact arithmetic in
  // integers, from the integer tableau.
  void DoubleReversePivots(std::vector<std::pair<int, int>> &moves);
  void ExactReversePivots(std::vector<std::pair<int, int>> &moves);
  // The two steps of the exact test (rational tableau only): the integer
  // tables of every label from `first` on, then one nonbasic label's moves.
  void ExactReverseTables(int first);
  void ExactLabelMoves(int j, int first, int lastB, std::vector<std::pair<int, int>> &moves);

  // Work space of the fast reverse-pivot tests, kept from call to call so
  // that a search pivoting one tableau copy allocates nothing per node.
  // A copy of the tableau starts with empty work space of its own.
  struct ReverseWork {
    ReverseWork() = default;
    ReverseWork(const ReverseWork &) {}
    ReverseWork &operator=(const ReverseWork &) { return *this; }

    std::vector<int> candidates;
    std::vector<T> reducedCosts;               // double, label k at k - first
    std::vector<gInteger> columns, rhs, reduced;  // exact
    std::vector<char> live;                     // exact: nonbasic labels
  };

  gVector<T> dual;
  gBlock<T> unitCost;
  gBlock<T> cost;
  gVector<T> scratch;  // a column over the rows
  // Double tableau: the stored cost of the label each row holds, for the
  // basis of version basisCostVersion (tableau.h); refreshed by one entry
  // per pivot, in full after anything else changed the basis or the costs.
  gVector<T> basisCost;
  std::uint64_t basisCostVersion = 0;
  bool basisCostKnown = false;
  // Double tableau: whether pivots update the duals, the basis version the
  // duals belong to (dualKnown false: none known), and the work vector of
  // the update, a row of the basis inverse.
  bool dualUpdates = false;
  bool dualKnown = false;
  std::uint64_t dualVersion = 0;
  gVector<T> inverseRow;
  NonzeroList inverseRowNonzeros;  // where inverseRow may be nonzero
  // The rows whose dual may differ from pricedDual (in no order, possibly
  // twice) while dualChangesKnown: every change of the duals since the
  // prices were last brought up to date was an update. Otherwise any row.
  std::vector<int> dualChanges;
  bool dualChangesKnown = false;
  // Whether this pivot may update the duals, and then the update itself.
  bool DualUpdatePossible() const;
  void UpdateDuals(int outrow, const T &enteringCost);
  void RefreshBasisCosts();
  // Double tableau: the rows (as offsets from MinRow) whose basis cost is
  // not 0, increasing, kept with basisCost; the only terms of c_B . x that
  // can move its sum.
  std::vector<int> costRows;
  void FileCostRow(int offset);
  T CostOfLabel(int label) const { return label < 0 ? unitCost[-label] : cost[label]; }
  // Exact tableau: every stored cost (unit costs of slack labels and
  // column costs) times the least common multiple of their denominators,
  // label L at L - integerCostFirst. A positive factor, so no sign test
  // sees it. Empty in double.
  std::vector<gInteger> integerCost;
  int integerCostFirst = 0;
  ReverseWork reverseWork;
  // Double tableau: dual . A_j for every column j of A (j at j - MinCol),
  // brought up to date when a reduced cost is asked for after the duals
  // changed; the same bits as the dot product dual * A_j, without copying
  // the columns one by one. pricedDual is the dual vector they were taken
  // for (row i at i - MinRow): a price whose column has no nonzero in a row
  // whose dual changed since is still right to the bit, so only the columns
  // of the changed rows are priced again, unless they hold most of A's
  // nonzeros.
  std::vector<T> prices;
  std::vector<T> pricedDual;
  // The nonzeros of A in the rows where pricedDual is not 0: the work of
  // pricing every column.
  std::size_t pricedDualWork = 0;
  bool pricesValid = false;
  void PriceColumns();
  T ColumnPrice(const SparseColumns<T> &nz, int j, const T *y) const;
  // Double tableau: RelativeCosts' vector. While relativeCostsKnown, its column
  // entries are cost - prices and its slack entries unit cost - pricedDual,
  // entry for entry, PriceColumns renewing those whose price or dual it
  // changes.
  std::vector<T> relativeCosts;
  bool relativeCostsKnown = false;
  void RecomputeRelativeCosts();
  // The entries renewed since RelativeCosts last reported its changes (all
  // of them once the list would be longer than the vector).
  CostChanges renewed;
  void Renewed(int position);
  // Work space of PriceColumns, not copied with the tableau.
  struct PricingWork {
    PricingWork() = default;
    PricingWork(const PricingWork &) {}
    PricingWork &operator=(const PricingWork &) { return *this; }

    // The columns to price again are the first columnCount of columns.
    std::vector<int> changedRows, columns;
    std::size_t columnCount = 0;
    std::vector<char> marked;
  };
  PricingWork pricingWork;
};

#endif  // PIVOTING_LPTABLEAU_H
