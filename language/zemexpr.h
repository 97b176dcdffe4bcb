#ifndef LANGUAGE_ZEMEXPR_H
#define LANGUAGE_ZEMEXPR_H

// The node classes of expression trees and their evaluation.
//
// Every operator of the language arrives here as a function call, so the
// kinds are few: sequences, calls, assignments, constants, list constants,
// variable names, the three control forms, and function definition and
// deletion. Invariants:
//  - a node owns its children and every value it holds (the constant of a
//    zemConstExpr, the reference of a zemVarName) and never hands those
//    out, only copies; evaluation changes no node but for the function a
//    call node remembers, which is only a shortcut to the machine's table
//    (kept while Jorvel::FunctionEpoch stays);
//  - Evaluate returns a new value owned by the caller; on an exception every
//    value the node held during the evaluation has been deleted;
//  - a zemFunctionDef or zemDeleteFunction owns its function object and
//    gives the machine a fresh copy at each evaluation;
//  - right-nested chains of zemSemiExpr are evaluated and deleted along
//    their right spine without recursion, so a body of thousands of
//    statements needs no more stack than one.
// Every call and every loop iteration polls the global status object once.

#include <memory>
#include <optional>

#include "foundation/gblock.h"
#include "foundation/gtext.h"
#include "language/callfunc.h"
#include "language/expression.h"
#include "language/portionspec.h"
#include "language/zemhash.h"

class Jorvel;
class Portion;
class zemFunction;
struct zemCallMemo;

// The positional arguments of a call, in order, owned.
class zemReqParameterList {
 public:
  zemReqParameterList() = default;
  explicit zemReqParameterList(zemExpression *first) { Append(first); }
  zemReqParameterList(const zemReqParameterList &) = delete;
  zemReqParameterList &operator=(const zemReqParameterList &) = delete;
  ~zemReqParameterList();

  // Takes ownership of expression (also when the append fails).
  void Append(zemExpression *expression);
  int NumParams() const { return params.Length(); }
  // The i-th expression, from 1.
  zemExpression *operator[](int i) const { return params[i]; }

 private:
  gBlock<zemExpression *> params;
};

// The named arguments of a call: names and expressions in order, owned.
class zemOptParameterList {
 public:
  zemOptParameterList() = default;
  zemOptParameterList(const gText &name, zemExpression *expression) { Append(name, expression); }
  zemOptParameterList(const zemOptParameterList &) = delete;
  zemOptParameterList &operator=(const zemOptParameterList &) = delete;
  virtual ~zemOptParameterList();

  // Takes ownership of expression (also when the append fails).
  void Append(const gText &name, zemExpression *expression);
  int NumParams() const { return params.Length(); }
  zemExpression *Param(int i) const { return params[i]; }
  const gText &FormalName(int i) const { return names[i]; }

 private:
  gBlock<gText> names;
  gBlock<zemExpression *> params;
};

// Both argument lists of a call, always present, owned.
class zemParameterList {
 public:
  zemParameterList() : req(new zemReqParameterList), opt(new zemOptParameterList) {}
  // Takes ownership of both; a null list stands for an empty one.
  zemParameterList(zemReqParameterList *r, zemOptParameterList *o);
  zemParameterList(const zemParameterList &) = delete;
  zemParameterList &operator=(const zemParameterList &) = delete;
  ~zemParameterList();

  zemReqParameterList &Req() const { return *req; }
  zemOptParameterList &Opt() const { return *opt; }

 private:
  zemReqParameterList *req;
  zemOptParameterList *opt;
};

// first; second: the value of second.
class zemSemiExpr final : public zemExpression {
 public:
  zemSemiExpr(zemExpression *first, zemExpression *second);
  ~zemSemiExpr() override;

  PortionSpec Type() const override;
  Portion *Evaluate() override;

  zemExpression *First() const { return one; }
  zemExpression *Second() const { return two; }

 private:
  zemExpression *one, *two;
  // What the children are, found once: whether one is an assignment, and
  // two as the next link of the chain (null when it is none).
  bool oneAssigns;
  zemSemiExpr *next;
};

// A call of the function of the given name.
class zemFunctionCall : public zemExpression {
 public:
  zemFunctionCall(const gText &name, int line, const gText &file);
  zemFunctionCall(const gText &name, zemExpression *arg, int line, const gText &file);
  zemFunctionCall(const gText &name, zemExpression *arg1, zemExpression *arg2, int line,
                  const gText &file);
  // Takes ownership of params.
  zemFunctionCall(const gText &name, zemParameterList *params, int line, const gText &file);
  ~zemFunctionCall() override;
  zemFunctionCall(const zemFunctionCall &) = delete;
  zemFunctionCall &operator=(const zemFunctionCall &) = delete;

  Portion *Evaluate() override;

  const gText &Name() const { return name; }
  const zemParameterList &Params() const { return *params; }

 private:
  // The machine's function of this name, or null when there is none.
  zemFunction *Function();
  // Evaluate once the function is found and the status polled, for any
  // call but a plain one of variables and constants; plain says that the
  // memo holds for a plain call.
  Portion *EvaluateCall(zemFunction *function, bool plain);
  // The number of positional arguments, counted from the last, that are
  // variable names or constants: evaluating them changes nothing.
  int QuietTail() const;
  struct Gathered;
  // Gathers the positional arguments as a plain call of the memo takes
  // them; false, with those gathered so far, when the ordinary call must
  // take over.
  // function is the call's; watch is started at the first argument that
  // runs anything.
  bool Gather(Gathered &g, zemFunction *function, std::optional<CallFuncObj::Watch> &watch);
  // The arguments of a call whose arguments are all variable names and
  // constants, for a memo whose handler only reads them: values[p] is the
  // variable's value or the constant itself. False when the ordinary call
  // must take over.
  bool ReadQuietArguments(Portion **values);
  // The arguments' variable names and constants, made at the first need.
  void MakeArgumentKinds();

