#ifndef TESTS_SUPPORT_LANGUAGE_TESTREGISTRY_H
#define TESTS_SUPPORT_LANGUAGE_TESTREGISTRY_H

// The built-ins of a machine in the language's own tests and fuzz target:
// the start-up print settings and a handful of functions over small
// handlers (Plus over NUMBER, Print), so that the core runs without the
// built-in libraries.

#include "language/builtinreg.h"

zemRegistrations LanguageTestBuiltins();

#endif  // TESTS_SUPPORT_LANGUAGE_TESTREGISTRY_H
