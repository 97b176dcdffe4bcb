#ifndef LANGUAGE_ZEMPARSEDEF_H
#define LANGUAGE_ZEMPARSEDEF_H

// The pending function definition of the parser: the pieces of a signature
// of NewFunction[...] or DeleteFunction[...] collected while the statement
// is read, and the builders that turn them into a definition or deletion
// node.
//
// Invariants: the four parameter lists always have the same length; the
// defaults held are owned here until a builder hands them to the function
// object; every builder and Reset leave the lists empty.

#include "foundation/gblock.h"
#include "foundation/gtext.h"

class Portion;
class zemExpression;

class zemPendingDefinition {
 public:
  // raw is the statement's text as read (it decides the definition text).
  explicit zemPendingDefinition(const gText &raw) : rawText(raw) {}
  ~zemPendingDefinition() { Reset(); }
  zemPendingDefinition(const zemPendingDefinition &) = delete;
  zemPendingDefinition &operator=(const zemPendingDefinition &) = delete;

  // One formal parameter: its type text (empty for one with a default), its
  // default (owned from now on; null for a required parameter) and passing.
  void Append(const gText &name, const gText &type, Portion *value, bool byRef);

  // The node of NewFunction[signature, body]: a definition, or the constant
  // False after an unknown type (reported on gerr). Takes body.
  zemExpression *BuildDefinition(zemExpression *body);
  // The node of DeleteFunction[signature], or the constant False.
  zemExpression *BuildDeletion();

  // Clears the inside-NewFunction flag and the parameter lists.
  void Reset();

  bool inside = false;
  gText name;
  gText returnType = "ANYTYPE";

 private:
  zemExpression *Build(zemExpression *body);

  const gText &rawText;
  gBlock<gText> names, types;
  gBlock<Portion *> defaults;
  gBlock<bool> byRefs;
};

#endif  // LANGUAGE_ZEMPARSEDEF_H
