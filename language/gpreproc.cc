#include "language/gpreproc.h"

#include <memory>

#include "foundation/gmisc.h"
#include "foundation/gsystem.h"
#include "language/progdir.h"

namespace {

bool EndsWith(const gText &line, const char *suffix) {
  const int n = static_cast<int>(std::char_traits<char>::length(suffix));
  return line.Length() >= n && line.Right(n) == suffix;
}

bool EndsWith(const gText &line, char c) {
  return line.Length() > 0 && line[line.Length() - 1] == c;
}

void DropLast(gText &line, int n) { line = line.Left(line.Length() - n); }

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

const char *IncludeErrorText(int error) {
  switch (error) {
    case 1: return "Include[] syntax error; opening '[' not found";
    case 2: return "Include[] syntax error; opening '\"' not found";
    case 3: return "Include[] syntax error; closing '\"' not found";
    case 4: return "Include[] syntax error; closing ']' not found";
    default: return "";
  }
}

}  // namespace

gPreprocessor::gPreprocessor(gCmdInput *cmd, const char *initial)
    : cmdline(cmd), inputs(10), lines(10), files(10), curFile("console"), curLine(1),
      pending(initial) {
  if (pending.Length() > 0 && !IsLineBreak(pending[pending.Length() - 1])) pending += '\n';
  inputs.Push(cmdline);
  lines.Push(1);
  files.Push("console");
}

gPreprocessor::~gPreprocessor() {
  while (inputs.Depth() > 0) {
    gInput *in = inputs.Pop();
    if (in != cmdline) delete in;
  }
}

gInput *gPreprocessor::OpenFile(const gText &path) {
  try {
    return new gFileInput(path);
  } catch (gFileInput::OpenFailed &) {
    return nullptr;
  }
}

// NUL bytes are dropped here: no text of the language can hold one.
char gPreprocessor::ReadChar() {
  char c;
  lastFromPending = pending.Length() > 0;
  if (lastFromPending) {
    c = pending[0];
    pending.Remove(0);
  } else {
    gInput *in = inputs.Peek();
    do {
      if (!in->GetChar(c)) return '\0';
    } while (c == '\0');
    if (c == '\r' && in != cmdline) {
      // A file saved with CR LF line ends reads like its LF twin.
      char next;
      if (in->GetChar(next)) {
        if (next == '\n')
          c = '\n';
        else
          in->UngetChar(next);
      }
    }
    if (IsLineBreak(c)) ++lines.Peek();
  }
  rawText += c;
  return c;
}

void gPreprocessor::UnreadChar(char c) {
  if (c == '\0') return;
  if (lastFromPending) {
    pending.Insert(c, 0);
  } else {
    inputs.Peek()->UngetChar(c);
    if (IsLineBreak(c)) --lines.Peek();
  }
  if (rawText.Length() > 0) DropLast(rawText, 1);
}

void gPreprocessor::OpenLevel() {
  if (inputs.Peek() != cmdline) return;
  cmdline->OpenLevel();
  ++levels;
}

void gPreprocessor::CloseLevel() {
  if (inputs.Peek() != cmdline || levels == 0) return;
  cmdline->CloseLevel();
  --levels;
}

gText gPreprocessor::GetLine() {
  rawText = "";
  if (inputs.Depth() == 0) return "";
  curFile = files.Peek();
  curLine = lines.Peek();

  depth = 0;
  levels = 0;
  ended = false;
  includeError = incNone;
  bool backslashOpen = false;
  gText line = "\\";
  while (EndsWith(line, '\\') && includeError == incNone && !ended) {
    DropLast(line, 1);
    ReadSegment(line);
    if (EndsWith(line, '\\') && !backslashOpen && !ended) {
      OpenLevel();
      backslashOpen = true;
    }
  }

  if (includeError == incTooDeep) {
    gerr << "ZEM Error: Include[] nesting too deep; \"" << errorName << "\" not included\n";
  } else if (includeError != incNone) {
    gerr << "ZEM Error: " << IncludeErrorText(includeError) << "\n";
  }
  // Whatever this statement opened and left open (a bracket around an
  // Include, a string the input ended in) is closed, so the console writes
  // its prefix again for the next statement.
  while (levels > 0) {
    cmdline->CloseLevel();
    --levels;
  }

  if (TopAtEnd()) {
    gInput *in = inputs.Pop();
    lines.Pop();
    files.Pop();
    if (in != cmdline) delete in;
  }
  return line;
}

// Step of one physical line: returns at a line break that completes the
// statement, at one that follows a final backslash (dropped), at the end of
// the top input or when an include command ended the statement.
void gPreprocessor::ReadSegment(gText &line) {
  while (!TopAtEnd()) {
    char c = ReadChar();
    if (TopAtEnd()) return;  // the read hit the end: nothing was read
    if (!IsLineBreak(c)) {
      line += c;
      Process(line);
      if (ended) return;
      continue;
    }
    if (EndsWith(line, '\\')) return;
    line += '\n';
    if (depth == 0) return;
  }
}

