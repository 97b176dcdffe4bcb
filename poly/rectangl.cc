/*
 * Stores a box as one interval per coordinate and derives from it the corners, centre, doubled box
 * and orthants that a subdividing search needs. Callers number coordinates from 1 while Sides is
 * indexed from 0, hence the i - 1 in the accesses. Methods that produce another box assemble it
 * side by side and leave this one unchanged.
 */
#include "poly/rectangl.h"

#include <cassert>

#include "foundation/gdouble.h"

template <class T>
gRectangle<T>::gRectangle(const gVector<T> &lower_bd, const gVector<T> &upper_bd) {
  assert(lower_bd.Check(upper_bd));
  for (int i = 1; i <= lower_bd.Length(); i++) Sides.emplace_back(lower_bd[i], upper_bd[i]);
}

template <class T>
gRectangle<T>::gRectangle(const gList<gInterval<T>> &sides) {
  for (int i = 1; i <= sides.Length(); i++) Sides.push_back(sides[i]);
}

template <class T>
gVector<T> gRectangle<T>::LowerBound() const {
  gVector<T> corner(Dmnsn());
  for (int i = 1; i <= Dmnsn(); i++) corner[i] = Sides[i - 1].LowerBound();
  return corner;
}

template <class T>
gVector<T> gRectangle<T>::UpperBound() const {
  gVector<T> corner(Dmnsn());
  for (int i = 1; i <= Dmnsn(); i++) corner[i] = Sides[i - 1].UpperBound();
  return corner;
}

template <class T>
const T &gRectangle<T>::LowerBoundOfCoord(int i) const {
  assert(1 <= i && i <= Dmnsn());
  return SideAt(i).LowerBound();
}

template <class T>
const T &gRectangle<T>::UpperBoundOfCoord(int i) const {
  assert(1 <= i && i <= Dmnsn());
  return SideAt(i).UpperBound();
}

// The range check throws even where asserts are compiled out. The reference points into Sides, so
// it must not outlive the box.
template <class T>
const gInterval<T> &gRectangle<T>::SideAt(int i) const {
  if (i < 1 || i > Dmnsn()) throw typename gList<gInterval<T>>::BadIndex();
  return Sides[i - 1];
}

template <class T>
gInterval<T> gRectangle<T>::Side(int i) const {
  return SideAt(i);
}

template <class T>
gVector<T> gRectangle<T>::SideLengths() const {
  gVector<T> lengths(Dmnsn());
  for (int i = 1; i <= Dmnsn(); i++)
    lengths[i] = Sides[i - 1].UpperBound() - Sides[i - 1].LowerBound();
  return lengths;
}

template <class T>
gVector<T> gRectangle<T>::Center() const {
  gVector<T> center(Dmnsn());
  for (int i = 1; i <= Dmnsn(); i++)
    center[i] = (Sides[i - 1].LowerBound() + Sides[i - 1].UpperBound()) / T(2);
  return center;
}

template <class T>
gRectangle<T> gRectangle<T>::Doubled() const {
  gRectangle<T> result;
  result.Sides.reserve(Sides.size());
  for (const gInterval<T> &side : Sides) result.Sides.push_back(side.Doubled());
  return result;
}

template <class T>
long gRectangle<T>::NumberOfOrthants() const {
  // With a 64-bit long, 1L << 63 would not fit; 62 dimensions still give 2^62.
  if (Dmnsn() >= 63) throw TooManyOrthants();
  return 1L << Dmnsn();
}

template <class T>
gRectangle<T> gRectangle<T>::Orthant(const gArray<int> &top) const {
  gRectangle<T> result;
  result.Sides.reserve(Sides.size());
  for (int i = 1; i <= Dmnsn(); i++)
    result.Sides.push_back(top[i] != 0 ? Sides[i - 1].RightHalf() : Sides[i - 1].LeftHalf());
  return result;
}

// Reads k as binary digits, the lowest for coordinate 1, where a 1 picks the right half: in three
// dimensions k = 5 gives top = (1, 0, 1). Values 0 to 2^n - 1 reach each orthant once.
template <class T>
gRectangle<T> gRectangle<T>::Orthant(long k) const {
  gArray<int> top(Dmnsn());
  for (int i = 1; i <= Dmnsn(); i++) {
    if (k % 2 == 1) {
      top[i] = 1;
      k--;
    } else
      top[i] = 0;
    k /= 2;
  }
  return Orthant(top);
}

// Both bounds belong to the box, so a root on a face shared by two orthants is accepted by either.
// With gDouble the comparisons are tolerant, and a point outside by less than the tolerance also
// counts as contained.
template <class T>
bool gRectangle<T>::Contains(const gVector<T> &point) const {
  assert(point.Length() == Dmnsn());
  for (int i = 1; i <= Dmnsn(); i++)
    if (point[i] < Sides[i - 1].LowerBound() || Sides[i - 1].UpperBound() < point[i]) return false;
  return true;
}

// The member bodies are defined in this source file, so using another T elsewhere needs its own
// instantiation here.
template class gRectangle<gDouble>;
