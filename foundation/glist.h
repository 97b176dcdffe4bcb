#ifndef FOUNDATION_GLIST_H
#define FOUNDATION_GLIST_H

// gList<T>: a doubly linked list of elements held by value, addressed by
// 1-based position, remembering one current position (the cache).
//
// Invariants, kept by every operation:
//  - length is the number of nodes reachable from head through next; the
//    prev of head and the next of tail are null; for every node but the
//    tail, the prev of its next is the node itself;
//  - empty list: length 0, head, tail and CurrNode null, CurrIndex 0;
//  - non-empty list: 1 <= CurrIndex <= length, and CurrNode is the node at
//    position CurrIndex.
//
// Where operations leave the cache is part of the interface (derived
// classes see it); see each operation. Besides the cache the list keeps a
// private hint, moved by const access, so that scanning a const list by
// position is linear. A walk to a position starts from the nearest of the
// head, the tail, the cache and the hint.
//
// For derived classes that relink nodes themselves: leave the invariants
// true and set the cache (CurrIndex and CurrNode) afterwards. Writing the
// cache retires the hint, so the hint can never outlive a relinking.
//
// Requirements on T: a copy constructor and a destructor; T may be const,
// and need not be assignable (lists are assigned by flushing and copying,
// never by element assignment). == is needed only by Find, Contains and
// RemoveDuplicates, != only by comparing lists, and an output operator only
// by Dump. A list of pointers never deletes what they point to.
//
// Not thread-safe: even const access moves the hint.

#include <cassert>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "foundation/garray.h"
#include "foundation/gguard.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"

template <class T>
class gList {
 public:
  class BadIndex : public gException {
   public:
    ~BadIndex() override = default;
    gText Message() const override { return "Bad index in gList"; }
  };

 protected:
  class gNode {
   public:
    // Copies the element and stores the links; the neighbours are the
    // caller's to relink.
    gNode(const T &d, gNode *p, gNode *n) : data(d), prev(p), next(n) {}
    // Moves the element in instead.
    gNode(T &&d, gNode *p, gNode *n) : data(std::move(d)), prev(p), next(n) {}

    T data;
    gNode *prev, *next;
  };

  // One field of the cache. Reads and writes like a V (an int or a gNode
  // *); every write is counted, which is how the list knows that a hint it
  // took earlier may no longer hold.
  template <class V>
  class CacheField {
   public:
    CacheField() = default;
    CacheField(V v) : value_(v) {}
    CacheField(const CacheField &f) : value_(f.value_) {}
    CacheField &operator=(const CacheField &f) { return *this = f.value_; }
    CacheField &operator=(V v) {
      value_ = v;
      ++writes_;
      return *this;
    }
    operator V() const { return value_; }
    V operator->() const
      requires std::is_pointer_v<V>
    {
      return value_;
    }
    CacheField &operator++()
      requires std::is_integral_v<V>
    {
      return *this = value_ + 1;
    }
    CacheField &operator--()
      requires std::is_integral_v<V>
    {
      return *this = value_ - 1;
    }
    V operator++(int)
      requires std::is_integral_v<V>
    {
      V old = value_;
      *this = value_ + 1;
      return old;
    }
    V operator--(int)
      requires std::is_integral_v<V>
    {
      V old = value_;
      *this = value_ - 1;
      return old;
    }
    CacheField &operator+=(V d)
      requires std::is_integral_v<V>
    {
      return *this = value_ + d;
    }
    CacheField &operator-=(V d)
      requires std::is_integral_v<V>
    {
      return *this = value_ - d;
    }
    std::uint64_t Writes() const { return writes_; }

   private:
    friend class gList<T>;
    // A write that cannot invalidate a hint (moving the cache along an
    // unchanged chain): not counted.
    void SetUncounted(V v) { value_ = v; }

    V value_{};
    std::uint64_t writes_ = 0;
  };

 public:
  gList() = default;
  // Copies the elements in order; the copy's cache is at its head.
  gList(const gList<T> &l);
  // Frees every node through gList's own Flush, never an override.
  virtual ~gList() { gList<T>::Flush(); }

