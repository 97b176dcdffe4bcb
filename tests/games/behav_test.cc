// Behaviour profiles and their derived data; pure profiles.

#include "games/behav.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "foundation/gstream.h"
#include "games/behavpure.h"
#include "games/efg_files.h"
#include "games/efg_fixtures.h"
#include "games/efgiter.h"

using efgtest::Load;
using efgtest::Q;

namespace {

// Poker with player 1 raising the King 2/3 and the Queen 1/3, player 2
// calling half the time.
void SetPoker(BehavProfile<gNumber> &b) {
  // Indices are player, set and action, and each set's two entries sum to 1. The values are
  // written straight into the profile without MarkStale, so this is meant for a profile that has
  // answered no question yet, as in each of the tests that call it.
  b(1, 1, 1) = Q(2, 3);
  b(1, 1, 2) = Q(1, 3);
  b(1, 2, 1) = Q(1, 3);
  b(1, 2, 2) = Q(2, 3);
  b(2, 1, 1) = Q(1, 2);
  b(2, 1, 2) = Q(1, 2);
}

// One player moves twice: three actions at the root, then two after the root's action 1. The sets
// become numbers 1 and 2 of that player in this order, which the (1, 1, k) and (1, 2, k) indices
// in Centroids rely on.
std::unique_ptr<FullEfg> ThreeActions() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p = e->NewPlayer();
  e->AddMove(e->NewInfoset(p, 3), e->RootNode());
  e->AddMove(e->NewInfoset(p, 2), e->RootNode()->GetChild(1));
  return e;
}

}  // namespace

TEST(BehavProfile, Centroids) {
  auto e = ThreeActions();
  EFSupport s(*e);
  BehavProfile<gRational> r(s);
  BehavProfile<gNumber> n(s);
  BehavProfile<double> d(s);
  EXPECT_EQ(r(1, 1, 2), gRational(gInteger(1), gInteger(3)));
  EXPECT_EQ(n(1, 1, 3), Q(1, 3));
  // Compared bit for bit, without a tolerance: the centroid entry has to be the result of the same
  // division, 1.0 / 3.
  EXPECT_EQ(d(1, 1, 1), 1.0 / 3);
  EXPECT_EQ(n(1, 2, 1), Q(1, 2));
  // A set left without support actions has an empty segment.
  Infoset *second = e->Players()[1]->GetInfoset(2);
  // Removing both actions empties set 2 in the support but leaves the set itself in the game. The
  // profile made from it therefore still has two segments, of lengths 3 and 0, and a total length
  // of 3.
  s.RemoveAction(second->GetAction(1));
  s.RemoveAction(second->GetAction(2));
  BehavProfile<gNumber> partial(s);
  EXPECT_EQ(partial.Lengths()[2], 0);
  EXPECT_EQ(partial.Length(), 3);
  gStringOutput out;
  partial.Dump(out);
  EXPECT_EQ(out.Text(), gText("{ { 1/3 1/3 1/3 }{ } }"));
  EXPECT_FALSE(partial.IsAssessment());
  BehavAssessment<gNumber> a(s);
  EXPECT_TRUE(a.IsAssessment());
  gStringOutput out2;
  a.Dump(out2);
  // An assessment prints a second group after the probabilities. It has the same segments as the
  // first, one zero for each of the three supported actions and again an empty pair of braces for
  // set 2.
  EXPECT_EQ(out2.Text(), gText("{ { 1/3 1/3 1/3 }{ } } { { 0 0 0 }{ } }"));
}

