#ifndef LANGUAGE_PORTIONCONV_H
#define LANGUAGE_PORTIONCONV_H

// Conversions between list values and the containers of the built-ins.
//
// ArrayToList makes a new list, owned by the caller, with one new element
// per entry in index order; every element value takes its game reference,
// so a list of nodes keeps their game alive. The list's element type comes
// from its first element: an empty argument gives an untyped list. A
// gDPVector (player, information set, action) gives a list of depth 3.
//
// The list-to-container functions test the whole list first and build the
// container only when every test passed: a null result (an unfit list)
// leaves nothing allocated. A NULL element counts as no number.

#include "foundation/garray.h"
#include "foundation/gdpvector.h"
#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gnumber.h"
#include "foundation/gvector.h"
#include "foundation/rational.h"

class ListPortion;
class Action;
class EFPlayer;
class Infoset;
class EFOutcome;
class Node;
class NFPlayer;
class NFOutcome;
class Strategy;
class NFSupport;
class EFSupport;

ListPortion *ArrayToList(const gArray<double> &values);
ListPortion *ArrayToList(const gArray<gRational> &values);
ListPortion *ArrayToList(const gArray<gNumber> &values);
ListPortion *ArrayToList(const gArray<Action *> &actions);
ListPortion *ArrayToList(const gArray<EFPlayer *> &players);
ListPortion *ArrayToList(const gArray<Infoset *> &infosets);
ListPortion *ArrayToList(const gArray<EFOutcome *> &outcomes);
ListPortion *ArrayToList(const gArray<Node *> &nodes);
ListPortion *ArrayToList(const gArray<NFPlayer *> &players);
ListPortion *ArrayToList(const gArray<NFOutcome *> &outcomes);
ListPortion *ArrayToList(const gArray<Strategy *> &strategies);
ListPortion *ArrayToList(const gList<Node *> &nodes);
// Each element owns a new copy of its support.
ListPortion *ArrayToList(const gList<NFSupport> &supports);
ListPortion *ArrayToList(const gList<EFSupport> &supports);
ListPortion *ArrayToList(const gDPVector<double> &values);
ListPortion *ArrayToList(const gDPVector<gRational> &values);
ListPortion *ArrayToList(const gDPVector<gNumber> &values);

// A vector of the list's length, entry i element i as a double; null when
// some element is not a NUMBER value.
gVector<double> *ListToVectorFloat(const ListPortion &list);
// The same with exact rationals (a double converts exactly).
gVector<gRational> *ListToVectorRational(const ListPortion &list);
// One row per element, as many columns as the first row has elements;
// null when some element is not a list, a row's length differs from the
// first row's, or an entry is not a NUMBER value.
gMatrix<double> *ListToMatrixFloat(const ListPortion &list);
gMatrix<gRational> *ListToMatrixRational(const ListPortion &list);

#endif  // LANGUAGE_PORTIONCONV_H
