/*
 * Answers the language's help queries with lists of TEXT. Help searches the whole function table,
 * HelpVars only the scope on top of the stack. Both try the name as an exact key first, then
 * lower-case it and match it against every bucket, sorting the hits.
 */
#include "language/jorvelhelp.h"

#include <cstring>
#include <memory>

#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"

bool WildcardMatch(const gText &p, const gText &s) {
  const int lp = p.Length(), ls = s.Length();
  int i = 0, j = 0, star = -1;
  bool answer = true;
  while (answer && i < lp && j < ls) {
    if (p[i] == '*') {
      if (i == lp - 1) break;
      star = i;
      while (j < ls && s[j] != p[i + 1]) ++j;
      ++i;
      if (j == ls) {
        answer = false;
        break;
      }
    }
    if (p[i] == s[j] || p[i] == '?') {
      ++i;
      ++j;
    } else if (star >= 0) {
      // Goes back to the star but keeps j: "*ab" on "aab" takes the first a, fails with b on the
      // second, and the star then restarts at that second a.
      i = star;
    } else {
      answer = false;
    }
  }
  // One side ran out first: "ab" fails on "abc". "ab*" on "ab" fails here too, until the next test
  // restores it.
  if ((i >= lp) != (j >= ls)) answer = false;
  // A final star matches whatever is left; a used-up pattern has none.
  if (i == lp - 1 && p[i] == '*') answer = true;
  return answer;
}

bool gFuncListSorter::OutOfOrder(zemFunction *const &a, zemFunction *const &b) {
  return std::strcmp(a->GetName(), b->GetName()) > 0;
}

bool gTextListSorter::OutOfOrder(const gText &a, const gText &b) {
  return std::strcmp(a, b) > 0;
}

namespace {

// A new list of TEXT holding each line.
ListPortion *TextList(const gList<gText> &lines) {
  std::unique_ptr<ListPortion> list(new ListPortion);
  // Set before filling, so an empty listing is still a TEXT list.
  list->SetDataType(porTEXT);
  for (int i = 1; i <= lines.Length(); ++i) list->Append(new TextPortion(lines[i]));
  return list.release();
}

}  // namespace

ListPortion *Jorvel::Help(const gText &name, bool userDefined, bool builtIn, bool withText) {
  if (Functions->IsDefined(name))
    return TextList(Functions->Lookup(name)->PrototypeLines(userDefined, builtIn, withText));

  const gText pattern = name.ToLower();
  gSortList<zemFunction *> matches;
  for (int b = 0; b < Functions->NumBuckets(); ++b) {
    const gList<zemFunction *> &bucket = Functions->BucketValues(b);
    for (int k = 1; k <= bucket.Length(); ++k) {
      zemFunction *f = bucket[k];
      if (!WildcardMatch(pattern, f->GetName().ToLower())) continue;
      if ((userDefined && f->HasUserDefined()) || (builtIn && f->HasBuiltIn())) matches.Append(f);
    }
  }
  // A single hit is shown by its prototypes; several give names only, and none an empty list.
  if (matches.Length() == 1)
    return TextList(matches[1]->PrototypeLines(userDefined, builtIn, withText));
  gFuncListSorter(matches).Sort();
  gList<gText> names;
  for (int k = 1; k <= matches.Length(); ++k) names.Append(matches[k]->GetName());
  return TextList(names);
}

ListPortion *Jorvel::HelpVars(const gText &name) {
  RefHashTable &scope = *Scopes.Peek();
  auto line = [&](const gText &var) {
    return var + ":" + PortionSpecToText(scope.Lookup(var)->Spec());
  };
  gList<gText> lines;
  if (scope.IsDefined(name)) {
    lines.Append(line(name));
    return TextList(lines);
  }
  const gText pattern = name.ToLower();
  gSortList<gText> kept;
  for (int b = 0; b < scope.NumBuckets(); ++b) {
    const gList<gText> &keys = scope.BucketKeys(b);
    // The key is kept in its own spelling, which the later look-up needs.
    for (int k = 1; k <= keys.Length(); ++k)
      if (WildcardMatch(pattern, keys[k].ToLower())) kept.Append(keys[k]);
  }
  // Sorted before the types are added: "x" precedes "x1", but "x1:" would precede "x:".
  gTextListSorter(kept).Sort();
  for (int k = 1; k <= kept.Length(); ++k) lines.Append(line(kept[k]));
  return TextList(lines);
}
