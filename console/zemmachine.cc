// The console's two calls into the language: making the machine and running
// one statement.

#include "console/zemapp.h"
#include "language/jorvel.h"

Jorvel *CWinEditApp::CreateMachine() { return nullptr; }

void CWinEditApp::Execute(const gText &, const gText &, int, const gText &) {}
