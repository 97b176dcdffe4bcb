// The signatures InitAlgorithmFunctions registers, compared with a golden
// list (registration.golden beside this file) written from the solver
// built-ins' signature tables: names, parameter order, types, defaults,
// by-reference marks, result types and flags. Functions that share a name
// with the game built-ins are compared on the solver library's own
// signatures, which come after theirs.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/signaturegolden.h"
#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;
using namespace signaturegolden;

std::string DefaultText(const Portion *def) {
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
  return StreamOrText(def);
}

std::string Line(const zemFunction &f, int i) { return SignatureLine(f, i, DefaultText); }

class Registration : public MachineTest {};

TEST_F(Registration, EverySignatureInOrder) {
  Golden golden;
  ASSERT_TRUE(ReadGolden(ZEM_TEST_DATA "/../solverfuncs/registration.golden", golden))
      << "registration.golden missing";
  for (const auto &[name, lines] : golden.expected) {
    SCOPED_TRACE(name);
    zemFunction *f = m.FunctionNamed(name.c_str());
    ASSERT_NE(f, nullptr);
    // Other libraries may register the same name before and after this
    // one: the solver library's signatures stand together, in order.
    const int first = FirstSignature(*f, lines[0], DefaultText);
    ASSERT_LE(first + static_cast<int>(lines.size()), f->NumSignatures());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(Line(*f, first + static_cast<int>(i)), lines[i]);
    }
  }
}

}  // namespace
