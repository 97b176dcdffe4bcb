/*
 * Scans the payoffs of a game outcome by outcome and throws NonFinitePayoff at the first double
 * that is infinite or NaN. The two extensive-form overloads end in the local helper RequireFinite,
 * while the normal-form one runs the same test in its own loop. A game that passes is left
 * unchanged and nothing is returned, so returning at all is the sign of success.
 */
#include "solvers/finitegame.h"

#include <cmath>

#include "foundation/gmisc.h"

NonFinitePayoff::~NonFinitePayoff() = default;

namespace {

void RequireFinite(const gArray<gNumber> &payoffs, int outcome) {
  for (int pl = payoffs.First(); pl <= payoffs.Last(); pl++) {
    const gNumber &v = payoffs[pl];
    // The precision test comes first, so an exact payoff is never judged by its conversion to
    // double.
    if (v.Precision() == precDOUBLE && !std::isfinite(v.ToDouble())) {
      throw NonFinitePayoff("Game has a payoff that is not a finite number (outcome " +
                            ToText(outcome) + ", player " + ToText(pl) +
                            "); no equilibrium can be computed");
    }
  }
}

}  // namespace

void RequireFinitePayoffs(const FullEfg &game) {
  const gArray<EFOutcome *> &outcomes = game.Outcomes();
  for (int k = outcomes.First(); k <= outcomes.Last(); k++)
    RequireFinite(outcomes[k]->Payoffs(), k);
}

void RequireFinitePayoffs(const Efg &game) {
  // The static type of *full selects the FullEfg overload, so this call does not recurse.
  if (const auto *full = dynamic_cast<const FullEfg *>(&game)) RequireFinitePayoffs(*full);
}

void RequireFinitePayoffs(const Nfg &game) {
  const gBlock<NFOutcome *> &outcomes = game.Outcomes();
  for (int k = 1; k <= outcomes.Length(); k++) {
    const gArray<gNumber> &payoffs = outcomes[k]->Payoffs();
    for (int pl = payoffs.First(); pl <= payoffs.Last(); pl++) {
      const gNumber &v = payoffs[pl];
      if (v.Precision() == precDOUBLE && !std::isfinite(v.ToDouble())) {
        throw NonFinitePayoff("Game has a payoff that is not a finite number (outcome " +
                              ToText(k) + ", player " + ToText(pl) +
                              "); no equilibrium can be computed");
      }
    }
  }
}
