// The grid solver for matrix games, its settings and the time projection.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/normequs.h"
#include "plotter/probvect.h"
#include "support/oracle.h"

namespace {

using plottest::Fixture;
using plottest::ReadFile;
using plottest::ScratchDir;
using plottest::WriteFile;

// Solves small matrix games on a probability grid and compares the written data file with fixed
// text and with a separate Python program. The helper's games pay only on the diagonal, equally to
// both players and more with each index, so the expected equilibria are easy to name. The settings
// own the game; a run takes them, writes the file they name and counts its lambdas. Other tests
// walk the simplex points, and check the time estimate, the loading of games and the refusals of
// bad settings.
GameMatrix *Coordination(int n, double payoff) {
  auto *g = new GameMatrix(n);
  for (int i = 0; i < n; i++) g->P1(i, i) = g->P2(i, i) = payoff * (i + 1);
  return g;
}

std::string RunGrid(GridSettings &s, const std::string &path, long *lambdas = nullptr) {
  s.file = path;
  GridSolver solver(s);
  solver.clock = [] { return 3723L; };  // a constant clock: "00:00:00"
  std::string error;
  EXPECT_TRUE(solver.Run(&error)) << error;
  if (lambdas) *lambdas = solver.LambdaCount();
  return ReadFile(path);
}

TEST(ProbVector, SimplexPointsInIndexOrder) {
  ProbVector two(2, 2);
  std::vector<std::pair<double, double>> got;
  while (two.Next()) got.emplace_back(two.P()[0], two.P()[1]);
  EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{1, 0}, {0.5, 0.5}, {0, 1}}));
  // Index 5 has the digits 2 and 1, whose sum of 3 exceeds the two steps, so it is skipped. The
  // first probability is what the digits leave over: index 4, digits 1 and 1, gives 0, 0.5, 0.5.
  ProbVector three(3, 2);
  std::vector<std::vector<double>> pts;
  while (three.Next()) pts.push_back({three.P()[0], three.P()[1], three.P()[2]});
  // Indices 0..8 of the digits (p2, p3), least significant first; 5, 7 and
  // 8 leave the simplex.
  EXPECT_EQ(pts, (std::vector<std::vector<double>>{{1, 0, 0}, {0.5, 0.5, 0}, {0, 1, 0},
                                                    {0.5, 0, 0.5}, {0, 0.5, 0.5}, {0, 0, 1}}));
  EXPECT_TRUE(three.Next());  // it starts again
  EXPECT_EQ(three.P()[0], 1);
}

TEST(GridSolver, GoldenRunOnA2x2Game) {
  ScratchDir dir;
  GridSettings s;
  s.game.reset(Coordination(2, 1));
  s.p_step = 0.5f;
  s.m_error = 0.2f;
  s.l_start = 1;
  s.l_stop = 1.5f;
  s.l_step = 0.25f;
  s.plot_type = 0;
  // The first two numbers of a row are the logit response to the grid point in the next two. At
  // lambda 1 against (0, 1) the payoffs are 0 and 2, so e^2 / (1 + e^2) = 0.8808. Plot type 0 adds
  // the step, giving 1 and then 1.25.
  EXPECT_EQ(RunGrid(s, dir / "g.out"),
            "Dimensionality:\n2 2 2\nGame:\n3 2 1\n1.000 1.000  0.000 0.000  \n"
            "0.000 0.000  2.000 2.000  \nSettings:\n1.000000\n1.500000\n0.250000\n0\n1\n0\n"
            "Extra:\n1\n0.200000\n0.500000\nDataFormat:\n6 5 6 1 2 3 4 \nData:\n"
            "0.1192 0.8808 0.0000 1.0000 1.0000 0.32427990 \n"
            "0.0759 0.9241 0.0000 1.0000 1.2500 0.19672874 \n"
            "Simulation took 00:00:00\n");
}

TEST(GridSolver, DefaultsGive60LambdasAndTheTimeProjection) {
  ScratchDir dir;
  GridSettings s;
  s.game.reset(Coordination(2, 1));
  // Growing by a factor of 1.1 from 0.01 to 3 takes ln 300 / ln 1.1 = 59.84 steps. Exponents 0 to
  // 59 stay below the end, which makes 60 lambdas.
  EXPECT_NEAR(GridLambdaSteps(s), 59.84, 0.01);
  EXPECT_EQ(GridProgressTotal(s), 59);
  // The product is about 1.81, so the result of 1 shows that the fraction is dropped.
  EXPECT_EQ(GridTimeProjection(s), 1);  // 2 x 0.00015 x 59.84 x 101 s
  EXPECT_EQ(GridTimeProjectionText(125), "This will take approximately 02:05");
  s.p_step = 1;  // one grid point per end: fast
  long lambdas = 0;
  RunGrid(s, dir / "d.out", &lambdas);
  EXPECT_EQ(lambdas, 60);
  // Dimension 10 at P Step 0.01: C(109, 9) points, counted without overflow.
  s.game.reset(Coordination(10, 1));
  s.p_step = 0.01f;
  EXPECT_GT(GridTimeProjection(s), 1000000000L);
}

