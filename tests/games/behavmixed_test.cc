// Conversions between mixed profiles of the derived normal forms and
// behaviour profiles: payoffs kept (exactly, and in double), pure
// strategies, the agent form's copy, and the refusals.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "foundation/gstream.h"
#include "games/agentform.h"
#include "games/behav.h"
#include "games/efg_fixtures.h"
#include "games/efgfile.h"
#include "games/lexicon.h"
#include "games/mixed.h"
#include "games/nfsupport.h"
#include "support/random_efg.h"

namespace {

// A failed read is reported here but does not stop the test, and the null pointer is returned.
// Callers have to check it with ASSERT_TRUE before using the game.
std::unique_ptr<FullEfg> ReadFixture(const std::string &name) {
  gFileInput in((std::string(ZEM_TEST_DATA) + "/" + name).c_str());
  std::unique_ptr<FullEfg> e(ReadEfgFile(in));
  EXPECT_TRUE(e) << name;
  return e;
}

std::string Text(const gNumber &x) {
  gStringOutput out;
  out << x;
  return static_cast<const char *>(out.Text());
}

// Random exact probabilities, some strategies at 0.
void Randomise(MixedProfile<gNumber> &m, std::mt19937 &rng) {
  for (int pl = 1; pl <= m.NumPlayers(); ++pl) {
    const int len = m.Support().NumStrats(pl);
    std::vector<int> w(len);
    int total = 0;
    // Draws a weight from 0 to 3 for each strategy and sums them in the same step, so 0, 3, 1
    // become 0, 3/4, 1/4. If all are 0, the next line gives the first strategy weight 1, which
    // avoids a division by zero.
    for (int &x : w) total += (x = std::uniform_int_distribution<int>(0, 3)(rng));
    if (total == 0) total = w[0] = 1;
    for (int j = 1; j <= len; ++j) m(pl, j) = gNumber(gRational(gInteger(w[j - 1]), gInteger(total)));
  }
}

void Randomise(BehavProfile<double> &b, const FullEfg &e, std::mt19937 &rng) {
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *p = e.GetPlayer(pl);
    for (int j = 1; j <= p->NumInfosets(); ++j) {
      const int k = p->GetInfoset(j)->NumActions();
      std::vector<double> w(k);
      double total = 0;
      // The weights start at 0.05 and not at 0, so each action has a positive probability and no
      // set is cut off by a player's choice.
      for (double &x : w) total += (x = std::uniform_real_distribution<double>(0.05, 1)(rng));
      for (int a = 1; a <= k; ++a) b(pl, j, a) = w[a - 1] / total;
    }
  }
}

// Payoffs kept both ways, and pure strategies, on one game.
void CheckConversions(FullEfg &e, unsigned seed) {
  std::mt19937 rng(seed);
  // Both conversions depend on this build: the normal form is linked to e, and e leads back to it.
  // It has to stay alive and unedited through all the checks below.
  std::unique_ptr<Nfg> n(BuildReducedNfg(EFSupport(e)));
  for (int round = 0; round < 3; ++round) {
    MixedProfile<gNumber> m{NFSupport(*n)};
    Randomise(m, rng);
    const BehavProfile<gNumber> b(m);
    // Exactly equal with exact payoffs; a double payoff anywhere makes the
    // two sums doubles formed in different orders.
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const gNumber x = b.Payoff(pl), y = m.Payoff(pl);
      if (x.Precision() == precRATIONAL && y.Precision() == precRATIONAL)
        EXPECT_EQ(x, y) << "player " << pl << ": " << Text(x) << " vs " << Text(y);
      else
        EXPECT_NEAR(x.ToDouble(), y.ToDouble(), 1e-12) << "player " << pl;
    }

    BehavProfile<double> d{EFSupport(e)};
    Randomise(d, e, rng);
    const MixedProfile<double> back(d);
    // The behaviour profile names no normal form, so the conversion must find the reduced one
    // through the game and build the mixed profile on that very object.
    EXPECT_EQ(&back.Game(), n.get());
    for (int pl = 1; pl <= e.NumPlayers(); ++pl)
      EXPECT_NEAR(back.Payoff(pl), d.Payoff(pl), 1e-12 * (1 + std::abs(d.Payoff(pl))));
  }
  // Each pure reduced strategy of player 1 (others at the centroid): 1 at
  // the action it takes where it reaches, 0 elsewhere.
  if (e.NumPlayers() == 0) return;
  const Lexicon &lex = *e.GetLexicon();
  const EFPlayer *p = e.GetPlayer(1);
  for (int s = 1; s <= n->NumStrats(1); ++s) {
    // A new profile starts at the centroid, and only player 1's entries are overwritten, so the
    // other players keep mixing evenly.
    MixedProfile<gNumber> m{NFSupport(*n)};
    for (int j = 1; j <= n->NumStrats(1); ++j) m(1, j) = gNumber(j == s ? 1 : 0);
    const BehavProfile<gNumber> b(m);
    // v[j] is the action that strategy s takes at set j. Where it matches no action number, the
    // whole segment is expected to be 0, so such a segment sums to 0 and is not filled up with a
    // default distribution.
    const gArray<int> &v = *lex.Strategies(1)[s];
    for (int j = 1; j <= p->NumInfosets(); ++j)
      for (int a = 1; a <= p->GetInfoset(j)->NumActions(); ++a)
        EXPECT_EQ(b(1, j, a), gNumber(v[j] == a ? 1 : 0)) << "strategy " << s << " set " << j;
  }
}

TEST(BehavMixed, Fixtures) {
  for (const char *name : {"poker.efg", "entry.efg"}) {
    SCOPED_TRACE(name);
    auto e = ReadFixture(name);
    ASSERT_TRUE(e);
    CheckConversions(*e, 5);
  }
}

