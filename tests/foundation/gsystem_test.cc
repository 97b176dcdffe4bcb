#include "foundation/gsystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "support/oracle.h"

namespace {

// Keeps a variable's value across a test and puts it back afterwards.
class SavedEnv {
 public:
  explicit SavedEnv(const char *variable) : name(variable) {
    const char *v = std::getenv(variable);
    if (v) value = v, set = true;
  }
  ~SavedEnv() {
    if (set)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  const char *name;
  std::string value;
  bool set = false;
};

// A path in the test program's scratch folder, which goes at its end.
std::string TempPath(const char *stem) {
  static const oracle::ScratchDir scratch("gsystem_");
  return scratch.File(stem);
}

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string WriteScript(const std::string &path, const std::string &body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

TEST(System, EnvironmentRoundTrip) {
  SavedEnv keep("ZEM_TEST_VARIABLE");
  EXPECT_EQ(System::SetEnv("ZEM_TEST_VARIABLE", "1"), 0);
  ASSERT_NE(System::GetEnv("ZEM_TEST_VARIABLE"), nullptr);
  EXPECT_STREQ(System::GetEnv("ZEM_TEST_VARIABLE"), "1");
  EXPECT_EQ(System::SetEnv("ZEM_TEST_VARIABLE", "a=b c"), 0);
  EXPECT_STREQ(System::GetEnv("ZEM_TEST_VARIABLE"), "a=b c");
  EXPECT_EQ(System::SetEnv("ZEM_TEST_VARIABLE", ""), 0);
  EXPECT_STREQ(System::GetEnv("ZEM_TEST_VARIABLE"), "");
  EXPECT_EQ(System::UnSetEnv("ZEM_TEST_VARIABLE"), 0);
  EXPECT_EQ(System::GetEnv("ZEM_TEST_VARIABLE"), nullptr);
  EXPECT_EQ(System::UnSetEnv("ZEM_TEST_VARIABLE"), 0);  // already unset
}

TEST(System, RefusesBadNames) {
  for (const char *name : {static_cast<const char *>(nullptr), "", "A=B", "="}) {
    EXPECT_EQ(System::SetEnv(name, "1"), -1) << (name ? name : "null");
    EXPECT_EQ(System::UnSetEnv(name), -1) << (name ? name : "null");
  }
  EXPECT_EQ(System::SetEnv("ZEM_TEST_VARIABLE", nullptr), -1);
  EXPECT_EQ(System::GetEnv("A"), std::getenv("A"));  // "A=B" defined nothing
  EXPECT_EQ(System::GetEnv(nullptr), nullptr);
}

TEST(System, ConvertSlashes) {
  char mixed[] = "C:\\games\\zem/lib\\x.zem";
  EXPECT_STREQ(System::ConvertSlashes(mixed), "C:/games/zem/lib/x.zem");
  char plain[] = "zemini.zem";
  EXPECT_EQ(System::ConvertSlashes(plain), plain);
  EXPECT_STREQ(plain, "zemini.zem");
  EXPECT_EQ(System::Slash(), '/');
}

TEST(System, ShellRunsTheCommandAndReturnsItsExitStatus) {
  const std::string marker = TempPath("zem_shell_marker");
  std::remove(marker.c_str());
  EXPECT_EQ(System::Shell(("echo hi > '" + marker + "'").c_str()), 0);
  EXPECT_TRUE(Exists(marker));
  std::remove(marker.c_str());
  EXPECT_EQ(System::Shell("exit 3"), 3);
}

TEST(System, ShellWithoutCommandRunsTheInterpreter) {
  SavedEnv keepComspec("COMSPEC"), keepShell("SHELL");
  const std::string marker = TempPath("zem_interp_marker");
  const std::string shellScript = WriteScript(TempPath("zem_shell.sh"), "echo sh > '" + marker + "'; exit 4");
  std::remove(marker.c_str());

  // COMSPEC unset: SHELL names the interpreter.
  unsetenv("COMSPEC");
  setenv("SHELL", shellScript.c_str(), 1);
  EXPECT_EQ(System::Shell(nullptr), 4);
  EXPECT_TRUE(Exists(marker));
  std::remove(marker.c_str());

  // COMSPEC comes first.
  const std::string comspecScript = WriteScript(TempPath("zem_comspec.sh"), "exit 5");
  setenv("COMSPEC", comspecScript.c_str(), 1);
  EXPECT_EQ(System::Shell(nullptr), 5);
  EXPECT_FALSE(Exists(marker));

  std::remove(shellScript.c_str());
  std::remove(comspecScript.c_str());
}

// Opens a FIFO for writing once a reader has it open, writes one line and
// closes it; false when no reader came before the deadline.
bool ReleaseThroughFifo(const std::string &fifo) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      const bool written = write(fd, "go\n", 3) == 3;
      close(fd);
      return written;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(System, SpawnStartsWithoutWaitingAndReapsTheChild) {
  const std::string marker = TempPath("zem spawn marker");  // a blank inside
  const std::string fifo = TempPath("zem_spawn_fifo");
  std::remove(marker.c_str());
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The child waits for the test to release it through the FIFO, so it is
  // still running, with no marker yet, however slowly it was started.
  const std::string script =
      WriteScript(TempPath("zem_spawn.sh"), "read line < \"$2\"; echo done > \"$1\"");

  gStringOutput err;
  {
    gRedirect r(gerr, err);
    ASSERT_EQ(System::Spawn((script + " \"" + marker + "\" \"" + fifo + "\"").c_str()), 0);
  }
  EXPECT_EQ(std::string(err.Text()), "");
  EXPECT_FALSE(Exists(marker));  // still waiting: Spawn did not wait
  EXPECT_EQ(System::ReapSpawned(), 1);
  ASSERT_TRUE(ReleaseThroughFifo(fifo));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (System::ReapSpawned() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(System::ReapSpawned(), 0);
  EXPECT_TRUE(Exists(marker));
  std::remove(marker.c_str());
  std::remove(fifo.c_str());
  std::remove(script.c_str());
}

// Waits until every spawned child has finished; false after the deadline.
bool AwaitSpawned() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (System::ReapSpawned() > 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(System, SpawnedChildReadsTheNullDeviceNotOurInput) {
  // Our standard input becomes a pipe holding a line: a child that
  // inherited it would read that line.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(write(pipeFds[1], "secret\n", 7), 7);
  close(pipeFds[1]);
  const int savedStdin = dup(STDIN_FILENO);
  ASSERT_GE(savedStdin, 0);
  ASSERT_EQ(dup2(pipeFds[0], STDIN_FILENO), STDIN_FILENO);
  close(pipeFds[0]);

  const std::string marker = TempPath("zem_spawn_stdin");
  std::remove(marker.c_str());
  const std::string script = WriteScript(
      TempPath("zem_spawn_stdin.sh"),
      "if read line; then echo \"read $line\"; else echo eof; fi > \"$1\"; "
      "readlink /proc/self/fd/0 >> \"$1\"");
  const int result = System::Spawn((script + " " + marker).c_str());
  const bool finished = AwaitSpawned();
  dup2(savedStdin, STDIN_FILENO);
  close(savedStdin);

  ASSERT_EQ(result, 0);
  ASSERT_TRUE(finished);
  std::ifstream in(marker);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // Not "eof" exactly: where the null device has been replaced by a
  // plain file, the child reads whatever that file holds, never our line.
  EXPECT_NE(first, "read secret");
  EXPECT_EQ(second, "/dev/null");
  std::remove(marker.c_str());
  std::remove(script.c_str());
}

TEST(System, SpawnReportsAProgramThatCannotStart) {
  const struct {
    const char *command, *message;
  } cases[] = {
      {"/nonexistent/zem-program -x", "System::Spawn: Error executing \"/nonexistent/zem-program -x\"\n"},
      {"   ", "System::Spawn: Error executing \"   \"\n"},
  };
  for (const auto &c : cases) {
    gStringOutput err;
    int result;
    {
      gRedirect r(gerr, err);
      result = System::Spawn(c.command);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::string(err.Text()), c.message);
  }
  EXPECT_EQ(System::ReapSpawned(), 0);
}

}  // namespace
