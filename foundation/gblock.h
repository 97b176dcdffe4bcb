#ifndef FOUNDATION_GBLOCK_H
#define FOUNDATION_GBLOCK_H

// gBlock<T>: a gArray<T> that grows and shrinks one element at a time; the
// system's growable sequence.
//
// Invariants (besides those of gArray): the storage may hold spare slots
// beyond Last(); they are not elements and hold no observable value. Growth
// is geometric, so n appends cost O(n) element copies in all. A block that
// becomes empty gives its storage back.
//
// Every insertion gives the strong guarantee: when copying the new element
// or allocating fails, the block is exactly as it was. Element moves inside
// the storage use T's move assignment only when it cannot throw; otherwise
// the block copies into fresh storage and swaps it in.

#include "foundation/garray.h"

template <class T>
class gBlock : public gArray<T> {
 public:
  gBlock() : gArray<T>(0) {}
  explicit gBlock(int len) : gArray<T>(len) {}
  gBlock(int lo, int hi) : gArray<T>(lo, hi) {}
  gBlock(const gBlock<T> &b) : gArray<T>(b) {}
  gBlock(gBlock<T> &&b) noexcept : gArray<T>(std::move(b)) {}
  ~gBlock() override = default;

  gBlock<T> &operator=(const gBlock<T> &b) {
    gArray<T>::operator=(b);
    return *this;
  }
  gBlock<T> &operator=(gBlock<T> &&b) noexcept {
    gArray<T>::operator=(std::move(b));
    return *this;
  }

  bool operator==(const gBlock<T> &b) const { return gArray<T>::operator==(b); }
  bool operator!=(const gBlock<T> &b) const { return !gArray<T>::operator==(b); }

  // Inserts t so that it becomes element n; the elements from n on move up
  // by one. n must lie in First()..Last()+1, else BadIndex (and nothing
  // changes). Returns n. t may be an element of this block.
  int InsertAt(const T &t, int n);
  // InsertAt(t, Last() + 1); returns the new Last().
  int Append(const T &t) {
    const int len = this->Length();
    if (len < this->capacity) {  // a spare slot: a throw here changes nothing
      this->data[len] = t;
      return ++this->maxindex;
    }
    return InsertAt(t, this->maxindex == INT_MAX ? INT_MAX : this->maxindex + 1);
  }
  gBlock<T> &operator+=(const T &t) {
    Append(t);
    return *this;
  }
  // Moves n into First()..Last()+1 (below goes to First(), above to
  // Last()+1), inserts there and returns the position used.
  int Insert(const T &t, int n);
  // Removes element n and returns it; the elements after it move down by
  // one. n outside First()..Last() throws BadIndex and nothing changes.
  T Remove(int n);

  // Index of the first element not different from t (T's !=), from First()
  // up; 0 when there is none. A block whose range holds 0 cannot tell
  // "found at 0" from "absent" this way: use Contains for presence.
  int Find(const T &t) const;
  // True exactly when some element equals t, whatever the index range.
  bool Contains(const T &t) const { return FindOffset(t) >= 0; }

  // Empties the block: Last() becomes First() - 1, the storage is freed.
  void Flush();

  // A new block: this one's elements followed by b's.
  gBlock<T> operator+(const gBlock<T> &b) const;
  // Appends b's elements (b may be this block); strong guarantee.
  gBlock<T> &operator+=(const gBlock<T> &b);

 private:
  static constexpr bool kMovesSafely =
      std::is_nothrow_move_assignable_v<T> && std::is_nothrow_move_constructible_v<T>;

  int FindOffset(const T &t) const;
  // The capacity to grow to when n slots are needed and the current ones
  // do not suffice: at least n, doubling, never above INT_MAX.
  int GrownCapacity(int n) const;
  // Makes room for at least n elements; strong guarantee.
  void Reserve(int n);
  // Refuses a block that would outgrow the int index range.
  void CheckRoomFor(long long extra) const;
};

// ------------------------------------------------------------ definitions

template <class T>
int gBlock<T>::GrownCapacity(int n) const {
  const long long doubled = 2LL * this->capacity;
  long long grown = doubled > n ? doubled : n;
  if (grown < 4) grown = 4;
  return grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
}

template <class T>
void gBlock<T>::CheckRoomFor(long long extra) const {
  if (static_cast<long long>(this->maxindex) + extra > INT_MAX ||
      static_cast<long long>(this->Length()) + extra > INT_MAX)
    this->ThrowBadRange();
}

template <class T>
void gBlock<T>::Reserve(int n) {
  if (n <= this->capacity) return;
  const int len = this->Length();
  std::unique_ptr<T[]> fresh(this->Allocate(n, false));
  if constexpr (kMovesSafely)
    std::move(this->data, this->data + len, fresh.get());
  else
    std::copy(this->data, this->data + len, fresh.get());
  delete[] this->data;
  this->data = fresh.release();
  this->capacity = n;
}

