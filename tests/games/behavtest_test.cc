// Equilibrium measures of behaviour profiles: the Liapunov value, the
// quantal-response objective, the largest regret and the extension tests.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/behav.h"
#include "games/efg_fixtures.h"
#include "games/efgfile.h"
#include "support/teststatus.h"

namespace {

std::unique_ptr<FullEfg> Load(const std::string &name) {
  std::ifstream f(std::string(ZEM_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  gStringInput in(s.str().c_str());
  return std::unique_ptr<FullEfg>(ReadEfgFile(in));
}

gNumber Q(int n, int d) { return gNumber(gRational(gInteger(n), gInteger(d))); }

// One player choosing once among actions paying the given amounts.
std::unique_ptr<FullEfg> OneChoice(const std::vector<gNumber> &pay) {
  auto e = std::make_unique<FullEfg>();
  EFPlayer *p = e->NewPlayer();
  e->AddMove(e->NewInfoset(p, static_cast<int>(pay.size())), e->RootNode());
  for (size_t k = 0; k < pay.size(); ++k) {
    EFOutcome *o = e->NewOutcome();
    e->SetPayoff(o, 1, pay[k]);
    e->RootNode()->GetChild(static_cast<int>(k) + 1)->SetOutcome(o);
  }
  return e;
}

// The entry game's sets: the entrant at the root (Out, In), the incumbent
// (Fight, Accommodate) and the entrant inside the market (Hard, Soft).
struct Entry {
  std::unique_ptr<FullEfg> e = Load("entry.efg");
  Infoset *root() const { return e->Players()[1]->GetInfoset(1); }
  Infoset *incumbent() const { return e->Players()[2]->GetInfoset(1); }
  Infoset *market() const { return e->Players()[1]->GetInfoset(2); }
  // The support keeping, per set, the listed action numbers (empty: none).
  EFSupport Support(std::vector<int> atRoot, std::vector<int> atIncumbent,
                    std::vector<int> atMarket) const {
    EFSupport s(*e);
    auto keep = [&s](Infoset *set, const std::vector<int> &acts) {
      for (int k = 1; k <= set->NumActions(); ++k) {
        bool kept = false;
        for (int a : acts) kept = kept || a == k;
        if (!kept) s.RemoveAction(set->GetAction(k));
      }
    };
    keep(root(), atRoot);
    keep(incumbent(), atIncumbent);
    keep(market(), atMarket);
    return s;
  }
};

// A full-support gNumber profile of the entry game.
void SetEntry(BehavProfile<gNumber> &b, const gNumber &in, const gNumber &fight,
              const gNumber &hard) {
  b(1, 1, 1) = gNumber(1) - in;
  b(1, 1, 2) = in;
  b(2, 1, 1) = fight;
  b(2, 1, 2) = gNumber(1) - fight;
  b(1, 2, 1) = hard;
  b(1, 2, 2) = gNumber(1) - hard;
}

}  // namespace

TEST(BehavLiapValue, PenaltiesOfSumsAndNegativeProbabilities) {
  // Equal payoffs: no action beats the average, so only the penalties count.
  auto e = OneChoice({gNumber(0), gNumber(0)});
  EFSupport s(*e);
  BehavProfile<gNumber> b(s);
  struct Case {
    gNumber p1, p2, liap;
  } cases[] = {
      {Q(1, 2), Q(1, 2), gNumber(0)},
      {Q(1, 2), Q(2, 5), gNumber(1)},         // sums to 9/10: 100 * (1/10)^2
      {Q(11, 10), Q(-1, 10), gNumber(100)},   // 10000 * (1/10)^2
      {Q(-1, 10), gNumber(0), gNumber(221)},  // 100 + 100 * (11/10)^2
  };
  for (const Case &c : cases) {
    b(1, 1, 1) = c.p1;
    b(1, 1, 2) = c.p2;
    EXPECT_EQ(b.LiapValue(), c.liap) << c.p1.ToDouble() << " " << c.p2.ToDouble();
  }
  // In double the same within rounding.
  BehavProfile<double> d(s);
  d(1, 1, 1) = 0.5;
  d(1, 1, 2) = 0.4;
  EXPECT_NEAR(d.LiapValue(), 1.0, 1e-12);
}

TEST(BehavLiapValue, ZeroExactlyAtAnEquilibrium) {
  Entry g;
  EFSupport full(*g.e);
  BehavProfile<gNumber> b(full);
  // The subgame-perfect profile: out, and in the market fight 1/2, hard 1/13.
  SetEntry(b, gNumber(0), Q(1, 2), Q(1, 13));
  EXPECT_EQ(b.LiapValue(), gNumber(0));
  // Entering against accommodation: staying out would have paid less, but
  // inside the market soft beats hard.
  SetEntry(b, gNumber(1), gNumber(0), gNumber(1));
  EXPECT_EQ(b.LiapValue(), gNumber(1));  // (3 - 2)^2 at the market set
  // A one-player choice: the better action's excess over the average.
  auto o = OneChoice({gNumber(1), gNumber(0)});
  EFSupport os(*o);
  BehavProfile<gNumber> c(os);
  EXPECT_EQ(c.LiapValue(), Q(1, 4));  // (1 - 1/2)^2
}

TEST(BehavQreObjective, LogitWeights) {
  // lambda 0: every weight 1, so the centroid is its own response.
  Entry g;
  EFSupport full(*g.e);
  BehavProfile<double> centroid(full);
  bool clamped = false;
  EXPECT_EQ(centroid.QreObjective(gArray<double>(2), clamped), 0.0);
  EXPECT_FALSE(clamped);
  centroid(1, 1, 1) = 0.75;
  centroid(1, 1, 2) = 0.25;
  EXPECT_NEAR(centroid.QreObjective(gArray<double>(2), clamped), 0.125, 1e-15);

  struct Case {
    double v1, v2;      // the two actions' values (lambda 1)
    double r1, r2;      // the response they give
    bool clamped;
  };
  const double e500 = std::exp(500.0);
  const double tiny = std::exp(-100.0);
  const Case cases[] = {
      // Normal range: exp(1) and 1.
      {1.0, 0.0, std::exp(1.0) / (std::exp(1.0) + 1.0), 1.0 / (std::exp(1.0) + 1.0), false},
      // 600 continues linearly from exp(500) with weight exp(500) * 101.
      {600.0, 0.0, e500 * 101.0 / (e500 * 101.0 + 1.0), 1.0 / (e500 * 101.0 + 1.0), true},
      // Every exponent below -501: the weights are negative, so the plain
      // logit response relative to the largest exponent is used.
      {-1000.0, -1100.0, 1.0 / (1.0 + tiny), tiny / (1.0 + tiny), true},
      // An exponent so large that the continuation overflows.
      {1e300, 0.0, 1.0, 0.0, true},
  };
  for (const Case &c : cases) {
    auto e = OneChoice({gNumber(c.v1), gNumber(c.v2)});
    EFSupport s(*e);
    BehavProfile<double> b(s);
    gArray<double> lambda(1);
    lambda[1] = 1.0;
    bool cl = false;
    const double q = b.QreObjective(lambda, cl);
    const double want = (0.5 - c.r1) * (0.5 - c.r1) + (0.5 - c.r2) * (0.5 - c.r2);
    EXPECT_TRUE(std::isfinite(q)) << c.v1;
    EXPECT_NEAR(q, want, 1e-12) << c.v1;
    EXPECT_EQ(cl, c.clamped) << c.v1;
    // clamped is only ever set, never cleared.
    cl = true;
    b.QreObjective(lambda, cl);
    EXPECT_TRUE(cl);
  }

  // A player missing from lambda.
  EXPECT_THROW(centroid.QreObjective(gArray<double>(1), clamped), gArray<double>::BadIndex);
}

TEST(BehavMaxRegret, ExactZeroWithoutPositiveRegret) {
  auto e = OneChoice({gNumber(1), gNumber(0)});
  EFSupport s(*e);
  BehavProfile<gNumber> b(s);
  b(1, 1, 1) = gNumber(1.0);
  b(1, 1, 2) = gNumber(0.0);
  const gNumber r = b.MaxRegret();
  EXPECT_EQ(r.Precision(), precRATIONAL);
  EXPECT_EQ(r, gNumber(0));
  // At the centroid the first action regrets 1/2.
  BehavProfile<gNumber> c(s);
  EXPECT_EQ(c.MaxRegret(), Q(1, 2));
}

TEST(BehavExtends, NoVariablesMeansConstantsOnly) {
  Entry g;
  EFSupport full(*g.e);
  BehavProfile<gNumber> b(full);
  TestStatus status;
  // Over the full support nothing deviates, so even a non-equilibrium
  // passes: every set's actions lie in the little support.
  SetEntry(b, gNumber(1), gNumber(1), gNumber(0));
  EXPECT_TRUE(b.ExtendsToNash(full, full, status));
  EXPECT_TRUE(b.ExtendsToANFNash(full, full, status));
  // Pure profiles over their own supports: the deviations are constants.
  SetEntry(b, gNumber(0), gNumber(1), gNumber(1));
  EFSupport threat = g.Support({1}, {1}, {1});
  EXPECT_TRUE(b.ExtendsToNash(threat, threat, status));
  EXPECT_TRUE(b.ExtendsToANFNash(threat, threat, status));
  SetEntry(b, gNumber(0), gNumber(0), gNumber(1));
  EFSupport welcome = g.Support({1}, {2}, {1});
  EXPECT_FALSE(b.ExtendsToNash(welcome, welcome, status));
  EXPECT_FALSE(b.ExtendsToANFNash(welcome, welcome, status));
}

TEST(BehavExtends, OpenSetsBecomeVariables) {
  Entry g;
  EFSupport full(*g.e);
  BehavProfile<gNumber> b(full);
  TestStatus status;
  // Out, the incumbent left open: fighting with probability at least 1/3
  // deters entry whatever the entrant does in the market.
  SetEntry(b, gNumber(0), gNumber(0), gNumber(1));
  EFSupport open = g.Support({1}, {}, {1});
  EXPECT_TRUE(b.ExtendsToNash(open, open, status));
  // Against accommodation no choice in the market deters entry.
  EFSupport welcome = g.Support({1}, {2}, {});
  SetEntry(b, gNumber(0), gNumber(0), gNumber(0));
  EXPECT_FALSE(b.ExtendsToNash(welcome, welcome, status));
  // The agent form lets the market set be open too: hard there, against
  // accommodation, still pays 1 > 0.
  EXPECT_FALSE(b.ExtendsToANFNash(welcome, welcome, status));
}

TEST(BehavExtends, InteriorOutcomesCountOnTheDeviationPath) {
  // Fighting 2/5 of the time: after entering, hard pays -1 + 2 - 4(2/5) and
  // soft -1 + 3 - 6(2/5), both below the 0 of staying out once the entry
  // cost on the interior node counts; without it both would pay.
  Entry g;
  EFSupport full(*g.e);
  BehavProfile<gNumber> b(full);
  SetEntry(b, gNumber(0), Q(2, 5), gNumber(1));
  TestStatus status;
  EFSupport s = g.Support({1}, {1, 2}, {});
  EXPECT_TRUE(b.ExtendsToNash(s, s, status));
  EXPECT_TRUE(b.ExtendsToANFNash(s, s, status));
  // At 1/5 entering hard pays 1 - 4/5 > 0.
  SetEntry(b, gNumber(0), Q(1, 5), gNumber(1));
  EXPECT_FALSE(b.ExtendsToNash(s, s, status));
}

TEST(BehavExtends, InterruptPassesOut) {
  Entry g;
  EFSupport full(*g.e);
  BehavProfile<gNumber> b(full);
  EFSupport open = g.Support({1}, {}, {1});
  TestStatus status;
  status.SetInterrupt();
  EXPECT_THROW(b.ExtendsToNash(open, open, status), gSignalBreak);
  EXPECT_THROW(b.ExtendsToANFNash(open, open, status), gSignalBreak);
}

TEST(BehavExtends, NashDeviationsContinueAtLaterSets) {
  // One player: out (a2) pays 1; in (a1) leads to J, where b2 pays 0 and b1
  // leads to K, where k1 pays 0 and k2 pays x. The profile stays out and
  // would play b1, k1. A Nash deviation may plan b1 then k2; an agent
  // deviation changes one set only.
  struct Case {
    gNumber x;
    bool nash;
  } cases[] = {{Q(1, 2), true}, {Q(3, 2), false}, {gNumber(1), true}};
  for (const Case &c : cases) {
    FullEfg e;
    EFPlayer *p = e.NewPlayer();
    Node *r = e.RootNode();
    e.AddMove(e.NewInfoset(p, 2), r);
    e.AddMove(e.NewInfoset(p, 2), r->GetChild(1));
    e.AddMove(e.NewInfoset(p, 2), r->GetChild(1)->GetChild(1));
    auto pay = [&e](Node *n, const gNumber &v) {
      EFOutcome *o = e.NewOutcome();
      e.SetPayoff(o, 1, v);
      n->SetOutcome(o);
    };
    pay(r->GetChild(2), gNumber(1));
    pay(r->GetChild(1)->GetChild(2), gNumber(0));
    pay(r->GetChild(1)->GetChild(1)->GetChild(1), gNumber(0));
    pay(r->GetChild(1)->GetChild(1)->GetChild(2), c.x);
    EFSupport full(e), s(e);
    for (int j = 1; j <= 3; ++j) s.RemoveAction(p->GetInfoset(j)->GetAction(j == 1 ? 1 : 2));
    BehavProfile<gNumber> b(full);
    b(1, 1, 1) = gNumber(0);
    b(1, 1, 2) = gNumber(1);
    b(1, 2, 1) = gNumber(1);
    b(1, 2, 2) = gNumber(0);
    b(1, 3, 1) = gNumber(1);
    b(1, 3, 2) = gNumber(0);
    TestStatus status;
    EXPECT_EQ(b.ExtendsToNash(s, s, status), c.nash) << c.x.ToDouble();
    EXPECT_TRUE(b.ExtendsToANFNash(s, s, status)) << c.x.ToDouble();
  }
}
