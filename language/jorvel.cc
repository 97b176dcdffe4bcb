#include "language/jorvel.h"

#include "foundation/ghash.h"

int &Jorvel::GameRefCount(void *game) {
  static RefCountHashTable<void *> *const counts = new RefCountHashTable<void *>;
  if (!counts->IsDefined(game)) counts->Define(game, 0);
  return (*counts)(game);
}
