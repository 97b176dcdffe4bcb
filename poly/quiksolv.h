// QuikSolv<T>: every root of a square polynomial system inside a box,
// optionally subject to polynomial inequalities.
//
// The system's first Dmnsn() polynomials are the equations f_i = 0; any
// further ones are inequalities p >= 0 that a root must also satisfy.  The
// search subdivides the box into orthants, depth first: a box is dropped
// when a derivative bound proves that one equation has no zero in it (or
// one inequality is negative throughout); a box in which Newton's method
// from the centre reaches a root, and a contraction test proves that root
// the only one in the box, is closed with it; any other box is split.
// Where the root reached is singular (its Jacobian rank-deficient, as on a
// curve or surface of roots, where no box along it can ever be settled),
// splitting stops at a fraction of the original box's size fixed by the
// number of variables, well above the resolution of double, and the box is
// left undecided (UndecidedBoxes), so that the search ends on continua of
// roots too.
//
// All numerical work uses the system with every polynomial scaled to a
// largest coefficient of 1; scaling changes neither the roots nor the signs.
// Instantiated for gDouble, whose comparisons are tolerant; where a
// comparison decides a bound, an exclusion or the uniqueness of a root, or
// where a matrix is inverted, the search compares plain doubles instead,
// since near roots of small derivative every quantity involved can be below
// gDouble's tolerance.
//
// Invariant: Roots holds the result of the last FindRoots that finished
// within its budget (empty before the first); a call that runs out of
// budget, is interrupted or fails leaves it as it was.

#ifndef POLY_QUIKSOLV_H
#define POLY_QUIKSOLV_H

#include <vector>

#include "foundation/glist.h"
#include "foundation/gsmatrix.h"
#include "foundation/gstatus.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "poly/gpartltr.h"
#include "poly/gpolylst.h"
#include "poly/rectangl.h"

template <class T>
class QuikSolv {
 public:
  // Thrown by FindRoots for a request it cannot serve: fewer polynomials
  // than variables, or a box of another dimension than the system.
  class BadRequest : public gException {
   public:
    explicit BadRequest(const char *why) : text(why) {}
    ~BadRequest() override = default;
    gText Message() const override { return text; }

   private:
    gText text;
  };

  // Copies the system; the status object must outlive the solver.
  QuikSolv(const gPolyList<T> &system, gStatus &status);
  QuikSolv(const QuikSolv &) = delete;
  QuikSolv &operator=(const QuikSolv &) = delete;
  ~QuikSolv() = default;

  // Searches r for roots, visiting at most maxIterations boxes below r and
  // stopping the search once maxRoots roots are accepted (0: find all).
  // True, with FoundRoots() replaced, when the search ended within the
  // budget; false, with FoundRoots() untouched, when the budget ran out.
  // gSignalBreak (user interrupt) passes out, leaving FoundRoots()
  // untouched. A Jacobian that cannot be inverted never ends the search: at
  // worst it leaves boxes undecided (see UndecidedBoxes).
  bool FindRoots(const gRectangle<T> &r, const int &maxIterations, const int &maxRoots);

  // The roots of the last successful search, in the order found.
  const gList<gVector<T>> &FoundRoots() const { return Roots; }
  // The boxes the last successful search left undecided, each of which may
  // hold roots FoundRoots() lacks: boxes whose tests led to a singular root
  // (a point of a continuum of roots, or a multiple root in more than one
  // variable) at the size limit for such boxes, and boxes that reached the
  // resolution of double (see subdivide.h) with neither an exclusion nor a
  // unique root. 0 when every root in the box is listed.
  int UndecidedBoxes() const { return Undecided; }
  const gPolyList<T> &Equations() const { return System; }

 private:
  gPolyList<T> System;
  gPolyList<T> ScaledSystem;
  int NoEquations;
  int NoInequalities;
  ListOfPartialTrees<T> Partials;
  gList<gVector<T>> Roots;
  int Undecided = 0;
  gStatus &Status;

  // The state of one FindRoots call.
  struct Search {
    int maxIterations, maxRoots;
    int count = 0;           // boxes visited below the top one
    int found = 0;           // roots accepted
    int undecided = 0;       // boxes left undecided at the resolution limit
    gArray<int> precedence;  // the order in which exclusion tries polynomials
    gList<gVector<T>> roots;
    std::vector<double> uncertainty;  // of each root, see NewtonUncertainty
    explicit Search(int length) : precedence(length) {}
  };

  void RunSearch(const gRectangle<T> &top, Search &search) const;
  // What UniqueRootIn makes of a box.
  enum class RootTest { kUnique, kSingular, kOpen, kNewtonFailed };
  // Where Newton's method from a box's test point ends.
  enum class NewtonEnd { kRootInBox, kRootOutside, kSingularRoot, kFailed };

  // Polls the status, then settles the box, `depth` halvings below the top
  // one, if it can: true when the box is excluded, closed with a root
  // (accepted or not), or dropped as undecided; false when it must be split.
  bool SettleBox(const gRectangle<T> &box, int depth, Search &search) const;
  bool SystemHasNoRootsIn(const gRectangle<T> &box, gArray<int> &precedence) const;
  void RecordRoot(const gVector<T> &root, Search &search) const;
  double NewtonUncertainty(const gVector<T> &x) const;

  gVector<T> Values(const gVector<T> &x) const;
  gVector<T> NewtonCorrection(const gVector<T> &x) const;
  gVector<T> NewtonStep(const gVector<T> &x) const;
  gVector<T> StepOrRetreat(const gRectangle<T> &box, const gVector<T> &x) const;
  gVector<T> NewtonPolish(const gVector<T> &x) const;
  gVector<T> PolishedRoot(const gVector<T> &x) const;
  NewtonEnd NewtonRootInBox(const gRectangle<T> &box, gVector<T> &x) const;
  RootTest UniqueRootIn(const gRectangle<T> &box, gVector<T> &c) const;
  bool ReachesSingularRoot(const gRectangle<T> &box, gVector<T> x) const;
  // J: the Jacobian of the equations at the root c; M: its inverse.
  bool HasNoOtherRootsIn(const gRectangle<T> &box, const gVector<T> &c, const gSquareMatrix<T> &J,
                         const gSquareMatrix<T> &M) const;
  T VertexRadius(const gRectangle<T> &box, const gVector<T> &c, const gSquareMatrix<T> &J) const;
};

#endif  // POLY_QUIKSOLV_H
