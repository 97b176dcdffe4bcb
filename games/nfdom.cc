// Dominance by pure strategies.

#include "games/nfdom.h"

#include <memory>
#include <utility>

#include "games/nfgiter.h"

namespace {

// Compares two strategies of a player by walking two iterators in step over the other players'
// contingencies, and builds on that comparison to thin out a support. An elimination sorts a
// permutation of the player's strategies into undominated, undecided and dominated ones, relying
// on the transitivity of dominance to skip comparisons. UnDominated reads the starting support and
// removes from a copy, so the order of the listed players does not affect the result.
const gNumber &PayoffAt(const NFOutcome *o, int pl) {
  static const gNumber zero(0);
  return o ? o->Payoffs()[pl] : zero;
}

}  // namespace

bool Dominates(const NFSupport &S, Strategy *s, Strategy *t, bool strong) {
  const int pl = s->Player()->GetNumber();
  NfgContIter A(S), B(S);
  A.Freeze(pl);
  A.Set(s);
  B.Freeze(pl);
  B.Set(t);
  if (strong) {
    do {
      if (PayoffAt(A.GetOutcome(), pl) <= PayoffAt(B.GetOutcome(), pl)) return false;
    } while (A.NextContingency() && B.NextContingency());
    return true;
  }
  // A tie does not reject here, but ties alone are not enough: payoffs 3, 2 against 1, 2 dominate
  // weakly, while the strong test fails at 2 <= 2. Strategies with equal payoffs do not dominate
  // each other.
  bool better = false;
  do {
    const gNumber &ap = PayoffAt(A.GetOutcome(), pl), &bp = PayoffAt(B.GetOutcome(), pl);
    if (ap < bp) return false;
    if (ap > bp) better = true;
  } while (A.NextContingency() && B.NextContingency());
  return better;
}

bool IsDominated(const NFSupport &S, Strategy *s, bool strong) {
  const gBlock<Strategy *> &strats = S.Strategies(s->Player()->GetNumber());
  for (int i = 1; i <= strats.Length(); ++i)
    if (strats[i] != s && Dominates(S, strats[i], s, strong)) return true;
  return false;
}

// The support numbers of pl's strategies are kept in a permutation set:
// positions 1..min hold strategies found undominated, min+1..dis+1 those
// still to be decided, dis+2..n those found dominated.
bool ComputeDominated(const NFSupport &S, NFSupport &T, int pl, bool strong,
                      gOutput &tracefile, gStatus &status) {
  const gBlock<Strategy *> strats = S.Strategies(pl);  // a copy: T may be S
  const int n = strats.Length();
  gArray<int> set(n);
  for (int i = 1; i <= n; ++i) set[i] = i;
  const double players = S.Game().NumPlayers();
  const double d1 = (pl - 1) / players, d2 = pl / players;
  auto strat = [&](int position) { return strats[set[position]]; };

  int min = 0, dis = n - 1;
  while (min <= dis) {
    status.Get();
    const double x = static_cast<double>(min) / (dis + 1);
    status.SetProgress((1.0 - x) * d1 + x * d2);

    bool dominated = false;
    for (int pp = 1; pp <= min && !dominated; ++pp)
      dominated = Dominates(S, strat(pp), strat(dis + 1), strong);
    if (dominated) {
      --dis;
      continue;
    }
    std::swap(set[dis + 1], set[min + 1]);
    for (int inc = min + 1; inc <= dis;) {
      if (Dominates(S, strat(min + 1), strat(dis + 1), strong)) {
        tracefile << strat(dis + 1)->GetNumber() << " dominated by " << strat(min + 1)->GetNumber()
                  << '\n';
        --dis;
      } else if (Dominates(S, strat(dis + 1), strat(min + 1), strong)) {
        tracefile << strat(min + 1)->GetNumber() << " dominated by " << strat(dis + 1)->GetNumber()
                  << '\n';
        // The winner becomes the candidate without restarting inc. A strategy already passed
        // cannot dominate it, or it would have dominated the old candidate too; one that it
        // dominates is caught later by the pp loop.
        std::swap(set[dis + 1], set[min + 1]);
        --dis;
      } else {
        // Neither dominates: the tested strategy is parked at inc + 1, still undecided, and an
        // untested one takes its place at dis + 1.
        std::swap(set[dis + 1], set[inc + 1]);
        ++inc;
      }
    }
    ++min;
  }
  if (min >= n) return false;
  // Here min == dis + 1, so these positions hold just the dominated strategies. Removing them
  // after the last test keeps S whole even when T is S.
  for (int i = min + 1; i <= n; ++i) T.RemoveStrategy(strat(i));
  return true;
}

NFSupport *UnDominated(const NFSupport &S, bool strong, const gArray<int> &players,
                       gOutput &tracefile, gStatus &status) {
  std::unique_ptr<NFSupport> T(new NFSupport(S));
  bool any = false;
  for (int i = players.First(); i <= players.Last(); ++i) {
    const int pl = players[i];
    status.Get();
    tracefile << "Dominated strategies for player " << pl << ":\n";
    if (ComputeDominated(S, *T, pl, strong, tracefile, status)) any = true;
  }
  return any ? T.release() : nullptr;
}
