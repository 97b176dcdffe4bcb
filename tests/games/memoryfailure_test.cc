// Running out of memory while a game or a form of it is built or edited:
// every allocation of the work fails in turn. A constructor that fails
// leaves nothing behind (the block count here, the sanitizer build's leak
// checker as well) and lets the failure go on; an edit that fails leaves the
// game as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "games/efg_files.h"
#include "games/efsupport.h"
#include "games/nfg.h"
#include "games/sfg.h"
#include "support/failingnew.h"

namespace {

Nfg *LoadNfg(const std::string &name) {
  std::ifstream f(std::string(ZEM_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  gStringInput in(s.str().c_str());
  Nfg *game = nullptr;
  ReadNfgFile(in, game);
  return game;
}

TEST(MemoryFailure, GameConstructorsLeakNothing) {
  const std::unique_ptr<Nfg> pennies(LoadNfg("matching_pennies.nfg"));
  const auto poker = efgtest::Load("poker.efg");
  const auto entry = efgtest::Load("entry.efg");
  ASSERT_TRUE(pennies && poker && entry);
  ASSERT_GT(pennies->NumOutcomes(), 0);
  Node *market = entry->RootNode()->GetChild(2);
  ASSERT_TRUE(market->GetInfoset());
  gArray<int> dim(3);
  dim[1] = 2;
  dim[2] = 3;
  dim[3] = 2;
  const EFSupport pokerSupport(*poker);

  struct Case {
    const char *what;
    std::function<void()> build;
  };
  const Case cases[] = {
      {"new normal form", [&] { Nfg g(dim); }},
      {"copy of a normal form", [&] { Nfg g(*pennies); }},
      {"copy of an extensive form", [&] { FullEfg g(*poker, nullptr); }},
      {"copy of a subgame", [&] { FullEfg g(*entry, market); }},
      {"sequence form", [&] { Sfg s(pokerSupport); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(failingnew::FailEachAllocation(c.build), 2);
  }
}

// A chance set that cannot take one more action keeps its actions and its
// probabilities in step. The set grows from one action to five, so that its
// lists run out of room on the way.
TEST(MemoryFailure, ChanceSetTakesAnActionWithItsProbabilityOrNeither) {
  FullEfg game;
  Infoset *s = game.NewInfoset(game.Chance(), 1);
  const auto *chance = static_cast<const ChanceInfoset *>(s);
  int failures = 0;
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(testing::Message() << "from " << k << " actions");
    auto unchanged = [&](int) {
      EXPECT_EQ(s->NumActions(), k);
      EXPECT_EQ(chance->ChanceProbs().Length(), k);
      return s->NumActions() == k;
    };
    failures += failingnew::FailUntilDone([&] { game.InsertAction(s); }, unchanged);
    ASSERT_EQ(s->NumActions(), k + 1);
    EXPECT_EQ(chance->ChanceProbs().Length(), k + 1);
    EXPECT_EQ(s->GetAction(k + 1)->GetNumber(), k + 1);
    EXPECT_EQ(chance->GetChanceProb(k + 1), gNumber(0));
  }
  // Besides the four actions, a list grew at least once: its growth failed
  // too, both before the probability went in and after.
  EXPECT_GE(failures, 6);
}

}  // namespace
