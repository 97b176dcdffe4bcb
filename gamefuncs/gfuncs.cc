// The shared helpers of the game built-ins: the table walk of the
// registration, the machine, typed empty lists and the same-game error.

#include "gamefuncs/gfuncs.h"

#include "foundation/gmisc.h"

void RegisterTable(Jorvel *machine, const gfTableRow *table) {
  for (const gfTableRow *row = table; row->prototype; ++row)
    machine->AddFunction(new zemFunction(row->prototype, row->handler, sigLISTABLE | sigSAMEGAME));
}

Jorvel &Machine() {
  if (!gJorvel) throw zemRuntimeError("Internal error: no machine for the game built-ins");
  return *gJorvel;
}

ListPortion *TypedList(ListPortion *list, PortionType type) {
  if (list->Length() == 0) list->SetDataType(type);
  return list;
}

zemRuntimeError SameGameError(const char *function, int position) {
  return zemRuntimeError(gText("Function ") + function +
                         "[] parameters do not belong to same game\nError at parameter #" +
                         ToText(position));
}
