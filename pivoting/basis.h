#ifndef PIVOTING_BASIS_H
#define PIVOTING_BASIS_H

// Which variable sits in which row of a pivoting tableau.
//
// A tableau over rows MinRow..MaxRow and column labels MinCol..MaxCol has two
// kinds of variables, each named by an int label: column j is labelled j, and
// the slack variable of row i is labelled -i. A label is first tested for the
// slack class (-label a row), then for the column class; a label in neither
// class is no label at all.
//
// Invariants, kept by every operation except Block/Unblock (which touch only
// the blocked marks):
//   - labelOfRow[r] == L  implies rowOfSlack[-L] == r (slack L) or
//     rowOfColumn[L] == r (column L);
//   - a label that no row holds has 0 in rowOfColumn / rowOfSlack, and no
//     label is held by two rows;
//   - isIdentity is true exactly when every row i holds its own slack -i.
// The class does no arithmetic; it only answers which label is where.

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/gtext.h"

class gOutput;

class Basis {
 public:
  class BadIndex : public gException {
   public:
    gText Message() const override;
  };

  // The all-slack basis over rows firstRow..lastRow and column labels
  // firstCol..lastCol. Empty ranges are allowed.
  Basis(int firstRow, int lastRow, int firstCol, int lastCol);
  Basis(const Basis &) = default;
  Basis &operator=(const Basis &) = default;
  // Moves allocate nothing, so a basis can be put back while a failure
  // unwinds.
  Basis(Basis &&) noexcept = default;
  Basis &operator=(Basis &&) noexcept = default;
  virtual ~Basis() = default;

  int MinRow() const { return labelOfRow.First(); }
  int MaxRow() const { return labelOfRow.Last(); }
  int MinCol() const { return rowOfColumn.First(); }
  int MaxCol() const { return rowOfColumn.Last(); }

  bool IsSlackLabel(int label) const { return -label >= MinRow() && -label <= MaxRow(); }
  bool IsColumnLabel(int label) const { return label >= MinCol() && label <= MaxCol(); }

  // Makes `label` basic in `row` and returns the label that leaves the row.
  // A row out of range throws the array's BadIndex and a non-label throws
  // Basis::BadIndex, both before anything changes. The caller pivots only
  // labels that are not basic.
  int Pivot(int row, int label);

  bool IsBasic(int label) const;
  // The row holding `label`, 0 when it is not basic; a non-label throws.
  int Find(int label) const;
  int Label(int row) const { return labelOfRow[row]; }

  // Blocked marks (used to keep labels out of a search); non-labels are
  // ignored by Block/Unblock and never blocked.
  void Block(int label);
  void Unblock(int label);
  bool IsBlocked(int label) const;

  // Recomputes the identity flag from the rows.
  virtual void CheckBasis();
  bool IsIdentity() const { return isIdentity; }

  // "{", then "  <label>" per row, then " }"; no newline.
  void Dump(gOutput &out) const;

 private:
  gBlock<int> labelOfRow;
  gBlock<int> rowOfColumn;
  gBlock<int> rowOfSlack;
  gArray<bool> columnBlocked;
  gArray<bool> slackBlocked;
  bool isIdentity;
};

gOutput &operator<<(gOutput &out, const Basis &basis);

#endif  // PIVOTING_BASIS_H
