// Handlers of the list access and construction built-ins.

#include "builtins/lists.h"

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/gconvert.h"
#include "games/efg.h"
#include "games/nfg.h"
#include "language/builtinkit.h"
#include "language/gameportion.h"
#include "language/listportion.h"
#include "language/zemstatus.h"

namespace {

gNumber Number(const Portion *p) { return static_cast<const NumberPortion *>(p)->Number(); }
ListPortion *AsList(Portion *p) { return static_cast<ListPortion *>(p); }
const ListPortion *AsList(const Portion *p) { return static_cast<const ListPortion *>(p); }
bool IsList(const Portion *p) { return p->Spec().Depth > 0; }
int Count(const Portion *p) { return gSaturateToInt(Number(p).ToDouble()); }

// The result takes over x's elements when x is a value no one else holds
// (the result of another operation), and copies them otherwise.
Portion *Concat(Portion **a) {
  return ListPortion::Concatenation(*AsList(a[0]), *AsList(static_cast<const Portion *>(a[1])));
}

Portion *Index(Portion **a) {
  const ListPortion *list = AsList(static_cast<const Portion *>(a[0]));
  auto result = std::make_unique<ListPortion>();
  for (int i = 1; i <= list->Length(); ++i) {
    bool typeFound;
    if (PortionEqual((*list)[i], a[1], typeFound)) result->Append(new NumberPortion(gNumber(i)));
  }
  return result.release();
}

Portion *Contains(Portion **a) { return new BoolPortion(AsList(a[0])->Contains(a[1])); }

Portion *NumElements(Portion **a) { return new NumberPortion(gNumber(AsList(a[0])->Length())); }

// The list arrives by reference: the copy of an element of a variable's
// list is a reference to that element.
Portion *NthElementList(Portion **a) {
  const ListPortion *list = AsList(a[0]);
  const int n = Count(a[1]);
  if (n < 1 || n > list->Length()) throw zemRuntimeError("Subscript out of range");
  return list->SubscriptCopy(n);
}

// Outside the text no value: the call's general error.
Portion *NthElementText(Portion **a) {
  const gText &text = static_cast<TextPortion *>(a[0])->Value();
  const int n = Count(a[1]);
  if (n < 1 || n > text.Length()) return nullptr;
  return new TextPortion(gText(text[n - 1]));
}

Portion *Remove(Portion **a) {
  std::unique_ptr<ListPortion> copy(static_cast<ListPortion *>(a[0]->ValCopy()));
  delete copy->Remove(Count(a[1]));
  return copy.release();
}

// List[x, length, delta]: length copies of x, or for numbers the
// progression x, x + delta, ...; element builds the element of step i
// (counted from 0). The length is compared as a double, so 2.7 gives two
// elements; the loop polls the status object, so that a length too large
// to fill can be stopped.
template <class Build>
Portion *Repeat(const Portion *x, const Portion *lengthArg, Build element) {
  const double length = Number(lengthArg).ToDouble();
  if (!std::isfinite(length) || length < 0) throw zemRuntimeError("Invalid list Length");
  auto result = std::make_unique<ListPortion>();
  result->SetDataType(x->Spec().Type);
  for (double i = 1; i <= length; i += 1) {
    gstatus.Get();
    result->Append(element(i - 1));
  }
  return result.release();
}

Portion *ListOfCopies(Portion **a) {
  return Repeat(a[0], a[1], [a](double) { return a[0]->ValCopy(); });
}

Portion *ListOfNumbers(Portion **a) {
  const gNumber x = Number(a[0]), delta = Number(a[2]);
  return Repeat(a[0], a[1], [&](double i) {
    // i counts whole steps, exactly representable far beyond any list.
    return new NumberPortion(x + gNumber(gRational(i)) * delta);
  });
}

// Copies of a game: each element a new, independent game of its own, which
// its value hands to the machine's game count.
Portion *ListOfNfgs(Portion **a) {
  const Nfg &game = *static_cast<NfgPortion *>(a[0])->Value();
  return Repeat(a[0], a[1], [&game](double) {
    auto copy = std::make_unique<Nfg>(game);
    return new NfgPortion(copy.release());
  });
}

Portion *ListOfEfgs(Portion **a) {
  const FullEfg &game = *static_cast<EfgPortion *>(a[0])->Value();
  return Repeat(a[0], a[1], [&game](double) {
    auto copy = std::make_unique<FullEfg>(game, nullptr);
    return new EfgPortion(copy.release());
  });
}

// ---- Filter and Flatten build new lists by walks over their arguments.

// One list being built by a walk: the source list, the next position, its
// level (0 for the argument itself) and the result so far.
struct BuildFrame {
  const ListPortion *source;
  const ListPortion *flags;  // Filter's y, else null
  int index;
  int level;
  std::unique_ptr<ListPortion> out;
};

// Runs a walk: visit(frame, element) handles each element of a frame's
// source, pushing a new frame for a list to walk (its result is appended
// to the parent's when complete). Returns the outermost result.
template <class Visit>
ListPortion *Walk(const ListPortion *x, const ListPortion *flags, Visit visit) {
  std::vector<BuildFrame> stack;
  stack.push_back({x, flags, 0, 0, std::make_unique<ListPortion>()});
  for (;;) {
    BuildFrame &top = stack.back();
    if (top.index == top.source->Length()) {
      std::unique_ptr<ListPortion> done = std::move(top.out);
      stack.pop_back();
      if (stack.empty()) return done.release();
      if (done) stack.back().out->Append(done.release());
      continue;
    }
    ++top.index;
    visit(stack, top);
  }
}

// The values of x at any depth, depth first and left to right, appended
// to out as value copies.
void FlattenInto(const ListPortion *x, ListPortion &out) {
  struct Frame {
    const ListPortion *list;
    int index;
  };
  std::vector<Frame> stack{{x, 0}};
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.index == top.list->Length()) {
      stack.pop_back();
      continue;
    }
    const Portion *e = (*top.list)[++top.index];
    if (IsList(e)) {
      stack.push_back({AsList(e), 0});
    } else {
      out.Append(e->ValCopy());
    }
  }
}

