// Action dominance: the pairwise tests over pure contingencies, and one
// round of elimination.

#include "games/efdom.h"

#include <memory>
#include <vector>

#include "foundation/rational.h"
#include "games/efgiter.h"

// Decides whether one action beats another by playing both through the same contingencies and
// feeding each pair of payoffs to a running Verdict, which can end the comparison early.
// IsDominated looks for one dominator among a set's actions. UnDominated sweeps the listed
// players' sets, testing against the original support and removing from a copy, so removals at one
// set do not influence the tests at the next.
efgDominanceException::~efgDominanceException() = default;

namespace {

// The running verdict of one comparison; false from Compare means decided
// (not dominating) at once.
struct Verdict {
  bool strong;
  bool better = false;
  // u is a's payoff, v b's.
  bool Compare(const gNumber &x, const gNumber &y) {
    const gRational u = x.ToRational(), v = y.ToRational();
    if (strong) return u > v;
    if (u < v) return false;
    if (u > v) better = true;
    return true;
  }
  // A strong comparison that gets this far was strict throughout. A weak one still needs one gain:
  // payoffs 3, 2 against 3, 1 pass, while 3, 2 against 3, 2 do not.
  bool Answer() const { return strong || better; }
};

}  // namespace

bool Dominates(const EFSupport &S, const Action *a, const Action *b, bool strong,
               bool conditional) {
  const Infoset *set = a->BelongsTo();
  if (set != b->BelongsTo())
    throw efgDominanceException("Dominates(..) needs actions in same infoset.\n");
  const int pl = set->GetPlayer()->GetNumber();
  Verdict verdict{strong};

  if (!conditional) {
    // The two iterators start from the same support and advance together, so each comparison sets
    // a against b in the same contingency.
    EfgContIter A(S), B(S);
    A.Freeze(pl, set->GetNumber());
    B.Freeze(pl, set->GetNumber());
    A.Set(a);
    B.Set(b);
    do {
      if (!verdict.Compare(A.Payoff(pl), B.Payoff(pl))) return false;
    } while (A.NextContingency() && B.NextContingency());
    return verdict.Answer();
  }

  const EFSupportWithActiveInfo W(S);
  gList<const Node *> nodes = W.ReachableNodesInInfoset(set);
  // Without this fallback a set with no reachable member would leave nothing to compare, and
  // Answer would then be true for a strong test.
  if (nodes.Length() == 0)
    for (int m = 1; m <= set->NumMembers(); ++m) nodes.Append(set->GetMember(m));
  for (int k = 1; k <= nodes.Length(); ++k) {
    const Node *n = nodes[k];
    gList<Infoset *> sets = S.ReachableInfosets(n, a);
    const gList<Infoset *> more = S.ReachableInfosets(n, b);
    // Both iterators need one common list of sets to stay in step, so the sets reachable after b
    // join those reachable after a, without repeats.
    for (int j = 1; j <= more.Length(); ++j)
      if (!sets.Contains(more[j])) sets.Append(more[j]);
    EfgConditionalContIter A(S, sets), B(S, sets);
    A.Set(a);
    B.Set(b);
    do {
      if (!verdict.Compare(A.Payoff(n, pl), B.Payoff(n, pl))) return false;
    } while (A.NextContingency() && B.NextContingency());
  }
  return verdict.Answer();
}

bool IsDominated(const EFSupport &S, const Action *a, bool strong, bool conditional) {
  const gArray<Action *> &acts = S.Actions(a->BelongsTo());
  for (int j = acts.First(); j <= acts.Last(); ++j)
    if (acts[j] != a && Dominates(S, acts[j], a, strong, conditional)) return true;
  return false;
}

namespace {

// Marks, among S's actions at (pl, iset), every action dominated by an
// unmarked one, and removes the marked ones from T; true when any was.
bool EliminateAt(const EFSupport &S, EFSupport &T, int pl, int iset, bool strong,
                 bool conditional, gStatus &status) {
  const gArray<Action *> &A = S.Actions(pl, iset);
  const int n = A.Length();
  std::vector<char> marked(n + 1, 0);
  bool any = false;
  for (int j = 1; j <= n; ++j)
    for (int k = 1; k <= n; ++k) {
      // An action is marked only by another that is still unmarked, so at least one action of the
      // set survives.
      if (j == k || marked[j] || marked[k]) continue;
      if (Dominates(S, A[j], A[k], strong, conditional)) {
        marked[k] = 1;
        any = true;
        status.Get();
      }
    }
  for (int k = 1; k <= n; ++k)
    if (marked[k]) T.RemoveAction(A[k]);
  return any;
}

}  // namespace

EFSupport *UnDominated(const EFSupport &S, bool strong, bool conditional,
                       const gArray<int> &players, gOutput &, gStatus &status) {
  auto T = std::make_unique<EFSupport>(S);
  const Efg &e = S.Game();
  // This counts the sets of all players, so a run over some of them stops short of 1. As a double
  // it makes 1 / 4 come out as 0.25, not 0.
  const double total = e.NumPlayerInfosets();
  int done = 0;
  bool removed = false;
  for (int i = players.First(); i <= players.Last(); ++i) {
    const int pl = players[i];
    status.Get();
    const int sets = e.Players()[pl]->NumInfosets();
    for (int k = 1; k <= sets; ++k) {
      status.SetProgress(done / total);
      status.Get();
      if (EliminateAt(S, *T, pl, k, strong, conditional, status)) removed = true;
      ++done;
    }
  }
  return removed ? T.release() : nullptr;
}
