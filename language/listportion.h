#ifndef LANGUAGE_LISTPORTION_H
#define LANGUAGE_LISTPORTION_H

// The LIST value: an ordered, 1-based sequence of values, nested to any
// depth, with one element type.
//
// Invariants of the shared representation (listrep):
//  - it owns the element list and every element in it;
//  - depth is 1 + the greatest Depth among the elements (1 when there are
//    none or only non-lists); Insert raises it, Remove and Flush recompute
//    it;
//  - the element type is the type bits shared by the elements: UNDEFINED
//    until the first typed element arrives; it never widens, and removing
//    elements never changes it;
//  - count is the number of ListPortion objects sharing the rep.
// ValCopy is deep (every element copied); RefCopy shares the rep, so
// inserting or removing through a reference copy changes the list the
// variable holds.
//
// Lists nested deep are walked with explicit stacks, never by recursion on
// the machine stack: copying, printing, comparing, searching and deleting
// cost heap, not stack, per level.

#include "foundation/glist.h"
#include "language/portion.h"

class ListPortion : public Portion, public gPooled<ListPortion> {
 public:
  // An empty list with a new rep.
  ListPortion();
  // An empty list, then Insert of the ValCopy of each element of values in
  // order; values keeps its own elements.
  explicit ListPortion(const gList<Portion *> &values);
  ~ListPortion() override;

  // The elements, for reading.
  const gList<Portion *> &Value() const { return rep->elements; }
  int Length() const { return rep->elements.Length(); }
  // Element i (1-based), still owned by the list; null outside
  // 1..Length().
  Portion *operator[](int i) const;
  // A new copy of element i: its RefCopy when this list is a reference
  // copy, else its ValCopy; null outside 1..Length().
  Portion *SubscriptCopy(int i) const;

  // Inserts item at position n, clamped to 1..Length()+1, and returns the
  // position used; the list owns item. A NULL item counts as the type it
  // stands for. An item whose type bits miss the element type is deleted
  // and "Type mismatch in list; list type = ..., item type = ..." is
  // thrown with the list unchanged; an untyped list item takes the element
  // type; an untyped non-list item stays in the list and "Internal error in
  // ListPortion" is thrown.
  int Insert(Portion *item, int n);
  // Insert at Length() + 1.
  int Append(Portion *item) { return Insert(item, Length() + 1); }
  // Detaches element i, which the caller then owns; null outside
  // 1..Length(). The depth is recomputed in either case.
  Portion *Remove(int i);
  // Removes and deletes every element; the element type stays.
  void Flush();
  // Flush, then Insert of the ValCopy of each of other's elements; an
  // element type still UNDEFINED then becomes other's. A list sharing this
  // list's rep is this very list: nothing changes.
  void AssignFrom(const ListPortion &other);
  void SetDataType(PortionType type) { rep->dataType = type; }

  // Whether some top-level element equals value by PortionEqual; stops at
  // the first match.
  bool Contains(const Portion *value) const;
  // Whether some non-list value at any depth has Game() equal to game.
  bool BelongsToGame(const void *game) const;
  // Whether some value at any depth is a game-element, support or basis
  // value (the kinds of zemGameElementOf) holding element.
  bool MatchGameElement(const void *element) const;
  // False unless the element type is exactly NUMBER; then whether every
  // element is NULL, integral, or a list of which this holds.
  bool IsInteger() const;

  PortionSpec Spec() const override;
  // Prints at nesting level 0 under the list settings (braces, commas,
  // line breaks, indent).
  void Output(gOutput &out) const override;
  // "{ " + the elements' OutputString joined by ", " + " }", ignoring the
  // settings; "{  }" when empty.
  gText OutputString() const override;
  Portion *ValCopy() const override;
  Portion *RefCopy() const override;
  bool IsReference() const override { return isRef; }

 private:
  class listrep : public gPooled<listrep> {
   public:
    gList<Portion *> elements;
    PortionType dataType = porUNDEFINED;
    bool nullable = false;
    unsigned int depth = 1;
    int count = 1;
    // While the rep is being deleted: the next rep waiting to be emptied.
    listrep *nextDoomed = nullptr;
  };

  // Shares source's rep; a reference copy is linked to source's referent.
  ListPortion(const ListPortion &source, bool reference);

  void RecomputeDepth();
  // Deletes every element of root's list, and the nested lists whose reps
  // go with them, leaving root empty. It neither recurses nor allocates, so
  // it is safe in a destructor when memory has run out: the nested reps
  // wait in a chain through their nextDoomed field.
  static void DeleteElements(listrep *root) noexcept;

  // Null only in a value whose rep DeleteElements has taken over.
  listrep *rep;
  bool isRef = false;
};

// Equality of two values of any type. Values whose Specs differ are
// unequal; lists are equal when their lengths are and every pair of
// elements is (all pairs are compared); other values compare by type (the
// table of the list value). type_found is set true for a comparable
// non-list type; PRECISION and REFERENCE set it false and throw "Internal
// error in PortionEqual()".
bool PortionEqual(const Portion *a, const Portion *b, bool &type_found);

#endif  // LANGUAGE_LISTPORTION_H
