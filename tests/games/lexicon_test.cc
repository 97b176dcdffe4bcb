// The reduced normal form and the Lexicon: the worked example, supports,
// refusals, the association lifecycle between the forms, and a brute-force
// check over full pure strategies on fixtures and random trees.

#include "games/lexicon.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/agentform.h"
#include "games/efg_fixtures.h"
#include "games/efgfile.h"
#include "games/lexicon_oracle.h"
#include "support/random_efg.h"

namespace {

using efgtest::ReducedClasses;

// Tests the normal forms built from an extensive game: the reduced form with its Lexicon, which
// records the actions behind each strategy, and the agent form, where each information set acts as
// a player. Small examples fix names, numbering and refusals. The lifecycle tests then edit or
// destroy one side and check that the links on both sides are dropped. Last, the brute-force
// checks compare every cell with payoffs computed directly on the tree. The caller owns each Nfg
// that is returned, while the Lexicon is reached through the game.
std::unique_ptr<FullEfg> ReadFixture(const std::string &name) {
  gFileInput in((std::string(ZEM_TEST_DATA) + "/" + name).c_str());
  gText reason;
  std::unique_ptr<FullEfg> e(ReadEfgFile(in, &reason));
  EXPECT_TRUE(e) << name << ": " << static_cast<const char *>(reason);
  return e;
}

// gArray counts from 1, so the values land at 1, 2 and so on in the order given.
gArray<int> Arr(std::initializer_list<int> v) {
  gArray<int> a(static_cast<int>(v.size()));
  int i = 1;
  for (int x : v) a[i++] = x;
  return a;
}

// The result counts from 0: entry j - 1 belongs to set j.
std::vector<int> Vec(const gArray<int> &a) {
  std::vector<int> v;
  for (int i = 1; i <= a.Length(); ++i) v.push_back(a[i]);
  return v;
}

std::string Text(const gNumber &x) {
  gStringOutput out;
  out << x;
  // The returned std::string copies the characters before the stream and its text go away.
  return static_cast<const char *>(out.Text());
}

// The example tree with payoffs: (1,1) -> (1,-1), (1,2) -> (2,-2),
// (2,1) -> (3,-3), (2,2) -> (4,-4).
std::unique_ptr<FullEfg> Example() {
  auto e = efgtest::PerfectInfo();
  e->SetTitle("Example");
  const Node *r = e->RootNode();
  // v grows with the inner loop, so it equals 2(a - 1) + b: path (2,1) gets 3. Each path gets an
  // outcome of its own.
  int v = 1;
  for (int a = 1; a <= 2; ++a)
    for (int b = 1; b <= 2; ++b, ++v) {
      EFOutcome *o = e->NewOutcome();
      e->SetPayoff(o, 1, gNumber(v));
      e->SetPayoff(o, 2, gNumber(-v));
      r->GetChild(a)->GetChild(b)->SetOutcome(o);
    }
  return e;
}

TEST(ReducedNfg, WorkedExample) {
  auto e = Example();
  std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(*e)));
  ASSERT_EQ(n->NumPlayers(), 2);
  // Player 1 has 2 x 2 = 4 full strategies, but the two that start with action 1 never reach the
  // second set and collapse into one.
  EXPECT_EQ(n->NumStrats(1), 3);
  EXPECT_EQ(n->NumStrats(2), 2);
  EXPECT_EQ(n->GetTitle(), gText("Example"));
  EXPECT_EQ(n->Players()[1]->GetName(), gText("Alice"));
  EXPECT_EQ(n->Players()[2]->GetName(), gText("Bob"));
  // One character per set: the action number, or a star where the player's own earlier choice
  // rules the set out.
  const char *names1[] = {"1*", "21", "22"};
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(n->Strategies(1)[s]->GetName(), gText(names1[s - 1]));
  EXPECT_EQ(n->Strategies(2)[1]->GetName(), gText("1"));
  EXPECT_EQ(n->Strategies(2)[2]->GetName(), gText("2"));

  const Lexicon *lex = e->GetLexicon();
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(lex->NormalForm(), n.get());
  EXPECT_EQ(e->GetReducedNfg(), n.get());
  EXPECT_EQ(n->AssociatedEfg(), e.get());
  // The 0 at set 2 is the counterpart of the star in the name.
  EXPECT_EQ(Vec(*lex->Strategies(1)[1]), (std::vector<int>{1, 0}));
  EXPECT_EQ(Vec(*lex->Strategies(1)[2]), (std::vector<int>{2, 1}));
  EXPECT_EQ(Vec(*lex->Strategies(1)[3]), (std::vector<int>{2, 2}));
  EXPECT_EQ(Vec(*lex->Strategies(2)[1]), (std::vector<int>{1}));

  // Six outcomes, one per cell, numbered with player 2 fastest.
  ASSERT_EQ(n->NumOutcomes(), 6);
  // Rows are player 1's strategies. Only the first row depends on player 2; after action 2 at the
  // root, player 1 moves again and player 2 does not act.
  const int expected1[3][2] = {{1, 2}, {3, 3}, {4, 4}};
  int number = 1;
  for (int s1 = 1; s1 <= 3; ++s1)
    for (int s2 = 1; s2 <= 2; ++s2, ++number) {
      const NFOutcome *o = n->Outcome(Arr({s1, s2}));
      ASSERT_NE(o, nullptr);
      // The number equals 2(s1 - 1) + s2, so cell (2,1) holds outcome 3. Cells with equal payoffs,
      // such as the two in row 2, still have separate outcomes.
      EXPECT_EQ(o->GetNumber(), number);
      EXPECT_EQ(o->GetName(), gText(""));
      EXPECT_EQ(Text(o->Payoffs()[1]), std::to_string(expected1[s1 - 1][s2 - 1]));
      EXPECT_EQ(o->Payoffs()[1], -o->Payoffs()[2]);
    }
}

