#ifndef GAMES_EFDOM_H
#define GAMES_EFDOM_H

// Action dominance within an extensive-form support: whether one action of
// an information set dominates another, and one round of elimination.
//
// Payoffs are compared exactly (every gNumber as a gRational; a double
// converts exactly). Strong dominance: strictly better in every compared
// contingency; weak: never worse and strictly better at least once.
// Unconditional comparison is over every pure contingency of the support,
// with the payoff of the whole game; conditional comparison is, at each
// (active) member node of the set, over the contingencies of the sets
// reachable below it, with the payoff of play from that node (its own
// outcome included, common to both actions).
//
// Elimination tests every pair against the given support S and removes
// from a copy only; an action once marked dominated is not used again.

#include "foundation/garray.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "games/efg.h"
#include "games/efsupport.h"

class efgDominanceException : public gException {
 public:
  explicit efgDominanceException(const gText &s) : description(s) {}
  ~efgDominanceException() override;
  gText Message() const override { return description; }

 private:
  gText description;
};

// Whether a dominates b in S; both must be actions of one set (else
// efgDominanceException, "Dominates(..) needs actions in same infoset.\n")
// and in S.
bool Dominates(const EFSupport &S, const Action *a, const Action *b, bool strong,
               bool conditional);
// Whether another support action of a's set dominates a (tried in support
// order, stopping at the first).
bool IsDominated(const EFSupport &S, const Action *a, bool strong, bool conditional);
// A new support (the caller's): S less the dominated actions of the listed
// players; null when nothing was removed. The status object is polled per
// player, per set and after every marked action, and told the fraction of
// sets done; an interrupt frees the partial result and passes on. The
// output stream is not written.
EFSupport *UnDominated(const EFSupport &S, bool strong, bool conditional,
                       const gArray<int> &players, gOutput &out, gStatus &status);

#endif  // GAMES_EFDOM_H
