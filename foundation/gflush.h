#ifndef FOUNDATION_GFLUSH_H
#define FOUNDATION_GFLUSH_H

// Text written to gout and gerr may be held by their destination (the
// terminal keeps one statement's or line's text and writes it at once).
// gFlushOutput hands whatever is held to the process's descriptors; it is
// called before anyone else reaches those descriptors: a read of the
// standard input, a shell command or a child process. The holder installs
// its flush with gSetOutputFlush (null: nothing is held) and gets the
// previous one back.
using gOutputFlush = void (*)();
gOutputFlush gSetOutputFlush(gOutputFlush flush);
void gFlushOutput();

#endif  // FOUNDATION_GFLUSH_H
