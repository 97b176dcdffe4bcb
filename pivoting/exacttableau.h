#ifndef PIVOTING_EXACTTABLEAU_H
#define PIVOTING_EXACTTABLEAU_H

// Exact tableau: the whole tableau of the nonbasic columns in big integers
// over one common denominator, pivoted by fraction-free integer elimination
// (products, differences and exact divisions; no rational arithmetic and no
// gcd in a pivot).
//
// The scaled system. With t the least common multiple of the denominators
// of A and b, the tableau works on (t A) x + s' = t b: every column and
// artificial column is multiplied by t, the slack columns stay unit columns.
// B' is the basis matrix of the scaled system and d the common denominator
// of the integer tableau (d equals det B', so it may be negative).
// Invariants between operations:
//   - integerTableau column p == d B'^-1 (scaled column of nonbasic[p]) and
//     integerRhs == d B'^-1 (t b), all entries integers;
//   - solution == integerRhs * Sign(d t) == |d| B'^-1 (t b);
//   - nonbasic and the basis hold every label exactly once, and
//     positionOf inverts nonbasic.
// BasisVector and SolveColumn answer in the unscaled system; Solve and SolveT
// answer in the scaled one (rows holding a column label read 1/t of the
// unscaled result).

#include <memory>
#include <vector>

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "foundation/integer.h"
#include "foundation/rational.h"
#include "pivoting/btableau.h"

class gOutput;

template <>
class Tableau<gRational> : public TableauInterface<gRational> {
 public:
  class BadDenom : public gException {
   public:
    gText Message() const override;
  };

  Tableau(const gMatrix<gRational> &A, const gVector<gRational> &b);
  Tableau(const gMatrix<gRational> &A, const gArray<int> &art, const gVector<gRational> &b);
  Tableau(const Tableau<gRational> &) = default;
  // The solution vectors must have equal bounds (the vector's BadDim
  // otherwise, with nothing changed).
  Tableau<gRational> &operator=(const Tableau<gRational> &other);
  ~Tableau() override = default;

  // The exact entry of col's column in the row of the basic label outlabel
  // is not 0.
  bool CanPivot(int outlabel, int col) override;
  // BaseTableau::BadPivot for a row out of range, a non-label or a zero
  // entry; BaseTableau::BadDim for a label that is not nonbasic. Nothing
  // changes when it throws.
  void Pivot(int outrow, int col) override;
  // Recomputes the integer tableau of the current basis from A and b, for a
  // possibly changed common denominator t. When A differs from the matrix
  // the tableau was last built from (a caller changed an entry of it), the
  // tableau is rebuilt from the constraint columns; BadPivot, with nothing
  // changed, when the basis of the changed matrix is singular.
  void Refactor() override;

  void BasisVector(gVector<gRational> &out) const override;
  void SolveColumn(int col, gVector<gRational> &out) override;
  // out = B'^-1 in and out = in B'^-1, in the scaled system.
  void Solve(const gVector<gRational> &in, gVector<gRational> &out) override;
  void SolveT(const gVector<gRational> &in, gVector<gRational> &out) override;
  void SetRefactor(int) override {}

  // Replaces the right-hand side (same bounds, else BadDim with nothing
  // changed) and refactors.
  void SetRightSide(const gVector<gRational> &newB);
  bool IsLexMinimal();

  static gInteger CommonDenominator(const gRectArray<gRational> &A);
  static gInteger CommonDenominator(const gArray<gRational> &v);
  // The position of a nonbasic label; BadDim when it is basic or no label.
  int NonbasicPosition(int label) const;
  // d B'^-1 a' up to the sign of d: |d| e_row for a basic label, else the
  // integer column times Sign(d t).
  void IntegerColumn(int label, gVector<gRational> &out) const;
  // |d| B'^-1, column i being IntegerColumn(-i).
  gMatrix<gRational> ScaledInverse() const;
  // GetColumn, multiplied by t for a column or artificial label (>= 0).
  void ScaledColumn(int label, gVector<gRational> &out) const;
  gInteger TotalDenominator() const { return totalDenominator; }
  // Read-outs of the integer state without conversion: the entry at a row
  // and position, the right-hand entry of a row (both before the sign of d
  // t is applied), Sign(d t) and |d|.
  const gInteger &IntegerEntry(int row, int position) const {
    return integerTableau(row, position);
  }
  const gInteger &IntegerRhs(int row) const { return integerRhs[row]; }
  int DenominatorSign() const { return SignDT(); }
  gInteger AbsDenominator() const { return Abs(denominator); }

 private:
  void Build();
  // The integer tableau of the current basis and positions, computed afresh
  // from A and b, for a change of A that reaches the basis or t.
  void Rebuild();
  // The integer tableau of the current basis for an unchanged A and a
  // possibly changed b (and so t). Positions marked in stale (indexed from
  // MinCol()) are left for the caller to recompute.
  void RefreshRightSide(const std::vector<char> *stale = nullptr);
  // The columns of A that differ from the matrix last built from.
  std::vector<int> ChangedColumns() const;
  void SetSolutionFromRhs();
  void ResetPositions();
  int &PositionOf(int label) { return positionOf[label - firstLabel]; }
  int SignDT() const { return Sign(denominator); }  // t > 0 always
  // The sign of IntegerColumn(label)[row], without building it.
  int EntrySign(int label, int row) const;

  gMatrix<gInteger> integerTableau;
  gVector<gInteger> integerRhs;
  gInteger totalDenominator;
  gInteger denominator;
  gVector<gRational> workColumn;
  gBlock<int> nonbasic;
  // positionOf[label - firstLabel]: the position of a nonbasic label, or
  // kNoPosition for a basic label or a non-label in the range.
  static constexpr int kNoPosition = -2147483647 - 1;
  std::vector<int> positionOf;
  int firstLabel;
  // The constraint matrix as the integer tableau last read it, shared by
  // the tableau's copies: at construction the tableau's own copy of A (which
  // never changes); once a derived tableau has put a matrix of its caller's
  // in its place, a copy of that matrix taken when the tableau read it.
  // Refactor compares A with it to see which columns changed.
  std::shared_ptr<const gMatrix<gRational>> builtFrom;
};

gOutput &operator<<(gOutput &out, const Tableau<gRational> &tableau);

#endif  // PIVOTING_EXACTTABLEAU_H
