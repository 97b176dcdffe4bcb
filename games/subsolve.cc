// The subgame decomposition: an explicit walk over the marked subgames of a
// copy of the game, children before parents.

#include "games/subsolve.h"

#include <vector>

#include "foundation/gstatus.h"
#include "foundation/gwatch.h"
#include "games/efgutil.h"

namespace {

// An internal inconsistency of the decomposition.
class DecompositionError : public gException {
 public:
  explicit DecompositionError(const char *what) : text(what) {}
  ~DecompositionError() override = default;
  gText Message() const override { return gText("SubgameSolver: ") + text; }

 private:
  const char *text;
};

}  // namespace

// One subgame on the walk: its root in the copy, its child subgames, and
// the combinations of their solutions found so far.
struct SubgameLevel {
  Node *root;
  gList<Node *> children;
  int walked = 0;  // child subgames finished
  bool failed = false;  // a child subgame has no solution
  // Partial solutions over the given support, with the value outcome of
  // each child subgame per partial solution.
  std::vector<std::unique_ptr<BehavProfile<gNumber>>> partials;
  std::vector<std::vector<EFOutcome *>> values;
  // This subgame's solutions (of the given game) and their value outcomes.
  gList<BehavSolution> solutions;
  std::vector<EFOutcome *> outcomes;
};

struct SubgameSolver::Run {
  const EFSupport &support;
  const FullEfg &game;
  std::unique_ptr<FullEfg> copy;
  // Each personal set of the copy -> its number in the given game (the
  // copy's sets are renumbered as solved subtrees are deleted).
  std::unordered_map<const Infoset *, int> original;
  std::unique_ptr<BehavProfile<gNumber>> zero;
  std::vector<std::unique_ptr<SubgameLevel>> levels;

  explicit Run(const EFSupport &s)
      : support(s), game(static_cast<const FullEfg &>(s.Game())),
        copy(std::make_unique<FullEfg>(game, nullptr)) {
    for (int pl = 1; pl <= copy->NumPlayers(); ++pl) {
      const EFPlayer *p = copy->Players()[pl];
      for (int j = 1; j <= p->NumInfosets(); ++j) original[p->GetInfoset(j)] = j;
    }
    zero = std::make_unique<BehavProfile<gNumber>>(s);
    static_cast<gDPVector<gNumber> &>(*zero) = gNumber(0);
  }

  void Enter(Node *n) {
    auto level = std::make_unique<SubgameLevel>();
    level->root = n;
    ChildSubgames(*copy, n, level->children);
    level->partials.push_back(std::make_unique<BehavProfile<gNumber>>(*zero));
    level->values.emplace_back(level->children.Length(), nullptr);
    levels.push_back(std::move(level));
  }
};

SubgameSolver::SubgameSolver(int limit) : solution_limit(limit) {}

SubgameSolver::~SubgameSolver() = default;

namespace {

// P gets each support action's probability in S added to its own.
void AddInto(BehavProfile<gNumber> &P, const EFSupport &support, const BehavSolution &S) {
  const Efg &e = support.Game();
  for (int pl = 1; pl <= e.NumPlayers(); ++pl)
    for (int i = 1; i <= e.Players()[pl]->NumInfosets(); ++i) {
      const gArray<Action *> &acts = support.Actions(pl, i);
      for (int k = 1; k <= acts.Length(); ++k) P(pl, i, k) += S(acts[k]);
    }
}

// Pairs each personal set of the subgame copied from the subtree under n
// with the set of the same node in the copy.
std::vector<std::pair<Infoset *, const Infoset *>> MatchSets(const FullEfg &sub, Node *n) {
  std::vector<Node *> a, b;
  FullEfg::Preorder(sub.RootNode(), a);
  FullEfg::Preorder(n, b);
  if (a.size() != b.size()) throw DecompositionError("the subgame differs from its subtree");
  std::vector<std::pair<Infoset *, const Infoset *>> pairs;
  std::unordered_map<const Infoset *, bool> seen;
  for (size_t i = 0; i < a.size(); ++i) {
    Infoset *s = a[i]->GetInfoset();
    if (!s || s->IsChanceInfoset() || seen[s]) continue;
    seen[s] = true;
    pairs.emplace_back(s, b[i]->GetInfoset());
  }
  return pairs;
}

using SetPairs = std::vector<std::pair<Infoset *, const Infoset *>>;

// Removes from the subgame's support each action whose twin in the given
// game is outside the given support.
void RestrictSupport(EFSupport &subSupport, const SetPairs &sets, const EFSupport &support,
                     const std::unordered_map<const Infoset *, int> &original) {
  for (const auto &[s, c] : sets) {
    const int pl = s->GetPlayer()->GetNumber(), j = original.at(c);
    for (int k = 1; k <= s->NumActions(); ++k)
      if (!support.Contains(pl, j, k)) subSupport.RemoveAction(s->GetAction(k));
  }
}

// Every partial solution of P with every solution of its k-th child
// subgame `done`, while the new list holds no more than the limit.
void CombineChild(SubgameLevel &P, const SubgameLevel &done, int k, const EFSupport &support,
                  int solution_limit) {
  std::vector<std::unique_ptr<BehavProfile<gNumber>>> partials;
  std::vector<std::vector<EFOutcome *>> values;
  for (size_t i = 0; i < P.partials.size(); ++i) {
    for (int s = 1; s <= done.solutions.Length(); ++s) {
      if (solution_limit != 0 && static_cast<int>(partials.size()) > solution_limit) break;
      auto p = std::make_unique<BehavProfile<gNumber>>(*P.partials[i]);
      AddInto(*p, support, done.solutions[s]);
      partials.push_back(std::move(p));
      values.push_back(P.values[i]);
      values.back()[k - 1] = done.outcomes[s - 1];
    }
  }
  P.partials = std::move(partials);
  P.values = std::move(values);
}

}  // namespace

