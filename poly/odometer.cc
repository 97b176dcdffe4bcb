/*
 * Enumerates integer tuples in place, one per call to Advance, for products of ranges and for
 * permutations. Both kinds start in a state just before the first tuple, so Advance must return
 * true once before the current tuple means anything. When no tuple is left, Advance returns false
 * and leaves the current tuple alone, and further calls do the same.
 */
#include "poly/odometer.h"

#include <cassert>

#include "foundation/gstream.h"

namespace {

// A copy of the array's elements at positions 1..Length(), whatever its
// bounds.
gArray<int> Renumbered(const gArray<int> &a) {
  // An array with bounds 0..2 has its element 0 copied to position 1 and its element 2 to position
  // 3.
  gArray<int> result(a.Length());
  for (int i = 1; i <= a.Length(); i++) result[i] = a[a.First() + i - 1];
  return result;
}

gArray<int> Ones(int n) {
  gArray<int> result(n);
  for (int i = 1; i <= n; i++) result[i] = 1;
  return result;
}

}  // namespace

//--------------------------------------------------------------------------
// gIndexOdometer
//--------------------------------------------------------------------------

gIndexOdometer::gIndexOdometer(gArray<int> upper)
    : LowerBounds(Ones(upper.Length())), UpperBounds(Renumbered(upper)), Current(upper.Length()) {
  Rewind();
}

// The cast selects the gArray constructor; without it the call would resolve to this same
// constructor.
gIndexOdometer::gIndexOdometer(gBlock<int> upper)
    : gIndexOdometer(static_cast<const gArray<int> &>(upper)) {}

gIndexOdometer::gIndexOdometer(gArray<int> lower, gArray<int> upper)
    : LowerBounds(Renumbered(lower)), UpperBounds(Renumbered(upper)), Current(lower.Length()) {
  if (lower.Length() != upper.Length()) throw gArray<int>::BadIndex();
  Rewind();
}

gIndexOdometer::gIndexOdometer(const int *upper, int n)
    : LowerBounds(Ones(n)), UpperBounds(n), Current(n) {
  for (int i = 1; i <= n; i++) UpperBounds[i] = upper[i - 1];
  Rewind();
}

void gIndexOdometer::Rewind() {
  for (int i = 1; i <= NoIndices(); i++) Current[i] = LowerBounds[i];
  // With lower bounds of 1 and two places this gives (0, 1), so the first Advance lands on (1, 1).
  if (NoIndices() > 0) Current[1]--;
}

gIndexOdometer &gIndexOdometer::operator=(const gIndexOdometer &o) {
  if (*this != o) {
    LowerBounds = o.LowerBounds;
    UpperBounds = o.UpperBounds;
    Current = o.Current;
    EmptyTupleVisited = o.EmptyTupleVisited;
  }
  return *this;
}

bool gIndexOdometer::operator==(const gIndexOdometer &o) const {
  return LowerBounds == o.LowerBounds && UpperBounds == o.UpperBounds && Current == o.Current &&
         EmptyTupleVisited == o.EmptyTupleVisited;
}

int gIndexOdometer::operator[](int place) const {
  assert(1 <= place && place <= NoIndices());
  return Current[place];
}

bool gIndexOdometer::Advance() {
  if (NoIndices() == 0) {
    const bool first = !EmptyTupleVisited;
    EmptyTupleVisited = true;
    return first;
  }

  // Place 1 standing one below its lower bound marks an odometer not yet started. Returning false
  // for an empty range leaves that mark in place, so the next call tests the ranges again.
  if (LowerBounds[1] == Current[1] + 1) {
    for (int i = 1; i <= NoIndices(); i++)
      if (UpperBounds[i] < LowerBounds[i]) return false;
    Current[1] = LowerBounds[1];
    return true;
  }

  // A place below its upper bound turns; every faster place starts over.
  // (Testing "below" rather than "different" keeps a place set above its
  // bound by SetIndex from running away.)
  int i = 1;
  while (i <= NoIndices() && Current[i] >= UpperBounds[i]) i++;
  if (i > NoIndices()) return false;
  // With ranges 1..2 and 1..3, (2, 1) is followed by (1, 2): place 1 is full and starts over, and
  // place 2 turns.
  for (int j = 1; j < i; j++) Current[j] = LowerBounds[j];
  Current[i]++;
  return true;
}

