// The readers of Read and ReadText; see readers.h for their contracts.

#include "builtins/readers.h"

#include <cctype>
#include <memory>
#include <vector>

#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemstatus.h"

namespace {

const char *const kEndOfFile = "End of file reached";

// Puts the stream back to start and fails with text. A stream still at
// start is left alone, so that a read that found the end keeps the stream
// at its end.
void Restore(gInput &in, long start) {
  if (in.Position() != start) in.SetPosition(start);
}

[[noreturn]] void FailAt(gInput &in, long start, const char *text) {
  Restore(in, start);
  throw zemRuntimeError(text);
}

bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads characters while they are white space. True with c the first
// other character; false when the stream ended first.
bool SkipWhite(gInput &in, char &c) {
  for (;;) {
    if (!in.GetChar(c)) return false;
    if (!IsWhite(c)) return true;
  }
}

// The plain value types a typed list read fills.
void ReadInto(gInput &in, Portion &element) {
  switch (element.Spec().Type) {
    case porBOOLEAN:
      static_cast<BoolPortion &>(element).SetValue(ReadBoolean(in));
      return;
    case porNUMBER:
      static_cast<NumberPortion &>(element).SetValue(ReadNumber(in));
      return;
    case porTEXT:
      static_cast<TextPortion &>(element).SetValue(ReadQuotedText(in));
      return;
    default:
      throw zemRuntimeError("Cannot read into a list element of type " +
                            PortionSpecToText(element.Spec()));
  }
}

// BOOLEAN, then NUMBER, then TEXT at the current character; each failed
// trial has put the stream back. start is where the element began.
Portion *ReadScalar(gInput &in, long start) {
  try {
    return new BoolPortion(ReadBoolean(in));
  } catch (const zemRuntimeError &) {
  }
  try {
    return new NumberPortion(ReadNumber(in));
  } catch (const zemRuntimeError &) {
  }
  try {
    return new TextPortion(ReadQuotedText(in));
  } catch (const zemRuntimeError &) {
  }
  FailAt(in, start, "Cannot determine data type");
}

}  // namespace

int ReadBoolean(gInput &in) {
  const long start = in.Position();
  if (in.AtEnd()) FailAt(in, start, kEndOfFile);
  char c;
  if (!SkipWhite(in, c)) FailAt(in, start, "No BOOLEAN data found");
  const char *rest;
  int value;
  switch (c) {
    case 'T':
      rest = "rue";
      value = 1;
      break;
    case 'F':
      rest = "alse";
      value = 0;
      break;
    case 'U':
      rest = "nknown";
      value = 2;
      break;
    default:
      FailAt(in, start, "No BOOLEAN data found");
  }
  for (const char *p = rest; *p; ++p) {
    if (!in.GetChar(c) || c != *p) FailAt(in, start, "No BOOLEAN data found");
  }
  return value;
}

gNumber ReadNumber(gInput &in) {
  const long start = in.Position();
  if (in.AtEnd()) FailAt(in, start, kEndOfFile);
  gNumber x;
  try {
    // A fraction such as 1/0 is refused by the rationals, which also say
    // so on gerr; here it is just no number.
    gRedirect quiet(gerr, gNullOut);
    in >> x;
  } catch (const gException &) {
    FailAt(in, start, "No NUMBER data found");
  }
  return x;
}

gText ReadQuotedText(gInput &in) {
  const long start = in.Position();
  char c;
  if (!SkipWhite(in, c)) FailAt(in, start, kEndOfFile);
  if (c != '"') FailAt(in, start, "No TEXT data found");
  gText text;
  for (;;) {
    if (!in.GetChar(c)) FailAt(in, start, kEndOfFile);
    if (c == '"') return text;
    text += c;
  }
}