void SubgameSolver::AppendFound(Run &run, SubgameLevel &L, size_t i, const SetPairs &sets,
                                const EFSupport &subSupport, const gList<BehavSolution> &found) {
  FullEfg &copy = *run.copy;
  Node *n = L.root;
  std::vector<BehavSolution::ActionEntry> entries;
  for (int f = 1; f <= found.Length(); ++f) {
    const BehavSolution &S = found[f];
    BehavSolution whole(*L.partials[i]);
    whole.SetEpsilon(S.Epsilon());  // Epsilon checks S's revision first
    entries.clear();
    for (const auto &[s, c] : sets) {
      const int pl = s->GetPlayer()->GetNumber(), j = run.original.at(c);
      const gArray<Action *> &acts = subSupport.Actions(pl, s->GetNumber());
      for (int k = 1; k <= acts.Length(); ++k)
        entries.push_back({pl, j, acts[k]->GetNumber(), S(acts[k])});
    }
    whole.SetActionProbs(entries);
    whole.SetCreator(AlgorithmID());
    L.solutions.Append(whole);

    EFOutcome *value = copy.NewOutcome();
    for (int pl = 1; pl <= copy.NumPlayers(); ++pl) {
      gNumber v = S.Profile().Payoff(pl);
      if (n->GetOutcome()) v += copy.Payoff(n, copy.Players()[pl]);
      copy.SetPayoff(value, pl, v);
    }
    L.outcomes.push_back(value);
  }
}

bool SubgameSolver::SolveTopAgainst(Run &run, SubgameLevel &L, size_t i,
                                    const EFSupport &support) {
  FullEfg &copy = *run.copy;
  Node *n = L.root;
  for (int k = 1; k <= L.children.Length(); ++k) L.children[k]->SetOutcome(L.values[i][k - 1]);
  FullEfg sub(copy, n);
  sub.RootNode()->SetOutcome(nullptr);
  const auto sets = MatchSets(sub, n);
  EFSupport subSupport(sub);
  RestrictSupport(subSupport, sets, support, run.original);

  PreSolveHook(subgame_count, sub, subSupport);
  gList<BehavSolution> found;
  bool interrupted = false;
  try {
    SolveSubgame(sub, subSupport, found);
    PostSolveHook(subgame_count, sub, found);
  } catch (gSignalBreak &) {
    interrupted = true;
  }
  if (found.Length() == 0) {
    L.solutions.Flush();
    L.outcomes.clear();
    return false;
  }
  AppendFound(run, L, i, sets, subSupport, found);
  if (interrupted) throw gSignalBreak();
  return true;
}

// One step of the walk: solve the top level against each of its partial
// solutions, leaving its solutions and value outcomes in the level.
void SubgameSolver::SolveTop(Run &run, const EFSupport &support) {
  SubgameLevel &L = *run.levels.back();
  Node *n = L.root;
  if (n->GetSubgameRoot() != n) throw DecompositionError("a walked node is no subgame root");
  ++subgame_count;
  for (size_t i = 0; i < L.partials.size(); ++i)
    if (!SolveTopAgainst(run, L, i, support)) return;
  run.copy->DeleteTree(n);
}

void SubgameSolver::Walk(Run &run, const EFSupport &support) {
  run.Enter(run.copy->RootNode());
  while (true) {
    SubgameLevel &L = *run.levels.back();
    if (!L.failed && L.walked < L.children.Length()) {
      run.Enter(L.children[L.walked + 1]);
      continue;
    }
    if (!L.failed) SolveTop(run, support);
    const std::unique_ptr<SubgameLevel> finished = std::move(run.levels.back());
    const SubgameLevel &done = *finished;
    run.levels.pop_back();
    if (run.levels.empty()) {
      found_solutions = done.solutions;
      break;
    }
    SubgameLevel &P = *run.levels.back();
    const int k = ++P.walked;
    if (done.solutions.Length() == 0) {
      P.failed = true;
      continue;
    }
    if (static_cast<int>(done.outcomes.size()) != done.solutions.Length())
      throw DecompositionError("solutions and value outcomes differ in number");
    CombineChild(P, done, k, support, solution_limit);
  }
}

gList<BehavSolution> SubgameSolver::Solve(const EFSupport &support) {
  gWatch watch(true);
  found_solutions.Flush();
  subgame_count = 0;
  Run run(support);
  perfect_recall = IsPerfectRecall(*run.copy);

  try {
    Walk(run, support);
  } catch (gSignalBreak &) {
    // Interrupted at the top subgame: what it wrote stands. Lower down the
    // levels in between are dropped, and nothing is found.
    if (run.levels.size() == 1) found_solutions = run.levels.back()->solutions;
  }

  elapsed_time = watch.Elapsed();
  return found_solutions;
}
