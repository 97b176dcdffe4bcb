// Mixed solution records: construction in each arithmetic, levelling,
// the facts and their implications, invalidation and DumpInfo.

#include "games/mixedsol.h"

#include <gtest/gtest.h>

#include "games/nfg_util.h"
#include "games/nfgiter.h"

namespace {

std::string Dump(const MixedSolution &s) {
  gStringOutput out;
  s.DumpInfo(out);
  return std::string(out.Text());
}

// The values 10 and -1 lie on either side of the named creators and must give a name rather than
// fail.
TEST(MixedSolution, CreatorNames) {
  EXPECT_EQ(NameNfgAlgType(NfgAlg_User), gText("User"));
  EXPECT_EQ(NameNfgAlgType(NfgAlg_Simpdiv), gText("Simpdiv"));
  EXPECT_EQ(NameNfgAlgType(NfgAlg_QreAll), gText("QreAll"));
  EXPECT_EQ(NameNfgAlgType(static_cast<NfgAlgType>(10)), gText("None"));
  EXPECT_EQ(NameNfgAlgType(static_cast<NfgAlgType>(-1)), gText("None"));
}

// A strategy missing from the source support gets probability 0 in the record's own arithmetic:
// 0.0 for a double profile, exact 0 for a rational one. The tolerance follows as well, 1e-8
// against 0, and a lambda of -1 stands for none set.
TEST(MixedSolution, EntriesOutsideTheSourceSupport) {
  auto g = nfgtest::ReadFixture("prisoners_dilemma.nfg");
  NFSupport s(*g);
  s.RemoveStrategy(g->Strategies(1)[2]);
  MixedSolution d{MixedProfile<double>(s), NfgAlg_Liap};
  EXPECT_EQ(d(g->Strategies(1)[2]), gNumber(0.0));
  EXPECT_EQ(d(g->Strategies(1)[1]), gNumber(1.0));
  EXPECT_EQ(d.Precision(), precDOUBLE);
  EXPECT_EQ(d.Epsilon(), gNumber(1e-8));
  EXPECT_TRUE(d.Support() == s);
  EXPECT_EQ(d.QreLambda(), gNumber(-1));
  MixedSolution r{MixedProfile<gRational>(s), NfgAlg_Lcp};
  EXPECT_EQ(r(g->Strategies(1)[2]), gNumber(0));
  EXPECT_EQ(r(g->Strategies(2)[2]), gNumber(gRational(1, 2)));
  EXPECT_EQ(r.Epsilon(), gNumber(0));
  EXPECT_EQ(r.Creator(), NfgAlg_Lcp);

  // A single double entry turns the whole record into doubles. Since an exact 1/2 never equals a
  // double, the check against 0.5 proves that the untouched entries were converted too.
  MixedProfile<gNumber> mixed{NFSupport(*g)};
  mixed(2, 1) = gNumber(0.25);
  MixedSolution levelled(mixed);
  EXPECT_EQ(levelled.Precision(), precDOUBLE);
  EXPECT_EQ(levelled(g->Strategies(1)[1]), gNumber(0.5));
  EXPECT_EQ(levelled.Epsilon(), gNumber(1e-8));
  MixedProfile<gNumber> back(levelled);
  EXPECT_EQ(back(2, 1), gNumber(0.25));
}

// Matching pennies at its equilibrium, with player sums 1 + delta.
MixedSolution Pennies(const Nfg &g, double delta) {
  // Only player 1's first entry moves, so his sum becomes 1 + delta while player 2's stays at 1.
  MixedProfile<double> p{NFSupport(g)};
  p(1, 1) = 0.5 + delta;
  return MixedSolution(p, NfgAlg_Liap);
}

TEST(MixedSolution, CompletenessAndNash) {
  auto g = nfgtest::ReadFixture("matching_pennies.nfg");
  // A sum may miss 1 by less than the double tolerance of 1e-8 on either side: 1e-9 passes and
  // 1e-6 does not.
  EXPECT_EQ(Pennies(*g, 1e-9).IsNash(), T_YES);
  EXPECT_EQ(Pennies(*g, -1e-9).IsNash(), T_YES);
  EXPECT_EQ(Pennies(*g, 1e-6).IsNash(), T_NO);
  MixedProfile<gRational> p{NFSupport(*g)};
  // The sum is 499/1000 + 1/2 = 999/1000. An exact record has tolerance 0, so this small gap
  // already rules out an equilibrium, and with it perfect and proper, as the dump shows.
  p(1, 1) = gRational(499, 1000);
  MixedSolution short_of_one(p);
  EXPECT_EQ(short_of_one.IsNash(), T_NO);
  EXPECT_EQ(Dump(short_of_one),
            " Creator:User IsNash:N IsPerfect:N IsProper:N LiapValue:" +
                std::string(ToText(short_of_one.LiapValue())));
}

TEST(MixedSolution, PerfectInEitherOrderAndByPlayers) {
  auto pd = nfgtest::ReadFixture("prisoners_dilemma.nfg");
  MixedProfile<gRational> coop{NFSupport(*pd)};
  for (int pl = 1; pl <= 2; ++pl) {
    coop(pl, 1) = gRational(1);
    coop(pl, 2) = gRational(0);
  }
  // Two equal records are asked in opposite orders, because an answer is kept and can settle
  // others: not Nash implies not perfect, and not perfect implies not proper. Neither order may
  // change the result.
  MixedSolution a(coop), b(coop);
  EXPECT_EQ(a.IsPerfect(), T_NO);
  EXPECT_EQ(a.IsNash(), T_NO);
  EXPECT_EQ(b.IsNash(), T_NO);
  EXPECT_EQ(b.IsPerfect(), T_NO);
  EXPECT_EQ(a.IsProper(), T_NO);

  // Mutual defection uses no weakly dominated strategy... of a game where
  // defecting is strictly dominant, so it is perfect with two players.
  MixedProfile<gRational> defect(coop);
  for (int pl = 1; pl <= 2; ++pl) {
    defect(pl, 1) = gRational(0);
    defect(pl, 2) = gRational(1);
  }
  MixedSolution d(defect, NfgAlg_EnumPure);
  EXPECT_EQ(d.IsPerfect(), T_YES);
  // The test for perfection does not settle properness, so that fact stays unknown instead of
  // being guessed.
  EXPECT_EQ(Dump(d), " Creator:EnumPure IsNash:Y IsPerfect:Y IsProper:DK LiapValue:0");

  // Three players: each gets 1 whatever is played, so everything is an
  // equilibrium and nothing is weakly dominated.
  gArray<int> dim(3);
  dim[1] = dim[2] = dim[3] = 2;
  Nfg three(dim);
  NFOutcome *o = three.NewOutcome();
  for (int pl = 1; pl <= 3; ++pl) three.SetPayoff(o, pl, gNumber(1));
  NfgIter it(three);
  // One outcome is placed in all 2 * 2 * 2 = 8 cells. The nesting relies on Next starting a player
  // over at the first strategy when it returns false, so that the inner loops run again.
  do {
    do {
      do {
        it.SetOutcome(o);
      } while (it.Next(1));
    } while (it.Next(2));
  } while (it.Next(3));
  MixedSolution t{MixedProfile<gRational>(NFSupport(three))};
  EXPECT_EQ(t.IsNash(), T_YES);
  // Absence of weakly dominated strategies proves perfection for two players only; with three it
  // is merely necessary, so the answer has to stay open.
  EXPECT_EQ(t.IsPerfect(), T_DONTKNOW);
}

TEST(MixedSolution, SettersAndEditsInvalidate) {
  auto g = nfgtest::ReadFixture("three_player_2x2x2.nfg");
  NFSupport s(*g);
  s.RemoveStrategy(g->Strategies(3)[2]);
  MixedSolution q{MixedProfile<gRational>(s), NfgAlg_Qre};
  q.SetQre(gNumber(3), gNumber(gRational(1, 7)));
  EXPECT_EQ(q.QreLambda(), gNumber(3));
  const std::string dump = Dump(q);
  EXPECT_NE(dump.find(" Creator:Qre "), std::string::npos);
  EXPECT_NE(dump.find(" QreLambda:3 QreValue:1/7"), std::string::npos);

  // Setting a probability makes the record the user's own: creator and lambda are reset, and the
  // support widens to the whole game, so player 3 has two strategies again.
  q.SetStrategyProb(g->Strategies(1)[1], gNumber(gRational(1, 3)));
  EXPECT_EQ(q.Creator(), NfgAlg_User);
  EXPECT_EQ(q.QreLambda(), gNumber(-1));
  EXPECT_EQ(q.Support().NumStrats(3), 2);
  // The double 0.75 converts the whole record, including the 1/3 stored just before.
  q.SetStrategyProb(g->Strategies(1)[2], gNumber(0.75));
  EXPECT_EQ(q.Precision(), precDOUBLE);
  EXPECT_EQ(q(g->Strategies(1)[1]).Precision(), precDOUBLE);

  MixedSolution e{MixedProfile<gRational>(s), NfgAlg_EnumMixed};
  // The value is computed before the game changes, so the edit below meets a record that already
  // holds a result.
  const gNumber liap = e.LiapValue();
  (void)liap;
  EXPECT_EQ(e.Creator(), NfgAlg_EnumMixed);
  // Editing a payoff touches the game and not the record, yet the record must drop its creator and
  // narrowed support when next asked.
  g->SetPayoff(g->Outcomes()[1], 1, gNumber(9));
  EXPECT_EQ(e.Creator(), NfgAlg_User);
  EXPECT_EQ(e.Support().NumStrats(3), 2);
  // Saving does not move the revision.
  MixedSolution f{MixedProfile<gRational>(s), NfgAlg_EnumMixed};
  // f was built after the payoff edit; an older record would read as User whether or not writing
  // the game had an effect.
  gStringOutput sink;
  g->WriteNfgFile(sink, 6);
  EXPECT_EQ(f.Creator(), NfgAlg_EnumMixed);

  MixedSolution sum(f);
  // Adding a double record to an exact one gives doubles and resets the creator. The entry goes
  // 1/2 + 0.5 = 1, and halving it by an exact factor leaves the double 0.5.
  sum += MixedSolution(MixedProfile<double>(s));
  EXPECT_EQ(sum.Precision(), precDOUBLE);
  EXPECT_EQ(sum.Creator(), NfgAlg_User);
  sum *= gNumber(gRational(1, 2));
  EXPECT_EQ(sum(g->Strategies(1)[1]), gNumber(0.5));
}

TEST(MixedSolution, EqualsWithinTheTolerance) {
  auto g = nfgtest::ReadFixture("matching_pennies.nfg");
  MixedSolution d{MixedProfile<double>(NFSupport(*g))};
  gArray<double> v(4);
  for (int k = 1; k <= 4; ++k) v[k] = 0.5 + 5e-5;
  EXPECT_TRUE(d.Equals(v));
  for (int k = 1; k <= 4; ++k) v[k] = 0.5 - 2e-4;
  EXPECT_FALSE(d.Equals(v));
  MixedSolution r{MixedProfile<gRational>(NFSupport(*g))};
  for (int k = 1; k <= 4; ++k) v[k] = 0.5;
  EXPECT_TRUE(r.Equals(v));
  v[2] = 0.5 + 1e-12;
  EXPECT_FALSE(r.Equals(v));
  EXPECT_TRUE(r == MixedSolution(r));
  // Both records hold one half everywhere, but one holds it exactly and the other as a double, so
  // they differ.
  EXPECT_FALSE(r == d);
}

}  // namespace
