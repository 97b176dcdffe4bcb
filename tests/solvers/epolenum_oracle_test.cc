// Extensive-form polynomial enumeration against independent oracles: per
// candidate support of small random trees of two and three players, the
// roots the module finds (before its Nash test) are the real roots in the
// unit cube that phc finds for the same sequence-form system, written here
// from the sequence form on its own; and for two players every equilibrium
// found is one of the reduced normal form, with zero regret there, and on
// nondegenerate forms one that lrsnash lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "efg_solver_fixtures.h"
#include "epolenum_fixtures.h"
#include "foundation/gstream.h"
#include "games/lexicon.h"
#include "games/mixed.h"
#include "games/nashsupport.h"
#include "games/nfsupport.h"
#include "games/sfg.h"
#include "solver_oracles.h"
#include "solvers/epolenum.h"
#include "support/phc.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

using epolenum::BuildSystem;
using epolenum::SequenceSystem;
using epolenum::ShapedTree;
using rootfind::Point;
using rootfind::Poly;

// The roots the module lists in its trace, before its Nash test.
std::vector<Point> TracedRoots(const std::string &trace, int n) {
  std::vector<Point> roots;
  const size_t from = trace.find("the following roots in");
  if (from == std::string::npos) return roots;
  const size_t to = trace.find("The QuikSolv computation", from);
  const std::string list = trace.substr(from, to - from);
  const std::regex number("-?[0-9]+\\.[0-9]+(e[-+][0-9]+)?");
  std::vector<double> values;
  // Skip the dimension in the heading.
  const std::string body = list.substr(list.find(':') + 1);
  for (std::sregex_iterator it(body.begin(), body.end(), number), end; it != end; ++it)
    values.push_back(std::stod(it->str()));
  for (size_t k = 0; k + n <= values.size(); k += n)
    roots.emplace_back(values.begin() + k, values.begin() + k + n);
  return roots;
}

double Distance(const Point &a, const Point &b) {
  double d = 0.0;
  for (size_t v = 0; v < a.size(); v++) d = std::max(d, std::fabs(a[v] - b[v]));
  return d;
}

// Each point once, up to 1e-6.
std::vector<Point> Distinct(const std::vector<Point> &points) {
  std::vector<Point> out;
  for (const Point &p : points) {
    bool seen = false;
    for (const Point &q : out) seen = seen || Distance(p, q) < 1e-6;
    if (!seen) out.push_back(p);
  }
  return out;
}

std::unique_ptr<FullEfg> SmallTree(unsigned seed, int players) {
  efgtest::RandomTreeOptions opt;
  opt.players = players;
  opt.moves = players == 2 ? 5 : 4;
  opt.maxActions = 3;
  opt.perfectRecall = true;
  auto e = efgtest::RandomTree(seed, opt);
  if (!IsPerfectRecall(*e)) return nullptr;
  // Generic payoffs: one outcome per play, at its end, paying every player
  // an integer from -9 to 9.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pay(-9, 9);
  std::vector<Node *> nodes;
  FullEfg::Preorder(e->RootNode(), nodes);
  for (Node *n : nodes) {
    if (n->IsNonterminal()) {
      n->SetOutcome(nullptr);
      continue;
    }
    EFOutcome *o = e->NewOutcome();
    for (int pl = 1; pl <= players; pl++) e->SetPayoff(o, pl, gNumber(pay(rng)));
    n->SetOutcome(o);
  }
  return e;
}

TEST(EfgPolEnumOracle, RootsAreThoseOfPhc) {
  ZEM_REQUIRE_TOOL("phc", "phcpack");
  int compared = 0, roots = 0, threePlayer = 0;
  for (unsigned seed = 1; seed <= 300 && compared < 40; seed++) {
    const int players = seed % 2 == 0 ? 3 : 2;
    std::mt19937 rng(seed);
    auto e = ShapedTree(rng, players);
    if (!e) continue;
    TestStatus status(10000000);
    // The whole tree's support, then the candidates the search would solve.
    gList<const EFSupport> candidates;
    candidates.Append(EFSupport(*e));
    const gList<const EFSupport> possible = PossibleNashSupports(EFSupport(*e), status);
    for (int c = 1; c <= possible.Length(); c++) candidates.Append(possible[c]);
    for (int c = 1; c <= candidates.Length() && compared < 40; c++) {
      const EFSupport &support = candidates[c];
      const SequenceSystem sys = BuildSystem(support);
      if (sys.vars < 1) continue;
      bool zero = false;
      for (const Poly &p : sys.equations) zero = zero || p.empty();
      if (zero) continue;  // a continuum: no finite set of roots to compare

      EfgPolEnumParams params(status);
      gStringOutput trace;
      trace.SetPrecision(15);
      params.traceFile = &trace;
      params.traceLevel = 1;
      gList<BehavSolution> sols;
      int evals = 0;
      double time = 0;
      bool singular = false;
      RunEfgPolEnum(support, params, sols, evals, time, singular);
      if (singular) continue;
      const std::string text(static_cast<const char *>(trace.Text()));
      const std::vector<Point> ours = TracedRoots(text, sys.vars);

      const rootfind::PhcResult phc = rootfind::RunPhc(sys.equations, sys.vars, 0.0, 1.0);
      ASSERT_TRUE(phc.ran);
      if (phc.failures > 0) continue;
      // phc lists a root once per path reaching it, and on a system
      // without roots (equations in fewer unknowns than they number) the
      // ends of paths that reached none: a root must solve the equations.
      // The inequalities are ours to apply.
      std::vector<Point> theirs;
      for (const Point &r : Distinct(phc.real_roots_in_box)) {
        bool feasible = true;
        for (const Poly &f : sys.equations)
          feasible = feasible && std::fabs(rootfind::Evaluate(f, r)) <= 1e-8;
        for (const Poly &q : sys.inequalities)
          feasible = feasible && rootfind::Evaluate(q, r) >= -1e-9;
        if (feasible) theirs.push_back(r);
      }
      SCOPED_TRACE("seed " + std::to_string(seed) + ", candidate " + std::to_string(c));
      EXPECT_EQ(ours.size(), theirs.size()) << text;
      for (const Point &r : theirs) {
        bool found = false;
        for (const Point &x : ours) found = found || Distance(x, r) < 1e-6;
        EXPECT_TRUE(found);
      }
      ++compared;
      roots += static_cast<int>(ours.size());
      threePlayer += players == 3;
    }
  }
  EXPECT_EQ(compared, 40);
  EXPECT_GE(threePlayer, 10);
  EXPECT_GE(roots, 15);
}

