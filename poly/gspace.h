// gSpace: an ordered set of named variables, the ground of every polynomial.
//
// Invariant: the variable at position i has number i.  The space owns its
// Variable records and frees them when it is destroyed; polynomials, exponent
// vectors and term orders only point at a space and never own it.

#ifndef POLY_GSPACE_H
#define POLY_GSPACE_H

#include "foundation/gblock.h"
#include "foundation/gtext.h"

class gOutput;

struct Variable {
  gText Name;
  int number;
};

class gSpace {
 public:
  // Variables 1..nvars named n1, n2, ...; nvars must not be negative.
  explicit gSpace(int nvars = 0);
  // A new space with copies of the names (not the same Variable records, so
  // the copy compares unequal to the original).
  gSpace(const gSpace &);
  ~gSpace();

  gSpace &operator=(const gSpace &) = delete;

  int Dmnsn() const { return Variables.Length(); }
  // The variable at position i; positions outside 1..Dmnsn() throw the
  // block's index error.
  Variable *VariableAt(int i) const { return Variables[i]; }
  void SetVariableName(int i, const gText &name) { Variables[i]->Name = name; }

  // Appends k variables named after their new positions.
  void AddVariables(int k);
  gSpace WithVariableAdded() const;

  // Equal when both hold the very same Variable records in the same order.
  bool operator==(const gSpace &) const;
  bool operator!=(const gSpace &s) const { return !(*this == s); }

  void Dump(gOutput &) const;

 private:
  gBlock<Variable *> Variables;

  void AppendNamedByPosition();
};

#endif  // POLY_GSPACE_H
