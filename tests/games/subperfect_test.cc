// The subgame-perfection check and the facts of behaviour solutions.

#include "games/subperfect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/behavsol.h"
#include "games/efg_fixtures.h"
#include "games/efgfile.h"
#include "games/efgutil.h"

namespace {

std::unique_ptr<FullEfg> Load(const std::string &name) {
  std::ifstream f(std::string(ZEM_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  gStringInput in(s.str().c_str());
  return std::unique_ptr<FullEfg>(ReadEfgFile(in));
}

gNumber Q(int n, int d) { return gNumber(gRational(gInteger(n), gInteger(d))); }

// An exact record of the entry game: in, fight and hard are the
// probabilities of the first action at each set.
BehavSolution Entry(const FullEfg &e, const gNumber &out, const gNumber &fight,
                    const gNumber &hard, EfgAlgType creator = EfgAlg_User) {
  BehavProfile<gNumber> b{EFSupport(e)};
  b(1, 1, 1) = out;
  b(1, 1, 2) = gNumber(1) - out;
  b(2, 1, 1) = fight;
  b(2, 1, 2) = gNumber(1) - fight;
  b(1, 2, 1) = hard;
  b(1, 2, 2) = gNumber(1) - hard;
  return BehavSolution(b, creator);
}

std::vector<Node *> Marks(const FullEfg &e) {
  gList<Node *> l;
  MarkedSubgames(e, l);
  std::vector<Node *> v;
  for (int i = 1; i <= l.Length(); ++i) v.push_back(l[i]);
  return v;
}

std::string Dump(const BehavSolution &s) {
  gStringOutput out;
  s.DumpInfo(out);
  return static_cast<const char *>(out.Text());
}

}  // namespace

TEST(SubgamePerfect, EntryGameThreatAndEquilibrium) {
  auto e = Load("entry.efg");
  // Staying out against a threat to fight that the incumbent would not
  // carry out: Nash, not subgame perfect.
  BehavSolution threat = Entry(*e, gNumber(1), gNumber(1), gNumber(1));
  EXPECT_EQ(threat.IsNash(), T_YES);
  EXPECT_EQ(threat.IsSubgamePerfect(), T_NO);
  EXPECT_EQ(threat.IsSequential(), T_NO);
  // Out, and the market's mixed equilibrium: fight 1/2, hard 1/13.
  BehavSolution spe = Entry(*e, gNumber(1), Q(1, 2), Q(1, 13));
  EXPECT_EQ(spe.IsSubgamePerfect(), T_YES);
  EXPECT_EQ(spe.IsNash(), T_YES);
  EXPECT_EQ(spe.IsANFNash(), T_YES);
  // Entering against accommodation is no equilibrium at all.
  BehavSolution bad = Entry(*e, gNumber(0), gNumber(0), gNumber(1));
  EXPECT_EQ(bad.IsNash(), T_NO);
  EXPECT_EQ(bad.IsANFNash(), T_NO);
}

TEST(SubgamePerfect, MarksAreRestoredAndRecordsCarryTheTolerance) {
  auto e = Load("entry.efg");
  Node *market = e->RootNode()->GetChild(2);
  e->UnMarkSubgames(e->RootNode());
  const std::vector<Node *> before = Marks(*e);
  const int revision = e->RevisionNumber();
  BehavSolution spe = Entry(*e, gNumber(1), Q(1, 2), Q(1, 13), EfgAlg_LcpEfg);
  BehavProfile<gNumber> p(spe);
  {
    SubgamePerfectChecker checker(*e, p, gNumber(Q(1, 1000)));
    EXPECT_EQ(market->GetSubgameRoot(), market);  // every legal subgame marked meanwhile
    gList<BehavSolution> found = checker.Solve(p.Support());
    EXPECT_EQ(checker.Answer(), T_YES);
    ASSERT_EQ(found.Length(), 1);
    EXPECT_EQ(found[1].Creator(), EfgAlg_User);
    EXPECT_EQ(found[1].Epsilon(), Q(1, 1000));
    EXPECT_TRUE(found[1] == spe);
  }
  EXPECT_EQ(Marks(*e), before);
  EXPECT_EQ(e->RevisionNumber(), revision);  // marking is not an edit
  // The user's own marks come back too.
  e->MarkSubgame(market);
  EXPECT_EQ(spe.IsSubgamePerfect(), T_YES);
  EXPECT_EQ(Marks(*e), (std::vector<Node *>{market, e->RootNode()}));
  EXPECT_EQ(spe.Creator(), EfgAlg_LcpEfg);  // the query did not reset its record
}

TEST(BehavSolutionFacts, RegretsOfReducedStrategies) {
  FullEfg e;
  EFPlayer *p = e.NewPlayer();
  e.AddMove(e.NewInfoset(p, 2), e.RootNode());
  EFOutcome *o = e.NewOutcome();
  e.SetPayoff(o, 1, gNumber(1));
  e.RootNode()->GetChild(1)->SetOutcome(o);
  BehavSolution s{BehavProfile<gNumber>(EFSupport(e))};
  const gPVector<gNumber> &r = s.NfgRegrets();
  ASSERT_EQ(r.Lengths().Length(), 1);
  ASSERT_EQ(r.Lengths()[1], 2);
  EXPECT_EQ(r(1, 1), Q(1, 2));
  EXPECT_EQ(r(1, 2), gNumber(0));
  EXPECT_EQ(s.MaxNfgRegret(), Q(1, 2));
  EXPECT_EQ(s.IsNash(), T_NO);
  EXPECT_EQ(s.LiapValue(), Q(1, 4));
}

TEST(BehavSolutionFacts, SequentialDependsOnSetsAndCreator) {
  // No payoffs: every profile is subgame perfect.
  auto perfect = efgtest::PerfectInfo();
  auto spanning = efgtest::ChanceSpan();
  for (EfgAlgType c : {EfgAlg_User, EfgAlg_LcpEfg, EfgAlg_LiapEfg, EfgAlg_QreEfg}) {
    BehavSolution a(BehavProfile<gNumber>(EFSupport(*perfect)), c);
    EXPECT_EQ(a.IsSequential(), T_YES) << c;
    BehavSolution b(BehavProfile<gNumber>(EFSupport(*spanning)), c);
    EXPECT_EQ(b.IsSequential(), (c == EfgAlg_LiapEfg || c == EfgAlg_QreEfg) ? T_YES : T_DONTKNOW)
        << c;
    EXPECT_EQ(b.IsSubgamePerfect(), T_YES);
  }
}

TEST(BehavSolutionFacts, IncompleteAndAgentForm) {
  auto e = Load("entry.efg");
  BehavSolution incomplete = Entry(*e, Q(1, 2), gNumber(1), gNumber(1));
  incomplete.SetActionProb(1, 1, 2, gNumber(0));
  EXPECT_FALSE(incomplete.IsComplete());
  EXPECT_EQ(incomplete.IsSubgamePerfect(), T_NO);
  // Over the full support the agent-form test has no deviation to try: the
  // regret decides.
  BehavSolution bad = Entry(*e, gNumber(0), gNumber(0), gNumber(1));
  EXPECT_EQ(bad.IsANFNash(), T_NO);
  EXPECT_EQ(bad.IsSubgamePerfect(), T_NO);
}

TEST(BehavSolutionFacts, AnswersDoNotDependOnTheOrderAsked) {
  auto entry = Load("entry.efg");
  auto forgetful = Load("forgetful.efg");
  std::vector<BehavSolution> records = {
      Entry(*entry, gNumber(1), gNumber(1), gNumber(1)),
      Entry(*entry, gNumber(1), Q(1, 2), Q(1, 13)),
      Entry(*entry, gNumber(0), gNumber(0), gNumber(1)),
  };
  // Imperfect recall and incomplete: the second set is left at 1/2, 0.
  BehavSolution f{BehavProfile<gNumber>(EFSupport(*forgetful))};
  f.SetActionProb(1, 2, 2, gNumber(0));
  records.push_back(f);
  using Fact = gTriBool (BehavSolution::*)() const;
  const std::vector<Fact> facts = {&BehavSolution::IsNash, &BehavSolution::IsANFNash,
                                   &BehavSolution::IsSubgamePerfect,
                                   &BehavSolution::IsSequential};
  for (size_t r = 0; r < records.size(); ++r) {
    std::vector<int> order = {0, 1, 2, 3};
    std::vector<gTriBool> first;
    do {
      BehavSolution s(records[r]);
      std::vector<gTriBool> answers(4);
      for (int k : order) {
        EXPECT_NO_THROW(answers[k] = (s.*facts[k])()) << r;
      }
      if (first.empty()) first = answers;
      EXPECT_EQ(answers, first) << "record " << r << " order " << order[0] << order[1]
                                << order[2] << order[3];
    } while (std::next_permutation(order.begin(), order.end()));
  }
  // The forgetful record: not Nash is unknown without perfect recall, but
  // the agent form's test settles it.
  BehavSolution g(records[3]);
  EXPECT_EQ(g.IsANFNash(), T_NO);
  EXPECT_EQ(g.IsNash(), T_NO);
}

TEST(BehavSolutionFacts, DumpInfo) {
  auto e = efgtest::PerfectInfo();
  struct Case {
    EfgAlgType creator;
    const char *text;
  } cases[] = {
      {EfgAlg_QreEfg,
       " Creator:Qre[EFG] IsNash:Y IsSubgamePerfect:Y IsSequential:Y LiapValue:0"
       " QreLambda:2 QreValue:1/2"},
      {EfgAlg_QreNfg,
       " Creator:Qre[NFG] IsNash:Y IsSubgamePerfect:Y IsSequential:Y LiapValue:0"
       " QreLambda:2 QreValue:1/2"},
      {EfgAlg_QreAllNfg,
       " Creator:QreAll[NFG] IsNash:Y IsSubgamePerfect:Y IsSequential:Y LiapValue:0"},
  };
  for (const Case &c : cases) {
    BehavSolution s(BehavProfile<gNumber>(EFSupport(*e)), c.creator);
    s.SetQre(gNumber(2), Q(1, 2));
    EXPECT_EQ(Dump(s), c.text);
  }
}
