// gPolyList<T>: a system of polynomials over one gSpace and one term_order,
// as handed to the root finder and the inequality solver.
//
// The system owns its polynomials: everything put in is copied, so later
// changes to the caller's polynomial leave the system as it was.  Polynomial
// i is the i-th appended.  The dimension is the number of variables of the
// space, whatever the number of polynomials.

#ifndef POLY_GPOLYLST_H
#define POLY_GPOLYLST_H

#include "foundation/glist.h"
#include "foundation/grarray.h"
#include "foundation/gvector.h"
#include "poly/gpoly.h"

class gOutput;
class gSpace;
class term_order;

template <class T>
class gPolyList {
 public:
  gPolyList(const gSpace *, const term_order *);
  gPolyList(const gSpace *, const term_order *, const gList<gPoly<T>> &);
  gPolyList(const gPolyList &);
  ~gPolyList();

  gPolyList &operator=(const gPolyList &) = delete;

  gPolyList &operator+=(const gPoly<T> &);
  gPolyList &operator+=(const gPolyList &);

  // A copy of polynomial i; outside 1..Length() the list index error.
  gPoly<T> operator[](int i) const { return *List[i]; }

  const gSpace *GetSpace() const { return Space; }
  const term_order *GetOrder() const { return Order; }
  int Length() const { return List.Length(); }
  int Dmnsn() const;
  bool IsMultiaffine() const;

  gPolyList Translated(const gVector<T> &origin) const;
  gPolyList InNewCoordinates(const gRectArray<T> &M) const;
  gList<gPoly<T>> Normalized() const;

 private:
  const gSpace *Space;
  const term_order *Order;
  gList<gPoly<T> *> List;

  void DeleteAll();
};

// One line per polynomial: its number, ":  " and its text form.
template <class T>
gOutput &operator<<(gOutput &, const gPolyList<T> &);

#endif  // POLY_GPOLYLST_H
