// Sequences, sequence sets and the sequence form.

#include "games/sfg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/efg_files.h"
#include "games/efg_fixtures.h"
#include "games/efgutil.h"
#include "games/lexicon.h"
#include "games/mixed.h"
#include "games/nfsupport.h"
#include "support/random_efg.h"
#include "games/sequence.h"

using efgtest::Load;
using efgtest::Q;

namespace {

// Builds small trees by hand, turns them into sequence forms through a support, and checks
// sequences, constraint matrices and payoffs against values worked out on paper. Sequence 1 of
// each player is the empty one; each other sequence adds one action to its parent. The constraint
// matrix fixes the empty sequence at 1 and makes the sequences of a set add up to their parent.
// The last part translates pure reduced strategies into 0/1 plans and compares the resulting
// payoffs with those of the reduced normal form. Pay gives a node a new outcome, with v[0] going
// to player 1.
void Pay(FullEfg &e, Node *n, const std::vector<gNumber> &v) {
  EFOutcome *o = e.NewOutcome();
  for (size_t i = 0; i < v.size(); ++i) e.SetPayoff(o, static_cast<int>(i) + 1, v[i]);
  n->SetOutcome(o);
}

// One player: I (a1, a2) at the root; J (b1, b2) after a1; K (k1, k2)
// after b1. Terminal payoffs a2: 1, b2: 2, k1: 3, k2: 4.
std::unique_ptr<FullEfg> Chain() {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p = e->NewPlayer();
  Node *r = e->RootNode();
  e->AddMove(e->NewInfoset(p, 2), r);
  e->AddMove(e->NewInfoset(p, 2), r->GetChild(1));
  e->AddMove(e->NewInfoset(p, 2), r->GetChild(1)->GetChild(1));
  Pay(*e, r->GetChild(2), {gNumber(1)});
  Pay(*e, r->GetChild(1)->GetChild(2), {gNumber(2)});
  Pay(*e, r->GetChild(1)->GetChild(1)->GetChild(1), {gNumber(3)});
  Pay(*e, r->GetChild(1)->GetChild(1)->GetChild(2), {gNumber(4)});
  return e;
}

// Moves a list counted from 0 into an array counted from 1, as Payoff expects.
gArray<int> Index(std::vector<int> v) {
  gArray<int> a(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a[static_cast<int>(i) + 1] = v[i];
  return a;
}

std::string Text(const gRectArray<gNumber> &m) {
  gStringOutput out;
  m.Dump(out);
  return static_cast<const char *>(out.Text());
}

}  // namespace

TEST(Sequence, SetsAndHistories) {
  auto e = Chain();
  EFPlayer *p = e->Players()[1];
  SFSequenceSet set(p);
  // A new set already holds the empty sequence, with number 1 and no action.
  EXPECT_EQ(set.Size(), 1);
  ASSERT_NE(set.Find(1), nullptr);
  EXPECT_EQ(set.Find(1)->GetAction(), nullptr);
  EXPECT_EQ(set.Find(1)->History().Length(), 0);
  EXPECT_EQ(set.Find(7), nullptr);
  const Action *a = p->GetInfoset(1)->GetAction(1), *b = p->GetInfoset(2)->GetAction(1),
               *k = p->GetInfoset(3)->GetAction(2);
  // The set owns what is added, so there is no delete here. Each parent pointer must lead to a
  // sequence already made.
  Sequence *s2 = new Sequence(p, a, set.Find(1), 2);
  set.Add(s2);
  Sequence *s3 = new Sequence(p, b, s2, 3);
  set.Add(s3);
  set.Add(new Sequence(p, k, s3, 4));
  const gList<const Action *> h = set.Find(4)->History();
  ASSERT_EQ(h.Length(), 3);
  // History runs backwards, from the last action to the first.
  EXPECT_EQ(h[1], k);
  EXPECT_EQ(h[2], b);
  EXPECT_EQ(h[3], a);
  EXPECT_EQ(set.Elements()[1]->GetNumber(), 1);
  // A sequence of another player is refused (and not leaked).
  EFPlayer *q = e->NewPlayer();
  EXPECT_THROW(set.Add(new Sequence(q, nullptr, nullptr, 5)), SFSequenceSet::WrongPlayer);
  // The empty sequence and the three added; the refused one left no trace.
  EXPECT_EQ(set.Size(), 4);
}

TEST(Sfg, OneSetOfThreeActions) {
  FullEfg e;
  EFPlayer *p = e.NewPlayer();
  e.NewPlayer();  // a player without any move
  e.AddMove(e.NewInfoset(p, 3), e.RootNode());
  for (int k = 1; k <= 3; ++k) Pay(e, e.RootNode()->GetChild(k), {gNumber(k), gNumber(-k)});
  EFSupport s(e);
  Sfg sf(s);
  EXPECT_EQ(sf.NumSequences(1), 4);
  // A player who does not move still has the empty sequence, so each payoff index needs an entry
  // for that player.
  EXPECT_EQ(sf.NumSequences(2), 1);
  EXPECT_EQ(sf.TotalNumSequences(), 5);
  EXPECT_EQ(sf.NumPlayerInfosets(), 1);
  // Row 1 sets the empty sequence to 1. Row 2 says the empty sequence less the three actions is 0,
  // so the weights of the actions add up to 1.
  EXPECT_EQ(Text(sf.Constraints(1)), "{ { 1 0 0 0 }\n  { 1 -1 -1 -1 } }\n");
  EXPECT_EQ(Text(sf.Constraints(2)), "{ { 1 } }\n");
  // No terminal node is reached without a move by player 1, so this entry stays at zero.
  EXPECT_EQ(sf.Payoff(Index({1, 1}), 1), gNumber(0));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(sf.Payoff(Index({k + 1, 1}), 1), gNumber(k));
    EXPECT_EQ(sf.Payoff(Index({k + 1, 1}), 2), gNumber(-k));
    EXPECT_EQ(sf.GetAction(1, k + 1), p->GetInfoset(1)->GetAction(k));
    EXPECT_EQ(sf.ActionNumber(1, k + 1), k);
    // Row 1 belongs to the empty sequence, so the first set is in row 2.
    EXPECT_EQ(sf.InfosetRowNumber(1, k + 1), 2);
  }
  EXPECT_EQ(sf.GetAction(1, 1), nullptr);
  EXPECT_EQ(sf.GetInfoset(1, 1), nullptr);
  EXPECT_EQ(sf.InfosetRowNumber(1, 1), 0);
  EXPECT_EQ(sf.ActionNumber(1, 1), 0);
  // Three actions and the empty sequence make 4 the last valid number.
  EXPECT_THROW(sf.GetAction(1, 5), gArray<int>::BadIndex);
  EXPECT_THROW(sf.Payoff(Index({5, 1}), 1), gNArray<gArray<gNumber> *>::BadIndex);

