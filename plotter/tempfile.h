#ifndef PLOTTER_TEMPFILE_H
#define PLOTTER_TEMPFILE_H

// Files that are replaced only when their new contents are complete: the
// new text goes to a temporary file beside the target, which takes the
// target's place in one step at the end. A run that fails midway, or is
// refused, leaves the old file as it was.

#include <cstdio>
#include <string>

// A fresh file, created exclusively in the directory of path and opened
// for writing; its name in *name. It takes the mode of the file it will
// replace, or that of a new file (0666 less the umask) when path does not
// exist yet. Null, with nothing created, when it cannot be made.
std::FILE *CreateTempBeside(const std::string &path, std::string *name);

// Puts the complete, closed temporary file temp in place of path: renamed
// over it, or copied byte for byte where a rename cannot. temp is gone
// afterwards in either case. False when neither worked.
bool ReplaceWithTemp(const std::string &temp, const std::string &path);

#endif  // PLOTTER_TEMPFILE_H
