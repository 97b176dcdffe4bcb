/*
 * Checks the console program's supporting functions and then its main loop. The first tests call
 * the path lookup, the math error hook and the out-of-memory handler directly. The loop tests feed
 * scripted lines through a gLineSource into a gCmdLineInput, and RecordingApp overrides Execute so
 * that the text handed to each statement can be compared. The Loop fixture captures gout and gerr
 * and installs a fake host for each test. Process-wide handlers that a test replaces are saved
 * first and put back at its end.
 */
#include "console/zemapp.h"

#include <csignal>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/consoletest.h"
#include "console/main/zembuiltins.h"
#include "console/mathhook.h"
#include "console/progpath.h"
#include "foundation/gmath.h"
#include "foundation/gmisc.h"
#include "language/zemstatus.h"

namespace {

// ---------------------------------------------------------------- path

TEST(ProgramPath, DirectoryBeforeTheLastSlash) {
  // Only the last slash is cut off, so "a//zem" keeps one and gives "a/". A bare name gives an
  // empty directory, not ".".
  struct Case {
    const char *path, *dir;
  } cases[] = {{"/opt/zem/bin/zem", "/opt/zem/bin"},
               {"build/bin/zem", "build/bin"},
               {"zem", ""},
               {"/zem", ""},  // never the root
               {"", ""},
               {"a//zem", "a/"}};
  for (const Case &c : cases)
    EXPECT_EQ(std::string(ProgramDirectoryOf(c.path)), c.dir) << c.path;
  // No cut at 255 characters.
  std::string deep = "/" + std::string(300, 'd');
  // The temporary string lives until the end of the full expression, so the pointer from c_str()
  // is still valid while the result is copied.
  EXPECT_EQ(std::string(ProgramDirectoryOf((deep + "/zem").c_str())), deep);
}

TEST(ProgramPath, TheRunningExecutable) {
  // The argument names no part of the running file, so finding "zemapp_test" in the result shows
  // that the path did not come from it.
  std::string path(FindProgramPath("not-this"));
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("zemapp_test"), std::string::npos) << path;
}

// ---------------------------------------------------------------- hooks

struct HookCase {
  const char *name;
  double (*call)();
  // The complete text expected on gerr; "" means that the call must stay silent.
  const char *line;
  double value;  // what the call returns; NaN: not checked
};