  // Self-assignment does nothing. Otherwise calls the virtual Flush, then
  // copies l's elements; the cache stands at l's position, on the copy of
  // l's current node. When a copy fails part way, the nodes copied so far
  // are freed and the list is left empty.
  gList<T> &operator=(const gList<T> &l);

  // Equal lengths and no pair of elements different (T's !=), from the
  // heads. The caches take no part.
  bool operator==(const gList<T> &l) const;
  bool operator!=(const gList<T> &l) const { return !(*this == l); }

  // Element n; the cache is left where it was. BadIndex outside 1..Length().
  const T &operator[](int n) const;
  // Element n; the cache moves to n. BadIndex outside 1..Length().
  T &operator[](int n);

  // The virtual Append of t; returns the list.
  gList<T> &operator+=(const T &t) {
    Append(t);
    return *this;
  }
  // The virtual Append of each of l's elements, head to tail. l may be this
  // list: then its elements as they were before the call are appended.
  gList<T> &operator+=(const gList<T> &l);

  // Inserts a copy of t as element n, 1 <= n <= Length()+1; the elements
  // from n on move up. The cache moves to the new element. Returns n.
  // BadIndex for any other n; when the copy fails, nothing has changed.
  int InsertAt(const T &t, int n);
  // InsertAt(t, Length()+1); returns the new length.
  virtual int Append(const T &t) { return InsertAt(t, length + 1); }
  // Moves t into a new last element, without the copy InsertAt makes and
  // without the virtual Append (for a list whose type does not override
  // it); the cache moves to the new element. Returns the new length.
  int AppendMoved(T &&t);
  // Moves n into 1..Length()+1, then InsertAt; returns the position used.
  int Insert(const T &t, int n);
  // Removes element n and returns it. The cache goes to (n, the former
  // successor), or to (new length, tail) when n was the last position.
  // BadIndex outside 1..Length(), with nothing changed.
  virtual T Remove(int n);
  // Removes every element equal to an earlier one (T's ==), through the
  // virtual Remove; the first occurrences stay, in order.
  void RemoveDuplicates();

  // Position of the first element equal to t (T's ==), from the head; 0 when
  // there is none. Leaves the cache alone.
  int Find(const T &t) const;
  bool Contains(const T &t) const { return Find(t) != 0; }

  int Length() const { return length; }

  // Removes and destroys every element; the list is empty afterwards.
  virtual void Flush();

  // One line per element: the position, ": ", the element, '\n'. Nothing
  // for an empty list.
  void Dump(gOutput &out) const;

 protected:
  [[noreturn]] static void ThrowBadIndex();

  // The node at position n, 1 <= n <= length, reached from the nearest of
  // head, tail, cache and hint.
  gNode *NodeAt(int n) const;
  // The first node and the last of a copy of l's chain, and in *mark the
  // copy of l's node `of` (when not null). Frees what it made when a copy
  // fails.
  static void CopyChain(const gList<T> &l, gNode *of, gNode *&first, gNode *&last,
                        gNode **mark);
  static void FreeChain(gNode *first) noexcept;

  int length = 0;
  gNode *head = nullptr, *tail = nullptr;
  CacheField<int> CurrIndex;
  CacheField<gNode *> CurrNode;

 private:
  // Both write counts only grow, so their sum changes whenever either does.
  std::uint64_t CacheWrites() const { return CurrIndex.Writes() + CurrNode.Writes(); }
  bool HintHolds() const {
    return hintNode_ != nullptr && hintWrites_ == CacheWrites() && hintLength_ == length;
  }

  // Where the last const access ended, and the cache writes and length it
  // is valid for.
  mutable int hintIndex_ = 0;
  mutable int hintLength_ = 0;
  mutable gNode *hintNode_ = nullptr;
  mutable std::uint64_t hintWrites_ = 0;
};

template <class T>
gOutput &operator<<(gOutput &out, const gList<T> &l) {
  l.Dump(out);
  return out;
}

// ------------------------------------------------------------ definitions

template <class T>
void gList<T>::ThrowBadIndex() {
  throw BadIndex();
}