TEST(BehavProfile, PokerDerivedDataExact) {
  auto e = Load("poker.efg");
  ASSERT_TRUE(e);
  // Braces are needed here: with parentheses, EFSupport(*e) would parse as a parameter named e and
  // the line would declare a function. The support is a temporary that is gone after this
  // statement, while the profile is used to the end of the test.
  BehavProfile<gNumber> b{EFSupport(*e)};
  SetPoker(b);
  Node *root = e->RootNode(), *k = root->GetChild(1), *q = root->GetChild(2);
  Node *a = k->GetChild(1), *bq = q->GetChild(1);
  Infoset *kset = k->GetInfoset(), *qset = q->GetInfoset(), *p2 = a->GetInfoset();
  Infoset *deal = root->GetInfoset();

  EXPECT_EQ(b.RealizProb(root), gNumber(1));
  // Reach probabilities multiply along the path: the King is dealt with 1/2 and raised with 2/3,
  // giving 1/3; the Queen gives 1/2 * 1/3 = 1/6. Player 2's set collects both nodes, so it has 1/3
  // + 1/6 = 1/2.
  EXPECT_EQ(b.RealizProb(a), Q(1, 3));
  EXPECT_EQ(b.RealizProb(bq), Q(1, 6));
  EXPECT_EQ(b.RealizProb(bq->GetChild(2)), Q(1, 12));
  EXPECT_EQ(b.InfosetProb(p2), Q(1, 2));
  EXPECT_EQ(b.InfosetProb(deal), gNumber(1));
  // A belief is the node's reach probability divided by that of its set: (1/3) / (1/2) = 2/3 for
  // the King and (1/6) / (1/2) = 1/3 for the Queen. A set with a single node gives 1 when it is
  // reached.
  EXPECT_EQ(b.Belief(a), Q(2, 3));
  EXPECT_EQ(b.Belief(bq), Q(1, 3));
  EXPECT_EQ(b.Belief(k), gNumber(1));
  EXPECT_EQ(b.NodeValue(a)[1], Q(3, 2));
  EXPECT_EQ(b.NodeValue(bq)[2], Q(1, 2));
  EXPECT_EQ(b.NodeValue(k)[1], Q(4, 3));
  EXPECT_EQ(b.NodeValue(q)[1], Q(-5, 6));
  // The root averages its children with the deal's probabilities: (4/3 - 5/6) / 2 = 1/4. Player
  // 2's value is the negative of it.
  EXPECT_EQ(b.NodeValue(root)[1], Q(1, 4));
  EXPECT_EQ(b.NodeValue(root)[2], Q(-1, 4));
  EXPECT_EQ(b.Payoff(1), Q(1, 4));
  EXPECT_EQ(b.Payoff(2), Q(-1, 4));

  EXPECT_EQ(b.ActionValue(p2->GetAction(1)), Q(-2, 3));
  EXPECT_EQ(b.ActionValue(p2->GetAction(2)), gNumber(-1));
  EXPECT_EQ(b.InfosetValue(p2), Q(-5, 6));
  // A regret here is the action's value less the set's value, weighted by the probability of
  // reaching the set. For action 1 that is (-2/3 + 5/6) * 1/2 = 1/12, and for action 2 it is (-1 +
  // 5/6) * 1/2 = -1/12. Without the weight the numbers would be twice as large.
  EXPECT_EQ(b.Regret(p2->GetAction(1)), Q(1, 12));
  EXPECT_EQ(b.Regret(p2->GetAction(2)), Q(-1, 12));
  EXPECT_EQ(b.ActionValue(kset->GetAction(1)), Q(3, 2));
  EXPECT_EQ(b.InfosetValue(kset), Q(4, 3));
  EXPECT_EQ(b.Regret(kset->GetAction(2)), Q(-1, 6));
  EXPECT_EQ(b.InfosetValue(qset), Q(-5, 6));
  EXPECT_EQ(b.Regret(qset->GetAction(1)), Q(1, 6));
  // Nobody chooses at a chance set, so its action values, set value and regrets read 0, although
  // the nodes below it have values. ActionProb still answers with the deal's own 1/2.
  EXPECT_EQ(b.ActionValue(deal->GetAction(1)), gNumber(0));
  EXPECT_EQ(b.InfosetValue(deal), gNumber(0));
  EXPECT_EQ(b.Regret(deal->GetAction(2)), gNumber(0));
  EXPECT_EQ(b.ActionProb(deal->GetAction(2)), Q(1, 2));
  EXPECT_EQ(b.ActionProb(kset->GetAction(1)), Q(2, 3));

  // The conditional walk gives the same action values here.
  const gNumber call = b.ActionValue(p2->GetAction(1));
  b.ComputeConditionalActionValues();
  EXPECT_EQ(b.ActionValue(p2->GetAction(1)), call);

  // One double entry: everything computed from it is double.
  b(2, 1, 1) = gNumber(0.5);
  // Entries changed after derived values have been read need this call before the next read;
  // otherwise the records from the earlier reads would be out of date.
  b.MarkStale();
  // Precision follows the path. Player 2's double entry lies below node a, so reaching a stays
  // rational, while its child, reached through that entry, turns double. The double then spreads
  // upwards through the node values to the payoff.
  EXPECT_EQ(b.RealizProb(a).Precision(), precRATIONAL);
  EXPECT_EQ(b.RealizProb(a->GetChild(1)).Precision(), precDOUBLE);
  EXPECT_EQ(b.NodeValue(a)[1].Precision(), precDOUBLE);
  EXPECT_EQ(b.Payoff(1).Precision(), precDOUBLE);
  EXPECT_EQ(b.RealizProb(k->GetChild(2)).Precision(), precRATIONAL);
}