  gStringOutput out;
  sf.Dump(out);
  EXPECT_EQ(std::string(static_cast<const char *>(out.Text())),
            "\nseq: { 4 1 }"
            "\nSequence Form: \n"
            "\nrow { 1 1 }: { 0 0 }"
            "\nrow { 2 1 }: { 1 -1 }"
            "\nrow { 3 1 }: { 2 -2 }"
            "\nrow { 4 1 }: { 3 -3 }"
            "\nConstraint matrices: \n"
            "\nPlayer 1:\n { { 1 0 0 0 }\n  { 1 -1 -1 -1 } }\n"
            "\nPlayer 2:\n { { 1 } }\n");
}

TEST(Sfg, ChanceAboveOutcomesGoesToTheEmptySequence) {
  FullEfg e;
  EFPlayer *p = e.NewPlayer();
  Node *r = e.RootNode();
  Infoset *c = e.NewInfoset(e.Chance(), 3);
  e.AddMove(c, r);
  e.SetChanceProb(c, 1, Q(1, 3));
  e.SetChanceProb(c, 2, Q(2, 3));
  e.SetChanceProb(c, 3, gNumber(0));
  Pay(e, r->GetChild(1), {gNumber(3)});
  Pay(e, r->GetChild(2), {gNumber(6)});
  // The player moves only on the branch chance never takes.
  e.AddMove(e.NewInfoset(p, 2), r->GetChild(3));
  Pay(e, r->GetChild(3)->GetChild(1), {gNumber(100)});
  // Chance probabilities are multiplied into the payoffs here, so a sequence's entry is already an
  // expected value.
  Sfg sf{EFSupport(e)};
  EXPECT_EQ(sf.NumSequences(1), 3);
  EXPECT_EQ(sf.Payoff(Index({1}), 1), gNumber(5));  // 1/3 * 3 + 2/3 * 6
  // The payoff of 100 lies behind a chance action of probability 0, so it adds nothing, though the
  // player's two sequences still exist.
  EXPECT_EQ(sf.Payoff(Index({2}), 1), gNumber(0));
}

