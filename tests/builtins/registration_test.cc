// The signatures that InitGeneralFunctions and InitListFunctions register,
// compared with a golden list that holds, in order, every signature of the
// general and list built-ins.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "builtins/formats.h"
#include "support/signaturegolden.h"
#include "tests/builtins/bitest.h"

namespace {

using namespace bitest;
using namespace signaturegolden;

// Functions whose registration is still to come: their golden lines are
// not compared yet. Every general and list built-in is in now.
const std::set<std::string> kNotYetRegistered = {};

// The name a default is written with: a static format value by its name,
// the standard streams by theirs, anything else by its text.
std::string DefaultText(const Portion *def) {
  const gFormatValues &v = FormatValues();
  const std::pair<const Portion *, const char *> settings[] = {
      {&v.FormatWidth, "FormatWidth"},         {&v.FormatDecimals, "FormatDecimals"},
      {&v.FormatExpmode, "FormatExpmode"},     {&v.FormatQuote, "FormatQuote"},
      {&v.ListFormatBraces, "ListFormatBraces"}, {&v.ListFormatCommas, "ListFormatCommas"},
      {&v.ListFormatLF, "ListFormatLF"},       {&v.ListFormatIndent, "ListFormatIndent"},
      {&v.FormatInfo, "FormatInfo"},           {&v.FormatNames, "FormatNames"},
      {&v.FormatGameDecimals, "FormatGameDecimals"}};
  for (const auto &[value, name] : settings) {
    if (def->IsReference() && def->Referent() == value) return name;
  }
  return StreamOrText(def);
}

std::string Line(const zemFunction &f, int i) { return SignatureLine(f, i, DefaultText); }

class RegistrationTest : public BuiltinTest {};

TEST_F(RegistrationTest, EverySignatureInOrder) {
  Golden golden;
  ASSERT_TRUE(ReadGolden(ZEM_TEST_DATA "/builtins/registration.golden", golden))
      << "registration.golden missing";
  for (const auto &[name, lines] : golden.expected) {
    SCOPED_TRACE(name);
    zemFunction *f = m.FunctionNamed(name.c_str());
    if (kNotYetRegistered.count(name)) {
      EXPECT_EQ(f, nullptr) << "registered now: take it off the list";
      continue;
    }
    ASSERT_NE(f, nullptr);
    // The libraries registered after these may add signatures of their own
    // under the same names; they come after.
    ASSERT_GE(f->NumSignatures(), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(Line(*f, i), lines[i]);
  }
}

TEST_F(RegistrationTest, DefaultsShareTheCurrentSettings) {
  // A default made at registration still shows a setting changed later.
  const zemParameter &width = m.FunctionNamed("Format")->Signature(0).Params[1];
  FormatValues().FormatWidth.SetValue(gNumber(12));
  EXPECT_EQ(Str(width.Default->OutputString()), "12");
  FormatValues().FormatWidth.SetValue(gNumber(0));
}

}  // namespace
