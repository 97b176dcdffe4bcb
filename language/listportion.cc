#include "language/listportion.h"

#include <memory>
#include <vector>

#include "language/zemstatus.h"

namespace {

bool IsList(const Portion *value) { return value->Spec().Depth > 0; }

const ListPortion *AsList(const Portion *value) { return static_cast<const ListPortion *>(value); }

// A position in a list being walked: the list and the last element visited.
struct WalkFrame {
  const ListPortion *list;
  int index;
};

// Visits every non-list value at any depth of list, in order, until visit
// returns true; returns whether it did.
template <class Visit>
bool AnyLeaf(const ListPortion &list, Visit visit) {
  std::vector<WalkFrame> stack{{&list, 0}};
  while (!stack.empty()) {
    WalkFrame &top = stack.back();
    if (top.index == top.list->Length()) {
      stack.pop_back();
      continue;
    }
    const Portion *element = (*top.list)[++top.index];
    if (IsList(element))
      stack.push_back({AsList(element), 0});
    else if (visit(element))
      return true;
  }
  return false;
}

void WriteBlanks(gOutput &out, long count) {
  for (long i = 0; i < count; ++i) out << ' ';
}

// The type an item counts as on insertion: a NULL value stands for its
// remembered type.
PortionType InsertedType(const Portion *item) {
  const PortionSpec s = item->Spec();
  if (s.Depth == 0 && s.Type == porNULL) return static_cast<const NullPortion *>(item)->DataType();
  return s.Type;
}

// Whether Insert would take every element of extra into a list of the
// element type type without an error.
bool AllFit(const ListPortion &extra, PortionType type) {
  for (int i = 1; i <= extra.Length(); ++i) {
    const Portion *e = extra[i];
    const PortionType t = InsertedType(e);
    if (!PortionSpecMatch(PortionSpec(t), PortionSpec(type)) && !(t == porUNDEFINED && IsList(e)))
      return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- stores

struct ListPortion::StoreHold {
  explicit StoreHold(Store *s) : store(s) {}
  StoreHold(const StoreHold &) = delete;
  StoreHold &operator=(const StoreHold &) = delete;
  ~StoreHold() {
    if (store) Release(store);
  }
  Store *release() {
    Store *s = store;
    store = nullptr;
    return s;
  }
  Store *store;
};

void ListPortion::Release(Store *s) noexcept {
  if (--s->count > 0) return;
  DeleteElements(s);
  delete s;
}

void ListPortion::DeleteElements(Store *root) noexcept {
  Store *doomed = nullptr;
  for (Store *current = root; current;) {
    std::vector<Portion *> &elements = current->elements;
    while (!elements.empty()) {
      Portion *value = elements.back();
      elements.pop_back();
      if (IsList(value)) {
        auto *list = static_cast<ListPortion *>(value);
        // The last holder of a nested store hands it over, so that
        // deleting the value does not descend into it.
        if (list->group->count == 1 && list->group->store->count == 1) {
          Store *nested = list->group->store;
          nested->nextDoomed = doomed;
          doomed = nested;
          delete list->group;
          list->group = nullptr;
        }
      }
      delete value;
    }
    if (current != root) delete current;
    current = doomed;
    if (doomed) doomed = doomed->nextDoomed;
  }
}

ListPortion::Store *ListPortion::Duplicate(const Store &s) {
  StoreHold hold(new Store);
  Store &copy = *hold.store;
  copy.elements.reserve(s.elements.size());
  for (const Portion *element : s.elements) {
    // Reserved: the push does not allocate, so the copy cannot be lost.
    copy.elements.push_back(IsList(element) ? AsList(element)->ExactCopy() : element->ValCopy());
  }
  copy.dataType = s.dataType;
  copy.nullable = s.nullable;
  copy.insertCopyDiffers = s.insertCopyDiffers;
  copy.depth = s.depth;
  return hold.release();
}

bool ListPortion::FreeOfReferences(Store &s) {
  if (s.neverShared) return false;
  if (!s.pinned) return true;
  // Every level is looked at: a reference copy of a nested list may have
  // changed it since this store went out.
  bool differs = false;
  std::vector<const Store *> stack{&s};
  while (!stack.empty()) {
    const Store *top = stack.back();
    stack.pop_back();
    for (const Portion *element : top->elements) {
      if (element->HasReferenceCopies()) return false;
      if (!IsList(element)) continue;
      const Store *nested = AsList(element)->group->store;
      if (nested->neverShared) return false;
      if (nested->insertCopyDiffers) differs = true;
      stack.push_back(nested);
    }
  }
  // What changed inside while the pin stood now shows on the outside.
  if (differs) s.insertCopyDiffers = true;
  s.pinned = false;
  return true;
}

bool ListPortion::SharesAsInserted(Store &s) {
  return FreeOfReferences(s) && !s.insertCopyDiffers;
}

void ListPortion::NoteFront(Store &s) {
  if (!s.elements.empty() && InsertedType(s.elements.front()) != s.dataType)
    s.insertCopyDiffers = true;
}

ListPortion::Store &ListPortion::Own() const {
  Store *s = group->store;
  if (s->count == 1) return *s;
  Store *copy = Duplicate(*s);
  // Another group still holds s, so this does not delete it.
  --s->count;
  group->store = copy;
  return *copy;
}

ListPortion *ListPortion::ExactCopy() const {
  Store *s = group->store;
  if (FreeOfReferences(*s)) {
    ++s->count;
    StoreHold hold(s);
    return new ListPortion(hold.release());
  }
  StoreHold hold(Duplicate(*s));
  return new ListPortion(hold.release());
}

// ---------------------------------------------------------------- values

ListPortion::ListPortion(Store *store) : group(nullptr) {
  StoreHold hold(store);
  group = new Group(store);
  hold.release();
}

ListPortion::ListPortion() : ListPortion(new Store) {}

// Once the delegated constructor is done, a throw from Insert runs the
// destructor, which deletes what was inserted.
ListPortion::ListPortion(const gList<Portion *> &values) : ListPortion() {
  for (int i = 1; i <= values.Length(); ++i) Insert(values[i]->ValCopy(), i);
}

ListPortion::ListPortion(const ListPortion &source, bool reference)
    : Portion(), group(source.group), isRef(reference) {
  if (reference) LinkTo(source);
  ++group->count;
}

ListPortion::~ListPortion() {
  if (!group || --group->count > 0) return;
  Store *s = group->store;
  delete group;
  Release(s);
}

Portion *ListPortion::operator[](int i) const {
  if (i < 1 || i > Length()) return nullptr;
  Portion *element = group->store->elements[i - 1];
  if (!element) throw zemRuntimeError("Internal error in ListPortion");
  return element;
}

Portion *ListPortion::operator[](int i) {
  if (i < 1 || i > Length()) return nullptr;
  Store &s = Own();
  // Whoever takes the element may change it at any later time.
  s.neverShared = true;
  Portion *element = s.elements[i - 1];
  if (!element) throw zemRuntimeError("Internal error in ListPortion");
  return element;
}

Portion *ListPortion::SubscriptCopy(int i) const {
  if (i < 1 || i > Length()) return nullptr;
  if (!isRef) return (*this)[i]->ValCopy();
  Store &s = Own();
  Portion *element = s.elements[i - 1];
  if (!element) throw zemRuntimeError("Internal error in ListPortion");
  s.pinned = true;
  return element->RefCopy();
}

int ListPortion::Insert(Portion *item, int n) {
  if (!item) throw zemRuntimeError("Internal error in ListPortion");
  std::unique_ptr<Portion> owned(item);
  const PortionSpec spec = item->Spec();
  const PortionType type = InsertedType(item);
  Store &s = Own();

  bool untypedItem = false;
  if (s.dataType == porUNDEFINED) {
    s.dataType = type;
  } else if (PortionSpecMatch(PortionSpec(type), PortionSpec(s.dataType))) {
    // fits: the element type stays as it is
  } else if (type == porUNDEFINED) {
    untypedItem = true;
  } else {
    throw zemRuntimeError("Type mismatch in list; list type = " +
                          PortionSpecToText(PortionSpec(s.dataType)) +
                          ", item type = " + PortionSpecToText(PortionSpec(type)));
  }

  if (n < 1) n = 1;
  if (n > Length() + 1) n = Length() + 1;
  s.elements.insert(s.elements.begin() + (n - 1), item);
  owned.release();
  if (spec.Depth + 1u > s.depth) s.depth = spec.Depth + 1u;
  if (item->IsReference()) s.neverShared = true;
  if (spec.Depth > 0) {
    const Store &nested = *AsList(item)->group->store;
    if (nested.insertCopyDiffers || (!untypedItem && nested.dataType == porUNDEFINED))
      s.insertCopyDiffers = true;
  }

  if (untypedItem) {
    if (spec.Depth == 0) throw zemRuntimeError("Internal error in ListPortion");
    static_cast<ListPortion *>(item)->SetDataType(s.dataType);
  }
  NoteFront(s);
  return n;
}

void ListPortion::RecomputeDepth() {
  Store &s = *group->store;
  unsigned int depth = 1;
  for (const Portion *element : s.elements) {
    const unsigned int d = element->Spec().Depth;
    if (d >= depth) depth = d + 1;
  }
  s.depth = depth;
}

Portion *ListPortion::Remove(int i) {
  // Out of range nothing goes, and the depth is already what a count
  // would give.
  if (i < 1 || i > Length()) return nullptr;
  Store &s = Own();
  Portion *removed = s.elements[i - 1];
  s.elements.erase(s.elements.begin() + (i - 1));
  // Only an element as deep as the deepest can lower the depth.
  if (s.depth > 1 && removed->Spec().Depth + 1u == s.depth) RecomputeDepth();
  NoteFront(s);
  return removed;
}

void ListPortion::Flush() {
  Store *s = group->store;
  if (s->count > 1) {
    // Shared: a new empty store of the same type, rather than a copy to
    // empty.
    auto fresh = std::make_unique<Store>();
    fresh->dataType = s->dataType;
    fresh->nullable = s->nullable;
    group->store = fresh.release();
    --s->count;
    return;
  }
  DeleteElements(s);
  s->depth = 1;
  s->insertCopyDiffers = false;
  s->pinned = false;
  s->neverShared = false;
}

void ListPortion::SetDataType(PortionType type) {
  if (group->store->dataType == type) return;
  Own().dataType = type;
}

void ListPortion::AssignFrom(const ListPortion &other) {
  if (other.group == group) return;
  Store *source = other.group->store;
  Store *mine = group->store;
  if (source == mine) return;
  // Flush and Insert give other's store exactly when this list's type is
  // other's (or none, and other's first typed element names other's type)
  // and nothing inside other would be typed on the way in.
  const bool sameType =
      mine->dataType == source->dataType ||
      (mine->dataType == porUNDEFINED &&
       (source->elements.empty() || InsertedType(source->elements.front()) == source->dataType));
  if (sameType && SharesAsInserted(*source)) {
    ++source->count;
    group->store = source;
    Release(mine);
    return;
  }
  Flush();
  for (int i = 1; i <= other.Length(); ++i) Insert(other[i]->ValCopy(), i);
  if (group->store->dataType == porUNDEFINED) SetDataType(source->dataType);
}

ListPortion *ListPortion::Concatenation(ListPortion &source, const ListPortion &extra) {
  Store *s = source.group->store;
  // The elements of source, as ListPortion(source's elements) would hold
  // them: an untyped list that takes the first typed element's type.
  const bool asInserted = !s->elements.empty() && SharesAsInserted(*s);
  std::unique_ptr<ListPortion> result;
  if (!asInserted) {
    result = std::make_unique<ListPortion>();
    for (int i = 1; i <= source.Length(); ++i) result->Insert(source[i]->ValCopy(), i);
  } else if (!source.isRef && source.group->count == 1 && s->count == 1 &&
             AllFit(extra, s->dataType)) {
    // No one else holds source and every element of extra fits: its
    // store moves over, and source keeps an empty one.
    auto empty = std::make_unique<Store>();
    result = std::make_unique<ListPortion>();
    Release(result->group->store);
    result->group->store = s;
    source.group->store = empty.release();
  } else {
    StoreHold hold(Duplicate(*s));
    result.reset(new ListPortion(hold.release()));
  }
  const std::vector<Portion *> &more = extra.group->store->elements;
  result->group->store->elements.reserve(result->Length() + more.size());
  for (const Portion *element : more) result->Append(element->ValCopy());
  return result.release();
}

bool ListPortion::Contains(const Portion *value) const {
  for (const Portion *element : group->store->elements) {
    bool typeFound = false;
    if (PortionEqual(element, value, typeFound)) return true;
  }
  return false;
}

bool ListPortion::BelongsToGame(const void *g) const {
  return AnyLeaf(*this, [g](const Portion *v) { return v->Game() == g; });
}

bool ListPortion::MatchGameElement(const void *element) const {
  // Lists themselves hold no element; every value inside is asked.
  return AnyLeaf(*this, [element](const Portion *v) {
    const void *held = zemGameElementOf(*v);
    return held && held == element;
  });
}

bool ListPortion::IsInteger() const {
  if (group->store->dataType != porNUMBER) return false;
  std::vector<WalkFrame> stack{{this, 0}};
  while (!stack.empty()) {
    WalkFrame &top = stack.back();
    if (top.index == top.list->Length()) {
      stack.pop_back();
      continue;
    }
    const Portion *element = (*top.list)[++top.index];
    const PortionSpec s = element->Spec();
    if (s.Nullable) continue;
    if (s.Depth > 0) {
      if (AsList(element)->group->store->dataType != porNUMBER) return false;
      stack.push_back({AsList(element), 0});
    } else if (s.Type != porNUMBER ||
               !static_cast<const NumberPortion *>(element)->IsInteger()) {
      return false;
    }
  }
  return true;
}

PortionSpec ListPortion::Spec() const {
  const Store &s = *group->store;
  return PortionSpec(s.dataType, s.depth, s.nullable);
}

void ListPortion::Output(gOutput &out) const {
  const bool braces = WriteListBraces;
  const bool commas = WriteListCommas;
  const long lf = WriteListLF;
  const long indent = WriteListIndent;

  // The opening of the list at level d, with the body of an empty list.
  auto open = [&](const ListPortion &list, long d) {
    list.Portion::Output(out);
    out << (braces ? '{' : ' ');
    if (list.Length() == 0) {
      if (lf > d) WriteBlanks(out, (d + 1) * indent - 1);
      out << " (" << PortionSpecToText(PortionSpec(list.group->store->dataType)) << ")";
    }
  };

  std::vector<WalkFrame> stack{{this, 0}};
  open(*this, 0);
  while (!stack.empty()) {
    WalkFrame &top = stack.back();
    const long d = static_cast<long>(stack.size()) - 1;
    if (top.index == top.list->Length()) {
      out << ' ' << (braces ? '}' : ' ');
      stack.pop_back();
      continue;
    }
    const Portion *element = (*top.list)[++top.index];
    if (top.index == 1) {
      out << ' ';
    } else {
      out << (commas ? ',' : ' ');
      if (lf > d) {
        out << '\n';
        WriteBlanks(out, (d + 1) * indent);
      } else {
        out << ' ';
      }
    }
    if (IsList(element)) {
      open(*AsList(element), d + 1);
      stack.push_back({AsList(element), 0});
    } else {
      element->Output(out);
    }
  }
}

gText ListPortion::OutputString() const {
  gText text = "{ ";
  std::vector<WalkFrame> stack{{this, 0}};
  while (!stack.empty()) {
    WalkFrame &top = stack.back();
    if (top.index == top.list->Length()) {
      text += " }";
      stack.pop_back();
      continue;
    }
    const Portion *element = (*top.list)[++top.index];
    if (top.index > 1) text += ", ";
    if (IsList(element)) {
      text += "{ ";
      stack.push_back({AsList(element), 0});
    } else {
      text += element->OutputString();
    }
  }
  return text;
}

Portion *ListPortion::ValCopy() const {
  // Where no untyped list hides inside, the copies that Insert would make
  // are this list exactly, so the store is shared (or duplicated when a
  // reference into it lives). Otherwise the copy is built by Insert, which
  // types such a list afresh.
  if (SharesAsInserted(*group->store)) return ExactCopy();

  // Each level is filled before it goes into its parent, so that Insert
  // sees its final depth; an untyped copy takes its source's element type.
  // The copies not yet inserted into their parents are owned by the stack
  // and deleted with it should anything fail.
  struct CopyFrame {
    const ListPortion *source;
    std::unique_ptr<ListPortion> copy;
    int index;
  };
  std::vector<CopyFrame> stack;
  stack.push_back({this, std::make_unique<ListPortion>(), 0});
  while (true) {
    CopyFrame &top = stack.back();
    if (top.index == top.source->Length()) {
      if (top.copy->group->store->dataType == porUNDEFINED)
        top.copy->SetDataType(top.source->group->store->dataType);
      if (stack.size() == 1) return top.copy.release();
      std::unique_ptr<ListPortion> done = std::move(top.copy);
      stack.pop_back();
      CopyFrame &parent = stack.back();
      parent.copy->Insert(done.release(), parent.index);
      continue;
    }
    const Portion *element = (*top.source)[++top.index];
    if (!IsList(element)) {
      top.copy->Insert(element->ValCopy(), top.index);
    } else if (SharesAsInserted(*AsList(element)->group->store)) {
      top.copy->Insert(AsList(element)->ExactCopy(), top.index);
    } else {
      stack.push_back({AsList(element), std::make_unique<ListPortion>(), 0});
    }
  }
}

Portion *ListPortion::RefCopy() const { return new ListPortion(*this, true); }

// ---------------------------------------------------------------- equality

namespace {

// Equality of two non-list values of the same Spec.
bool ScalarEqual(const Portion *a, const Portion *b, bool &typeFound) {
  typeFound = true;
  switch (a->Spec().Type) {
    case porBOOLEAN:
      return static_cast<const BoolPortion *>(a)->Value() ==
             static_cast<const BoolPortion *>(b)->Value();
    case porNUMBER:
      return static_cast<const NumberPortion *>(a)->Number() ==
             static_cast<const NumberPortion *>(b)->Number();
    case porTEXT:
      return static_cast<const TextPortion *>(a)->Value() ==
             static_cast<const TextPortion *>(b)->Value();
    case porNODE:
    case porACTION:
    case porINFOSET:
    case porEFOUTCOME:
    case porNFOUTCOME:
    case porNFPLAYER:
    case porEFPLAYER:
    case porSTRATEGY:
    case porNFSUPPORT:
    case porEFSUPPORT:
    case porEFBASIS:
    case porMIXED:
    case porBEHAV:
      return zemGameValuesEqual(*a, *b);
    case porNFG:
    case porEFG:
    case porINPUT:
    case porOUTPUT:
    case porNULL:
      return false;
    default:
      typeFound = false;
      throw zemRuntimeError("Internal error in PortionEqual()");
  }
}

}  // namespace

bool PortionEqual(const Portion *a, const Portion *b, bool &type_found) {
  const PortionSpec sa = a->Spec();
  if (!(sa == b->Spec())) return false;
  if (sa.Depth == 0) return ScalarEqual(a, b, type_found);

  // List equality, all pairs compared even after a difference.
  struct Pair {
    const ListPortion *a, *b;
    int index;
  };
  if (AsList(a)->Length() != AsList(b)->Length()) return false;
  bool equal = true;
  std::vector<Pair> stack{{AsList(a), AsList(b), 0}};
  while (!stack.empty()) {
    Pair &top = stack.back();
    if (top.index == top.a->Length()) {
      stack.pop_back();
      continue;
    }
    ++top.index;
    const Portion *x = (*top.a)[top.index];
    const Portion *y = (*top.b)[top.index];
    const PortionSpec sx = x->Spec();
    if (!(sx == y->Spec())) {
      equal = false;
    } else if (sx.Depth > 0) {
      if (AsList(x)->Length() != AsList(y)->Length())
        equal = false;
      else
        stack.push_back({AsList(x), AsList(y), 0});
    } else {
      bool scratch = false;
      if (!ScalarEqual(x, y, scratch)) equal = false;
    }
  }
  return equal;
}
