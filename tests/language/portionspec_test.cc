/*
 * Checks how a PortionSpec, made of a type mask, a list depth and a nullable flag, is read from
 * text, written as text, matched and compared. Tables drive most of the tests: a row goes through
 * the reader and then the writer, or through the matcher in both orders. Reading and writing are
 * not exact inverses, so many rows record what gets dropped on the way. Unreadable text is
 * reported as a zemRuntimeError with an empty message.
 */
#include "language/portionspec.h"

#include <string>

#include <gtest/gtest.h>

#include "language/zemstatus.h"

namespace {

// The expected spec and the expected text are kept apart because a round trip can lose characters:
// "LIST(NUMBER)*" reads as NUMBER at depth 1, not nullable, and is written as "LIST(NUMBER)".
struct TextCase {
  const char *text;
  PortionSpec spec;
  const char *back;  // PortionSpecToText of the type read
};

// A spec given by its type alone has depth 0 and is not nullable. NLIST sits in the depth field in
// place of a count and absorbs an enclosing LIST, which is why "LIST(NLIST(NUMBER))" comes back as
// "NLIST(NUMBER)".
const TextCase textCases[] = {
    {"BOOLEAN", {porBOOLEAN}, "BOOLEAN"},
    {"INTEGER", {porINTEGER}, "INTEGER"},
    {"NUMBER", {porNUMBER}, "NUMBER"},
    {"TEXT", {porTEXT}, "TEXT"},
    {"NFOUTCOME", {porNFOUTCOME}, "NFOUTCOME"},
    {"NFPLAYER", {porNFPLAYER}, "NFPLAYER"},
    {"EFPLAYER", {porEFPLAYER}, "EFPLAYER"},
    {"NODE", {porNODE}, "NODE"},
    {"ACTION", {porACTION}, "ACTION"},
    {"STRATEGY", {porSTRATEGY}, "STRATEGY"},
    {"REFERENCE", {porREFERENCE}, "REFERENCE"},
    {"OUTPUT", {porOUTPUT}, "OUTPUT"},
    {"INPUT", {porINPUT}, "INPUT"},
    {"NULL", {porNULL}, "NULL"},
    {"NFG", {porNFG}, "NFG"},
    {"EFG", {porEFG}, "EFG"},
    {"EFOUTCOME", {porEFOUTCOME}, "EFOUTCOME"},
    {"INFOSET", {porINFOSET}, "INFOSET"},
    {"NFSUPPORT", {porNFSUPPORT}, "NFSUPPORT"},
    {"EFSUPPORT", {porEFSUPPORT}, "EFSUPPORT"},
    {"PRECISION", {porPRECISION}, "PRECISION"},
    {"EFBASIS", {porEFBASIS}, "EFBASIS"},
    {"MIXED", {porMIXED}, "MIXED"},
    {"BEHAV", {porBEHAV}, "BEHAV"},
    {"UNDEFINED", {porUNDEFINED}, "UNDEFINED"},
    {"ANYTYPE", {porANYTYPE}, "ANYTYPE"},
    {"NUMBER*", {porNUMBER, 0, true}, "NUMBER*"},
    {"LIST(LIST(TEXT*))", {porTEXT, 2, true}, "LIST(LIST(TEXT*))"},
    {"NUMBER TEXT", {porNUMBER | porTEXT}, "NUMBER TEXT"},
    {"LIST(NUMBER TEXT)", {porNUMBER | porTEXT, 1}, "LIST(NUMBER TEXT)"},
    // Names out of table order: NUMBER's row has been passed when TEXT is
    // consumed.
    {"TEXT NUMBER", {porTEXT}, "TEXT"},
    // A combination with "*" reads nullable but prints without the star.
    {"NFG* EFG", {porNFG | porEFG, 0, true}, "NFG EFG"},
    {"NLIST(ANYTYPE)", {porANYTYPE, NLIST}, "NLIST(ANYTYPE)"},
    {"LIST(NLIST(NUMBER))", {porNUMBER, NLIST}, "NLIST(NUMBER)"},
    {"LIST()", {0, 1}, "LIST()"},
    {"LIST(NUMBER*)", {porNUMBER, 1, true}, "LIST(NUMBER*)"},
    // The star is dropped as the last character of the level.
    {"LIST(NUMBER)*", {porNUMBER, 1}, "LIST(NUMBER)"},
    // Trailing text that names nothing and a missing ")" are no errors.
    {"NUMBER junk", {porNUMBER}, "NUMBER"},
    // The last character of the level is dropped whatever it is.
    {"LIST(NUMBER", {0, 1}, "LIST()"},
};

TEST(PortionSpecText, ReadsAndWritesBack) {
  for (const TextCase &c : textCases) {
    SCOPED_TRACE(c.text);
    const PortionSpec s = TextToPortionSpec(c.text);
    EXPECT_EQ(s.Type, c.spec.Type);
    EXPECT_EQ(s.Depth, c.spec.Depth);
    EXPECT_EQ(s.Nullable, c.spec.Nullable);
    const gText back = PortionSpecToText(s);
    // Only the text is stable, not the spec: "NFG* EFG" reads as nullable, but its written form
    // "NFG EFG" reads back without the flag.
    EXPECT_EQ(std::string(back), c.back);
    // Every written form reads back to itself.
    EXPECT_EQ(std::string(PortionSpecToText(TextToPortionSpec(back))), c.back);
  }
}

TEST(PortionSpecText, WritesTheExamples) {
  const struct {
    PortionSpec spec;
    const char *text;
  } cases[] = {
      {{porNUMBER, 0, false}, "NUMBER"},
      {{porNUMBER, 0, true}, "NUMBER*"},
      {{porTEXT, 2, true}, "LIST(LIST(TEXT*))"},
      {{porNUMBER | porTEXT, 1, false}, "LIST(NUMBER TEXT)"},
      {{porNFG | porEFG, 0, true}, "NFG EFG"},
      {{porANYTYPE, NLIST, false}, "NLIST(ANYTYPE)"},
      {{0, 0, false}, ""},
      // Bits without a type add nothing; UNDEFINED is named only alone.
      {{porNUMBER | 0x80, 0, false}, "NUMBER"},
      {{porNUMBER | porUNDEFINED, 0, false}, "NUMBER"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(std::string(PortionSpecToText(c.spec)), c.text);
    // The stream operator has to agree with PortionSpecToText; a new stream for each row keeps
    // earlier output out of the comparison.
    gStringOutput out;
    out << c.spec;
    EXPECT_EQ(std::string(out.Text()), c.text);
  }
}

TEST(PortionSpecText, RefusesTextNamingNothing) {
  // Names are matched by case and from the first character on, so "number" and a leading blank
  // both fail.
  for (const char *text : {"number", "", "(NUMBER)", " NUMBER", "NLIS"}) {
    SCOPED_TRACE(text);
    try {
      TextToPortionSpec(text);
      // FAIL returns from the whole test, so the texts after a wrongly accepted one are not tried.
      FAIL() << "no error";
    } catch (const zemRuntimeError &e) {
      EXPECT_EQ(std::string(e.Message()), "");
    }
  }
}

// Masks match when they share a type, as NUMBER TEXT does with TEXT. Depths 1 and 2 count as alike
// for a real type but not for the empty mask, and a list never matches a non-list here.
// Nullability is ignored.
TEST(PortionSpecMatch, Table) {
  const struct {
    PortionSpec a, b;
    bool match;
  } cases[] = {
      {{porNUMBER, 1}, {porNUMBER, 2}, true},
      {{porNUMBER, 1}, {porNUMBER, NLIST}, true},
      {{porNUMBER, 0}, {porNUMBER, 1}, false},
      {{porNUMBER, 0, true}, {porNUMBER, 0, false}, true},
      {{porANYTYPE, 0}, {porUNDEFINED, 0}, true},
      {{0, 0}, {0, 0}, true},
      {{0, 0}, {porNUMBER, 0}, false},
      {{0, 1}, {0, 2}, false},
      {{porNUMBER | porTEXT, 0}, {porTEXT, 0}, true},
      {{porNUMBER, 0}, {porTEXT, 0}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(PortionSpecToText(c.a)) + " / " + std::string(PortionSpecToText(c.b)));
    EXPECT_EQ(PortionSpecMatch(c.a, c.b), c.match);
    // Matching must not depend on the order of its arguments, so each row is tried both ways.
    EXPECT_EQ(PortionSpecMatch(c.b, c.a), c.match);
  }
}

// Each unequal pair differs in exactly one field: nullability, then depth, then type.
TEST(PortionSpec, EqualityComparesAllFields) {
  EXPECT_TRUE(PortionSpec(porNUMBER, 1, true) == PortionSpec(porNUMBER, 1, true));
  EXPECT_FALSE(PortionSpec(porNUMBER, 1, true) == PortionSpec(porNUMBER, 1, false));
  EXPECT_FALSE(PortionSpec(porNUMBER, 1) == PortionSpec(porNUMBER, 2));
  EXPECT_FALSE(PortionSpec(porNUMBER) == PortionSpec(porTEXT));
}

}  // namespace
