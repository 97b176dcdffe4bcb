// Handlers of the list ordering and matrix built-ins.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "builtins/lists.h"
#include "foundation/gsmatrix.h"
#include "language/builtinkit.h"
#include "language/listportion.h"
#include "language/zemstatus.h"

namespace {

// Sorts lists and computes dot products, the position of the greatest element, transposes and
// inverses. The four sort handlers all go through SortList, which empties its argument lists into
// arrays, orders the arrays and refills the lists before it reports any nested or null element.
// The other handlers leave their arguments unchanged, check shape as they walk them and build new
// values. List positions count from 1 throughout, and new lists are held by unique_ptr until they
// are handed on, so an error on the way frees them.
gNumber Number(const Portion *p) { return static_cast<const NumberPortion *>(p)->Number(); }
ListPortion *AsList(Portion *p) { return static_cast<ListPortion *>(p); }
const ListPortion *AsList(const Portion *p) { return static_cast<const ListPortion *>(p); }
bool IsList(const Portion *p) { return p->Spec().Depth > 0; }
// Compares the whole spec, so a nested list of numbers fails as well as an element of another
// type.
bool IsPlainNumber(const Portion *p) { return p->Spec() == PortionSpec(porNUMBER); }

// ---- Sort

// Strict "a comes after b".
using After = bool (*)(const Portion *a, const Portion *b);

// Must be strict. With "greater or equal", ShellSort would move equal keys past each other and
// change the order it leaves them in.
bool NumberAfter(const Portion *a, const Portion *b) { return Number(a) > Number(b); }
// By character codes; a text comes after its proper prefixes.
bool TextAfter(const Portion *a, const Portion *b) {
  return std::strcmp(static_cast<const TextPortion *>(a)->Value(),
                     static_cast<const TextPortion *>(b)->Value()) > 0;
}

// Takes every element out of list into a 1-based array (slot 0 unused
// keeps the gaps' arithmetic as written). True when one is a list. The
// elements leave from the end, where taking one out moves no other.
bool TakeOut(ListPortion &list, std::vector<Portion *> &items) {
  bool nested = false;
  const int n = list.Length();
  items.assign(n + 1, nullptr);
  for (int i = n; i >= 1; --i) {
    // Remove hands the element over to the caller, so until PutBack runs the raw pointers in items
    // are its sole owners.
    Portion *p = list.Remove(i);
    nested = nested || IsList(p);
    items[i] = p;
  }
  return nested;
}

void PutBack(ListPortion &list, std::vector<Portion *> &items) {
  for (size_t i = 1; i < items.size(); ++i) {
    list.Append(items[i]);
    // Append has taken the element over; clearing the slot leaves it with one owner.
    items[i] = nullptr;
  }
}

// Shell sort with the gaps 1, 4, 13, 40, ..., exactly: the order it leaves
// equal keys in is part of the result.
void ShellSort(std::vector<Portion *> &keys, std::vector<Portion *> *carried, After after) {
  const int n = static_cast<int>(keys.size()) - 1;
  // Finds the largest gap of the series that is not above n. For n = 14 the gap goes 1, 4, 13 and
  // stops, as 40 exceeds 14. With fewer than two elements it stays 1 and the loops below do
  // nothing.
  int h = 1;
  while (3 * h + 1 <= n) h = 3 * h + 1;
  // Integer division walks the series back: 13, 4, 1, then 0 ends the loop. Equal keys can change
  // places: in 2a, 2b, 3, 4, 1 the gap 4 swaps 2a with 1, and the gap 1 then leaves 1, 2b, 2a, 3,
  // 4.
  for (; h >= 1; h /= 3) {
    for (int i = h + 1; i <= n; ++i) {
      Portion *key = keys[i];
      Portion *item = carried ? (*carried)[i] : nullptr;
      int j = i;
      // The key has been lifted out, and greater ones move up by h into the hole. The test j > h
      // comes first and keeps j - h at 1 or above, away from the null in slot 0.
      while (j > h && after(keys[j - h], key)) {
        keys[j] = keys[j - h];
        if (carried) (*carried)[j] = (*carried)[j - h];
        j -= h;
      }
      keys[j] = key;
      if (carried) (*carried)[j] = item;
    }
  }
}

// Orders keys by after, carrying x's elements along when x is given;
// returns a copy of the ordered list (x when given). Works on the
// handler's own argument values.
Portion *SortList(ListPortion *keys, ListPortion *x, After after, PortionType keyType) {
  if (!keys) throw zemRuntimeError("Internal error in Sort[]");
  // Checked before anything is taken out, so a mismatch leaves both lists intact, and the sort can
  // index x's elements by key position.
  if (x && x->Length() != keys->Length()) throw zemRuntimeError("Mismatching list dimensions");
  std::vector<Portion *> k, c;
  bool nested = TakeOut(*keys, k);
  // TakeOut stands to the left of ||, so it runs even when the keys were already found to be
  // nested.
  if (x) nested = TakeOut(*x, c) || nested;
  bool holdsNull = false;
  // An element whose type differs from the key type counts as null; the comparison functions would
  // otherwise cast it to a type it does not have.
  for (size_t i = 1; i < k.size(); ++i) holdsNull = holdsNull || k[i]->Spec().Type != keyType;
  if (!nested && !holdsNull) ShellSort(k, x ? &c : nullptr, after);
  // Both lists are refilled before any error is thrown, since the arrays hold raw pointers that
  // would leak. When the sort was skipped, the elements go back in their original order.
  PutBack(*keys, k);
  if (x) PutBack(*x, c);
  if (nested) throw zemRuntimeError("Cannot sort a nested list");
  if (holdsNull) throw zemRuntimeError("Cannot sort a list holding null values");
  return (x ? x : keys)->ValCopy();
}

Portion *SortNumbers(Portion **a) {
  return SortList(AsList(a[0]), nullptr, NumberAfter, porNUMBER);
}
Portion *SortTexts(Portion **a) { return SortList(AsList(a[0]), nullptr, TextAfter, porTEXT); }
Portion *SortByNumbers(Portion **a) {
  // The keys come first in SortList, but in the call they are the second argument, "by".
  return SortList(AsList(a[1]), AsList(a[0]), NumberAfter, porNUMBER);
}
Portion *SortByTexts(Portion **a) {
  return SortList(AsList(a[1]), AsList(a[0]), TextAfter, porTEXT);
}

// ---- vectors and matrices

Portion *Dot(Portion **a) {
  const ListPortion *x = AsList(a[0]), *y = AsList(a[1]);
  if (x->Length() != y->Length()) throw zemRuntimeError("Mismatched dimentionalities");
  // Starting from 0 makes the product of two empty lists 0. For 1, 2, 3 and 4, 5, 6 the sum grows
  // 4, 14, 32.
  gNumber sum(0);
  for (int i = 1; i <= x->Length(); ++i) {
    const Portion *xi = (*x)[i], *yi = (*y)[i];
    if (!IsPlainNumber(xi) || !IsPlainNumber(yi)) {
      throw zemRuntimeError("Can only operate on 1-D lists");
    }
    sum += Number(xi) * Number(yi);
  }
  return new NumberPortion(sum);
}

// The position of the greatest element, the lowest among equals; 0 for
// the empty list.
Portion *ArgMax(Portion **a) {
  if (!IsList(a[0])) throw zemRuntimeError("Internal error in ArgMax[]");
  const ListPortion *x = AsList(a[0]);
  gNumber max;
  int position = 0;
  // Going backwards with >= is what gives ties to the lowest position: for 3, 7, 7 the position
  // becomes 3, then 2, and stays there. A position of 0 also marks that max has no value yet.
  for (int i = x->Length(); i >= 1; --i) {
    const Portion *e = (*x)[i];
    if (!IsPlainNumber(e)) throw zemRuntimeError("Bad dimensionality");
    const gNumber &v = Number(e);
    if (position == 0 || v >= max) {
      // Held exact, so that a double is compared with the mixed-precision
      // tolerance; an infinity or NaN has no exact value and stays a double.
      const bool finite = v.Precision() == precRATIONAL || std::isfinite(v.ToDouble());
      max = finite ? gNumber(v.ToRational()) : v;
      position = i;
    }
  }
  return new NumberPortion(gNumber(position));
}

Portion *Transpose(Portion **a) {
  if (!IsList(a[0])) throw zemRuntimeError("Internal error in Transpose[]");
  const ListPortion *x = AsList(a[0]);
  int m = 0;
  for (int k = 1; k <= x->Length(); ++k) {
    const Portion *row = (*x)[k];
    // The first row sets m and later rows must match it. With no rows m stays 0 and the result is
    // an empty list.
    if (!IsList(row) || (k > 1 && AsList(row)->Length() != m)) {
      throw zemRuntimeError("Bad dimensionality");
    }
    m = AsList(row)->Length();
  }
  auto result = std::make_unique<ListPortion>();
  for (int j = 1; j <= m; ++j) {
    auto column = std::make_unique<ListPortion>();
    // Element j of each row in turn forms column j, so rows 1, 2, 3 and 4, 5, 6 become 1, 4 then
    // 2, 5 then 3, 6. Copies are appended because x keeps its own elements.
    for (int k = 1; k <= x->Length(); ++k) column->Append((*AsList((*x)[k]))[j]->ValCopy());
    result->Append(column.release());
  }
  return result.release();
}

// The inverse of the n by n matrix of entries, as rows of new numbers.
template <class T>
ListPortion *Invert(const ListPortion *x, int n, T (*entry)(const gNumber &), PortionType type) {
  gSquareMatrix<T> matrix(n);
  for (int i = 1; i <= n; ++i) {
    // Entries are converted to T on the way in, so the whole inversion runs in one kind of
    // arithmetic.
    for (int j = 1; j <= n; ++j) matrix(i, j) = entry(Number((*AsList((*x)[i]))[j]));
  }
  const gSquareMatrix<T> inverse = matrix.Inverse();
  auto result = std::make_unique<ListPortion>();
  for (int i = 1; i <= n; ++i) {
    auto row = std::make_unique<ListPortion>();
    for (int j = 1; j <= n; ++j) row->Append(new NumberPortion(gNumber(inverse(i, j))));
    row->SetDataType(type);
    result->Append(row.release());
  }
  result->SetDataType(type);
  return result.release();
}

gRational ExactEntry(const gNumber &x) { return x.ToRational(); }
double DoubleEntry(const gNumber &x) { return x.ToDouble(); }

Portion *Inverse(Portion **a) {
  if (!IsList(a[0])) throw zemRuntimeError("Internal error in Inverse[]");
  const ListPortion *x = AsList(a[0]);
  const int n = x->Length();
  bool exact = true;
  for (int i = 1; i <= n; ++i) {
    const Portion *row = (*x)[i];
    if (!IsList(row)) throw zemRuntimeError("Bad dimensionality");
    const int length = AsList(row)->Length();
    // The first row is held against n and each later one against the row before, so all end up
    // with length n. Two rows of three are "Not a square matrix"; a row of two followed by one of
    // three is "Bad dimensionality".
    if (i == 1 && length != n) throw zemRuntimeError("Not a square matrix");
    if (i > 1 && length != AsList((*x)[i - 1])->Length()) {
      throw zemRuntimeError("Bad dimensionality");
    }
    for (int j = 1; j <= length; ++j) {
      const Portion *e = (*AsList(row))[j];
      if (!IsPlainNumber(e)) throw zemRuntimeError("Bad dimensionality");
      // One entry that is not rational turns the whole computation to doubles. With rational
      // entries, rows 1, 2 and 3, 4 give exactly -2, 1 and 3/2, -1/2.
      exact = exact && Number(e).Precision() == precRATIONAL;
    }
  }
  const PortionType type = x->Spec().Type;
  // An empty list passes the checks above and is answered here, before a matrix of size 0 would be
  // built; the result keeps the element type of x.
  if (n == 0) {
    auto empty = std::make_unique<ListPortion>();
    empty->SetDataType(type);
    return empty.release();
  }
  if (exact) return Invert<gRational>(x, n, ExactEntry, type);
  return Invert<double>(x, n, DoubleEntry, type);
}

void RegisterOneList(Jorvel *machine, const char *name, zemHandler handler,
                     const PortionSpec &result, const PortionSpec &x) {
  zemFunction *f = new zemFunction(name, 1);
  SetSig(f, 0, handler, result, 1, sigLISTABLE);
  SetPar(f, 0, 0, "x", x);
  AddBuiltin(machine, f);
}

}  // namespace

