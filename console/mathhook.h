#ifndef CONSOLE_MATHHOOK_H
#define CONSOLE_MATHHOOK_H

// The console's two process-wide handlers: the report of math-library
// errors and the out-of-memory handler.

#include "foundation/gmath.h"

// Writes "%s (%8g,%8g): %s\n" with the function's name, its two arguments
// and the name of the error kind to the standard error stream, for every
// kind but underflow (a result rounded to 0, which stays 0 unreported); the
// logarithm of 0 returns -708.4. Returns 1: the error is handled.
int MathErrorHook(gMathError &error);

// The new-handler: throws gNewFailed.
[[noreturn]] void OutOfMemory();

#endif  // CONSOLE_MATHHOOK_H
