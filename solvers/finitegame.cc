#include "solvers/finitegame.h"

#include <cmath>

#include "foundation/gmisc.h"

NonFinitePayoff::~NonFinitePayoff() = default;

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
