#ifndef LANGUAGE_ZEMSTATUS_H
#define LANGUAGE_ZEMSTATUS_H

// The interpreter's status and signal objects and the exceptions of the
// language.
//
// One gZEMStatus, gzemStatus, is handed to every computation the language
// starts; the interpreter polls it at function calls and loop iterations and
// resets it after every statement. The one gZEMSignal, gzemSignal, installs
// the handler of the interrupt signal (Ctrl-C). That handler sets the
// interrupt flags of both objects, so a pending interrupt makes the next poll
// of the status object throw gSignalBreak: long computations stop, and the
// solver built-ins return what they found so far.
//
// The flags are volatile sig_atomic_t because the handler writes them
// asynchronously; the handler does nothing but store to them.

#include <csignal>

#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"

// The run-time error of the language; the statement driver prints it after
// "ERROR: ".
class zemRuntimeError : public gException {
 public:
  explicit zemRuntimeError(const gText &text) : message(text) {}
  gText Message() const override { return message; }

 private:
  gText message;
};

// Ends the program with the given exit status; every part of the
// interpreter lets it pass.
class zemQuitOccurred : public gException {
 public:
  explicit zemQuitOccurred(int exitStatus = 0) : status(exitStatus) {}
  gText Message() const override { return "Quit expression executed"; }
  int Status() const { return status; }

 private:
  int status;
};

// The interpreter's status object: its progress side writes nothing.
class gZEMStatus : public gSilentStatus {
 public:
  // Called at every poll, before the interrupt flag is read: a host with
  // events of its own (a window) handles them there while a statement runs,
  // and may request an interrupt. It must not run statements.
  using PollHook = void (*)();

  gZEMStatus() = default;
  gZEMStatus(const gZEMStatus &) = delete;
  gZEMStatus &operator=(const gZEMStatus &) = delete;

  // Runs the poll hook, then throws gSignalBreak while an interrupt is
  // pending; does not clear it.
  void Get() const override;
  // Installs hook (null: none) and returns the previous one.
  PollHook SetPollHook(PollHook hook);
  void Reset() override { interrupt = 0; }
  // Requests an interrupt, as the interrupt signal does.
  void SetInterrupt() { interrupt = 1; }
  bool Interrupted() const { return interrupt != 0; }
  using gSilentStatus::operator<<;

 private:
  friend void zemInterruptHandler(int);

  volatile std::sig_atomic_t interrupt = 0;
  PollHook pollHook = nullptr;
};

// Installs the interrupt handler while it exists; the handler stays in force
// for every later interrupt. Its own flag is set by the handler too.
class gZEMSignal : public gSignal {
 public:
  gZEMSignal();
  // Puts back the handling the interrupt signal had before.
  ~gZEMSignal() override;
  gZEMSignal(const gZEMSignal &) = delete;
  gZEMSignal &operator=(const gZEMSignal &) = delete;

  void Get() const override;
  void Reset() override { interrupt = 0; }

 private:
  friend void zemInterruptHandler(int);

  volatile std::sig_atomic_t interrupt = 0;
  struct sigaction previous;
  bool installed = false;
};

// The handler of the interrupt signal: sets the flags of gzemStatus and
// gzemSignal.
void zemInterruptHandler(int);

extern gZEMStatus gzemStatus;
extern gZEMSignal gzemSignal;
// The status object as the interpreter and the solver built-ins see it.
extern gStatus &gstatus;

#endif  // LANGUAGE_ZEMSTATUS_H
