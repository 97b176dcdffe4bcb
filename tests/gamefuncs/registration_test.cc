// The signatures that the game, profile and solution libraries register,
// compared with a golden list (registration.golden beside this file) that
// holds every prototype of those built-ins. A golden line starting with
// "!" is a built-in whose game model is still to come: it must not be
// registered yet.

#include <string>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "support/signaturegolden.h"
#include "support/zemmachine.h"

namespace {

using namespace signaturegolden;

std::string Str(const gText &t) { return std::string(static_cast<const char *>(t)); }

std::string Line(const zemFunction &f, int i) { return SignatureLine(f, i, StreamOrText); }

using RegistrationTest = ZemMachineTest;

TEST_F(RegistrationTest, EverySignatureInOrder) {
  Golden golden;
  ASSERT_TRUE(ReadGolden(ZEM_TEST_DATA "/../gamefuncs/registration.golden", golden))
      << "registration.golden missing";
  for (const auto &[name, lines] : golden.expected) {
    SCOPED_TRACE(name);
    zemFunction *f = m.FunctionNamed(name.c_str());
    ASSERT_NE(f, nullptr);
    // The solver library registers some of the same names (Behav): the game
    // library's signatures stand together, in order.
    const int first = FirstSignature(*f, lines[0], StreamOrText);
    ASSERT_LE(first + static_cast<int>(lines.size()), f->NumSignatures());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(Line(*f, first + static_cast<int>(i)), lines[i]);
  }
  for (const std::string &a : golden.absent) {
    zemFunction *f = m.FunctionNamed(NameOf(a).c_str());
    if (!f) continue;
    for (int i = 0; i < f->NumSignatures(); ++i)
      EXPECT_NE(Line(*f, i), a) << "registered now: take the mark off";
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
