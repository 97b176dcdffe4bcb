// Partitioned vectors: a gVector cut into consecutive segments of fixed
// lengths, element j of segment i addressed as (i, j). A mixed-strategy
// profile is one: a segment per player, an element per strategy.
//
// Invariants:
//  - the segments lie end to end in segment order over the flat elements;
//    segment svlen.First() starts at First(), and the lengths sum to Length();
//  - segptr holds, for each segment, the offset of its first element from
//    the start of the flat storage. Offsets rather than pointers, so the
//    table never dangles and never points before the storage;
//  - the shape is fixed at construction: assignment and arithmetic require
//    the same shape (SameShape) and copy values only.
//
// Every (i, j) is checked and a bad one throws gArray<T>::BadIndex; a shape
// mismatch throws gVector<T>::BadDim before anything changes.

#ifndef FOUNDATION_GPVECTOR_H
#define FOUNDATION_GPVECTOR_H

#include <vector>

#include "foundation/gvector.h"

template <class T>
class gPVector : public gVector<T> {
 public:
  // One segment per entry of lengths (normally indexed from 1); the vector
  // has bounds 1..sum of the lengths. Elements start at zero. A negative
  // length throws gArray<T>::BadRange.
  explicit gPVector(const gArray<int>& lengths);
  gPVector(const gPVector<T>& v);
  ~gPVector() override;

  // Requires SameShape(v), else BadDim.
  gPVector<T>& operator=(const gPVector<T>& v);
  gPVector<T>& operator=(T c);

  // Element j (1-based) of segment i. The segment number is checked first,
  // then j against the segment's length.
  T& operator()(int i, int j) { return this->Begin()[Offset(i, j)]; }
  const T& operator()(int i, int j) const { return this->Begin()[Offset(i, j)]; }

  // Require SameShape(v), else BadDim.
  gPVector<T>& operator+=(const gPVector<T>& v);
  gPVector<T>& operator-=(const gPVector<T>& v);
  gPVector<T>& operator*=(T c);
  bool operator==(const gPVector<T>& v) const;
  bool operator!=(const gPVector<T>& v) const;

  // Segment i as a new vector with bounds 1..svlen[i].
  gVector<T> GetSegment(int i) const;
  // Checks i first (BadIndex), then that v has bounds 1..svlen[i] (BadDim).
  void SetSegment(int i, const gVector<T>& v);
  // Checks the shapes first (BadDim), then i (BadIndex).
  void CopySegment(int i, const gPVector<T>& w);

  const gArray<int>& Lengths() const { return svlen; }

  // Each segment as "{ " then its elements, each followed by a blank, then
  // "}"; nothing between segments.
  void Dump(gOutput& f) const override;

  // Equal bounds, and every segment of this vector as long as w's segment of
  // the same number. w's lengths are read through the checked access, so a
  // w with fewer segments throws gArray<int>::BadIndex.
  bool SameShape(const gPVector<T>& w) const;

 protected:
  std::vector<int> segptr;
  gArray<int> svlen;

  // Throws gArray<T>::BadIndex unless i names a segment.
  void CheckSegment(int i) const {
    if (i < svlen.First() || i > svlen.Last()) throw typename gArray<T>::BadIndex();
  }
  // The storage offset of (i, j), after checking both.
  int Offset(int i, int j) const {
    CheckSegment(i);
    if (j < 1 || j > svlen[i]) throw typename gArray<T>::BadIndex();
    return segptr[i - svlen.First()] + j - 1;
  }
  // The storage offset of the first element of segment i (unchecked).
  int SegmentStart(int i) const { return segptr[i - svlen.First()]; }

 private:
  void BuildSegments();
};

#endif  // FOUNDATION_GPVECTOR_H
