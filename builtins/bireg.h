#ifndef BUILTINS_BIREG_H
#define BUILTINS_BIREG_H

// Helpers of the explicit registration of built-ins: a function object is
// filled signature by signature and parameter by parameter, in the order
// the language lists them (Help, call matching by position), and then
// added to the machine's function table.
//
//   zemFunction *f = new zemFunction("Format", 2);
//   SetSig(f, 0, FormatNumber, PortionSpec(porNUMBER), 4, sigLISTABLE);
//   SetPar(f, 0, 0, "x", PortionSpec(porNUMBER));
//   ...
//   AddBuiltin(machine, f);
//
// The defaults handed to SetPar become the parameter's own.

#include "language/jorvel.h"
#include "language/portion.h"
#include "language/zemfunc.h"

// Stores signature i of f: handler, result type, parameter count, flags.
inline void SetSig(zemFunction *f, int i, zemHandler handler, const PortionSpec &result,
                   int paramCount, int flags) {
  f->SetFuncInfo(i, zemSignature(handler, result, paramCount, nullptr, flags));
}

// Stores parameter j of signature i of f; def (owned by the parameter from
// here on) makes it optional.
inline void SetPar(zemFunction *f, int i, int j, const char *name, const PortionSpec &spec,
                   Portion *def = nullptr, bool byReference = false) {
  f->SetParamInfo(i, j, zemParameter(name, spec, def, byReference));
}

// Adds f to the machine's table. The general and list registrations are
// written so that nothing is ambiguous, so the error of a clash is a fault
// of this library and passes on.
inline void AddBuiltin(Jorvel *machine, zemFunction *f) { machine->AddFunction(f); }

#endif  // BUILTINS_BIREG_H
