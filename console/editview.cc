#include "console/editview.h"

#include <algorithm>
#include <cstring>

gEditBuffer::~gEditBuffer() = default;

namespace {

bool IsControl(char c) { return c == '\n' || c == '\r' || c == '\a' || c == '\b'; }

// The number of characters a run of UTF-8 occupies: every byte but the
// continuation bytes starts one.
int CharacterCount(const char *text, size_t len) {
  int n = 0;
  for (size_t i = 0; i < len; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

CWinEditView::CWinEditView(gEditBuffer &buffer_) : buffer(buffer_) {}

CWinEditView::~CWinEditView() = default;

void CWinEditView::OnKeyDown(unsigned key, unsigned, unsigned) {
  switch (key) {
    case KeyLeft: keys += "\033[D"; break;
    case KeyUp: keys += "\033[A"; break;
    case KeyRight: keys += "\033[C"; break;
    case KeyDown: keys += "\033[B"; break;
    case KeyDelete: keys += "\033[3~"; break;
    default: break;
  }
}

void CWinEditView::OnChar(char c, unsigned repeat, unsigned) { keys.append(repeat, c); }

void CWinEditView::Type(const char *text) {
  // The key queue drops line feeds (Enter is a carriage return), so a line
  // feed that ends a line becomes the carriage return that Enter would
  // type, and the line feed of a CR LF pair goes.
  for (const char *p = text; *p; ++p) {
    if (*p == '\n' && p > text && p[-1] == '\r') continue;
    keys += *p == '\n' ? '\r' : *p;
  }
}

void CWinEditView::OnEditPaste(const char *clipboard) {
  if (clipboard) Type(clipboard);
}

void CWinEditView::OnContextMenu() {
  int start, end;
  buffer.GetSelection(start, end);
  if (start < end) selection = buffer.Text(start, end);
  Type(selection);
}

void CWinEditView::MarkAtEnd() {
  mark = buffer.Length();
  if (mark > 0 && buffer.Text(mark - 1, mark) != "\n") PutChar('\n');
}

char CWinEditView::GetKey() {
  if (gConsoleHost *host = gGetConsoleHost()) host->EndWaitCursor();
  for (;;) {
    while (head == keys.size()) {
      // Read keys are dropped in one go when the queue runs dry, so the
      // queue never holds more than what has not been read.
      keys.clear();
      head = 0;
      if (!gGetConsoleHost()) return static_cast<char>(255);
      PumpPendingMessages();
    }
    char c = keys[head++];
    if (c != '\n') return c;
  }
}

void CWinEditView::PutChar(char c) {
  switch (c) {
    case '\n':
      // A line feed always starts a new line at the very end.
      mark = buffer.Length();
      buffer.SetSelection(mark, mark);
      buffer.ScrollCaret();
      mark += buffer.ReplaceSelection("\n", 1);
      break;
    case '\r': {
      // Erases the caret's line and everything after it.
      int start = buffer.CaretLineStart();
      buffer.SetSelection(start, buffer.Length());
      buffer.ScrollCaret();
      buffer.ClearSelection();
      mark = buffer.Length();
      break;
    }
    case '\a':
      break;
    case '\b':
      // Moves back without erasing; never before the buffer's start.
      mark = std::min(mark, buffer.Length());
      if (mark > 0) --mark;
      buffer.SetSelection(mark, mark);
      buffer.ScrollCaret();
      break;
    default:
      WriteRun(&c, 1);
      break;
  }
}

void CWinEditView::WriteRun(const char *text, size_t len) {
  if (len == 0) return;
  // The buffer may have been replaced by a shorter text (File Open).
  mark = std::min(mark, buffer.Length());
  buffer.SetSelection(mark, mark + CharacterCount(text, len));
  buffer.ScrollCaret();
  mark += buffer.ReplaceSelection(text, len);
}

void CWinEditView::Write(const char *text) {
  if (text) Write(text, std::strlen(text));
}

void CWinEditView::Write(const char *text, size_t len) {
  const long L = CharacterCount(text, len);
  if (L + mark > MaxLength) {
    const int k = static_cast<int>(std::max<long>(L, MinTrim));
    buffer.SetSelection(0, k);
    buffer.ClearSelection();
    mark = std::max(mark - k, 0);
  }
  // Ordinary characters go in runs, each control character on its own: the
  // same result as writing character by character, in far fewer edits.
  size_t i = 0;
  while (i < len) {
    size_t j = i;
    while (j < len && !IsControl(text[j])) ++j;
    WriteRun(text + i, j - i);
    if (j < len) PutChar(text[j++]);
    i = j;
  }
}
