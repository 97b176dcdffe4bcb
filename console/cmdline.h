#ifndef CONSOLE_CMDLINE_H
#define CONSOLE_CMDLINE_H

// gCmdLineInput: the input stream from which the preprocessor reads what the
// user types, one edited line at a time, with a history of earlier lines.
//
// Every statement begins with a numbered prefix, "ZEM<n>:= << ", that
// becomes part of the line: the statement prints its value and assigns it to
// the history variable ZEM<n>. Once n reaches the history length the prefix
// is "ZEM<n-h>:=; ZEM<n>:= << ", which also unassigns the history variable
// that left the window of the last h statements. Continuation lines of an
// unfinished statement get no prefix.
//
// Lines come from one of two sources:
//  - key mode: a gKeySource (the console view, the terminal); keys edit the
//    line (cursor movement, backspace, delete, history recall with the up
//    and down arrows) and every edit is echoed with plain characters and
//    backspaces, which the console interprets; printable ASCII and letters
//    typed as UTF-8 are inserted, a UTF-8 letter moved over, deleted and
//    echoed as one character, other keys ignored;
//  - line mode: a gLineSource (a script on a pipe or in a file); each line
//    is taken as it stands and echoed after its prefix.
// Both keep the same history, prefixes and pending text.
//
// Invariants: atStatementStart == (levels.Depth() == 0); the history holds
// at most historyLength entries, oldest first, each as typed including its
// prefix; pending[head..] is the unread rest of the current line and ends
// in a newline unless it is empty; atEnd, once set, stays set.

#include <cstdio>
#include <string>

#include "console/consolehost.h"
#include "foundation/glist.h"
#include "foundation/gstack.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "language/cmdinput.h"

// A source of whole lines.
class gLineSource {
 public:
  gLineSource() = default;
  gLineSource(const gLineSource &) = delete;
  gLineSource &operator=(const gLineSource &) = delete;
  virtual ~gLineSource();

  // Reads the next line, without its line end, into line. Returns false at
  // the end of input, with line empty.
  virtual bool ReadLine(std::string &line) = 0;
};

// The lines of a C stream, which it does not own. A line ends at LF, CR LF
// or a lone CR; the end of the stream ends a last line that has no line
// end. NUL bytes are dropped; every other byte is kept.
class gFileLineSource : public gLineSource {
 public:
  explicit gFileLineSource(FILE *file);
  bool ReadLine(std::string &line) override;

 private:
  FILE *file;
  bool afterCR = false;  // the last line ended in CR: an LF next belongs to it
  bool atEnd = false;
};

class gCmdLineInput : public gCmdInput {
 public:
  // A typed read (a number, a word) whose text is not a value of its type.
  class ReadFailed : public gException {
   public:
    ~ReadFailed() override;
    gText Message() const override;  // "Read failed in gCmdLineInput"
  };

  // Empty history, statement count 0, nothing pending, not at the end, at
  // a statement's start. Echo goes to echo. Until a source is set the input
  // is at its end as soon as a line is wanted.
  explicit gCmdLineInput(int historyLength, gOutput &echo = gout);
  ~gCmdLineInput() override;

  // Lines are typed with keys from keys (null: no source).
  void SetKeySource(gKeySource *keys);
  // Lines are taken whole from lines (null: no source).
  void SetLineSource(gLineSource *lines);

  // Every read refills the pending text with a new line when it is empty.
  // The number and word reads skip white space, lines included, and throw
  // ReadFailed when the text there is not a value of their type or the
  // input has ended.
  gInput &operator>>(int &x) override;
  gInput &operator>>(unsigned int &x) override;
  gInput &operator>>(long &x) override;
  // At the end of input c receives the end key, code 255.
  gInput &operator>>(char &c) override;
  gInput &operator>>(double &x) override;
  gInput &operator>>(float &x) override;
  gInput &ReadWord(char *buf, size_t size) override;
  // operator>>(char &), then whether the input is not at its end.
  bool GetChar(char &c) override;
  // c is read next.
  void UngetChar(char c) override;
  bool AtEnd() const override { return atEnd; }
  // There are no positions: Seek and SetPosition do nothing, Position is 0.
  void Seek(long) override {}
  long Position() const override { return 0; }
  void SetPosition(long) override {}
  virtual bool HasInput() const { return !AtEnd(); }

  // Opens or closes one continuation level; CloseLevel on none raises the
  // stack's underflow error ("gStack underflow error").
  void OpenLevel() override;
  void CloseLevel() override;

  const gList<gText> &History() const { return history; }
  int HistoryLength() const { return historyLength; }
  int StatementCount() const { return statementCount; }

 private:
  // Reads one line into the pending text, unless text is pending.
  void GetLine();
  // The prefix of the next line; counts a new statement when at its start.
  std::string NextPrefix();
  // Edits line (which holds the prefix) with keys until a key ends it.
  void EditLine(std::string &line);
  // The steps of EditLine, on the line being edited.
  struct EditState;
  // The lookahead key if there is one, else the next key.
  char NextEditKey(EditState &e);
  // Backspace: removes the character before the cursor.
  void DeleteBack(EditState &e);
  // An escape sequence: cursor moves, delete, or a move in the history.
  void EditEscape(EditState &e);
  // Up and down: the older or newer history entry, or the line as typed.
  void HistoryUp(EditState &e);
  void HistoryDown(EditState &e);
  // A printable key or the first byte of a UTF-8 letter: inserts the
  // letter at the cursor, or keeps a stray key as the lookahead.
  void InsertLetter(EditState &e, char key);
  // Blanks the displayed line and puts the mark at its start.
  void EraseShown(const EditState &e);
  // Writes the line from the cursor and a blank (over a removed
  // character), then moves the mark back to the cursor.
  void RedrawRest(const EditState &e);
  void Beep() { echo << '\a'; }
  // Decodes the escape sequence after an escape key: 0 unknown, 1 up,
  // 2 down, 3 left, 4 right, 5 delete.
  int ReadEscape();
  // A history entry with its prefix set to the current statement number.
  std::string Renumber(const gText &entry) const;
  // Ends the line: history, pending text, the echoed line feed.
  void EndLine(const std::string &line);
  // Skips white space in the pending text, reading lines as needed; false
  // when the input ended first.
  bool SkipSpace();
  // Scans one value of the typed reads from the pending text with the
  // foundation's string scanner and drops what it consumed.
  template <class T>
  void Scan(T &x);
  void Write(const std::string &s) { echo << s.c_str(); }
  void Backspaces(long n);

  gList<gText> history;
  int historyLength;
  int statementCount = 0;
  std::string pending;
  size_t head = 0;
  bool atEnd = false;
  bool atStatementStart = true;
  gStack<bool> levels{10};
  gOutput &echo;
  gKeySource *keys = nullptr;
  gLineSource *lines = nullptr;
};

#endif  // CONSOLE_CMDLINE_H
