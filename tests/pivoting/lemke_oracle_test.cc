// Lemke-Howson end points against lrsnash (lrslib), which lists every
// extreme equilibrium of a bimatrix game. On seeded random games every path,
// from every dropped label, must end at one of the listed equilibria: exactly
// in rational arithmetic, within 1e-9 in double. The one-tableau form of the
// same game, pivoted by LTableau's own Lemke path, must follow the same path.
// Degenerate games, where the lexicographic rules do the work, are checked
// directly: the end point must be an equilibrium.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/rational.h"
#include "pivoting/lhtableau.h"
#include "pivoting/ltableau.h"
#include "support/lrs.h"
#include "support/oracle.h"
#include "support/pivotwatch.h"
#include "support/requiretool.h"
#include "tests/pivoting/pivot_fixtures.h"

namespace fs = std::filesystem;

namespace {

// Payoffs row by row: A for player 1, B for player 2, both m x n, all
// positive so that both polytopes of the tableau are bounded.
struct Game {
  int m, n;
  std::vector<long> A, B;
  long a(int i, int j) const { return A[(i - 1) * n + (j - 1)]; }
  long b(int i, int j) const { return B[(i - 1) * n + (j - 1)]; }
};

// Payoffs of the random games run from 1 to kHigh (wider ranges are in
// DoublePathsEndWhereTheExactOnesDo).
constexpr long kHigh = 99;

Game RandomGame(int m, int n, long low, long high, std::mt19937 &rng) {
  std::uniform_int_distribution<long> payoff(low, high);
  Game g{m, n, std::vector<long>(m * n), std::vector<long>(m * n)};
  for (long &x : g.A) x = payoff(rng);
  for (long &x : g.B) x = payoff(rng);
  return g;
}

template <class T>
struct Profile {
  std::vector<T> x, y;  // 0-based
};

// The two halves of the game's tableau.
template <class T>
LHTableau<T> TwoHalves(const Game &g) {
  return HalvesTableau(GameHalves<T>(g.m, g.n, g.A, g.B));
}

// The same system as one tableau over rows and labels 1..m+n.
template <class T>
LTableau<T> OneTableau(const Game &g) {
  const int m = g.m, n = g.n;
  gMatrix<T> C(1, m + n, 1, m + n);
  C = Num<T>(0);
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= n; j++) {
      C(i, m + j) = Num<T>(g.a(i, j));
      C(m + j, i) = Num<T>(g.b(i, j));
    }
  gVector<T> b(1, m + n);
  b = Num<T>(-1);
  return LTableau<T>(C, b);
}

// The basic values of labels 1..m and m+1..m+n, each part scaled to sum 1.
template <class T>
Profile<T> Normalised(const BFS<T> &bfs, int m, int n) {
  Profile<T> p{std::vector<T>(m), std::vector<T>(n)};
  T sx = Num<T>(0), sy = Num<T>(0);
  for (int i = 1; i <= m; i++) sx += bfs(i);
  for (int j = 1; j <= n; j++) sy += bfs(m + j);
  for (int i = 1; i <= m; i++) p.x[i - 1] = bfs(i) / sx;
  for (int j = 1; j <= n; j++) p.y[j - 1] = bfs(m + j) / sy;
  return p;
}

// Probability vectors, each strategy in use a best response to the other's.
template <class T>
::testing::AssertionResult IsEquilibrium(const Game &g, const Profile<T> &p, double tol) {
  std::vector<T> rowPayT(g.m, Num<T>(0)), colPayT(g.n, Num<T>(0));
  for (int i = 1; i <= g.m; i++)
    for (int j = 1; j <= g.n; j++) {
      rowPayT[i - 1] += Num<T>(g.a(i, j)) * p.y[j - 1];
      colPayT[j - 1] += Num<T>(g.b(i, j)) * p.x[i - 1];
    }
  auto check = [&](const std::vector<T> &prob, const std::vector<T> &pay,
                   const char *who) -> ::testing::AssertionResult {
    T sum = Num<T>(0), best = pay[0];
    for (const T &v : pay)
      if (v > best) best = v;
    for (std::size_t k = 0; k < prob.size(); k++) {
      sum += prob[k];
      if (AsDouble(prob[k]) < -tol || (tol == 0 && prob[k] < Num<T>(0)))
        return ::testing::AssertionFailure() << who << " strategy " << k + 1 << " negative";
      const bool used = tol == 0 ? prob[k] > Num<T>(0) : AsDouble(prob[k]) > tol;
      const bool bestReply =
          tol == 0 ? pay[k] == best : AsDouble(best) - AsDouble(pay[k]) <= tol;
      if (used && !bestReply)
        return ::testing::AssertionFailure() << who << " strategy " << k + 1 << " in use but no best reply";
    }
    if (tol == 0 ? !(sum == Num<T>(1)) : std::abs(AsDouble(sum) - 1.0) > tol)
      return ::testing::AssertionFailure() << who << " probabilities do not sum to 1";
    return ::testing::AssertionSuccess();
  };
  ::testing::AssertionResult first = check(p.x, rowPayT, "player 1");
  if (!first) return first;
  return check(p.y, colPayT, "player 2");
}