TEST(ReducedNfg, SupportWithoutRootActionTwo) {
  auto e = Example();
  EFSupport S(*e);
  S.RemoveAction(e->RootNode()->GetInfoset()->GetAction(2));
  std::unique_ptr<Nfg> n(BuildReducedNfg(S));
  // Player 1's second set keeps both its actions in the support, but it is no longer reached and
  // so does not multiply the strategies.
  ASSERT_EQ(n->NumStrats(1), 1);
  EXPECT_EQ(Vec(*e->GetLexicon()->Strategies(1)[1]), (std::vector<int>{1, 0}));
  EXPECT_EQ(n->Strategies(1)[1]->GetName(), gText("1*"));
  EXPECT_EQ(n->NumStrats(2), 2);
}

TEST(ReducedNfg, PlayerWithoutSetsHasOneUnnamedStrategy) {
  auto e = Example();
  e->NewPlayer();
  std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(*e)));
  ASSERT_EQ(n->NumStrats(3), 1);
  EXPECT_EQ(n->Strategies(3)[1]->GetName(), gText(""));
  // The third player's single strategy leaves the table at 3 x 2 x 1 cells.
  EXPECT_EQ(n->NumOutcomes(), 6);
}

TEST(ReducedNfg, RefusalsLeaveTheGameAsItWas) {
  auto e = Example();
  // Built first so that the refused call below has an existing link that it could disturb.
  std::unique_ptr<Nfg> first(BuildReducedNfg(EFSupport(*e)));
  // Player 2's set is reached but keeps no action.
  EFSupport S(*e);
  Infoset *s2 = e->GetPlayer(2)->GetInfoset(1);
  S.RemoveAction(s2->GetAction(1));
  S.RemoveAction(s2->GetAction(2));
  try {
    // The smart pointer frees the form if the build wrongly succeeds.
    std::unique_ptr<Nfg> n(BuildReducedNfg(S));
    FAIL() << "built";
  } catch (const NfgError &x) {
    EXPECT_EQ(x.Message(),
              gText("BuildReducedNfg: the support leaves player 2 without a reduced strategy "
                    "(information set 1 is reached but has no action in the support)"));
  }
  // The refusal has to come before the old form is unlinked; otherwise a failed build would cost
  // the game the form it had.
  EXPECT_EQ(e->GetReducedNfg(), first.get());
  EXPECT_EQ(first->AssociatedEfg(), e.get());
  // A set that the player's own choices rule out may keep no action.
  EFSupport T(*e);
  T.RemoveAction(e->RootNode()->GetInfoset()->GetAction(2));
  Infoset *s12 = e->GetPlayer(1)->GetInfoset(2);
  T.RemoveAction(s12->GetAction(1));
  T.RemoveAction(s12->GetAction(2));
  // Player 1 is left with the one strategy that takes action 1 at the root, so the empty second
  // set is never needed. The new form is destroyed at once.
  EXPECT_NO_THROW(std::unique_ptr<Nfg>(BuildReducedNfg(T)));
}

