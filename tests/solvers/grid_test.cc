// The quantal-response grid search: the lambda grid, the lattices' walks,
// the static player, refinement, the data file, interrupts and refusals,
// and a NumPy re-implementation of the same search.

#include "solvers/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "solver_fixtures.h"
#include "solvers/finitegame.h"
#include "support/oracle.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;

// Runs the grid search on small games whose accepted points can be worked out by hand or by a
// second program. Grid sends the search output to a string and returns it with the solution list;
// DataLines turns that text back into rows of lambda, distance and probabilities, so the two
// records can be checked against each other. The lattice tests step through the candidate points
// directly with Walk, without a search. Parameters stay set between runs, so a second run differs
// only in the fields changed in between.
struct GridRun {
  gList<MixedSolution> solutions;
  std::string file;
};

// The stream lives only as long as this call, so its text is copied into the result, and
// params.quvfile must be set again before params is used in a direct RunGridSolve. Calling Grid
// again does that itself.
GridRun Grid(const Nfg &game, GridParams &params) {
  gStringOutput quv;
  params.quvfile = &quv;
  GridRun r;
  EXPECT_EQ(RunGridSolve(NFSupport(game), params, r.solutions), 1);
  r.file = static_cast<const char *>(quv.Text());
  return r;
}

// Strategy j pays j, through an outcome of its own. The logit response to lambda therefore weighs
// strategy j by exp(lambda * j), which gives the tests a closed form.
std::unique_ptr<Nfg> OnePlayer(int n) {
  gArray<int> dim(1);
  dim[1] = n;
  auto game = std::make_unique<Nfg>(dim);
  for (int j = 1; j <= n; j++) {
    NFOutcome *o = game->NewOutcome();
    game->SetPayoff(o, 1, gNumber(j));
    StrategyProfile p(*game);
    p.Set(1, game->Strategies(1)[j]);
    game->SetOutcome(p, o);
  }
  return game;
}

// The data lines (after "Data:" and before the trailer), as numbers.
std::vector<std::vector<double>> DataLines(const std::string &file) {
  std::vector<std::vector<double>> lines;
  // The 6 skips the marker and its line end. The text must contain the marker, since the result of
  // find is used unchecked.
  std::istringstream in(file.substr(file.find("Data:\n") + 6));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Simulation took ", 0) == 0) break;
    std::istringstream words(line);
    std::vector<double> v;
    // Reading stops at the first word that is not a number, and a line without leading numbers
    // adds no row.
    for (double x; words >> x;) v.push_back(x);
    if (!v.empty()) lines.push_back(v);
  }
  return lines;
}

// The points of a lattice, player pl's probabilities each, in walk order.
template <class Lattice>
std::vector<std::vector<double>> Walk(Lattice &lattice, int pl) {
  std::vector<std::vector<double>> points;
  // A fresh lattice already stands on its first point, so the point is recorded before Next is
  // called. Next returns false once it has wrapped round to the start.
  do {
    std::vector<double> p;
    for (int j = 1; j <= lattice.Lengths()[pl]; j++) p.push_back(lattice(pl, j));
    points.push_back(p);
  } while (lattice.Next());
  return points;
}

void ExpectPoints(const std::vector<std::vector<double>> &got,
                  const std::vector<std::vector<double>> &want) {
  // A size mismatch leaves this helper before the loops could index past the end of got.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); k++)
    for (size_t j = 0; j < want[k].size(); j++)
      EXPECT_NEAR(got[k][j], want[k][j], 1e-12) << "point " << k << " entry " << j;
}

