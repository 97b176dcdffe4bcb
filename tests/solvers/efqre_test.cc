// The extensive-form quantal-response path: the step rules, single-action
// sets, the ways out (interrupt, minimiser error), the data file, and
// SciPy's root finder on the agent-form logit equations at every recorded
// point.

#include "solvers/efqre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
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

// Chance, then player 1 (one set, two actions) and player 2 (one set
// after both, three actions), plus a single-action set of player 2.
const char *kChanceTree = R"(EFG 2 R "chance tree" { "1" "2" }
""

c "" 1 "" { "x" 1/3 "y" 2/3 } 0
p "" 1 1 "" { "A" "B" } 0
p "" 2 1 "" { "a" "b" "c" } 0
t "" 1 "" { 3 0 }
t "" 2 "" { 0 2 }
t "" 3 "" { 1 1 }
p "" 2 2 "" { "only" } 0
t "" 4 "" { 0 3 }
p "" 1 1 "" { "A" "B" } 0
p "" 2 1 "" { "a" "b" "c" } 0
t "" 5 "" { 2 1 }
t "" 6 "" { 1 0 }
t "" 7 "" { 0 2 }
t "" 8 "" { 1 1 }
)";

struct QreRun {
  gList<BehavSolution> solutions;
  std::string file;
  int evals = -1, iters = -1;
};

struct Settings {
  double minLam = 0.01, maxLam = 3.0, delLam = 0.05;
  int powLam = 1;
  bool fullGraph = true;
  double tolN = 0.0;  // 0: the accuracy's (1e-16)
};

QreRun Path(const FullEfg &game, const Settings &set, TestStatus *status = nullptr,
            const BehavProfile<gNumber> *start = nullptr) {
  TestStatus own;
  gStringOutput quv;
  EFQreParams params(status ? *status : own, quv);
  params.SetAccuracy(gNumber(1e-8));
  if (set.tolN != 0.0) params.tolN = set.tolN;
  params.minLam = set.minLam;
  params.maxLam = set.maxLam;
  params.delLam = set.delLam;
  params.powLam = set.powLam;
  params.fullGraph = set.fullGraph;
  BehavProfile<gNumber> centroid{EFSupport(game)};
  QreRun r;
  try {
    RunEFQre(game, params, start ? *start : centroid, r.solutions, r.evals, r.iters);
  } catch (const gSignalBreak &) {
    r.file = static_cast<const char *>(quv.Text());
    throw;
  }
  r.file = static_cast<const char *>(quv.Text());
  return r;
}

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

TEST(EFQre, RecordsPointsAndTheSingleActionSetKeepsItsValue) {
  auto game = fixtures::EfgFromText(kChanceTree);
  const QreRun r = Path(*game, Settings());
  ASSERT_GT(r.solutions.Length(), 10);
  const auto lines = DataLines(r.file);
  ASSERT_EQ(static_cast<int>(lines.size()), r.solutions.Length());
  for (int k = 1; k <= r.solutions.Length(); k++) {
    const BehavSolution &s = r.solutions[k];
    EXPECT_EQ(s.Creator(), EfgAlg_QreEfg);
    EXPECT_NEAR(s.Epsilon().ToDouble(), 1e-8, 1e-20);
    EXPECT_EQ(s.Profile()(2, 2, 1).ToDouble(), 1.0);
    EXPECT_EQ(lines[k - 1].size(), 2u + 6u);
    EXPECT_NEAR(lines[k - 1][0], s.QreLambda().ToDouble(), 5e-7);
  }
  EXPECT_EQ(r.iters, 0);
  EXPECT_GT(r.evals, 0);
  // The header: four sets of 2, 3 and 1 actions, 8 columns.
  EXPECT_EQ(r.file.substr(0, r.file.find("Settings:")), "Dimensionality:\n3 2 3 1\n");
  EXPECT_NE(r.file.find("DataFormat:\n8 1 2 3 4 5 6 7 8\nData:\n"), std::string::npos);
}

TEST(EFQre, WithoutFullGraphTheLastAcceptedPoint) {
  auto game = fixtures::EfgFromText(kChanceTree);
  Settings set;
  const QreRun all = Path(*game, set);
  set.fullGraph = false;
  const QreRun last = Path(*game, set);
  ASSERT_EQ(last.solutions.Length(), 1);
  EXPECT_EQ(last.file, all.file);
  const BehavSolution &a = all.solutions[all.solutions.Length()], &b = last.solutions[1];
  for (int k = 1; k <= 6; k++)
    EXPECT_NEAR(a.Profile()[k].ToDouble(), b.Profile()[k].ToDouble(), 1e-9);
  // The lambda and value the profile was computed at: the last data line's.
  EXPECT_EQ(b.QreLambda(), a.QreLambda());
  EXPECT_EQ(b.QreValue(), a.QreValue());
  EXPECT_LE(b.QreLambda().ToDouble(), 3.0);
  EXPECT_NEAR(DataLines(last.file).back()[0], b.QreLambda().ToDouble(), 5e-7);
}

