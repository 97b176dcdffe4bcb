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
#include "games/sfg.h"
#include "solver_fixtures.h"
#include "support/random_efg.h"
#include "support/seqformlp.h"

namespace fixtures {

// The shared generators and the glpsol writer, under the names the tests
// of the solvers use.
using efgtest::MakeConstantSum;
using efgtest::PerfectRecallTree;
using oracle::WriteSequenceFormLp;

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

}  // namespace fixtures

#endif  // TESTS_SOLVERS_EFG_SOLVER_FIXTURES_H
