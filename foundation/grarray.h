// Two-dimensional arrays with arbitrary row bounds minrow..maxrow and column
// bounds mincol..maxcol (1..rows and 1..cols when built from a size).
//
// Storage: all elements live in one allocation, row after row, and a table
// of row pointers gives the row in each position. Exchanging or rotating
// rows moves only those pointers, never elements, so after such moves the
// rows are no longer in storage order; each row stays contiguous.
//
// Invariants:
//  - data[i - minrow] is the start of the row in position i (element mincol
//    first), for i in minrow..maxrow; the table is empty when there are no
//    rows, and a row pointer is null when there are no columns. No pointer
//    is positioned before its allocation.
//  - the bounds change only through operator=, which takes the source's.
//  - plain elements (int, double, bool) start at zero, the number classes at
//    their default, zero.
//
// Every element, row and column index is checked (BadIndex); a vector or
// matrix operand with bounds that do not fit throws BadDim. Both are thrown
// before anything changes.

#ifndef FOUNDATION_GRARRAY_H
#define FOUNDATION_GRARRAY_H

#include <memory>

#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"

template <class T>
class gRectArray {
 public:
  class BadIndex : public gException {
   public:
    ~BadIndex() override = default;
    gText Message() const override { return "Index out of range in gRectArray"; }
  };
  class BadDim : public gException {
   public:
    ~BadDim() override = default;
    gText Message() const override {
      return "Dimensionality mismatch in gRectArray";
    }
  };

  // Bounds 1..rows by 1..cols. Negative counts throw BadDim.
  gRectArray(int rows, int cols);
  // The given bounds; maxrow may be minrow - 1 (no rows) and maxcol may be
  // mincol - 1 (no columns). Ranges reversed by more than that throw BadDim.
  gRectArray(int minrow, int maxrow, int mincol, int maxcol);
  gRectArray(const gRectArray<T>& a);
  virtual ~gRectArray();

  // Takes over a's bounds and copies every element; the shapes need not
  // agree. On failure (allocation) this array is unchanged.
  gRectArray<T>& operator=(const gRectArray<T>& a);

  int NumRows() const { return maxrow - minrow + 1; }
  int NumColumns() const { return maxcol - mincol + 1; }
  int MinRow() const { return minrow; }
  int MaxRow() const { return maxrow; }
  int MinCol() const { return mincol; }
  int MaxCol() const { return maxcol; }

  bool RowInRange(int i) const { return minrow <= i && i <= maxrow; }
  bool ColumnInRange(int j) const { return mincol <= j && j <= maxcol; }
  bool IndexInRange(int i, int j) const { return RowInRange(i) && ColumnInRange(j); }
  // v can hold a row: its bounds are mincol..maxcol.
  bool FitsRow(const gVector<T>& v) const {
    return v.First() == mincol && v.Last() == maxcol;
  }
  // v can hold a column: its bounds are minrow..maxrow.
  bool FitsColumn(const gVector<T>& v) const {
    return v.First() == minrow && v.Last() == maxrow;
  }

  T& operator()(int i, int j) {
    if (!IndexInRange(i, j)) throw BadIndex();
    return data[i - minrow][j - mincol];
  }
  const T& operator()(int i, int j) const {
    if (!IndexInRange(i, j)) throw BadIndex();
    return data[i - minrow][j - mincol];
  }

  // Exchanges rows i and j (pointers only).
  void SwapRows(int i, int j);
  // Require minrow <= lo <= hi <= maxrow. Up: row lo moves to position hi
  // and rows lo+1..hi move up one. Down: row hi moves to position lo and
  // rows lo..hi-1 move down one.
  void RotateRowsUp(int lo, int hi);
  void RotateRowsDown(int lo, int hi);

  // Row and column transfers check the index first (BadIndex), then the
  // vector's bounds (BadDim).
  void GetRow(int i, gVector<T>& v) const;
  void SetRow(int i, const gVector<T>& v);
  void GetColumn(int j, gVector<T>& v) const;
  void SetColumn(int j, const gVector<T>& v);
  // Exchanges column j with the elements of v.
  void SwapColumn(int j, gVector<T>& v);

  // "{ ", each row as "{ " elements-each-followed-by-a-blank "}", " }\n".
  // A row numbered above 1 is preceded by "\n  " (the test is against 1,
  // not against minrow).
  virtual void Dump(gOutput& f) const;

 protected:
  int minrow, maxrow, mincol, maxcol;
  std::unique_ptr<T[]> storage;
  std::unique_ptr<T*[]> data;

  // The row in position i, element mincol first; i is not checked.
  T* Row(int i) { return data[i - minrow]; }
  const T* Row(int i) const { return data[i - minrow]; }

 private:
  void Allocate();
  void CopyElements(const gRectArray<T>& a);
};

#endif  // FOUNDATION_GRARRAY_H