Portion *Filter(Portion **a) {
  const ListPortion *x = AsList(a[0]), *y = AsList(a[1]);
  if (!ListDimCheck(x, y)) throw zemRuntimeError("Mismatching list dimensions");
  std::unique_ptr<ListPortion> result(
      Walk(x, y, [](std::vector<BuildFrame> &stack, BuildFrame &top) {
        const Portion *e = (*top.source)[top.index];
        const Portion *flag = (*top.flags)[top.index];
        if (IsList(e)) {
          stack.push_back({AsList(e), AsList(flag), 0, top.level + 1,
                           std::make_unique<ListPortion>()});
          return;
        }
        if (!(flag->Spec() == PortionSpec(porBOOLEAN))) {
          throw zemRuntimeError("Internal error in Filter[]");
        }
        if (static_cast<const BoolPortion *>(flag)->Value() != 0) top.out->Append(e->ValCopy());
      }));
  result->SetDataType(x->Spec().Type);
  return result.release();
}

Portion *Flatten(Portion **a) {
  const ListPortion *x = AsList(a[0]);
  const int levels = Count(a[1]);
  if (levels == 0) {
    auto result = std::make_unique<ListPortion>();
    FlattenInto(x, *result);
    return result.release();
  }
  if (levels > 0) {
    // The top levels go, every element at level k stays whole.
    return Walk(x, nullptr, [levels](std::vector<BuildFrame> &stack, BuildFrame &top) {
      const Portion *e = (*top.source)[top.index];
      if (IsList(e) && top.level < levels) {
        // Walked into the same result: no list of its own.
        stack.push_back({AsList(e), nullptr, 0, top.level + 1, nullptr});
        return;
      }
      ListPortion *out = top.out.get();
      for (int i = static_cast<int>(stack.size()) - 1; !out; --i) out = stack[i].out.get();
      out->Append(e->ValCopy());
    });
  }
  // The outer k levels stay; each list at level k - 1 has its list
  // elements flattened in place.
  const int keep = levels == INT_MIN ? INT_MAX : -levels;
  return Walk(x, nullptr, [keep](std::vector<BuildFrame> &stack, BuildFrame &top) {
    const Portion *e = (*top.source)[top.index];
    if (!IsList(e)) {
      top.out->Append(e->ValCopy());
    } else if (top.level < keep - 1) {
      stack.push_back({AsList(e), nullptr, 0, top.level + 1, std::make_unique<ListPortion>()});
    } else {
      auto flat = std::make_unique<ListPortion>();
      FlattenInto(AsList(e), *flat);
      top.out->Append(flat.release());
    }
  });
}

}  // namespace

bool ListDimCheck(const Portion *a, const Portion *b) {
  if (!IsList(a) || !IsList(b)) throw zemRuntimeError("Internal error in ListDimCheck()");
  struct Frame {
    const ListPortion *a, *b;
    int index;
  };
  std::vector<Frame> stack{{AsList(a), AsList(b), 0}};
  if (stack.back().a->Length() != stack.back().b->Length()) return false;
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.index == top.a->Length()) {
      stack.pop_back();
      continue;
    }
    ++top.index;
    const Portion *x = (*top.a)[top.index], *y = (*top.b)[top.index];
    if (x->Spec().Depth != y->Spec().Depth) return false;
    if (IsList(x)) {
      if (AsList(x)->Length() != AsList(y)->Length()) return false;
      stack.push_back({AsList(x), AsList(y), 0});
    }
  }
  return true;
}

void RegisterConcat(Jorvel *machine) {
  zemFunction *f = new zemFunction("Concat", 1);
  SetSig(f, 0, Concat, PortionSpec(porANYTYPE, 1), 2, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porANYTYPE, NLIST));
  SetPar(f, 0, 1, "y", PortionSpec(porANYTYPE, NLIST));
  AddBuiltin(machine, f);
}