void ReadList(gInput &in, ListPortion &list, bool braces) {
  const long start = in.Position();
  // One frame per list being read: the list, the elements done, and
  // whether it opened with a brace.
  struct Frame {
    ListPortion *list;
    int done;
    bool braced;
  };
  std::vector<Frame> stack;
  char c;
  // Reads the opening of a list: its brace, or none.
  auto open = [&](ListPortion *l, bool required) {
    if (!SkipWhite(in, c)) throw zemRuntimeError(kEndOfFile);
    if (required && c != '{') throw zemRuntimeError("'{' expected");
    const bool braced = c == '{';
    if (!braced) in.UngetChar(c);
    stack.push_back({l, 0, braced});
  };
  try {
    open(&list, braces);
    while (!stack.empty()) {
      Frame &f = stack.back();
      if (f.done == f.list->Length()) {
        if (f.braced && (!SkipWhite(in, c) || c != '}')) {
          throw zemRuntimeError("Mismatched braces");
        }
        stack.pop_back();
        continue;
      }
      if (f.done > 0 && SkipWhite(in, c) && !(f.braced && c == ',')) in.UngetChar(c);
      Portion *element = (*f.list)[++f.done];
      if (element->Spec().Depth > 0) {
        open(static_cast<ListPortion *>(element), f.braced);
      } else {
        ReadInto(in, *element);
      }
    }
  } catch (const gException &) {
    Restore(in, start);
    throw;
  }
}

Portion *ReadUndetermined(gInput &in) {
  // The lists being read, innermost last, each with the position where it
  // began; they are owned here until the outermost one is complete.
  struct Frame {
    std::unique_ptr<ListPortion> list;
    long start;
  };
  std::vector<Frame> stack;
  const long outermost = in.Position();
  char c;
  for (;;) {
    // One element: a list opens a frame; anything else is a value or a
    // failure, which is handed up through the lists it completes.
    const long start = in.Position();
    std::unique_ptr<Portion> value;
    gText error;
    if (!SkipWhite(in, c)) {
      error = kEndOfFile;
    } else if (c == '{') {
      stack.push_back({std::make_unique<ListPortion>(), start});
      continue;
    } else {
      in.UngetChar(c);
      try {
        value.reset(ReadScalar(in, start));
      } catch (const zemRuntimeError &e) {
        error = e.Message();
      }
    }

    for (;;) {
      if (stack.empty()) {
        if (value) return value.release();
        throw zemRuntimeError(error);
      }
      Frame &f = stack.back();
      bool more = value != nullptr;
      if (value) {
        try {
          f.list->Append(value.release());
        } catch (const gException &) {
          // Elements of different types make no list of the language.
          Restore(in, outermost);
          throw;
        }
      }
      if (SkipWhite(in, c)) {
        if (c != ',') in.UngetChar(c);
      } else {
        more = false;
      }
      if (more) break;

      // The element loop has ended: the list needs its closing brace.
      std::unique_ptr<ListPortion> list = std::move(f.list);
      const long listStart = f.start;
      stack.pop_back();
      if (!SkipWhite(in, c)) {
        Restore(in, listStart);
        error = kEndOfFile;
      } else if (c == '}') {
        value = std::move(list);
      } else {
        Restore(in, listStart);
        error = "Mismatching braces";
      }
    }
  }
}

gText ReadCharacters(gInput &in, long n) {
  const long start = in.Position();
  gText text;
  char c;
  for (long i = 0; i < n; ++i) {
    if (!in.GetChar(c)) FailAt(in, start, kEndOfFile);
    text += c;
  }
  return text;
}

gText ReadUntil(gInput &in, const gText &until) {
  const int m = until.Length();
  if (m == 0) return gText();
  const long start = in.Position();
  std::string text;
  const char last = until[m - 1];
  char c;
  for (;;) {
    if (!in.GetChar(c)) FailAt(in, start, kEndOfFile);
    if (c == '\0') continue;
    text.push_back(c);
    if (c == last && text.size() >= static_cast<size_t>(m) &&
        text.compare(text.size() - m, m, static_cast<const char *>(until)) == 0) {
      return gText(text.c_str());
    }
  }
}
