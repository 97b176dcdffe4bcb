#ifndef LANGUAGE_ZEMPARSE_H
#define LANGUAGE_ZEMPARSE_H

// The statement driver: parses one complete statement into an expression
// tree and runs it on the machine.
//
// The grammar is hand-written: precedence climbing for the operator levels,
// recursive descent for special forms, calls, lists and signatures. Every
// node under construction is held by an owner, so a failure at any point
// frees everything built so far. Trees deeper than zemMaxNesting (and
// constructs nested deeper) are refused with "parser stack overflow", so
// that parsing, evaluating and deleting any accepted tree stays within the
// machine stack; a flat sequence of statements joined by ";" is no nesting.
//
// Errors never leave Parse except the quit exception zemQuitOccurred:
// parse errors go to gerr as one line per statement; run-time errors go to
// gout after "ERROR: " (zemRuntimeError) or "EXCEPTION: " (any other).

#include "foundation/gtext.h"

class zemExpression;

constexpr int zemMaxNesting = 1000;

// Parses text (whose first line is number line of file; raw is the text as
// read, comments included) and, when the grammar accepts it, executes it.
// Returns 0 when text holds nothing but white space, 1 otherwise.
int Parse(const gText &text, const gText &file, int line, const gText &raw);

// Evaluates the tree of the statement being parsed, reports its errors and
// resets the global status object; called by Parse only.
void Execute();

// Parses text into a tree without running it: the tree (owned by the
// caller), or null after a failure has been reported. Defaults of function
// definitions are evaluated, as for Parse.
zemExpression *ParseOnly(const gText &text, const gText &file, int line, const gText &raw);

#endif  // LANGUAGE_ZEMPARSE_H
