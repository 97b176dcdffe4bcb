/*
 * Reads values from in-memory streams and checks three things: the value, the error text of a
 * failed read, and what the stream still holds. The rule behind most tests is that a successful
 * read stops right after its value and a failed one puts back everything, skipped blanks included.
 * Booleans, numbers, quoted texts and raw characters have readers of their own; ReadList fills a
 * list whose shape is given, while ReadUndetermined finds type and shape from the input.
 */
#include "builtins/readers.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "language/listportion.h"
#include "language/portion.h"
#include "tests/builtins/bitest.h"

namespace {

using bitest::ErrorOf;
using bitest::Str;

// What is left in the stream.
std::string Rest(gInput &in) {
  // This drains the stream, so it has to be the last check made on it.
  std::string s;
  char c;
  while (in.GetChar(c)) s += c;
  return s;
}

std::string NumText(const gNumber &x) { return Str(ToText(x)); }

TEST(Readers, NumberLeavesWhatFollows) {
  // Blanks before a number are skipped, but the one after it stays in the stream.
  gStringInput in("  3/4 rest");
  gNumber x = ReadNumber(in);
  EXPECT_EQ(x.Precision(), precRATIONAL);
  EXPECT_EQ(NumText(x), "3/4");
  EXPECT_EQ(Rest(in), " rest");
}

TEST(Readers, FailedReadsConsumeNothing) {
  struct Case {
    const char *text;
    int reader;  // 0 BOOLEAN, 1 NUMBER, 2 TEXT
    const char *error;
  } cases[] = {
      {"abc", 1, "No NUMBER data found"},
      {"1/0 z", 1, "No NUMBER data found"},
      {"- 1", 1, "No NUMBER data found"},
      {"Tru", 0, "No BOOLEAN data found"},
      {"  Falsy", 0, "No BOOLEAN data found"},
      {"  x", 0, "No BOOLEAN data found"},
      {"   ", 0, "No BOOLEAN data found"},
      // The end shows only once a read has gone past it.
      {"", 0, "No BOOLEAN data found"},
      {"abc", 2, "No TEXT data found"},
      {"  \"open", 2, "End of file reached"},
      {"   ", 2, "End of file reached"},
  };
  // One reader runs per case, chosen by its code. An unfinished value fails like a wrong one:
  // "Tru" is no BOOLEAN, and a zero denominator in "1/0" makes it no NUMBER.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    gStringInput in(c.text);
    std::string error = ErrorOf([&] {
      if (c.reader == 0) ReadBoolean(in);
      if (c.reader == 1) ReadNumber(in);
      if (c.reader == 2) ReadQuotedText(in);
    });
    EXPECT_EQ(error, c.error);
    // The full text must be back, so leading blanks that were skipped are returned as well.
    EXPECT_EQ(Rest(in), c.text);
  }
}

TEST(Readers, WordsAndTexts) {
  // A BOOLEAN needs no separator after it: the X stays behind for the next read. Blanks and line
  // ends before a value are skipped, and the backslash inside the quotes comes through as an
  // ordinary character.
  gStringInput in("TrueX False\n Unknown \"a\\b c\" ");
  EXPECT_EQ(ReadBoolean(in), 1);
  char c;
  ASSERT_TRUE(in.GetChar(c));
  EXPECT_EQ(c, 'X');
  EXPECT_EQ(ReadBoolean(in), 0);
  EXPECT_EQ(ReadBoolean(in), 2);
  EXPECT_EQ(Str(ReadQuotedText(in)), "a\\b c");
  // A TEXT read after "abc" failed as a NUMBER starts at the a.
  gStringInput abc("abc \"t\"");
  EXPECT_EQ(ErrorOf([&] { ReadNumber(abc); }), "No NUMBER data found");
  EXPECT_EQ(ErrorOf([&] { ReadQuotedText(abc); }), "No TEXT data found");
  EXPECT_EQ(Str(ReadCharacters(abc, 3)), "abc");
}

