#ifndef SOLVERS_WHOLEGAME_H
#define SOLVERS_WHOLEGAME_H

// A profile on a support spread over the whole game: one entry per
// strategy (normal form) or per action of the personal sets (extensive
// form), in player, set and action order, 0 where the support leaves a
// strategy or action out. This is the order of the data lines of the
// plotter file and of the solutions' Equals.

#include "foundation/gvector.h"
#include "games/behav.h"
#include "games/mixed.h"

gVector<double> WholeGameProbabilities(const Nfg &game, const MixedProfile<double> &p);
gVector<double> WholeGameProbabilities(const FullEfg &game, const BehavProfile<double> &p);

#endif  // SOLVERS_WHOLEGAME_H
