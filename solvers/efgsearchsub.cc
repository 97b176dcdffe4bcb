/*
 * Solves an extensive game subgame by subgame: each solver class hands the current subgame's
 * support to one algorithm, either on the extensive form itself or through SolveOnReducedForm,
 * whose callback gets a normal-form support and a list of mixed solutions to fill. The Liapunov
 * classes also need a starting point, which LiapStartMap takes from a profile of the whole game by
 * subgame number. That works only while the map and the base class number the subgames in the same
 * order.
 */
#include "solvers/efgsearchsub.h"

#include <vector>

#include "foundation/gguard.h"
#include "games/efgutil.h"
#include "games/mixed.h"
#include "solvers/enum.h"

// ---------------------------------------------------------------- pure

efgEnumPure::efgEnumPure(int stopAfter, gStatus &s)
    : SubgameSolver(0), stop_after(stopAfter), status(s) {}
efgEnumPure::~efgEnumPure() = default;

// stop_after goes to each call unchanged, so what earlier subgames found does not reduce the limit
// for later ones.
void efgEnumPure::SolveSubgame(const FullEfg &, const EFSupport &support,
                               gList<BehavSolution> &solutions) {
  RunEFEnumPure(support, solutions, stop_after, status);
}

efgEnumPureNfgSolve::efgEnumPureNfgSolve(const EFSupport &, int stopAfter, gStatus &s)
    : ReducedFormSubgameSolver(0), stop_after(stopAfter), status(s) {}
efgEnumPureNfgSolve::~efgEnumPureNfgSolve() = default;

void efgEnumPureNfgSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                                       gList<BehavSolution> &solutions) {
  SolveOnReducedForm(support, solutions, [this](const NFSupport &s, gList<MixedSolution> &out) {
    RunEnumPure(s, stop_after, status, out);
  });
}

// ---------------------------------------------------------------- Liapunov

namespace {

// The marked subgame roots below and at root, children before parents and
// siblings in tree order: the order in which SubgameSolver numbers them.
std::vector<const Node *> SubgameRootsBottomUp(const FullEfg &game) {
  // Each node comes to the top of the stack twice: first to push its child subgames, then, once
  // these are popped, to be appended itself. A root with two childless subgames A and B gives A,
  // B, root, numbered 1, 2, 3.
  std::vector<const Node *> order;
  // (node, whether its child subgames have been pushed)
  std::vector<std::pair<Node *, bool>> stack{{game.RootNode(), false}};
  gList<Node *> children;
  while (!stack.empty()) {
    auto &[n, expanded] = stack.back();
    if (expanded) {
      order.push_back(n);
      stack.pop_back();
      continue;
    }
    // n and expanded refer into the vector's storage, which emplace_back may move, so the flag is
    // set before the pushes and neither name is used after them.
    expanded = true;
    Node *parent = n;
    ChildSubgames(game, parent, children);
    // Pushed last to first, so the first child ends on top and its whole subtree is finished
    // before the next sibling.
    for (int i = children.Length(); i >= 1; --i) stack.emplace_back(children[i], false);
  }
  return order;
}

gArray<int> InfosetCounts(const FullEfg &game) {
  gArray<int> counts(game.NumPlayers());
  for (int pl = 1; pl <= game.NumPlayers(); ++pl) counts[pl] = game.GetPlayer(pl)->NumInfosets();
  return counts;
}

}  // namespace

LiapStartMap::LiapStartMap(const FullEfg &game, const BehavProfile<gNumber> &start)
    : startProfile(start), infosetSubgame(InfosetCounts(game)) {
  const std::vector<const Node *> roots = SubgameRootsBottomUp(game);
  for (int pl = 1; pl <= game.NumPlayers(); ++pl) {
    const EFPlayer *p = game.GetPlayer(pl);
    for (int j = 1; j <= p->NumInfosets(); ++j) {
      const Infoset *s = p->GetInfoset(j);
      // The first member stands for the whole set, since a set does not cross a subgame's
      // boundary. A set without members gets 0, which is no position in the 1-based order.
      const Node *root = s->NumMembers() > 0 ? s->GetMember(1)->GetSubgameRoot() : nullptr;
      int k = 0;
      for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == root) k = static_cast<int>(i) + 1;
      infosetSubgame(pl, j) = k;
    }
  }
}

