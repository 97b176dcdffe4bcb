// The signatures InitAlgorithmFunctions registers, compared with a golden
// list (registration.golden beside this file) written from the solver
// built-ins' signature tables: names, parameter order, types, defaults,
// by-reference marks, result types and flags. Functions that share a name
// with the game built-ins are compared on the solver library's own
// signatures, which come after theirs.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

std::string DefaultText(const Portion *def) {
  if (def->Spec().Type == porOUTPUT) {
    const gOutput *s = &static_cast<const OutputPortion *>(def)->Value();
    if (s == &gout) return "StdOut";
    if (s == &gNullOut) return "NullOut";
  }
  if (def->Spec().Type == porPRECISION) {
    return static_cast<const PrecisionPortion *>(def)->Value() ? "Rational" : "Float";
  }
  // A double default as the signature tables write it: 0.0, 0.001, 500.0.
  if (def->Spec().Type == porNUMBER && Num(const_cast<Portion *>(def)).Precision() == precDOUBLE) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10f", Num(const_cast<Portion *>(def)).ToDouble());
    std::string t = text;
    while (t.back() == '0' && t[t.size() - 2] != '.') t.pop_back();
    return t;
  }
  if (def->Spec().Depth > 0 && static_cast<const ListPortion *>(def)->Length() == 0) return "{}";
  return Str(def->OutputString());
}

std::string SignatureLine(const zemFunction &f, int i) {
  const zemSignature &s = f.Signature(i);
  std::string line = Str(f.GetName()) + "[";
  for (int j = 0; j < s.ParamCount; ++j) {
    const zemParameter &p = s.Params[j];
    if (j > 0) line += ", ";
    std::string param =
        Str(p.Name) + (p.ByReference ? "<->" : "->") + Str(PortionSpecToText(p.Spec));
    if (p.Default) param = "{" + param + " " + DefaultText(p.Default) + "}";
    line += param;
  }
  return line + "] =: " + Str(PortionSpecToText(s.ReturnType)) + " | " + std::to_string(s.Flags);
}

std::string NameOf(const std::string &line) { return line.substr(0, line.find('[')); }

class Registration : public MachineTest {};

TEST_F(Registration, EverySignatureInOrder) {
  std::ifstream golden(ZEM_TEST_DATA "/../solverfuncs/registration.golden");
  ASSERT_TRUE(golden) << "registration.golden missing";
  std::map<std::string, std::vector<std::string>> expected;
  std::string line;
  while (std::getline(golden, line)) {
    if (line.empty() || line[0] == '#') continue;
    expected[NameOf(line)].push_back(line);
  }
  for (const auto &[name, lines] : expected) {
    SCOPED_TRACE(name);
    zemFunction *f = m.FunctionNamed(name.c_str());
    ASSERT_NE(f, nullptr);
    // The solver library's signatures are the last ones of the name.
    const int first = f->NumSignatures() - static_cast<int>(lines.size());
    ASSERT_GE(first, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(SignatureLine(*f, first + static_cast<int>(i)), lines[i]);
    }
  }
}

}  // namespace
