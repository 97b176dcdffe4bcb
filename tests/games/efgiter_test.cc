// The extensive-form iterators over pure behaviour combinations.

#include "games/efgiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/efg_fixtures.h"

namespace {

// Player 1 with one set of two actions at the root; player 2 with one set
// after each of them, of two and three actions.
std::unique_ptr<FullEfg> Odometer() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p1 = e->NewPlayer(), *p2 = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(p1, 2), r);
  e->AddMove(e->NewInfoset(p2, 2), r->GetChild(1));
  e->AddMove(e->NewInfoset(p2, 3), r->GetChild(2));
  for (int i = 1; i <= 5; ++i) {
    EFOutcome *o = e->NewOutcome();
    e->SetPayoff(o, 1, gNumber(i));
    e->SetPayoff(o, 2, gNumber(-i));
  }
  Node *a = r->GetChild(1), *b = r->GetChild(2);
  a->GetChild(1)->SetOutcome(e->Outcomes()[1]);
  a->GetChild(2)->SetOutcome(e->Outcomes()[2]);
  for (int i = 1; i <= 3; ++i) b->GetChild(i)->SetOutcome(e->Outcomes()[2 + i]);
  return e;
}

std::string Text(const EfgIterBase &it) {
  gStringOutput out;
  it.Dump(out);
  return static_cast<const char *>(out.Text());
}

}  // namespace

TEST(EfgContIter, OdometerOrder) {
  auto e = Odometer();
  EfgContIter it{EFSupport(*e)};
  std::vector<std::string> seen{Text(it)};
  while (it.NextContingency()) seen.push_back(Text(it));
  // Player 2's last set changes fastest, player 1's set slowest.
  const std::vector<std::string> expect{
      "{ 1 }{ 1 1 }", "{ 1 }{ 1 2 }", "{ 1 }{ 1 3 }", "{ 1 }{ 2 1 }", "{ 1 }{ 2 2 }",
      "{ 1 }{ 2 3 }", "{ 2 }{ 1 1 }", "{ 2 }{ 1 2 }", "{ 2 }{ 1 3 }", "{ 2 }{ 2 1 }",
      "{ 2 }{ 2 2 }", "{ 2 }{ 2 3 }"};
  EXPECT_EQ(seen, expect);
  EXPECT_EQ(Text(it), "{ 1 }{ 1 1 }");
}

TEST(EfgContIter, NoActiveSets) {
  FullEfg e;
  e.NewPlayer();
  EfgContIter it{EFSupport(e)};
  EXPECT_FALSE(it.NextContingency());
  FullEfg none;
  EfgContIter empty{EFSupport(none)};
  EXPECT_FALSE(empty.NextContingency());
}

TEST(EfgContIter, OneSetOfThree) {
  FullEfg e;
  e.AddMove(e.NewInfoset(e.NewPlayer(), 3), e.RootNode());
  EfgContIter it{EFSupport(e)};
  EXPECT_TRUE(it.NextContingency());
  EXPECT_EQ(Text(it), "{ 2 }");
  EXPECT_TRUE(it.NextContingency());
  EXPECT_EQ(Text(it), "{ 3 }");
  EXPECT_FALSE(it.NextContingency());
  EXPECT_EQ(Text(it), "{ 1 }");
}

TEST(EfgContIter, FreezeAndSet) {
  auto e = Odometer();
  EfgContIter it{EFSupport(*e)};
  for (int i = 0; i < 4; ++i) it.NextContingency();
  ASSERT_EQ(Text(it), "{ 1 }{ 2 2 }");
  it.Freeze(2, 1);
  // The other sets, player 2's second one included, start again; the
  // frozen one keeps its place.
  EXPECT_EQ(Text(it), "{ 1 }{ 2 1 }");
  EXPECT_TRUE(it.Next(1, 1));  // not the frozen set: nothing changes
  EXPECT_EQ(Text(it), "{ 1 }{ 2 1 }");
  EXPECT_FALSE(it.Next(2, 1));  // the frozen set wraps
  EXPECT_EQ(Text(it), "{ 1 }{ 1 1 }");
  it.Set(1, 1, 2);  // not frozen: ignored
  EXPECT_EQ(Text(it), "{ 1 }{ 1 1 }");
  it.Set(2, 1, 2);
  EXPECT_EQ(Text(it), "{ 1 }{ 2 1 }");
  EXPECT_THROW(it.Set(2, 1, 3), gArray<Action *>::BadIndex);
  // Freezing excludes the set from the odometer.
  int combos = 1;
  while (it.NextContingency()) ++combos;
  EXPECT_EQ(combos, 6);
  EXPECT_EQ(Text(it), "{ 1 }{ 2 1 }");
  // The profile follows: player 1 at action 1, player 2 at action 2 there.
  EXPECT_EQ(it.Payoff(1), gNumber(2));
}

TEST(EfgIter, StepsAndSet) {
  auto e = Odometer();
  EfgIter it(*e);
  EXPECT_EQ(it.Payoff(1), gNumber(1));
  EXPECT_TRUE(it.Next(1, 1));
  EXPECT_EQ(it.Payoff(1), gNumber(3));
  EXPECT_FALSE(it.Next(1, 1));
  EXPECT_EQ(Text(it), "{ 1 }{ 1 1 }");
  EXPECT_FALSE(it.Set(2, 2, 4));
  EXPECT_FALSE(it.Set(3, 1, 1));
  EXPECT_FALSE(it.Set(2, 3, 1));
  EXPECT_EQ(Text(it), "{ 1 }{ 1 1 }");
  EXPECT_TRUE(it.Set(2, 1, 2));
  EXPECT_EQ(it.Payoff(2), gNumber(-2));
  gVector<gNumber> v(2);
  it.Payoff(v);
  EXPECT_EQ(v[1], gNumber(2));
  EfgIter copy(it);
  copy.First();
  it = copy;
  EXPECT_EQ(Text(it), "{ 1 }{ 1 1 }");
  EfgContIter cont{EFSupport(*e)};
  cont.NextContingency();
  EfgIter from(cont);
  EXPECT_EQ(Text(from), "{ 1 }{ 1 2 }");
}

TEST(EfgConditionalContIter, PayoffFromAnInnerNode) {
  auto e = Odometer();
  Node *b = e->RootNode()->GetChild(2);
  gList<Infoset *> sets;
  sets.Append(b->GetInfoset());
  EfgConditionalContIter it(EFSupport(*e), sets);
  std::vector<int> pays;
  do {
    pays.push_back(it.Payoff(b, 1).ToRational().Numerator().ToLong());
  } while (it.NextContingency());
  EXPECT_EQ(pays, (std::vector<int>{3, 4, 5}));
  // Only the listed set moved; from the root player 1 still plays action 1.
  EXPECT_EQ(it.Payoff(1), gNumber(1));
  it.Set(e->RootNode()->GetInfoset()->GetAction(2));
  EXPECT_EQ(it.Payoff(1), gNumber(3));
  EfgConditionalContIter all{EFSupport(*e)};
  int combos = 1;
  while (all.NextContingency()) ++combos;
  EXPECT_EQ(combos, 12);
}
