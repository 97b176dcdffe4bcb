#ifndef PLOTTER_GBLOCK_H
#define PLOTTER_GBLOCK_H

// PlotBlock<T>: the plotter's own growable array, 1-based.
//
// Invariants: the block holds exactly Length() elements, at the indexes
// 1..Length(); any other index is a programming error and fails the
// assertion "n >= 1 && n <= length". Copies are element by element; an
// assignment between blocks of equal length assigns the elements in place,
// so reused blocks (the points of a pass) do not allocate.
//
// The template is instantiated by its users for the plotter's few element
// types (int, double, blocks of them, headers, points, labels, best-lambda
// records); it lives in the header because those types live above it.

#include <utility>
#include <vector>

#include "plotter/plotassert.h"

template <class T>
class PlotBlock {
 public:
  PlotBlock() = default;
  // A block of len default elements (zero for numbers); len >= 0.
  explicit PlotBlock(int len) : data(CheckedLength(len)) {}
  PlotBlock(const PlotBlock<T> &b) = default;
  PlotBlock(PlotBlock<T> &&b) noexcept = default;
  ~PlotBlock() = default;

  PlotBlock<T> &operator=(const PlotBlock<T> &b) {
    if (this == &b) return *this;
    if (data.size() == b.data.size()) {
      for (std::size_t i = 0; i < data.size(); i++) data[i] = b.data[i];
    } else {
      data = b.data;
    }
    return *this;
  }
  PlotBlock<T> &operator=(PlotBlock<T> &&b) noexcept = default;

  int Length() const { return static_cast<int>(data.size()); }

  // Element n, 1 <= n <= Length().
  T &operator[](int n) {
    const int length = Length();
    PLOT_ASSERT(n >= 1 && n <= length);
    return data[n - 1];
  }
  const T &operator[](int n) const {
    const int length = Length();
    PLOT_ASSERT(n >= 1 && n <= length);
    return data[n - 1];
  }

  // The value becomes element n (1 <= n <= Length() + 1); later elements
  // move up. Returns n.
  int Insert(const T &value, int n) {
    const int length = Length() + 1;
    PLOT_ASSERT(n >= 1 && n <= length);
    data.insert(data.begin() + (n - 1), value);
    return n;
  }
  // Insert at Length() + 1; returns the new length.
  int Append(const T &value) {
    data.push_back(value);
    return Length();
  }
  // Removes element n and returns it.
  T Remove(int n) {
    const int length = Length();
    PLOT_ASSERT(n >= 1 && n <= length);
    T out = std::move(data[n - 1]);
    data.erase(data.begin() + (n - 1));
    return out;
  }
  // The 1-based index of the first element equal to value, or 0.
  int Find(const T &value) const {
    for (std::size_t i = 0; i < data.size(); i++) {
      if (data[i] == value) return static_cast<int>(i) + 1;
    }
    return 0;
  }
  bool Contains(const T &value) const { return Find(value) != 0; }

  bool operator==(const PlotBlock<T> &b) const {
    if (data.size() != b.data.size()) return false;
    for (std::size_t i = 0; i < data.size(); i++) {
      if (!(data[i] == b.data[i])) return false;
    }
    return true;
  }
  bool operator!=(const PlotBlock<T> &b) const { return !(*this == b); }

  // Makes the block hold len default elements; keeps nothing.
  void Resize(int len) {
    data.clear();
    data.resize(CheckedLength(len));
  }
  void Flush() { data.clear(); }

  // Contiguous element storage, for the hot loops.
  T *Data() { return data.data(); }
  const T *Data() const { return data.data(); }

 private:
  static std::size_t CheckedLength(int len) {
    PLOT_ASSERT(len >= 0);
    return static_cast<std::size_t>(len);
  }

  std::vector<T> data;
};

#endif  // PLOTTER_GBLOCK_H
