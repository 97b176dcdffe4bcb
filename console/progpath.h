#ifndef CONSOLE_PROGPATH_H
#define CONSOLE_PROGPATH_H

// The program's own path and directory, which ExePath[], the include search
// and the manual search read.

#include "foundation/gtext.h"

// The running executable as the kernel reports it; when that is not known,
// argv0 as given (the empty text for null). No length limit.
gText FindProgramPath(const char *argv0);

// The directory of a program path: the characters before its last '/'. The
// empty text, which stands for "unknown", when the path has no '/' or the
// directory would be the root: the root is never searched.
gText ProgramDirectoryOf(const gText &path);

#endif  // CONSOLE_PROGPATH_H