TEST(GridLattice, HalfStepWalkOfThreeStrategies) {
  // Player 1 has as many strategies, so it is static; player 2 walks.
  auto game = Bimatrix({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  MixedProfileGrid lattice(NFSupport(*game), 0.5, 1);
  // The first strategy moves fastest and the last takes what remains. After (1, 0, 0) another half
  // would pass 1, so the first returns to 0 and the second steps to 0.5.
  ExpectPoints(Walk(lattice, 2), {{0, 0, 1}, {0.5, 0, 0.5}, {1, 0, 0}, {0, 0.5, 0.5},
                                  {0.5, 0.5, 0}, {0, 1, 0}});
  // Back at the start after the last point.
  EXPECT_EQ(lattice(2, 3), 1.0);
  EXPECT_EQ(lattice(2, 1), 0.0);
}

TEST(GridLattice, AStepThatDoesNotDivideOneLeavesTheRestToTheLast) {
  auto game = Bimatrix({{0, 0}, {0, 0}}, {{0, 0}, {0, 0}});
  // Player 2 is the static one here, which leaves player 1 to walk. Three steps reach 0.9, a
  // fourth would give 1.2, and the second strategy holds the remaining 0.1.
  MixedProfileGrid lattice(NFSupport(*game), 0.3, 2);
  ExpectPoints(Walk(lattice, 1), {{0, 1}, {0.3, 0.7}, {0.6, 0.4}, {0.9, 0.1}});
}

TEST(GridLattice, FirstPlayerFastestAndTheFineLatticeBounds) {
  gArray<int> dim(3);
  dim[1] = dim[2] = dim[3] = 2;
  Nfg game(dim);
  // Player 2 is static, so the walk has 3 * 3 = 9 points over players 1 and 3.
  MixedProfileGrid lattice(NFSupport(game), 0.5, 2);
  std::vector<std::vector<double>> firsts;
  do firsts.push_back({lattice(1, 1), lattice(3, 1)});
  while (lattice.Next());
  ExpectPoints(firsts, {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {0.5, 0.5}, {1, 0.5},
                        {0, 1}, {0.5, 1}, {1, 1}});
  // Around (0.02, 0.98) with half-width 0.05: from 0 to 0.07 by 0.01.
  MixedProfile<double> p{NFSupport(game)};
  p(1, 1) = 0.02;
  p(1, 2) = 0.98;
  // The lower bound for player 1 would be 0.02 - 0.05 = -0.03 and is cut to 0; the upper one is
  // 0.07, which makes eight points.
  MixedProfileGrid1 fine(p, 0.01, 0.05, 2);
  std::vector<std::vector<double>> want;
  for (int k = 0; k <= 7; k++) want.push_back({k * 0.01, 1 - k * 0.01});
  std::vector<std::vector<double>> got;
  do {
    // Player 3 starts at 0.5 - 0.05 = 0.45. Keeping only those points shows the walk of player 1
    // once instead of once per value of player 3.
    if (fine(3, 1) == 0.45) got.push_back({fine(1, 1), fine(1, 2)});
  } while (fine.Next());
  ExpectPoints(got, want);
}

// The static player's mixture is computed as a response rather than walked, so choosing the player
// with the most strategies keeps the lattice small. In the 2 by 3 game that is player 2.
TEST(GridSolve, StaticPlayerHasTheMostStrategiesFirstOnATie) {
  TestStatus status;
  GridParams params(status);
  auto wide = Bimatrix({{1, 2, 3}, {4, 5, 6}}, {{6, 5, 4}, {3, 2, 1}});
  EXPECT_EQ(GridSolveModule(NFSupport(*wide), params).StaticPlayer(), 2);
  auto square = Bimatrix({{1, 2}, {3, 4}}, {{4, 3}, {2, 1}});
  EXPECT_EQ(GridSolveModule(NFSupport(*square), params).StaticPlayer(), 1);
}

TEST(GridSolve, LambdaGridOf662StepsVisits661Values) {
  auto game = OnePlayer(3);
  TestStatus status;
  GridParams params(status);
  // ln(500 / 0.001) / ln(1.02) is about 662.66, cut to 662 steps, and the search visits one value
  // fewer. The first one visited is already 0.001 * 1.02, not minLam.
  params.minLam = 0.001;
  params.maxLam = 500.0;
  params.delLam = 0.02;
  params.powLam = 1;
  params.fullGraph = true;
  const GridRun r = Grid(*game, params);
  ASSERT_EQ(r.solutions.Length(), 661);  // one point per lambda, dist 0
  double lambda = 0.001;
  // Repeated multiplication follows the same rounding as the search; a single power could differ
  // in the last bits and fail the exact comparison.
  for (int k = 0; k < 661; k++) lambda *= 1.02;
  EXPECT_EQ(r.solutions[661].QreLambda().ToDouble(), lambda);
  EXPECT_EQ(r.solutions[1].QreLambda().ToDouble(), 0.001 * 1.02);
  EXPECT_EQ(r.solutions[1].QreValue().ToDouble(), 0.0);
  EXPECT_DOUBLE_EQ(status.LastProgress(), 661.0 / 662.0);
  EXPECT_EQ(DataLines(r.file).size(), 661u);
}

TEST(GridSolve, AQuotientBelowTwoGivesHeaderAndTrailerOnly) {
  auto game = OnePlayer(2);
  for (int powLam : {0, 1}) {
    TestStatus status;
    GridParams params(status);
    params.minLam = 1.0;
    // The quotients are ln(1.015) / ln(1.01), about 1.5, and 0.019 / 0.01 = 1.9. Both are cut to
    // 1, and one step visits no lambda.
    params.maxLam = powLam ? 1.015 : 1.019;
    params.delLam = 0.01;
    params.powLam = powLam;
    const GridRun r = Grid(*game, params);
    EXPECT_EQ(r.solutions.Length(), 0);
    EXPECT_TRUE(DataLines(r.file).empty());
    EXPECT_NE(r.file.find("Data:\n"), std::string::npos);
    EXPECT_NE(r.file.find("Simulation took "), std::string::npos);
  }
}

TEST(GridSolve, WithoutFullGraphTheLastAcceptedPointIsReturned) {
  // Prisoner's dilemma: the QRE at each lambda is near the coarse lattice
  // only for some lambdas; the last accepted one is returned.
  auto game = Bimatrix({{3, 0}, {5, 1}}, {{3, 5}, {0, 1}});
  TestStatus status;
  GridParams params(status);
  params.minLam = 0.1;
  params.maxLam = 3.0;
  params.delLam = 0.1;
  params.powLam = 0;
  params.delp1 = 0.05;
  params.tol1 = 0.05;
  params.fullGraph = true;
  const GridRun all = Grid(*game, params);
  ASSERT_GT(all.solutions.Length(), 1);
  // Only this switch changes between the runs, so the single solution can be compared with the
  // last one of the full list.
  params.fullGraph = false;
  const GridRun last = Grid(*game, params);
  ASSERT_EQ(last.solutions.Length(), 1);
  EXPECT_TRUE(last.solutions[1] == all.solutions[all.solutions.Length()]);
  EXPECT_EQ(last.solutions[1].QreLambda(), all.solutions[all.solutions.Length()].QreLambda());
  EXPECT_EQ(last.solutions[1].Creator(), NfgAlg_QreAll);
  // The switch affects the returned list, not the data written. The trailers are left out of the
  // comparison because they report the time taken.
  EXPECT_EQ(last.file, all.file.substr(0, all.file.rfind("Simulation took ")) +
                           last.file.substr(last.file.rfind("Simulation took ")));
}

TEST(GridSolve, MultiGridWritesTheFinePointsNotTheCoarseOne) {
  auto game = Bimatrix({{3, 0}, {5, 1}}, {{3, 5}, {0, 1}});
  TestStatus status;
  GridParams params(status);
  params.minLam = 1.0;
  // (1.25 - 1.0) / 0.1 = 2.5 is cut to 2 steps, so the one lambda visited is 1.1.
  params.maxLam = 1.25;
  params.delLam = 0.1;
  params.powLam = 0;
  params.delp1 = 0.1;
  params.tol1 = 0.2;
  params.delp2 = 0.01;
  params.tol2 = 0.02;
  params.fullGraph = true;
  const GridRun coarse = Grid(*game, params);
  params.multiGrid = 1;
  const GridRun fine = Grid(*game, params);
  ASSERT_GT(coarse.solutions.Length(), 0);
  ASSERT_GT(fine.solutions.Length(), 0);
  // Every fine point is within 0.05 of a coarse one and on the 0.01 grid
  // of its lower bound; none has a coarse point's tolerance only.
  for (const auto &line : DataLines(fine.file)) {
    // Column 1 is the distance. The coarse pass accepts up to 0.2, so a row over 0.02 would be a
    // coarse point written by mistake.
    EXPECT_LE(line[1], 0.02);
    // Columns 0 and 2 are lambda and the first probability. The rows must share a lambda, and 0.05
    // is half the coarse step of 0.1.
    bool nearCoarse = false;
    for (const auto &c : DataLines(coarse.file))
      nearCoarse = nearCoarse || (c[0] == line[0] && std::fabs(c[2] - line[2]) <= 0.05 + 1e-9);
    EXPECT_TRUE(nearCoarse);
  }
  EXPECT_EQ(static_cast<int>(DataLines(fine.file).size()), fine.solutions.Length());
}

// With no player besides the static one there is no distance to add up, so each lambda yields a
// point.
TEST(GridSolve, OnePlayerIsAlwaysAccepted) {
  auto game = OnePlayer(2);
  TestStatus status;
  GridParams params(status);
  params.minLam = 0.5;
  params.maxLam = 3.0;
  params.delLam = 0.5;
  params.powLam = 0;
  params.fullGraph = true;
  const GridRun r = Grid(*game, params);
  ASSERT_EQ(r.solutions.Length(), 4);  // 1.0, 1.5, 2.0, 2.5
  for (int k = 1; k <= 4; k++) {
    const double lam = 0.5 + 0.5 * k;
    // Payoffs 1 and 2 give the second strategy exp(2 * lam) / (exp(lam) + exp(2 * lam)), which
    // reduces to this form; at lambda 1 it is about 0.731.
    EXPECT_NEAR(r.solutions[k].Profile()(1, 2).ToDouble(), 1 / (1 + std::exp(-lam)), 1e-12);
  }
}

// At lambda 460 a payoff of 300 gives an exponent of 138000, while exp overflows a double beyond
// about 709. The responses have to be formed from differences to the largest exponent.
TEST(GridSolve, LargeProductsKeepTheResponsesFinite) {
  auto game = Bimatrix({{300, 0}, {0, 100}}, {{100, 0}, {0, 300}});
  TestStatus status;
  GridParams params(status);
  params.minLam = 400.0;
  params.maxLam = 500.0;
  params.delLam = 30.0;
  params.powLam = 0;
  // Player 2 walks over 0, 0.5 and 1. At 0.5 both responses are pure, a distance of 1, so only the
  // two ends are accepted, at lambdas 430 and 460: four points.
  params.delp1 = 0.5;
  params.fullGraph = true;
  const GridRun r = Grid(*game, params);
  // The pure equilibria are accepted at every lambda visited.
  EXPECT_EQ(r.solutions.Length(), 4);
}

// An interrupt passes on with the points accepted so far, one per data
// line written, and the trailer left out.
TEST(GridSolve, InterruptKeepsThePointsAndLeavesTheTrailerOut) {
  auto game = Bimatrix({{3, 0}, {5, 1}}, {{3, 5}, {0, 1}});
  TestStatus status;
  // The fifth poll raises the interrupt, late enough for some points to have been accepted and
  // early enough to cut the search short.
  status.InterruptAtPoll(5);
  GridParams params(status);
  params.fullGraph = true;
  params.delp1 = 0.1;
  params.tol1 = 0.1;
  gStringOutput quv;
  params.quvfile = &quv;
  gList<MixedSolution> solutions;
  EXPECT_THROW(RunGridSolve(NFSupport(*game), params, solutions), gSignalBreak);
  const std::string file = static_cast<const char *>(quv.Text());
  ASSERT_NE(file.find("Data:\n"), std::string::npos);
  EXPECT_EQ(file.find("Simulation took "), std::string::npos);
  const std::string data = file.substr(file.find("Data:\n") + 6);
  int lines = 0;
  for (char c : data) lines += c == '\n';
  // Without this check the equality below would also hold for an empty list and an empty data
  // part.
  EXPECT_GT(solutions.Length(), 0);
  EXPECT_EQ(solutions.Length(), lines);
}

// Each case spoils one setting and the valid value is put back before the next, so every refusal
// has a single cause.
TEST(GridSolve, RefusesBadLambdaGridsAndNonFinitePayoffs) {
  auto game = Bimatrix({{1, 0}, {0, 1}}, {{1, 0}, {0, 1}});
  TestStatus status;
  GridParams params(status);
  gStringOutput quv;
  params.quvfile = &quv;
  gList<MixedSolution> solutions;
  params.delLam = -0.1;
  EXPECT_THROW(RunGridSolve(NFSupport(*game), params, solutions), GridBadRequest);
  params.delLam = 0.0;
  EXPECT_THROW(RunGridSolve(NFSupport(*game), params, solutions), GridBadRequest);
  params.delLam = 0.1;
  params.minLam = 0.0;
  EXPECT_THROW(RunGridSolve(NFSupport(*game), params, solutions), GridBadRequest);
  params.minLam = 0.1;
  // The lambda grid is valid again by now, so only the payoff can be refused, and with a different
  // exception type.
  game->SetPayoff(game->Outcomes()[1], 1, gNumber(std::nan("")));
  EXPECT_THROW(RunGridSolve(NFSupport(*game), params, solutions), NonFinitePayoff);
  // The refusals come before any output: not even the header has been written.
  EXPECT_EQ(std::string(static_cast<const char *>(quv.Text())), "");
}

// The same search in NumPy (2x2, 3x3 on a coarse lattice, 2x2x2): the
// accepted points agree except those within round-off of the tolerance.
TEST(GridSolve, AgreesWithANumPyLatticeSearch) {
  ZEM_REQUIRE_PYTHON("numpy");
  oracle::ScratchDir dir("grid");
  const std::string script = dir.File("grid.py");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before it is run. It walks the players in reverse order with the first one fastest, as the
  // lattice does, so the two lists can be compared in order.
  std::ofstream(script) << fixtures::kPythonReadArrays << R"(
import sys, itertools, numpy as np
dims, pay = read_arrays(sys.argv[1])
minLam, maxLam, delLam, delp, tol = map(float, sys.argv[2:7])
n = len(dims); st = int(np.argmax(dims))
def expected(i, q):
    t = pay[i]
    for k in reversed(range(n)):
        if k != i: t = np.tensordot(t, q[k], axes=([k], [0]))
    return t
def logit(i, q, lam):
    x = lam * expected(i, q); x = x - x.max(); e = np.exp(x); return e / e.sum()
def points(m):
    steps = int(np.floor((1 + 1e-8) / delp)) + 1
    for c in itertools.product(range(steps), repeat=m - 1):
        v = np.array([k * delp for k in reversed(c)])
        if v.sum() <= 1 + 1e-8: yield np.append(v, 1 - v.sum())
M = int(np.log(maxLam / minLam) / np.log(1 + delLam)); lam = minLam
for step in range(1, M):
    lam *= 1 + delLam
    walkers = [i for i in range(n) if i != st]
    lists = [list(points(dims[i])) for i in walkers]
    for combo in itertools.product(*reversed(lists)):
        q = [None] * n
        for i, p in zip(reversed(walkers), combo): q[i] = p
        q[st] = np.ones(dims[st]) / dims[st]
        q[st] = logit(st, q, lam)
        d = sum(np.abs(logit(i, q, lam) - q[i]).sum() for i in walkers)
        if abs(d - tol) < 1e-9: continue
        if d <= tol: print('%.6f %s' % (lam, ' '.join('%.6f' % v for v in np.concatenate(q))))
)";
  // A fixed seed makes the games repeatable from run to run.
  std::mt19937 rng(106);
  const std::vector<std::pair<std::vector<int>, double>> shapes = {
      {{2, 2}, 0.05}, {{3, 3}, 0.1}, {{2, 2, 2}, 0.1}};
  for (const auto &[shape, delp] : shapes) {
    auto game = fixtures::RandomNfg(shape, 5, rng);
    TestStatus status;
    GridParams params(status);
    // ln(8) / ln(1.25) is about 9.3, so eight lambdas are visited. powLam keeps its default, which
    // has to be the multiplying grid, because the script multiplies lambda by 1.25 at each step.
    params.minLam = 0.5;
    params.maxLam = 4.0;
    params.delLam = 0.25;
    params.delp1 = delp;
    params.tol1 = 0.1;
    params.fullGraph = true;
    const GridRun r = Grid(*game, params);
    fixtures::WriteNfgArrays(*game, dir.File("game.txt"));
    std::ostringstream args;
    // These repeat the settings above in the order the script reads them: smallest and largest
    // lambda, step, lattice step, tolerance. A change there has to be made here too.
    args << " 0.5 4.0 0.25 " << delp << " 0.1";
    std::istringstream out(oracle::Run(std::string(oracle::kPython) + " " + script + " " +
                                       dir.File("game.txt") + args.str()));
    std::vector<std::string> want;
    for (std::string line; std::getline(out, line);) want.push_back(line);
    std::vector<std::string> got;
    for (int k = 1; k <= r.solutions.Length(); k++) {
      const MixedSolution &s = r.solutions[k];
      // The script skips the same narrow band around the tolerance. Within it, round-off alone
      // could make one side accept a point that the other refuses.
      if (std::fabs(s.QreValue().ToDouble() - 0.1) < 1e-9) continue;
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.6f", s.QreLambda().ToDouble());
      std::string line = buffer;
      for (int j = 1; j <= game->MixedProfileLength(); j++) {
        // The last strategy's 1 - sum may round to a tiny negative.
        const double v = s.Profile()[j].ToDouble();
        // Such a value would print as -0.000000, which differs as text from 0.000000 although the
        // number agrees to six places.
        std::snprintf(buffer, sizeof buffer, " %.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
        line += buffer;
      }
      got.push_back(line);
    }
    EXPECT_EQ(got, want) << shape.size() << " players";
    // Two empty lists would compare equal, so each shape must yield at least one accepted point.
    EXPECT_FALSE(want.empty());
  }
}

}  // namespace