// The end of the stream shows only after a read has gone past it.
TEST(Readers, EndOfFileFollowsTheLastRead) {
  // The newline is still unread after the 5, so the next read finds characters but no number,
  // which is a different error from reaching the end.
  gStringInput withNewline("5\n");
  EXPECT_EQ(NumText(ReadNumber(withNewline)), "5");
  EXPECT_FALSE(withNewline.AtEnd());
  EXPECT_EQ(ErrorOf([&] { ReadNumber(withNewline); }), "No NUMBER data found");

  // With nothing after the 5, the reader has to run past the end to know that the number is
  // complete, so the end shows at once.
  gStringInput bare("5");
  EXPECT_EQ(NumText(ReadNumber(bare)), "5");
  EXPECT_TRUE(bare.AtEnd());
  EXPECT_EQ(ErrorOf([&] { ReadNumber(bare); }), "End of file reached");
  EXPECT_EQ(ErrorOf([&] { ReadBoolean(bare); }), "End of file reached");
}

// A list of the given shape: counts of NUMBER zeros per row, or a flat
// list when rows is empty.
std::unique_ptr<ListPortion> Zeros(int n) {
  // The zeros only give the list its type and length; ReadList replaces them.
  auto l = std::make_unique<ListPortion>();
  for (int i = 0; i < n; ++i) l->Append(new NumberPortion(gNumber(0)));
  return l;
}
std::unique_ptr<ListPortion> Rows(int rows, int cols) {
  auto l = std::make_unique<ListPortion>();
  // release() gives the row up to the outer list, as Append takes a plain pointer and the
  // unique_ptr must not free it too.
  for (int i = 0; i < rows; ++i) l->Append(Zeros(cols).release());
  return l;
}

