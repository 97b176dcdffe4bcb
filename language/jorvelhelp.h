#ifndef LANGUAGE_JORVELHELP_H
#define LANGUAGE_JORVELHELP_H

// The name patterns of the help listings (Jorvel::Help, Jorvel::HelpVars)
// and the sorters of their results.
//
// A pattern uses "*" for any run of characters and "?" for one character;
// the callers lower-case both sides first. The scan after a star compares
// the next pattern character literally, so "*?" matches only a "?", and it
// does not back up at the end: "*a" does not match "aba".

#include "foundation/gsortlist.h"
#include "foundation/gtext.h"

class zemFunction;

// Whether text matches pattern (see above). Never reads past either end.
bool WildcardMatch(const gText &pattern, const gText &text);

// Sorts functions by name, byte by byte, ascending.
class gFuncListSorter : public gListSorter<zemFunction *> {
 public:
  using gListSorter<zemFunction *>::gListSorter;

 protected:
  bool OutOfOrder(zemFunction *const &a, zemFunction *const &b) override;
};

// Sorts texts byte by byte, ascending.
class gTextListSorter : public gListSorter<gText> {
 public:
  using gListSorter<gText>::gListSorter;

 protected:
  bool OutOfOrder(const gText &a, const gText &b) override;
};

#endif  // LANGUAGE_JORVELHELP_H
