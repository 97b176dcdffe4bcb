#ifndef CONSOLE_TERMINAL_H
#define CONSOLE_TERMINAL_H

// gTerminal: the console host of the terminal program, its key source and
// its output sink, over three file descriptors (normally 0, 1 and 2).
//
// Keys: while the console waits for keys (between the end and the next
// begin of the "wait cursor"), an input terminal is in raw mode: no
// canonical input, no echo, carriage return untranslated; the signal keys
// stay, so Ctrl-C and Ctrl-Z work; output processing stays. Statements, and
// the commands they start, run with the terminal as the user had it. Only
// what the window view would queue is passed on: printable characters and
// other bytes, Enter as CR, Backspace (DEL from the terminal) as BS, control
// letters, and the arrows and Delete as the view's escape sequences. Every
// other terminal sequence (Home, End, PgUp, function keys, Alt+key) is
// dropped whole. Ctrl-D, the end of the input and a read error give the end
// key 255; a byte 255 from the terminal itself is dropped.
//
// Output: standard output goes to the output descriptor, standard error to
// the error descriptor. Text is held and written with one system call: on a
// terminal at each line end, elsewhere when a statement ends; in any case
// before the other channel is written, before keys or the standard input
// are read, before a shell command runs (gFlushOutput), when much is held,
// and on the way out. So the two channels stay in the order written. On a
// terminal, LF starts a new line, CR returns to the line's start and erases
// to its end, BS moves left without erasing; BEL is dropped everywhere (the
// view ignores it too). Whether a descriptor is a terminal is asked once.
//
// Invariant: the input terminal is in raw mode exactly while rawOn is set;
// the mode the user had is put back on every way out (destruction, Exit,
// fatal signals, SIGTERM and SIGHUP) once the signal handlers are
// installed, and raw mode comes back after a suspend and resume.

#include <string>

#include "console/consolehost.h"

class gTerminal : public gConsoleHost, public gConsoleSink, public gKeySource {
 public:
  gTerminal(int in = 0, int out = 1, int err = 2);
  // Writes what is held and puts the user's terminal mode back.
  ~gTerminal() override;

  // Whether the input descriptor is a terminal.
  bool InputIsTerminal() const { return inputIsTerminal; }

  // Makes this terminal the one that the process's signal handlers restore:
  // fatal signals put the mode back and then take their previous course;
  // SIGTERM and SIGHUP count as the request to quit (a statement running
  // then is interrupted at its next poll; a second one ends the process at
  // once); SIGTSTP and SIGCONT leave and re-enter raw mode. Once per
  // process.
  void InstallSignalHandlers();

  char GetKey() override;
  void Write(gConsoleChannel channel, const char *text, size_t len) override;
  // Writes the text held for either channel.
  void Flush();

  // Waits until a key can be read or the request to quit has come; false
  // for the request to quit.
  bool Pump() override;
  // The user's terminal mode, for the statement about to run; once the
  // request to quit has come, the process ends instead (status 0).
  void BeginWaitCursor() override;
  // Raw mode, for reading keys; the user's mode is taken afresh first, so
  // that a change a statement made (stty) stays.
  void EndWaitCursor() override;
  gConsoleSink *View() override { return this; }
  // Puts the user's mode back and ends the process with status.
  [[noreturn]] void Exit(int status) override;

 private:
  // Reads what the terminal has sent and turns it into keys.
  void ReadKeys();
  // Feeds one byte to the sequence decoder.
  void Translate(unsigned char byte);

  int in, out, err;
  bool inputIsTerminal, outputIsTerminal, errorIsTerminal;
  std::string held;      // text for heldFd not yet written
  int heldFd = -1;
  gTerminal *previousHolder;
  void (*previousFlush)();
  std::string ready;     // decoded keys not yet handed out
  size_t head = 0;
  std::string sequence;  // an escape sequence being decoded
  bool ended = false;
};

#endif  // CONSOLE_TERMINAL_H
