#ifndef CONSOLE_EDITVIEW_H
#define CONSOLE_EDITVIEW_H

// CWinEditView: the console view's behaviour, over an edit buffer that the
// host provides (a text control of the window toolkit; a string in tests).
//
// The view has two roles that never touch each other's data:
//  - input: keys, pasted text and re-typed selections go into the key
//    queue, never into the buffer; GetKey hands them out one at a time,
//    pumping the host's events while the queue is empty;
//  - output: the console's text is written at the output mark, with
//    carriage return, line feed, bell and backspace interpreted the way a
//    terminal would, and the buffer is trimmed from the front so that it
//    stays below about MaxLength characters.
//
// Invariants: 0 <= mark <= buffer length after every write (the buffer's
// own edits keep the mark within range because the view is its only
// writer); the key queue never hands out a line feed. Buffer positions
// count the buffer's characters; a line end in the buffer is one LF.

#include <cstddef>
#include <string>

#include "console/consolehost.h"
#include "foundation/gtext.h"

// What the view needs of an edit control.
class gEditBuffer {
 public:
  gEditBuffer() = default;
  gEditBuffer(const gEditBuffer &) = delete;
  gEditBuffer &operator=(const gEditBuffer &) = delete;
  virtual ~gEditBuffer();

  // The number of characters held.
  virtual int Length() const = 0;
  // Selects the characters start..end-1, both clamped to 0..Length(); the
  // caret goes to end. start == end is an empty selection (just the caret).
  virtual void SetSelection(int start, int end) = 0;
  // The current selection, start <= end.
  virtual void GetSelection(int &start, int &end) const = 0;
  // The text of the characters start..end-1, as UTF-8.
  virtual gText Text(int start, int end) const = 0;
  // Replaces the selection with the len bytes of UTF-8 at text; returns the
  // number of characters inserted. The caret goes after them.
  virtual int ReplaceSelection(const char *text, size_t len) = 0;
  // Deletes the selected characters.
  virtual void ClearSelection() = 0;
  // The position of the first character of the caret's line.
  virtual int CaretLineStart() const = 0;
  // Scrolls the caret into view.
  virtual void ScrollCaret() = 0;
};

class CWinEditView : public gKeySource, public gConsoleSink {
 public:
  // The keys that OnKeyDown turns into escape sequences, by their key codes.
  enum Key { KeyLeft = 0x25, KeyUp = 0x26, KeyRight = 0x27, KeyDown = 0x28,
             KeyDelete = 0x2E };
  // Above this length a write trims the buffer from the front ...
  static constexpr int MaxLength = 10000;
  // ... by at least this many characters.
  static constexpr int MinTrim = 1000;

  // A view over buffer, which must outlive it. Mark 0, empty queue, no
  // remembered selection.
  explicit CWinEditView(gEditBuffer &buffer);
  ~CWinEditView() override;

  // Queues the escape sequence of an arrow key or Delete, once whatever the
  // repeat count; other keys queue nothing.
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
  // Queues c, repeat times.
  void OnChar(char c, unsigned repeat, unsigned flags);
  // Queues the clipboard's text (a middle-click's primary selection goes
  // the same way), each of its line ends, LF, CR LF or CR, as one carriage
  // return: every line of a paste is typed as a line of its own. Null (no
  // clipboard, or no text on it) queues nothing.
  void OnEditPaste(const char *clipboard);
  // Re-types the selection, line ends as in a paste: a non-empty selection
  // is remembered, and the remembered text (empty before any) is queued.
  void OnContextMenu();
  // Puts the mark at the end of the buffer's text, on a line of its own:
  // output follows a text that was shown before it (a file given at
  // start-up) instead of overwriting it.
  void MarkAtEnd();

  // The next key: ends the wait cursor, then pumps the host's events until
  // the queue holds a key; line feeds are dropped.
  char GetKey() override;
  // Writes one character at the mark, interpreting LF, CR, BEL and BS.
  void PutChar(char c);
  // Writes a text at the mark, after trimming the buffer.
  void Write(const char *text);
  void Write(const char *text, size_t len);
  // The sink's write: both channels go to the one buffer.
  void Write(gConsoleChannel, const char *text, size_t len) override { Write(text, len); }

  int Mark() const { return mark; }
  // The keys not yet read, oldest first.
  const std::string &Queue() const { return keys; }

 private:
  // Writes a run of ordinary characters at the mark, overwriting as many
  // characters as it holds.
  void WriteRun(const char *text, size_t len);
  // Queues text as typed, its line ends as carriage returns.
  void Type(const char *text);

  gEditBuffer &buffer;
  gText selection;
  int mark = 0;
  std::string keys;
  size_t head = 0;  // keys[0..head) have been read
};

#endif  // CONSOLE_EDITVIEW_H