TEST(EFQre, EndsAfterAboutFourteenHalvings) {
  // A tolerance no minimisation reaches: every point is rejected.
  auto game = fixtures::EfgFromText(kChanceTree);
  Settings set;
  set.tolN = -1.0;
  set.fullGraph = false;
  TestStatus status;
  const QreRun r = Path(*game, set, &status);
  // Each rejection restores lambda and halves the step: after 14 the step
  // is delLam / 2^14 < 1e-4 delLam. No point was accepted, so the start
  // comes back at the first lambda.
  EXPECT_TRUE(DataLines(r.file).empty());
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_NEAR(r.solutions[1].Profile()(1, 1, 1).ToDouble(), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(r.solutions[1].QreLambda().ToDouble(), 0.01);
}

TEST(EFQre, InterruptAppendsTheLastAcceptedPointAndWritesTheCounts) {
  auto game = fixtures::EfgFromText(kChanceTree);
  Settings set;
  set.fullGraph = false;
  TestStatus status;
  status.InterruptAtPoll(200);
  gStringOutput quv;
  EFQreParams params(status, quv);
  params.fullGraph = false;
  BehavProfile<gNumber> start{EFSupport(*game)};
  gList<BehavSolution> solutions;
  int evals = -1, iters = -1;
  EXPECT_THROW(RunEFQre(*game, params, start, solutions, evals, iters), gSignalBreak);
  ASSERT_EQ(solutions.Length(), 1);
  EXPECT_GT(evals, 0);
  EXPECT_EQ(iters, 0);
  const auto lines = DataLines(static_cast<const char *>(quv.Text()));
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(solutions[1].Profile()(1, 1, 1).ToDouble(), lines.back()[2], 5e-7);
}

TEST(EFQre, AMinimiserErrorReturnsTheLastAcceptedProfile) {
  // A start outside the simplex: the constrained search cannot keep it
  // positive and fails at once; the answer is the (nudged) start.
  auto game = fixtures::EfgFromText(kChanceTree);
  BehavProfile<gNumber> start{EFSupport(*game)};
  start(1, 1, 1) = gNumber(-0.5);
  start(1, 1, 2) = gNumber(1.5);
  Settings set;
  set.fullGraph = false;
  const QreRun r = Path(*game, set, nullptr, &start);
  ASSERT_EQ(r.solutions.Length(), 1);
  EXPECT_NEAR(r.solutions[1].Profile()(1, 1, 1).ToDouble(), -0.5, 1e-7);
  EXPECT_GT(r.evals, 0);
  EXPECT_EQ(r.iters, 0);
}

TEST(EFQre, RefusesBadRequestsBeforeWriting) {
  auto game = fixtures::EfgFromText(kChanceTree);
  TestStatus status;
  gStringOutput quv;
  EFQreParams params(status, quv);
  BehavProfile<gNumber> start{EFSupport(*game)};
  gList<BehavSolution> solutions;
  int evals = -1, iters = -1;
  params.delLam = -0.1;
  EXPECT_THROW(RunEFQre(*game, params, start, solutions, evals, iters), EFQreBadRequest);
  params.delLam = 0.1;
  params.minLam = 0.0;
  EXPECT_THROW(RunEFQre(*game, params, start, solutions, evals, iters), EFQreBadRequest);
  params.minLam = 0.1;
  game->SetPayoff(game->Outcomes()[1], 1, gNumber(std::nan("")));
  EXPECT_THROW(RunEFQre(*game, params, start, solutions, evals, iters), NonFinitePayoff);
  EXPECT_EQ(std::string(static_cast<const char *>(quv.Text())), "");
}

TEST(EFQre, GoldenDataFileOfASmallTreeWithChance) {
  auto game = fixtures::EfgFromText(kChanceTree);
  Settings set;
  set.maxLam = 1.0;
  set.delLam = 0.1;
  const QreRun r = Path(*game, set);
  fixtures::ExpectGolden(r.file, "quv_efqre_chance.golden");
}

// The tree for the oracle: every personal action gets a global index
// (players, sets, actions in order); the paths to each leaf and to each
// member of a personal set as the chance weight and the personal actions
// taken. Walked with an explicit stack.
struct TreePath {
  double weight;
  std::vector<int> actions;
};

std::string OracleInput(const FullEfg &game) {
  std::map<const Action *, int> index;
  std::ostringstream sets;
  std::map<const Infoset *, int> setIndex;
  int next = 0, nsets = 0;
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int iset = 1; iset <= game.Players()[pl]->NumInfosets(); iset++) {
      const Infoset *s = game.Players()[pl]->Infosets()[iset];
      sets << pl << ":" << s->NumActions() << " ";
      setIndex[s] = nsets++;
      for (int a = 1; a <= s->NumActions(); a++) index[s->Actions()[a]] = next++;
    }
  std::ostringstream leaves, members;
  leaves << std::setprecision(17);
  members << std::setprecision(17);
  std::vector<std::pair<const Node *, TreePath>> stack{{game.RootNode(), TreePath{1.0, {}}}};
  while (!stack.empty()) {
    auto [node, path] = stack.back();
    stack.pop_back();
    const Infoset *s = node->GetInfoset();
    if (!s) {
      leaves << path.weight << "|";
      for (int a : path.actions) leaves << a << " ";
      leaves << "|";
      for (int pl = 1; pl <= game.NumPlayers(); pl++)
        leaves << (node->GetOutcome() ? node->GetOutcome()->Payoffs()[pl].ToDouble() : 0.0)
               << " ";
      leaves << ";";
      continue;
    }
    const bool chance = s->GetPlayer()->GetNumber() == 0;
    if (!chance) {
      members << setIndex[s] << "|" << path.weight << "|";
      for (int a : path.actions) members << a << " ";
      members << ";";
    }
    for (int k = 1; k <= s->NumActions(); k++) {
      TreePath child = path;
      if (chance)
        child.weight *= game.ChanceProb(s, k).ToDouble();
      else
        child.actions.push_back(index[s->Actions()[k]]);
      stack.push_back({node->GetChild(k), child});
    }
  }
  return sets.str() + "\n" + leaves.str() + "\n" + members.str() + "\n";
}

