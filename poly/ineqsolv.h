// IneqSolv<T>: whether a system of polynomial inequalities p_i >= 0 has a
// solution in a box.
//
// The search subdivides the box into orthants, depth first: a box whose
// centre satisfies every inequality to within Epsilon answers yes; a box in
// which some polynomial is provably negative throughout answers no; any
// other box is split.  Because the centre test forgives Epsilon, a solution
// set that is a single point is still found once a centre comes close to it.
// Instantiated for gDouble, so every comparison is tolerant.

#ifndef POLY_INEQSOLV_H
#define POLY_INEQSOLV_H

#include "foundation/garray.h"
#include "foundation/gstatus.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "poly/gpartltr.h"
#include "poly/gpolylst.h"
#include "poly/rectangl.h"

template <class T>
class IneqSolv {
 public:
  // Thrown by SolutionExists for a box of another dimension than the system.
  class BadRequest : public gException {
   public:
    ~BadRequest() override = default;
    gText Message() const override {
      return "IneqSolv: the box and the system differ in dimension";
    }
  };

  // Copies the system; the status object must outlive the solver.
  IneqSolv(const gPolyList<T> &system, gStatus &status);
  IneqSolv(const IneqSolv &) = delete;
  IneqSolv &operator=(const IneqSolv &) = delete;
  ~IneqSolv() = default;

  // True when the search meets a point of r at which every polynomial is at
  // least -Epsilon; false when it proves there is none.  The sample vector
  // is accepted for the callers' sake and not written.  gSignalBreak (user
  // interrupt) passes out.
  bool SolutionExists(const gRectangle<T> &r, gVector<T> &sample);

  // True when no polynomial is below -Epsilon at v.
  bool IsASolution(const gVector<T> &v) const;

 private:
  gPolyList<T> System;
  ListOfPartialTrees<T> Partials;
  T Epsilon;
  gStatus &Status;

  bool SomePolyNegativeIn(const gRectangle<T> &box, gArray<int> &precedence) const;
};

#endif  // POLY_INEQSOLV_H
