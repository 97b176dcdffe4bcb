// Running out of memory while a support or basis value is made: every
// allocation fails in turn, from the payload's own copy through the value's
// cell or shared record to the game's count entry. The value owns its
// payload from the start, so each failure leaves nothing behind (the block
// count here, the sanitizer build's leak checker as well) and goes on.

#include <gtest/gtest.h>

#include <memory>

#include "games/efbasis.h"
#include "games/efg.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "support/failingnew.h"

namespace {

// A fresh game each run, so that its count entry is made (and can fail) each
// time; the last value carrying it deletes it.
TEST(MemoryFailure, NewValuesLoseNothing) {
  EXPECT_GT(failingnew::FailEachAllocation([] {
              auto game = std::make_unique<FullEfg>();
              Portion *value = new EfBasisPortion(new EFBasis(*game));
              game.release();
              delete value;
            }),
            3);
  gArray<int> dim(2);
  dim[1] = 2;
  dim[2] = 3;
  EXPECT_GT(failingnew::FailEachAllocation([&dim] {
              auto game = std::make_unique<Nfg>(dim);
              Portion *value = new NfSupportPortion(new NFSupport(*game));
              game.release();
              delete value;
            }),
            3);
}

}  // namespace