// Each recorded solution solves the agent-form logit equations at its
// lambda: with U(a) the unconditional value of action a to its player and
// R(I) the probability of reaching its set, log x_1 - log x_a =
// lambda (U(a_1) - U(a)) / R(I), and each set sums to 1. SciPy's root
// finder, started at the solution, stays within 1e-6 of it.
TEST(EFQre, RecordedPointsSolveTheAgentFormLogitEquations) {
  ZEM_REQUIRE_PYTHON("numpy, scipy");
  oracle::ScratchDir dir("efqre");
  const std::string script = dir.File("logit.py");
  std::ofstream(script) << R"(import sys, numpy as np
from scipy.optimize import root
lines = open(sys.argv[1]).read().split('\n')
sets = [tuple(map(int, w.split(':'))) for w in lines[0].split()]
offs = np.cumsum([0] + [n for _, n in sets])
owner = {}
for s, (pl, n) in enumerate(sets):
    for a in range(offs[s], offs[s + 1]): owner[a] = pl
def paths(text, leaf):
    out = []
    for item in text.split(';'):
        if not item.strip(): continue
        w = item.split('|')
        if leaf: out.append((float(w[0]), list(map(int, w[1].split())), list(map(float, w[2].split()))))
        else: out.append((int(w[0]), float(w[1]), list(map(int, w[2].split()))))
    return out
leaves, members = paths(lines[1], True), paths(lines[2], False)
def residual(x, lam):
    U = np.zeros(len(x)); R = np.zeros(len(sets))
    for w, acts, pay in leaves:
        for a in acts:
            U[a] += w * np.prod([x[b] for b in acts if b != a]) * pay[owner[a] - 1]
    for s, w, acts in members:
        R[s] += w * np.prod([x[b] for b in acts])
    r = []
    for s, (pl, n) in enumerate(sets):
        idx = list(range(offs[s], offs[s + 1]))
        for a in idx[1:]:
            r.append(np.log(x[idx[0]]) - np.log(x[a]) - lam * (U[idx[0]] - U[a]) / R[s])
        r.append(sum(x[a] for a in idx) - 1.0)
    return np.array(r)
worst = 0.0
for line in lines[3:]:
    if not line.strip(): continue
    v = list(map(float, line.split())); lam, x = v[0], np.array(v[1:])
    sol = root(residual, x, args=(lam,), tol=1e-13)
    # Started at a root, the solver may stop at once without claiming
    # success; what counts is that it sits at a root near x.
    at_root = float(np.max(np.abs(residual(sol.x, lam)))) < 1e-5
    worst = max(worst, float(np.max(np.abs(sol.x - x))) if at_root else 1.0)
print('%.3e' % worst)
)";
  std::mt19937 rng(104);
  for (int trial = 0; trial < 4; trial++) {
    auto game = fixtures::EfgFromText(kChanceTree);
    // Seeded payoffs on the same tree.
    for (int o = 1; o <= game->NumOutcomes(); o++)
      for (int pl = 1; pl <= 2; pl++)
        game->SetPayoff(game->Outcomes()[o], pl, gNumber(static_cast<int>(rng() % 7)));
    Settings set;
    set.maxLam = 4.0;
    const QreRun r = Path(*game, set);
    ASSERT_GT(r.solutions.Length(), 10);
    std::ofstream in(dir.File("points.txt"));
    in << OracleInput(*game) << std::setprecision(17);
    for (int k = 1; k <= r.solutions.Length(); k++) {
      const BehavSolution &s = r.solutions[k];
      in << s.QreLambda().ToDouble();
      for (int j = 1; j <= 6; j++) in << " " << s.Profile()[j].ToDouble();
      in << "\n";
    }
    in.close();
    const std::string out = oracle::Run(std::string(oracle::kPython) + " " + script + " " +
                                        dir.File("points.txt"));
    ASSERT_FALSE(out.empty());
    EXPECT_LT(std::stod(out), 1e-6) << "trial " << trial << " worst deviation " << out;
  }
}

}  // namespace
