/*
 * Renders a function's registered signatures as text and loads the golden lines they are matched
 * against. ReadGolden files each expected line under the name NameOf cuts from it, and
 * FirstSignature renders signatures in turn until one equals a given line. The match is on whole
 * strings, so spacing, defaults and flags must agree exactly.
 */
#include "support/signaturegolden.h"

#include <fstream>

#include "foundation/gstream.h"
#include "language/portion.h"
#include "language/zemfunc.h"

namespace signaturegolden {

namespace {

std::string Text(const gText &t) { return std::string(static_cast<const char *>(t)); }

}  // namespace

std::string StreamOrText(const Portion *def) {
  if (def->Spec().Type == porOUTPUT) {
    // Compared by address: only the two global streams get names, others their output text.
    const gOutput *s = &static_cast<const OutputPortion *>(def)->Value();
    if (s == &gout) return "StdOut";
    if (s == &gNullOut) return "NullOut";
  }
  return Text(def->OutputString());
}

std::string SignatureLine(const zemFunction &f, int i, DefaultText defaultText) {
  const zemSignature &s = f.Signature(i);
  std::string line = Text(f.GetName()) + "[";
  for (int j = 0; j < s.ParamCount; ++j) {
    const zemParameter &p = s.Params[j];
    if (j > 0) line += ", ";
    std::string param =
        Text(p.Name) + (p.ByReference ? "<->" : "->") + Text(PortionSpecToText(p.Spec));
    if (p.Default) param = "{" + param + " " + defaultText(p.Default) + "}";
    line += param;
  }
  return line + "] =: " + Text(PortionSpecToText(s.ReturnType)) + " | " + std::to_string(s.Flags);
}

// Without a '[' find gives npos, and the whole line is the name.
std::string NameOf(const std::string &line) { return line.substr(0, line.find('[')); }

// Entries are added to golden without clearing it, so a second call accumulates.
bool ReadGolden(const std::string &path, Golden &golden) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '!')
      golden.absent.push_back(line.substr(1));
    else
      golden.expected[NameOf(line)].push_back(line);
  }
  return true;
}

int FirstSignature(const zemFunction &f, const std::string &line, DefaultText defaultText) {
  int first = 0;
  while (first < f.NumSignatures() && SignatureLine(f, first, defaultText) != line) ++first;
  return first;
}

}  // namespace signaturegolden