// Index and Contains: the element form, then the list form.
void RegisterSearch(Jorvel *machine, const char *name, zemHandler handler,
                    const PortionSpec &result) {
  zemFunction *f = new zemFunction(name, 2);
  for (int i = 0; i < 2; ++i) {
    SetSig(f, i, handler, result, 2, 0);
    SetPar(f, i, 0, "list", PortionSpec(porANYTYPE, NLIST));
    SetPar(f, i, 1, "x", PortionSpec(porANYTYPE, i));
  }
  AddBuiltin(machine, f);
}

void RegisterIndex(Jorvel *machine) {
  RegisterSearch(machine, "Index", Index, PortionSpec(porINTEGER, 1));
}

void RegisterContains(Jorvel *machine) {
  RegisterSearch(machine, "Contains", Contains, PortionSpec(porBOOLEAN));
}

void RegisterLengthLike(Jorvel *machine, const char *name, int flags) {
  zemFunction *f = new zemFunction(name, 1);
  SetSig(f, 0, NumElements, PortionSpec(porINTEGER), 1, flags);
  SetPar(f, 0, 0, "list", PortionSpec(porANYTYPE, 1, true));
  AddBuiltin(machine, f);
}

void RegisterNumElements(Jorvel *machine) { RegisterLengthLike(machine, "NumElements", 0); }
void RegisterLength(Jorvel *machine) { RegisterLengthLike(machine, "Length", sigLISTABLE); }

void RegisterNthElementList(Jorvel *machine) {
  zemFunction *f = new zemFunction("NthElement", 1);
  SetSig(f, 0, NthElementList, PortionSpec(porANYTYPE), 2, sigLISTABLE);
  SetPar(f, 0, 0, "list", PortionSpec(porANYTYPE, NLIST), nullptr, true);
  SetPar(f, 0, 1, "n", PortionSpec(porINTEGER));
  AddBuiltin(machine, f);
}

void RegisterNthElementText(Jorvel *machine) {
  zemFunction *f = new zemFunction("NthElement", 1);
  SetSig(f, 0, NthElementText, PortionSpec(porTEXT), 2, sigLISTABLE);
  SetPar(f, 0, 0, "text", PortionSpec(porTEXT));
  SetPar(f, 0, 1, "n", PortionSpec(porINTEGER));
  AddBuiltin(machine, f);
}

void RegisterRemove(Jorvel *machine) {
  zemFunction *f = new zemFunction("Remove", 1);
  SetSig(f, 0, Remove, PortionSpec(porANYTYPE, 1), 2, sigLISTABLE);
  SetPar(f, 0, 0, "list", PortionSpec(porANYTYPE, NLIST));
  SetPar(f, 0, 1, "n", PortionSpec(porNUMBER));
  AddBuiltin(machine, f);
}

void RegisterList(Jorvel *machine) {
  const PortionType single = porANYTYPE & ~(porNUMBER | porNFG | porEFG);
  struct Form {
    zemHandler handler;
    PortionSpec x, result;
  };
  const Form forms[5] = {
      {ListOfCopies, PortionSpec(single), PortionSpec(porANYTYPE, 1)},
      {ListOfCopies, PortionSpec(porANYTYPE, 1), PortionSpec(porANYTYPE, 2)},
      {ListOfNumbers, PortionSpec(porNUMBER), PortionSpec(porNUMBER, 1)},
      {ListOfNfgs, PortionSpec(porNFG), PortionSpec(porNFG, 1)},
      {ListOfEfgs, PortionSpec(porEFG), PortionSpec(porEFG, 1)},
  };
  zemFunction *f = new zemFunction("List", 5);
  for (int i = 0; i < 5; ++i) {
    const bool numbers = forms[i].handler == ListOfNumbers;
    SetSig(f, i, forms[i].handler, forms[i].result, numbers ? 3 : 2, 0);
    SetPar(f, i, 0, "x", forms[i].x);
    SetPar(f, i, 1, "length", PortionSpec(porNUMBER), new NumberPortion(gNumber(1)));
    if (numbers) SetPar(f, i, 2, "delta", PortionSpec(porNUMBER), new NumberPortion(gNumber(0)));
  }
  AddBuiltin(machine, f);
}

void RegisterFilter(Jorvel *machine) {
  zemFunction *f = new zemFunction("Filter", 1);
  SetSig(f, 0, Filter, PortionSpec(porANYTYPE, 1), 2, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porANYTYPE, NLIST, true));
  SetPar(f, 0, 1, "y", PortionSpec(porBOOLEAN, NLIST));
  AddBuiltin(machine, f);
}

void RegisterFlatten(Jorvel *machine) {
  zemFunction *f = new zemFunction("Flatten", 1);
  SetSig(f, 0, Flatten, PortionSpec(porANYTYPE, 1), 2, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porANYTYPE, NLIST, true));
  SetPar(f, 0, 1, "levels", PortionSpec(porINTEGER), new NumberPortion(gNumber(0)));
  AddBuiltin(machine, f);
}
