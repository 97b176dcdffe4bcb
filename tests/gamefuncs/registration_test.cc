// The signatures that the game, profile and solution libraries register,
// compared with a golden list (registration.golden beside this file) that
// holds every prototype of those built-ins. A golden line starting with
// "!" is a built-in whose game model is still to come: it must not be
// registered yet.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"

namespace {

std::string Str(const gText &t) { return std::string(static_cast<const char *>(t)); }

std::string DefaultText(const Portion *def) {
  if (def->Spec().Type == porOUTPUT) {
    const gOutput *s = &static_cast<const OutputPortion *>(def)->Value();
    if (s == &gout) return "StdOut";
    if (s == &gNullOut) return "NullOut";
  }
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

class RegistrationTest : public ::testing::Test {
 protected:
  RegistrationTest() : m(gin, gout, gerr) { gJorvel = &m; }
  ~RegistrationTest() override { gJorvel = nullptr; }
  Jorvel m;
};

TEST_F(RegistrationTest, EverySignatureInOrder) {
  std::ifstream golden(ZEM_TEST_DATA "/../gamefuncs/registration.golden");
  ASSERT_TRUE(golden) << "registration.golden missing";
  std::map<std::string, std::vector<std::string>> expected;
  std::vector<std::string> absent;
  std::string line;
  while (std::getline(golden, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '!')
      absent.push_back(line.substr(1));
    else
      expected[NameOf(line)].push_back(line);
  }
  for (const auto &[name, lines] : expected) {
    SCOPED_TRACE(name);
    zemFunction *f = m.FunctionNamed(name.c_str());
    ASSERT_NE(f, nullptr);
    // The solver library registers some of the same names (Behav): the game
    // library's signatures stand together, in order.
    int first = 0;
    while (first < f->NumSignatures() && SignatureLine(*f, first) != lines[0]) ++first;
    ASSERT_LE(first + static_cast<int>(lines.size()), f->NumSignatures());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(SignatureLine(*f, first + static_cast<int>(i)), lines[i]);
  }
  for (const std::string &a : absent) {
    zemFunction *f = m.FunctionNamed(NameOf(a).c_str());
    if (!f) continue;
    for (int i = 0; i < f->NumSignatures(); ++i)
      EXPECT_NE(SignatureLine(*f, i), a) << "registered now: take the mark off";
  }
}

// Help lists a name's signatures in registration order: the normal form's
// before the extensive form's.
TEST_F(RegistrationTest, HelpListsNormalFormFirst) {
  ListPortion *help = m.Help("Name", false, true, false);
  ASSERT_NE(help, nullptr);
  ASSERT_GE(help->Length(), 2);
  EXPECT_EQ(Str((*help)[1]->OutputString()), "\"Name[x->NFG*] =: TEXT\"");
  delete help;
}

}  // namespace
