// Deletion of the games whose last value has gone.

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
