// Trees and checks shared by the tests of the extensive-form solvers:
// random perfect-recall trees (zero-sum or general), the value of a
// two-person game's reduced normal form, and the sequence-form linear
// program written for glpsol.

#ifndef TESTS_SOLVERS_EFG_SOLVER_FIXTURES_H
#define TESTS_SOLVERS_EFG_SOLVER_FIXTURES_H

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/integer.h"
#include "foundation/rational.h"
#include "games/behavsol.h"
#include "games/efgutil.h"
#include "games/efsupport.h"
#include "games/lexicon.h"
#include "games/random_efg.h"
#include "games/sfg.h"
#include "solver_fixtures.h"

namespace fixtures {

// A random perfect-recall tree of two players with chance moves and
// interior outcomes; null when the generator broke perfect recall.
inline std::unique_ptr<FullEfg> PerfectRecallTree(unsigned seed, int moves,
                                                  efgtest::Payoffs payoffs =
                                                      efgtest::Payoffs::kExact) {
  efgtest::RandomTreeOptions opt;
  opt.perfectRecall = true;
  opt.moves = moves;
  opt.payoffs = payoffs;
  auto e = efgtest::RandomTree(seed, opt);
  if (!IsPerfectRecall(*e)) return nullptr;
  return e;
}

// Makes every outcome pay player 2 `constant` minus player 1's payoff.
inline void MakeConstantSum(FullEfg &e, const gNumber &constant) {
  for (int k = 1; k <= e.NumOutcomes(); k++) {
    EFOutcome *o = e.Outcomes()[k];
    e.SetPayoff(o, 2, constant - o->Payoffs()[1]);
  }
}

// Leaves one outcome on every play, at its terminal node: interior outcomes
// are detached, and a terminal node without one gets a new outcome paying
// player 1 its preorder number mod 5, less 2 (and 0 to the others).
inline void OneOutcomePerPlay(FullEfg &e) {
  std::vector<Node *> nodes;
  FullEfg::Preorder(e.RootNode(), nodes);
  for (Node *n : nodes) {
    if (n->IsNonterminal()) {
      n->SetOutcome(nullptr);
    } else if (!n->GetOutcome()) {
      EFOutcome *o = e.NewOutcome();
      e.SetPayoff(o, 1, gNumber(static_cast<int>(n->GetNumber() % 5) - 2));
      n->SetOutcome(o);
    }
  }
}

// The .efg text of a small game.
inline std::unique_ptr<FullEfg> Tree(const std::string &body) {
  return EfgFromText("EFG 2 R \"test\" { \"1\" \"2\" }\n\"\"\n\n" + body);
}

// Writes min w_1 s.t. E1^T w >= P y, E2 y = e_1, y >= 0, w free, the
// sequence-form program of player 1's payoffs P, scaled by the least common
// multiple of P's denominators (returned) so that every coefficient is an
// integer, in CPLEX LP format (the scale of w as well, so that its optimum is
// the root value).
inline gInteger WriteSequenceFormLp(const EFSupport &support, const std::string &path) {
  Sfg sf(support);
  const int s = sf.NumSequences(1), t = sf.NumSequences(2);
  std::vector<std::vector<gRational>> P(s, std::vector<gRational>(t));
  gInteger scale(1);
  gArray<int> index(2);
  for (int i = 1; i <= s; i++)
    for (int j = 1; j <= t; j++) {
      index[1] = i;
      index[2] = j;
      P[i - 1][j - 1] = sf.Payoff(index, 1).ToRational();
      scale = ::Lcm(scale, P[i - 1][j - 1].Denominator());
    }
  const gRectArray<gNumber> &E1 = sf.Constraints(1), &E2 = sf.Constraints(2);
  std::ofstream f(path);
  f << "Minimize\n obj: w1\nSubject To\n";
  auto term = [&f](const gRational &c, const std::string &var) {
    if (c == gRational(0)) return;
    const gInteger n = c.Numerator();
    f << (n < gInteger(0) ? " - " : " + ") << (n < gInteger(0) ? -n : n).ToLong() << " " << var;
  };
  for (int i = 1; i <= s; i++) {
    f << " r" << i << ":";
    for (int r = E1.MinRow(); r <= E1.MaxRow(); r++)
      term(E1(r, i).ToRational() * gRational(scale), "w" + std::to_string(r));
    for (int j = 1; j <= t; j++) term(-P[i - 1][j - 1] * gRational(scale), "y" + std::to_string(j));
    f << " >= 0\n";
  }
  for (int r = E2.MinRow(); r <= E2.MaxRow(); r++) {
    f << " e" << r << ":";
    for (int j = 1; j <= t; j++) term(E2(r, j).ToRational(), "y" + std::to_string(j));
    f << " = " << (r == E2.MinRow() ? 1 : 0) << "\n";
  }
  f << "Bounds\n";
  for (int r = E1.MinRow(); r <= E1.MaxRow(); r++) f << " w" << r << " free\n";
  f << "End\n";
  return scale;
}

}  // namespace fixtures

#endif  // TESTS_SOLVERS_EFG_SOLVER_FIXTURES_H
