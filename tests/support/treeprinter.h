/*
 * Renders an expression tree as one string by recursion: a chain of dynamic_casts finds the class
 * of the node, and the matching branch joins the texts of its children, obtained from the same
 * function. The tree is only read and no state outlives a call, so a test can compare the result
 * with an expected string.
 */
#ifndef TESTS_SUPPORT_TREEPRINTER_H
#define TESTS_SUPPORT_TREEPRINTER_H

// Writes an expression tree in call form, for tests of the parser:
// operators show as the calls they become (Plus[a, 1]), and the other nodes
// as Semi[...], Assign[...], UnAssign[...], If[...], While[...], For[...],
// {...}, NewFunction[name] and DeleteFunction[name]; constants show their
// text and variables their name.

#include <string>

#include "language/expression.h"
#include "language/portion.h"
#include "language/zemexpr.h"
#include "language/zemfunc.h"

// A null pointer is legal at any depth and shows as <null>, so an absent child stays visible in
// its place.
inline std::string ShowTree(const zemExpression *e) {
  auto show = [](const zemExpression *x) { return ShowTree(x); };
  if (!e) return "<null>";
  // The first cast that succeeds decides, so a class derived from another one tested here must
  // come before its base.
  if (auto *c = dynamic_cast<const zemFunctionCall *>(e)) {
    std::string s = std::string(c->Name()) + "[";
    const zemReqParameterList &req = c->Params().Req();
    const zemOptParameterList &opt = c->Params().Opt();
    bool first = true;
    // Both loops count from 1 and share `first`: required a and 1 with optional x set to 2 give
    // [a, 1, x->2], and without required parameters the list opens with x->2, no comma before it.
    for (int i = 1; i <= req.NumParams(); ++i, first = false)
      s += (first ? "" : ", ") + show(req[i]);
    for (int i = 1; i <= opt.NumParams(); ++i, first = false)
      s += (first ? "" : ", ") + std::string(opt.FormalName(i)) + "->" + show(opt.Param(i));
    return s + "]";
  }
  if (auto *s = dynamic_cast<const zemSemiExpr *>(e))
    return "Semi[" + show(s->First()) + ", " + show(s->Second()) + "]";
  if (auto *a = dynamic_cast<const zemAssignment *>(e))
    return "Assign[" + show(a->Left()) + ", " + show(a->Right()) + "]";
  if (auto *u = dynamic_cast<const zemUnAssignment *>(e)) return "UnAssign[" + show(u->Operand()) + "]";
  // The std::string result copies the characters before any temporary in this expression is
  // destroyed.
  if (auto *k = dynamic_cast<const zemConstExpr *>(e))
    return static_cast<const char *>(k->Value()->OutputString());
  if (auto *v = dynamic_cast<const zemVarName *>(e)) return static_cast<const char *>(v->Name());
  if (auto *l = dynamic_cast<const zemListConstant *>(e)) {
    std::string s = "{";
    for (int i = 1; i <= l->Length(); ++i) s += (i > 1 ? ", " : "") + show(l->Element(i));
    return s + "}";
  }
  if (auto *f = dynamic_cast<const zemConditional *>(e))
    return "If[" + show(f->Guard()) + ", " + show(f->Then()) + ", " + show(f->Else()) + "]";
  if (auto *w = dynamic_cast<const zemWhileExpr *>(e))
    return "While[" + show(w->Guard()) + ", " + show(w->Body()) + "]";
  if (auto *f = dynamic_cast<const zemForExpr *>(e))
    return "For[" + show(f->Init()) + ", " + show(f->Guard()) + ", " + show(f->Step()) + ", " +
           show(f->Body()) + "]";
  // Only the name is shown, so trees differing just in the function's body print alike.
  if (auto *d = dynamic_cast<const zemFunctionDef *>(e))
    return "NewFunction[" + std::string(d->Function().GetName()) + "]";
  if (auto *d = dynamic_cast<const zemDeleteFunction *>(e))
    return "DeleteFunction[" + std::string(d->Function().GetName()) + "]";
  // A node class without a branch above ends here, even when nested.
  return "<unknown>";
}

#endif  // TESTS_SUPPORT_TREEPRINTER_H
