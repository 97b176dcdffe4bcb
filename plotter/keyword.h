#ifndef PLOTTER_KEYWORD_H
#define PLOTTER_KEYWORD_H

// The section search of the data-file reader.

#include "plotter/tarvikio.h"

// The longest word that can match a keyword; longer words are skipped whole.
constexpr int kMaxKeywordWord = 199;

// Rewinds the stream and reads whitespace-separated words until one equals
// word exactly (case matters). Words inside double-quoted runs (the names
// of an embedded game text, with backslash escapes) and words longer than
// kMaxKeywordWord characters never match. Returns true, with the stream
// just behind the word and valid, only if the word was found and the
// stream is not at its end: a keyword that is the file's very last word
// counts as not found. Otherwise the stream is left invalid.
bool FindKeyword(PlotFileInput &stream, const char *word);

#endif  // PLOTTER_KEYWORD_H
