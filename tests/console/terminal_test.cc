#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "foundation/gflush.h"

namespace {

// A pseudo-terminal: the test plays the user at the master side, the
// terminal host reads and writes the slave side.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
  }
  void TearDown() override {
    close(slave);
    close(master);
  }
  void Type(const std::string &keys) {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // What the terminal shows: everything written to the slave so far.
  std::string Screen() {
    std::string text;
    char buf[256];
    struct pollfd fd = {master, POLLIN, 0};
    while (poll(&fd, 1, 50) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    return text;
  }
  tcflag_t LocalFlags() {
    struct termios mode;
    tcgetattr(slave, &mode);
    return mode.c_lflag;
  }
  int master = -1, slave = -1;
};

TEST_F(Pty, RawOnlyWhileWaitingForKeys) {
  const tcflag_t before = LocalFlags();
  ASSERT_TRUE(before & ICANON);
  {
    gTerminal terminal(slave, slave, slave);
    ASSERT_TRUE(terminal.InputIsTerminal());
    Type("x");
    EXPECT_EQ(terminal.GetKey(), 'x');
    EXPECT_FALSE(LocalFlags() & ICANON);
    EXPECT_FALSE(LocalFlags() & ECHO);
    EXPECT_TRUE(LocalFlags() & ISIG);
    terminal.BeginWaitCursor();  // a statement runs
    EXPECT_EQ(LocalFlags(), before);
    terminal.EndWaitCursor();
    EXPECT_FALSE(LocalFlags() & ICANON);
  }
  // Destruction puts the user's mode back.
  EXPECT_EQ(LocalFlags(), before);
}

TEST_F(Pty, KeysAsTheViewQueuesThem) {
  gTerminal terminal(slave, slave, slave);
  terminal.EndWaitCursor();
  // Enter (CR), Backspace (DEL), Ctrl-R, the arrows (also in application
  // mode), Delete; Home, End, PgUp, F1, F5, Ctrl+Right, Alt+x and a lone
  // byte 255 are dropped; LF is dropped as the view drops it.
  Type(std::string("a\r\x7f\x12") + "\033[A\033[B\033[C\033[D\033OA\033[3~" +
       "\033[H\033[F\033[5~\033OP\033[15~\033[1;5C\033x\xff\n" + "b\x04");
  std::string keys;
  for (;;) {
    char c = terminal.GetKey();
    if (static_cast<unsigned char>(c) == 255) break;
    keys += c;
  }
  EXPECT_EQ(keys, std::string("a\r\b\x12") + "\033[A\033[B\033[C\033[D\033[A\033[3~" + "b");
  // After Ctrl-D the input stays ended.
  EXPECT_EQ(static_cast<unsigned char>(terminal.GetKey()), 255);
}

TEST_F(Pty, SequenceSplitOverTwoReads) {
  gTerminal terminal(slave, slave, slave);
  terminal.EndWaitCursor();
  Type("\033");
  // The rest arrives while the first read is decoded.
  Type("[Dz");
  EXPECT_EQ(terminal.GetKey(), '\033');
  EXPECT_EQ(terminal.GetKey(), '[');
  EXPECT_EQ(terminal.GetKey(), 'D');
  EXPECT_EQ(terminal.GetKey(), 'z');
}

TEST_F(Pty, OutputInterpretsControls) {
  gTerminal terminal(slave, slave, slave);
  const char text[] = "ab\a\bc\rd\n";
  terminal.Write(gConsoleChannel::Output, text, sizeof text - 1);
  // Output processing turns LF into CR LF; CR erases to the line's end.
  EXPECT_EQ(Screen(), "ab\bc\r\033[Kd\r\n");
}

TEST_F(Pty, EndOfTerminalInputEndsKeys) {
  gTerminal terminal(slave, slave, slave);
  terminal.EndWaitCursor();
  close(master);
  master = -1;
  EXPECT_EQ(static_cast<unsigned char>(terminal.GetKey()), 255);
  master = open("/dev/null", O_RDONLY);  // for TearDown
}

TEST_F(Pty, OutputHeldUntilTheLineEnds) {
  gTerminal terminal(slave, slave, slave);
  terminal.EndWaitCursor();  // raw: typed keys are not echoed
  terminal.Write(gConsoleChannel::Output, "ab", 2);
  terminal.Write(gConsoleChannel::Output, "c", 1);
  EXPECT_EQ(Screen(), "");
  terminal.Write(gConsoleChannel::Output, "d\ne", 3);
  EXPECT_EQ(Screen(), "abcd\r\ne");
  // A prompt without a line end shows before keys are read.
  terminal.Write(gConsoleChannel::Output, "> ", 2);
  EXPECT_EQ(Screen(), "");
  Type("k");
  EXPECT_EQ(terminal.GetKey(), 'k');
  EXPECT_EQ(Screen(), "> ");
}

// Reads what a pipe holds now, without waiting for more.
std::string Drain(int fd) {
  std::string text;
  char buf[256];
  struct pollfd p = {fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

TEST(TerminalPipe, OutputHeldUntilTheStatementEnds) {
  int outs[2], errs[2];
  ASSERT_EQ(pipe(outs), 0);
  ASSERT_EQ(pipe(errs), 0);
  {
    gTerminal terminal(-1, outs[1], errs[1]);
    terminal.Write(gConsoleChannel::Output, "1\n", 2);
    terminal.Write(gConsoleChannel::Output, "2\n", 2);
    EXPECT_EQ(Drain(outs[0]), "");
    // The error line comes after what was written before it.
    terminal.Write(gConsoleChannel::Error, "E\n", 2);
    EXPECT_EQ(Drain(outs[0]), "1\n2\n");
    EXPECT_EQ(Drain(errs[0]), "");
    terminal.Write(gConsoleChannel::Output, "3\n", 2);
    EXPECT_EQ(Drain(errs[0]), "E\n");
    // Before a shell command or a read of the standard input.
    gFlushOutput();
    EXPECT_EQ(Drain(outs[0]), "3\n");
    terminal.Write(gConsoleChannel::Output, "4\n", 2);
    terminal.BeginWaitCursor();
    EXPECT_EQ(Drain(outs[0]), "4\n");
    terminal.Write(gConsoleChannel::Output, "5", 1);
    terminal.EndWaitCursor();
    EXPECT_EQ(Drain(outs[0]), "5");
    terminal.Write(gConsoleChannel::Error, "6", 1);
  }
  // And on the way out.
  EXPECT_EQ(Drain(errs[0]), "6");
  // With no terminal left, nothing is held and the flush does nothing.
  gFlushOutput();
  for (int fd : {outs[0], outs[1], errs[0], errs[1]}) close(fd);
}

TEST(TerminalPipe, LongOutputIsNotHeldWhole) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  gTerminal terminal(-1, fds[1], fds[1]);
  const std::string line(1000, 'x');
  for (int i = 0; i < 200; ++i) terminal.Write(gConsoleChannel::Output, line.data(), line.size());
  EXPECT_GT(Drain(fds[0]).size(), 100000u);
  terminal.Flush();
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalPipe, OutputToAPipeIsPlain) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    gTerminal terminal(fds[0], fds[1], fds[1]);
    EXPECT_FALSE(terminal.InputIsTerminal());
    terminal.EndWaitCursor();  // no terminal: nothing to change
    const char text[] = "x\a\r\by\n";
    terminal.Write(gConsoleChannel::Error, text, sizeof text - 1);
  }
  close(fds[1]);
  char buf[64];
  ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "x\r\by\n");
}

}  // namespace