//--------------------------------------------------------------------------
// lrsnash
//--------------------------------------------------------------------------

class Lrsnash {
 public:
  Lrsnash() : scratch("lemke_oracle_"), dir(scratch.Path()) {}

  // Every equilibrium lrsnash lists.
  std::vector<Profile<gRational>> Equilibria(const Game &g) {
    const fs::path in = dir / "game.txt";
    {
      std::ofstream f(in);
      f << g.m << " " << g.n << "\n\n";
      for (int i = 1; i <= g.m; i++) {
        for (int j = 1; j <= g.n; j++) f << g.a(i, j) << " ";
        f << "\n";
      }
      f << "\n";
      for (int i = 1; i <= g.m; i++) {
        for (int j = 1; j <= g.n; j++) f << g.b(i, j) << " ";
        f << "\n";
      }
    }
    int status = -1;
    std::vector<Profile<gRational>> found;
    for (auto &e : oracle::LrsnashEquilibria(in.string(), g.m, g.n, &status))
      found.push_back(Profile<gRational>{std::move(e.x), std::move(e.y)});
    EXPECT_EQ(status, 0) << "lrsnash " << in.string();
    return found;
  }

 private:
  oracle::ScratchDir scratch;
  fs::path dir;
};

bool SameExactly(const Profile<gRational> &a, const Profile<gRational> &b) {
  for (std::size_t k = 0; k < a.x.size(); k++)
    if (!(a.x[k] == b.x[k])) return false;
  for (std::size_t k = 0; k < a.y.size(); k++)
    if (!(a.y[k] == b.y[k])) return false;
  return true;
}

bool SameWithin(const Profile<double> &a, const Profile<gRational> &b, double tol) {
  for (std::size_t k = 0; k < a.x.size(); k++)
    if (std::abs(a.x[k] - b.x[k].ToDouble()) > tol) return false;
  for (std::size_t k = 0; k < a.y.size(); k++)
    if (std::abs(a.y[k] - b.y[k].ToDouble()) > tol) return false;
  return true;
}

std::string Describe(const Game &g) {
  std::ostringstream s;
  s << g.m << " x " << g.n << " A =";
  for (long v : g.A) s << " " << v;
  s << " B =";
  for (long v : g.B) s << " " << v;
  return s.str();
}

TEST(LemkeOracle, EveryEndPointIsAnEquilibriumThatLrsnashLists) {
  const CheckEveryPivot checks;
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  Lrsnash lrs;
  std::mt19937 rng(7031);
  for (int trial = 0; trial < 150; trial++) {
    const int m = 1 + static_cast<int>(rng() % 7), n = 1 + static_cast<int>(rng() % 7);
    const Game g = RandomGame(m, n, 1, kHigh, rng);
    SCOPED_TRACE(Describe(g));
    const std::vector<Profile<gRational>> listed = lrs.Equilibria(g);
    ASSERT_FALSE(listed.empty());

    const LHTableau<gRational> exactStart = TwoHalves<gRational>(g);
    const LHTableau<double> doubleStart = TwoHalves<double>(g);
    for (int dup = 1; dup <= m + n; dup++) {
      SCOPED_TRACE(testing::Message() << "dropped label " << dup);
      LHTableau<gRational> exact(exactStart);
      ASSERT_EQ(exact.LemkePath(dup), 1);
      const Profile<gRational> p = Normalised(exact.GetBFS(), m, n);
      bool inList = false;
      for (const auto &q : listed) inList = inList || SameExactly(p, q);
      EXPECT_TRUE(inList) << "exact end point not listed by lrsnash";

      LHTableau<double> approx(doubleStart);
      ASSERT_EQ(approx.LemkePath(dup), 1);
      const Profile<double> pd = Normalised(approx.GetBFS(), m, n);
      EXPECT_TRUE(SameWithin(pd, p, 1e-9)) << "double end point differs from the exact one";
      EXPECT_EQ(approx.NumPivots(), exact.NumPivots());

      // The one-tableau form walks the same path to the same end point.
      LTableau<gRational> one = OneTableau<gRational>(g);
      ASSERT_EQ(one.LemkePath(dup), 1);
      EXPECT_EQ(one.NumPivots(), exact.NumPivots());
      EXPECT_TRUE(SameExactly(Normalised(one.ColumnBFS(), m, n), p));
    }
  }
}

