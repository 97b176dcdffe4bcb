#ifndef GAMEFUNCS_GFUNCS_H
#define GAMEFUNCS_GFUNCS_H

// Shared helpers of the game, profile and solution built-ins.
//
// Registration. Each library keeps a table of rows {prototype, handler}
// ended by a row whose prototype is null; RegisterTable adds one function
// per row, each with one signature parsed from the prototype and flags 3
// (listable and same game), in row order. Functions that need defaults,
// by-reference parameters or other flags are filled by hand with SetSig
// and SetPar (language/builtinkit.h) and added after the table.
//
// Handlers receive their arguments in parameter order, already checked
// against the declared types by the call machinery: a cast to the declared
// value class is safe, and a NULL value arrives only where the prototype
// admits one ("*"). Every handler returns a new value that the caller owns.

#include <memory>

#include "foundation/gstream.h"
#include "foundation/gconvert.h"
#include "language/builtinkit.h"
#include "language/gameportion.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"

struct gfTableRow {
  const char *prototype;
  zemHandler handler;
};

// Adds every row of table up to the null row, each with flags 3.
void RegisterTable(Jorvel *machine, const gfTableRow *table);

// The payload of argument p taken as value class P.
template <class P>
inline decltype(auto) Val(Portion *p) {
  return static_cast<P *>(p)->Value();
}

inline bool IsNullArg(const Portion *p) { return p->Spec().Type == porNULL; }

// list with its element type set to type when it is empty (an empty list
// from ArrayToList is untyped); returns list.
ListPortion *TypedList(ListPortion *list, PortionType type);

// The error of the machine's same-game check, for the functions that make
// the check themselves (lists, explicit registrations without the flag):
// position is the 1-based parameter whose game differs.
zemRuntimeError SameGameError(const char *function, int position);

// The game files of LoadEfg/LoadNfg and SaveEfg/SaveNfg. The input throws
// "Unable to open file <file> for reading" when it cannot be opened; the
// output (truncating the file) throws the error text cantWrite.
std::unique_ptr<gFileInput> OpenGameInput(const gText &file);
std::unique_ptr<gFileOutput> OpenGameOutput(const gText &file, const gText &cantWrite);

// The errors of the handlers.
inline zemRuntimeError InternalError(const char *function) {
  return zemRuntimeError(gText("Internal error in ") + function + "[]");
}

#endif  // GAMEFUNCS_GFUNCS_H