TEST(EfgPolEnumOracle, TwoPlayerEquilibriaAreThoseOfTheReducedForm) {
  ZEM_REQUIRE_TOOL("lrsnash", "lrslib");
  fixtures::Lrsnash lrs;
  int trees = 0, checked = 0, listed = 0;
  for (unsigned seed = 1; seed <= 200 && trees < 40; seed++) {
    std::mt19937 rng(seed);
    auto e = seed % 2 ? ShapedTree(rng, 2) : SmallTree(seed, 2);
    if (!e) continue;
    const EFSupport full(*e);
    TestStatus status(10000000);
    EfgPolEnumParams params(status);
    gList<BehavSolution> sols;
    gList<const EFSupport> singular;
    int evals = 0;
    double time = 0;
    RunAllEFNash(full, params, sols, evals, time, singular);
    ++trees;

    std::unique_ptr<Nfg> nfg(BuildReducedNfg(full));
    fixtures::IntMatrix a, b;
    fixtures::IntegerTables(*nfg, a, b);
    const std::vector<fixtures::Pair> eqs = lrs.Equilibria(a, b);
    // An equilibrium with unequal support sizes marks a degenerate form.
    bool degenerate = singular.Length() > 0;
    for (const fixtures::Pair &eq : eqs) {
      int s1 = 0, s2 = 0;
      for (const gRational &x : eq.x) s1 += x != gRational(0);
      for (const gRational &y : eq.y) s2 += y != gRational(0);
      degenerate = degenerate || s1 != s2;
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int k = 1; k <= sols.Length(); k++) {
      // A set that the profile itself never reaches gets no probabilities
      // from the sequence form (all 0): the profile is Nash through some
      // completion there, which the reduced form cannot tell from others.
      BehavProfile<double> behav(full);
      bool complete = true;
      for (int pl = 1; pl <= 2; pl++)
        for (int j = 1; j <= e->Players()[pl]->NumInfosets(); j++) {
          double sum = 0.0;
          for (int act = 1; act <= e->Players()[pl]->GetInfoset(j)->NumActions(); act++) {
            behav(pl, j, act) = sols[k].Profile()(pl, j, act).ToDouble();
            sum += behav(pl, j, act);
          }
          complete = complete && std::fabs(sum - 1.0) < 1e-9;
        }
      EXPECT_EQ(sols[k].IsNash(), T_YES) << "solution " << k;
      if (!complete) continue;
      const MixedProfile<double> mixed(behav);
      // No pure strategy of the reduced form does better.
      for (int pl = 1; pl <= 2; pl++) {
        const double value = mixed.Payoff(pl);
        for (int j = 1; j <= nfg->NumStrats(pl); j++) {
          MixedProfile<double> dev(mixed);
          for (int i = 1; i <= nfg->NumStrats(pl); i++) dev(pl, i) = i == j ? 1.0 : 0.0;
          EXPECT_LE(dev.Payoff(pl), value + 1e-6) << "solution " << k << " player " << pl;
        }
      }
      ++checked;
      if (degenerate) continue;
      bool near = false;
      for (const fixtures::Pair &eq : eqs) {
        double d = 0.0;
        for (int j = 1; j <= nfg->NumStrats(1); j++)
          d = std::max(d, std::fabs(mixed(1, j) - eq.x[j - 1].ToDouble()));
        for (int j = 1; j <= nfg->NumStrats(2); j++)
          d = std::max(d, std::fabs(mixed(2, j) - eq.y[j - 1].ToDouble()));
        near = near || d < 1e-6;
      }
      EXPECT_TRUE(near) << "solution " << k << " is listed by lrsnash";
      ++listed;
    }
  }
  EXPECT_GE(checked, 10);
  EXPECT_GE(listed, 6);
}

}  // namespace