template <class T>
int gBlock<T>::InsertAt(const T &t, int n) {
  if (n < this->mindex || static_cast<long long>(n) > static_cast<long long>(this->maxindex) + 1)
    this->ThrowBadIndex();
  if (this->maxindex == INT_MAX) this->ThrowBadIndex();  // no index left for the new last element
  const int len = this->Length();
  const int at = n - this->mindex;
  T *slots = this->data;

  if (len < this->capacity && at == len) {
    slots[len] = t;  // a spare slot: a throw here changes nothing
  } else if (kMovesSafely && len < this->capacity) {
    T copy(t);  // t may be one of the elements about to move
    std::move_backward(slots + at, slots + len, slots + len + 1);
    slots[at] = std::move(copy);
  } else {
    const int cap = len < this->capacity ? this->capacity : GrownCapacity(len + 1);
    std::unique_ptr<T[]> fresh(this->Allocate(cap, false));
    fresh[at] = t;  // before the old elements move, in case t is one of them
    if constexpr (kMovesSafely) {
      std::move(slots, slots + at, fresh.get());
      std::move(slots + at, slots + len, fresh.get() + at + 1);
    } else {
      std::copy(slots, slots + at, fresh.get());
      std::copy(slots + at, slots + len, fresh.get() + at + 1);
    }
    delete[] this->data;
    this->data = fresh.release();
    this->capacity = cap;
  }
  ++this->maxindex;
  return n;
}

template <class T>
int gBlock<T>::Insert(const T &t, int n) {
  if (n < this->mindex) n = this->mindex;
  if (n > this->maxindex) n = this->maxindex == INT_MAX ? INT_MAX : this->maxindex + 1;
  return InsertAt(t, n);
}

template <class T>
T gBlock<T>::Remove(int n) {
  if (n < this->mindex || n > this->maxindex) this->ThrowBadIndex();
  const int len = this->Length();
  const int at = n - this->mindex;
  if constexpr (kMovesSafely) {
    T removed(std::move(this->data[at]));
    std::move(this->data + at + 1, this->data + len, this->data + at);
    --this->maxindex;
    if (len == 1) {
      delete[] this->data;
      this->data = nullptr;
      this->capacity = 0;
    } else if constexpr (!std::is_trivially_copyable_v<T> &&
                         std::is_nothrow_default_constructible_v<T>) {
      this->data[len - 1] = T();  // let the vacated slot give back what it holds
    }
    return removed;
  } else {
    T removed(this->data[at]);
    std::unique_ptr<T[]> fresh(this->Allocate(len - 1, false));
    std::copy(this->data, this->data + at, fresh.get());
    std::copy(this->data + at + 1, this->data + len, fresh.get() + at);
    delete[] this->data;
    this->data = fresh.release();
    this->capacity = len - 1;
    --this->maxindex;
    return removed;
  }
}

template <class T>
int gBlock<T>::FindOffset(const T &t) const {
  const int len = this->Length();
  for (int k = 0; k < len; ++k)
    if (!(this->data[k] != t)) return k;
  return -1;
}

template <class T>
int gBlock<T>::Find(const T &t) const {
  const int k = FindOffset(t);
  return k < 0 ? 0 : this->mindex + k;
}

template <class T>
void gBlock<T>::Flush() {
  delete[] this->data;
  this->data = nullptr;
  this->capacity = 0;
  this->maxindex = this->mindex - 1;
}

template <class T>
gBlock<T> &gBlock<T>::operator+=(const gBlock<T> &b) {
  const int extra = b.Length();
  if (extra == 0) return *this;
  CheckRoomFor(extra);
  const int len = this->Length();
  if (len + extra > this->capacity) Reserve(GrownCapacity(len + extra));
  // The new elements go into spare slots and become part of the block only
  // once all are copied, so a failed copy leaves the block as it was. When
  // b is this block, its elements are the first len slots, which the
  // copies do not overlap.
  std::copy(b.data, b.data + extra, this->data + len);
  this->maxindex += extra;
  return *this;
}

template <class T>
gBlock<T> gBlock<T>::operator+(const gBlock<T> &b) const {
  const int len = this->Length(), extra = b.Length();
  CheckRoomFor(extra);
  gBlock<T> sum(this->mindex, this->mindex - 1);
  sum.Reserve(len + extra);
  std::copy(this->data, this->data + len, sum.data);
  std::copy(b.data, b.data + extra, sum.data + len);
  sum.maxindex = this->maxindex + extra;
  return sum;
}

extern template class gBlock<bool>;
extern template class gBlock<char>;
extern template class gBlock<int>;
extern template class gBlock<long>;
extern template class gBlock<double>;
extern template class gBlock<gText>;
extern template class gArray<gBlock<bool>>;
extern template class gBlock<gBlock<bool>>;

#endif  // FOUNDATION_GBLOCK_H
