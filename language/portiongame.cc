// The hooks between the values and the game model: deleting the games whose
// last value has gone, and the element kinds of list searches, equality and
// assignment.

#include "foundation/garray.h"
#include "games/efg.h"
#include "games/nfg.h"
#include "language/portion.h"

void zemDeleteGame(void *game, bool isEfg) noexcept {
  if (isEfg)
    delete static_cast<Efg *>(game);
  else
    delete static_cast<Nfg *>(game);
}

const void *zemGameElementOf(const Portion &) { return nullptr; }

bool zemGameValuesEqual(const Portion &, const Portion &) { return false; }

bool zemAssignGameValue(Portion &, const Portion &) { return false; }
