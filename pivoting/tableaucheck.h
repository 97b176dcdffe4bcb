#ifndef PIVOTING_TABLEAUCHECK_H
#define PIVOTING_TABLEAUCHECK_H

// Consistency checkers of the pivoting state, callable between any two
// operations: each recomputes what the invariants of basis.h, tableau.h,
// exacttableau.h and ludecomp.h say from the constraint columns and the
// public answers of the object, and returns "" when everything holds, else
// a text naming the first fault found. They cost a multiple of a
// refactorisation, so no solver calls them; the tests do, directly or after
// every pivot through the watch below.

#include <string>

#include "foundation/rational.h"

class Basis;
template <class T>
class Tableau;

namespace tableaucheck {

// Every row holds a label, which Find gives back; no label is held by two
// rows; a label no row holds is not basic and is found in row 0; the
// identity flag is true exactly when every row i holds its own slack -i.
std::string BasisFault(const Basis &basis);

// The basis (as above); the basic values solve B x = b (to a tolerance
// relative to the sizes in each row); the factors invert B: Solve of the
// constraint column of row r's label gives the unit vector e_r, and
// SolveT(e_r) times the column of row c's label gives 1 for c == r and 0
// otherwise.
std::string TableauFault(Tableau<double> &tableau);

// The basis; the basic values solve B x = b exactly; every label is basic
// or nonbasic (with a position of its own), never both; each column of the
// integer tableau is |d| B'^-1 times its scaled column, exactly; Solve and
// SolveT invert B' exactly.
std::string TableauFault(Tableau<gRational> &tableau);

// The test-only switch: while set, every successful pivot of a tableau of
// that arithmetic ends with a call of it (nothing calls it otherwise).
template <class T>
inline void (*pivotWatch)(Tableau<T> &) = nullptr;

// What the pivots call: the watch, when one is set.
template <class T>
inline void AfterPivot(Tableau<T> &tableau) {
  if (pivotWatch<T> != nullptr) pivotWatch<T>(tableau);
}

}  // namespace tableaucheck

#endif  // PIVOTING_TABLEAUCHECK_H
