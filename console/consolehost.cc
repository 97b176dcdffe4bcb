#include "console/consolehost.h"

gKeySource::~gKeySource() = default;
gConsoleSink::~gConsoleSink() = default;
gConsoleHost::~gConsoleHost() = default;

namespace {
gConsoleHost *theHost = nullptr;
}  // namespace

gConsoleHost *gSetConsoleHost(gConsoleHost *host) {
  gConsoleHost *previous = theHost;
  theHost = host;
  return previous;
}

gConsoleHost *gGetConsoleHost() { return theHost; }

void PumpPendingMessages() {
  if (!theHost) return;
  // The host's Pump dispatches everything that is pending, or blocks for
  // one event when nothing is; either way one call is a full round.
  if (!theHost->Pump()) theHost->Exit(0);
}
