// The console's two calls into the language: making the machine and running
// one statement.

#include "console/zemapp.h"
#include "foundation/gstream.h"
#include "language/jorvel.h"

Jorvel *CWinEditApp::CreateMachine() { return new Jorvel(gin, gout, gerr); }

void CWinEditApp::Execute(const gText &, const gText &, int, const gText &) {}