TEST(Sfg, SupportRemovesSequencesAndRows) {
  auto e = Chain();
  EFPlayer *p = e->Players()[1];
  struct Case {
    int set, action;  // removed (0: none)
    int sequences, rows;
    const char *matrix;
  } cases[] = {
      {0, 0, 7, 4,
       "{ { 1 0 0 0 0 0 0 }\n  { 1 -1 -1 0 0 0 0 }\n  { 0 1 0 -1 -1 0 0 }\n"
       "  { 0 0 0 1 0 -1 -1 } }\n"},
      {1, 1, 2, 2, "{ { 1 0 }\n  { 1 -1 } }\n"},
      {2, 1, 4, 3, "{ { 1 0 0 0 }\n  { 1 -1 -1 0 }\n  { 0 1 0 -1 } }\n"},
  };
  // Sets cut off by a removed action vanish with their sequences. The full tree has 1 + 3 * 2 = 7
  // sequences. Without a1 neither J nor K can be reached, leaving the empty sequence and a2.
  // Without b1 only K is lost, leaving the empty sequence, a1, a2 and b2.
  for (const Case &c : cases) {
    // A new support for each case, so removals do not pile up.
    EFSupport s(*e);
    if (c.set) s.RemoveAction(p->GetInfoset(c.set)->GetAction(c.action));
    Sfg sf(s);
    EXPECT_EQ(sf.NumSequences(1), c.sequences) << c.set;
    EXPECT_EQ(sf.Constraints(1).NumRows(), c.rows) << c.set;
    // One row for each set that remains, besides the row of the empty sequence.
    EXPECT_EQ(sf.Infosets(1).Length(), c.rows - 1) << c.set;
    EXPECT_EQ(Text(sf.Constraints(1)), c.matrix) << c.set;
  }
  // Payoffs of the full form sit at the sequence of the last move.
  Sfg sf{EFSupport(*e)};
  // The numbers run empty 1, a1 2, a2 3, b1 4, b2 5, k1 6, k2 7. Sequence 2 ends at no terminal
  // node, so it pays 0.
  EXPECT_EQ(sf.Payoff(Index({3}), 1), gNumber(1));
  EXPECT_EQ(sf.Payoff(Index({5}), 1), gNumber(2));
  EXPECT_EQ(sf.Payoff(Index({7}), 1), gNumber(4));
  EXPECT_EQ(sf.Payoff(Index({2}), 1), gNumber(0));
}

TEST(Sfg, ToBehavDividesByTheParentSequence) {
  auto e = Chain();
  EFSupport s(*e);
  Sfg sf(s);
  gArray<int> shape(1);
  shape[1] = 7;
  gPVector<double> x(shape);
  // Out for sure: a2 = 1, and nothing below a1.
  x = 0.0;
  // The empty sequence must carry weight 1, because the first set's probabilities are divided by
  // it.
  x(1, 1) = 1.0;
  x(1, 3) = 1.0;
  BehavProfile<gNumber> b = sf.ToBehav(x);
  EXPECT_EQ(b(1, 1, 1), gNumber(0.0));
  EXPECT_EQ(b(1, 1, 2), gNumber(1.0));
  for (int j = 2; j <= 3; ++j)
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(b(1, j, k), gNumber(0)) << j << k;
      // Below a1 the parent weight is 0 and there is nothing to divide by. The exact zero, not a
      // double, shows that this case gives a fixed value instead of a quotient.
      EXPECT_EQ(b(1, j, k).Precision(), precRATIONAL);
    }
  // In half the time, then b1 a quarter of the time, then k2 always.
  x(1, 2) = 0.5;
  // The two weights of a set must add up to the parent's: 0.5 + 0.5 = 1 at I, 0.125 + 0.375 = 0.5
  // at J, and 0 + 0.125 = 0.125 at K.
  x(1, 3) = 0.5;
  x(1, 4) = 0.125;
  x(1, 5) = 0.375;
  x(1, 7) = 0.125;
  b = sf.ToBehav(x);
  EXPECT_EQ(b(1, 1, 1), gNumber(0.5));
  // 0.125 for b1 over 0.5 for a1.
  EXPECT_EQ(b(1, 2, 1), gNumber(0.25));
  EXPECT_EQ(b(1, 3, 1), gNumber(0.0));
  // 0.125 for k2 over 0.125 for b1.
  EXPECT_EQ(b(1, 3, 2), gNumber(1.0));
}

