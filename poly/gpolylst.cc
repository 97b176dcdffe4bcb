/*
 * Keeps a system of polynomials as a list of pointers to heap copies that it owns. The filling
 * constructors and the appending of a whole system go through the single-polynomial append, which
 * makes the copy. Coordinate changes build a new system over the same space and order and leave
 * this one unchanged.
 */
#include "poly/gpolylst.h"

#include <memory>

#include "foundation/gdouble.h"
#include "foundation/gstream.h"
#include "poly/gspace.h"

template <class T>
gPolyList<T>::gPolyList(const gSpace *s, const term_order *o) : Space(s), Order(o) {}

// The filling constructors start from the empty system, so that one that
// fails part way leaves through the destructor and loses nothing it copied.
template <class T>
gPolyList<T>::gPolyList(const gSpace *s, const term_order *o, const gList<gPoly<T>> &polys)
    : gPolyList(s, o) {
  for (int i = 1; i <= polys.Length(); i++) *this += polys[i];
}

template <class T>
gPolyList<T>::gPolyList(const gPolyList<T> &other) : gPolyList(other.Space, other.Order) {
  *this += other;
}

template <class T>
gPolyList<T>::~gPolyList() {
  DeleteAll();
}

// Frees every polynomial held.
template <class T>
void gPolyList<T>::DeleteAll() {
  for (int i = 1; i <= List.Length(); i++) delete List[i];
  // The list still holds the freed pointers, so they are dropped too.
  List.Flush();
}

template <class T>
gPolyList<T> &gPolyList<T>::operator+=(const gPoly<T> &p) {
  auto copy = std::make_unique<gPoly<T>>(p);
  // The local owner keeps the copy until the list has its pointer, so an append that throws frees
  // it instead of leaking it.
  List.Append(copy.get());
  copy.release();
  return *this;
}

template <class T>
gPolyList<T> &gPolyList<T>::operator+=(const gPolyList<T> &other) {
  // Counted up front, so that appending a system to itself doubles it.
  const int n = other.Length();
  for (int i = 1; i <= n; i++) *this += *other.List[i];
  return *this;
}

template <class T>
int gPolyList<T>::Dmnsn() const {
  return Space->Dmnsn();
}

template <class T>
bool gPolyList<T>::IsMultiaffine() const {
  for (int i = 1; i <= List.Length(); i++)
    if (!List[i]->IsMultiaffine()) return false;
  return true;
}

template <class T>
gPolyList<T> gPolyList<T>::Translated(const gVector<T> &origin) const {
  // A root y of the result corresponds to the root y + origin of this system.
  gPolyList<T> result(Space, Order);
  for (int i = 1; i <= List.Length(); i++) result += List[i]->Translated(origin);
  return result;
}

template <class T>
gPolyList<T> gPolyList<T>::InNewCoordinates(const gRectArray<T> &M) const {
  gPolyList<T> result(Space, Order);
  for (int i = 1; i <= List.Length(); i++) result += List[i]->InNewCoordinates(M);
  return result;
}

template <class T>
gList<gPoly<T>> gPolyList<T>::Normalized() const {
  gList<gPoly<T>> result;
  // Each polynomial is scaled by its own largest absolute coefficient: 2x + 4 becomes 0.5x + 1
  // whatever the others hold.
  for (int i = 1; i <= List.Length(); i++) result.Append(List[i]->Normalized());
  return result;
}

template <class T>
gOutput &operator<<(gOutput &out, const gPolyList<T> &list) {
  for (int i = 1; i <= list.Length(); i++) out << i << ":  " << list[i] << "\n";
  return out;
}

template class gPolyList<gDouble>;
template gOutput &operator<<(gOutput &, const gPolyList<gDouble> &);
