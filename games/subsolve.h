#ifndef GAMES_SUBSOLVE_H
#define GAMES_SUBSOLVE_H

// SubgameSolver: solves an extensive form one marked subgame at a time,
// bottom up, and assembles behaviour solutions of the whole game.
//
// Solve works on a copy of the game. Each marked subgame, children before
// parents, is copied into a game of its own restricted to the support and
// handed to SolveSubgame; each solution found replaces the subgame, in the
// copy, by a terminal node carrying a new outcome worth the solution's
// expected payoffs plus the subgame root's own outcome. Where a subgame has
// several subgames below it with several solutions each, every combination
// (up to solution_limit + 1 of them, or all when the limit is 0) is solved
// against. A solution of the top subgame, together with the solutions
// below it, becomes one BehavSolution of the whole game with the creator
// AlgorithmID().
//
// Invariants of a run: the given game and support are never changed; the
// walk keeps an explicit stack (subgames may nest as deep as the tree);
// partial solutions are profiles over the given support, by support
// position; the solutions of a level and its value outcomes stay parallel.
// A user interrupt (gSignalBreak) inside SolveSubgame or PostSolveHook is
// held until the solutions found for that subgame are written, then
// continues upward; Solve catches it and returns what the top level holds.

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/garray.h"
#include "foundation/glist.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/nfg.h"
#include "games/nfsupport.h"

struct SubgameLevel;

class SubgameSolver {
 public:
  // At most limit + 1 combined partial solutions per subgame; 0: no limit.
  explicit SubgameSolver(int limit);
  SubgameSolver(const SubgameSolver &) = delete;
  SubgameSolver &operator=(const SubgameSolver &) = delete;
  virtual ~SubgameSolver();

  // The solutions of the support's game. Returns normally after a user
  // interrupt; other exceptions of the subclass pass out.
  gList<BehavSolution> Solve(const EFSupport &support);
  // Seconds taken by the last Solve.
  double Time() const { return elapsed_time; }

 protected:
  // Appends to solutions the solutions of subgame (a game that exists only
  // during the call) over its support, each a record of that game. May
  // throw gSignalBreak after appending what it found.
  virtual void SolveSubgame(const FullEfg &subgame, const EFSupport &support,
                            gList<BehavSolution> &solutions) = 0;
  // Called before SolveSubgame with the subgame's number (1, 2, ... in
  // post-order), the subgame and its support.
  virtual void PreSolveHook(int, const FullEfg &, const EFSupport &) {}
  // For adapters solving through a normal form, with that form and its
  // full support.
  virtual void NormalFormHook(const Nfg &, const NFSupport &) {}
  // After SolveSubgame, with the subgame's number, the subgame and the
  // solutions found.
  virtual void PostSolveHook(int, const FullEfg &, gList<BehavSolution> &) {}
  // The creator of the whole game's solutions; the same at every call.
  virtual EfgAlgType AlgorithmID() const = 0;

  // Whether the game of the current Solve has perfect recall.
  bool perfect_recall = false;
  int solution_limit;
  // Subgames started so far in the current Solve.
  int subgame_count = 0;
  double elapsed_time = 0.0;

 private:
  struct Run;
  using SetPairs = std::vector<std::pair<Infoset *, const Infoset *>>;
  // Walks the marked subgames of the copy, children before parents, and
  // leaves the root's solutions in found_solutions.
  void Walk(Run &run, const EFSupport &support);
  // Solves the top level of the walk against each of its partial solutions,
  // then deletes its subtree from the copy; stops at the first partial
  // solution that the subgame solver finds nothing for.
  void SolveTop(Run &run, const EFSupport &support);
  // Solves the top subgame against its i-th partial solution. False, with
  // the level's solutions cleared, where nothing is found; gSignalBreak
  // once what was found is appended, where the solver was interrupted.
  bool SolveTopAgainst(Run &run, SubgameLevel &L, size_t i, const EFSupport &support);
  // Appends to L each found solution joined with the i-th partial
  // solution, and the outcome that stands for its value.
  void AppendFound(Run &run, SubgameLevel &L, size_t i, const SetPairs &sets,
                   const EFSupport &subSupport, const gList<BehavSolution> &found);
  gList<BehavSolution> found_solutions;
};

#endif  // GAMES_SUBSOLVE_H
