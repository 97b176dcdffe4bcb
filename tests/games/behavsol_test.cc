// Behaviour solution records: construction, access, edits, comparison and
// invalidation.

#include "games/behavsol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/gstream.h"
#include "games/efg_fixtures.h"

using efgtest::Q;

namespace {

// PerfectInfo with an outcome on every terminal node.
std::unique_ptr<FullEfg> Game() {
  // Outcomes are handed out in preorder, so the k-th terminal node pays k to player 1 and -k to
  // player 2. No two terminal nodes pay alike, which lets a payoff comparison tell two profiles
  // apart.
  auto e = efgtest::PerfectInfo();
  std::vector<Node *> pre;
  FullEfg::Preorder(e->RootNode(), pre);
  int k = 0;
  for (Node *n : pre) {
    if (!n->IsTerminal()) continue;
    EFOutcome *o = e->NewOutcome();
    // The increment must happen here, before the next line reuses k: the third terminal node pays
    // 3 and -3.
    e->SetPayoff(o, 1, gNumber(++k));
    e->SetPayoff(o, 2, gNumber(-k));
    n->SetOutcome(o);
  }
  return e;
}

// Starts from the profile a support gives by default, which splits each set evenly. The tests
// count on 1/2 for each action of a two-action set.
template <class T>
BehavProfile<T> Full(const FullEfg &e) {
  return BehavProfile<T>(EFSupport(e));
}

}  // namespace

TEST(BehavSolution, CreatorNames) {
  const char *names[] = {"User",         "EnumPure[EFG]", "EnumPure[NFG]", "EnumMixed[NFG]",
                         "Lcp[EFG]",     "Lcp[NFG]",      "Lp[EFG]",       "Lp[NFG]",
                         "Liap[EFG]",    "Liap[NFG]",     "Simpdiv[NFG]",  "PolEnum[EFG]",
                         "PolEnum[NFG]", "Qre[EFG]",      "Qre[NFG]",      "QreAll[NFG]"};
  // The casts tie each name to the enumerator's numeric value, so reordering or inserting creators
  // breaks this loop even if the names stay right.
  for (int i = 0; i <= 15; ++i)
    EXPECT_EQ(NameEfgAlgType(static_cast<EfgAlgType>(i)), gText(names[i]));
  // One past the last name and one below the first: both must fall back to "None" instead of
  // indexing a table.
  EXPECT_EQ(NameEfgAlgType(static_cast<EfgAlgType>(16)), gText("None"));
  EXPECT_EQ(NameEfgAlgType(static_cast<EfgAlgType>(-1)), gText("None"));
}