TEST(Sfg, SetMetFirstBelowALaterMember) {
  // Player 2 moves first; player 1 at I does not see it, but learns it
  // afterwards: after R and a, player 1 moves again at J. J lies below I's
  // second member only, and its sequences extend (I, a).
  FullEfg e;
  EFPlayer *p1 = e.NewPlayer(), *p2 = e.NewPlayer();
  Node *r = e.RootNode();
  e.AddMove(e.NewInfoset(p2, 2), r);
  Infoset *I = e.NewInfoset(p1, 2);
  // The same set is placed under both moves of player 2, which is what hides that move from player
  // 1.
  e.AddMove(I, r->GetChild(1));
  e.AddMove(I, r->GetChild(2));
  e.AddMove(e.NewInfoset(p1, 2), r->GetChild(2)->GetChild(1));
  Pay(e, r->GetChild(2)->GetChild(1)->GetChild(2), {gNumber(1), gNumber(2)});
  Sfg sf{EFSupport(e)};
  ASSERT_EQ(sf.NumSequences(1), 5);
  // Player 1's sequences are the empty one, two at I, then two at J, so 5 is J's second action.
  const Sequence *j = sf.Sequences(1).Find(5);
  ASSERT_NE(j, nullptr);
  const gList<const Action *> h = j->History();
  ASSERT_EQ(h.Length(), 2);
  EXPECT_EQ(h[2], I->GetAction(1));
  EXPECT_EQ(j->Parent()->GetNumber(), 2);
  // Player 2's index is 3 because R is the second action, after the empty sequence and the first
  // one.
  EXPECT_EQ(sf.Payoff(Index({5, 3}), 1), gNumber(1));
  EXPECT_EQ(sf.Payoff(Index({5, 3}), 2), gNumber(2));
  // Row of J: +1 at (I, a), -1 at J's two sequences.
  EXPECT_EQ(Text(sf.Constraints(1)),
            "{ { 1 0 0 0 0 }\n  { 1 -1 -1 0 0 }\n  { 0 1 0 -1 -1 } }\n");
}

TEST(Sfg, RefusesAPayoffArrayBeyondTheLimit) {
  // 25 players moving once each, with one action: 2 sequences each, 2^25
  // combinations.
  FullEfg e;
  Node *n = e.RootNode();
  // Each pass adds a player with a single move, so the tree is only a chain of 25 moves while the
  // payoff array would need 2^25 = 33554432 entries.
  for (int i = 0; i < 25; ++i) {
    e.AddMove(e.NewInfoset(e.NewPlayer(), 1), n);
    n = n->GetChild(1);
  }
  EFSupport s(e);
  // The refusal comes from the constructor. The braces keep this an expression; Sfg(s) as a
  // statement would declare a variable s.
  EXPECT_THROW(Sfg{s}, gNArray<gArray<gNumber> *>::TooLarge);
}

// ---------------------------------------------------------------- against the reduced form


