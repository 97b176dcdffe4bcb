// The regrets of behaviour solutions against lrsnash: every extreme
// equilibrium of the reduced normal form of a random perfect-recall tree,
// turned into a behaviour solution, has the reduced form's regrets (all
// zero) and, when complete, answers IsNash Y.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/integer.h"
#include "foundation/rational.h"
#include "games/behavsol.h"
#include "games/efgutil.h"
#include "games/lexicon.h"
#include "games/mixed.h"
#include "games/nfsupport.h"
#include "support/random_efg.h"
#include "solvers/solver_oracles.h"
#include "support/requiretool.h"

TEST(BehavSolutionLrsnash, RegretsOfExtremeEquilibria) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  fixtures::Lrsnash lrs;
  efgtest::RandomTreeOptions opt;
  opt.perfectRecall = true;
  opt.moves = 7;
  int equilibria = 0, complete = 0, rejected = 0;
  for (unsigned seed = 1; seed <= 25; ++seed) {
    auto e = efgtest::RandomTree(seed, opt);
    if (!IsPerfectRecall(*e)) continue;
    EFSupport full(*e);
    std::unique_ptr<Nfg> nfg(BuildReducedNfg(full));
    fixtures::IntMatrix a, b;
    fixtures::IntegerTables(*nfg, a, b);
    for (const fixtures::Pair &eq : lrs.Equilibria(a, b)) {
      MixedProfile<gNumber> m{NFSupport(*nfg)};
      for (int j = 1; j <= nfg->NumStrats(1); ++j) m(1, j) = gNumber(eq.x[j - 1]);
      for (int j = 1; j <= nfg->NumStrats(2); ++j) m(2, j) = gNumber(eq.y[j - 1]);
      gPVector<gNumber> want(nfg->NumStrats());
      m.Regret(want);
      const BehavSolution sol{BehavProfile<gNumber>(m)};
      const gPVector<gNumber> &got = sol.NfgRegrets();
      ASSERT_EQ(got.Length(), want.Length()) << "seed " << seed;
      for (int k = 1; k <= want.Length(); ++k) {
        EXPECT_EQ(got[k], want[k]) << "seed " << seed << " entry " << k;
        EXPECT_EQ(got[k], gNumber(0)) << "seed " << seed << " entry " << k;
      }
      ++equilibria;
      if (sol.IsComplete()) {
        ++complete;
        EXPECT_EQ(sol.IsNash(), T_YES) << "seed " << seed;
      }
    }
    // The centroid, complete: N exactly when some reduced strategy gains.
    const BehavSolution centroid{BehavProfile<gNumber>(full)};
    if (centroid.MaxNfgRegret() > gNumber(0)) {
      ++rejected;
      EXPECT_EQ(centroid.IsNash(), T_NO) << "seed " << seed;
    }
  }
  EXPECT_GE(equilibria, 20);
  EXPECT_GE(complete, 5);
  EXPECT_GE(rejected, 5);
}
