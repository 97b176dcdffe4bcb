#ifndef PIVOTING_BFS_H
#define PIVOTING_BFS_H

// A basic solution of a tableau: a map from the labels of the basic variables
// (column j, or -i for the slack of row i) to their values.
//
// Two BFS are the same solution when they hold the same labels, whatever the
// values: lists of BFS rely on that to recognise a basis already seen.
// Instantiated for double and gRational.

#include "pivoting/gmap.h"

template <class T>
class BFS : public gOrdMap<int, T> {
 public:
  BFS() : gOrdMap<int, T>(T(0)) {}
  explicit BFS(const T &absent) : gOrdMap<int, T>(absent) {}
  BFS(const gBaseMap<int, T> &m) : gOrdMap<int, T>(m) {}
  BFS(const BFS<T> &) = default;
  BFS<T> &operator=(const BFS<T> &) = default;
  ~BFS() override = default;

  // Same labels in the same order; values and default values are ignored.
  bool operator==(const BFS<T> &other) const { return this->keys == other.keys; }
  bool operator!=(const BFS<T> &other) const { return !(*this == other); }
};

#endif  // PIVOTING_BFS_H
