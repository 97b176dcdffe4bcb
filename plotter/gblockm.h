#ifndef PLOTTER_GBLOCKM_H
#define PLOTTER_GBLOCKM_H

// PlotBlockMatrix<T>: a PlotBlock of rows, each row itself a value of T
// (the observation data holds one row per observation set, each a block of
// players, each a block of counts). Row access checks "i<=Height()".

#include "plotter/gblock.h"

template <class T>
class PlotBlockMatrix {
 public:
  PlotBlockMatrix() = default;
  explicit PlotBlockMatrix(int height) : rows(height) {}

  int Height() const { return rows.Length(); }

  // Row i, 1 <= i <= Height().
  T &operator[](int i) {
    PLOT_ASSERT(i >= 1);
    PLOT_ASSERT(i<=Height());
    return rows[i];
  }
  const T &operator[](int i) const {
    PLOT_ASSERT(i >= 1);
    PLOT_ASSERT(i<=Height());
    return rows[i];
  }

  void Resize(int height) { rows.Resize(height); }
  int Append(const T &row) { return rows.Append(row); }

 private:
  PlotBlock<T> rows;
};

#endif  // PLOTTER_GBLOCKM_H
