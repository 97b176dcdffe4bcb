// Index odometers: gIndexOdometer steps through every tuple of a product of
// integer ranges, place 1 turning fastest; gPermutationOdometer steps
// through the permutations of 1..n in lexicographic order, keeping their
// sign.

#ifndef POLY_ODOMETER_H
#define POLY_ODOMETER_H

#include "foundation/garray.h"
#include "foundation/gblock.h"

class gOutput;

// Invariant once started: LowerBounds[i] <= Current[i] <= UpperBounds[i].
// Before the first Advance, Current is the tuple one step before the first:
// Current[1] = LowerBounds[1] - 1, the other places at their lower bounds.
// A product with an empty range has no tuples; the product of no ranges has
// exactly one, the empty tuple.
class gIndexOdometer {
 public:
  // Lower bounds all 1.
  explicit gIndexOdometer(gArray<int> upper);
  explicit gIndexOdometer(gBlock<int> upper);
  gIndexOdometer(gArray<int> lower, gArray<int> upper);
  gIndexOdometer(const int *upper, int n);
  gIndexOdometer(const gIndexOdometer &) = default;
  gIndexOdometer &operator=(const gIndexOdometer &);

  bool operator==(const gIndexOdometer &) const;
  bool operator!=(const gIndexOdometer &o) const { return !(*this == o); }

  int NoIndices() const { return Current.Length(); }
  int operator[](int place) const;
  void SetIndex(int place, int value) { Current[place] = value; }

  // Steps to the next tuple; false, leaving Current alone, after the last.
  bool Advance();
  gArray<int> CurrentIndices() const { return Current; }
  // 1-based position of the current tuple in the enumeration when the
  // lower bounds are 1.
  int LinearIndex() const;
  gIndexOdometer WithoutPlace(int place) const;

 private:
  gArray<int> LowerBounds, UpperBounds, Current;
  // Only for the product of no ranges, which has no place to mark the start.
  bool EmptyTupleVisited = false;

  void Rewind();
};

gOutput &operator<<(gOutput &, const gIndexOdometer &);

// Before the first step Current is (0, 2, 3, ..., n) and the sign is 0;
// afterwards Current is a permutation of 1..n and the sign is +1 for even
// and -1 for odd permutations.  n = 0 has the one empty permutation.
class gPermutationOdometer {
 public:
  explicit gPermutationOdometer(const int &n);
  gPermutationOdometer(const gPermutationOdometer &) = default;

  bool operator==(const gPermutationOdometer &) const;
  bool operator!=(const gPermutationOdometer &o) const { return !(*this == o); }

  int NoIndices() const { return n; }
  int operator[](int place) const;
  bool Advance();
  gArray<int> CurrentIndices() const { return Current; }
  int CurrentSign() const { return Sign; }

 private:
  int n;
  gArray<int> Current;
  int Sign;

  void Swap(int i, int j);
};

gOutput &operator<<(gOutput &, const gPermutationOdometer &);

#endif  // POLY_ODOMETER_H