TEST(BehavMixed, RandomPerfectRecallTrees) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    efgtest::RandomTreeOptions opt;
    // Gives two or three players and 4 to 11 moves; seed 1, for instance, has three players and
    // five moves. Perfect recall is essential, since without it a mixed profile need not have a
    // behaviour profile with the same payoffs.
    opt.players = 2 + seed % 2;
    opt.moves = 4 + seed % 8;
    opt.perfectRecall = true;
    opt.payoffs = efgtest::Payoffs::kExact;
    auto e = efgtest::RandomTree(seed, opt);
    CheckConversions(*e, seed);
  }
}

TEST(BehavMixed, AgentFormProfileIsCopiedEntryForEntry) {
  auto e = ReadFixture("poker.efg");
  ASSERT_TRUE(e);
  std::unique_ptr<Nfg> a(AgentForm(*e));
  MixedProfile<gNumber> m{NFSupport(*a)};
  // The entries run 1/7, 2/7 and so on, all different and not summing to 1 within a set. A
  // conversion that normalised them or changed their order would therefore show up.
  int k = 0;
  for (int pl = 1; pl <= a->NumPlayers(); ++pl)
    for (int j = 1; j <= a->NumStrats(pl); ++j) m(pl, j) = gNumber(gRational(gInteger(++k), gInteger(7)));
  const BehavProfile<gNumber> b(m);
  ASSERT_EQ(b.Length(), m.Length());
  for (int i = 1; i <= m.Length(); ++i) EXPECT_EQ(b[i], m[i]) << i;
}

const char kNoLink[] =
    "BehavProfile: the mixed profile's normal form is not linked to an extensive form (it was "
    "not derived from one, or an edit or a newer build dropped the link)";
const char kNoReduced[] =
    "MixedProfile: the behaviour profile's extensive form holds no reduced normal form (none "
    "was built, or an edit dropped it)";

// Runs the conversion and returns the text of the gException it throws, or a fixed phrase if it
// goes through. Any other kind of exception escapes and fails the test.
template <class F>
std::string Refusal(F &&convert) {
  try {
    convert();
  } catch (const gException &x) {
    return static_cast<const char *>(x.Message());
  }
  return "no refusal";
}

TEST(BehavMixed, Refusals) {
  auto e = ReadFixture("poker.efg");
  ASSERT_TRUE(e);
  const BehavProfile<double> d{EFSupport(*e)};
  // This has to come before the first build below, while the game holds no reduced normal form
  // yet.
  EXPECT_EQ(Refusal([&] { MixedProfile<double> m(d); }), kNoReduced);

  // A normal form never derived, and one superseded by a newer build.
  gArray<int> dim(2);
  dim[1] = dim[2] = 2;
  std::unique_ptr<Nfg> plain(new Nfg(dim));
  const MixedProfile<gNumber> free{NFSupport(*plain)};
  EXPECT_EQ(Refusal([&] { BehavProfile<gNumber> b(free); }), kNoLink);
  std::unique_ptr<Nfg> first(BuildReducedNfg(EFSupport(*e)));
  const MixedProfile<gNumber> old{NFSupport(*first)};
  // The newer build takes over the game's link. The first normal form is kept alive, so the
  // profile on it still refers to a valid object and is refused for the lost link alone.
  std::unique_ptr<Nfg> second(BuildReducedNfg(EFSupport(*e)));
  EXPECT_EQ(Refusal([&] { BehavProfile<gNumber> b(old); }), kNoLink);
  const MixedProfile<gNumber> current{NFSupport(*second)};
  EXPECT_EQ(Refusal([&] { BehavProfile<gNumber> b(current); }), "no refusal");

  // An edit of the agent form's table drops the link and the Lexicon.
  std::unique_ptr<Nfg> a(AgentForm(*e));
  const MixedProfile<gNumber> am{NFSupport(*a)};
  a->SetOutcome(StrategyProfile(*a), nullptr);
  EXPECT_EQ(Refusal([&] { BehavProfile<gNumber> b(am); }), kNoLink);
  // The edit was made to the agent form's table, yet the reduced normal form, itself untouched,
  // loses its link too. The same profile was accepted a few lines earlier.
  EXPECT_EQ(Refusal([&] { BehavProfile<gNumber> b(current); }), kNoLink);
  EXPECT_EQ(Refusal([&] { MixedProfile<double> m(d); }), kNoReduced);

  // An agent form whose game gained an action since, and one whose game
  // has as many actions as before but shared out otherwise among its sets.
  const char *kUnfit =
      "BehavProfile: the agent form no longer fits its extensive form (its information sets or "
      "actions changed since the agent form was built)";
  std::unique_ptr<Nfg> a2(AgentForm(*e));
  const MixedProfile<gNumber> before{NFSupport(*a2)};
  Infoset *gains = e->GetPlayer(1)->GetInfoset(1);
  e->InsertAction(gains);
  EXPECT_EQ(Refusal([&] { BehavProfile<gNumber> b(before); }), kUnfit);
  std::unique_ptr<Nfg> a3(AgentForm(*e));
  const MixedProfile<gNumber> moved{NFSupport(*a3)};
  Infoset *other = e->GetPlayer(2)->GetInfoset(1);
  // Player 2's set grows from 2 to 3 actions and player 1's shrinks from 3 to 2. The total stays
  // at 7, but the sets now have 2, 2, 3 actions where the agent form has 3, 2, 2, so comparing
  // totals alone would miss it.
  e->InsertAction(other);
  e->DeleteAction(gains, gains->GetAction(1));
  EXPECT_EQ(Refusal([&] { BehavProfile<gNumber> b(moved); }), kUnfit);
}

}  // namespace
