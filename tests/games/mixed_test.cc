// Mixed profiles: centroid, the payoff walks and their different skipping
// rules, regrets, the Liapunov value, and agreement of every payoff form
// with a brute-force sum over the whole table on seeded random games.

#include "games/mixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "games/nfg_util.h"

namespace {

using nfgtest::MakeGame;

// Every strategy starts at 1/2, so wins and losses cancel and payoffs, regret and Liapunov value
// are all 0. The gNumber profile must get there without rounding, while the double one is compared
// with ==, which holds because 0.5 has an exact binary form.
TEST(MixedProfile, CentroidOfMatchingPennies) {
  auto g = nfgtest::ReadFixture("matching_pennies.nfg");
  ASSERT_TRUE(g);
  MixedProfile<gNumber> p{NFSupport(*g)};
  EXPECT_EQ(p(1, 2), gNumber(gRational(1, 2)));
  EXPECT_EQ(p.Payoff(1), gNumber(0));
  EXPECT_EQ(p.Payoff(2), gNumber(0));
  EXPECT_EQ(p.LiapValue(), gNumber(0));
  EXPECT_EQ(p.MaxRegret(), gNumber(0));
  MixedProfile<double> d{NFSupport(*g)};
  EXPECT_EQ(d.Payoff(1), 0.0);
  EXPECT_EQ(d.LiapValue(), 0.0);

  // With no payoffs given, the cells have no outcome. The walk must count such cells as 0 although
  // they carry probability 1/3 each, and must not read a payoff through them.
  auto three = MakeGame({3, 1}, {});
  MixedProfile<gRational> r{NFSupport(*three)};
  EXPECT_EQ(r(1, 3), gRational(1, 3));
  MixedProfile<double> rd{NFSupport(*three)};
  EXPECT_EQ(rd(1, 3), 1.0 / 3);
  EXPECT_EQ(rd.Payoff(1), 0.0);  // mass only on empty cells
}

// All payoffs here are 0, so regrets vanish and only the penalties remain. A sum of 1/2 misses 1
// by 1/2, giving 100 * (1/2)^2 = 25. The entries 11/10 and -1/10 do sum to 1, so only the negative
// entry costs: 100 * (1/10)^2 = 1.
TEST(MixedProfile, LiapPenalties) {
  auto one = MakeGame({1}, {0});
  MixedProfile<gNumber> half{NFSupport(*one)};
  half(1, 1) = gNumber(gRational(1, 2));
  EXPECT_EQ(half.LiapValue(), gNumber(25));
  auto two = MakeGame({2}, {0, 0});
  MixedProfile<gNumber> neg{NFSupport(*two)};
  neg(1, 1) = gNumber(gRational(11, 10));
  neg(1, 2) = gNumber(gRational(-1, 10));
  EXPECT_EQ(neg.LiapValue(), gNumber(1));
  // A pure equilibrium of the prisoner's dilemma, exactly 0.
  auto pd = nfgtest::ReadFixture("prisoners_dilemma.nfg");
  MixedProfile<gNumber> defect{NFSupport(*pd)};
  for (int pl = 1; pl <= 2; ++pl) {
    defect(pl, 1) = gNumber(0);
    defect(pl, 2) = gNumber(1);
  }
  EXPECT_EQ(defect.LiapValue(), gNumber(0));
  // An exact profile must yield an exact 0; a detour through double would show up here even though
  // the value looked right.
  EXPECT_EQ(defect.LiapValue().Precision(), precRATIONAL);
}

// Player 1's payoffs a=1 (1,1), b=2 (2,1), c=3 (1,2), d=4 (2,2).
std::unique_ptr<Nfg> TwoByTwo() { return MakeGame({2, 2}, {1, 0, 2, 0, 3, 0, 4, 0}); }

// Player 2 plays (1.5, -0.5). The plain form uses both entries: 0.5 * (1.5 - 1.5) + 0.5 * (3 - 2)
// = 0.5. The forms that fix a strategy skip the negative entry, so player 1's first strategy earns
// 1.5 * 1 = 1.5, where counting it would give 0.
TEST(MixedProfile, NegativeEntriesCountOnlyInThePlainForm) {
  auto g = TwoByTwo();
  MixedProfile<double> p{NFSupport(*g)};
  p(2, 1) = 1.5;
  p(2, 2) = -0.5;
  EXPECT_DOUBLE_EQ(p.Payoff(1), 0.5 * (1.5 * 1 - 0.5 * 3) + 0.5 * (1.5 * 2 - 0.5 * 4));
  EXPECT_EQ(p.Payoff(1, 1, 1), 1.5);
  EXPECT_EQ(p.Payoff(1, 2, 1), 0.5 * 1 + 0.5 * 2);
  gArray<double> v(2);
  p.Payoff(1, 1, v);
  EXPECT_EQ(v[1], 1.5);
  EXPECT_EQ(v[2], 3.0);
  // With both players fixed no probability is left to weigh, and the result is the payoff of cell
  // (2,1). Fixing one player at two different strategies, as in the next call, describes no cell
  // and gives 0.
  EXPECT_EQ(p.Payoff(1, 1, 2, 2, 1), 2.0);
  EXPECT_EQ(p.Payoff(1, 1, 2, 1, 1), 0.0);
  MixedProfile<gNumber> x{NFSupport(*g)};
  x(2, 1) = gNumber(1.5);
  x(2, 2) = gNumber(-0.5);
  EXPECT_EQ(x.Payoff(1, g->Strategies(1)[1]), gNumber(1.5));
  EXPECT_EQ(x.Payoff(1), gNumber(0.5));
}

// With strategy 2 removed, player 1 puts everything on strategy 1 and player 2 plays half and
// half. The removed strategy can still be asked for its payoff as a deviation.
TEST(MixedProfile, StrategyOutsideTheSupportAndRegrets) {
  auto g = TwoByTwo();
  NFSupport s(*g);
  s.RemoveStrategy(g->Strategies(1)[2]);
  MixedProfile<gNumber> p(s);
  EXPECT_EQ(p.Payoff(1), gNumber(2));  // (1 + 3) / 2
  EXPECT_EQ(p.Payoff(1, g->Strategies(1)[2]), gNumber(3));  // (2 + 4) / 2
  // The vector is sized by the game, not by the support, because a strategy outside the support
  // can carry regret too: here 3 - 2 = 1. That is also the maximum, since player 2's payoffs are
  // all 0.
  gPVector<gNumber> r(g->NumStrats());
  p.Regret(r);
  EXPECT_EQ(r(1, 1), gNumber(0));
  EXPECT_EQ(r(1, 2), gNumber(1));
  EXPECT_EQ(p.MaxRegret(), gNumber(1));

  // The same profile in doubles. Even a regret of zero must come back as a double, so precision
  // follows the entries and not the value.
  MixedProfile<gNumber> d(s);
  d(1, 1) = gNumber(1.0);
  d(2, 1) = gNumber(0.5);
  d(2, 2) = gNumber(0.5);
  d.Regret(r);
  EXPECT_EQ(r(1, 1), gNumber(0.0));
  EXPECT_EQ(r(1, 1).Precision(), precDOUBLE);
  EXPECT_EQ(r(1, 2), gNumber(1.0));
}

// Order matters in this test: the profile is built first, so its cache holds the old payoff 1 of
// cell (1,1). The fixed form still answers 2 after the edit, while the plain form reads the game
// itself and sees 101. Constructing q then changes what p answers, to 52, so the cache is not
// private to one profile.
TEST(MixedProfile, DoubleFixedFormsReadTheCacheOfTheLastRefresh) {
  auto g = TwoByTwo();
  MixedProfile<double> p{NFSupport(*g)};
  g->SetPayoff(g->Outcomes()[1], 1, gNumber(101));
  EXPECT_EQ(p.Payoff(1, 1, 1), 0.5 * 1 + 0.5 * 3);    // cached
  EXPECT_EQ(p.Payoff(1), 0.5 * (0.5 * 101 + 0.5 * 3) + 0.5 * (0.5 * 2 + 0.5 * 4));
  MixedProfile<double> q(p);  // a new profile refreshes the cache
  EXPECT_EQ(p.Payoff(1, 1, 1), 0.5 * 101 + 0.5 * 3);
}

// A player left without strategies cannot have a profile, so the constructor throws.
TEST(MixedProfile, RefusalsAndAssignment) {
  auto g = TwoByTwo();
  NFSupport s(*g);
  s.RemoveStrategy(g->Strategies(2)[1]);
  s.RemoveStrategy(g->Strategies(2)[2]);
  EXPECT_THROW(MixedProfile<double>{s}, NfgError);

  MixedProfile<gNumber> full{NFSupport(*g)};
  NFSupport smaller(*g);
  smaller.RemoveStrategy(g->Strategies(1)[1]);
  MixedProfile<gNumber> small(smaller);
  // A support of another size makes the assignment throw, and the target must keep its own support
  // of two strategies.
  EXPECT_THROW(full = small, gVector<gNumber>::BadDim);
  EXPECT_EQ(full.Support().NumStrats(1), 2);
  auto other = TwoByTwo();
  MixedProfile<gNumber> foreign{NFSupport(*other)};
  foreign(1, 1) = gNumber(7);
  // A profile of another game is ignored without an exception, even with equal dimensions: the 7
  // must not arrive, and the entry stays at 1/2.
  full = foreign;
  EXPECT_EQ(full(1, 1), gNumber(gRational(1, 2)));
  EXPECT_FALSE(full == foreign);
  MixedProfile<gNumber> same{NFSupport(*g)};
  EXPECT_TRUE(full == same);
  same(1, 1) = gNumber(0.5);  // a double never equals an exact 1/2
  EXPECT_FALSE(full == same);
  same = full;
  EXPECT_TRUE(full == same);
  EXPECT_THROW(full.Payoff(3), gArray<gNumber>::BadIndex);
}

// The expected payoff by brute force: every cell weighted by the product
// of the probabilities of its strategies (0 outside the support).
double BruteForce(const Nfg &g, const MixedProfile<double> &p, int pl, int fixedPl,
                  const Strategy *fixed) {
  double total = 0.0;
  const int n = g.NumPlayers();
  // The cell number is taken apart with player 1 running fastest. With dimensions 2 and 3, cell 4
  // gives rest 3, so player 1 has 3 % 2 + 1 = 2, then rest 1 gives player 2 strategy 2.
  for (int c = 1; c <= g.NumCells(); ++c) {
    int rest = c - 1;
    double weight = 1.0;
    for (int i = 1; i <= n; ++i) {
      const int j = rest % g.NumStrats(i) + 1;
      rest /= g.NumStrats(i);
      const Strategy *s = g.Strategies(i)[j];
      // The fixed player has weight 1 on the fixed strategy whether or not the support holds it.
      // Passing 0 as fixedPl matches no player and gives the plain payoff.
      if (i == fixedPl) {
        weight *= s == fixed ? 1.0 : 0.0;
      } else {
        const int k = p.Support().StrategyNumber(s);
        // Negative entries are cut to 0 as in the fixed forms, so the sum matches the plain form
        // only for profiles without negative entries.
        weight *= k ? std::max(p(i, k), 0.0) : 0.0;
      }
    }
    if (weight != 0.0 && g.CellOutcome(c)) total += weight * g.CellOutcome(c)->Payoffs()[pl].ToDouble();
  }
  return total;
}

TEST(MixedProfile, AgreesWithBruteForceOnRandomGames) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 30; ++round) {
    const int players = 2 + round % 3;
    std::vector<int> dims;
    int cells = 1;
    for (int i = 0; i < players; ++i) {
      dims.push_back(1 + rng() % 4);
      cells *= dims.back();
    }
    std::vector<gNumber> pay;
    // Payoffs are multiples of 1/8 from -125 to 125, which a double holds exactly, so any
    // difference found later comes from the summation.
    for (int k = 0; k < cells * players; ++k)
      pay.push_back(gNumber(static_cast<double>(static_cast<int>(rng() % 2001) - 1000) / 8));
    auto g = MakeGame(dims, pay);
    for (int c = 1; c <= g->NumCells(); c += 3) {  // some empty cells
      StrategyProfile sp(*g);
      int rest = c - 1;
      for (int i = 1; i <= players; ++i) {
        sp.Set(i, g->Strategies(i)[rest % dims[i - 1] + 1]);
        rest /= dims[i - 1];
      }
      g->SetOutcome(sp, nullptr);
    }
    NFSupport s(*g);
    // Only done when player 1 has another strategy, since an empty support is refused. Afterwards
    // his support numbers lag the game's by one, which exposes code that confuses the two.
    if (dims[0] > 1) s.RemoveStrategy(g->Strategies(1)[1]);
    // Built after the cells were emptied, because the fixed forms read a cache filled at
    // construction.
    MixedProfile<double> p(s);
    // The entries need not sum to 1; both sides are plain weighted sums, so the comparison holds
    // regardless.
    for (int k = p.First(); k <= p.Last(); ++k) p[k] = (rng() % 5) / 4.0;  // zeros included
    for (int pl = 1; pl <= players; ++pl) {
      EXPECT_NEAR(p.Payoff(pl), BruteForce(*g, p, pl, 0, nullptr), 1e-9 * (1 + cells));
      for (int i = 1; i <= players; ++i) {
        for (int j = 1; j <= g->NumStrats(i); ++j) {
          const Strategy *st = g->Strategies(i)[j];
          // The form that takes a Strategy also covers those outside the support. The flat index
          // fits both profiles because they share the support s.
          MixedProfile<gNumber> x(s);
          for (int k = p.First(); k <= p.Last(); ++k) x[k] = gNumber(p[k]);
          EXPECT_NEAR(x.Payoff(pl, st).ToDouble(), BruteForce(*g, p, pl, i, st),
                      1e-9 * (1 + cells));
          const int k = s.StrategyNumber(st);
          // The numbered form can only name strategies of the support, and 0 means there is no
          // such number.
          if (k == 0) continue;
          EXPECT_NEAR(p.Payoff(pl, i, k), BruteForce(*g, p, pl, i, st), 1e-9 * (1 + cells));
        }
        gArray<double> v(p.Support().NumStrats(i));
        p.Payoff(pl, i, v);
        for (int k = 1; k <= v.Length(); ++k)
          EXPECT_NEAR(v[k], p.Payoff(pl, i, k), 1e-9 * (1 + cells));
      }
    }
  }
}

}  // namespace