TEST(BehavSolution, ZeroOutsideTheSourceSupport) {
  auto e = Game();
  EFSupport s(*e);
  Infoset *bob = e->Players()[2]->GetInfoset(1);
  // Bob has two actions. With the second removed, the default profile puts probability 1 on the
  // first, while the record must still answer 0 for the removed one.
  s.RemoveAction(bob->GetAction(2));
  BehavProfile<double> d(s);
  BehavProfile<gRational> r(s);
  BehavSolution fromDouble(d, EfgAlg_LiapEfg), fromRational(r, EfgAlg_LcpEfg);
  EXPECT_EQ(fromDouble(bob->GetAction(2)), gNumber(0.0));
  EXPECT_EQ(fromDouble(bob->GetAction(1)), gNumber(1.0));
  EXPECT_EQ(fromRational(bob->GetAction(2)), gNumber(0));
  EXPECT_EQ(fromRational(bob->GetAction(1)), gNumber(1));
  EXPECT_EQ(fromDouble.Precision(), precDOUBLE);
  EXPECT_EQ(fromRational.Precision(), precRATIONAL);
  // The tolerance follows the precision when none is given: 1e-8 for double, exactly 0 for
  // rational.
  EXPECT_EQ(fromDouble.Epsilon(), gNumber(1e-8));
  EXPECT_EQ(fromRational.Epsilon(), gNumber(0));
  EXPECT_EQ(fromDouble.Creator(), EfgAlg_LiapEfg);
  EXPECT_TRUE(fromDouble.Support() == s);
  // -1 is what a record reports when no QRE values have been set.
  EXPECT_EQ(fromRational.QreLambda(), gNumber(-1));
  EXPECT_EQ(fromRational.Profile().Length(), e->BehavProfileLength());

  // A gNumber profile with one double entry levels every entry.
  BehavProfile<gNumber> n(s);
  // The double goes in first and a rational follows, so the record has to convert the 3/4 to 0.75,
  // and also supply a double zero for Bob's removed action.
  n(1, 1, 1) = gNumber(0.25);
  n(1, 1, 2) = Q(3, 4);
  BehavSolution levelled(n);
  EXPECT_EQ(levelled.Precision(), precDOUBLE);
  EXPECT_EQ(levelled(e->Players()[1]->GetInfoset(1)->GetAction(2)), gNumber(0.75));
  EXPECT_EQ(levelled(bob->GetAction(2)), gNumber(0.0));
  EXPECT_EQ(levelled.Epsilon(), gNumber(1e-8));
  // Braces are needed: with parentheses this line would declare a function taking a parameter
  // named s.
  BehavSolution exact{BehavProfile<gNumber>(s)};
  EXPECT_EQ(exact.Precision(), precRATIONAL);
  EXPECT_EQ(exact.Epsilon(), gNumber(0));
  // And back to a profile over every action.
  BehavProfile<gNumber> back(levelled);
  EXPECT_EQ(back(2, 1, 2), gNumber(0.0));
  EXPECT_EQ(back(1, 1, 2), gNumber(0.75));
  EXPECT_TRUE(back.Support() == EFSupport(*e));

  // The record's profile is over every action, unnamed, whether the source
  // support was partial or full (and named).
  EXPECT_TRUE(fromDouble.Profile().Support() == EFSupport(*e));
  // The name has to survive in Support() but must not leak into the support of the stored profile.
  EFSupport named(*e);
  named.SetName("every action");
  BehavSolution overAll{BehavProfile<double>(named)};
  EXPECT_TRUE(overAll.Profile().Support() == EFSupport(*e));
  EXPECT_EQ(overAll.Profile().Support().GetName(), gText());
  EXPECT_EQ(overAll.Support().GetName(), gText("every action"));
  EXPECT_EQ(overAll(bob->GetAction(2)), gNumber(0.5));
}

TEST(BehavSolution, SettersInvalidateAndLevel) {
  auto e = Game();
  BehavProfile<gRational> r{EFSupport(*e)};
  BehavSolution sol(r, EfgAlg_QreEfg);
  // Sets both QRE values away from -1 so that the reset caused by the write below can be seen.
  sol.SetQre(gNumber(2), gNumber(Q(1, 7)));
  EXPECT_EQ(sol.QreLambda(), gNumber(2));
  Action *a = e->Players()[1]->GetInfoset(1)->GetAction(1);
  // One double written into a rational record converts all its entries, moves the untouched
  // tolerance from 0 to 1e-8, and drops the creator and QRE values, since the edited numbers are
  // no longer the solver's result.
  sol.SetActionProb(a, gNumber(0.5));
  EXPECT_EQ(sol.Precision(), precDOUBLE);
  for (int k = 1; k <= sol.Profile().Length(); ++k)
    EXPECT_EQ(sol.Profile()[k].Precision(), precDOUBLE) << k;
  EXPECT_EQ(sol.Epsilon(), gNumber(1e-8));
  EXPECT_EQ(sol.Creator(), EfgAlg_User);
  EXPECT_EQ(sol.QreLambda(), gNumber(-1));
  EXPECT_EQ(sol.QreValue(), gNumber(-1));
  EXPECT_TRUE(sol.Support() == EFSupport(*e));

  // An epsilon a solver wrote survives levelling.
  BehavSolution written(r, EfgAlg_PolEnumEfg);
  // Contrast with the case above: a tolerance set explicitly must not be replaced by the 1e-8
  // default when the next line turns the record double.
  written.SetEpsilon(gNumber(1e-6));
  written.SetActionProb(2, 1, 2, gNumber(0.5));
  EXPECT_EQ(written.Epsilon(), gNumber(1e-6));
  EXPECT_EQ(written(e->Players()[2]->GetInfoset(1)->GetAction(2)), gNumber(0.5));

  // Arithmetic: a double operand turns a rational record double.
  BehavSolution sum(r), other(Full<double>(*e));
  // Entries are added one by one with no rescaling: 1/2 + 0.5 gives 1.0 for this action, and the
  // subtraction below returns it to 0.5 while the record stays double.
  sum += other;
  EXPECT_EQ(sum.Precision(), precDOUBLE);
  EXPECT_EQ(sum(a), gNumber(1.0));
  EXPECT_EQ(sum.Epsilon(), gNumber(1e-8));
  sum -= other;
  EXPECT_EQ(sum(a), gNumber(0.5));
  BehavSolution times(r);
  // An integer factor is rational, so precision is kept and 1/2 becomes exactly 1.
  times *= gNumber(2);
  EXPECT_EQ(times.Precision(), precRATIONAL);
  EXPECT_EQ(times(a), gNumber(1));
}

