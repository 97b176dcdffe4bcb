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

}  // namespace

ListPortion::ListPortion() : rep(new listrep) {}

ListPortion::ListPortion(const gList<Portion *> &values) : rep(new listrep) {
  try {
    for (int i = 1; i <= values.Length(); ++i) Insert(values[i]->ValCopy(), i);
  } catch (...) {
    // No destructor runs for a list that was never made.
    DeleteElements(rep);
    delete rep;
    throw;
  }
}

ListPortion::ListPortion(const ListPortion &source, bool reference)
    : Portion(), rep(source.rep), isRef(reference) {
  ++rep->count;
  if (reference) LinkTo(source);
}

ListPortion::~ListPortion() {
  if (!rep || --rep->count > 0) return;
  DeleteElements(rep);
  delete rep;
}

void ListPortion::DeleteElements(listrep *root) noexcept {
  listrep *doomed = nullptr;
  for (listrep *current = root; current;) {
    gList<Portion *> &elements = current->elements;
    while (elements.Length() > 0) {
      Portion *value = elements.Remove(elements.Length());
      if (IsList(value)) {
        auto *list = static_cast<ListPortion *>(value);
        // The last holder of a nested rep hands it over, so that deleting
        // the value does not descend into it.
        if (list->rep->count == 1) {
          list->rep->nextDoomed = doomed;
          doomed = list->rep;
          list->rep = nullptr;
        }
      }
      delete value;
    }
    if (current != root) delete current;
    current = doomed;
    if (doomed) doomed = doomed->nextDoomed;
  }
}

Portion *ListPortion::operator[](int i) const {
  if (i < 1 || i > Length()) return nullptr;
  Portion *element = static_cast<const gList<Portion *> &>(rep->elements)[i];
  if (!element) throw zemRuntimeError("Internal error in ListPortion");
  return element;
}

Portion *ListPortion::SubscriptCopy(int i) const {
  Portion *element = (*this)[i];
  if (!element) return nullptr;
  return isRef ? element->RefCopy() : element->ValCopy();
}

int ListPortion::Insert(Portion *item, int n) {
  if (!item) throw zemRuntimeError("Internal error in ListPortion");
  PortionSpec s = item->Spec();
  if (s.Depth == 0 && s.Type == porNULL)
    s = PortionSpec(static_cast<const NullPortion *>(item)->DataType(), 0, false);

  bool untypedItem = false;
  if (rep->dataType == porUNDEFINED) {
    rep->dataType = s.Type;
  } else if (PortionSpecMatch(PortionSpec(s.Type), PortionSpec(rep->dataType))) {
    // fits: the element type stays as it is
  } else if (s.Type == porUNDEFINED) {
    untypedItem = true;
  } else {
    const gText message = "Type mismatch in list; list type = " +
                          PortionSpecToText(PortionSpec(rep->dataType)) +
                          ", item type = " + PortionSpecToText(PortionSpec(s.Type));
    delete item;
    throw zemRuntimeError(message);
  }

  gList<Portion *> &elements = rep->elements;
  if (n < 1) n = 1;
  if (n > elements.Length() + 1) n = elements.Length() + 1;
  // Out of memory for the link: the list owns item all the same.
  std::unique_ptr<Portion> owned(item);
  elements.InsertAt(item, n);
  owned.release();
  if (s.Depth + 1u > rep->depth) rep->depth = s.Depth + 1u;

  if (untypedItem) {
    if (s.Depth == 0) throw zemRuntimeError("Internal error in ListPortion");
    static_cast<ListPortion *>(item)->SetDataType(rep->dataType);
  }
  return n;
}

void ListPortion::RecomputeDepth() {
  const gList<Portion *> &elements = rep->elements;
  unsigned int depth = 1;
  for (int i = 1; i <= elements.Length(); ++i) {
    const unsigned int d = elements[i]->Spec().Depth;
    if (d >= depth) depth = d + 1;
  }
  rep->depth = depth;
}

Portion *ListPortion::Remove(int i) {
  Portion *removed = nullptr;
  if (i >= 1 && i <= Length()) removed = rep->elements.Remove(i);
  RecomputeDepth();
  return removed;
}

void ListPortion::Flush() {
  DeleteElements(rep);
  rep->depth = 1;
}

void ListPortion::AssignFrom(const ListPortion &other) {
  if (other.rep == rep) return;
  Flush();
  const gList<Portion *> &elements = other.rep->elements;
  for (int i = 1; i <= elements.Length(); ++i) Insert(elements[i]->ValCopy(), i);
  if (rep->dataType == porUNDEFINED) rep->dataType = other.rep->dataType;
}

bool ListPortion::Contains(const Portion *value) const {
  const gList<Portion *> &elements = rep->elements;
  for (int i = 1; i <= elements.Length(); ++i) {
    bool typeFound = false;
    if (PortionEqual(elements[i], value, typeFound)) return true;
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
  if (rep->dataType != porNUMBER) return false;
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
      if (AsList(element)->rep->dataType != porNUMBER) return false;
      stack.push_back({AsList(element), 0});
    } else if (s.Type != porNUMBER ||
               !static_cast<const NumberPortion *>(element)->Value().IsInteger()) {
      return false;
    }
  }
  return true;
}

PortionSpec ListPortion::Spec() const {
  return PortionSpec(rep->dataType, rep->depth, rep->nullable);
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
      out << " (" << PortionSpecToText(PortionSpec(list.rep->dataType)) << ")";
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
  // Each level is filled before it goes into its parent, so that Insert
  // sees its final depth; an untyped copy takes its source's element type.
  struct CopyFrame {
    const ListPortion *source;
    ListPortion *copy;
    int index;
  };
  auto finish = [](CopyFrame &f) {
    if (f.copy->rep->dataType == porUNDEFINED) f.copy->rep->dataType = f.source->rep->dataType;
  };
  std::vector<CopyFrame> stack{{this, new ListPortion, 0}};
  try {
    while (true) {
      CopyFrame &top = stack.back();
      if (top.index == top.source->Length()) {
        finish(top);
        if (stack.size() == 1) return top.copy;
        ListPortion *done = top.copy;
        stack.pop_back();
        CopyFrame &parent = stack.back();
        parent.copy->Insert(done, parent.index);
        continue;
      }
      const Portion *element = (*top.source)[++top.index];
      if (IsList(element)) {
        auto fresh = std::make_unique<ListPortion>();
        stack.push_back({AsList(element), fresh.get(), 0});
        fresh.release();
      } else {
        top.copy->Insert(element->ValCopy(), top.index);
      }
    }
  } catch (...) {
    // The copies not yet inserted into their parents are deleted from the
    // innermost out; each holds only what was inserted into it.
    while (!stack.empty()) {
      delete stack.back().copy;
      stack.pop_back();
    }
    throw;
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
      return static_cast<const NumberPortion *>(a)->Value() ==
             static_cast<const NumberPortion *>(b)->Value();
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
