#ifndef BUILTINS_MANUAL_H
#define BUILTINS_MANUAL_H

// Help at the console: Help and HelpVars (the machine's listings) and
// Manual, which prints a function's signatures and then its entry of the
// manual file "zem.man".
//
// The manual is read line by line, lines of any length. An entry starts
// at the line that begins, case ignored, with the name followed by "[";
// its body is the run of lines from a line beginning with "\bd" to the
// line beginning with "\ed" that closes it, blocks nesting. Each body line
// prints indented by its depth, with its mark-up rendered.

#include "foundation/gstream.h"
#include "foundation/gtext.h"

class Jorvel;

// The line with its mark-up rendered: "\bd", "\ed" and "\item" removed,
// "\tt" and "\em" removed with the character after them (just the word at
// the end of the line), then a blank left where a word was removed; each
// "$" made an apostrophe; "\verb|...|" made "...", quoted. One step on its
// first occurrence at a time, until none applies.
gText RenderManualLine(const gText &line);

// Finds the entry of name in file and writes its body to out. False when
// the file ends before the entry's header.
bool PrintManualEntry(gInput &file, const gText &name, gOutput &out);

void RegisterHelp(Jorvel *machine);
void RegisterManual(Jorvel *machine);
void RegisterHelpVars(Jorvel *machine);

#endif  // BUILTINS_MANUAL_H
