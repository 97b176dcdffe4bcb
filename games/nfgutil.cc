// The restricted game, the constant-sum test and the payoff bounds.

#include "games/nfgutil.h"

#include <memory>

#include "games/nfgiter.h"

Nfg *CompressNfg(const Nfg &N, const NFSupport &S) {
  // The unique_ptr owns the new game until the release at the end, so an exception on the way
  // destroys it.
  std::unique_ptr<Nfg> M(new Nfg(S.NumStrats()));
  M->SetTitle(N.GetTitle());
  for (int pl = 1; pl <= N.NumPlayers(); ++pl) {
    M->Players()[pl]->SetName(N.Players()[pl]->GetName());
    const gBlock<Strategy *> &strats = S.Strategies(pl);
    for (int j = 1; j <= strats.Length(); ++j)
      M->Strategies(pl)[j]->SetName(strats[j]->GetName());
  }
  // Outcomes are created in N's order so that outcome k of the new game matches outcome k of N.
  // The cell copy below looks them up by that number.
  for (int k = 1; k <= N.NumOutcomes(); ++k) {
    const NFOutcome *from = N.Outcomes()[k];
    NFOutcome *to = M->NewOutcome();
    to->SetName(from->GetName());
    for (int pl = 1; pl <= N.NumPlayers(); ++pl) M->SetPayoff(to, pl, from->Payoffs()[pl]);
  }
  // Both walks visit their contingencies in the same order.
  NfgContIter source(S), target{NFSupport(*M)};
  // Each pass copies one cell and steps both iterators once. The new game's dimensions are the
  // lengths of S's lists, so both walks end together and only the target's result is tested. The
  // body runs first because construction already stands on the first contingency.
  do {
    const NFOutcome *o = source.GetOutcome();
    target.SetOutcome(o ? M->Outcomes()[o->GetNumber()] : nullptr);
    source.NextContingency();
  } while (target.NextContingency());
  return M.release();
}

namespace {

// The payoffs of outcome k added up over the players.
gNumber OutcomeTotal(const Nfg &N, int k) {
  gNumber sum(0);
  for (int pl = 1; pl <= N.NumPlayers(); ++pl) sum += N.Outcomes()[k]->Payoffs()[pl];
  return sum;
}

}  // namespace

bool IsConstSum(const Nfg &N) {
  if (N.NumOutcomes() == 0) return true;
  const gNumber first = OutcomeTotal(N, 1);
  // Comparing with outcome 1 is enough: totals 3, 3, 4 fail at k = 3.
  for (int k = 2; k <= N.NumOutcomes(); ++k) {
    const gNumber sum = OutcomeTotal(N, k);
    if (sum > first || sum < first) return false;
  }
  return true;
}

bool IsConstSumOverCells(const Nfg &N) {
  if (!IsConstSum(N)) return false;
  // Without outcomes every cell is empty and pays 0; this must also come before the total of
  // outcome 1 is read.
  if (N.NumOutcomes() == 0) return true;
  const gNumber total = OutcomeTotal(N, 1);
  // Neither above nor below 0 means the total is 0, which is what empty cells pay. With a total of
  // 5, a single empty cell makes the answer false.
  if (!(total > gNumber(0) || total < gNumber(0))) return true;
  for (int c = 1; c <= N.NumCells(); ++c)
    if (!N.CellOutcome(c)) return false;
  return true;
}

namespace {

// The extreme payoff over the player range: better(x, y) says that x
// replaces the running value y.
template <class Better>
gNumber ExtremePayoff(const Nfg &N, int pl, Better better) {
  if (N.NumOutcomes() == 0) return gNumber(0);
  // With three players, pl 0 gives the range 1 to 3, and pl 2 gives 2 to 2.
  const int lo = pl == 0 ? 1 : pl, hi = pl == 0 ? N.NumPlayers() : pl;
  // The search starts from a real payoff, not 0, so payoffs of -3 and -1 give a maximum of -1.
  gNumber best = N.Outcomes()[1]->Payoffs()[lo];
  for (int k = 1; k <= N.NumOutcomes(); ++k) {
    const gArray<gNumber> &payoffs = N.Outcomes()[k]->Payoffs();
    for (int p = lo; p <= hi; ++p)
      if (better(payoffs[p], best)) best = payoffs[p];
  }
  return best;
}

}  // namespace

gNumber MinPayoff(const Nfg &N, int pl) {
  return ExtremePayoff(N, pl, [](const gNumber &x, const gNumber &y) { return x < y; });
}

gNumber MaxPayoff(const Nfg &N, int pl) {
  return ExtremePayoff(N, pl, [](const gNumber &x, const gNumber &y) { return x > y; });
}
