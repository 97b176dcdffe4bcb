#ifndef LANGUAGE_BUILTINKIT_H
#define LANGUAGE_BUILTINKIT_H

// The kit of the built-in libraries: registering a function in the
// explicit form, and reading the arguments its handlers are given.
//
// Registration. A function object is filled signature by signature and
// parameter by parameter, in the order the language lists them (Help, call
// matching by position), and then added to the machine's function table:
//
//   zemFunction *f = new zemFunction("Format", 2);
//   SetSig(f, 0, FormatNumber, PortionSpec(porNUMBER), 4, sigLISTABLE);
//   SetPar(f, 0, 0, "x", PortionSpec(porNUMBER));
//   ...
//   AddBuiltin(machine, f);
//
// The defaults handed to SetPar become the parameter's own.
//
// Arguments. A handler receives its arguments in parameter order, already
// checked against the declared types by the call machinery: a cast to the
// declared value class is safe, and the readers below are those casts with
// the conversions every library makes the same way.

#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"

// ---- registration

// Stores signature i of f: handler, result type, parameter count and flags
// (listable unless given).
inline void SetSig(zemFunction *f, int i, zemHandler handler, const PortionSpec &result,
                   int paramCount, int flags = sigLISTABLE) {
  f->SetFuncInfo(i, zemSignature(handler, result, paramCount, nullptr, flags));
}

// Stores parameter j of signature i of f; def (owned by the parameter from
// here on) makes it optional.
inline void SetPar(zemFunction *f, int i, int j, const char *name, const PortionSpec &spec,
                   Portion *def = nullptr, bool byReference = false) {
  f->SetParamInfo(i, j, zemParameter(name, spec, def, byReference));
}

// Adds f to the machine's table. The registrations of the built-in
// libraries are written so that nothing is ambiguous, so the error of a
// clash is a fault of the library and passes on.
inline void AddBuiltin(Jorvel *machine, zemFunction *f) { machine->AddFunction(f); }

// ---- the machine

// The machine the handlers work on and report their edits to: the
// program's one machine. Every caller of a handler runs under a machine;
// its absence is a fault of this program ("Internal error: no machine").
Jorvel &Machine();

// ---- arguments

// A NUMBER standing for a count, position, level or integer option: its
// double value truncated toward zero and saturated at the ends of int, so
// 2.9 gives 2, -1.5 gives -1 and an absurd value (or an undefined one, 0)
// never overflows.
int IntArg(Portion *p);

// A BOOLEAN: true unless False, so Unknown counts as true.
inline bool BoolArg(Portion *p) { return static_cast<BoolPortion *>(p)->Value() != 0; }

// The argument of a LIST parameter as a list, or null: a listable call
// given a list nested deeper than declared, but unevenly (such as
// {1, {0}}), passes the elements one by one, and some are no lists.
inline const ListPortion *ListArg(Portion *p) {
  return p->Spec().Depth > 0 ? static_cast<const ListPortion *>(p) : nullptr;
}

#endif  // LANGUAGE_BUILTINKIT_H
