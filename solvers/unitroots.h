#ifndef SOLVERS_UNITROOTS_H
#define SOLVERS_UNITROOTS_H

// The root search both polynomial enumerations run on the equations of a
// support: the roots of the system in the unit box [0,1]^n, with the
// search's trace.
//
// The search stops after params.stopAfter roots (0: no limit) with no
// budget on subdivisions. An interrupt from the status object ends it with
// the roots found so far and stays pending for the caller's next poll. The
// support is singular when the root finder left part of the box undecided
// (a singular Jacobian at a root: a continuum of solutions or a degenerate
// one, or the resolution of double reached), since such parts may hold
// roots it does not list.
//
// Where the equations are linear and the search's outcome shows in them
// (poly/linroots.h), that outcome is taken without the search: the same
// roots (none), the same singular verdict and the same trace.

#include "foundation/gdouble.h"
#include "foundation/glist.h"
#include "foundation/gvector.h"
#include "poly/gpolylst.h"
#include "solvers/algparams.h"

// The roots in QuikSolv's order. At trace level 1 and above writes the
// equations, the roots (or that the system could not be resolved) and the
// whole seconds the search took.
gList<gVector<gDouble>> RootsInUnitBox(const gPolyList<gDouble> &system, int numVars,
                                       const AlgParams &params, bool &singular);

#endif  // SOLVERS_UNITROOTS_H