void gPreprocessor::Process(gText &line) {
  const char c = line[line.Length() - 1];
  if (c == '[') {
    if (depth == 0) OpenLevel();
    ++depth;
  } else if (c == ']') {
    --depth;
    if (depth == 0) CloseLevel();
    if (depth < 0) depth = 0;
  } else if (c == '"') {
    OpenLevel();
    ReadString(line);
    CloseLevel();
  }

  if (EndsWith(line, "//")) {
    DropLast(line, 2);
    // The line break that ends the comment is then taken as any other.
    UnreadChar(SkipLineComment());
  } else if (EndsWith(line, "/*")) {
    DropLast(line, 2);
    SkipBlockComment();
  } else if (EndsWith(line, "Include")) {
    IncludeCommand(line);
  } else if (EndsWith(line, "GetPath[]")) {
    DropLast(line, 9);
    line += '"';
    line += EscapeQuotes(curFile);
    line += '"';
  }
}

// Reads the rest of a string whose opening quote was just appended. A quote
// ends it unless an odd number of backslashes stands right before it.
void gPreprocessor::ReadString(gText &line) {
  while (!TopAtEnd()) {
    const char c = ReadChar();
    if (TopAtEnd()) return;
    line += c;
    if (c != '"') continue;
    int backslashes = 0;
    for (int i = line.Length() - 2; i >= 0 && line[i] == '\\'; --i) ++backslashes;
    if (backslashes % 2 == 0) return;
  }
}

char gPreprocessor::SkipLineComment() {
  while (!TopAtEnd()) {
    const char c = ReadChar();
    if (TopAtEnd()) return '\0';
    if (IsLineBreak(c)) return c;
  }
  return '\0';
}

// Drops characters up to a "*/" that stands outside a quoted string.
void gPreprocessor::SkipBlockComment() {
  OpenLevel();
  bool inString = false;
  int backslashes = 0;  // the run of backslashes just dropped inside a string
  char previous = '\0';
  while (!TopAtEnd()) {
    const char c = ReadChar();
    if (TopAtEnd()) break;
    if (inString) {
      if (c == '"' && backslashes % 2 == 0) inString = false;
      backslashes = c == '\\' ? backslashes + 1 : 0;
      previous = '\0';
      continue;
    }
    if (c == '"') {
      inString = true;
      backslashes = 0;
    } else if (previous == '*' && c == '/') {
      break;
    }
    previous = c;
  }
  CloseLevel();
}

char gPreprocessor::SkipBlanks() {
  while (!TopAtEnd()) {
    const char c = ReadChar();
    if (TopAtEnd()) return '\0';
    if (c != ' ') return c;
  }
  return '\0';
}

// Entered when the line ends with "Include". The command is replaced by
// True or False and ends the statement; after a syntax error the character
// at fault stays unread and begins the next statement.
void gPreprocessor::IncludeCommand(gText &line) {
  DropLast(line, 7);
  ended = true;
  auto fail = [&](IncludeError error, char unread) {
    UnreadChar(unread);
    line += "False";
    includeError = error;
  };

  char c = SkipBlanks();
  if (c != '[') return fail(incOpenBracket, c);
  c = SkipBlanks();
  if (c != '"') return fail(incOpenQuote, c);
  gText name;
  while (!TopAtEnd()) {
    c = ReadChar();
    if (TopAtEnd() || c == '"') break;
    if (IsLineBreak(c)) return fail(incCloseQuote, c);
    name += c;
  }
  c = SkipBlanks();
  if (c != ']') return fail(incCloseBracket, c);

  gText rest;
  while (!TopAtEnd()) {
    c = ReadChar();
    if (TopAtEnd()) break;
    rest += c;
    if (IsLineBreak(c)) break;
  }

  if (inputs.Depth() > MaxIncludeDepth) {
    line += "False";
    includeError = incTooDeep;
    errorName = name;
  } else {
    gText path;
    gInput *file = SearchInclude(name, path);
    if (file) {
      line += "True";
      // A push that fails for want of memory must not leak the file.
      std::unique_ptr<gInput> owned(file);
      inputs.Push(file);
      owned.release();
      lines.Push(1);
      files.Push(path);
    } else {
      line += "False";
      gerr << "ZEM Warning: Include file \"" << name << "\" not found.\n";
    }
  }
  line += rest;
}

// The name as written, then, for a name without '/', the same name in the
// directories of HOME and ZEMLIB and in the program directory. Plain opens
// only: no shell, no globbing.
gInput *gPreprocessor::SearchInclude(const gText &name, gText &path) {
  if (gInput *in = OpenFile(name)) {
    path = name;
    return in;
  }
  if (name.LastIndexOf('/') != 0) return nullptr;
  const char *dirs[] = {System::GetEnv("HOME"), System::GetEnv("ZEMLIB"), ProgramDirectory()};
  for (const char *dir : dirs) {
    if (!dir) continue;
    gText candidate = gText(dir) + "/" + name;
    for (int i = 0; i < candidate.Length(); ++i)
      if (candidate[i] == '\\') candidate[i] = '/';
    if (gInput *in = OpenFile(candidate)) {
      path = candidate;
      return in;
    }
  }
  return nullptr;
}