TEST(MathHook, ReportLines) {
  const HookCase cases[] = {
      {"log0", [] { return gLog(0.0); }, "log (       0,       0): argument singularity \n",
       -708.4},
      {"logneg", [] { return gLog(-1.0); }, "log (      -1,       0): argument domain error\n",
       NAN},
      {"exp", [] { return gExp(1000.0); }, "exp (    1000,       0): overflow range error \n",
       HUGE_VAL},
      // An underflow is 0 and no news: no line.
      {"expunder", [] { return gExp(-1000.0); }, "", 0.0},
      {"powunder", [] { return gPow(10.0, -400.0); }, "", 0.0},
      {"pow", [] { return gPow(0.0, -1.0); }, "pow (       0,      -1): argument singularity \n",
       HUGE_VAL},
      {"sqrt", [] { return gSqrt(-4.0); }, "sqrt (      -4,       0): argument domain error\n",
       NAN},
  };
  // The g... math functions report through this process-wide hook, so the previous one is kept for
  // the end of the test.
  gMathErrorHook previous = gSetMathErrorHook(MathErrorHook);
  for (const HookCase &c : cases) {
    gStringOutput err;
    double value;
    {
      // The inner block ends the capture before the expectations run, so only output of the call
      // lands in err.
      gRedirect capture(gerr, err);
      value = c.call();
    }
    EXPECT_EQ(std::string(err.Text()), c.line) << c.name;
    // NaN is unequal even to itself, so an expected NAN could never pass EXPECT_EQ; it marks the
    // row as unchecked instead.
    if (!std::isnan(c.value)) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
  gSetMathErrorHook(previous);
}

TEST(MathHook, KindNames) {
  const char *names[] = {"argument domain error", "argument singularity ",
                         "overflow range error ", "underflow range error",
                         "total loss of significance", "partial loss of significance"};
  for (int kind = 1; kind <= 6; ++kind) {
    if (kind == gMathError::Underflow) continue;  // never reported (ReportLines)
    // The last value, 7.0, presets the return value. The hook must answer 1 and leave it as it is.
    gMathError e{kind, "f", 1.5, 2, 7.0};
    gStringOutput err;
    int handled;
    {
      gRedirect capture(gerr, err);
      handled = MathErrorHook(e);
    }
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(e.retval, 7.0);
    // Kinds count from 1 and the table from 0: kind 1 is names[0]. Both arguments are padded to
    // eight characters.
    EXPECT_EQ(std::string(err.Text()), std::string("f (     1.5,       2): ") + names[kind - 1] + "\n");
  }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature; either way the
// test below is skipped.
#define ZEM_ALLOCATOR_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEM_ALLOCATOR_REPLACED 1
#endif
#endif

TEST(OutOfMemory, ImpossibleAllocationRaisesNewFailed) {
#ifdef ZEM_ALLOCATOR_REPLACED
  GTEST_SKIP() << "the sanitizer's allocator handles failed allocations itself";
#else
  std::new_handler previous = std::set_new_handler(OutOfMemory);
  // volatile hides the constant from the compiler, and operator new is called directly because a
  // new-expression may be optimized away.
  volatile size_t huge = SIZE_MAX / 4;
  try {
    void *p = ::operator new(huge);
    ::operator delete(p);
    ADD_FAILURE() << "allocated";
  } catch (const gException &e) {
    EXPECT_EQ(std::string(e.Message()), "Memory exhausted in call to new");
    // A new handler that throws must throw std::bad_alloc or a class derived from it, so the
    // gException raised here has to be both.
    EXPECT_NE(dynamic_cast<const std::bad_alloc *>(&e), nullptr);
  }
  std::set_new_handler(previous);
#endif
}

// ---------------------------------------------------------------- loop

// Lines from a list; an entry "!" throws as a failing read would.
struct Lines : gLineSource {
  std::vector<std::string> lines;
  size_t next = 0;
  bool ReadLine(std::string &line) override {
    if (next >= lines.size()) {
      line.clear();
      return false;
    }
    line = lines[next++];
    // next has already moved on, so a failing entry is used up and the following call reads the
    // line after it.
    if (line == "!") throw gFileInput::ReadFailed();
    return true;
  }
};

class RecordingApp : public CWinEditApp {
 public:
  RecordingApp(gCmdLineInput &input, const char *argv0)
      : CWinEditApp(input, argv0, ZemBuiltins()) {}
  std::vector<std::string> statements;
  std::vector<bool> interrupted;
  // A negative value means that no quit is raised.
  int quitWith = -1;
  bool throwStd = false;

 protected:
  void Execute(const gText &statement, const gText &, int, const gText &) override {
    statements.push_back(std::string(statement));
    bool signalled = false;
    try {
      // Get() throws gSignalBreak if a signal is pending. Catching it here records the interrupt
      // instead of letting it end the statement.
      gzemSignal.Get();
    } catch (const gSignalBreak &) {
      signalled = true;
    }
    interrupted.push_back(gzemStatus.Interrupted() || signalled);
    // The start-up include is statement 1, so the third statement is the second line typed:
    // "Quit[3]" in the list "1", "Quit[3]", "never".
    if (quitWith >= 0 && statements.size() == 3) throw zemQuitOccurred(quitWith);
    if (throwStd) throw std::runtime_error("standard failure");
  }
};

class Loop : public ::testing::Test {
 protected:
  // Member order matters. The string outputs come before the redirects that write to them, and
  // lines before the input that reads from it, so destruction in reverse order never leaves a user
  // without its target.
  gStringOutput out, err;
  gRedirect outCapture{gout, out};
  gRedirect errCapture{gerr, err};
  FakeHost host;
  HostScope scope{&host};
  Lines lines;
  gCmdLineInput input{20, gout};
};

TEST_F(Loop, StatementsRunInOrderUnderTheWaitCursor) {
  lines.lines = {"1", "2"};
  input.SetLineSource(&lines);
  RecordingApp app(input, "zem");
  ASSERT_FALSE(app.StartupFailed());
  EXPECT_NE(app.Machine(), nullptr);
  EXPECT_FALSE(std::string(app.ProgramPath()).empty());
  // The handler runs before Run() starts. The all-false vector below requires that this early
  // interrupt reaches no statement.
  zemInterruptHandler(SIGINT);  // a Ctrl-C typed at the prompt
  EXPECT_EQ(app.Run(), 0);
  ASSERT_EQ(app.statements.size(), 3u);
  // The start-up include, expanded by the preprocessor (no file here).
  EXPECT_EQ(app.statements[0], "False\n");
  // Numbering starts with the first typed line; the start-up include takes no number.
  EXPECT_EQ(app.statements[1], "ZEM1:= << 1\n");
  EXPECT_EQ(app.statements[2], "ZEM2:= << 2\n");
  EXPECT_EQ(app.interrupted, std::vector<bool>(3, false));
  EXPECT_EQ(host.waitBegun, 3);
  EXPECT_FALSE(host.busy);
}

TEST_F(Loop, ExceptionFromGetLineIsReportedAndTheLoopGoesOn) {
  lines.lines = {"!", "after"};
  input.SetLineSource(&lines);
  RecordingApp app(input, "zem");
  app.Run();
  EXPECT_NE(std::string(out.Text()).find(
                "ZEM EXCEPTION:Read failed in gFileInput; Caught in zem, main()\n"),
            std::string::npos)
      << out.Text();
  ASSERT_FALSE(app.statements.empty());
  // The failed read has used up number 1, so the next line becomes ZEM2.
  EXPECT_EQ(app.statements.back(), "ZEM2:= << after\n");
}

TEST_F(Loop, StandardExceptionReportedLikeAnyOther) {
  lines.lines = {"x"};
  input.SetLineSource(&lines);
  RecordingApp app(input, "zem");
  app.throwStd = true;
  app.Run();
  EXPECT_NE(std::string(out.Text()).find(
                "ZEM EXCEPTION:standard failure; Caught in zem, main()\n"),
            std::string::npos);
}

TEST_F(Loop, QuitEndsTheProcessWithItsStatus) {
  lines.lines = {"1", "Quit[3]", "never"};
  input.SetLineSource(&lines);
  RecordingApp app(input, "zem");
  app.quitWith = 3;
  try {
    app.Run();
    FAIL() << "no exit";
  } catch (const HostExit &e) {
    EXPECT_EQ(e.status, 3);
  }
  // The wait cursor must be released even though the loop was left by an exception.
  EXPECT_FALSE(host.busy);
  EXPECT_EQ(app.statements.size(), 3u);
}

// The window host handles its events at a running statement's polls of the
// status object; an interrupt requested there stops the statement as Ctrl-C
// does, and the next statement runs as usual.
TEST_F(Loop, PollHookRunsWhileAStatementRunsAndCanInterruptIt) {
  static int polls;
  // A static keeps its value when the test is repeated in one process, so it is reset on entry.
  polls = 0;
  lines.lines = {"While[True, 1]", "6*7"};
  input.SetLineSource(&lines);
  // The plain application is used here, since the statements must really be evaluated.
  CWinEditApp app(input, "zem", ZemBuiltins());
  ASSERT_FALSE(app.StartupFailed());
  const gZEMStatus::PollHook previous = gzemStatus.SetPollHook([] {
    // Equality makes the interrupt fire once, at poll 1000; later polls leave the second statement
    // alone.
    if (++polls == 1000) gzemStatus.SetInterrupt();
  });
  app.Run();
  gzemStatus.SetPollHook(previous);
  EXPECT_GE(polls, 1000);
  const std::string text(out.Text());
  const size_t stop = text.find("User interrupt occurred.");
  ASSERT_NE(stop, std::string::npos) << text;
  // Searching from stop onwards proves the order: the result 42 comes after the interrupt message.
  EXPECT_NE(text.find("ZEM2:= << 6*7\n42\n", stop), std::string::npos) << text;
}

}  // namespace
