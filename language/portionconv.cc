/*
 * Converts between script list values and the numeric and game-object containers, in both
 * directions. Towards lists, the ArrayToList overloads choose an element wrapper and hand over to
 * shared templates that append one new portion per entry. Towards containers, a list is checked in
 * full first, and only then do the unchecked converters AsDouble and AsRational read its elements.
 * Partly built results sit in a unique_ptr until they are complete, and the caller then receives a
 * raw pointer that it owns.
 */
#include "language/portionconv.h"

#include <memory>

#include "games/efg.h"
#include "games/efsupport.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "language/listportion.h"

namespace {

// This overload set lets NumbersToList and ShapedToList serve double, gRational and gNumber with
// one template body each.
Portion *NumberValue(double x) { return new NumberPortion(gNumber(x)); }
Portion *NumberValue(const gRational &x) { return new NumberPortion(gNumber(x)); }
Portion *NumberValue(const gNumber &x) { return new NumberPortion(x); }

// A list of make(entry) for each entry of an indexed container.
template <class Container, class Make>
ListPortion *IndexedToList(const Container &values, int first, int last, Make make) {
  // Holds the partial list so that an exception from make or Append frees it. Both bounds are
  // inclusive, so last below first gives an empty list.
  auto list = std::make_unique<ListPortion>();
  for (int i = first; i <= last; ++i) list->Append(make(values[i]));
  return list.release();
}

// V cannot be deduced from the argument, so callers name both types, as in ElementsToList<Node,
// NodePortion>.
template <class T, class V>
ListPortion *ElementsToList(const gArray<T *> &values) {
  return IndexedToList(values, values.First(), values.Last(), [](T *x) { return new V(x); });
}

template <class T>
ListPortion *NumbersToList(const gArray<T> &values) {
  return IndexedToList(values, values.First(), values.Last(),
                       [](const T &x) { return NumberValue(x); });
}

template <class T>
ListPortion *ShapedToList(const gDPVector<T> &values) {
  const gArray<int> &groups = values.GroupLengths();
  const gArray<int> &segments = values.Lengths();
  auto result = std::make_unique<ListPortion>();
  // Runs on across all groups and is not reset per player, because the segment lengths form one
  // flat sequence. With groups {2, 1} and segments {2, 3, 2}, player 2's only set reads the third
  // length, 2, while its entries are still addressed as values(2, 1, k).
  int segment = segments.First();
  for (int i = groups.First(); i <= groups.Last(); ++i) {
    auto player = std::make_unique<ListPortion>();
    for (int j = 1; j <= groups[i]; ++j, ++segment) {
      auto set = std::make_unique<ListPortion>();
      for (int k = 1; k <= segments[segment]; ++k) set->Append(NumberValue(values(i, j, k)));
      player->Append(set.release());
    }
    result->Append(player.release());
  }
  return result.release();
}

// A NUMBER value that is no list and no NULL.
const NumberPortion *AsNumber(const Portion *value) {
  const PortionSpec s = value->Spec();
  // The depth test must stay: it keeps a list from reaching the cast to NumberPortion below.
  if (s.Depth != 0 || s.Type != porNUMBER) return nullptr;
  return static_cast<const NumberPortion *>(value);
}

bool AllNumbers(const ListPortion &list) {
  for (int i = 1; i <= list.Length(); ++i)
    if (!AsNumber(list[i])) return false;
  return true;
}

// Whether every element is a list of NUMBER values as long as the first.
bool IsMatrix(const ListPortion &list) {
  // -1 means no row seen yet. Zero would not do, since an empty first row fixes the width at 0 and
  // a later row with one element must then fail.
  int columns = -1;
  for (int i = 1; i <= list.Length(); ++i) {
    const Portion *row = list[i];
    // Must come before the cast, which is valid only for a list.
    if (row->Spec().Depth == 0) return false;
    const auto &r = static_cast<const ListPortion &>(*row);
    if (columns < 0) columns = r.Length();
    if (r.Length() != columns || !AllNumbers(r)) return false;
  }
  // An empty list also gets here, so it counts as a matrix with no rows.
  return true;
}

// Precondition for this and AsRational: AsNumber accepts the element. The result is dereferenced
// without a test, so callers run AllNumbers or IsMatrix first.
double AsDouble(const Portion *v) { return AsNumber(v)->Value().ToDouble(); }
gRational AsRational(const Portion *v) { return AsNumber(v)->Value().ToRational(); }

template <class T, class Convert>
gVector<T> *ToVector(const ListPortion &list, Convert convert) {
  if (!AllNumbers(list)) return nullptr;
  auto v = std::make_unique<gVector<T>>(list.Length());
  for (int i = 1; i <= list.Length(); ++i) (*v)[i] = convert(list[i]);
  return v.release();
}

template <class T, class Convert>
gMatrix<T> *ToMatrix(const ListPortion &list, Convert convert) {
  if (!IsMatrix(list)) return nullptr;
  const int rows = list.Length();
  // An empty list has no first row to ask, so it becomes a 0 by 0 matrix. Otherwise IsMatrix has
  // already shown that element 1 is a list and that its length holds for every row.
  const int columns = rows > 0 ? static_cast<const ListPortion *>(list[1])->Length() : 0;
  auto m = std::make_unique<gMatrix<T>>(rows, columns);
  for (int i = 1; i <= rows; ++i) {
    const auto &row = static_cast<const ListPortion &>(*list[i]);
    for (int j = 1; j <= columns; ++j) (*m)(i, j) = convert(row[j]);
  }
  return m.release();
}

}  // namespace