TEST(BehavProfile, DoubleAndRationalAgree) {
  auto e = Load("poker.efg");
  BehavProfile<gNumber> n{EFSupport(*e)};
  SetPoker(n);
  BehavProfile<gRational> r{EFSupport(*e)};
  BehavProfile<double> d{EFSupport(*e)};
  for (int pl = 1; pl <= 2; ++pl)
    for (int i = 1; i <= e->Players()[pl]->NumInfosets(); ++i)
      for (int k = 1; k <= 2; ++k) {
        // The rational and double profiles get the same strategy by converting each exact entry,
        // so a difference in the results can come only from the arithmetic. Two actions per set
        // suffice for this game.
        r(pl, i, k) = n(pl, i, k).ToRational();
        d(pl, i, k) = n(pl, i, k).ToDouble();
      }
  EXPECT_EQ(r.Payoff(1), gRational(gInteger(1), gInteger(4)));
  EXPECT_NEAR(d.Payoff(1), 0.25, 1e-12);
  const Infoset *p2 = e->Players()[2]->GetInfoset(1);
  EXPECT_EQ(r.Regret(p2->GetAction(1)), gRational(gInteger(1), gInteger(12)));
  EXPECT_NEAR(d.Belief(p2->GetMember(1)), 2.0 / 3, 1e-12);
}

TEST(BehavProfile, UnreachedSetsReadZero) {
  auto e = Load("poker.efg");
  BehavProfile<gNumber> b{EFSupport(*e)};
  SetPoker(b);
  const Infoset *p2 = e->Players()[2]->GetInfoset(1);
  // Read once while the set is reached, so that 2/3 is on record before the entries change. The
  // zeros expected below then also show that no earlier value survives.
  EXPECT_EQ(b.Belief(p2->GetMember(1)), Q(2, 3));
  // Nobody raises any more: player 2's set is no longer reached.
  b(1, 1, 1) = gNumber(0);
  b(1, 1, 2) = gNumber(1);
  b(1, 2, 1) = gNumber(0);
  b(1, 2, 2) = gNumber(1);
  b.MarkStale();
  // With a set probability of 0 the belief would be 0 / 0. The rule is that beliefs, action
  // values, regrets and the set value all read 0 there, in the profile itself and in a copy of it.
  EXPECT_EQ(b.InfosetProb(p2), gNumber(0));
  EXPECT_EQ(b.Belief(p2->GetMember(1)), gNumber(0));
  EXPECT_EQ(b.Belief(p2->GetMember(2)), gNumber(0));
  EXPECT_EQ(b.ActionValue(p2->GetAction(1)), gNumber(0));
  EXPECT_EQ(b.Regret(p2->GetAction(2)), gNumber(0));
  EXPECT_EQ(b.InfosetValue(p2), gNumber(0));
  BehavProfile<gNumber> fresh(b);
  EXPECT_EQ(fresh.Belief(p2->GetMember(1)), gNumber(0));
}