// A run of writes gives the record that the same SetActionProb calls give
// one after the other: the entries, the precision (a double among rational
// entries levels them all, a rational after it stays double), creator,
// support and QRE values. No writes leave the record as it was.
TEST(BehavSolution, WritesInOneRunAreTheSingleWrites) {
  auto e = Game();
  BehavProfile<gRational> r{EFSupport(*e)};
  // The double sits in the middle on purpose: the 1/3 written before it must be converted
  // afterwards, and the 2/3 written after it must be converted on arrival.
  const std::vector<BehavSolution::ActionEntry> entries = {
      {1, 1, 2, gNumber(Q(1, 3))}, {2, 1, 1, gNumber(0.25)}, {1, 1, 1, gNumber(Q(2, 3))}};
  BehavSolution one(r, EfgAlg_QreEfg), each(r, EfgAlg_QreEfg);
  one.SetQre(gNumber(2), gNumber(Q(1, 7)));
  each.SetQre(gNumber(2), gNumber(Q(1, 7)));
  one.SetActionProbs(entries);
  // The reference record takes the same entries in the same order through the single-entry setter.
  for (const auto &entry : entries) each.SetActionProb(entry.pl, entry.iset, entry.act, entry.value);
  EXPECT_EQ(one.Precision(), each.Precision());
  for (int k = 1; k <= one.Profile().Length(); ++k) {
    EXPECT_EQ(one.Profile()[k], each.Profile()[k]) << k;
    EXPECT_EQ(one.Profile()[k].Precision(), each.Profile()[k].Precision()) << k;
  }
  EXPECT_EQ(one.Creator(), EfgAlg_User);
  EXPECT_EQ(one.QreLambda(), gNumber(-1));
  EXPECT_TRUE(one.Support() == EFSupport(*e));

  BehavSolution untouched(r, EfgAlg_QreEfg);
  untouched.SetQre(gNumber(2), gNumber(Q(1, 7)));
  // An empty run must not count as an edit, so the creator and lambda 2 remain, unlike after the
  // run above.
  untouched.SetActionProbs({});
  EXPECT_EQ(untouched.Creator(), EfgAlg_QreEfg);
  EXPECT_EQ(untouched.QreLambda(), gNumber(2));
}

TEST(BehavSolution, RevisionCheck) {
  auto e = Game();
  BehavSolution sol(Full<double>(*e), EfgAlg_LcpEfg);
  gStringOutput out;
  // Saving comes before the payoff change; once the creator had become User, a reset caused by
  // saving could no longer be noticed.
  e->WriteEfgFile(out, 6);
  EXPECT_EQ(sol.Creator(), EfgAlg_LcpEfg);  // saving is not an edit
  // The edit is made on the game, with no call on the record, and the record must still stop
  // naming its solver.
  e->SetPayoff(e->Outcomes()[1], 1, gNumber(7));
  EXPECT_EQ(sol.Creator(), EfgAlg_User);
  EXPECT_EQ(sol.Epsilon(), gNumber(1e-8));  // the tolerance is not reset
}

TEST(BehavSolution, CompletenessWithinEpsilon) {
  auto e = Game();
  BehavSolution sol(Full<double>(*e));
  Action *a = e->Players()[1]->GetInfoset(1)->GetAction(1);
  EXPECT_TRUE(sol.IsComplete());
  // The set now sums to 1 + 1e-9, inside the 1e-8 tolerance. The write below tests the same
  // distance on the other side of 1.
  sol[a] = 0.5 + 1e-9;
  EXPECT_TRUE(sol.IsComplete());
  sol[a] = 0.5 - 1e-9;
  EXPECT_TRUE(sol.IsComplete());
  BehavSolution exact(Full<gRational>(*e));
  // The set sums to 499/1000 + 1/2 = 999/1000, and a rational record has tolerance 0, so any
  // shortfall makes it incomplete.
  exact.SetActionProb(a, Q(499, 1000));
  EXPECT_FALSE(exact.IsComplete());
}