// A chance move over 25 branches, each with a two-action set of player 1:
// 2^25 reduced strategies, beyond the table-size limit; the agent form has
// 2^25 cells as well.
TEST(ReducedNfg, TableSizeLimitRefusedBeforeBuilding) {
  FullEfg e;
  EFPlayer *p = e.NewPlayer();
  e.AppendNode(e.RootNode(), e.Chance(), 25);
  // Each call gives the player a new set, so the 25 binary choices are independent and all are
  // reached whatever the player does: 33554432 strategies against a limit of 16777216.
  for (int k = 1; k <= 25; ++k) e.AppendNode(e.RootNode()->GetChild(k), p, 2);
  try {
    std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(e)));
    FAIL() << "built";
  } catch (const NfgError &x) {
    EXPECT_EQ(x.Message(), gText("BuildReducedNfg: the reduced normal form would have more "
                                 "than 16777216 contingencies"));
  }
  // A refused build must not leave a Lexicon attached to the game.
  EXPECT_EQ(e.GetLexicon(), nullptr);
  try {
    std::unique_ptr<Nfg> n(AgentForm(e));
    FAIL() << "built";
  } catch (const NfgError &x) {
    EXPECT_EQ(x.Message(),
              gText("AgentForm: the agent form would have more than 16777216 contingencies"));
  }
  EXPECT_EQ(e.GetAgentNfg(), nullptr);
  // The refused builds must also leave no mark on the sets, or a later enumeration would start
  // from a wrong state.
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(p->GetInfoset(k)->enumFlag, 0);
}

TEST(Lexicon, EnumerationRefusesAContinuation) {
  auto e = Example();
  Lexicon lex(*e);
  EFSupport S(*e);
  // The last argument must be null; passing a node there is refused with an exception.
  EXPECT_THROW(lex.EnumerateStrategies(S, e->GetPlayer(1), e->RootNode(), e->RootNode()),
               Efg::Exception);
  lex.EnumerateStrategies(S, e->GetPlayer(1), e->RootNode(), nullptr);
  EXPECT_EQ(lex.NumStrategies(1), 3);
  // Only the player passed in is enumerated.
  EXPECT_EQ(lex.NumStrategies(2), 0);
  // This Lexicon was constructed directly, not through BuildReducedNfg, so it has no table.
  EXPECT_EQ(lex.NormalForm(), nullptr);
}

// ------------------------------------------------------------ lifecycle

TEST(ReducedNfgLifecycle, BuildingTwiceLeavesTheFirstUnassociated) {
  auto e = Example();
  std::unique_ptr<Nfg> a(BuildReducedNfg(EFSupport(*e)));
  std::unique_ptr<Nfg> b(BuildReducedNfg(EFSupport(*e)));
  // The game links to one reduced form at a time. The first form stays usable as a table but loses
  // its way back to the game.
  EXPECT_EQ(a->AssociatedEfg(), nullptr);
  EXPECT_EQ(b->AssociatedEfg(), e.get());
  EXPECT_EQ(e->GetReducedNfg(), b.get());
  a.reset();  // no longer linked: the game's Lexicon stays
  EXPECT_EQ(e->GetReducedNfg(), b.get());
}