// Seeded games with payoffs 1..99 and 1..1000: from every dropped label the
// double path must end where the exact one does (within 1e-9), at an
// equilibrium lrsnash lists. Ratios that differ by less than the double
// tableau's tie tolerance are told apart before the lexicographic rule, so
// nearly equal ratios no longer send the double path astray.
TEST(LemkeOracle, DoublePathsEndWhereTheExactOnesDo) {
  const CheckEveryPivot checks;
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  Lrsnash lrs;
  std::mt19937 rng(90210);
  int paths = 0, astray = 0;
  for (int trial = 0; trial < 300; trial++) {
    const long high = trial % 2 == 0 ? 99 : 1000;
    const int m = 2 + static_cast<int>(rng() % 5), n = 2 + static_cast<int>(rng() % 5);
    const Game g = RandomGame(m, n, 1, high, rng);
    SCOPED_TRACE(Describe(g));
    const std::vector<Profile<gRational>> listed = lrs.Equilibria(g);
    ASSERT_FALSE(listed.empty());
    const LHTableau<gRational> exactStart = TwoHalves<gRational>(g);
    const LHTableau<double> doubleStart = TwoHalves<double>(g);
    for (int dup = 1; dup <= m + n; dup++) {
      SCOPED_TRACE(testing::Message() << "dropped label " << dup);
      LHTableau<gRational> exact(exactStart);
      ASSERT_EQ(exact.LemkePath(dup), 1);
      const Profile<gRational> p = Normalised(exact.GetBFS(), m, n);
      LHTableau<double> approx(doubleStart);
      ASSERT_EQ(approx.LemkePath(dup), 1);
      const Profile<double> pd = Normalised(approx.GetBFS(), m, n);
      bool listedExactly = false, listedNearly = false;
      for (const auto &q : listed) {
        listedExactly = listedExactly || SameExactly(p, q);
        listedNearly = listedNearly || SameWithin(pd, q, 1e-9);
      }
      EXPECT_TRUE(listedExactly) << "exact end point not listed by lrsnash";
      paths++;
      if (!SameWithin(pd, p, 1e-9) || !listedNearly) {
        astray++;
        ADD_FAILURE() << "the double end point differs from the exact one";
      }
    }
  }
  EXPECT_GT(paths, 2000);
  EXPECT_EQ(astray, 0);
}

// A 2 x 3 game whose first ratios tie within 1e-5 in double: from labels 2,
// 4 and 5 a path that took them as a tie ended at x = (54/59, 5/59),
// y = (5/6, 0, 1/6), no equilibrium. The only equilibrium is
// x = (43/47, 4/47), y = (11/15, 4/15, 0), reached from every label.
TEST(LemkeOracle, NearlyTiedRatiosInDouble) {
  const CheckEveryPivot checks;
  const Game g{2, 3, {75, 59, 52, 67, 81, 92}, {65, 69, 70, 79, 36, 25}};
  const Profile<gRational> only{{gRational(43, 47), gRational(4, 47)},
                                {gRational(11, 15), gRational(4, 15), gRational(0)}};
  const LHTableau<double> start = TwoHalves<double>(g);
  for (int dup = 1; dup <= 5; dup++) {
    LHTableau<double> t(start);
    ASSERT_EQ(t.LemkePath(dup), 1);
    EXPECT_TRUE(SameWithin(Normalised(t.GetBFS(), 2, 3), only, 1e-12)) << "dropped label " << dup;
    LHTableau<gRational> exact = TwoHalves<gRational>(g);
    ASSERT_EQ(exact.LemkePath(dup), 1);
    EXPECT_TRUE(SameExactly(Normalised(exact.GetBFS(), 2, 3), only)) << "dropped label " << dup;
  }
}

// Small payoff ranges and copied rows or columns make ties in the ratio
// tests; repeated payoffs make pure strategies with several best replies.
TEST(LemkeOracle, DegenerateGamesStillEndAtEquilibria) {
  const CheckEveryPivot checks;
  std::mt19937 rng(4242);
  std::vector<Game> games;
  games.push_back(Game{2, 3, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}});
  games.push_back(Game{3, 3, {2, 2, 1, 2, 2, 1, 1, 1, 3}, {1, 2, 1, 1, 2, 1, 3, 1, 1}});
  games.push_back(Game{2, 2, {1, 2, 1, 2}, {2, 1, 1, 2}});
  for (int trial = 0; trial < 40; trial++) {
    const int m = 2 + static_cast<int>(rng() % 5), n = 2 + static_cast<int>(rng() % 5);
    Game g = RandomGame(m, n, 1, 3, rng);
    if (trial % 2 == 0) {  // player 1's last row copies the first
      for (int j = 1; j <= n; j++) {
        g.A[(m - 1) * n + (j - 1)] = g.a(1, j);
        g.B[(m - 1) * n + (j - 1)] = g.b(1, j);
      }
    }
    games.push_back(g);
  }
  for (const Game &g : games) {
    SCOPED_TRACE(Describe(g));
    const LHTableau<gRational> exactStart = TwoHalves<gRational>(g);
    const LHTableau<double> doubleStart = TwoHalves<double>(g);
    for (int dup = 1; dup <= g.m + g.n; dup++) {
      SCOPED_TRACE(testing::Message() << "dropped label " << dup);
      LHTableau<gRational> exact(exactStart);
      ASSERT_EQ(exact.LemkePath(dup), 1);
      EXPECT_TRUE(IsEquilibrium(g, Normalised(exact.GetBFS(), g.m, g.n), 0.0));
      LHTableau<double> approx(doubleStart);
      ASSERT_EQ(approx.LemkePath(dup), 1);
      EXPECT_TRUE(IsEquilibrium(g, Normalised(approx.GetBFS(), g.m, g.n), 1e-9));
    }
  }
}

}  // namespace
