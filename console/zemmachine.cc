// The console's two calls into the language: making the one machine, which
// becomes the program's global machine, and running one statement.

#include "console/zemapp.h"
#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/zemparse.h"

Jorvel *CWinEditApp::CreateMachine(zemRegistrations builtins) {
  Jorvel *machine = new Jorvel(gin, gout, gerr, builtins);
  gJorvel = machine;
  return machine;
}

void CWinEditApp::Execute(const gText &statement, const gText &file, int line,
                          const gText &raw) {
  Parse(statement, file, line, raw);
}
