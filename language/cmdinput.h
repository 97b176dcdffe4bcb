#ifndef LANGUAGE_CMDINPUT_H
#define LANGUAGE_CMDINPUT_H

// What the preprocessor needs of the interactive command-line input: a
// gInput that it can tell when a statement continues past a line break.
//
// OpenLevel pushes one continuation level and CloseLevel pops one; the input
// is at the start of a statement exactly when no level is open, and only
// then does it write the statement prefix before the next line it reads.
// The console's line input implements this; tests use a fake over a string.

#include "foundation/gstream.h"

class gCmdInput : public gInput {
 public:
  // Pushes a continuation level: the statement goes on past the next line
  // break.
  virtual void OpenLevel() = 0;
  // Pops one continuation level; on an empty stack raises the stack's
  // underflow error.
  virtual void CloseLevel() = 0;
};

#endif  // LANGUAGE_CMDINPUT_H
