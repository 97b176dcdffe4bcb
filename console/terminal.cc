#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "foundation/gflush.h"
#include "language/zemstatus.h"

namespace {

constexpr char EndKey = static_cast<char>(255);
// How long the rest of an escape sequence split over two reads may take.
constexpr int SequenceWaitMs = 100;
// Held output beyond this is written at once, whatever the line or
// statement, so that a long listing does not pile up in memory.
constexpr size_t HeldLimit = 64 * 1024;

// The terminal whose held output gFlushOutput writes: the newest one.
gTerminal *holder = nullptr;

void FlushHolder() {
  if (holder) holder->Flush();
}

// What the signal handlers need; one terminal per process has them. The
// handlers only read the modes and store flags.
struct TerminalState {
  int fd = -1;
  struct termios user {};
  struct termios raw {};
  volatile sig_atomic_t rawOn = 0;
  volatile sig_atomic_t quit = 0;
  int wake[2] = {-1, -1};  // written by the quit handler, polled with the keys
};

TerminalState state;
bool handlersInstalled = false;

const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction previousFatal[sizeof fatalSignals / sizeof fatalSignals[0]];

void RestoreUserMode() {
  if (state.rawOn && state.fd >= 0) {
    tcsetattr(state.fd, TCSANOW, &state.user);
    state.rawOn = 0;
  }
}

void OnFatal(int sig) {
  const int saved = errno;
  RestoreUserMode();
  for (size_t i = 0; i < sizeof fatalSignals / sizeof fatalSignals[0]; ++i)
    if (fatalSignals[i] == sig) sigaction(sig, &previousFatal[i], nullptr);
  errno = saved;
  // The handler runs with SA_NODEFER, so this reaches the previous handling
  // at once; a fault that returns here faults again into it.
  raise(sig);
}

void OnQuit(int sig) {
  const int saved = errno;
  if (state.quit) {
    // The second request: end now, whatever runs.
    RestoreUserMode();
    signal(sig, SIG_DFL);
    raise(sig);
  }
  state.quit = 1;
  // A statement that is running stops at its next poll.
  if (!state.rawOn) gzemStatus.SetInterrupt();
  if (state.wake[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(state.wake[1], &byte, 1);
  }
  errno = saved;
}

void OnContinue(int) {
  if (state.rawOn && state.fd >= 0) tcsetattr(state.fd, TCSANOW, &state.raw);
}

void OnSuspend(int) {
  const int saved = errno;
  const bool wasRaw = state.rawOn;
  if (wasRaw) tcsetattr(state.fd, TCSANOW, &state.user);
  // Stop as the default action would, then come back here on SIGCONT.
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  struct sigaction action {};
  action.sa_handler = OnSuspend;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
  if (wasRaw) tcsetattr(state.fd, TCSANOW, &state.raw);
  errno = saved;
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction *previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, previous);
}

// Writes all len bytes, going on after interruptions and short writes.
void WriteAll(int fd, const char *p, size_t len) {
  while (len > 0) {
    ssize_t n = write(fd, p, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed or failing output: the text is lost, not the run
    }
    p += n;
    len -= static_cast<size_t>(n);
  }
}

}  // namespace

gTerminal::gTerminal(int in_, int out_, int err_)
    : in(in_),
      out(out_),
      err(err_),
      inputIsTerminal(isatty(in_) != 0),
      outputIsTerminal(isatty(out_) != 0),
      errorIsTerminal(isatty(err_) != 0),
      previousHolder(holder),
      previousFlush(gSetOutputFlush(FlushHolder)) {
  holder = this;
  if (inputIsTerminal && state.fd < 0) {
    state.fd = in;
    tcgetattr(in, &state.user);
  }
}

gTerminal::~gTerminal() {
  Flush();
  if (holder == this) {
    holder = previousHolder;
    gSetOutputFlush(previousFlush);
  }
  if (state.fd == in) {
    RestoreUserMode();
    state.fd = -1;
  }
}

