// zem, the terminal program: the interpreter on the process's standard
// input, output and error.
//
//   zem          statements typed at a terminal, with line editing and
//                history; a pipe or a file on standard input is read line
//                by line
//   zem FILE     statements read from FILE, as `zem < FILE` would
//
// The exit status is 0 at the end of input, n after Quit[n], 1 when the
// start-up fails or FILE cannot be opened.
//
// The start-up order is explicit here: the command-line input, then the
// host and the console streams in place of gout and gerr, then the
// application with its preprocessor and machine, which gets zem's built-in
// libraries from here.

#include <cstdio>

#include "console/cmdline.h"
#include "console/consolehost.h"
#include "console/main/zembuiltins.h"
#include "console/terminal.h"
#include "console/winoutput.h"
#include "console/zemapp.h"

int main(int argc, char **argv) {
  gCmdLineInput input(20);

  gTerminal terminal(0, 1, 2);
  gSetConsoleHost(&terminal);
  gConsoleStreams streams;

  FILE *script = nullptr;
  if (argc > 1) {
    script = std::fopen(argv[1], "r");
    if (!script) {
      std::fprintf(stderr, "zem: cannot open \"%s\"\n", argv[1]);
      return 1;
    }
  }
  gFileLineSource lines(script ? script : stdin);
  if (script || !terminal.InputIsTerminal()) {
    input.SetLineSource(&lines);
  } else {
    input.SetKeySource(&terminal);
    terminal.InstallSignalHandlers();
  }

  int status = 1;
  {
    CWinEditApp app(input, argc > 0 ? argv[0] : nullptr, ZemBuiltins());
    if (!app.StartupFailed()) status = app.Run();
  }
  if (script) std::fclose(script);
  gSetConsoleHost(nullptr);
  return status;
}
