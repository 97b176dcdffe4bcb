#ifndef CONSOLE_MAIN_ZEMBUILTINS_H
#define CONSOLE_MAIN_ZEMBUILTINS_H

// The built-in libraries of zem, as its programs hand them to the machine
// and as the tests that need the machine as zem builds it take them.

#include "language/builtinreg.h"

// The registrations in start-up order: general, list and text (builtins/),
// normal form, extensive form (gamefuncs/), solver (solverfuncs/), profile
// and solution (gamefuncs/). The list lives as long as the program.
zemRegistrations ZemBuiltins();

#endif  // CONSOLE_MAIN_ZEMBUILTINS_H
