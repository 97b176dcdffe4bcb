/*
 * Implements the partitioned vector on top of the flat one. Construction validates the segment
 * lengths, sizes the flat storage to their sum and then builds the offset table that every segment
 * access goes through. Whole-vector operations compare shapes where there is a second vector, then
 * hand the element work to the base class; the lengths and offsets never change afterwards.
 */
#include "foundation/gpvector.h"

#include <climits>

#include "foundation/gdouble.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

// The number of elements of a vector with segments of the given lengths:
// their sum. A negative length, or a sum beyond the range of an index,
// would let segments reach past the storage, so both are refused with the
// array's BadRange, as a negative array length is.
template <class T>
int TotalLength(const gArray<int>& lengths) {
  // Wider than int, so adding int lengths cannot overflow before the range test after the loop.
  long long sum = 0;
  for (int i = lengths.First(); i <= lengths.Last(); i++) {
    if (lengths[i] < 0) throw typename gArray<T>::BadRange();
    sum += lengths[i];
  }
  if (sum > INT_MAX) throw typename gArray<T>::BadRange();
  return static_cast<int>(sum);
}

}  // namespace

template <class T>
gPVector<T>::gPVector(const gArray<int>& lengths)
    : gVector<T>(TotalLength<T>(lengths)), svlen(lengths) {
  // The base and svlen are initialised by now. TotalLength ran first, so bad lengths throw before
  // any storage is sized from them.
  BuildSegments();
}

template <class T>
gPVector<T>::gPVector(const gPVector<T>& v) : gVector<T>(v), svlen(v.svlen) {
  BuildSegments();
}

template <class T>
gPVector<T>::~gPVector() = default;

// Lays the segments end to end from the start of the storage.
template <class T>
void gPVector<T>::BuildSegments() {
  // Lengths 2, 0, 3 give offsets 0, 2, 2: an empty segment shares its offset with the one after
  // it.
  segptr.resize(svlen.Length());
  int offset = 0;
  for (int i = svlen.First(); i <= svlen.Last(); i++) {
    segptr[i - svlen.First()] = offset;
    offset += svlen[i];
  }
}

template <class T>
gPVector<T>& gPVector<T>::operator=(const gPVector<T>& v) {
  // Equal shapes mean svlen and segptr already fit v, so only elements need copying.
  if (!SameShape(v)) throw typename gVector<T>::BadDim();
  gVector<T>::operator=(v);
  return *this;
}

template <class T>
gPVector<T>& gPVector<T>::operator=(T c) {
  gVector<T>::operator=(c);
  return *this;
}

template <class T>
gPVector<T>& gPVector<T>::operator+=(const gPVector<T>& v) {
  if (!SameShape(v)) throw typename gVector<T>::BadDim();
  gVector<T>::operator+=(v);
  return *this;
}

template <class T>
gPVector<T>& gPVector<T>::operator-=(const gPVector<T>& v) {
  if (!SameShape(v)) throw typename gVector<T>::BadDim();
  gVector<T>::operator-=(v);
  return *this;
}

template <class T>
gPVector<T>& gPVector<T>::operator*=(T c) {
  gVector<T>::operator*=(c);
  return *this;
}

template <class T>
bool gPVector<T>::operator==(const gPVector<T>& v) const {
  // Different shapes throw instead of comparing unequal, and operator!= inherits this.
  if (!SameShape(v)) throw typename gVector<T>::BadDim();
  return gVector<T>::operator==(v);
}

template <class T>
bool gPVector<T>::operator!=(const gPVector<T>& v) const {
  return !(*this == v);
}

template <class T>
gVector<T> gPVector<T>::GetSegment(int i) const {
  CheckSegment(i);
  gVector<T> seg(svlen[i]);
  const T* src = this->Begin() + SegmentStart(i);
  for (int j = 1; j <= svlen[i]; j++) seg[j] = *src++;
  return seg;
}

template <class T>
void gPVector<T>::SetSegment(int i, const gVector<T>& v) {
  CheckSegment(i);
  if (v.First() != 1 || v.Last() != svlen[i]) throw typename gVector<T>::BadDim();
  T* dst = this->Begin() + SegmentStart(i);
  for (int j = 1; j <= svlen[i]; j++) *dst++ = v[j];
}

template <class T>
void gPVector<T>::CopySegment(int i, const gPVector<T>& w) {
  if (!SameShape(w)) throw typename gVector<T>::BadDim();
  CheckSegment(i);
  // Tested after the checks, so a bad i throws even on self-copy.
  if (&w == this) return;
  T* dst = this->Begin() + SegmentStart(i);
  const T* src = w.Begin() + w.SegmentStart(i);
  for (int n = svlen[i]; n > 0; n--) *dst++ = *src++;
}

template <class T>
void gPVector<T>::Dump(gOutput& f) const {
  // One pointer serves all segments because they are contiguous. Integers 1, 2 with lengths 2, 0
  // print as "{ 1 2 }{ }".
  const T* p = this->Begin();
  for (int i = svlen.First(); i <= svlen.Last(); i++) {
    f << "{ ";
    for (int n = svlen[i]; n > 0; n--) {
      f << *p++;
      f << " ";
    }
    f << "}";
  }
}

template <class T>
bool gPVector<T>::SameShape(const gPVector<T>& w) const {
  // Equal totals are not enough: lengths 2, 3 and 3, 2 both hold five elements.
  if (this->First() != w.First() || this->Last() != w.Last()) return false;
  for (int i = svlen.First(); i <= svlen.Last(); i++)
    if (svlen[i] != w.svlen[i]) return false;
  return true;
}

// The member bodies are visible only here, so another element type needs its own line.
template class gPVector<int>;
template class gPVector<double>;
template class gPVector<gRational>;
template class gPVector<gNumber>;
