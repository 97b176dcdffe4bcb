#include "games/efgstatus.h"

namespace {

// Never interrupts; progress goes nowhere.
class QuietStatus : public gSilentStatus {
 public:
  using gSilentStatus::operator<<;
  void Get() const override {}
  void Reset() override {}
};

gStatus *installed = nullptr;

// Made on first use, so that it exists whenever a static constructor of
// another file polls it.
QuietStatus &Quiet() {
  static QuietStatus quiet;
  return quiet;
}

}  // namespace

gStatus &GameStatus() { return installed ? *installed : Quiet(); }

gStatus *SetGameStatus(gStatus *s) {
  gStatus *previous = installed;
  installed = s;
  return previous;
}
