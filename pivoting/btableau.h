#ifndef PIVOTING_BTABLEAU_H
#define PIVOTING_BTABLEAU_H

// The pivoting interface shared by every tableau, and the state common to
// the tableaux over a constraint system A x + s = b with one slack per row.
//
// Labels: column j is labelled j, the slack of row i is labelled -i, and the
// k artificial columns (unit columns that exist only in the tableau) take the
// labels MaxCol(A)+1 .. MaxCol(A)+k. B is the basis matrix: its column r is
// the constraint column (GetColumn) of the label that row r holds.
//
// Ownership: a tableau holds the constraint matrix through shared read-only
// handles (copies of a tableau share one matrix) and the right-hand side by
// value, so no tableau can outlive what it reads. A tableau in double reads
// only the matrix's nonzeros (sparsecolumns.h) and keeps no dense copy
// unless ConstraintMatrix() asks for one; the exact tableau keeps the dense
// matrix it works from.
//
// Instantiated for double and gRational. The tolerances are 1e-5 and 1e-8
// for double and exactly 0 for gRational; every zero test compares with the
// second one.

#include <memory>
#include <vector>

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/gmatrix.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "pivoting/basis.h"
#include "pivoting/bfs.h"
#include "pivoting/sparsecolumns.h"

class gOutput;

template <class T>
class BaseTableau {
 public:
  class BadPivot : public gException {
   public:
    gText Message() const override;
  };
  class BadDim : public gException {
   public:
    gText Message() const override;
  };

  bool IsColumnIndex(int col) const { return MinCol() <= col && col <= MaxCol(); }
  bool IsRowIndex(int row) const { return MinRow() <= row && row <= MaxRow(); }
  bool IsLabel(int label) const { return IsColumnIndex(label) || IsRowIndex(-label); }

  virtual int MinRow() const = 0;
  virtual int MaxRow() const = 0;
  virtual int MinCol() const = 0;
  virtual int MaxCol() const = 0;
  virtual bool IsBasic(int label) const = 0;
  virtual int Label(int row) const = 0;
  virtual int Find(int label) const = 0;
  // True when the entry of col's column (as B^-1 a) in the row of the basic
  // label outlabel is nonzero beyond tolerance.
  virtual bool CanPivot(int outlabel, int col) = 0;
  // col enters the basis in row outrow; the label held there leaves.
  virtual void Pivot(int outrow, int col) = 0;
  virtual int NumPivots() const = 0;
  virtual void Refactor() = 0;
  virtual ~BaseTableau() = default;
};

template <class T>
class TableauInterface : public BaseTableau<T> {
 public:
  using typename BaseTableau<T>::BadDim;
  using typename BaseTableau<T>::BadPivot;

  // b must lie over A's rows, and every artificial row must be a row of A;
  // otherwise BadDim.
  TableauInterface(const gMatrix<T> &A, const gVector<T> &b);
  TableauInterface(const gMatrix<T> &A, const gArray<int> &art, const gVector<T> &b);
  // The same on a matrix given by its nonzeros (shared, not copied).
  TableauInterface(std::shared_ptr<const SparseColumns<T>> A, const gArray<int> &art,
                   const gVector<T> &b);
  TableauInterface(const TableauInterface<T> &) = default;
  // Copies everything but the tolerances; the solution vectors must have
  // equal bounds (the vector's BadDim otherwise, nothing changed).
  TableauInterface<T> &operator=(const TableauInterface<T> &other);
  ~TableauInterface() override = default;

  int MinRow() const override { return firstMatrixRow; }
  int MaxRow() const override { return lastMatrixRow; }
  int MinCol() const override { return basis.MinCol(); }
  int MaxCol() const override { return basis.MaxCol(); }
  bool IsBasic(int label) const override { return basis.IsBasic(label); }
  int Label(int row) const override { return basis.Label(row); }
  int Find(int label) const override { return basis.Find(label); }
  int NumPivots() const override { return pivotCount; }
  // The counter itself, for the solvers that add to it.
  int &NumPivots() { return pivotCount; }

