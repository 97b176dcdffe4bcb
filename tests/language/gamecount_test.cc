// Game reference counts: a game lives while some value that is no
// reference copy carries it. The sanitizer build's leak check shows that the
// last value deletes the game, and its use-after-free check that no value
// deletes it early.

#include <memory>

#include <gtest/gtest.h>

#include "games/efg.h"
#include "games/nfg.h"
#include "language/jorvel.h"
#include "language/portion.h"

namespace {

// A value that carries a game of either form, like the game values do.
class GameHolder : public Portion {
 public:
  explicit GameHolder(Nfg *g) { SetGame(g); }
  explicit GameHolder(Efg *g) { SetGame(g); }
  void Move(Nfg *g) { SetGame(g); }
  void Move(Efg *g) { SetGame(g); }

  PortionSpec Spec() const override { return PortionSpec(porNUMBER); }
  gText OutputString() const override { return "(holder)"; }
  Portion *ValCopy() const override { return nullptr; }
  Portion *RefCopy() const override { return nullptr; }
  bool IsReference() const override { return false; }
};

Nfg *NewNfg() {
  gArray<int> dim(2);
  dim[1] = 2;
  dim[2] = 3;
  return new Nfg(dim);
}

TEST(GameCount, TwoValuesOnOneGame) {
  Nfg *n = NewNfg();
  auto *a = new GameHolder(n);
  auto *b = new GameHolder(n);
  EXPECT_EQ(Jorvel::GameRefCount(n), 2);
  EXPECT_EQ(a->Game(), n);
  EXPECT_FALSE(a->GameIsEfg());
  delete a;
  EXPECT_EQ(Jorvel::GameRefCount(n), 1);
  EXPECT_EQ(n->NumPlayers(), 2);  // still alive
  b->Move(n);                     // the same game: nothing moves
  EXPECT_EQ(Jorvel::GameRefCount(n), 1);
  delete b;  // the last one: the game goes
  // The entry stays, back at 0, for whatever game comes at that address.
  EXPECT_EQ(Jorvel::GameRefCount(n), 0);
}

TEST(GameCount, MovingTheOnlyHolderDeletesTheOldGame) {
  auto *first = new FullEfg;
  auto *second = new FullEfg;
  GameHolder h(static_cast<Efg *>(first));
  EXPECT_TRUE(h.GameIsEfg());
  EXPECT_EQ(Jorvel::GameRefCount(first), 1);
  h.Move(static_cast<Efg *>(second));
  EXPECT_EQ(Jorvel::GameRefCount(first), 0);
  EXPECT_EQ(Jorvel::GameRefCount(second), 1);
  EXPECT_EQ(h.Game(), second);
  // From one form to the other, then to none.
  Nfg *n = NewNfg();
  h.Move(n);
  EXPECT_FALSE(h.GameIsEfg());
  EXPECT_EQ(Jorvel::GameRefCount(second), 0);
  h.Move(static_cast<Nfg *>(nullptr));
  EXPECT_EQ(h.Game(), nullptr);
  EXPECT_EQ(Jorvel::GameRefCount(n), 0);
}

}  // namespace
