#ifndef LANGUAGE_LISTPORTION_H
#define LANGUAGE_LISTPORTION_H

// The LIST value: an ordered, 1-based sequence of values, nested to any
// depth, with one element type.
//
// Storage comes in two shared levels:
//  - a group, shared by a value and its reference copies (count: the
//    ListPortion objects in it), so that a change through a reference copy
//    is a change of the value it stands for;
//  - a store, the elements themselves, shared copy-on-write by groups
//    (count: the groups holding it). ValCopy makes a new group on the same
//    store; every change first splits the group's store off when another
//    group holds it too. A split copies each element by its ValCopy, so a
//    nested list is shared again one level down.
// Invariants of a store:
//  - it owns its element array and every element in it, and no element is
//    in two stores;
//  - depth is 1 + the greatest Depth among the elements (1 when there are
//    none or only non-lists); Insert raises it, Remove and Flush recompute
//    it;
//  - the element type is the type bits shared by the elements: UNDEFINED
//    until the first typed element arrives; it never widens, and removing
//    elements never changes it;
//  - a pinned store has handed out a way to change an element in place (a
//    reference copy of an element, or an element for changing); it is
//    shared again only once no such reference copy is alive anywhere in
//    it. A store that handed out a plain element for changing, or holds a
//    reference copy itself, is never shared again.
// The observable rules are those of a deep copy: ValCopy gives a list that
// no change through the source (or through a reference into the source)
// ever reaches, and RefCopy gives one that sees every such change.
//
// Lists nested deep are walked with explicit stacks, never by recursion on
// the machine stack: copying, printing, comparing, searching and deleting
// cost heap, not stack, per level.

#include <vector>

#include "foundation/glist.h"
#include "language/portion.h"

class ListPortion : public Portion, public gPooled<ListPortion> {
 public:
  // An empty list with a new store.
  ListPortion();
  // An empty list, then Insert of the ValCopy of each element of values in
  // order; values keeps its own elements.
  explicit ListPortion(const gList<Portion *> &values);
  ~ListPortion() override;

  int Length() const { return static_cast<int>(group->store->elements.size()); }
  // Element i (1-based), still owned by the list, for reading only: a
  // value copy may share it. Null outside 1..Length().
  Portion *operator[](int i) const;
  // Element i for changing in place: the list's store is split off from
  // any other list's first. Null outside 1..Length().
  Portion *operator[](int i);
  // A new copy of element i: its RefCopy when this list is a reference
  // copy (after splitting the store off, since that copy changes the
  // element in place), else its ValCopy; null outside 1..Length().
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
  // list's group is this very list: nothing changes. When both lists have
  // one element type (or this one has none), this list simply shares
  // other's store, which is what the copies would give.
  void AssignFrom(const ListPortion &other);
  void SetDataType(PortionType type);

  // The list that ListPortion(source's elements) followed by appending
  // extra's elements gives, as a new list: the concatenation. When source
  // is a value no one else holds (no reference copy, its store in no other
  // list), its store is taken over instead of copied, leaving source
  // empty. Raises the type-mismatch error of Insert for an element of extra.
  static ListPortion *Concatenation(ListPortion &source, const ListPortion &extra);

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
  class Store : public gPooled<Store> {
   public:
    std::vector<Portion *> elements;
    PortionType dataType = porUNDEFINED;
    bool nullable = false;
    // A reference copy of an element went out (see the file comment).
    bool pinned = false;
    // An element went out for changing, or a reference copy came in.
    bool neverShared = false;
    // A copy made by inserting the elements afresh (which is what ValCopy
    // gives) may differ from this store: some list inside, at any depth,
    // kept no type on the way in, or the first element's type is not the
    // element type. Such copies are then made that way; otherwise the
    // store itself serves as the copy.
    bool insertCopyDiffers = false;
    unsigned int depth = 1;
    int count = 1;
    // While the store is being deleted: the next store waiting to be
    // emptied.
    Store *nextDoomed = nullptr;
  };
  class Group : public gPooled<Group> {
   public:
    explicit Group(Store *s) : store(s) {}
    Store *store;
    int count = 1;
  };

  // A new value on store, which it holds from now on (its count already
  // counts this value).
  explicit ListPortion(Store *store);
  // Shares source's group as a reference copy linked to source's referent.
  ListPortion(const ListPortion &source, bool reference);

  // The store, split off from every other group first.
  Store &Own() const;
  // An exact copy of s: its type, flags and depth, and an exact copy of
  // each element (a nested list's store shared when it may be).
  static Store *Duplicate(const Store &s);
  // A new list equal to this one in every respect: the store shared when
  // no reference into it is alive, else duplicated.
  ListPortion *ExactCopy() const;
  // Whether another list may share s as it stands: nothing in it (at any
  // depth) may be changed in place through a live reference copy. A pin
  // that nothing needs any more is cleared.
  static bool FreeOfReferences(Store &s);
  // Whether a ValCopy may share s: free of references, and equal to what
  // inserting its elements afresh would give.
  static bool SharesAsInserted(Store &s);
  // Marks s when its first element no longer names its element type.
  static void NoteFront(Store &s);
  // Gives up one hold on s, deleting it with its elements at the last.
  static void Release(Store *s) noexcept;
  void RecomputeDepth();
  // Deletes every element of root's store, and the nested lists whose
  // stores go with them, leaving root empty. It neither recurses nor
  // allocates, so it is safe in a destructor when memory has run out: the
  // nested stores wait in a chain through their nextDoomed field.
  static void DeleteElements(Store *root) noexcept;

  // Holds a store until released, giving the hold up on the way out.
  struct StoreHold;

  // Null only in a value whose store DeleteElements has taken over.
  Group *group;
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