TEST(ReducedNfgLifecycle, EveryDroppingEditUnassociates) {
  using Edit = void (*)(FullEfg &);
  // The lambdas capture nothing, so they convert to plain function pointers. Each one makes a
  // single change to the game it is given.
  const std::vector<std::pair<const char *, Edit>> edits = {
      {"AddMove on a non-terminal node",
       [](FullEfg &e) { e.AddMove(e.GetPlayer(2)->GetInfoset(1), e.RootNode()); }},
      {"AddMove on a terminal node",
       [](FullEfg &e) {
         e.AddMove(e.GetPlayer(2)->GetInfoset(1), e.RootNode()->GetChild(1)->GetChild(1));
       }},
      {"InsertAction", [](FullEfg &e) { e.InsertAction(e.GetPlayer(2)->GetInfoset(1)); }},
      {"DeleteTree", [](FullEfg &e) { e.DeleteTree(e.RootNode()->GetChild(2)); }},
      {"NewPlayer", [](FullEfg &e) { e.NewPlayer(); }},
      {"DeleteAction",
       [](FullEfg &e) {
         Infoset *s = e.GetPlayer(1)->GetInfoset(2);
         e.DeleteAction(s, s->GetAction(1));
       }},
  };
  for (const auto &[what, edit] : edits) {
    SCOPED_TRACE(what);
    // A fresh game for each edit, because an edit drops the link that the next one has to find in
    // place.
    auto e = Example();
    std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(*e)));
    edit(*e);
    EXPECT_EQ(e->GetLexicon(), nullptr);
    EXPECT_EQ(e->GetReducedNfg(), nullptr);
    // The edit leaves the table itself alive; only the association goes, since the strategies no
    // longer describe the changed tree.
    EXPECT_EQ(n->AssociatedEfg(), nullptr);
  }
}

TEST(ReducedNfgLifecycle, TableEditOfTheReducedFormDestroysTheLexicon) {
  auto e = Example();
  std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(*e)));
  n->SetPayoff(n->Outcomes()[1], 1, gNumber(7));  // payoffs keep the link
  EXPECT_EQ(n->AssociatedEfg(), e.get());
  n->SetOutcome(StrategyProfile(*n), nullptr);
  EXPECT_EQ(n->AssociatedEfg(), nullptr);
  // The link is broken from the table's side here: the game loses its Lexicon although the tree
  // was not touched.
  EXPECT_EQ(e->GetLexicon(), nullptr);
  EXPECT_EQ(e->GetReducedNfg(), nullptr);
}

TEST(ReducedNfgLifecycle, DestructionInEitherOrder) {
  {
    auto e = Example();
    std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(*e)));
    // Destroying the table has to clear the game's side too, or the game would keep a pointer to a
    // dead object.
    n.reset();
    EXPECT_EQ(e->GetLexicon(), nullptr);
    EXPECT_EQ(e->GetReducedNfg(), nullptr);
  }
  {
    auto e = Example();
    std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(*e)));
    e.reset();
    // In the other order the game clears the table's pointer back to it before it goes.
    EXPECT_EQ(n->AssociatedEfg(), nullptr);
    n->SetOutcome(StrategyProfile(*n), nullptr);  // nothing left to break
  }
}

TEST(AgentFormLifecycle, GameAndAgentFormDestroyedInEitherOrder) {
  {
    auto e = Example();
    std::unique_ptr<Nfg> a(AgentForm(*e));
    EXPECT_EQ(e->GetAgentNfg(), a.get());
    EXPECT_EQ(a->AssociatedEfg(), e.get());
    e.reset();
    // The agent form outlives its game and must not keep pointing at it.
    EXPECT_EQ(a->AssociatedEfg(), nullptr);
  }
  {
    auto e = Example();
    std::unique_ptr<Nfg> r(BuildReducedNfg(EFSupport(*e)));
    std::unique_ptr<Nfg> a(AgentForm(*e));
    a.reset();  // destroys the game's Lexicon, as any table edit would
    EXPECT_EQ(e->GetAgentNfg(), nullptr);
    EXPECT_EQ(e->GetLexicon(), nullptr);
    // The reduced form was not touched, but it loses its link together with the Lexicon.
    EXPECT_EQ(r->AssociatedEfg(), nullptr);
  }
  {
    auto e = Example();
    std::unique_ptr<Nfg> a(AgentForm(*e));
    a->SetOutcome(StrategyProfile(*a), nullptr);
    EXPECT_EQ(a->AssociatedEfg(), nullptr);
    EXPECT_EQ(e->GetAgentNfg(), nullptr);
    // With the link already broken, neither destructor may reach for the other object.
    a.reset();
    e.reset();
  }
}

