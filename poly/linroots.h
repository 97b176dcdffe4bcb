// A shortcut for QuikSolv<gDouble> on linear systems: the outcome of the
// search in a box, proven from the equations alone where that is plain, so
// that the search need not run.
//
// Only systems whose equations (the first Dmnsn() polynomials) all have
// degree at most 1 are considered. As the root finder does, the equations
// are taken scaled to a largest coefficient of 1 (gPoly::Normalized):
//   (1) f(x) = A x + b,  A: n x n, rows of A and entries of b at most 1.
// A system with an equation whose coefficients are all below gDouble's
// tolerance but not all 0 is left to the search: it is not scaled, and
// passes for 0 nearly everywhere.
//
// Every root the search could report, every singular root that leaves a
// box undecided, is a point of the doubled box of some box below the top
// one where |f_i(x)| passes gDouble's tolerance for zero for every i: the
// search tests for roots only at box centres and at Newton's and its
// probe's iterates, which it abandons once they leave the doubled box.
// Three facts settle the search's outcome:
//   (2) A is well conditioned (|A| |A^-1| <= kWellConditioned, maximum-row-
//       sum norms, far below the rank deficiency the search calls singular),
//       and the one solution x* = -A^-1 b lies clearly outside the box. The
//       search then only ever meets x*, outside every box, so each box is
//       split until one equation's sign excludes it, which happens at sizes
//       far above the resolution of double: no root, none undecided.
//   (3) f stays clearly away from 0 all over the doubled top box: with
//       A = Q C + E from Gram-Schmidt with column pivoting (Q orthonormal,
//       E the parts of the columns left out, orthogonal to Q),
//         |f(x)|_2 >= |(I - Q Q^T) b|_2 - sum_j |x_j| |E_j|_2,
//       and max_i |f_i(x)| >= |f(x)|_2 / sqrt(n). Where that lower bound is
//       clearly above gDouble's tolerance, no point passes for a root, and
//       every box is excluded by some equation's sign at a size above the
//       bound divided by n: no root, none undecided.
//   (4) Every coefficient of every equation is exactly 0, and every
//       inequality is multiaffine and at least 0 at the box's lower corner.
//       Every point is then a root with a Jacobian of zeros, which the
//       search cannot invert: each box not excluded is split down to the
//       depth at which a singular root leaves it undecided. The boxes at the
//       lower corner are never excluded, so at least one is undecided, and
//       no root is listed.
//
// For two-player supports, whose indifference equations are linear, these
// cases are most supports: those whose equilibrium of the support lies
// outside the simplex, those of unequal sizes, where one player's equations
// outnumber the other player's unknowns, and, in degenerate games, those on
// which a pure strategy of one player leaves the other indifferent.

#ifndef POLY_LINROOTS_H
#define POLY_LINROOTS_H

#include "foundation/gdouble.h"
#include "poly/gpolylst.h"
#include "poly/rectangl.h"

// What QuikSolv<gDouble>::FindRoots on a system and a box, with any budget
// and any number of roots wanted, ends with, where the shortcut knows it.
enum class LinearSearchOutcome {
  kUnknown,     // the search must run
  kNoRoot,      // (2), (3): no root found, UndecidedBoxes() 0
  kAllSingular  // (4): no root found, UndecidedBoxes() above 0
};

// kUnknown also when the system is not linear, has fewer polynomials than
// variables or no variables, or when r and the system differ in dimension.
LinearSearchOutcome LinearSearchOutcomeIn(const gPolyList<gDouble> &system,
                                          const gRectangle<gDouble> &r);

#endif  // POLY_LINROOTS_H
