// lrsnash as the oracle of the two-person solvers: every extreme Nash
// equilibrium of a bimatrix game, exactly.

#ifndef TESTS_SOLVERS_SOLVER_ORACLES_H
#define TESTS_SOLVERS_SOLVER_ORACLES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/rational.h"
#include "foundation/integer.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "solver_fixtures.h"
#include "support/lrs.h"
#include "support/oracle.h"

namespace fixtures {

// A mixed profile of a two-person game as two exact probability vectors.
using Pair = oracle::LrsnashEquilibrium;

// lrsnash on games given by their integer payoffs, in a scratch folder of
// its own.
class Lrsnash {
 public:
  Lrsnash() : scratch("solvers_lrsnash_") {}

  // Every equilibrium lrsnash lists for payoffs a (player 1) and b.
  std::vector<Pair> Equilibria(const IntMatrix &a, const IntMatrix &b) {
    const std::string in = scratch.File("game.txt");
    bimatrix::WriteLrsnashGame(in, a, b);
    return oracle::LrsnashEquilibria(in, static_cast<int>(a.size()), static_cast<int>(a[0].size()));
  }

 private:
  oracle::ScratchDir scratch;
};

// The solution's two probability vectors (the whole game's strategies).
inline std::vector<double> Probabilities(const MixedSolution &s, int pl) {
  std::vector<double> v;
  for (int j = 1; j <= s.Game().NumStrats(pl); j++) v.push_back(s.Profile()(pl, j).ToDouble());
  return v;
}

inline bool Matches(const MixedSolution &s, const Pair &e, bool exact, double tol = 1e-9) {
  for (int pl = 1; pl <= 2; pl++) {
    const std::vector<gRational> &want = pl == 1 ? e.x : e.y;
    for (int j = 1; j <= static_cast<int>(want.size()); j++) {
      const gNumber &v = s.Profile()(pl, j);
      if (exact) {
        if (v.Precision() != precRATIONAL || !(v.ToRational() == want[j - 1])) return false;
      } else if (std::abs(v.ToDouble() - want[j - 1].ToDouble()) > tol) {
        return false;
      }
    }
  }
  return true;
}

// The strategies with positive probability, as a text ("1 3 | 2").
inline std::string SupportText(const MixedSolution &s) {
  std::string t;
  for (int pl = 1; pl <= 2; pl++) {
    for (int j = 1; j <= s.Game().NumStrats(pl); j++)
      if (s.Profile()(pl, j).ToDouble() > 1e-9) t += std::to_string(j) + " ";
    if (pl == 1) t += "| ";
  }
  return t;
}

// The pure payoffs of a two-person normal form (a reduced form, say), scaled
// by the common denominator to integers, as lrsnash reads them.
inline void IntegerTables(const Nfg &nfg, IntMatrix &a, IntMatrix &b) {
  const int m = nfg.NumStrats(1), n = nfg.NumStrats(2);
  std::vector<std::vector<gRational>> pay[2];
  MixedProfile<gNumber> p{NFSupport(nfg)};
  gInteger scale(1);
  for (int pl = 1; pl <= 2; ++pl) pay[pl - 1].assign(m, std::vector<gRational>(n));
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      static_cast<gPVector<gNumber> &>(p) = gNumber(0);
      p(1, i) = gNumber(1);
      p(2, j) = gNumber(1);
      for (int pl = 1; pl <= 2; ++pl) {
        const gRational v = p.Payoff(pl).ToRational();
        pay[pl - 1][i - 1][j - 1] = v;
        scale = ::Lcm(scale, v.Denominator());
      }
    }
  a.assign(m, std::vector<int>(n));
  b.assign(m, std::vector<int>(n));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      a[i][j] = static_cast<int>((pay[0][i][j] * gRational(scale)).Numerator().ToLong());
      b[i][j] = static_cast<int>((pay[1][i][j] * gRational(scale)).Numerator().ToLong());
    }
}

}  // namespace fixtures

#endif  // TESTS_SOLVERS_SOLVER_ORACLES_H
