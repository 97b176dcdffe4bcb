#include "language/zemstatus.h"

// Both objects are built at static initialisation. The status object is
// defined first so that it is complete before the handler that writes it is
// installed, and destroyed after the handler is removed.
gZEMStatus gzemStatus;
gZEMSignal gzemSignal;
gStatus &gstatus = gzemStatus;

void zemInterruptHandler(int) {
  gzemSignal.interrupt = 1;
  gzemStatus.interrupt = 1;
}

void gZEMStatus::Get() const {
  if (pollHook) pollHook();
  if (interrupt) throw gSignalBreak();
}

gZEMStatus::PollHook gZEMStatus::SetPollHook(PollHook hook) {
  PollHook previous = pollHook;
  pollHook = hook;
  return previous;
}

gZEMSignal::gZEMSignal() {
  struct sigaction action {};
  action.sa_handler = zemInterruptHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed = sigaction(SIGINT, &action, &previous) == 0;
}

gZEMSignal::~gZEMSignal() {
  if (installed) sigaction(SIGINT, &previous, nullptr);
}

void gZEMSignal::Get() const {
  if (interrupt) throw gSignalBreak();
}