TEST(Readers, TypedListsByShape) {
  // Braces come all or not at all, and commas need braces. "{1 2} {3 4}" fails for a 2 by 2 list
  // because its first brace is taken as the outer one, after which a row's brace is expected and 1
  // is found. A fourth element in a list of three is reported as a brace error.
  struct Case {
    const char *text;
    int rows;  // 0: a flat list of cols elements
    int cols;
    const char *result;  // or the error
  } cases[] = {
      {"{1, 2, 3}", 0, 3, "{ 1, 2, 3 }"},
      {"1 2 3", 0, 3, "{ 1, 2, 3 }"},
      {"{1, 2}", 0, 3, "No NUMBER data found"},
      {"{1, 2, 3, 4}", 0, 3, "Mismatched braces"},
      {"1, 2, 3", 0, 3, "No NUMBER data found"},
      {"", 0, 3, "End of file reached"},
      {"{{1,2},{3,4}}", 2, 2, "{ { 1, 2 }, { 3, 4 } }"},
      {"1 2 3 4", 2, 2, "{ { 1, 2 }, { 3, 4 } }"},
      {"{1 2} {3 4}", 2, 2, "'{' expected"},
      {"{1,2},{3,4}", 2, 2, "'{' expected"},
      {"{}", 0, 0, "{  }"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<ListPortion> l = c.rows ? Rows(c.rows, c.cols) : Zeros(c.cols);
    gStringInput in(c.text);
    std::string error = ErrorOf([&] { ReadList(in, *l, false); });
    // "no error" is what ErrorOf returns when nothing was thrown. After a failure only the stream
    // is checked, not the list.
    if (error == "no error") {
      EXPECT_EQ(Str(l->OutputString()), c.result);
    } else {
      EXPECT_EQ(error, c.result);
      EXPECT_EQ(Rest(in), c.text);
    }
  }
}

TEST(Readers, UndeterminedValues) {
  // The values are read one after the other from a single stream. Commas between elements are
  // optional, and a list may hold numbers beside lists of numbers.
  gStringInput in("True 12 \"w\" {1, {2}} {} {\"a\" \"b\",\"c\"}");
  const char *expected[] = {"True", "12", "\"w\"", "{ 1, { 2 } }", "{  }", "{ \"a\", \"b\", \"c\" }"};
  for (const char *e : expected) {
    std::unique_ptr<Portion> v(ReadUndetermined(in));
    EXPECT_EQ(Str(v->OutputString()), e);
  }
  // The caller owns the value; delete keeps an unexpected success from leaking it.
  EXPECT_EQ(ErrorOf([&] { delete ReadUndetermined(in); }), "End of file reached");
}

TEST(Readers, UndeterminedFailuresConsumeNothing) {
  // A failure deep inside a list still returns the outermost brace: in "{1, {2, x}}" the inner
  // list fails and the whole text is left.
  struct Case {
    const char *text;
    const char *error;
  } cases[] = {
      {"abc", "Cannot determine data type"},
      {"{1 2 x}", "Mismatching braces"},
      {"{1, {2, x}}", "Mismatching braces"},
      {"{1, 2", "End of file reached"},
      {"{1, \"a\"}", "Type mismatch in list; list type = NUMBER, item type = TEXT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    gStringInput in(c.text);
    EXPECT_EQ(ErrorOf([&] { delete ReadUndetermined(in); }), c.error);
    EXPECT_EQ(Rest(in), c.text);
  }
}

// Nesting from a file costs heap, not machine stack.
TEST(Readers, DeepNesting) {
  const int depth = 30000;
  std::string text = std::string(depth, '{') + "1" + std::string(depth, '}');
  gStringInput in(text.c_str());
  std::unique_ptr<Portion> v(ReadUndetermined(in));
  ASSERT_EQ(v->Spec().Depth, static_cast<unsigned>(depth));
  // The same shape with another innermost number, so that reading into the existing list can be
  // told from leaving it unchanged.
  std::string changed = std::string(depth, '{') + "7" + std::string(depth, '}');
  gStringInput again(changed.c_str());
  ReadList(again, static_cast<ListPortion &>(*v), false);
  // A loop and not a recursion, so the check itself uses no stack per level. List elements count
  // from 1.
  const Portion *p = v.get();
  while (p->Spec().Depth > 0) p = (*static_cast<const ListPortion *>(p))[1];
  EXPECT_EQ(Str(p->OutputString()), "7");
}

TEST(Readers, RawCharacters) {
  gStringInput until("xyEND z");
  // The text searched for is part of the result.
  EXPECT_EQ(Str(ReadUntil(until, "END")), "xyEND");
  EXPECT_EQ(Rest(until), " z");

  // After "aa" the third a does not match the b. The search must keep the last two a's as a
  // possible start; beginning again from nothing would miss the match.
  gStringInput overlap("aaab");
  EXPECT_EQ(Str(ReadUntil(overlap, "aab")), "aaab");

  gStringInput never("abc");
  EXPECT_EQ(ErrorOf([&] { ReadUntil(never, "x"); }), "End of file reached");
  EXPECT_EQ(Rest(never), "abc");

  // An empty end text and a count of zero or less read nothing and raise no error.
  gStringInput empty("abc");
  EXPECT_EQ(Str(ReadUntil(empty, "")), "");
  EXPECT_EQ(Str(ReadCharacters(empty, 0)), "");
  EXPECT_EQ(Str(ReadCharacters(empty, -4)), "");

  gStringInput ab("ab");
  EXPECT_EQ(ErrorOf([&] { ReadCharacters(ab, 3); }), "End of file reached");
  // A huge count fails just like one that is too large by one, and both leave "ab" for the next
  // read.
  EXPECT_EQ(ErrorOf([&] { ReadCharacters(ab, 2147483647L); }), "End of file reached");
  EXPECT_EQ(Str(ReadCharacters(ab, 2)), "ab");

  // Raw reading skips no white space: the line end and the blank count among the four characters.
  gStringInput lines("a\n b");
  EXPECT_EQ(Str(ReadCharacters(lines, 4)), "a\n b");
}

}  // namespace