TEST(BehavSolution, EqualsWithinTheTolerance) {
  auto e = Game();
  BehavSolution sol(Full<double>(*e));
  gArray<double> v(sol.Profile().Length());
  for (int k = 1; k <= v.Length(); ++k) v[k] = 0.5;
  EXPECT_TRUE(sol.Equals(v));
  // Equals allows a double record more than its 1e-8 epsilon: a gap of 5e-5 passes and 2e-4 fails,
  // so the bound lies between them.
  v[3] = 0.5 + 5e-5;
  EXPECT_TRUE(sol.Equals(v));
  v[3] = 0.5 + 2e-4;
  EXPECT_FALSE(sol.Equals(v));
  BehavSolution exact(Full<gRational>(*e));
  // Restores the gap that passed against the double record, to show that a rational record refuses
  // the same vector.
  v[3] = 0.5 + 5e-5;
  EXPECT_FALSE(exact.Equals(v));
  EXPECT_TRUE(sol == BehavSolution(Full<double>(*e)));
  EXPECT_FALSE(sol == exact);  // 0.5 and 1/2 differ in precision
}

TEST(BehavSolution, CopiesAreIndependent) {
  auto e = Game();
  BehavSolution a(Full<gRational>(*e), EfgAlg_LpEfg);
  BehavSolution b(a);
  Action *act = e->Players()[2]->GetInfoset(1)->GetAction(1);
  // Writing to the copy must leave the source's entry and creator alone; shared storage would show
  // up in the checks below.
  b.SetActionProb(act, gNumber(1));
  EXPECT_EQ(a(act), Q(1, 2));
  EXPECT_EQ(b(act), gNumber(1));
  EXPECT_EQ(a.Creator(), EfgAlg_LpEfg);
  EXPECT_EQ(b.Creator(), EfgAlg_User);
  // Assignment, also across games.
  auto other = Game();
  BehavSolution c(Full<double>(*other), EfgAlg_LiapEfg);
  // Assignment also moves c to the game of a. Only after it is act, an action of that game, a
  // valid index into c.
  c = a;
  EXPECT_EQ(&c.Game(), e.get());
  EXPECT_EQ(c.Creator(), EfgAlg_LpEfg);
  c[act] = gNumber(0);
  EXPECT_EQ(a(act), Q(1, 2));
  // The payoffs must come from each record's own entries, 1/2 against 0 for this action.
  EXPECT_NE(a.Profile().Payoff(2), c.Profile().Payoff(2));
}

// A record moved into another is the record it was: its entries, its
// creator, its precision and what it knows.
TEST(BehavSolution, AMovedRecordIsTheRecord) {
  auto e = Game();
  BehavSolution a(Full<gRational>(*e), EfgAlg_LpEfg);
  // Asked before copying and moving, so that there is an answer for both to carry along.
  a.IsNash();
  // The copy must be taken before the move, because a is not read again afterwards and the copy
  // stands for what it held.
  BehavSolution copy(a);
  BehavSolution moved(std::move(a));
  EXPECT_TRUE(moved == copy);
  EXPECT_EQ(&moved.Game(), e.get());
  EXPECT_EQ(moved.Creator(), EfgAlg_LpEfg);
  EXPECT_EQ(moved.Precision(), copy.Precision());
  EXPECT_EQ(moved.IsNash(), copy.IsNash());
  Action *act = e->Players()[2]->GetInfoset(1)->GetAction(1);
  moved.SetActionProb(act, gNumber(1));
  EXPECT_EQ(copy(act), Q(1, 2));
}

TEST(BehavSolution, IndexWritesOwnRecordWhileAnotherProfileIsInUse) {
  auto e = Game();
  BehavSolution a(Full<gRational>(*e));
  BehavProfile<gNumber> other{EFSupport(*e)};
  Action *act = e->Players()[1]->GetInfoset(1)->GetAction(1);
  EXPECT_EQ(other.ActionProb(act), Q(1, 2));  // the other profile is in use
  // The write has to land in a, not in the profile that was read last.
  a[act] = gNumber(1);
  EXPECT_EQ(a(act), gNumber(1));
  EXPECT_EQ(other.ActionProb(act), Q(1, 2));
  {
    // This record is written and then destroyed at the end of the block. The write to a that
    // follows must not depend on anything the temporary left behind.
    BehavSolution temp(a);
    temp[act] = gNumber(0);
  }
  a[act] = Q(1, 3);
  EXPECT_EQ(a(act), Q(1, 3));
  EXPECT_EQ(other.ActionProb(act), Q(1, 2));
}