int gIndexOdometer::LinearIndex() const {
  if (NoIndices() == 0) return 1;
  int index = Current[1], stride = 1;
  for (int i = 2; i <= NoIndices(); i++) {
    // The stride is the number of tuples the faster places run through for one turn of place i.
    // With ranges 1..2 and 1..3, the tuple (2, 3) gives 2 + (3 - 1) * 2 = 6, the last position.
    stride *= UpperBounds[i - 1] - LowerBounds[i - 1] + 1;
    index += (Current[i] - 1) * stride;
  }
  return index;
}

gIndexOdometer gIndexOdometer::WithoutPlace(int place) const {
  assert(1 <= place && place <= NoIndices());
  const int n = NoIndices() - 1;
  gArray<int> lower(n), upper(n), current(n);
  for (int i = 1, k = 1; i <= NoIndices(); i++) {
    if (i == place) continue;
    lower[k] = LowerBounds[i];
    upper[k] = UpperBounds[i];
    current[k] = Current[i];
    k++;
  }
  // The constructor rewinds the new odometer, so the copied position has to be set afterwards.
  gIndexOdometer result(lower, upper);
  result.Current = current;
  return result;
}

namespace {

// Both odometers print their current tuple as "[i1,i2,...]".
template <class Odometer>
gOutput &WriteTuple(gOutput &out, const Odometer &odometer) {
  out << "[";
  for (int i = 1; i <= odometer.NoIndices(); i++) {
    if (i > 1) out << ",";
    out << odometer[i];
  }
  out << "]";
  return out;
}

}  // namespace

gOutput &operator<<(gOutput &out, const gIndexOdometer &odometer) {
  return WriteTuple(out, odometer);
}

//--------------------------------------------------------------------------
// gPermutationOdometer
//--------------------------------------------------------------------------

gPermutationOdometer::gPermutationOdometer(const int &size)
    : n(size > 0 ? size : 0), Current(n), Sign(0) {
  for (int i = 2; i <= n; i++) Current[i] = i;
  // No permutation of 1..n contains 0, so a 0 here tells Advance that nothing has been visited
  // yet.
  if (n > 0) Current[1] = 0;
}

bool gPermutationOdometer::operator==(const gPermutationOdometer &o) const {
  // For n > 0 the sign follows from Current; for n = 0 Current is empty, and only the sign tells
  // whether the empty permutation has been visited.
  return n == o.n && Current == o.Current && (n > 0 || Sign == o.Sign);
}

int gPermutationOdometer::operator[](int place) const {
  assert(1 <= place && place <= n);
  return Current[place];
}

void gPermutationOdometer::Swap(int i, int j) {
  const int t = Current[i];
  Current[i] = Current[j];
  Current[j] = t;
}

bool gPermutationOdometer::Advance() {
  if (n == 0) {
    const bool first = (Sign == 0);
    Sign = 1;
    return first;
  }
  if (Current[1] == 0) {
    Current[1] = 1;
    Sign = 1;
    return true;
  }
  if (n == 1) return false;

  // b: the last place where the entries rise.
  int b = n - 1;
  while (b >= 1 && Current[b] > Current[b + 1]) b--;
  // Entries that fall all the way form the last permutation, and nothing has been changed yet.
  if (b < 1) return false;

  // j: the last place after b whose entry exceeds Current[b].
  int j = b + 1;
  while (j < n && Current[j + 1] > Current[b]) j++;
  // From (1, 3, 2), b is 1 and j is 3, so the swap gives (2, 3, 1).
  Swap(j, b);
  Sign = -Sign;

  // The entries after b still fall after the swap, so reversing them puts them in rising order,
  // the smallest arrangement: (2, 3, 1) becomes (2, 1, 3). Each exchange flips the sign, which
  // keeps it equal to the parity.
  for (int lo = b + 1, hi = n; lo < hi; lo++, hi--) {
    Swap(lo, hi);
    Sign = -Sign;
  }
  return true;
}

gOutput &operator<<(gOutput &out, const gPermutationOdometer &odometer) {
  return WriteTuple(out, odometer);
}
