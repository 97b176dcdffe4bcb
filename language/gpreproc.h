#ifndef LANGUAGE_GPREPROC_H
#define LANGUAGE_GPREPROC_H

// gPreprocessor turns raw input into complete statements of the language.
//
// It reads from a stack of inputs: at the bottom the console's command-line
// input, above it the include files being read (top = current). It joins
// physical lines while a square bracket or a string is open or a line ends
// in a backslash, drops comments, and carries out Include[] and GetPath[].
//
// Invariants:
//  - the input, line-number and file-name stacks always have the same depth;
//  - every input but the bottom (command-line) one is owned and deleted here;
//  - continuation levels are opened on the command-line input only while it
//    is the top input, and every level a statement opens is closed again
//    before GetLine returns, so the console's statement-start flag is true
//    between statements;
//  - at most MaxIncludeDepth include files are open at once.

#include "foundation/gstack.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "language/cmdinput.h"

class gPreprocessor {
 public:
  // Include files nested deeper than this are refused, so a file that
  // includes itself stops instead of opening files without end.
  static constexpr int MaxIncludeDepth = 100;

  // cmdline is the bottom input (not owned). initial, when given, is read
  // before any input (the console passes the start-up include); a line feed
  // is added when it does not end in a line break.
  gPreprocessor(gCmdInput *cmdline, const char *initial = nullptr);
  virtual ~gPreprocessor();
  gPreprocessor(const gPreprocessor &) = delete;
  gPreprocessor &operator=(const gPreprocessor &) = delete;

  // The next complete statement; the empty text once every input has ended.
  gText GetLine();

  // True once every input, the command-line input included, has ended.
  bool AtEnd() const { return inputs.Depth() == 0; }
  // Of the statement GetLine returned last: every character read for it
  // (comments and prompt text included), the file it came from and the
  // number of its first line.
  const gText &RawText() const { return rawText; }
  const gText &FileName() const { return curFile; }
  int LineNumber() const { return curLine; }

 protected:
  // Opens a candidate include file; null when it cannot be opened. The one
  // seam through which files are read, so tests and the fuzz target can
  // serve them from memory.
  virtual gInput *OpenFile(const gText &path);

 private:
  enum IncludeError { incNone, incOpenBracket, incOpenQuote, incCloseQuote, incCloseBracket,
                      incTooDeep };

  bool TopAtEnd() const { return inputs.Peek()->AtEnd(); }
  // Reads one character (pending text first), counting line breaks of the
  // top input and appending it to the raw text. A CR LF pair of an include
  // file reads as one LF.
  char ReadChar();
  // Puts back c, the character ReadChar gave last, to be read again; it
  // leaves the raw text and the line count as they were before.
  void UnreadChar(char c);

  void OpenLevel();
  void CloseLevel();

  // Reads until the statement is complete or a backslash ends a line.
  void ReadSegment(gText &line);
  // Acts on the character just appended to line.
  void Process(gText &line);
  void ReadString(gText &line);
  // Drops a // comment; returns the line break that ended it (NUL at the
  // end of input).
  char SkipLineComment();
  void SkipBlockComment();
  void IncludeCommand(gText &line);
  // Skips blanks; returns the first other character (NUL at the end).
  char SkipBlanks();
  gInput *SearchInclude(const gText &name, gText &path);

  gCmdInput *cmdline;
  // const-qualified Peek is not offered by gStack, hence mutable.
  mutable gStack<gInput *> inputs;
  gStack<int> lines;
  gStack<gText> files;
  gText rawText;
  gText curFile;
  int curLine;
  gText pending;
  bool lastFromPending = false;

  // State of the statement being read.
  int depth = 0;
  int levels = 0;        // continuation levels this statement holds open
  bool ended = false;    // an include command ended the statement
  IncludeError includeError = incNone;
  gText errorName;       // the file of a refused include
};

#endif  // LANGUAGE_GPREPROC_H