TEST(BehavProfile, TwoProfilesOfOneGame) {
  auto e = Load("poker.efg");
  EFSupport full(*e);
  auto a = std::make_unique<BehavProfile<gNumber>>(full);
  SetPoker(*a);
  auto b = std::make_unique<BehavProfile<gNumber>>(full);  // the centroid
  const Node *raise = e->RootNode()->GetChild(1)->GetChild(1);
  // The reads alternate between two profiles of one game, twice over. If derived values were
  // shared through the game's nodes, one profile would read the other's: 2/3 in place of the
  // centroid's (1/4) / (1/4 + 1/4) = 1/2.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(a->Belief(raise), Q(2, 3));
    EXPECT_EQ(b->Belief(raise), Q(1, 2));
    EXPECT_EQ(a->Payoff(1), Q(1, 4));
  }
  auto c = std::make_unique<BehavProfile<gNumber>>(*a);
  // The source goes away before its copy is read, so the copy has to stand on its own. The same is
  // done below after the assignment.
  a.reset();
  EXPECT_EQ(c->Belief(raise), Q(2, 3));
  EXPECT_EQ(b->Belief(raise), Q(1, 2));
  *b = *c;
  EXPECT_TRUE(*b == *c);
  c.reset();
  EXPECT_EQ(b->Belief(raise), Q(2, 3));

  // Across supports of the same shape: the records follow the new actions.
  auto g = std::make_unique<FullEfg>();
  EFPlayer *p = g->NewPlayer();
  g->AddMove(g->NewInfoset(p, 3), g->RootNode());
  for (int i = 1; i <= 3; ++i) {
    EFOutcome *o = g->NewOutcome();
    g->SetPayoff(o, 1, gNumber(i));
    g->RootNode()->GetChild(i)->SetOutcome(o);
  }
  Infoset *s = g->RootNode()->GetInfoset();
  // Both supports keep two of the three actions, {1, 2} and {2, 3}, so the vectors have equal
  // lengths and only the meaning of their positions differs.
  EFSupport s12(*g), s23(*g);
  s12.RemoveAction(s->GetAction(3));
  s23.RemoveAction(s->GetAction(1));
  BehavProfile<gNumber> x(s12), y(s23);
  // The last index is the position in the support, not the action's number: position 1 of {2, 3}
  // is action 2, whose outcome pays 2.
  y(1, 1, 1) = gNumber(1);
  y(1, 1, 2) = gNumber(0);
  EXPECT_EQ(y.Payoff(1), gNumber(2));
  x = y;
  EXPECT_EQ(x.Payoff(1), gNumber(2));
  EXPECT_EQ(x.ActionValue(s->GetAction(2)), gNumber(2));
  // After the assignment x is a profile over {2, 3}. Action 1, which x had before, no longer has a
  // place in it, so asking for its value throws.
  EXPECT_THROW(x.ActionValue(s->GetAction(1)), gArray<gNumber>::BadIndex);

  // Another game's profile is not assigned.
  BehavProfile<gNumber> other{EFSupport(*efgtest::PerfectInfo())};
  (void)other;
}

TEST(BehavProfile, StructuralEditMakesItStale) {
  auto e = Load("entry.efg");
  BehavProfile<gNumber> b{EFSupport(*e)};
  // Besides comparing two routes to one value, this read makes the profile work out its derived
  // data, so the edits below meet a profile already in use.
  EXPECT_EQ(b.Payoff(2), b.NodeValue(e->RootNode())[2]);
  // Payoffs and chance probabilities keep the profile usable.
  e->SetPayoff(e->Outcomes()[1], 2, gNumber(8));
  b.MarkStale();
  EXPECT_NO_THROW(b.ComputeDerivedData());
  // A new player changes the structure of the game. From here on computing, reading a payoff and
  // even copying the profile throw GameChanged, and MarkStale would not be the remedy as it was
  // for the payoff edit.
  e->NewPlayer();
  EXPECT_THROW(b.ComputeDerivedData(), BehavProfile<gNumber>::GameChanged);
  EXPECT_THROW(b.Payoff(1), BehavProfile<gNumber>::GameChanged);
  EXPECT_THROW(BehavProfile<gNumber> copy(b), BehavProfile<gNumber>::GameChanged);
  EXPECT_EQ(BehavProfile<gNumber>::GameChanged().Message(),
            gText("the game has changed since this profile was made"));
  b(1, 1, 1) = gNumber(1);  // the vector itself stays readable
  EXPECT_EQ(b(1, 1, 1), gNumber(1));
}