TEST(GridSolver, NoAcceptedPointsAndLargeLambdaTimesPayoff) {
  ScratchDir dir;
  GridSettings s;
  s.game.reset(Coordination(2, 1));
  s.p_step = 0.5f;
  s.m_error = 1e-9f;
  s.l_start = 1;
  s.l_stop = 2;
  s.l_step = 0.5f;
  s.plot_type = 0;
  const std::string text = RunGrid(s, dir / "none.out");
  EXPECT_EQ(text.substr(text.find("Data:\n") + 6), "Simulation took 00:00:00\n");
  // Payoffs of 10 at lambda 500: e^5000 would overflow; the pure
  // equilibria are still accepted.
  s.game.reset(Coordination(2, 10));
  // exp leaves the range of a double near 709, while payoffs 10 and 20 at lambda 500 give
  // exponents of 5000 and 10000. Infinity over infinity is not a number, so the two rows below
  // would be lost.
  s.m_error = 0.01f;
  s.l_start = 500;
  s.l_stop = 501;
  const std::string big = RunGrid(s, dir / "big.out");
  EXPECT_NE(big.find("1.0000 0.0000 1.0000 0.0000 500.0000 0.00000000 \n"), std::string::npos)
      << big;
  EXPECT_NE(big.find("0.0000 1.0000 0.0000 1.0000 500.0000 0.00000000 \n"), std::string::npos);
}

TEST(GridSolver, CancelAfterALambdaLeavesACompleteFile) {
  ScratchDir dir;
  GridSettings s;
  s.game.reset(Coordination(2, 1));
  s.p_step = 0.5f;
  s.file = dir / "c.out";
  GridSolver solver(s);
  int calls = 0;
  // The callback returns true after the first lambda and false after the second. The second still
  // counts, and Run reports success for a cancelled run.
  solver.step = [&] { return ++calls < 2; };
  std::string error;
  ASSERT_TRUE(solver.Run(&error));
  EXPECT_EQ(solver.LambdaCount(), 2);
  EXPECT_NE(ReadFile(dir / "c.out").find("Simulation took"), std::string::npos);
}

TEST(GridSettings, RefusalsBeforeTheTimeProjection) {
  ScratchDir dir;
  const struct {
    float l_start, l_step, p_step;
    int plot_type;
    std::string file;
    const char *message;
  } cases[] = {
      {0.01f, 0, 0.01f, 1, "a.out", "L Step must be above 0"},
      {0.01f, -1, 0.01f, 0, "a.out", "L Step must be above 0"},
      {0, 0.1f, 0.01f, 1, "a.out", "L Start must be above 0 for a Log plot"},
      {0, 0.1f, 0.01f, 0, "a.out", ""},
      {0.01f, 0.1f, 0, 1, "a.out", "P Step must lie above 0 and at most 1"},
      {0.01f, 0.1f, 1.5f, 1, "a.out", "P Step must lie above 0 and at most 1"},
      {0.01f, 0.1f, 0.01f, 1, std::string(84, 'f'), "longer than 83 characters"},
      {0.01f, 0.1f, 0.01f, 1, "no/such/dir/a.out", "cannot be opened for writing"},
  };
  // A start of 0 is refused only for a log plot, since multiplying 0 by a factor never moves it.
  for (const auto &c : cases) {
    GridSettings s;
    s.l_start = c.l_start;
    s.l_step = c.l_step;
    s.p_step = c.p_step;
    s.plot_type = c.plot_type;
    s.file = c.file == "a.out" ? dir / "a.out" : c.file;
    const std::string message = CheckGridSettings(s);
    if (*c.message) {
      EXPECT_NE(message.find(c.message), std::string::npos) << c.message << " -> " << message;
    } else {
      EXPECT_EQ(message, "");
    }
  }
  GridSettings s;
  std::string error;
  // 4294967298 is 2^32 + 2: cut to 32 bits it would become 2 and pass as a valid size.
  for (long d : {1L, 11L, 0L, 4294967298L}) {
    s.dimension = d;
    EXPECT_EQ(EnterGameStart(s, &error), nullptr) << d;
    EXPECT_EQ(error, "Minimal size is 2x2");
  }
  s.dimension = 3;
  std::unique_ptr<GameMatrix> g(EnterGameStart(s, &error));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Dim(), 3);
}

