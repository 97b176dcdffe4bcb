#ifndef TESTS_SUPPORT_ZEMMACHINE_H
#define TESTS_SUPPORT_ZEMMACHINE_H

// The machine as zem builds it, for the tests of the built-in libraries,
// the console and the benchmarks: made from zem's own list of built-in
// libraries (ZemBuiltins(), in its start-up order), installed as gJorvel
// while it lives, with the status object reset on the way in and out.
// Header only: whoever includes it links zem_builtins, which the support
// library itself does not, so that the language's tests stand without it.

#include <gtest/gtest.h>

#include "console/main/zembuiltins.h"
#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/zemstatus.h"

class ZemMachine {
 public:
  ZemMachine() : m(gin, gout, gerr, ZemBuiltins()), previous(gJorvel) {
    gJorvel = &m;
    gzemStatus.Reset();
  }
  ~ZemMachine() {
    gJorvel = previous;
    gzemStatus.Reset();
  }
  ZemMachine(const ZemMachine &) = delete;
  ZemMachine &operator=(const ZemMachine &) = delete;

  Jorvel m;

 private:
  Jorvel *previous;
};

// A test fixture holding the machine as zem builds it, as m.
class ZemMachineTest : public ::testing::Test, protected ZemMachine {};

#endif  // TESTS_SUPPORT_ZEMMACHINE_H