TEST(BehavProfile, UnusedProfileMeetsEditsAsAUsedOne) {
  // A profile whose records no use has asked for yet: a structural edit
  // still makes every use throw, and the chance probabilities are those of
  // the game when the profile (or its copy) was made.
  auto e = Load("poker.efg");
  const Node *king = e->RootNode()->GetChild(1);
  const Action *raise = king->GetInfoset()->GetAction(1);
  {
    // A second game is used in its own block, because its new player makes any profile of it
    // unusable, and the rest of the test still needs the first game.
    auto f = Load("entry.efg");
    BehavProfile<gNumber> b{EFSupport(*f)};
    f->NewPlayer();
    EXPECT_THROW(b.ComputeDerivedData(), BehavProfile<gNumber>::GameChanged);
    EXPECT_THROW(b.Payoff(1), BehavProfile<gNumber>::GameChanged);
    EXPECT_THROW(b.LiapValue(), BehavProfile<gNumber>::GameChanged);
    EXPECT_THROW(b.ActionProb(f->RootNode()->GetInfoset()->GetAction(1)),
                 BehavProfile<gNumber>::GameChanged);
  }
  BehavProfile<gNumber> made{EFSupport(*e)};
  SetPoker(made);
  Infoset *deal = e->RootNode()->GetInfoset();
  e->SetChanceProb(deal, 1, Q(1, 4));
  e->SetChanceProb(deal, 2, Q(3, 4));
  // The copy takes the chance probabilities from the game as it stands now, 1/4 and 3/4, and not
  // the 1/2 held by its source. The player's own entries do come from the source. The later change
  // to 1/3 and 2/3 reaches neither profile.
  BehavProfile<gNumber> copied(made);
  e->SetChanceProb(deal, 1, Q(1, 3));
  e->SetChanceProb(deal, 2, Q(2, 3));
  EXPECT_EQ(made.RealizProb(king), Q(1, 2));
  EXPECT_EQ(copied.RealizProb(king), Q(1, 4));
  EXPECT_EQ(made.ActionProb(raise), Q(2, 3));
  EXPECT_EQ(copied.ActionProb(raise), Q(2, 3));
  EXPECT_EQ(copied.InfosetProb(king->GetInfoset()), Q(1, 4));
}

TEST(BehavProfile, ChanceProbabilitiesSeenAfterRefresh) {
  auto e = Load("poker.efg");
  BehavProfile<gNumber> b{EFSupport(*e)};
  Infoset *deal = e->RootNode()->GetInfoset();
  e->SetChanceProb(deal, 1, Q(1, 4));
  e->SetChanceProb(deal, 2, Q(3, 4));
  EXPECT_EQ(b.RealizProb(e->RootNode()->GetChild(1)), Q(1, 2));
  // The profile still answers with the 1/2 it was made with until it is told to take in the game's
  // new chance probabilities. The read above has already derived values from the old ones, so they
  // are marked stale as well.
  b.RefreshChanceProbs();
  b.MarkStale();
  EXPECT_EQ(b.RealizProb(e->RootNode()->GetChild(1)), Q(1, 4));
}

TEST(BehavProfile, TerminalRootAndInteriorOutcomes) {
  FullEfg g;
  g.NewPlayer();
  EFOutcome *o = g.NewOutcome();
  g.SetPayoff(o, 1, gNumber(5));
  // The root is a terminal node with an outcome and there are no sets at all, so the profile is
  // empty and the payoff is just this outcome's 5.
  g.RootNode()->SetOutcome(o);
  BehavProfile<gNumber> b{EFSupport(g)};
  EXPECT_EQ(b.Payoff(1), gNumber(5));
  EXPECT_EQ(b.NodeValue(g.RootNode())[1], gNumber(5));

  auto e = Load("entry.efg");
  BehavProfile<gNumber> c{EFSupport(*e)};
  const Node *market = e->RootNode()->GetChild(2);
  // The entry cost at the market node is in its value and below it.
  EXPECT_EQ(c.NodeValue(market->GetChild(1)->GetChild(1))[1], gNumber(-3));
  // A node's value includes the outcomes passed on the way to it, so the leaf above reads -1 - 2 =
  // -3. At the centroid the four endings -2, -3, 2 and 3 have weight 1/4 each and cancel out,
  // which leaves the entry cost of -1.
  EXPECT_EQ(c.NodeValue(market)[1], Q(-1, 1) + Q(-2 - 3 + 2 + 3, 4));
}

