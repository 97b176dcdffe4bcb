#include "console/zemapp.h"

#include <cstdio>
#include <exception>
#include <new>

#include "console/consolehost.h"
#include "console/mathhook.h"
#include "console/progpath.h"
#include "foundation/gflush.h"
#include "foundation/gmath.h"
#include "foundation/gstream.h"
#include "games/efgstatus.h"
#include "language/jorvel.h"
#include "language/progdir.h"
#include "language/zemstatus.h"

CWinEditApp::CWinEditApp(gCmdLineInput &input, const char *argv0, zemRegistrations builtins)
    : preprocessor(&input, StartupLine) {
  std::set_new_handler(OutOfMemory);
  // Before the machine exists, so that no math error goes unreported.
  gSetMathErrorHook(MathErrorHook);
  try {
    Startup(argv0, builtins);
  } catch (const gException &e) {
    startupFailed = true;
    gFlushOutput();
    std::fprintf(stderr, "ZEM EXCEPTION:%s; Caught in zem, main()\n",
                 static_cast<const char *>(e.Message()));
    std::fflush(stderr);
  }
}

CWinEditApp::~CWinEditApp() {
  if (gJorvel == machine) gJorvel = nullptr;
  delete machine;
  SetGameStatus(nullptr);
  gSetMathErrorHook(nullptr);
}

void CWinEditApp::Startup(const char *argv0, zemRegistrations builtins) {
  programPath = FindProgramPath(argv0);
  programDirectory = ProgramDirectoryOf(programPath);
  SetProgramDirectory(programDirectory);
  // Game operations that take no status of their own poll the interpreter's,
  // so that Ctrl-C reaches them too.
  SetGameStatus(&gstatus);
  machine = CreateMachine(builtins);
}

void CWinEditApp::Report(const char *message) {
  gout << "ZEM EXCEPTION:" << message << "; Caught in zem, main()\n";
}

bool CWinEditApp::OnIdle() {
  if (preprocessor.AtEnd()) return false;
  gConsoleHost *host = gGetConsoleHost();
  try {
    gText statement = preprocessor.GetLine();
    // What the input gave after its end is nothing to run.
    if (preprocessor.AtEnd() && statement.Length() == 0) return false;
    const gText file = preprocessor.FileName();
    const int line = preprocessor.LineNumber();
    const gText raw = preprocessor.RawText();
    // Reset before the wait cursor begins: a request to quit that the host
    // turns into an interrupt from then on must not be forgotten.
    gzemStatus.Reset();
    gzemSignal.Reset();
    if (host) host->BeginWaitCursor();
    Execute(statement, file, line, raw);
    if (host) host->EndWaitCursor();
  } catch (const zemQuitOccurred &quit) {
    if (host) {
      host->EndWaitCursor();
      host->Exit(quit.Status());
    }
    std::exit(quit.Status());
  } catch (const gException &e) {
    // The wait cursor ends at the next wait for keys.
    Report(e.Message());
  } catch (const std::exception &e) {
    Report(e.what());
  }
  return !preprocessor.AtEnd();
}

int CWinEditApp::Run() {
  while (OnIdle()) {
  }
  return 0;
}
