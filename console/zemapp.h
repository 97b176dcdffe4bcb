#ifndef CONSOLE_ZEMAPP_H
#define CONSOLE_ZEMAPP_H

// CWinEditApp: the start-up and the command loop of zem, shared by the
// terminal and the window host.
//
// Start-up, in this order: the preprocessor over the command-line input
// with the pending start-up line Include["zemini.zem"]; the out-of-memory
// handler; the math-error hook; the program path and directory; the one
// machine over the standard input, output and error streams, with the
// built-in libraries the program hands over. A gException
// raised while the path is found or the machine is built is written, as
// "ZEM EXCEPTION:" + message + "; Caught in zem, main()", to the process's
// standard error (a window has no view yet to show it) and the start-up
// counts as failed.
//
// The loop runs one statement per OnIdle: the next complete statement from
// the preprocessor, under the wait cursor, with the interrupt flags cleared
// just before it runs, so that a Ctrl-C typed at the prompt never stops the
// next statement. The quit exception ends the process with its status; any
// other exception that reaches the loop is reported and the loop goes on.
//
// The console host (gGetConsoleHost) provides the wait cursor and the way
// out; the language reports its own errors while a statement runs.

#include "console/cmdline.h"
#include "foundation/gtext.h"
#include "language/builtinreg.h"
#include "language/gpreproc.h"

class Jorvel;

class CWinEditApp {
 public:
  // The first statement, read before the console's input.
  static constexpr const char *StartupLine = "Include[\"zemini.zem\"]";

  // Starts up over input (which must outlive the application); argv0 is the
  // program's name as the command line gave it; the machine registers the
  // built-ins of builtins, in that order.
  CWinEditApp(gCmdLineInput &input, const char *argv0, zemRegistrations builtins);
  virtual ~CWinEditApp();
  CWinEditApp(const CWinEditApp &) = delete;
  CWinEditApp &operator=(const CWinEditApp &) = delete;

  // Whether the start-up raised an exception.
  bool StartupFailed() const { return startupFailed; }
  const gText &ProgramPath() const { return programPath; }
  const gText &ProgramDirectory() const { return programDirectory; }
  // The machine; null when the start-up failed before it was made.
  Jorvel *Machine() const { return machine; }

  // Runs at most one statement. Returns false once every input has ended
  // and nothing is left to run.
  bool OnIdle();
  // Runs statements until the input ends; returns the exit status, 0.
  int Run();

 protected:
  // Parses and executes one statement with the machine; the language
  // reports its errors itself.
  virtual void Execute(const gText &statement, const gText &file, int line, const gText &raw);

 private:
  void Startup(const char *argv0, zemRegistrations builtins);
  // The one machine, over the standard input, output and error streams.
  static Jorvel *CreateMachine(zemRegistrations builtins);
  // "ZEM EXCEPTION:" + message + "; Caught in zem, main()\n" on the
  // standard output stream.
  static void Report(const char *message);

  gPreprocessor preprocessor;
  gText programPath;
  gText programDirectory;
  Jorvel *machine = nullptr;
  bool startupFailed = false;
};

#endif  // CONSOLE_ZEMAPP_H