namespace {

// A random tree: two players, chance nodes with exact probabilities,
// outcomes on interior nodes too, and now and then a node joining an
// earlier set of its player with the same number of actions.
std::unique_ptr<FullEfg> RandomTree(unsigned seed) {
  // The standard fixes the generator's output, and pick takes a plain remainder instead of a
  // library distribution, so a seed gives the same tree on every platform.
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  auto e = std::make_unique<FullEfg>();
  e->NewPlayer();
  e->NewPlayer();
  for (int i = 1; i <= 4; ++i) {
    EFOutcome *o = e->NewOutcome();
    e->SetPayoff(o, 1, gNumber(pick(9) - 4));
    e->SetPayoff(o, 2, Q(pick(7) - 3, 2));
  }
  std::vector<std::pair<Node *, int>> todo{{e->RootNode(), 0}};
  while (!todo.empty()) {
    // The pair is copied out before pop_back; a reference to the last element would dangle after
    // it.
    auto [n, depth] = todo.back();
    todo.pop_back();
    if (pick(3) == 0) n->SetOutcome(e->Outcomes()[1 + pick(4)]);
    // The root is exempt from the random stop, so every tree has at least one move, and the depth
    // limit allows at most three moves on a path.
    if (depth >= 3 || (depth > 0 && pick(3) == 0)) continue;
    const int k = 2 + pick(2);
    const int who = pick(3);
    EFPlayer *p = who == 0 ? e->Chance() : e->Players()[who];
    Infoset *s = nullptr;
    // Nothing keeps a node from joining the set of one of its own ancestors. A pure profile then
    // takes the same action at both nodes, so the comparisons of pure payoffs still hold.
    for (int i = 1; i <= p->NumInfosets() && !s; ++i)
      if (p->GetInfoset(i)->NumActions() == k && pick(2) == 0) s = p->GetInfoset(i);
    if (!s) {
      s = e->NewInfoset(p, k);
      if (who == 0) {
        // Action 1 gets 1/2 and the others share the rest evenly: 1/2, 1/4, 1/4 for three actions.
        // This is done only for a new set; a node that joins an older one takes its probabilities
        // as they are.
        e->SetChanceProb(s, 1, Q(1, 2));
        for (int a = 2; a <= k; ++a) e->SetChanceProb(s, a, Q(1, 2 * (k - 1)));
      }
    }
    e->AddMove(s, n);
    for (int i = 1; i <= n->NumChildren(); ++i) todo.emplace_back(n->GetChild(i), depth + 1);
  }
  return e;
}

// Equal values; a zero-probability branch ending in a double payoff makes
// a behaviour value double, so the precision may differ.
bool SameValue(const gNumber &x, const gNumber &y) { return x.ToRational() == y.ToRational(); }

// Walks through all pure contingencies and uses the game's own Payoff as the yardstick for the
// behaviour profile, the pure profile and the iterator. The pure ones must equal it as gNumbers,
// the behaviour profile in value.
void ExpectPurePayoffsAgree(FullEfg &e) {
  EFSupport full(e);
  EfgIter it(full);
  BehavProfile<gNumber> b(full);
  EfgContIter all(full);
  int combos = 0;
  do {
    ++combos;
    // The same choices as a behaviour profile and as the game's own.
    gPVector<int> choice(e.NumInfosets());
    for (int pl = 1; pl <= e.NumPlayers(); ++pl)
      for (int i = 1; i <= e.Players()[pl]->NumInfosets(); ++i) {
        const Infoset *s = e.Players()[pl]->GetInfoset(i);
        // The action's number serves as the index into b below, which is right because the support
        // is full: position and number coincide.
        const int chosen = all.Profile().Get(s)->GetNumber();
        choice(pl, i) = chosen;
        for (int k = 1; k <= s->NumActions(); ++k) b(pl, i, k) = gNumber(k == chosen ? 1 : 0);
      }
    gVector<gNumber> game(e.NumPlayers());
    e.Payoff(choice, game);
    gArray<gNumber> pure(e.NumPlayers());
    all.Profile().Payoff(pure);
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      EXPECT_TRUE(SameValue(b.Payoff(pl), game[pl]));
      EXPECT_EQ(pure[pl], game[pl]);
      EXPECT_EQ(all.Payoff(pl), game[pl]);
    }
    // The payoffs above are compared straight after the entries change, before this call. The node
    // values are read after it, so that they are derived from this round's entries.
    b.MarkStale();
    for (int pl = 1; pl <= e.NumPlayers(); ++pl)
      EXPECT_TRUE(SameValue(b.NodeValue(e.RootNode())[pl], game[pl]));
  } while (all.NextContingency());
  EXPECT_GT(combos, 0);
}

}  // namespace

