#ifndef PLOTTER_PLOTASSERT_H
#define PLOTTER_PLOTASSERT_H

// The plotter's contract checks. The plotter has no exceptions: a broken
// contract is a programming error, reported with its condition and source
// file, and ends the program. The checks stay active in every build (they do
// not depend on NDEBUG); every input a user can get wrong is checked, and
// reported in words, before it can reach one of them.

// Prints "Assertion failed: <condition>, file <file>, line <line>" on the
// standard error stream and aborts. Never returns.
[[noreturn]] void PlotAssertFailed(const char *condition, const char *file, int line);

#define PLOT_ASSERT(cond) \
  ((cond) ? static_cast<void>(0) : PlotAssertFailed(#cond, PLOT_ASSERT_FILE, __LINE__))

// The file's name without its directory and extension ("gblock"), as the
// messages name it.
#define PLOT_ASSERT_FILE PlotAssertFileName(__FILE__)

const char *PlotAssertFileName(const char *path);

#endif  // PLOTTER_PLOTASSERT_H
