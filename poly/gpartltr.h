// Derivative trees: a polynomial with all its successive partial
// derivatives, built once and evaluated many times, and the bounds built on
// them that prove a box free of roots or a polynomial negative throughout.
//
// TreeOfPartials: the root holds p; a node whose polynomial q has positive
// degree has exactly Dmnsn() children, child i holding dq/dx_i; a node of
// degree 0 (a constant, the zero polynomial included) is a leaf.  A mixed
// derivative is held once for every order of its differentiations, and each
// copy enters the bound: the sums below run over differentiation sequences,
// so they never fall below the Taylor bound of the box.

#ifndef POLY_GPARTLTR_H
#define POLY_GPARTLTR_H

#include <memory>
#include <vector>

#include "foundation/garray.h"
#include "foundation/gmatrix.h"
#include "foundation/gsmatrix.h"
#include "foundation/gvector.h"
#include "poly/gpoly.h"
#include "poly/gpolylst.h"
#include "poly/gtree.h"
#include "poly/rectangl.h"

template <class T>
class TreeOfPartials : public gTree<gPoly<T>> {
 public:
  explicit TreeOfPartials(const gPoly<T> &p);
  TreeOfPartials(const TreeOfPartials &) = default;

  int Dmnsn() const { return Root().Dmnsn(); }
  T ValueAt(const gVector<T> &x) const { return Root().Evaluate(x); }
  // dp/dx_i at x; 0 when p is a constant.
  T FirstPartialAt(int i, const gVector<T> &x) const;
  // The sum over all nodes below the root of |value at c| times
  // prod_j h[j]^a[j] / a[j]!, a being the node's differentiation counts.
  T NonconstantBound(const gVector<T> &c, const gVector<T> &h) const;

  // True when p provably has no zero in r.
  bool HasNoRootIn(const gRectangle<T> &r) const;
  // True when p is provably negative throughout r.
  bool EverywhereNegativeIn(const gRectangle<T> &r) const;

 private:
  using Node = gTreeNode<gPoly<T>>;

  const gPoly<T> &Root() const { return this->RootNode()->GetData(); }
  void BuildSubtree(Node *node);
  T BoundBelow(const Node *node, const gVector<T> &c, const gVector<T> &h,
               gArray<int> &counts) const;
  gVector<T> HalfSides(const gRectangle<T> &r) const;

  // Multiaffine polynomials take their extremes at the vertices of the
  // box; these visit the vertices over the variables that occur.
  bool MultiaffineHasNoRootIn(const gRectangle<T> &r) const;
  bool MultiaffineEverywhereNegativeIn(const gRectangle<T> &r) const;
  // Calls visit(value at vertex) for each vertex until it returns false;
  // true when every vertex passed.
  template <class Visit>
  bool EveryVertex(const gRectangle<T> &r, Visit visit) const;

  // Facts of the root polynomial, which never changes after construction:
  // whether it is multiaffine, its degree, and the variables that occur in
  // it (those of positive degree), ascending.
  bool RootIsMultiaffine;
  int RootDegree;
  std::vector<int> OccurringVariables;
};

// One derivative tree per polynomial of a system, tree i from polynomial i.
template <class T>
class ListOfPartialTrees {
 public:
  explicit ListOfPartialTrees(const gPolyList<T> &system);
  ListOfPartialTrees(const ListOfPartialTrees &) = delete;
  ListOfPartialTrees &operator=(const ListOfPartialTrees &) = delete;

  // Tree i; outside 1..Length() the list index error.
  const TreeOfPartials<T> &operator[](int i) const;
  int Length() const { return static_cast<int>(Trees.size()); }
  // Variables of tree 1's polynomial; the list must not be empty.
  int Dmnsn() const;

  // k rows, Dmnsn() columns: entry (i, j) is dp_i/dx_j at x.
  gMatrix<T> DerivativeMatrix(const gVector<T> &x, int k) const;
  gSquareMatrix<T> SquareDerivativeMatrix(const gVector<T> &x) const;
  // Entry i is p_i(x), i = 1..k.
  gVector<T> ValuesOfRootPolys(const gVector<T> &x, int k) const;

 private:
  std::vector<std::unique_ptr<TreeOfPartials<T>>> Trees;
};

#endif  // POLY_GPARTLTR_H
