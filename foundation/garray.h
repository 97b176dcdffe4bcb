#ifndef FOUNDATION_GARRAY_H
#define FOUNDATION_GARRAY_H

// gArray<T>: a fixed number of elements addressed by a contiguous range of
// int indexes (1..n unless another range is given), every access checked
// against that range.
//
// Invariants:
//  - the index range is mindex..maxindex inclusive; the array is empty
//    exactly when maxindex == mindex - 1 (mindex may be any int above
//    INT_MIN, so that the empty shape is representable);
//  - Length() <= INT_MAX, so index arithmetic inside the range never
//    overflows;
//  - data points to the first of `capacity` constructed T, or is null when
//    capacity is 0; element i lives at data[i - mindex]. The pointer is the
//    real start of the allocation: it is never shifted by the lowest index,
//    since a pointer before its allocation is undefined behaviour;
//  - capacity >= Length(). A plain gArray always has capacity == Length();
//    only gBlock keeps spare slots, which hold no observable value;
//  - elements made by the length and range constructors start value-
//    initialised: zero for plain types (int, double, pointers), the default
//    value for class types.
//
// Requirements on T: a default constructor, assignment, != (for == and
// Find) and an output operator for gOutput (Dump is virtual, so every
// instance needs it). Elements are copied with T's assignment operator; an
// array of pointers never owns what they point to.

#include <algorithm>
#include <climits>
#include <memory>
#include <type_traits>

#include "foundation/gstream.h"
#include "foundation/gtext.h"

template <class T>
class gArray {
 public:
  class BadIndex : public gException {
   public:
    ~BadIndex() override = default;
    gText Message() const override { return "Bad index in gArray"; }
  };
  class BadRange : public gException {
   public:
    ~BadRange() override = default;
    gText Message() const override { return "Bad range in gArray"; }
  };

  // Index range 1..len. A negative len is refused with BadRange.
  explicit gArray(int len) : gArray(1, len) {}
  // Index range lo..hi; hi == lo - 1 is the empty array starting at lo.
  // Refuses (BadRange, before any storage is made) hi + 1 < lo, lo ==
  // INT_MIN, and ranges longer than INT_MAX elements.
  gArray(int lo, int hi);
  gArray(const gArray<T> &a);
  // Leaves a empty, at its old lowest index.
  gArray(gArray<T> &&a) noexcept
      : mindex(a.mindex), maxindex(a.maxindex), data(a.data), capacity(a.capacity) {
    a.maxindex = a.mindex - 1;
    a.data = nullptr;
    a.capacity = 0;
  }
  virtual ~gArray() { delete[] data; }

  // Takes a's range and elements. Storage is reused when the lengths agree;
  // otherwise new storage is made first, so a failed copy leaves this array
  // as it was.
  gArray<T> &operator=(const gArray<T> &a);
  gArray<T> &operator=(gArray<T> &&a) noexcept;

  int Length() const { return maxindex - mindex + 1; }
  int First() const { return mindex; }
  int Last() const { return maxindex; }

  const T &operator[](int i) const {
    if (i < mindex || i > maxindex) ThrowBadIndex();
    return data[i - mindex];
  }
  T &operator[](int i) {
    if (i < mindex || i > maxindex) ThrowBadIndex();
    return data[i - mindex];
  }

  // Equal ranges and no pair of elements different (T's !=), compared from
  // the lowest index up.
  bool operator==(const gArray<T> &a) const;
  bool operator!=(const gArray<T> &a) const { return !(*this == a); }

  // "{ ", each element followed by one blank, then '}'; no line break.
  virtual void Dump(gOutput &out) const;

 protected:
  [[noreturn]] static void ThrowBadIndex();
  [[noreturn]] static void ThrowBadRange();

  // n slots (null for 0). Slots that will all be assigned before anyone
  // reads them need no zeroing; slots that become elements straight away do.
  static T *Allocate(int n, bool zero) {
    if (n == 0) return nullptr;
    return zero ? new T[n]() : new T[n];
  }

  int mindex, maxindex;
  T *data;
  int capacity;
};

template <class T>
gOutput &operator<<(gOutput &out, const gArray<T> &a) {
  a.Dump(out);  // virtual: a derived class's own Dump is used
  return out;
}

// ------------------------------------------------------------ definitions

template <class T>
void gArray<T>::ThrowBadIndex() {
  throw BadIndex();
}

template <class T>
void gArray<T>::ThrowBadRange() {
  throw BadRange();
}

template <class T>
gArray<T>::gArray(int lo, int hi) : mindex(lo), maxindex(hi), data(nullptr), capacity(0) {
  const long long len = static_cast<long long>(hi) - lo + 1;
  if (len < 0 || lo == INT_MIN || len > INT_MAX) ThrowBadRange();
  data = Allocate(static_cast<int>(len), true);
  capacity = static_cast<int>(len);
}

template <class T>
gArray<T>::gArray(const gArray<T> &a)
    : mindex(a.mindex), maxindex(a.maxindex), data(nullptr), capacity(0) {
  const int len = a.Length();
  std::unique_ptr<T[]> fresh(Allocate(len, false));
  std::copy(a.data, a.data + len, fresh.get());
  data = fresh.release();
  capacity = len;
}

template <class T>
gArray<T> &gArray<T>::operator=(const gArray<T> &a) {
  if (this == &a) return *this;
  const int len = a.Length();
  if (len != Length() || (len > 0 && data == nullptr)) {
    std::unique_ptr<T[]> fresh(Allocate(len, false));
    std::copy(a.data, a.data + len, fresh.get());
    delete[] data;
    data = fresh.release();
    capacity = len;
  } else {
    std::copy(a.data, a.data + len, data);
  }
  mindex = a.mindex;
  maxindex = a.maxindex;
  return *this;
}

template <class T>
gArray<T> &gArray<T>::operator=(gArray<T> &&a) noexcept {
  if (this == &a) return *this;
  delete[] data;
  mindex = a.mindex;
  maxindex = a.maxindex;
  data = a.data;
  capacity = a.capacity;
  a.maxindex = a.mindex - 1;
  a.data = nullptr;
  a.capacity = 0;
  return *this;
}

template <class T>
bool gArray<T>::operator==(const gArray<T> &a) const {
  if (mindex != a.mindex || maxindex != a.maxindex) return false;
  const int len = Length();
  for (int k = 0; k < len; ++k)
    if (data[k] != a.data[k]) return false;
  return true;
}

template <class T>
void gArray<T>::Dump(gOutput &out) const {
  out << "{ ";
  const int len = Length();
  for (int k = 0; k < len; ++k) {
    out << data[k];
    out << ' ';
  }
  out << '}';
}

// Instantiated once in garray.cc; other element types instantiate where
// they are used.
extern template class gArray<bool>;
extern template class gArray<char>;
extern template class gArray<int>;
extern template class gArray<long>;
extern template class gArray<double>;
extern template class gArray<gText>;

#endif  // FOUNDATION_GARRAY_H
