#ifndef LANGUAGE_EXPRESSION_H
#define LANGUAGE_EXPRESSION_H

// The interface of expression trees: a parsed statement and the body of a
// user-defined function are trees of nodes derived from zemExpression. The
// machine evaluates them, and function objects hold bodies, through this
// interface alone.
//
// A node owns its children and deletes them with itself (the node classes
// list their exceptions). Only function-call nodes carry a real line number
// and file name; every other node keeps line 0 and the file "Unknown".

#include "foundation/gtext.h"
#include "language/portionspec.h"

class Portion;
class zemVarName;

class zemExpression {
 public:
  zemExpression() = default;
  zemExpression(int line, const gText &file) : lineNumber(line), fileName(file) {}
  zemExpression(const zemExpression &) = delete;
  zemExpression &operator=(const zemExpression &) = delete;
  virtual ~zemExpression() = default;

  // The node's type: ANYTYPE (depth 0, not nullable) unless a node class
  // says more.
  virtual PortionSpec Type() const { return PortionSpec(porANYTYPE); }
  // A new value, owned by the caller.
  virtual Portion *Evaluate() = 0;
  // The node as a variable name, or null for any other node: a caller that
  // wants a variable's value reads it without the reference value first.
  virtual const zemVarName *AsVarName() const { return nullptr; }

  int LineNumber() const { return lineNumber; }
  const gText &FileName() const { return fileName; }

 private:
  int lineNumber = 0;
  gText fileName = "Unknown";
};

#endif  // LANGUAGE_EXPRESSION_H