TEST(AgentFormLifecycle, ANewAgentFormReplacesTheOld) {
  auto e = Example();
  std::unique_ptr<Nfg> a(AgentForm(*e));
  std::unique_ptr<Nfg> b(AgentForm(*e));
  EXPECT_EQ(e->GetAgentNfg(), b.get());
  // As with reduced forms, a game keeps one agent form, and building another releases the earlier
  // one.
  EXPECT_EQ(a->AssociatedEfg(), nullptr);
  std::unique_ptr<Nfg> r(BuildReducedNfg(EFSupport(*e)));
  a.reset();  // no longer linked: the Lexicon stays
  EXPECT_EQ(e->GetReducedNfg(), r.get());
  // Both kinds of form are alive at this point, and destroying the game has to release each of
  // them.
  e.reset();
  EXPECT_EQ(b->AssociatedEfg(), nullptr);
  EXPECT_EQ(r->AssociatedEfg(), nullptr);
}

// ------------------------------------------------------------ brute force

// Checks the Lexicon against the reduced classes of the full strategies
// and every cell against Efg::Payoff of full strategies of its class.
void CheckReducedForm(FullEfg &e, const EFSupport &S) {
  std::unique_ptr<Nfg> n(BuildReducedNfg(S));
  const Lexicon *lex = e.GetLexicon();
  // ASSERT macros return from the enclosing function, which is why the checking helpers return
  // void.
  ASSERT_NE(lex, nullptr);
  const int players = e.NumPlayers();
  // representative[pl][k]: full strategies of strategy k's class.
  std::vector<std::vector<std::vector<std::vector<int>>>> classOf(players + 1);
  for (int pl = 1; pl <= players; ++pl) {
    // The key is the reduced vector, in the same layout as the Lexicon's entries: action numbers
    // by set, 0 where a set is not reached.
    auto classes = ReducedClasses(e, S, e.GetPlayer(pl));
    std::set<std::vector<int>> seen;
    ASSERT_EQ(lex->NumStrategies(pl), static_cast<int>(classes.size())) << "player " << pl;
    for (int k = 1; k <= lex->NumStrategies(pl); ++k) {
      const std::vector<int> v = Vec(*lex->Strategies(pl)[k]);
      // Equal counts, no duplicates and every vector found among the classes together mean that
      // the strategies and the classes match one to one.
      EXPECT_TRUE(seen.insert(v).second) << "duplicate strategy " << k;
      auto it = classes.find(v);
      ASSERT_NE(it, classes.end()) << "player " << pl << " strategy " << k;
      // Appended in the Lexicon's order, so strategy k's class is at index k - 1. Slot 0 of the
      // outer vector stays unused.
      classOf[pl].push_back(it->second);
    }
  }
  // Every cell, against one full strategy per player from its class (the
  // first, the last and a middle one in turn).
  gArray<int> at(players);
  for (int pl = 1; pl <= players; ++pl) at[pl] = 1;
  int number = 1, turn = 0;
  for (;;) {
    const NFOutcome *o = n->Outcome(at);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetNumber(), number++);
    std::vector<std::unique_ptr<gArray<int>>> full(players + 1);
    gArray<gArray<int> *> choice(players);
    for (int pl = 1; pl <= players; ++pl) {
      const auto &members = classOf[pl][at[pl] - 1];
      // With 5 members the index runs through 0, 2 and 4; with 2 members it is 0, 0 and 1; with a
      // single member it is always 0. Any member must give the cell's payoff, since members differ
      // only at sets they do not reach.
      const auto &pick = members[(turn++ % 3) * (members.size() - 1) / 2];
      full[pl] = std::make_unique<gArray<int>>(static_cast<int>(pick.size()));
      for (size_t j = 0; j < pick.size(); ++j) (*full[pl])[static_cast<int>(j) + 1] = pick[j];
      // choice holds bare pointers, so full must stay alive until Payoff has returned.
      choice[pl] = full[pl].get();
    }
    gArray<gNumber> payoff(players);
    e.Payoff(choice, payoff);
    for (int pl = 1; pl <= players; ++pl) {
      EXPECT_EQ(o->Payoffs()[pl], payoff[pl])
          << "player " << pl << ": " << Text(o->Payoffs()[pl]) << " vs " << Text(payoff[pl]);
    }
    int pl = players;
    // Steps to the next cell like an odometer with the last player fastest. A player at the last
    // strategy goes back to 1 and the carry moves left: with 3 and 2 strategies, (1,2) is followed
    // by (2,1). This order has to match the numbering of the outcomes.
    for (; pl >= 1; --pl) {
      if (at[pl] < n->NumStrats(pl)) {
        ++at[pl];
        break;
      }
      at[pl] = 1;
    }
    // The carry ran past player 1, so every cell has been visited.
    if (pl < 1) break;
  }
  // Rules out surplus outcomes that no cell uses.
  EXPECT_EQ(n->NumOutcomes(), n->NumCells());
}

