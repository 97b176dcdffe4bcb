// The normal-form quantal-response path: logit equations checked by SciPy
// at every recorded point, a closed form, the data file against the
// solutions, the step rules, rejections and a minimiser failure, and the
// refused requests.

#include "solvers/nfqre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <iomanip>
#include <sstream>

#include "solver_fixtures.h"
#include "support/teststatus.h"

namespace {

using fixtures::Bimatrix;

// A game with the given dimensions and integer payoffs 0..9.
std::unique_ptr<Nfg> RandomGame(const std::vector<int> &dims, std::mt19937 &rng) {
  return fixtures::RandomNfg(dims, 10, rng);
}

struct QreRun {
  gList<MixedSolution> solutions;
  std::string file;
  int evals = -1, iters = -1;
};

QreRun Path(const Nfg &game, double minLam, double maxLam, double delLam, int powLam,
            bool fullGraph, TestStatus *status = nullptr) {
  TestStatus own;
  gStringOutput quv;
  NFQreParams params(status ? *status : own, quv);
  params.SetAccuracy(gNumber(1e-8));
  params.minLam = minLam;
  params.maxLam = maxLam;
  params.delLam = delLam;
  params.powLam = powLam;
  params.fullGraph = fullGraph;
  NFSupport support(game);
  MixedProfile<gNumber> start(support);
  QreRun r;
  RunNFQre(game, params, start, r.solutions, r.evals, r.iters);
  r.file = quv.Text();
  return r;
}

// The data lines of a file: each as its numbers.
std::vector<std::vector<double>> DataLines(const std::string &file) {
  std::vector<std::vector<double>> lines;
  std::istringstream in(file.substr(file.find("Data:\n") + 6));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<double> v;
    for (double x; words >> x;) v.push_back(x);
    if (!v.empty()) lines.push_back(v);
  }
  return lines;
}

TEST(NFQre, RecordedPointsSolveTheLogitEquations) {
  ZEM_REQUIRE_PYTHON("numpy, scipy");
  oracle::ScratchDir dir("nfqre");
  const std::string script = dir.File("logit.py");
  std::ofstream(script) << R"(import sys, numpy as np
from scipy.optimize import root
data = open(sys.argv[1]).read().split('\n')
dims = list(map(int, data[0].split())); n = len(dims)
pay = np.array(list(map(float, data[1].split()))).reshape([n] + dims[::-1]).transpose([0] + list(range(n, 0, -1)))
def payoffs(x, lam):
    blocks = np.split(x, np.cumsum(dims)[:-1]); res = []
    for i in range(n):
        t = pay[i]
        for k in reversed(range(n)):
            if k != i: t = np.tensordot(t, blocks[k], axes=([k], [0]))
        u = t
        res.append(np.log(blocks[i][0]) - np.log(blocks[i][1:]) - lam * (u[0] - u[1:]))
        res.append([blocks[i].sum() - 1.0])
    return np.concatenate(res)
worst = 0.0
for line in data[2:]:
    if not line.strip(): continue
    v = list(map(float, line.split())); lam, x = v[0], np.array(v[1:])
    sol = root(payoffs, x, args=(lam,), tol=1e-13)
    worst = max(worst, float(np.max(np.abs(sol.x - x))), float(np.max(np.abs(payoffs(x, lam)))))
print('%.3e' % worst)
)";
  std::mt19937 rng(46);
  const std::vector<std::vector<int>> shapes = {{2, 2}, {3, 3}, {2, 2, 2}, {2, 2}, {3, 3}, {2, 2, 2}};
  for (const auto &shape : shapes) {
    auto game = RandomGame(shape, rng);
    const QreRun r = Path(*game, 0.01, 3.0, 0.05, 1, true);
    ASSERT_GT(r.solutions.Length(), 10);
    std::ofstream in(dir.File("points.txt"));
    for (int d : shape) in << d << " ";
    in << "\n";
    // Payoff table: player-major, then cells with player 1 fastest.
    for (int pl = 1; pl <= game->NumPlayers(); pl++)
      for (int c = 1; c <= game->NumCells(); c++)
        in << game->Payoff(game->CellOutcome(c), pl).ToDouble() << " ";
    in << "\n";
    const auto lines = DataLines(r.file);
    ASSERT_EQ(static_cast<int>(lines.size()), r.solutions.Length());
    for (int k = 1; k <= r.solutions.Length(); k++) {
      const MixedSolution &s = r.solutions[k];
      EXPECT_EQ(s.Creator(), NfgAlg_Qre);
      const double lambda = s.QreLambda().ToDouble();
      in << std::setprecision(17) << lambda;
      const auto &line = lines[k - 1];
      EXPECT_NEAR(line[0], lambda, 5e-7);
      int col = 2;
      for (int pl = 1; pl <= game->NumPlayers(); pl++)
        for (int j = 1; j <= game->NumStrats(pl); j++, col++) {
          in << " " << s.Profile()(pl, j).ToDouble();
          EXPECT_NEAR(line[col], s.Profile()(pl, j).ToDouble(), 5e-7);
        }
      in << "\n";
    }
    in.close();
    const std::string out =
        oracle::Run(std::string(oracle::kPython) + " " + script + " " + dir.File("points.txt"));
    ASSERT_FALSE(out.empty());
    EXPECT_LT(std::stod(out), 1e-6) << "worst deviation " << out;
  }
}