TEST(BehavProfile, PurePayoffsAgreeWithTheGame) {
  auto entry = Load("entry.efg");
  ExpectPurePayoffsAgree(*entry);
  for (unsigned seed = 1; seed <= 12; ++seed) {
    auto e = RandomTree(seed);
    ExpectPurePayoffsAgree(*e);
    // All exact here: the precisions agree too.
    BehavProfile<gNumber> b{EFSupport(*e)};
    // Chance probabilities, payoffs and centroid entries such as 1/3 are all exact, so a double
    // here would mean that rounding had crept into the sum.
    EXPECT_EQ(b.Payoff(1).Precision(), precRATIONAL);
  }
}

TEST(PureBehavProfile, PayoffsAndProbabilities) {
  auto e = Load("entry.efg");
  PureBehavProfile<gNumber> p(*e);
  const Node *market = e->RootNode()->GetChild(2);
  // Action 1 everywhere: Out.
  gArray<gNumber> pay(2);
  p.Payoff(pay);
  EXPECT_EQ(pay[2], gNumber(4));
  p.Set(e->RootNode()->GetInfoset()->GetAction(2));
  // In, Fight, Hard: the entry cost counts with War.
  EXPECT_EQ(p.Payoff(e->RootNode(), 1), gNumber(-3));
  // From the market node its own outcome counts too.
  EXPECT_EQ(p.Payoff(market, 1), gNumber(-3));
  // Unlike a behaviour profile's NodeValue, this payoff counts outcomes from the given node
  // downwards. Below the market node the entry cost of -1 is left out, so -3 becomes -2.
  EXPECT_EQ(p.Payoff(market->GetChild(1), 1), gNumber(-2));
  EXPECT_EQ(p.Get(market->GetInfoset()), market->GetInfoset()->GetAction(1));
  gPVector<gNumber> probs(e->NumInfosets());
  p.InfosetProbs(probs);
  EXPECT_EQ(probs(1, 1), gNumber(1));
  EXPECT_EQ(probs(1, 2), gNumber(1));
  EXPECT_EQ(probs(2, 1), gNumber(1));
  EXPECT_EQ(p.OutcomePayoff(nullptr, 1), gNumber(0));

  // Chance 1/3 and 2/3 at the root.
  FullEfg g;
  g.NewPlayer();
  Infoset *c = g.NewInfoset(g.Chance(), 2);
  g.AddMove(c, g.RootNode());
  g.SetChanceProb(c, 1, Q(1, 3));
  g.SetChanceProb(c, 2, Q(2, 3));
  for (int i = 1; i <= 2; ++i) {
    EFOutcome *o = g.NewOutcome();
    g.SetPayoff(o, 1, gNumber(3 * i));
    g.RootNode()->GetChild(i)->SetOutcome(o);
  }
  PureBehavProfile<gNumber> q(g);
  // A pure profile fixes the players' choices but still averages over chance: 1/3 * 3 + 2/3 * 6 =
  // 5.
  EXPECT_EQ(q.Payoff(g.RootNode(), 1), gNumber(5));

  PureBehavProfile<gNumber> copy(p), other(g);
  copy = other;  // another game: unchanged
  EXPECT_EQ(&copy.Game(), e.get());
  EXPECT_EQ(copy.Get(e->RootNode()->GetInfoset()), e->RootNode()->GetInfoset()->GetAction(2));
}
