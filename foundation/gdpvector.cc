/*
 * Adds a second level of grouping to a partitioned vector by keeping group sizes and each group's
 * first segment beside the base's flat storage. Element access turns (i, j, k) into a segment
 * number, then into a flat offset. Operations on two vectors compare group sizes first and leave
 * the element work to the base.
 */
#include "foundation/gdpvector.h"

#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

// The group table: the number of the first segment of each group, counting
// segments from 1.
gArray<int> FirstSegments(const gArray<int>& grouplen) {
  gArray<int> first(grouplen.First(), grouplen.Last());
  int s = 1;
  for (int i = grouplen.First(); i <= grouplen.Last(); i++) {
    // Group sizes 2, 3, 1 give first segments 1, 3, 6; an empty group gets the same number as the
    // group after it.
    first[i] = s;
    s += grouplen[i];
  }
  return first;
}

}  // namespace

template <class T>
gDPVector<T>::gDPVector(const gPVector<int>& shape)
    : gPVector<T>(static_cast<const gArray<int>&>(shape)),
      grouplen(shape.Lengths()),
      groupfirst(FirstSegments(shape.Lengths())) {}

template <class T>
gDPVector<T>::gDPVector(const gDPVector<T>& v)
    : gPVector<T>(v), grouplen(v.grouplen), groupfirst(v.groupfirst) {}

template <class T>
gDPVector<T>::~gDPVector() = default;

template <class T>
int gDPVector<T>::Offset(int i, int j, int k) const {
  if (i < grouplen.First() || i > grouplen.Last())
    throw typename gArray<T>::BadIndex();
  if (j < 1 || j > grouplen[i]) throw typename gArray<T>::BadIndex();
  // With group sizes 2 and 3, segment 2 of group 2 is 3 + 2 - 1 = 4; the check on j keeps this
  // inside the group.
  const int seg = groupfirst[i] + j - 1;
  if (k < 1 || k > this->svlen[seg]) throw typename gArray<T>::BadIndex();
  return this->SegmentStart(seg) + k - 1;
}

template <class T>
gDPVector<T>& gDPVector<T>::operator=(const gDPVector<T>& v) {
  // Group sizes 2, 1 and 1, 2 can cover the same three segments, and the base is built without
  // group sizes.
  if (!SameGroups(v)) throw typename gVector<T>::BadDim();
  gPVector<T>::operator=(v);
  return *this;
}

template <class T>
gDPVector<T>& gDPVector<T>::operator=(T c) {
  gPVector<T>::operator=(c);
  return *this;
}

template <class T>
gDPVector<T>& gDPVector<T>::operator+=(const gDPVector<T>& v) {
  if (!SameGroups(v)) throw typename gVector<T>::BadDim();
  gPVector<T>::operator+=(v);
  return *this;
}

template <class T>
gDPVector<T>& gDPVector<T>::operator-=(const gDPVector<T>& v) {
  if (!SameGroups(v)) throw typename gVector<T>::BadDim();
  gPVector<T>::operator-=(v);
  return *this;
}

template <class T>
gDPVector<T>& gDPVector<T>::operator*=(T c) {
  gPVector<T>::operator*=(c);
  return *this;
}

template <class T>
bool gDPVector<T>::operator==(const gDPVector<T>& v) const {
  // Differently grouped vectors throw here instead of comparing unequal.
  if (!SameGroups(v)) throw typename gVector<T>::BadDim();
  return gPVector<T>::operator==(v);
}

template <class T>
void gDPVector<T>::Dump(gOutput& f) const {
  // One pointer runs through all groups without a reset, so the loops must visit segments in
  // storage order; an empty segment leaves it in place.
  const T* p = this->Begin();
  for (int i = grouplen.First(); i <= grouplen.Last(); i++) {
    f << "{ ";
    for (int j = 1; j <= grouplen[i]; j++) {
      f << "{ ";
      for (int n = this->svlen[groupfirst[i] + j - 1]; n > 0; n--) {
        f << *p++;
        f << ' ';
      }
      f << "}";
    }
    f << " }";
  }
}

template <class T>
bool gDPVector<T>::SameGroups(const gDPVector<T>& w) const {
  for (int i = grouplen.First(); i <= grouplen.Last(); i++)
    if (grouplen[i] != w.grouplen[i]) return false;
  return true;
}

template class gDPVector<int>;
template class gDPVector<double>;
template class gDPVector<gRational>;
template class gDPVector<gNumber>;