TEST(NFQre, ClosedFormWhenPayoffsIgnoreTheOpponent) {
  // Player 1 gets 3 from row 1 and 1 from row 2 whatever player 2 does:
  // x = e^(3 lambda) / (e^(3 lambda) + e^lambda) at every lambda.
  auto game = Bimatrix({{3, 3}, {1, 1}}, {{2, 0}, {0, 1}});
  const QreRun r = Path(*game, 0.01, 5.0, 0.05, 1, true);
  ASSERT_GT(r.solutions.Length(), 10);
  for (int k = 1; k <= r.solutions.Length(); k++) {
    const double lam = r.solutions[k].QreLambda().ToDouble();
    const double x = 1.0 / (1.0 + std::exp(-2.0 * lam));
    EXPECT_NEAR(r.solutions[k].Profile()(1, 1).ToDouble(), x, 1e-6) << "lambda " << lam;
  }
}

TEST(NFQre, StepRulesAndEdgeCases) {
  auto game = Bimatrix({{3, 0}, {0, 2}}, {{2, 0}, {0, 3}});
  // minLam above maxLam: the start, QreLambda minLam, QreValue 0, header only.
  {
    const QreRun r = Path(*game, 5.0, 1.0, 0.01, 1, false);
    ASSERT_EQ(r.solutions.Length(), 1);
    EXPECT_EQ(r.solutions[1].QreLambda(), gNumber(5.0));
    EXPECT_EQ(r.solutions[1].QreValue(), gNumber(0.0));
    EXPECT_EQ(r.solutions[1].Profile()(1, 1), gNumber(0.5));
    EXPECT_TRUE(DataLines(r.file).empty());
    EXPECT_EQ(r.file.substr(r.file.size() - 6), "Data:\n");
  }
  // powLam 0 steps additively, 1 multiplicatively (calm steps of delLam).
  for (int powLam : {0, 1}) {
    const QreRun r = Path(*game, 0.1, 0.6, 0.01, powLam, true);
    ASSERT_GT(r.solutions.Length(), 3);
    const double l1 = r.solutions[2].QreLambda().ToDouble(), l2 = r.solutions[3].QreLambda().ToDouble();
    if (powLam == 0)
      EXPECT_NEAR(l2 - l1, 0.01, 1e-12);
    else
      EXPECT_NEAR(l2 / l1, 1.01, 1e-12);
  }
  // Without fullGraph exactly one solution, at the lambda its profile was
  // computed at (the last line's, not the one the next step would have
  // tried); every recorded point still gives a line.
  {
    const QreRun r = Path(*game, 0.01, 2.0, 0.05, 1, false);
    ASSERT_EQ(r.solutions.Length(), 1);
    EXPECT_LE(r.solutions[1].QreLambda().ToDouble(), 2.0);
    const auto lines = DataLines(r.file);
    EXPECT_GT(lines.size(), 10u);
    EXPECT_NEAR(lines.back()[0], r.solutions[1].QreLambda().ToDouble(), 5e-7);
    EXPECT_NEAR(lines.back()[1], r.solutions[1].QreValue().ToDouble(), 5e-7);
    for (int k = 1; k <= 4; k++)
      EXPECT_NEAR(lines.back()[k + 1], r.solutions[1].Profile()[k].ToDouble(), 5e-7);
    EXPECT_GE(r.evals, 1);
    EXPECT_EQ(r.iters, 0);
  }
}

TEST(NFQre, ZeroStartProbabilityIsNudged) {
  auto game = Bimatrix({{3, 0}, {0, 2}}, {{2, 0}, {0, 3}});
  TestStatus status;
  NFQreParams params(status);
  params.minLam = 2.0;
  params.maxLam = 1.0;  // no step: the start comes back
  NFSupport support(*game);
  MixedProfile<gNumber> start(support);
  start(1, 1) = gNumber(1);
  start(1, 2) = gNumber(0);
  gList<MixedSolution> list;
  int evals, iters;
  RunNFQre(*game, params, start, list, evals, iters);
  ASSERT_EQ(list.Length(), 1);
  EXPECT_DOUBLE_EQ(list[1].Profile()(1, 2).ToDouble(), 1e-8 * 0.5);
  EXPECT_DOUBLE_EQ(list[1].Profile()(1, 1).ToDouble(), (1 - 1e-8) + 1e-8 * 0.5);
  // Every entry moves toward the centroid; at the centroid nothing changes.
  EXPECT_EQ(list[1].Profile()(2, 1), gNumber(0.5));
}