  // out[row] is the value of the variable basic in row.
  virtual void BasisVector(gVector<T> &out) const = 0;
  // out = B^-1 a, a the constraint column of col.
  virtual void SolveColumn(int col, gVector<T> &out) = 0;
  // out = B^-1 rhs.
  virtual void Solve(const gVector<T> &rhs, gVector<T> &out) = 0;
  // out = c B^-1.
  virtual void SolveT(const gVector<T> &c, gVector<T> &out) = 0;
  virtual void SetRefactor(int n) = 0;

  // The dense matrix; in double made from the nonzeros on first use.
  const gMatrix<T> &ConstraintMatrix() const;
  // A's nonzeros column by column, shared by the tableau's copies (in exact
  // arithmetic made on first use, and afresh at every call from a caller's
  // matrix that a derived tableau put in place of its own).
  const SparseColumns<T> &Nonzeros() const;
  // A's column bounds (the artificial columns not included).
  int FirstMatrixColumn() const { return firstMatrixCol; }
  int LastMatrixColumn() const { return lastMatrixCol; }
  const gVector<T> &RightSide() const { return b; }
  const Basis &GetBasis() const { return basis; }

  void Block(int label) { basis.Block(label); }
  bool IsBlocked(int label) const { return basis.IsBlocked(label); }
  bool IsArtificial(int label) const {
    return label >= artificial.First() && label <= artificial.Last();
  }

  // The constraint column of a label: a unit column for an artificial or a
  // slack label, A's column for a column label. out lies over A's rows; a
  // non-label leaves it unchanged.
  void GetColumn(int label, gVector<T> &out) const;
  // The nonzeros of that column, rows increasing, appended to rows and
  // values; nothing for a non-label.
  void GetColumnNonzeros(int label, std::vector<int> &rows, std::vector<T> &values) const;
  // The basis matrix of rows first .. first + m - 1 by its nonzeros: column
  // c (0-based) is the constraint column of the label basis row first + c
  // holds, its entries at [start[c], start[c + 1]) of rows and values, rows
  // counted from first and increasing. The three vectors are overwritten
  // (and keep their capacity, so that a refactorisation need not allocate).
  void GetBasisNonzeros(int first, int m, std::vector<std::size_t> &start, std::vector<int> &rows,
                        std::vector<T> &values) const;

  // The basic column labels (artificial ones included) with their values.
  BFS<T> ColumnBFS() const;
  // Every basic label, slacks first, keys in increasing order.
  BFS<T> FullBFS() const;

  // eps1 for 1, eps2 for 2; anything else throws BadDim.
  T Epsilon(int which) const;

  bool IsZero(const T &x) const { return IsNonPositive(x) && IsNonNegative(x); }
  bool IsNegative(const T &x) const { return !IsNonNegative(x); }
  bool IsPositive(const T &x) const { return !IsNonPositive(x); }
  bool IsNonPositive(const T &x) const { return x <= eps2; }
  bool IsNonNegative(const T &x) const { return x >= -eps2; }

  // "\nBasis:\n", the basis, "\n" and the basic solution.
  void Dump(gOutput &out) const;

 protected:
  // At least one of the two is set: nonzeros always in double, A always in
  // exact arithmetic; the other is made from it when asked for. A derived
  // tableau may put a matrix of its caller's in A, which is then read as it
  // stands at every use.
  mutable std::shared_ptr<const gMatrix<T>> A;
  mutable std::shared_ptr<const SparseColumns<T>> nonzeros;
  // The tableau's own dense matrix (copied or made from the nonzeros), if
  // any: A is a caller's matrix when it is not this one.
  mutable const gMatrix<T> *ownMatrix;
  int firstMatrixRow, lastMatrixRow, firstMatrixCol, lastMatrixCol;  // A's bounds
  gVector<T> b;
  Basis basis;
  gVector<T> solution;
  int pivotCount;
  T eps1, eps2;
  gBlock<int> artificial;

 private:
  // The tolerances and the artificial columns' rows; then CheckShapes.
  void Start(const gArray<int> &art);
  void CheckShapes() const;
};

#endif  // PIVOTING_BTABLEAU_H
