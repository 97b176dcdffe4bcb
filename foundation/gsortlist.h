#ifndef FOUNDATION_GSORTLIST_H
#define FOUNDATION_GSORTLIST_H

// Lists whose elements can trade places, and a sorter over them.
//
// gSortList<T> is a gList<T> with Swap, which relinks the two nodes instead
// of copying elements: an element never leaves its node, so references to
// elements stay valid across a swap (they then sit at the other position).
//
// gListSorter<T> sorts a bound gSortList<T> in place with a bubble sort that
// exchanges neighbours whenever the subclass's OutOfOrder says so. Elements
// for which OutOfOrder is false both ways keep their order (the sort is
// stable). OutOfOrder must never be true for a pair in both orders, or Sort
// would not end.

#include <utility>

#include "foundation/glist.h"

template <class T>
class gSortList : public gList<T> {
 public:
  gSortList() = default;

  // Exchanges the elements at positions i and j, both in 1..Length() (i is
  // checked first); otherwise throws gList<T>::BadIndex and changes nothing.
  // Unless i == j, the list's cached position is left at 1.
  void Swap(int i, int j);
};

template <class T>
class gListSorter {
 public:
  explicit gListSorter(gSortList<T> &target) : list(target) {}
  virtual ~gListSorter() = default;

  // Sorts the bound list; a sorted list is left as it is.
  void Sort();

 protected:
  // True when a must come after b.
  virtual bool OutOfOrder(const T &a, const T &b) = 0;

  gSortList<T> &list;
};

template <class T>
void gSortList<T>::Swap(int i, int j) {
  using Node = typename gList<T>::gNode;
  if (i < 1 || i > this->length) throw typename gList<T>::BadIndex();
  if (j < 1 || j > this->length) throw typename gList<T>::BadIndex();
  if (i == j) return;
  if (i > j) std::swap(i, j);

  Node *a = this->head;
  for (int k = 1; k < i; ++k) a = a->next;
  Node *b = a;
  for (int k = i; k < j; ++k) b = b->next;

  Node *before = a->prev, *after = b->next;
  if (a->next == b) {
    // Neighbours: b moves in front of a.
    b->prev = before;
    b->next = a;
    a->prev = b;
    a->next = after;
  } else {
    Node *aNext = a->next, *bPrev = b->prev;
    a->prev = bPrev;
    a->next = after;
    b->prev = before;
    b->next = aNext;
    aNext->prev = b;
    bPrev->next = a;
  }
  if (before)
    before->next = b;
  else
    this->head = b;
  if (after)
    after->prev = a;
  else
    this->tail = a;

  this->CurrIndex = 1;
  this->CurrNode = this->head;
}

template <class T>
void gListSorter<T>::Sort() {
  // The length is read afresh on every step, and every pass covers the whole
  // list, as a swap may move an element into a place it must leave again.
  bool swapped;
  do {
    swapped = false;
    for (int i = 1; i <= list.Length() - 1; ++i) {
      if (OutOfOrder(list[i], list[i + 1])) {
        list.Swap(i, i + 1);
        swapped = true;
      }
    }
  } while (swapped);
}

#endif  // FOUNDATION_GSORTLIST_H
