/*
 * Finds a section heading by scanning the stream from its start, one character at a time, and
 * comparing whole words while following double quotes across blanks.
 */
#include "plotter/keyword.h"

#include <cstring>
#include <string>

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

bool FindKeyword(PlotFileInput &stream, const char *word) {
  stream.Seek(0);
  const std::size_t want = std::strlen(word);
  // Quote state runs across words: a quoted name may hold blanks.
  bool in_quote = false, escape = false;
  std::string got;
  char c = 0;
  bool more = stream.GetChar(c);
  for (;;) {
    while (more && IsSpace(c)) more = stream.GetChar(c);
    if (!more) break;
    got.clear();
    // A word that starts inside quotes, or has a quote in it, cannot match: none of the words in
    // "a Game: b" would, with those quotes in the file.
    bool candidate = !in_quote, fits = true;
    while (more && !IsSpace(c)) {
      if (in_quote) {
        candidate = false;
        if (escape) {
          escape = false;
        } else if (c == '\\') {
          escape = true;
        } else if (c == '"') {
          in_quote = false;
        }
      } else if (c == '"') {
        in_quote = true;
        candidate = false;
      }
      // An overlong word is still consumed to its end, so that its tail is not taken for a new
      // word and its quotes still count.
      if (got.size() < static_cast<std::size_t>(kMaxKeywordWord)) {
        got += c;
      } else {
        fits = false;
      }
      more = stream.GetChar(c);
    }
    if (candidate && fits && got.size() == want && got == word) {
      if (!more) break;  // the last word of the file
      stream.UngetChar(c);
      stream.MarkValid(true);
      return true;
    }
  }
  stream.MarkValid(false);
  return false;
}
