#include "console/cmdline.h"

#include "foundation/gflush.h"

#include <cctype>
#include <cstring>

gLineSource::~gLineSource() = default;

// ---------------------------------------------------------------- lines

gFileLineSource::gFileLineSource(FILE *file_) : file(file_) {}

bool gFileLineSource::ReadLine(std::string &line) {
  line.clear();
  if (atEnd || !file) return false;
  // Whoever feeds the lines may wait for the answer to the last one.
  gFlushOutput();
  int c = std::getc(file);
  if (afterCR && c == '\n') c = std::getc(file);
  afterCR = false;
  if (c == EOF) {
    atEnd = true;
    return false;
  }
  for (; c != EOF; c = std::getc(file)) {
    if (c == '\n') return true;
    if (c == '\r') {
      // Whether an LF follows is decided at the next read, so that an
      // interactive pipe is not kept waiting for a byte after the CR.
      afterCR = true;
      return true;
    }
    if (c != '\0') line += static_cast<char>(c);
  }
  // A last line without a line end is still a line; the end comes next.
  atEnd = true;
  return true;
}

// ---------------------------------------------------------------- input

namespace {

constexpr char EndKey = static_cast<char>(255);

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Format(const char *format, int a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

std::string Format(const char *format, int a, int b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// Matches "ZEM", optional white space, an optional sign and digits, then
// ":=" at text[i]; returns the position after ":=", or -1. This is the
// pattern "ZEM%d:=" of a scan, without a scan's overflow on long digit runs.
long MatchPrefix(const char *text, long i) {
  if (std::strncmp(text + i, "ZEM", 3) != 0) return -1;
  i += 3;
  while (IsSpace(text[i])) ++i;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
  while (std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (text[i] != ':' || text[i + 1] != '=') return -1;
  return i + 2;
}

// UTF-8: a typed letter outside ASCII comes as a lead byte and one to three
// continuation bytes, and the line edits it as one character. The cursor is
// a byte position that always stands at a character's start; the echo
// counts characters, as the console does.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The number of bytes of the character that lead starts; 0 for a byte that
// starts none (a continuation byte, or a lead of no valid character).
int SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The number of characters in s[from..to).
long Characters(const std::string &s, size_t from, size_t to) {
  long n = 0;
  for (size_t i = from; i < to && i < s.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

long Characters(const std::string &s, size_t from = 0) { return Characters(s, from, s.size()); }

// The start of the character after, or before, the one at position c.
size_t NextCharacter(const std::string &s, size_t c) {
  do ++c; while (c < s.size() && IsContinuation(static_cast<unsigned char>(s[c])));
  return c;
}

size_t PreviousCharacter(const std::string &s, size_t c) {
  do --c; while (c > 0 && IsContinuation(static_cast<unsigned char>(s[c])));
  return c;
}

}  // namespace

gCmdLineInput::ReadFailed::~ReadFailed() = default;

gText gCmdLineInput::ReadFailed::Message() const { return "Read failed in gCmdLineInput"; }

gCmdLineInput::gCmdLineInput(int historyLength_, gOutput &echo_)
    : historyLength(historyLength_), echo(echo_) {}

gCmdLineInput::~gCmdLineInput() = default;

void gCmdLineInput::SetKeySource(gKeySource *keys_) {
  keys = keys_;
  if (keys) lines = nullptr;
}

void gCmdLineInput::SetLineSource(gLineSource *lines_) {
  lines = lines_;
  if (lines) keys = nullptr;
}

void gCmdLineInput::OpenLevel() {
  levels.Push(false);
  atStatementStart = levels.Depth() == 0;
}

void gCmdLineInput::CloseLevel() {
  // On an empty stack Pop throws and leaves the stack empty: the input is
  // still at a statement's start.
  levels.Pop();
  atStatementStart = levels.Depth() == 0;
}

std::string gCmdLineInput::NextPrefix() {
  if (!atStatementStart) return std::string();
  const int n = ++statementCount;
  if (n < historyLength) return Format("ZEM%d:= << ", n);
  return Format("ZEM%d:=; ZEM%d:= << ", n - historyLength, n);
}

void gCmdLineInput::GetLine() {
  if (head < pending.size()) return;
  pending.clear();
  head = 0;
  // Once the input has ended no key will come: a read then finds nothing
  // instead of waiting for ever.
  if (atEnd) return;
  std::string line = NextPrefix();
  Write(line);
  if (lines) {
    std::string text;
    if (lines->ReadLine(text)) {
      Write(text);
      line += text;
    } else {
      atEnd = true;
    }
  } else if (keys) {
    EditLine(line);
  } else {
    atEnd = true;
  }
  EndLine(line);
}

void gCmdLineInput::EndLine(const std::string &line) {
  history.Append(gText(line.c_str()));
  pending = line;
  pending += '\n';
  head = 0;
  echo << '\n';
  while (history.Length() > historyLength) history.Remove(1);
}

void gCmdLineInput::Backspaces(long n) {
  if (n > 0) Write(std::string(static_cast<size_t>(n), '\b'));
}

int gCmdLineInput::ReadEscape() {
  if (keys->GetKey() != '[') return 0;
  switch (keys->GetKey()) {
    case 'A': return 1;
    case 'B': return 2;
    case 'C': return 4;
    case 'D': return 3;
    case '3': return keys->GetKey() == '~' ? 5 : 0;
    default: return 0;
  }
}

// The line being edited: the text (with the prefix), the cursor at the
// start of a character, the history position (history.Length() + 1 is just
// past the newest entry) and the line as typed before moving into the
// history. A key read while a UTF-8 letter was expected that does not
// belong to it is kept as the lookahead: the letter is dropped and the key
// taken as the next one.
struct gCmdLineInput::EditState {
  std::string &line;
  size_t c;
  std::string saved;
  long h;
  int lookahead = -1;
};

void gCmdLineInput::EraseShown(const EditState &e) {
  Backspaces(Characters(e.line, 0, e.c));
  Write(std::string(static_cast<size_t>(Characters(e.line)), ' '));
  Backspaces(Characters(e.line));
}

void gCmdLineInput::RedrawRest(const EditState &e) {
  Write(e.line.substr(e.c) + ' ');
  Backspaces(Characters(e.line, e.c) + 1);
}

char gCmdLineInput::NextEditKey(EditState &e) {
  if (e.lookahead >= 0) {
    const char key = static_cast<char>(e.lookahead);
    e.lookahead = -1;
    return key;
  }
  return keys->GetKey();
}

void gCmdLineInput::DeleteBack(EditState &e) {
  if (e.c > 0) {
    const size_t before = PreviousCharacter(e.line, e.c);
    e.line.erase(before, e.c - before);
    e.c = before;
    echo << '\b';
    RedrawRest(e);
  }
}

void gCmdLineInput::EditEscape(EditState &e) {
  std::string &line = e.line;
  size_t &c = e.c;
  switch (ReadEscape()) {
    case 3:
      if (c > 0) {
        c = PreviousCharacter(line, c);
        echo << '\b';
      } else {
        Beep();
      }
      break;
    case 4:
      if (c < line.size()) {
        const size_t after = NextCharacter(line, c);
        Write(line.substr(c, after - c));
        c = after;
      } else {
        Beep();
      }
      break;
    case 5:
      if (c < line.size()) {
        line.erase(c, NextCharacter(line, c) - c);
        RedrawRest(e);
      } else {
        Beep();
      }
      break;
    case 1:
      HistoryUp(e);
      break;
    case 2:
      HistoryDown(e);
      break;
    default:
      Beep();
      break;
  }
}

void gCmdLineInput::HistoryUp(EditState &e) {
  if (e.h <= 1) {
    Beep();
  } else {
    EraseShown(e);
    if (e.h == history.Length() + 1) e.saved = e.line;
    --e.h;
    e.line = Renumber(history[static_cast<int>(e.h)]);
    e.c = e.line.size();
    Write(e.line);
  }
}

void gCmdLineInput::HistoryDown(EditState &e) {
  if (e.h >= history.Length() + 1) {
    Beep();
  } else {
    EraseShown(e);
    ++e.h;
    e.line = e.h <= history.Length() ? Renumber(history[static_cast<int>(e.h)]) : e.saved;
    e.c = e.line.size();
    Write(e.line);
  }
}

void gCmdLineInput::InsertLetter(EditState &e, char key) {
  const unsigned char k = static_cast<unsigned char>(key);
  std::string letter(1, key);
  for (int more = SequenceLength(k) - 1; more > 0; --more) {
    const char next = keys->GetKey();
    if (!IsContinuation(static_cast<unsigned char>(next))) {
      e.lookahead = static_cast<unsigned char>(next);
      letter.clear();
      break;
    }
    letter += next;
  }
  if (letter.empty()) return;
  e.line.insert(e.c, letter);
  Write(e.line.substr(e.c));
  e.c += letter.size();
  Backspaces(Characters(e.line, e.c));
}

void gCmdLineInput::EditLine(std::string &line) {
  EditState e{line, line.size(), std::string(), history.Length() + 1};
  for (;;) {
    const char key = NextEditKey(e);
    const unsigned char k = static_cast<unsigned char>(key);
    if (k == 13 || k == 10) return;
    if (k == 255) {
      atEnd = true;
      return;
    }
    if (k == 8 || k == 127) {
      DeleteBack(e);
    } else if (k == 18) {
      Write("^R\n");
      Write(line);
      e.c = line.size();
    } else if (k == 27) {
      EditEscape(e);
    } else if ((k >= 32 && k <= 126) || SequenceLength(k) > 0) {
      InsertLetter(e, key);
    }
  }
}

std::string gCmdLineInput::Renumber(const gText &entry) const {
  const char *text = entry;
  long after = MatchPrefix(text, 0);
  if (after < 0) return std::string(text);
  // A double prefix: "ZEM<a>:=; ZEM<b>:=" keeps the text after the second.
  if (text[after] == ';') {
    long i = after + 1;
    while (IsSpace(text[i])) ++i;
    long second = MatchPrefix(text, i);
    if (second >= 0) after = second;
  }
  const int n = statementCount;
  // The double form whenever the count has reached the history length, so
  // that a recalled line also unassigns the variable that left the window.
  std::string line = n < historyLength ? Format("ZEM%d:=", n)
                                       : Format("ZEM%d:=; ZEM%d:=", n - historyLength, n);
  line += text + after;
  return line;
}

// ---------------------------------------------------------------- reads

gInput &gCmdLineInput::operator>>(char &c) {
  GetLine();
  if (head < pending.size()) {
    c = pending[head++];
  } else {
    c = EndKey;
  }
  return *this;
}

bool gCmdLineInput::GetChar(char &c) {
  *this >> c;
  return !AtEnd();
}

void gCmdLineInput::UngetChar(char c) {
  if (head > 0) {
    pending[--head] = c;
  } else {
    pending.insert(pending.begin(), c);
  }
}

bool gCmdLineInput::SkipSpace() {
  for (;;) {
    GetLine();
    if (head >= pending.size()) return false;
    while (head < pending.size() && IsSpace(pending[head])) ++head;
    if (head < pending.size()) return true;
  }
}

template <class T>
void gCmdLineInput::Scan(T &x) {
  if (!SkipSpace()) throw ReadFailed();
  gStringInput scan(gText(pending.c_str() + head));
  try {
    scan >> x;
  } catch (const gException &) {
    throw ReadFailed();
  }
  head += static_cast<size_t>(scan.Position());
}

gInput &gCmdLineInput::operator>>(int &x) {
  Scan(x);
  return *this;
}

gInput &gCmdLineInput::operator>>(unsigned int &x) {
  Scan(x);
  return *this;
}

gInput &gCmdLineInput::operator>>(long &x) {
  Scan(x);
  return *this;
}

gInput &gCmdLineInput::operator>>(double &x) {
  Scan(x);
  return *this;
}

gInput &gCmdLineInput::operator>>(float &x) {
  Scan(x);
  return *this;
}

gInput &gCmdLineInput::ReadWord(char *buf, size_t size) {
  if (!SkipSpace()) throw ReadFailed();
  size_t n = 0;
  while (head < pending.size() && !IsSpace(pending[head])) {
    if (buf && n + 1 < size) buf[n++] = pending[head];
    ++head;
  }
  if (buf && size > 0) buf[n] = '\0';
  return *this;
}
