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
#include <vector>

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

// The game as its file text, which shows every node, set and action.
std::string Text(FullEfg &game) {
  gStringOutput out;
  game.WriteEfgFile(out, 6);
  return static_cast<const char *>(out.Text());
}

int NodeCount(const FullEfg &game) {
  std::vector<Node *> stack{game.RootNode()};
  int count = 0;
  while (!stack.empty()) {
    Node *n = stack.back();
    stack.pop_back();
    ++count;
    for (int i = 1; i <= n->NumChildren(); ++i) stack.push_back(n->GetChild(i));
  }
  return count;
}

// Every member of a set has one child per action of the set, every child
// knows its parent, and every nonterminal node is a member of its set.
bool Consistent(const FullEfg &game) {
  std::vector<Node *> stack{game.RootNode()};
  while (!stack.empty()) {
    Node *n = stack.back();
    stack.pop_back();
    Infoset *s = n->GetInfoset();
    if (!s) {
      if (n->NumChildren() != 0) return false;
      continue;
    }
    if (n->NumChildren() != s->NumActions()) return false;
    bool member = false;
    for (int i = 1; i <= s->NumMembers(); ++i) member = member || s->GetMember(i) == n;
    if (!member) return false;
    for (int i = 1; i <= n->NumChildren(); ++i) {
      if (n->GetChild(i)->GetParent() != n) return false;
      stack.push_back(n->GetChild(i));
    }
  }
  return true;
}

// Edits that add nodes to the tree: each failing run leaves the game as it
// was and nothing behind; the run that succeeds makes the edit.
TEST(MemoryFailure, TreeEditsAddAllTheirNodesOrNone) {
  struct Case {
    const char *what;
    std::function<void(FullEfg &)> edit;
    int nodesAdded;  // by the successful edit
  };
  // Player 2's set has two members: its edits change two nodes at once.
  auto facing = [](FullEfg &g) { return g.GetPlayer(2)->GetInfoset(1); };
  const Case cases[] = {
      {"append an action", [&](FullEfg &g) { g.InsertAction(facing(g)); }, 2},
      {"insert an action first",
       [&](FullEfg &g) { g.InsertAction(facing(g), facing(g)->GetAction(1)); },
       2},
      {"insert a move above a move",
       [&](FullEfg &g) { g.InsertMove(facing(g), g.RootNode()->GetChild(1)); },
       2},
      {"insert a move above the root", [&](FullEfg &g) { g.InsertMove(facing(g), g.RootNode()); },
       2},
      {"give a terminal node a move",
       [&](FullEfg &g) { g.AddMove(facing(g), g.RootNode()->GetChild(1)->GetChild(2)); },
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const auto game = efgtest::Load("poker.efg");
    ASSERT_TRUE(game);
    const std::string before = Text(*game);
    const int nodes = NodeCount(*game);
    long blocks = 0;
    const int failures = failingnew::FailUntilDone(
        [&] {
          blocks = failingnew::live;
          c.edit(*game);
        },
        [&](int n) {
          const long left = failingnew::live - blocks;  // before the trace allocates
          SCOPED_TRACE(testing::Message() << "allocation " << n << " failed");
          EXPECT_EQ(left, 0);
          EXPECT_TRUE(Consistent(*game));
          EXPECT_EQ(NodeCount(*game), nodes);
          EXPECT_EQ(Text(*game), before);
          return left == 0 && Text(*game) == before;
        });
    EXPECT_GE(failures, 2);
    EXPECT_TRUE(Consistent(*game));
    EXPECT_EQ(NodeCount(*game), nodes + c.nodesAdded);
  }
}

}  // namespace
