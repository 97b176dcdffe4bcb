// The subgame-perfection check.

#include "games/subperfect.h"

#include "games/behavsol.h"
#include "games/efgutil.h"

// The constructor maps each personal information set to its subgame's position in the legal list,
// and the solving hook counts its calls to pick out the sets of the current subgame. This works
// only while calls arrive in list order, one per subgame, which holds because each call hands back
// exactly one solution.
SubgamePerfectChecker::SubgamePerfectChecker(const Efg &g, const BehavProfile<gNumber> &p,
                                             const gNumber &e)
    : SubgameSolver(1), epsilon(e), subgameOf(g.NumInfosets()), profile(p),
      game(const_cast<FullEfg *>(static_cast<const FullEfg *>(&g))) {
  // Must come before the marking below, or the destructor would restore the wrong marks.
  MarkedSubgames(*game, oldMarks);
  gList<Node *> legal;
  Subgames(*game, legal);
  game->MarkSubgames(legal);
  for (int pl = 1; pl <= game->NumPlayers(); ++pl) {
    const EFPlayer *player = game->Players()[pl];
    for (int j = 1; j <= player->NumInfosets(); ++j) {
      const Infoset *s = player->GetInfoset(j);
      // One past the last subgame, so a set without members matches none.
      int at = legal.Length() + 1;
      if (s->NumMembers() > 0) {
        const Node *root = s->GetMember(1)->GetSubgameRoot();
        for (int k = 1; k <= legal.Length(); ++k)
          if (legal[k] == root) {
            at = k;
            break;
          }
      }
      subgameOf(pl, j) = at;
    }
  }
}

SubgamePerfectChecker::~SubgamePerfectChecker() {
  try {
    game->UnMarkSubgames(game->RootNode());
    game->MarkSubgames(oldMarks);
  } catch (...) {
    // Nothing escapes a destructor; the marks are a view, not the game.
  }
}

void SubgamePerfectChecker::SolveSubgame(const FullEfg &g, const EFSupport &S,
                                         gList<BehavSolution> &L) {
  const int n = ++subgames;
  BehavProfile<gNumber> q(S);
  for (int i = 1; i <= g.NumPlayers(); ++i) {
    int k = 1;
    const EFPlayer *player = game->Players()[i];
    for (int j = 1; j <= player->NumInfosets(); ++j) {
      if (subgameOf(i, j) != n) continue;
      if (k > g.Players()[i]->NumInfosets()) break;
      const gArray<Action *> &acts = S.Actions(i, k);
      // Support positions and action numbers can differ: with actions 1 and 3 kept, position 2
      // reads action 3.
      for (int a = 1; a <= acts.Length(); ++a) q(i, k, a) = profile(i, j, acts[a]->GetNumber());
      ++k;
    }
  }
  const BehavSolution test(q);
  const bool ok = test.MaxNfgRegret() <= epsilon;
  // One failure is final, since T_NO never changes back.
  answer = (ok && answer == T_YES) ? T_YES : (ok && answer == T_DONTKNOW) ? T_DONTKNOW : T_NO;
  BehavSolution restricted(q, AlgorithmID());
  restricted.SetEpsilon(epsilon);
  // Appended even after a failure, because an empty list would stop the walk from solving the
  // enclosing subgames.
  L.Append(restricted);
}
