#ifndef BUILTINS_READERS_H
#define BUILTINS_READERS_H

// The readers of Read and ReadText: values of the language taken from a
// text stream.
//
// Contract of every reader: it remembers the stream position first; when it
// fails it puts the stream back there (so a failed read consumes nothing)
// and throws zemRuntimeError with its text. The one exception is
// ReadUndetermined at the end of the stream, before any value, which
// fails without going back (only white space was read).
//
// White space is the C isspace class. Texts, lists and counts of any size
// are read with no fixed buffer, and lists nested to any depth are read
// with explicit stacks.

#include "foundation/gnumber.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"

class Portion;
class ListPortion;

// True, False or Unknown as 1, 0 or 2: the word alone, so "TrueX" reads
// True and leaves the X. "End of file reached" when the stream is at its
// end, "No BOOLEAN data found" for anything else.
int ReadBoolean(gInput &in);

// A number by the stream's number extraction (an exact fraction or
// integer, or a double when a point follows). "End of file reached" when
// the stream is at its end, "No NUMBER data found" when no number stands
// at the current character.
gNumber ReadNumber(gInput &in);

// A text between double quotes, taken as it stands (no escapes). "End of
// file reached" when only white space is left or the closing quote never
// comes, "No TEXT data found" when the first character is not a quote.
gText ReadQuotedText(gInput &in);

// Reads into the elements of list, whose shape says how many values are
// read; the plain elements must all be BOOLEAN, NUMBER or TEXT values.
// braces: the list must open with "{". A list opened with "{" needs its
// "}", and every list inside it braces of its own; without braces the
// elements are separated by white space only. Texts: "End of file
// reached", "'{' expected", "Mismatched braces", and the element readers'
// own. On failure the elements may have been partly overwritten: callers
// read into a copy.
void ReadList(gInput &in, ListPortion &list, bool braces);

// A value whose type the text decides: a BOOLEAN, a NUMBER or a TEXT, in
// that order of trial, or a list in braces whose elements are read the same
// way (commas and white space both separate them). Returns a new value.
// Texts: "End of file reached", "Cannot determine data type", "Mismatching
// braces", and the list's type-mismatch error for elements of different
// types.
Portion *ReadUndetermined(gInput &in);

// Exactly n characters, white space and line ends included; the empty text
// for n <= 0. "End of file reached" when fewer are left.
gText ReadCharacters(gInput &in, long n);

// Characters up to and including the first occurrence of until; the empty
// text at once for an empty until. "End of file reached" when it never
// comes.
gText ReadUntil(gInput &in, const gText &until);

#endif  // BUILTINS_READERS_H