TEST(GridSettings, LoadGameFiles) {
  ScratchDir dir;
  GridSettings s;
  std::string error;
  ASSERT_TRUE(LoadGameFile(Fixture("plain_3x3.nfg").c_str(), s, &error)) << error;
  EXPECT_EQ(s.dimension, 3);
  EXPECT_EQ(s.game->P1(2, 2), 17);
  EXPECT_EQ(s.l_start, 0.01f);  // a plain file leaves the lambda items
  GridSettings g;
  ASSERT_TRUE(LoadGameFile(Fixture("grid_two.out").c_str(), g, &error)) << error;
  EXPECT_EQ(g.dimension, 2);
  EXPECT_EQ(g.game->P2(1, 1), 2);
  EXPECT_EQ(g.l_stop, 3.0f);
  EXPECT_EQ(g.l_step, 0.1f);
  EXPECT_EQ(g.plot_type, 1);
  EXPECT_EQ(g.m_error, 0.05f);
  EXPECT_EQ(g.p_step, 0.01f);
  const struct {
    std::string path;
    const char *error;
  } refused[] = {
      {Fixture("zem_game.nfg"), "does not begin with three integers"},
      {Fixture("nfqre_2x2.out"), "no square two-player game"},
      {Fixture("bad_no_settings.out"), "no square two-player game"},
      {dir / "none", "could not be opened"},
  };
  for (const auto &c : refused) {
    // Fresh settings hold no game, so a null pointer after the call shows that a refused file
    // installed nothing.
    GridSettings r;
    EXPECT_FALSE(LoadGameFile(c.path.c_str(), r, &error)) << c.path;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.path << " -> " << error;
    EXPECT_EQ(r.game, nullptr);
  }
}

TEST(GridSolver, AgreesWithTheNumPyLattice) {
  ScratchDir dir;
  const struct {
    int dim;
    float p_step, m_error;
    std::vector<double> payoffs;
  } cases[] = {
      {2, 0.05f, 0.05f, {3, 1, 0, 0, 0, 0, 1, 3}},
      {3, 0.1f, 0.08f, {1, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 3, 2}},
      {4, 0.125f, 0.1f, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                         3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
  };
  for (const auto &c : cases) {
    GridSettings s;
    s.game.reset(new GameMatrix(c.dim));
    for (int i = 0; i < c.dim; i++) {
      for (int j = 0; j < c.dim; j++) {
        // Payoffs are listed row by row in pairs, first player first: in the 3x3 game cell (1, 1)
        // starts at 2 x (1 x 3 + 1) = 8, giving 2 and 1.
        s.game->P1(i, j) = c.payoffs[static_cast<std::size_t>(2 * (i * c.dim + j))];
        s.game->P2(i, j) = c.payoffs[static_cast<std::size_t>(2 * (i * c.dim + j) + 1)];
      }
    }
    s.p_step = c.p_step;
    s.m_error = c.m_error;
    s.l_start = 0.5f;
    s.l_stop = 4;
    s.l_step = 0.5f;
    s.plot_type = 1;
    const std::string text = RunGrid(s, dir / "o.out");
    const std::string ours = text.substr(text.find("Data:\n") + 6,
                                         text.find("Simulation") - text.find("Data:\n") - 6);
    // The 0.5 4 0.5 1 in this command repeats the lambda start, stop, step and plot type set above
    // and must change with them.
    std::string cmd = std::string(oracle::kPython) + " " + std::string(ZEM_TEST_DATA) +
                      "/../plotter/grid_oracle.py " + std::to_string(c.dim) + " " +
                      std::to_string(c.p_step) + " " + std::to_string(c.m_error) +
                      " 0.5 4 0.5 1";
    for (double v : c.payoffs) cmd += " " + std::to_string(v);
    int status = -1;
    const std::string theirs = oracle::Run(cmd, &status);
    ASSERT_EQ(status, 0) << "the NumPy oracle failed: " << cmd;
    // Two empty texts would agree, so an empty result is a failure of its own.
    EXPECT_FALSE(ours.empty()) << c.dim;
    EXPECT_EQ(ours, theirs) << c.dim;
  }
}

}  // namespace
