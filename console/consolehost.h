#ifndef CONSOLE_CONSOLEHOST_H
#define CONSOLE_CONSOLEHOST_H

// The seams between the portable console and the program that hosts it.
//
// The console core (key queue, console view, window output, line input,
// command loop) includes no platform header. What it needs of its
// surroundings it reaches through three small interfaces:
//
//  gKeySource    where typed keys come from: the console view's key queue
//                in the window host, the terminal in the terminal host.
//  gConsoleSink  where the text of the standard output and error streams
//                goes: the console view, or the terminal's descriptors.
//  gConsoleHost  the platform: dispatching events while the console waits
//                for keys, the wait cursor around each statement, the view
//                if one exists yet, and ending the process.
//
// There is one host per process, installed with gSetConsoleHost before the
// console streams are written; with none installed, output is dropped and
// no key ever arrives (the input is at its end).

#include <cstddef>

// A key source hands out one key at a time, blocking until one is there.
class gKeySource {
 public:
  gKeySource() = default;
  gKeySource(const gKeySource &) = delete;
  gKeySource &operator=(const gKeySource &) = delete;
  virtual ~gKeySource();

  // The next key, waiting for one. Never a line feed. The code 255 means
  // the end of input (the end key, or the input closed for good).
  virtual char GetKey() = 0;
};

// The two streams that the console carries.
enum class gConsoleChannel { Output, Error };

// Receives the console's text. Control characters (carriage return, line
// feed, bell, backspace) are the sink's to interpret.
class gConsoleSink {
 public:
  gConsoleSink() = default;
  gConsoleSink(const gConsoleSink &) = delete;
  gConsoleSink &operator=(const gConsoleSink &) = delete;
  virtual ~gConsoleSink();

  // Writes the len bytes at text (which need not end in NUL).
  virtual void Write(gConsoleChannel channel, const char *text, size_t len) = 0;
};

class gConsoleHost {
 public:
  gConsoleHost() = default;
  gConsoleHost(const gConsoleHost &) = delete;
  gConsoleHost &operator=(const gConsoleHost &) = delete;
  virtual ~gConsoleHost();

  // Dispatches the pending events, or blocks until one arrives and
  // dispatches it. Returns false when the event was the request to quit.
  virtual bool Pump() = 0;
  // The wait cursor: begun before a statement runs, ended whenever the
  // console waits for keys.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // The console's view, or null while none exists; text written then is
  // dropped.
  virtual gConsoleSink *View() = 0;
  // Ends the process with the given status; does not return.
  [[noreturn]] virtual void Exit(int status) = 0;
};

// Installs host as the process's console host (null: none) and returns the
// previous one.
gConsoleHost *gSetConsoleHost(gConsoleHost *host);
gConsoleHost *gGetConsoleHost();

// Dispatches events until none is pending, waiting for one when the queue is
// empty; a request to quit ends the process through the host with status 0.
// Does nothing without a host.
void PumpPendingMessages();

#endif  // CONSOLE_CONSOLEHOST_H
