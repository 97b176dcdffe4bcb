// Feeds arbitrary text to the preprocessor and runs every statement it
// gives through the parser and the machine.
//
// The bytes before the first NUL are typed at the console; the bytes after
// it are the content of every include file (served from memory, whatever
// the name). The machine carries the test registration of the built-ins.
// Every failure must be a message: no crash, leak, undefined behaviour or
// hang. Statements that legally run for ever (While[True, x := 1]) end
// through the interrupt flag once the input's time budget is spent.

#include <sys/time.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/gstream.h"
#include "language/gpreproc.h"
#include "language/jorvel.h"
#include "language/zemparse.h"
#include "language/zemstatus.h"
#include "tests/support/fakecmdinput.h"
#include "tests/support/language/testregistry.h"

namespace {

volatile std::sig_atomic_t expired = 0;

void OnAlarm(int) {
  expired = 1;
  zemInterruptHandler(SIGINT);
}

// Starts the budget of one input: the interrupt flag is raised after it.
void StartBudget() {
  expired = 0;
  struct sigaction action {};
  action.sa_handler = OnAlarm;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  itimerval budget{};
  budget.it_value.tv_usec = 200000;
  setitimer(ITIMER_REAL, &budget, nullptr);
}

void StopBudget() {
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  gzemStatus.Reset();
}

class MemoryPreprocessor : public gPreprocessor {
 public:
  MemoryPreprocessor(gCmdInput *input, const std::string &fileText)
      : gPreprocessor(input), file(fileText) {}

 protected:
  gInput *OpenFile(const gText &) override { return new gStringInput(file.c_str()); }

 private:
  std::string file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const size_t split = bytes.find('\0');
  const std::string typed = bytes.substr(0, split);
  const std::string included = split == std::string::npos ? "" : bytes.substr(split + 1);

  gStringOutput out, err;
  gRedirect r1(gout, out), r2(gerr, err);
  Jorvel machine(gin, gout, gerr, LanguageTestBuiltins());
  gJorvel = &machine;
  FakeCmdInput input(typed);
  {
    MemoryPreprocessor pre(&input, included);
    StartBudget();
    try {
      for (int n = 0; !pre.AtEnd() && !expired && n < 1000; ++n) {
        const gText line = pre.GetLine();
        Parse(line, pre.FileName(), pre.LineNumber(), pre.RawText());
        out.Clear();
        err.Clear();
      }
    } catch (zemQuitOccurred &) {
      // Quit ends the program; here it ends the input.
    }
    StopBudget();
  }
  gJorvel = nullptr;
  if (input.Levels() != 0) __builtin_trap();
  return 0;
}