void RegisterDot(Jorvel *machine) {
  zemFunction *f = new zemFunction("Dot", 1);
  SetSig(f, 0, Dot, PortionSpec(porNUMBER), 2, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porNUMBER, 1));
  SetPar(f, 0, 1, "y", PortionSpec(porNUMBER, 1));
  AddBuiltin(machine, f);
}

void RegisterArgMax(Jorvel *machine) {
  RegisterOneList(machine, "ArgMax", ArgMax, PortionSpec(porNUMBER), PortionSpec(porNUMBER, 1));
}

void RegisterTranspose(Jorvel *machine) {
  RegisterOneList(machine, "Transpose", Transpose, PortionSpec(porANYTYPE, 2),
                  PortionSpec(porANYTYPE, 2));
}

void RegisterInverse(Jorvel *machine) {
  RegisterOneList(machine, "Inverse", Inverse, PortionSpec(porNUMBER, 2),
                  PortionSpec(porNUMBER, 2));
}

void RegisterSort(Jorvel *machine) {
  zemFunction *f = new zemFunction("Sort", 4);
  SetSig(f, 0, SortNumbers, PortionSpec(porNUMBER, 1), 1, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porNUMBER, 1));
  SetSig(f, 1, SortTexts, PortionSpec(porTEXT, 1), 1, sigLISTABLE);
  SetPar(f, 1, 0, "x", PortionSpec(porTEXT, 1));
  // With "by" present x may hold any type, since its elements are carried along and not compared;
  // the type of "by" picks the comparison.
  SetSig(f, 2, SortByNumbers, PortionSpec(porANYTYPE, 1), 2, sigLISTABLE);
  SetPar(f, 2, 0, "x", PortionSpec(porANYTYPE, 1));
  SetPar(f, 2, 1, "by", PortionSpec(porNUMBER, 1));
  SetSig(f, 3, SortByTexts, PortionSpec(porANYTYPE, 1), 2, sigLISTABLE);
  SetPar(f, 3, 0, "x", PortionSpec(porANYTYPE, 1));
  SetPar(f, 3, 1, "by", PortionSpec(porTEXT, 1));
  AddBuiltin(machine, f);
}
