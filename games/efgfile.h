#ifndef GAMES_EFGFILE_H
#define GAMES_EFGFILE_H

// Reading .efg files. The writer is FullEfg::WriteEfgFile (games/efg.h).
//
// The file, after the header "EFG 2 R" (or "EFG 2 D"):
//   file         := title-name player-list [comment-name] node-line+
//   player-list  := '{' name* '}'
//   node-line    := 'p' name player set [set-name '{' name+ '}'] outcome
//                 | 'c' name set [set-name '{' (name number)+ '}'] outcome
//                 | 't' name outcome
//   outcome      := number [name '{' number ([','] number)* '}']
// Node lines come in preorder; // and /* */ comments may stand between
// any two tokens.

#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "games/efg.h"

// Reads a game from f (from its start). Returns a new game the caller owns,
// not dirty, or null when f does not hold a valid .efg file; then nothing
// is left behind, and when reason is given it receives why, naming the
// line ("line 7: 3 payoffs for 2 players"). A syntax error also writes
// "parse error" and a line feed to gout; a wrong header and failed checks
// write nothing. Never throws for what the file holds; running out of
// memory (std::bad_alloc) passes through.
FullEfg *ReadEfgFile(gInput &f, gText *reason = nullptr);

#endif  // GAMES_EFGFILE_H