namespace {

// The realisation plan of a reduced strategy (one action number per set of
// the player, 0 where it does not reach the set): 1 on each sequence whose
// actions the strategy all chooses.
std::vector<int> Plan(const Sfg &sf, int pl, const gArray<int> &choice) {
  // One slot more than there are sequences, so a sequence number can be the index directly; slot 0
  // is unused.
  std::vector<int> plan(sf.NumSequences(pl) + 1, 0);
  const gArray<Sequence *> &all = sf.Sequences(pl).Elements();
  plan[1] = 1;
  // Relies on parents coming before their children, since each entry reads its parent's.
  for (int j = 2; j <= all.Length(); ++j) {
    const Sequence *s = all[j];
    const Action *a = s->GetAction();
    // For the one-player chain above, choices 1, 2, 0 (a1, then b2, K not reached) give 1 to
    // sequences 1, 2 and 5. Sequence 6 gets 0 because its parent, b1, has 0.
    plan[s->GetNumber()] = plan[s->Parent()->GetNumber()] &&
                           choice[a->BelongsTo()->GetNumber()] == a->GetNumber();
  }
  return plan;
}

// Every pure reduced strategy's plan meets its constraints, and the
// sequence-form payoffs of two plans give the reduced form's payoff.
void CheckAgainstReducedForm(FullEfg &e, const std::string &name) {
  // A failed ASSERT here leaves only this helper; the caller goes on with its next tree.
  ASSERT_EQ(e.NumPlayers(), 2) << name;
  // The plans need it: with perfect recall all members of a set share one parent sequence, so one
  // row can describe the set.
  ASSERT_TRUE(IsPerfectRecall(e)) << name;
  EFSupport s(e);
  Sfg sf(s);
  // Its strategies are matched by position with the lexicon's, so both must be in the same order
  // for the comparison to mean anything.
  std::unique_ptr<Nfg> nfg(BuildReducedNfg(s));
  const Lexicon &lex = *e.GetLexicon();
  // Three entries so that players 1 and 2 index it directly; entry 0 stays empty.
  std::vector<std::vector<std::vector<int>>> plans(3);
  for (int pl = 1; pl <= 2; ++pl) {
    const gRectArray<gNumber> &E = sf.Constraints(pl);
    for (int j = 1; j <= lex.NumStrategies(pl); ++j) {
      const std::vector<int> plan = Plan(sf, pl, *lex.Strategies(pl)[j]);
      for (int r = 1; r <= E.NumRows(); ++r) {
        gNumber row(0);
        for (int c = 1; c <= E.NumColumns(); ++c) row += E(r, c) * gNumber(plan[c]);
        // The empty sequence equals 1, and in every other row the parent and its continuations
        // cancel out.
        EXPECT_EQ(row, gNumber(r == 1 ? 1 : 0)) << name << " player " << pl << " row " << r;
      }
      plans[pl].push_back(plan);
    }
  }
  MixedProfile<gNumber> m{NFSupport(*nfg)};
  for (size_t a = 0; a < plans[1].size(); ++a)
    for (size_t b = 0; b < plans[2].size(); ++b) {
      // Assigning through the base class sets every entry to zero, which clears the pair of
      // strategies left from the previous round.
      static_cast<gPVector<gNumber> &>(m) = gNumber(0);
      m(1, static_cast<int>(a) + 1) = gNumber(1);
      m(2, static_cast<int>(b) + 1) = gNumber(1);
      for (int pl = 1; pl <= 2; ++pl) {
        gNumber sum(0);
        gArray<int> index(2);
        for (int i = 1; i <= sf.NumSequences(1); ++i)
          for (int j = 1; j <= sf.NumSequences(2); ++j) {
            // The plans hold only 0 and 1, so a pair either counts in full or not at all, and no
            // weight is needed in the sum.
            if (!plans[1][a][i] || !plans[2][b][j]) continue;
            index[1] = i;
            index[2] = j;
            sum += sf.Payoff(index, pl);
          }
        // Chance is already inside the sequence-form payoffs, so the plain sum must equal the
        // expected payoff of the profile.
        EXPECT_EQ(sum, m.Payoff(pl)) << name << " strategies " << a + 1 << ", " << b + 1;
      }
    }
}

}  // namespace

TEST(Sfg, AgreesWithTheReducedNormalForm) {
  for (const char *name : {"entry.efg", "poker.efg"}) {
    auto e = Load(name);
    ASSERT_TRUE(e) << name;
    CheckAgainstReducedForm(*e, name);
  }
  efgtest::RandomTreeOptions opt;
  opt.perfectRecall = true;
  opt.moves = 9;
  int checked = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    auto e = efgtest::RandomTree(seed, opt);
    // Trees without perfect recall are left out, as the helper would fail on them.
    if (!IsPerfectRecall(*e)) continue;
    ++checked;
    CheckAgainstReducedForm(*e, "seed " + std::to_string(seed));
  }
  // Keeps the test from passing because too many of the 40 trees were skipped.
  EXPECT_GE(checked, 30);
}
