#ifndef LANGUAGE_PROGDIR_H
#define LANGUAGE_PROGDIR_H

// The directory of the running program, as the console learns it from the
// program's own path at start-up. The include search of the preprocessor
// and the manual search look there last. Unknown (null) until set.

#include "foundation/gtext.h"

// Stores dir as the program directory; a null or empty dir makes it unknown
// again. Longer texts are kept whole (no fixed-size buffer).
void SetProgramDirectory(const char *dir);

// The program directory, or null when it is unknown.
const char *ProgramDirectory();

#endif  // LANGUAGE_PROGDIR_H
