// The help built-ins and the manual reader.

#include "builtins/manual.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <cctype>

#include "foundation/gsystem.h"
#include "language/builtinkit.h"
#include "language/listportion.h"
#include "language/progdir.h"
#include "language/zemstatus.h"

namespace {

// The cast is unchecked, so callers pass only an argument that its signature declares as porTEXT.
// The reference points into the portion and is good only while that portion lives.
const gText &Text(Portion *p) { return static_cast<TextPortion *>(p)->Value(); }

// A listing of the machine, which is empty when nothing matched.
ListPortion *Matches(ListPortion *lines) {
  // Ownership is taken first, so that an empty list is freed when the error is thrown. A null list
  // counts as no match too.
  std::unique_ptr<ListPortion> l(lines);
  if (!l || l->Length() == 0) throw zemRuntimeError("No match found");
  return l.release();
}

// The next line without its line feed; false at the end of the file (a
// last line without a line feed still counts).
bool ReadLine(gInput &in, std::string &line) {
  line.clear();
  char c;
  bool any = false;
  while (in.GetChar(c)) {
    any = true;
    if (c == '\n') return true;
    line.push_back(c);
  }
  return any;
}

// The comparison takes at most the characters s has, so a line shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string &s, const char *prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for the negative values that a plain
  // char may hold.
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

gText RenderManualLine(const gText &text) {
  std::string line(static_cast<const char *>(text));
  auto find = [&line](const char *word) { return line.find(word); };
  for (;;) {
    size_t at;
    size_t removed = 0;
    // The || stops at the first hit, so at keeps the position of the word that was found.
    if ((at = find("\\bd")) != std::string::npos || (at = find("\\ed")) != std::string::npos) {
      removed = 3;
    } else if ((at = find("\\item")) != std::string::npos) {
      removed = 5;
    } else if ((at = find("\\tt")) != std::string::npos ||
               (at = find("\\em")) != std::string::npos) {
      // The word and the one character after it, if there is one.
      removed = at + 3 < line.size() ? 4 : 3;
    }
    if (removed > 0) {
      line.erase(at, removed);
      // Only one blank goes: "\item  a" with two blanks keeps the second.
      if (at < line.size() && line[at] == ' ') line.erase(at, 1);
      continue;
    }
    // This comes before "\verb", so a "$" used as its delimiter is an apostrophe by then, at both
    // ends, and the pair still matches.
    if ((at = find("$")) != std::string::npos) {
      line[at] = '\'';
      continue;
    }
    if ((at = find("\\verb")) != std::string::npos) {
      line.erase(at, 5);
      if (at < line.size()) {
        const char delimiter = line[at];
        line[at] = '"';
        // The search starts after the opening delimiter, so "|a|" becomes "a" in double quotes.
        // Without a closing one, only the opening quote is written.
        const size_t close = line.find(delimiter, at + 1);
        if (close != std::string::npos) line[close] = '"';
      }
      continue;
    }
    return gText(line.c_str());
  }
}

bool PrintManualEntry(gInput &file, const gText &name, gOutput &out) {
  // The "[" ends the name, so "help[" does not match a line that starts with "HelpVars[".
  const std::string header = Lower(std::string(static_cast<const char *>(name)) + "[");
  std::string line;
  for (;;) {
    if (!ReadLine(file, line)) return false;
    if (line.size() > static_cast<size_t>(name.Length()) && StartsWith(Lower(line), header.c_str()))
      break;
  }
  int depth = 0;
  while (ReadLine(file, line)) {
    // Depth rises before the line prints and falls after it, so both marks of a block print at the
    // block's own depth. A nested pair prints with two blanks, the outer pair with one.
    if (StartsWith(line, "\\bd")) ++depth;
    if (depth > 0) {
      const std::string indent(static_cast<size_t>(depth), ' ');
      out << indent.c_str() << RenderManualLine(line.c_str()) << "\n";
    }
    // Depth is lowered only on an "\ed" line. One met before any "\bd" takes it from 0 to -1 and
    // ends the entry with nothing printed.
    if (StartsWith(line, "\\ed") && --depth < 1) break;
  }
  return true;
}

namespace {

Portion *Help(Portion **a) {
  return Matches(Machine().Help(Text(a[0]), BoolArg(a[1]), BoolArg(a[2]), false));
}

Portion *HelpVars(Portion **a) { return Matches(Machine().HelpVars(Text(a[0]))); }

// The manual file: in the current folder, then under HOME, ZEMLIB and the
// program's directory; a folder that is unset or unknown is skipped.
std::unique_ptr<gInput> OpenManual() {
  const char *dirs[] = {System::GetEnv("HOME"), System::GetEnv("ZEMLIB"), ProgramDirectory()};
  std::vector<gText> names{"zem.man"};
  for (const char *d : dirs) {
    // The null test comes first because GetEnv gives null for an unset variable.
    if (d && *d) names.push_back(gText(d) + System::Slash() + "zem.man");
  }
  for (const gText &n : names) {
    // A failed open arrives as an exception and just moves the search to the next name; null is
    // returned once every name has failed.
    try {
      return std::make_unique<gFileInput>(static_cast<const char *>(n));
    } catch (const gFileInput::OpenFailed &) {
    }
  }
  return nullptr;
}

Portion *Manual(Portion **a) {
  const gText &name = Text(a[0]);
  gOutput &out = static_cast<OutputPortion *>(a[1])->Value();
  // A name without a match throws here, before the manual is opened, so it gives an error and not
  // False.
  std::unique_ptr<ListPortion> lines(Matches(Machine().Help(name, true, true, true)));
  for (int i = 1; i <= lines->Length(); ++i) {
    out << static_cast<TextPortion *>((*lines)[i])->Value() << "\n";
  }
  std::unique_ptr<gInput> file = OpenManual();
  // Without a manual file the result is False, though the signatures have already been written to
  // out.
  return new BoolPortion(file && PrintManualEntry(*file, name, out));
}

}  // namespace

void RegisterHelp(Jorvel *machine) {
  zemFunction *f = new zemFunction("Help", 1);
  SetSig(f, 0, Help, PortionSpec(porTEXT, 1), 3, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porTEXT));
  // The parameter numbers are the indexes the handler reads: this one is a[1] in Help.
  SetPar(f, 0, 1, "udf", PortionSpec(porBOOLEAN), new BoolPortion(true));
  SetPar(f, 0, 2, "bif", PortionSpec(porBOOLEAN), new BoolPortion(true));
  AddBuiltin(machine, f);
}

void RegisterManual(Jorvel *machine) {
  zemFunction *f = new zemFunction("Manual", 1);
  SetSig(f, 0, Manual, PortionSpec(porBOOLEAN), 2, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porTEXT));
  SetPar(f, 0, 1, "y", PortionSpec(porOUTPUT), new OutputPortion(&gout));
  AddBuiltin(machine, f);
}

void RegisterHelpVars(Jorvel *machine) {
  zemFunction *f = new zemFunction("HelpVars", 1);
  SetSig(f, 0, HelpVars, PortionSpec(porTEXT, 1), 1, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}
