// The shared helpers of the game built-ins: the table walk of the
// registration, typed empty lists, the same-game error and
// the opening of game files.

#include "gamefuncs/gfuncs.h"

#include "foundation/gmisc.h"

void RegisterTable(Jorvel *machine, const gfTableRow *table) {
  for (const gfTableRow *row = table; row->prototype; ++row)
    machine->AddFunction(new zemFunction(row->prototype, row->handler, sigLISTABLE | sigSAMEGAME));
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

std::unique_ptr<gFileInput> OpenGameInput(const gText &file) {
  try {
    return std::make_unique<gFileInput>(static_cast<const char *>(file));
  } catch (const gFileInput::OpenFailed &) {
    throw zemRuntimeError("Unable to open file " + file + " for reading");
  }
}

std::unique_ptr<gFileOutput> OpenGameOutput(const gText &file, const gText &cantWrite) {
  try {
    return std::make_unique<gFileOutput>(static_cast<const char *>(file), false, true);
  } catch (const gFileOutput::OpenFailed &) {
    throw zemRuntimeError(cantWrite);
  }
}