// Every agent-form cell against Efg::Payoff of its choice of actions.
void CheckAgentForm(FullEfg &e) {
  std::unique_ptr<Nfg> a(AgentForm(e));
  // Agent k of the form stands for the k-th set in this list, so the list's order must agree with
  // the order of the form's players.
  const gBlock<Infoset *> sets = AllPlayerInfosets(e);
  ASSERT_EQ(a->NumPlayers(), sets.Length());
  gArray<int> at(sets.Length());
  for (int k = 1; k <= sets.Length(); ++k) at[k] = 1;
  int number = 1;
  for (;;) {
    const NFOutcome *o = a->Outcome(at);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetNumber(), number++);
    // Indexed by player and then by set within that player, while the agent form uses one running
    // index.
    gPVector<int> choice(e.NumInfosets());
    for (int k = 1; k <= sets.Length(); ++k)
      choice(sets[k]->GetPlayer()->GetNumber(), sets[k]->GetNumber()) = at[k];
    gVector<gNumber> payoff(e.NumPlayers());
    e.Payoff(choice, payoff);
    for (int k = 1; k <= sets.Length(); ++k)
      EXPECT_EQ(o->Payoffs()[k], payoff[sets[k]->GetPlayer()->GetNumber()]) << "agent " << k;
    int k = sets.Length();
    // The same odometer as in CheckReducedForm, here with the last agent fastest.
    for (; k >= 1; --k) {
      if (at[k] < a->NumStrats(k)) {
        ++at[k];
        break;
      }
      at[k] = 1;
    }
    if (k < 1) break;
  }
}

TEST(ReducedNfgBruteForce, Fixtures) {
  for (const char *name : {"poker.efg", "entry.efg", "absentminded.efg", "forgetful.efg"}) {
    SCOPED_TRACE(name);
    auto e = ReadFixture(name);
    ASSERT_TRUE(e);
    // With the full support no reached set is empty, so the build cannot be refused for lack of an
    // action.
    CheckReducedForm(*e, EFSupport(*e));
    CheckAgentForm(*e);
  }
}

TEST(ReducedNfgBruteForce, RandomTrees) {
  const efgtest::Payoffs kinds[] = {efgtest::Payoffs::kExact, efgtest::Payoffs::kDouble,
                                    efgtest::Payoffs::kMixed};
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    efgtest::RandomTreeOptions opt;
    // The options derive from the seed, so a failing case can be repeated from its number. Seed 10
    // gives 2 players, 4 + 1 = 5 moves, no perfect recall and double payoffs.
    opt.players = 2 + seed % 2;
    opt.moves = 4 + seed % 9;
    opt.perfectRecall = seed % 5 != 0;
    opt.payoffs = kinds[seed % 3];
    auto e = efgtest::RandomTree(seed, opt);
    CheckReducedForm(*e, EFSupport(*e));
    CheckAgentForm(*e);
    // A support with one action fewer at some reached set that keeps one.
    EFSupport S(*e);
    for (int pl = 1; pl <= e->NumPlayers(); ++pl) {
      EFPlayer *p = e->GetPlayer(pl);
      // A set with a single action is passed over, because removing it could leave a reached set
      // empty and the build would be refused.
      if (p->NumInfosets() > 0 && p->GetInfoset(1)->NumActions() > 1) {
        S.RemoveAction(p->GetInfoset(1)->GetAction(1));
        // Stops after one removal. If no player's first set qualifies, S stays full and the check
        // is simply repeated.
        break;
      }
    }
    CheckReducedForm(*e, S);
  }
}

}  // namespace