TEST(NFQre, RefusedRequestsAndInterrupts) {
  auto game = Bimatrix({{3, 0}, {0, 2}}, {{2, 0}, {0, 3}});
  NFSupport support(*game);
  MixedProfile<gNumber> start(support);
  for (auto setup : {+[](NFQreParams &p) { p.delLam = -0.01; },
                     +[](NFQreParams &p) { p.minLam = 0.0; }}) {
    TestStatus status;
    gStringOutput quv;
    NFQreParams params(status, quv);
    setup(params);
    gList<MixedSolution> list;
    int evals = -1, iters = -1;
    EXPECT_THROW(RunNFQre(*game, params, start, list, evals, iters), NFQreBadRequest);
    EXPECT_EQ(std::string(quv.Text()), "");
    EXPECT_EQ(list.Length(), 0);
  }
  // An interrupt appends the last accepted point and passes on.
  TestStatus status;
  status.InterruptAtPoll(40);
  NFQreParams params(status);
  params.SetAccuracy(gNumber(1e-8));
  gList<MixedSolution> list;
  int evals = -1, iters = -1;
  EXPECT_THROW(RunNFQre(*game, params, start, list, evals, iters), gSignalBreak);
  ASSERT_EQ(list.Length(), 1);
  EXPECT_GT(list[1].Profile()(1, 1).ToDouble(), 0.0);
}

TEST(NFQre, RejectedPointsWriteNoLine) {
  // A tolerance no minimisation reaches: every point is rejected, each
  // rejection restores lambda and halves the step, and after 20 halvings
  // the step is below 1e-6 delLam.
  auto game = Bimatrix({{3, 0}, {0, 2}}, {{2, 0}, {0, 3}});
  TestStatus status;
  gStringOutput quv;
  NFQreParams params(status, quv);
  params.SetAccuracy(gNumber(1e-8));
  params.tolN = -1.0;
  params.minLam = 0.01;
  params.delLam = 0.05;
  MixedProfile<gNumber> start{NFSupport(*game)};
  gList<MixedSolution> list;
  int evals = -1, iters = -1;
  RunNFQre(*game, params, start, list, evals, iters);
  EXPECT_TRUE(DataLines(std::string(quv.Text())).empty());
  ASSERT_EQ(list.Length(), 1);
  EXPECT_EQ(list[1].Profile()(1, 1), gNumber(0.5));
  // No point was accepted: the start, at the first lambda, with value 0.
  EXPECT_DOUBLE_EQ(list[1].QreLambda().ToDouble(), 0.01);
  EXPECT_EQ(list[1].QreValue(), gNumber(0.0));
  EXPECT_GT(evals, 0);
}

TEST(NFQre, MinimiserFailureReturnsTheLastAcceptedPoint) {
  // Row 1 beats row 2 by 10^6: at the first lambda the logit response of
  // player 1 is e^-1000 away from pure, and the constrained line search
  // steps a coordinate to 0. No point was accepted, so the start comes
  // back, at the first lambda, with the counts written.
  auto game = Bimatrix({{1000000, 1000000}, {0, 0}}, {{1, 0}, {0, 1}});
  MixedProfile<gNumber> start{NFSupport(*game)};
  for (bool fullGraph : {false, true}) {
    TestStatus status;
    gStringOutput quv;
    NFQreParams params(status, quv);
    params.SetAccuracy(gNumber(1e-8));
    params.minLam = 0.001;
    params.maxLam = 500.0;
    params.delLam = 0.02;
    params.fullGraph = fullGraph;
    gList<MixedSolution> list;
    int evals = -1, iters = -1;
    RunNFQre(*game, params, start, list, evals, iters);
    EXPECT_GT(evals, 0);
    EXPECT_EQ(iters, 0);
    EXPECT_TRUE(DataLines(std::string(quv.Text())).empty());
    if (fullGraph) {
      EXPECT_EQ(list.Length(), 0);
      continue;
    }
    ASSERT_EQ(list.Length(), 1);
    for (int pl = 1; pl <= 2; pl++)
      for (int j = 1; j <= 2; j++) EXPECT_EQ(list[1].Profile()(pl, j), gNumber(0.5));
    EXPECT_DOUBLE_EQ(list[1].QreLambda().ToDouble(), 0.001);
  }
}

TEST(NFQre, SmallerSupportWritesTheWholeGame) {
  auto game = Bimatrix({{3, 0, 1}, {0, 2, 1}}, {{2, 0, 1}, {0, 3, 1}});
  NFSupport support(*game);
  support.RemoveStrategy(game->Strategies(2)[3]);
  MixedProfile<gNumber> start(support);
  TestStatus status;
  gStringOutput quv;
  NFQreParams params(status, quv);
  params.maxLam = 0.5;
  params.fullGraph = true;
  gList<MixedSolution> list;
  int evals, iters;
  RunNFQre(*game, params, start, list, evals, iters);
  const auto lines = DataLines(std::string(quv.Text()));
  ASSERT_FALSE(lines.empty());
  for (const auto &line : lines) {
    ASSERT_EQ(line.size(), 2u + 5u);  // lambda, value, 2 + 3 probabilities
    EXPECT_EQ(line[6], 0.0);
  }
}

}  // namespace
