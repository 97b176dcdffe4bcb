// Deletion of the games whose last value has gone.
//
// The game model's classes come with the games library; until a value can
// carry one of its games there is nothing to delete.

#include "language/portion.h"

void zemDeleteGame(void *, bool) noexcept {}

const void *zemGameElementOf(const Portion &) { return nullptr; }

bool zemGameValuesEqual(const Portion &, const Portion &) { return false; }

bool zemAssignGameValue(Portion &, const Portion &) { return false; }
