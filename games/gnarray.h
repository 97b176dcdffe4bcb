#ifndef GAMES_GNARRAY_H
#define GAMES_GNARRAY_H

// gNArray<T>: an array of any number of dimensions, each indexed from 1.
// The flat position of index v is sum_i (v[i] - 1) * (product of the
// dimensions before i): the first index runs fastest.
//
// Invariants: dim is indexed from 1, every dimension is at least 1 and
// count, their product, is at most NfgMaxCells (the table-size limit of the
// games); storage holds count elements, value-initialised (null for pointer
// elements), and is owned; what pointer elements point to is not.

#include "foundation/garray.h"
#include "foundation/gmisc.h"
#include "foundation/gtext.h"
#include "games/nfg.h"

template <class T>
class gNArray {
 public:
  // A bad shape or a bad index: internal errors of the callers.
  class BadIndex : public gException {
   public:
    ~BadIndex() override = default;
    gText Message() const override { return "Bad index in gNArray"; }
  };
  // The product of the dimensions is beyond the limit.
  class TooLarge : public gException {
   public:
    ~TooLarge() override = default;
    gText Message() const override {
      return "gNArray: more than " + ToText(NfgMaxCells) + " elements";
    }
  };

  // Throws BadIndex for dimensions not indexed from 1 or below 1, TooLarge
  // beyond the limit, before allocating.
  explicit gNArray(const gArray<int> &d) : dim(d) {
    if (dim.First() != 1) throw BadIndex();
    for (int i = 1; i <= dim.Length(); ++i)
      if (dim[i] < 1) throw BadIndex();
    const int n = NfgCellCount(dim);
    if (n < 0) throw TooLarge();
    count = dim.Length() > 0 ? n : 0;
    storage = count > 0 ? new T[count]() : nullptr;
  }
  gNArray(const gNArray &) = delete;
  gNArray &operator=(const gNArray &) = delete;
  ~gNArray() { delete[] storage; }

  int NumElements() const { return count; }
  const gArray<int> &Dimensions() const { return dim; }

  // The element at index v (one entry per dimension, each in range, else
  // BadIndex).
  T &operator[](const gArray<int> &v) { return storage[Position(v)]; }
  const T &operator[](const gArray<int> &v) const { return storage[Position(v)]; }
  // The element at flat position k, 0 <= k < NumElements().
  T &Flat(int k) { return storage[k]; }
  const T &Flat(int k) const { return storage[k]; }

 private:
  int Position(const gArray<int> &v) const {
    if (dim.Length() == 0 || v.Length() != dim.Length()) throw BadIndex();
    int pos = 0, stride = 1;
    for (int i = 1; i <= dim.Length(); ++i) {
      const int x = v[v.First() + i - 1];
      if (x < 1 || x > dim[i]) throw BadIndex();
      pos += (x - 1) * stride;
      stride *= dim[i];
    }
    return pos;
  }

  int count;
  T *storage;
  gArray<int> dim;
};

#endif  // GAMES_GNARRAY_H