template <class T>
void gList<T>::FreeChain(gNode *first) noexcept {
  while (first) {
    gNode *next = first->next;
    delete first;
    first = next;
  }
}

template <class T>
void gList<T>::CopyChain(const gList<T> &l, gNode *of, gNode *&first, gNode *&last,
                         gNode **mark) {
  first = last = nullptr;
  // The chain is built apart and handed over whole, so a failing copy leaves
  // first and last null.
  gNode *made = nullptr, *end = nullptr;
  gGuard freeMade([&made]() noexcept { FreeChain(made); });
  for (gNode *p = l.head; p; p = p->next) {
    gNode *node = new gNode(p->data, end, nullptr);
    if (end)
      end->next = node;
    else
      made = node;
    end = node;
    if (p == of && mark) *mark = node;
  }
  freeMade.Dismiss();
  first = made;
  last = end;
}

template <class T>
gList<T>::gList(const gList<T> &l) {
  CopyChain(l, nullptr, head, tail, nullptr);
  length = l.length;
  if (head) {
    CurrIndex = 1;
    CurrNode = head;
  }
}

template <class T>
gList<T> &gList<T>::operator=(const gList<T> &l) {
  if (this == &l) return *this;
  Flush();
  gNode *mark = nullptr;
  CopyChain(l, l.CurrNode, head, tail, &mark);
  length = l.length;
  CurrIndex = l.CurrIndex;
  CurrNode = mark;
  return *this;
}

template <class T>
bool gList<T>::operator==(const gList<T> &l) const {
  if (length != l.length) return false;
  for (gNode *p = head, *q = l.head; p; p = p->next, q = q->next)
    if (p->data != q->data) return false;
  return true;
}

template <class T>
inline typename gList<T>::gNode *gList<T>::NodeAt(int n) const {
  // Distances from each starting point; the cache and the hint compete
  // with the two ends.
  int from = 1, dist = n - 1;
  gNode *p = head;
  if (length - n < dist) {
    from = length;
    dist = length - n;
    p = tail;
  }
  const int cacheDist = n >= CurrIndex ? n - CurrIndex : CurrIndex - n;
  if (cacheDist < dist) {
    from = CurrIndex;
    dist = cacheDist;
    p = CurrNode;
  }
  if (HintHolds()) {
    const int hintDist = n >= hintIndex_ ? n - hintIndex_ : hintIndex_ - n;
    if (hintDist < dist) {
      from = hintIndex_;
      p = hintNode_;
    }
  }
  for (; from < n; ++from) p = p->next;
  for (; from > n; --from) p = p->prev;
  return p;
}

template <class T>
inline const T &gList<T>::operator[](int n) const {
  if (n < 1 || n > length) ThrowBadIndex();
  gNode *p;
  if (n - 1 == hintIndex_ && HintHolds()) {  // the next step of a scan
    p = hintNode_->next;
  } else {
    p = NodeAt(n);
    hintWrites_ = CacheWrites();
    hintLength_ = length;
  }
  hintIndex_ = n;
  hintNode_ = p;
  return p->data;
}

template <class T>
inline T &gList<T>::operator[](int n) {
  if (n < 1 || n > length) ThrowBadIndex();
  // The next step of a scan first. Moving the cache relinks nothing, so a
  // hint stays good.
  gNode *p = n - 1 == CurrIndex ? static_cast<gNode *>(CurrNode)->next : NodeAt(n);
  CurrIndex.SetUncounted(n);
  CurrNode.SetUncounted(p);
  return p->data;
}

template <class T>
gList<T> &gList<T>::operator+=(const gList<T> &l) {
  if (&l == this) {
    const gList<T> snapshot(l);
    for (gNode *p = snapshot.head; p; p = p->next) Append(p->data);
  } else {
    for (gNode *p = l.head; p; p = p->next) Append(p->data);
  }
  return *this;
}