void gTerminal::InstallSignalHandlers() {
  if (handlersInstalled || !inputIsTerminal) return;
  handlersInstalled = true;
  if (pipe(state.wake) == 0) {
    fcntl(state.wake[0], F_SETFL, O_NONBLOCK);
    fcntl(state.wake[1], F_SETFL, O_NONBLOCK);
    fcntl(state.wake[0], F_SETFD, FD_CLOEXEC);
    fcntl(state.wake[1], F_SETFD, FD_CLOEXEC);
  }
  for (size_t i = 0; i < sizeof fatalSignals / sizeof fatalSignals[0]; ++i)
    Install(fatalSignals[i], OnFatal, SA_NODEFER, &previousFatal[i]);
  Install(SIGTERM, OnQuit, 0);
  Install(SIGHUP, OnQuit, 0);
  Install(SIGTSTP, OnSuspend, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
  std::atexit(RestoreUserMode);
}

void gTerminal::BeginWaitCursor() {
  Flush();
  if (state.fd == in) RestoreUserMode();
  // A request to quit that came while the keys of this statement were
  // being read (the terminal raw, so no interrupt was raised): the
  // statement does not start. From here on the request interrupts it.
  if (state.quit) Exit(0);
}

void gTerminal::EndWaitCursor() {
  Flush();
  if (state.fd != in || state.rawOn) return;
  struct termios mode;
  if (tcgetattr(in, &mode) != 0) return;
  state.user = mode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  state.raw = mode;
  // Set before the change, so that a signal arriving in between restores.
  state.rawOn = 1;
  if (tcsetattr(in, TCSANOW, &mode) != 0) state.rawOn = 0;
}

void gTerminal::Exit(int status) {
  Flush();
  if (state.fd == in) RestoreUserMode();
  std::exit(status);
}

bool gTerminal::Pump() {
  Flush();
  for (;;) {
    if (state.quit) return false;
    struct pollfd fds[2] = {{in, POLLIN, 0}, {state.wake[0], POLLIN, 0}};
    int r = poll(fds, state.wake[0] >= 0 ? 2 : 1, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return true;  // the read that follows reports the failure
    }
    if (state.quit) return false;
    if (fds[0].revents) return true;
  }
}

char gTerminal::GetKey() {
  EndWaitCursor();
  for (;;) {
    if (head < ready.size()) return ready[head++];
    ready.clear();
    head = 0;
    if (ended) return EndKey;
    if (!Pump()) Exit(0);
    ReadKeys();
  }
}

void gTerminal::ReadKeys() {
  unsigned char buf[256];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      if (state.quit) return;
      continue;
    }
    if (n <= 0) {
      ended = true;
      ready += EndKey;
      return;
    }
    for (ssize_t i = 0; i < n; ++i) Translate(buf[i]);
    if (sequence.empty()) return;
    // A sequence split over two reads: its rest comes at once or never (a
    // lone Escape key), and is dropped then.
    struct pollfd fd = {in, POLLIN, 0};
    if (poll(&fd, 1, SequenceWaitMs) <= 0) {
      sequence.clear();
      return;
    }
  }
}

void gTerminal::Translate(unsigned char byte) {
  if (sequence.empty()) {
    switch (byte) {
      case 27: sequence += static_cast<char>(27); break;
      case 4: ended = true; ready += EndKey; break;  // Ctrl-D
      case 127: ready += '\b'; break;                // Backspace
      case '\n': break;                              // the view drops LF
      case 255: break;                               // only Ctrl-D ends
      default: ready += static_cast<char>(byte); break;
    }
    return;
  }
  sequence += static_cast<char>(byte);
  if (sequence.size() == 2) {
    // ESC [ and ESC O open sequences; ESC and anything else is Alt+key.
    if (byte != '[' && byte != 'O') sequence.clear();
    return;
  }
  if (sequence[1] == 'O') {
    // SS3: the arrows in the application cursor mode, F1 to F4, ...
    if (byte >= 'A' && byte <= 'D') ready += std::string("\033[") + static_cast<char>(byte);
    sequence.clear();
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F && sequence.size() < 32) return;  // parameters
  if (byte >= 0x40 && byte <= 0x7E) {
    const std::string body = sequence.substr(2);
    if (body == "A" || body == "B" || body == "C" || body == "D" || body == "3~")
      ready += "\033[" + body;
  }
  // Anything else (a final byte of another key, a broken sequence) is
  // dropped whole.
  sequence.clear();
}

void gTerminal::Write(gConsoleChannel channel, const char *text, size_t len) {
  const bool toError = channel == gConsoleChannel::Error;
  const int fd = toError ? err : out;
  const bool tty = toError ? errorIsTerminal : outputIsTerminal;
  // The other channel's text goes first, so that the order stays; so does
  // text written through the C library since the last write here (a
  // solver's report on stdout), which comes after what is held.
  if (fd != heldFd || __fpending(stdout) > 0 || __fpending(stderr) > 0) {
    Flush();
    heldFd = fd;
  }
  bool lineEnd = false;
  for (size_t i = 0; i < len; ++i) {
    const char c = text[i];
    if (c == '\a') continue;
    if (c == '\r' && tty) {
      held += "\r\033[K";
      continue;
    }
    if (c == '\n') lineEnd = true;
    held += c;
  }
  if ((lineEnd && tty) || held.size() >= HeldLimit) Flush();
}

void gTerminal::Flush() {
  WriteAll(heldFd, held.data(), held.size());
  held.clear();
  // What the C library holds for the same descriptors was written after
  // the held text (Write lets none of it wait behind new text).
  std::fflush(stdout);
  std::fflush(stderr);
}