// Matches sets by counting: the sets of subgame k, in the whole game's order, supply the subgame's
// sets 1, 2 and so on. If a player's sets lie in subgames 2, 1, 2 and k is 2, sets 1 and 3 fill
// sets 1 and 2. This relies on the subgame keeping the sets' relative order; entries not reached
// keep their centroid value.
BehavProfile<double> LiapStartMap::StartFor(int k, const EFSupport &support) const {
  BehavProfile<double> start(support);
  start.SetCentroid();
  const FullEfg &whole = startProfile.Game();
  const int players = std::min(whole.NumPlayers(), support.Game().NumPlayers());
  for (int pl = 1; pl <= players; ++pl) {
    const int subSets = support.Game().Players()[pl]->NumInfosets();
    int running = 1;
    // Stopping once running passes subSets keeps the support from being asked for a set it does
    // not have.
    for (int j = 1; j <= whole.GetPlayer(pl)->NumInfosets() && running <= subSets; ++j) {
      if (infosetSubgame(pl, j) != k) continue;
      const int n = support.NumActions(pl, running);
      for (int a = 1; a <= n && a <= startProfile.Support().NumActions(pl, j); ++a)
        start(pl, running, a) = startProfile(pl, j, a).ToDouble();
      ++running;
    }
  }
  return start;
}

efgLiapSolve::efgLiapSolve(const FullEfg &game, const EFLiapParams &p,
                           const BehavProfile<gNumber> &start, int max)
    : SubgameSolver(max), params(p), starts(game, start) {}
efgLiapSolve::~efgLiapSolve() = default;

void efgLiapSolve::SolveSubgame(const FullEfg &game, const EFSupport &support,
                                gList<BehavSolution> &solutions) {
  const BehavProfile<double> start = starts.StartFor(subgame, support);
  int nEvals = 0, nIters = 0;
  // The evaluations count towards the total also when an interrupt ends
  // the run.
  gGuard addCount([this, &nEvals]() noexcept { total += nEvals; });
  // The support reaches the solver only through start, which was built on it.
  RunEFLiap(game, params, start, solutions, nEvals, nIters);
}

efgLiapNfgSolve::efgLiapNfgSolve(const FullEfg &game, const NFLiapParams &p,
                                 const BehavProfile<gNumber> &start, int max)
    : ReducedFormSubgameSolver(max), params(p), starts(game, start) {}
efgLiapNfgSolve::~efgLiapNfgSolve() = default;

void efgLiapNfgSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                                   gList<BehavSolution> &solutions) {
  const BehavProfile<double> start = starts.StartFor(subgame, support);
  SolveOnReducedForm(support, solutions,
                     [this, &start](const NFSupport &s, gList<MixedSolution> &out) {
    // The reduced form exists now, so the start has its mixed twin there.
    const MixedProfile<double> mixed(start);
    // Copied index by index, which needs mixed to number its strategies as s does.
    MixedProfile<gNumber> nfStart(s);
    for (int i = nfStart.First(); i <= nfStart.Last(); ++i) nfStart[i] = gNumber(mixed[i]);
    int nEvals = 0, nIters = 0;
    // Declared after nEvals and so destroyed before it, which lets the guard still read the count
    // when the callback ends.
    gGuard addCount([this, &nEvals]() noexcept { total += nEvals; });
    RunNFLiap(s.Game(), params, nfStart, out, nEvals, nIters);
  });
}

// ---------------------------------------------------------------- others

efgSimpDivNfgSolve::efgSimpDivNfgSolve(const EFSupport &, const SimpdivParams &p, int max)
    : ReducedFormSubgameSolver(max), params(p) {}
efgSimpDivNfgSolve::~efgSimpDivNfgSolve() = default;

void efgSimpDivNfgSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                                      gList<BehavSolution> &solutions) {
  SolveOnReducedForm(support, solutions, [this](const NFSupport &s, gList<MixedSolution> &out) {
    int nEvals = 0, nIters = 0;
    double time = 0.0;
    RunSimpdiv(s, params, out, nEvals, nIters, time);
    total += nEvals;
  });
}

efgPolEnumSolve::efgPolEnumSolve(const EFSupport &, const EfgPolEnumParams &p, int max)
    : SubgameSolver(max), params(p) {}
efgPolEnumSolve::~efgPolEnumSolve() = default;

void efgPolEnumSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                                   gList<BehavSolution> &solutions) {
  // Solutions gather in a local list and are appended only after the call returns, so an exception
  // from it leaves the caller's list untouched.
  gList<BehavSolution> found;
  gList<const EFSupport> singular;
  int nEvals = 0;
  double time = 0.0;
  RunAllEFNash(support, params, found, nEvals, time, singular);
  for (int i = 1; i <= found.Length(); ++i) solutions.Append(found[i]);
}

efgPolEnumNfgSolve::efgPolEnumNfgSolve(const EFSupport &, const PolEnumParams &p, int max)
    : ReducedFormSubgameSolver(max), params(p) {}
efgPolEnumNfgSolve::~efgPolEnumNfgSolve() = default;

void efgPolEnumNfgSolve::SolveSubgame(const FullEfg &, const EFSupport &support,
                                      gList<BehavSolution> &solutions) {
  SolveOnReducedForm(support, solutions, [this](const NFSupport &s, gList<MixedSolution> &out) {
    // The call needs a list for singular supports; it is dropped when the callback ends.
    gList<const NFSupport> singular;
    int nEvals = 0;
    double time = 0.0;
    RunAllNash(s, params, out, nEvals, time, singular);
    total += nEvals;
  });
}
