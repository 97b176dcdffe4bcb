// Doubly partitioned vectors: the segments of a gPVector grouped once more,
// element k of segment j of group i addressed as (i, j, k). A behaviour
// profile is one: a group per player, a segment per information set, an
// element per action.
//
// Invariants:
//  - group grouplen.First() starts at the first segment, and each following
//    group starts right after the previous one's last segment;
//  - groupfirst[i] is the segment number (in the gPVector numbering) of the
//    first segment of group i, so segment j of group i is segment
//    groupfirst[i] + j - 1. This table stands in for a table of pointers into
//    the segment table.
//
// Every (i, j, k) is checked and a bad one throws gArray<T>::BadIndex; a
// group-structure mismatch throws gVector<T>::BadDim before anything changes.

#ifndef FOUNDATION_GDPVECTOR_H
#define FOUNDATION_GDPVECTOR_H

#include "foundation/gpvector.h"

template <class T>
class gDPVector : public gPVector<T> {
 public:
  // The elements of shape, read as a flat array, are the segment lengths;
  // its segment lengths are the group sizes: group i holds shape.Lengths()[i]
  // segments and shape(i, j) is the length of segment j of group i.
  explicit gDPVector(const gPVector<int>& shape);
  gDPVector(const gDPVector<T>& v);
  ~gDPVector() override;

  // Requires SameGroups(v), else BadDim; then the gPVector assignment, which
  // checks the shape too.
  gDPVector<T>& operator=(const gDPVector<T>& v);
  gDPVector<T>& operator=(T c);

  // Element k of segment j of group i; checks i, then j, then k.
  T& operator()(int i, int j, int k) { return this->Begin()[Offset(i, j, k)]; }
  const T& operator()(int i, int j, int k) const {
    return this->Begin()[Offset(i, j, k)];
  }

  gDPVector<T>& operator+=(const gDPVector<T>& v);
  gDPVector<T>& operator-=(const gDPVector<T>& v);
  gDPVector<T>& operator*=(T c);
  bool operator==(const gDPVector<T>& v) const;

  const gArray<int>& GroupLengths() const { return grouplen; }

  // Each group as "{ ", its segments each as "{ " elements-and-blanks "}",
  // then " }"; nothing between groups.
  void Dump(gOutput& f) const override;

  // Every group of this vector holds as many segments as w's group of the
  // same number (w's counts read through the checked access).
  bool SameGroups(const gDPVector<T>& w) const;

 protected:
  gArray<int> grouplen;
  gArray<int> groupfirst;

 private:
  int Offset(int i, int j, int k) const;
};

template <class T>
gOutput& operator<<(gOutput& f, const gDPVector<T>& v) {
  v.Dump(f);
  return f;
}

#endif  // FOUNDATION_GDPVECTOR_H