ListPortion *ArrayToList(const gArray<double> &values) { return NumbersToList(values); }
ListPortion *ArrayToList(const gArray<gRational> &values) { return NumbersToList(values); }
ListPortion *ArrayToList(const gArray<gNumber> &values) { return NumbersToList(values); }

ListPortion *ArrayToList(const gArray<Action *> &actions) {
  return ElementsToList<Action, ActionPortion>(actions);
}
ListPortion *ArrayToList(const gArray<EFPlayer *> &players) {
  return ElementsToList<EFPlayer, EfPlayerPortion>(players);
}
ListPortion *ArrayToList(const gArray<Infoset *> &infosets) {
  return ElementsToList<Infoset, InfosetPortion>(infosets);
}
ListPortion *ArrayToList(const gArray<EFOutcome *> &outcomes) {
  return ElementsToList<EFOutcome, EfOutcomePortion>(outcomes);
}
ListPortion *ArrayToList(const gArray<Node *> &nodes) {
  return ElementsToList<Node, NodePortion>(nodes);
}
ListPortion *ArrayToList(const gArray<NFPlayer *> &players) {
  return ElementsToList<NFPlayer, NfPlayerPortion>(players);
}
ListPortion *ArrayToList(const gArray<NFOutcome *> &outcomes) {
  return ElementsToList<NFOutcome, NfOutcomePortion>(outcomes);
}
ListPortion *ArrayToList(const gArray<Strategy *> &strategies) {
  return ElementsToList<Strategy, StrategyPortion>(strategies);
}

// The gList overloads pass the bounds 1 and Length() themselves, where the gArray templates ask
// the array for First() and Last().
ListPortion *ArrayToList(const gList<Node *> &nodes) {
  return IndexedToList(nodes, 1, nodes.Length(), [](Node *n) { return new NodePortion(n); });
}

ListPortion *ArrayToList(const gList<NFSupport> &supports) {
  return IndexedToList(supports, 1, supports.Length(),
                       [](const NFSupport &s) { return new NfSupportPortion(s); });
}

ListPortion *ArrayToList(const gList<EFSupport> &supports) {
  return IndexedToList(supports, 1, supports.Length(),
                       [](const EFSupport &s) { return new EfSupportPortion(s); });
}

ListPortion *ArrayToList(const gDPVector<double> &values) { return ShapedToList(values); }
ListPortion *ArrayToList(const gDPVector<gRational> &values) { return ShapedToList(values); }
ListPortion *ArrayToList(const gDPVector<gNumber> &values) { return ShapedToList(values); }

// The entry type is given explicitly because it appears only in the template's return type;
// Convert is deduced from the function passed.
gVector<double> *ListToVectorFloat(const ListPortion &list) {
  return ToVector<double>(list, AsDouble);
}
gVector<gRational> *ListToVectorRational(const ListPortion &list) {
  return ToVector<gRational>(list, AsRational);
}
gMatrix<double> *ListToMatrixFloat(const ListPortion &list) {
  return ToMatrix<double>(list, AsDouble);
}
gMatrix<gRational> *ListToMatrixRational(const ListPortion &list) {
  return ToMatrix<gRational>(list, AsRational);
}
