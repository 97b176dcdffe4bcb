#ifndef GAMES_SUBPERFECT_H
#define GAMES_SUBPERFECT_H

// SubgamePerfectChecker: whether a complete behaviour profile is subgame
// perfect, decided by running the subgame decomposition with every legal
// subgame marked and, in place of a solver, the profile's own restriction
// to each subgame: its largest regret in the subgame's reduced normal form
// must be within the tolerance, and it is handed back as the subgame's only
// solution, so that each subgame is tested against the profile's own play
// below it.
//
// Use: construct, Solve with the profile's support, read Answer(), destroy.
// Between construction and destruction every legal subgame of the game is
// marked (marking is not an edit: the game's revision does not move);
// the destructor restores the marks the game had before, exactly.

#include "foundation/gmisc.h"
#include "foundation/gnumber.h"
#include "foundation/gpvector.h"
#include "games/behav.h"
#include "games/subsolve.h"

class SubgamePerfectChecker : public SubgameSolver {
 public:
  // Game g, profile p under test (over every action of g), tolerance e.
  SubgamePerfectChecker(const Efg &g, const BehavProfile<gNumber> &p, const gNumber &e);
  ~SubgamePerfectChecker() override;

  // 1 when every subgame handled so far passed, 0 otherwise.
  gTriBool Answer() const { return answer; }

 protected:
  void SolveSubgame(const FullEfg &subgame, const EFSupport &support,
                    gList<BehavSolution> &solutions) override;
  EfgAlgType AlgorithmID() const override { return EfgAlg_User; }

 private:
  int subgames = 0;
  gNumber epsilon;
  gTriBool answer = T_YES;
  // Per personal player and set: the post-order position of the set's
  // subgame among the legal subgames.
  gPVector<int> subgameOf;
  BehavProfile<gNumber> profile;
  FullEfg *game;
  gList<Node *> oldMarks;
};

#endif  // GAMES_SUBPERFECT_H
