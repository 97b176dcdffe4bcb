#ifndef GAMES_EFGSTATUS_H
#define GAMES_EFGSTATUS_H

// The status object that game operations poll when they take none of their
// own (the consistency test of bases, the facts of behaviour solutions).
// The games never include the language: the interpreter installs its
// status object here at start-up, and tests install theirs. Until then it
// is a silent status that never interrupts.

#include "foundation/gstatus.h"

// The installed status object, or the silent one.
gStatus &GameStatus();
// Installs s (null puts the silent status back); returns the previous one.
gStatus *SetGameStatus(gStatus *s);

#endif  // GAMES_EFGSTATUS_H