template <class T>
inline int gList<T>::InsertAt(const T &t, int n) {
  if (n < 1 || static_cast<long long>(n) > static_cast<long long>(length) + 1) ThrowBadIndex();
  if (length == INT_MAX) ThrowBadIndex();  // no position left for one more element
  gNode *node;
  if (length == 0) {
    node = new gNode(t, nullptr, nullptr);
    head = tail = node;
  } else if (n == 1) {
    node = new gNode(t, nullptr, head);
    head->prev = node;
    head = node;
  } else if (n == length + 1) {
    node = new gNode(t, tail, nullptr);
    tail->next = node;
    tail = node;
  } else {
    assert(CurrIndex >= 1 && CurrIndex <= length);
    gNode *p = NodeAt(n);
    node = new gNode(t, p->prev, p);
    p->prev->next = node;
    p->prev = node;
  }
  ++length;
  CurrIndex = n;
  CurrNode = node;
  return n;
}

template <class T>
int gList<T>::AppendMoved(T &&t) {
  if (length == INT_MAX) ThrowBadIndex();  // no position left for one more element
  gNode *node = new gNode(std::move(t), tail, nullptr);
  if (length == 0)
    head = node;
  else
    tail->next = node;
  tail = node;
  ++length;
  CurrIndex = length;
  CurrNode = node;
  return length;
}

template <class T>
int gList<T>::Insert(const T &t, int n) {
  if (n < 1) n = 1;
  if (n > length) n = length == INT_MAX ? INT_MAX : length + 1;
  return InsertAt(t, n);
}

template <class T>
T gList<T>::Remove(int n) {
  if (n < 1 || n > length) ThrowBadIndex();
  gNode *p = NodeAt(n);
  // Taken out before the list changes: when copying it fails, the list is
  // as it was.
  T removed(std::move_if_noexcept(p->data));
  if (p->prev)
    p->prev->next = p->next;
  else
    head = p->next;
  if (p->next)
    p->next->prev = p->prev;
  else
    tail = p->prev;
  --length;
  if (n > length) {
    CurrIndex = length;
    CurrNode = tail;
  } else {
    CurrIndex = n;
    CurrNode = p->next;
  }
  delete p;
  return removed;
}

template <class T>
void gList<T>::RemoveDuplicates() {
  // Compares element j with every later element i, keeping nodes for both
  // so that the scan is quadratic, not cubic. Before each Remove the cache
  // stands on element i, as the access to it would leave it, and at the end
  // the cache stands where the last access or Remove left it.
  gNode *pj = head;
  int j = 1, i = 2;
  gNode *pi = pj ? pj->next : nullptr;
  gNode *lastRead = nullptr;
  int lastReadIndex = 0;
  bool lastWasRead = false;
  while (j < Length()) {
    if (pj->data == pi->data) {
      gNode *after = pi->next;
      CurrIndex = i;
      CurrNode = pi;
      Remove(i);
      pi = after;
      lastWasRead = false;
    } else {
      lastRead = pi;
      lastReadIndex = i;
      lastWasRead = true;
      ++i;
      pi = pi->next;
    }
    if (i > Length()) {
      ++j;
      pj = pj->next;
      i = j + 1;
      pi = pj ? pj->next : nullptr;
    }
  }
  if (lastWasRead) {
    CurrIndex = lastReadIndex;
    CurrNode = lastRead;
  }
}

template <class T>
int gList<T>::Find(const T &t) const {
  int i = 1;
  for (gNode *p = head; p; p = p->next, ++i)
    if (p->data == t) return i;
  return 0;
}

template <class T>
void gList<T>::Flush() {
  length = 0;
  FreeChain(head);
  head = tail = nullptr;
  CurrIndex = 0;
  CurrNode = nullptr;
}

template <class T>
void gList<T>::Dump(gOutput &out) const {
  int i = 1;
  for (gNode *p = head; p; p = p->next, ++i) {
    out << i;
    out << ": ";
    out << p->data;
    out << '\n';
  }
}

extern template class gList<bool>;
extern template class gList<int>;
extern template class gList<long>;
extern template class gList<double>;
extern template class gList<gText>;
extern template class gList<void *>;
extern template class gList<gList<bool>>;
extern template class gList<gList<int>>;
extern template class gList<gArray<int>>;
extern template class gList<gArray<int> *>;
extern template class gArray<gList<bool>>;
extern template class gArray<gList<gList<bool>>>;

#endif  // FOUNDATION_GLIST_H