  gText name;
  zemParameterList *params;
  // The function found last, for the machine and epoch it was found in.
  zemFunction *cachedFunction = nullptr;
  const Jorvel *cachedMachine = nullptr;
  unsigned long cachedEpoch = 0;
  // The binding this call site remembers, made at its first call.
  std::unique_ptr<zemCallMemo> memo;
  mutable int quietTail = -1;  // QuietTail(), once known
  // Which positional arguments are variable names and constants, made at
  // the site's first plain call.
  struct ArgumentKinds;
  std::unique_ptr<ArgumentKinds> kinds;
};

// left := right.
class zemAssignment : public zemExpression {
 public:
  zemAssignment(zemExpression *left, zemExpression *right) : lhs(left), rhs(right) {}
  ~zemAssignment() override;
  Portion *Evaluate() override;
  // Evaluate for the assignment's effect alone, making no result.
  void Perform();

  zemExpression *Left() const { return lhs; }
  zemExpression *Right() const { return rhs; }

 private:
  zemExpression *lhs, *rhs;
};

// operand := (removes the variable).
class zemUnAssignment : public zemExpression {
 public:
  explicit zemUnAssignment(zemExpression *operand) : var(operand) {}
  ~zemUnAssignment() override;
  Portion *Evaluate() override;

  zemExpression *Operand() const { return var; }

 private:
  zemExpression *var;
};

// A constant; evaluates to a value copy of it.
class zemConstExpr : public zemExpression {
 public:
  // Takes ownership of value.
  explicit zemConstExpr(Portion *value) : constant(value) {}
  ~zemConstExpr() override;

  PortionSpec Type() const override;
  Portion *Evaluate() override;

  const Portion *Value() const { return constant; }

 private:
  Portion *constant;
};

// { e1, ..., en }: a new list of the elements' current values.
class zemListConstant : public zemExpression {
 public:
  zemListConstant() = default;
  explicit zemListConstant(zemExpression *first) { Append(first); }
  ~zemListConstant() override;

  // Takes ownership of element (also when the append fails).
  void Append(zemExpression *element);
  Portion *Evaluate() override;

  int Length() const { return elements.Length(); }
  zemExpression *Element(int i) const { return elements[i]; }

 private:
  gBlock<zemExpression *> elements;
};

// A variable name; evaluates to a new reference value naming the
// variable. The bare name Quit ends the program instead.
class zemVarName : public zemExpression {
 public:
  explicit zemVarName(const gText &variable) : name(variable), isQuit(variable == "Quit") {}
  Portion *Evaluate() override;
  const zemVarName *AsVarName() const override { return this; }

  const gText &Name() const { return name; }
  // Whether this is the bare name Quit, whose evaluation ends the program.
  bool IsQuit() const { return isQuit; }
  // The site's last look-up of the variable, for Jorvel::VarFind.
  zemVarSite &Site() const { return site; }

 private:
  gText name;
  bool isQuit;
  mutable zemVarSite site;
};

// If[guard, then, else].
class zemConditional : public zemExpression {
 public:
  zemConditional(zemExpression *guard, zemExpression *then, zemExpression *otherwise)
      : test(guard), yes(then), no(otherwise) {}
  ~zemConditional() override;
  Portion *Evaluate() override;

  zemExpression *Guard() const { return test; }
  zemExpression *Then() const { return yes; }
  zemExpression *Else() const { return no; }

 private:
  zemExpression *test, *yes, *no;
};

// While[guard, body]: the last body value, or a null NUMBER.
class zemWhileExpr : public zemExpression {
 public:
  zemWhileExpr(zemExpression *guard, zemExpression *body) : test(guard), loop(body) {}
  ~zemWhileExpr() override;
  Portion *Evaluate() override;

  zemExpression *Guard() const { return test; }
  zemExpression *Body() const { return loop; }

 private:
  zemExpression *test, *loop;
};

// For[init, guard, step, body]: the last body value, or a null NUMBER.
class zemForExpr : public zemExpression {
 public:
  zemForExpr(zemExpression *init, zemExpression *guard, zemExpression *step, zemExpression *body);
  ~zemForExpr() override;
  Portion *Evaluate() override;

  zemExpression *Init() const { return start; }
  zemExpression *Guard() const { return test; }
  zemExpression *Step() const { return next; }
  zemExpression *Body() const { return loop; }

 private:
  zemExpression *start, *test, *next, *loop;
  bool startAssigns, stepAssigns;  // whether they are assignments, found once
};

// NewFunction[...]: adds a copy of the function to the machine.
class zemFunctionDef : public zemExpression {
 public:
  // Takes ownership of function; body belongs to the function's signature.
  zemFunctionDef(zemFunction *function, zemExpression *body) : func(function), code(body) {}
  ~zemFunctionDef() override;
  Portion *Evaluate() override;

  const zemFunction &Function() const { return *func; }
  zemExpression *Body() const { return code; }

 private:
  zemFunction *func;
  zemExpression *code;
};

// DeleteFunction[...]: removes the signatures of the function.
class zemDeleteFunction : public zemExpression {
 public:
  // Takes ownership of function.
  explicit zemDeleteFunction(zemFunction *function) : func(function) {}
  ~zemDeleteFunction() override;
  Portion *Evaluate() override;

  const zemFunction &Function() const { return *func; }

 private:
  zemFunction *func;
};

#endif  // LANGUAGE_ZEMEXPR_H
