#include "foundation/gtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/gstream.h"

namespace {

std::string S(const gText &t) { return std::string(static_cast<const char *>(t)); }

TEST(gTextTest, NullAndNulGiveTheEmptyText) {
  gText fromNull(static_cast<const char *>(nullptr));
  EXPECT_EQ(fromNull.Length(), 0);
  EXPECT_STREQ(fromNull, "");

  gText t("abc");
  t = static_cast<const char *>(nullptr);
  EXPECT_EQ(t.Length(), 0);
  EXPECT_STREQ(t, "");

  // A NUL cannot be part of a text: it ends it, as in a C string.
  EXPECT_EQ(gText('\0').Length(), 0);
  gText u("ab");
  u += '\0';
  EXPECT_EQ(S(u), "ab");
  u.Insert('\0', 1);
  EXPECT_EQ(S(u), "a");
}

TEST(gTextTest, AssignmentFromItself) {
  gText t("hello");
  gText &same = t;
  t = same;
  EXPECT_EQ(S(t), "hello");

  // A pointer into the text's own buffer is copied before the buffer goes.
  t = static_cast<const char *>(t) + 2;
  EXPECT_EQ(S(t), "llo");

  gText moved("xyz");
  gText other(std::move(moved));
  EXPECT_EQ(S(other), "xyz");
}

struct SubCase {
  const char *text;
  char op;  // 'L' Left(a), 'R' Right(a), 'M' Mid(a, b)
  int a, b;
  const char *expected;
};

class gTextSubstring : public ::testing::TestWithParam<SubCase> {};

TEST_P(gTextSubstring, Gives) {
  const SubCase &c = GetParam();
  gText t(c.text);
  gText r = c.op == 'L' ? t.Left(c.a) : c.op == 'R' ? t.Right(c.a) : t.Mid(c.a, c.b);
  EXPECT_EQ(S(r), c.expected);
  EXPECT_EQ(S(t), c.text);  // substrings leave the text alone
}

// The C library's date line, as asctime writes it.
constexpr const char *kDate = "Wed Jun 30 21:49:08 1993\n";

INSTANTIATE_TEST_SUITE_P(
    Table, gTextSubstring,
    ::testing::Values(
        SubCase{"abcdef", 'L', 0, 0, ""}, SubCase{"abcdef", 'R', 0, 0, ""},
        SubCase{"abcdef", 'L', 2, 0, "ab"}, SubCase{"abcdef", 'R', 2, 0, "ef"},
        SubCase{"abcdef", 'L', 6, 0, "abcdef"}, SubCase{"abcdef", 'R', 9, 0, "abcdef"},
        SubCase{"", 'L', 3, 0, ""}, SubCase{"", 'R', 3, 0, ""},
        // Mid takes the length first, then the 1-based start.
        SubCase{"abcdef", 'M', 3, 5, "ef"}, SubCase{"abcdef", 'M', 2, 1, "ab"},
        SubCase{"abcdef", 'M', 1, 6, "f"}, SubCase{"abcdef", 'M', 4, 7, ""},
        SubCase{kDate, 'M', 8, 12, "21:49:08"}, SubCase{kDate, 'M', 4, 21, "1993"},
        SubCase{kDate, 'M', 11, 1, "Wed Jun 30 "},
        // Out-of-range counts and starts are clamped.
        SubCase{"abcdef", 'L', -1, 0, ""}, SubCase{"abcdef", 'R', -4, 0, ""},
        SubCase{"abcdef", 'M', -2, 2, ""}, SubCase{"abcdef", 'M', 2, 0, "ab"},
        SubCase{"abcdef", 'M', 2, -7, "ab"}, SubCase{"abcdef", 'M', 2, 99, ""},
        SubCase{"abcdef", 'M', 99, 3, "cdef"}));

TEST(gTextTest, PathSplitAtLastBackslash) {
  gText path("C:\\games\\ultimatum.efg");
  int k = path.LastIndexOf('\\');
  EXPECT_EQ(k, 9);
  EXPECT_EQ(S(path.Right(path.Length() - k)), "ultimatum.efg");
  EXPECT_EQ(S(path.Left(k)), "C:\\games\\");
  EXPECT_EQ(gText("a\\b\\c").LastIndexOf('\\'), 4);
  EXPECT_EQ(gText("a\\b\\c").LastIndexOf('z'), 0);
  EXPECT_EQ(gText("").LastIndexOf('a'), 0);
}

struct EditCase {
  const char *text;
  char op;  // 'I' Insert(c, n), 'R' Remove(n)
  char c;
  unsigned n;
  const char *expected;  // null: throws BadIndex, text unchanged
};

class gTextEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(gTextEdit, Gives) {
  const EditCase &e = GetParam();
  gText t(e.text);
  auto edit = [&] {
    if (e.op == 'I')
      t.Insert(e.c, e.n);
    else
      t.Remove(e.n);
  };
  if (e.expected) {
    edit();
    EXPECT_EQ(S(t), e.expected);
  } else {
    EXPECT_THROW(edit(), gText::BadIndex);
    EXPECT_EQ(S(t), e.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, gTextEdit,
    ::testing::Values(EditCase{"ab", 'I', 'x', 0, "xab"}, EditCase{"ab", 'I', 'x', 1, "axb"},
                      EditCase{"ab", 'I', 'x', 2, "abx"}, EditCase{"ab", 'I', 'x', 3, nullptr},
                      EditCase{"", 'I', 'x', 0, "x"}, EditCase{"ab", 'R', 0, 0, "b"},
                      EditCase{"ab", 'R', 0, 1, "a"}, EditCase{"ab", 'R', 0, 2, nullptr},
                      EditCase{"", 'R', 0, 0, nullptr},
                      // A negative position is a huge unsigned one.
                      EditCase{"ab", 'R', 0, static_cast<unsigned>(-1), nullptr}));

TEST(gTextTest, CharacterAccess) {
  gText t("ab");
  const gText &c = t;
  EXPECT_EQ(c[0], 'a');
  EXPECT_EQ(c[1u], 'b');
  EXPECT_EQ(c[2L], '\0');  // the terminator can be read
  EXPECT_THROW(c[size_t{3}], gText::BadIndex);
  EXPECT_THROW(c[-1], gText::BadIndex);

  t[0] = 'x';
  EXPECT_EQ(S(t), "xb");
  // ... but not written.
  EXPECT_THROW(t[2] = 'y', gText::BadIndex);
  EXPECT_THROW(gText()[0] = 'y', gText::BadIndex);
  EXPECT_EQ(S(t), "xb");
}

TEST(gTextTest, ComparisonsAreStrcmpOrder) {
  struct Case {
    const char *a, *b;
    int sign;
  };
  const Case cases[] = {{"abc", "abd", -1}, {"ab", "abc", -1}, {"B", "a", -1},
                        {"abc", "abc", 0},  {"", "a", -1},     {"z", "\xe9", -1},  // bytes unsigned
                        {"abd", "abc", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    gText a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.sign == 0);
    EXPECT_EQ(a != b, c.sign != 0);
    EXPECT_EQ(a < b, c.sign < 0);
    EXPECT_EQ(a <= b, c.sign <= 0);
    EXPECT_EQ(a > b, c.sign > 0);
    EXPECT_EQ(a >= b, c.sign >= 0);
    // Mixed with C strings on either side.
    EXPECT_EQ(a == c.b, c.sign == 0);
    EXPECT_EQ(c.a == b, c.sign == 0);
    EXPECT_EQ(a < c.b, c.sign < 0);
    EXPECT_EQ(c.a < b, c.sign < 0);
  }
}

TEST(gTextTest, Concatenation) {
  gText t("ab");
  EXPECT_EQ(S(t + 'c'), "abc");
  EXPECT_EQ(S(t + "cd"), "abcd");
  EXPECT_EQ(S(t + t), "abab");
  EXPECT_EQ(S("x" + t), "xab");
  EXPECT_EQ(S(t + static_cast<const char *>(nullptr)), "ab");
  t += 'c';
  t += "de";
  t += gText("f");
  EXPECT_EQ(S(t), "abcdef");
  t += t;
  EXPECT_EQ(S(t), "abcdefabcdef");
  EXPECT_EQ(t.Length(), 12);
}

TEST(gTextTest, CaseMappingIsAscii) {
  gText t("aBc1_z\xe9");
  EXPECT_EQ(S(t.ToUpper()), "ABC1_Z\xe9");
  EXPECT_EQ(S(t.ToLower()), "abc1_z\xe9");
}

TEST(gTextTest, BadIndexMessage) {
  try {
    gText("a").Remove(5);
    FAIL();
  } catch (const gException &e) {
    EXPECT_EQ(S(e.Message()), "Bad index exception in gText");
  }
}

// Reads texts from input until the end; each read must stop.
std::vector<std::string> ReadAll(const char *input) {
  gStringInput in(input);
  std::vector<std::string> out;
  while (!in.AtEnd()) {
    gText t;
    in >> t;
    if (!in.AtEnd() || t.Length() > 0) out.push_back(S(t));
  }
  return out;
}

struct ReadCase {
  const char *input;
  std::vector<std::string> texts;
};

class gTextRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(gTextRead, Gives) { EXPECT_EQ(ReadAll(GetParam().input), GetParam().texts); }

INSTANTIATE_TEST_SUITE_P(
    Table, gTextRead,
    ::testing::Values(
        ReadCase{"   hello world", {"hello", "world"}},
        ReadCase{" \t\n\v\f\rtok\r\nnext\t", {"tok", "next"}},
        // Quotes and backslashes inside a bare token are ordinary.
        ReadCase{"ab\"c\\d e", {"ab\"c\\d", "e"}},
        ReadCase{"\"a \\\"b\\\" c\"", {"a \"b\" c"}},
        ReadCase{"\"x\\ny\"", {"x\\ny"}},
        ReadCase{"\"\" \"two words\"", {"", "two words"}},
        // Two backslashes are one, so a name may end in a backslash and the
        // closing quote still closes.
        ReadCase{"\"dir\\\\\" next", {"dir\\", "next"}},
        ReadCase{"\"a\\\\\\\"b\"", {"a\\\"b"}},
        ReadCase{"\"\\\\\\\\\"", {"\\\\"}},
        // A quote ends a quoted string even without a following blank.
        ReadCase{"\"ab\"cd", {"ab", "cd"}},
        ReadCase{"", {}}, ReadCase{"  \n ", {}}));

TEST(gTextReadTest, ConsumesOnlyTheBlankAfterAToken) {
  gStringInput in("   hello  world");
  gText t;
  in >> t;
  EXPECT_EQ(S(t), "hello");
  char c;
  in >> c;
  EXPECT_EQ(c, ' ');
  in >> t;
  EXPECT_EQ(S(t), "world");
  EXPECT_TRUE(in.AtEnd());
}

TEST(gTextReadTest, UnterminatedQuoteIsAReadError) {
  for (const char *input : {"\"abc", "\"abc\\", "\"abc\\\"", "  \""}) {
    SCOPED_TRACE(input);
    gStringInput in(input);
    gText t;
    EXPECT_THROW(in >> t, gFileInput::ReadFailed);
  }
}

TEST(gTextReadTest, NullInputGivesEmptyText) {
  gText t("old");
  gNullIn >> t;
  EXPECT_EQ(t.Length(), 0);
}

TEST(gTextReadTest, WritesThroughTheTextSlot) {
  gStringOutput out;
  out.SetWidth(10);  // texts take no width
  out << gText("a \"q\"") << gText("") << gText("b");
  EXPECT_EQ(S(out.Text()), "a \"q\"b");
}

}  // namespace
