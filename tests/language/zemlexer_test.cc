// The lexer: tokens as error messages describe them, keywords, numbers,
// strings with their escapes, longest-match operators and line counting.

#include "language/zemlexer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/gmisc.h"
#include "foundation/gstream.h"

namespace {

// Every token of text as "description|description|...", the end token last.
std::string Tokens(const std::string &text) {
  // The loop stops at the end token or at an unterminated string, after describing it, so that
  // token comes last. The bound of 1000 ends the test even if neither turns up.
  zemLexer lex(text.c_str(), 1);
  gStringOutput out;
  for (int n = 0; n < 1000; ++n) {
    const zemToken t = lex.Next();
    // The bar goes before every token but the first, so the token | reads as three bars in a row:
    // "b|||identifier c".
    if (n > 0) out << "|";
    // Only the kind of token is passed. The name or number comes from the lexer's current state,
    // so this has to run before the next call of Next.
    lex.Describe(out, t);
    if (t == tokEnd || t == tokBadString) break;
  }
  return static_cast<const char *>(out.Text());
}

struct Case {
  const char *input;
  const char *tokens;
};

class LexerCases : public ::testing::TestWithParam<Case> {};

TEST_P(LexerCases, Tokens) { EXPECT_EQ(Tokens(GetParam().input), GetParam().tokens); }

// Operators match as long as they can from the left: "<<<->" gives << and then <->. There is no
// exponent form, so "1e5" is the integer 1 and the identifier e5. A point with a digit right after
// it starts a number, which makes "a.5" two tokens and "a . 5" three. A string left open ends the
// input with the same description as a plain end.
INSTANTIATE_TEST_SUITE_P(
    Lexer, LexerCases,
    ::testing::Values(
        Case{"", "carriage return"},
        Case{" \t\n\v\f\r", "carriage return"},
        Case{"x1y2 _ z", "identifier x1y2|_|identifier z|carriage return"},
        Case{"True False Unknown TrueX", "True|False|Unknown|identifier TrueX|carriage return"},
        Case{"AND OR NOT DIV MOD && || !", "AND or &&|OR or |||NOT or !|DIV|%|AND or &&|OR or |||"
                                           "NOT or !|carriage return"},
        Case{"If While For NewFunction DeleteFunction Include Float Rational StdOut NullOut",
             "If|While|For|NewFunction|DeleteFunction|Include|Float|Rational|StdOut|NullOut|"
             "carriage return"},
        Case{"if and quit", "identifier if|identifier and|identifier quit|carriage return"},
        Case{"1.5 3/4 1. .5", "floating-point constant 1.500000|integer constant 3|/|"
                              "integer constant 4|floating-point constant 1.000000|"
                              "floating-point constant 0.500000|carriage return"},
        Case{"1e5", "integer constant 1|identifier e5|carriage return"},
        Case{"a.5 a . 5", "identifier a|floating-point constant 0.500000|identifier a|.|"
                          "integer constant 5|carriage return"},
        Case{"123456789012345678901234567890",
             "integer constant 123456789012345678901234567890|carriage return"},
        Case{"-1", "-|integer constant 1|carriage return"},
        Case{"- -> = =: [ [[ ! !=", "-|->|=|=:|[|[[|NOT or !|!=|carriage return"},
        Case{"< <= << <- <-> > >= >>", "<|<=|<<|<-|<->|>|>=|>>|carriage return"},
        Case{"& && :=", "&|AND or &&|:=|carriage return"},
        Case{"a:b|c", "identifier a|:|identifier b|||identifier c|carriage return"},
        Case{", ; ( ) { } + * / % # ^ ] $", ",|;|(|)|{|}|+|*|/|%|#|^|]|$|carriage return"},
        Case{"<<<->", "<<|<->|carriage return"},
        Case{"\x01 \x7f \xe9 ?", "nonprinting character 1|nonprinting character 127|"
                                 "nonprinting character 233|?|carriage return"},
        Case{"\"abc\" \"\"", "text string abc|text string |carriage return"},
        Case{"\"a[b//c\"", "text string a[b//c|carriage return"},
        Case{"\"open", "carriage return"}),
    [](const ::testing::TestParamInfo<Case> &p) { return "Case" + std::to_string(p.index); });

// The text of the first token of s, which must be a string.
std::string StringValue(const std::string &s) {
  zemLexer lex(s.c_str(), 1);
  // A mismatch is recorded without leaving the function, so the caller's comparison still runs,
  // and s in the message tells which input failed.
  EXPECT_EQ(lex.Next(), tokText) << s;
  return static_cast<const char *>(lex.Text());
}

TEST(Lexer, Escapes) {
  // An unknown escape keeps its backslash.
  EXPECT_EQ(StringValue("\"a\\qb\""), "a\\qb");
  // The input holds two backslashes and an n. The pair becomes one backslash, and the n stays a
  // letter instead of making a line break.
  EXPECT_EQ(StringValue("\"a\\\\nb\""), "a\\nb");
  EXPECT_EQ(StringValue("\"a\\\"b\""), "a\"b");
  EXPECT_EQ(StringValue("\"\\'\\?\\a\\b\\f\\n\\r\\t\\v\""), "'?\a\b\f\n\r\t\v");
  // A backslash made by an escape does not escape the quote after it.
  EXPECT_EQ(StringValue("\"a\\\\\" b"), "a\\");
  EXPECT_EQ(StringValue("\"two\nlines\""), "two\nlines");
}

TEST(Lexer, EscapedPathReadsBackExactly) {
  // The path contains a backslash followed by n, which would read back as a line break if
  // EscapeQuotes left backslashes single.
  const std::string path = "C:\\dir\\\"q\"\\n.zem";
  const std::string quoted = "\"" + std::string(EscapeQuotes(path.c_str())) + "\"";
  EXPECT_EQ(StringValue(quoted), path);
}

TEST(Lexer, ValuesAndLines) {
  zemLexer lex("x\n+\r\n\"a\nb\" 2.25\n7", 3);
  EXPECT_EQ(lex.Next(), tokIdent);
  EXPECT_EQ(lex.Line(), 3);
  EXPECT_EQ(lex.Next(), tokPLUS);
  EXPECT_EQ(lex.Line(), 4);
  EXPECT_EQ(lex.Next(), tokText);
  EXPECT_EQ(lex.Line(), 7);
  EXPECT_EQ(lex.Next(), tokFloat);
  EXPECT_EQ(lex.Double(), 2.25);
  // The line break after the number was read and put back.
  EXPECT_EQ(lex.Line(), 7);
  EXPECT_EQ(lex.Next(), tokInteger);
  EXPECT_EQ(lex.Integer(), gInteger(7));
  EXPECT_EQ(lex.Line(), 8);
  EXPECT_EQ(lex.Next(), tokEnd);
  // Asking again past the end gives the end token again and leaves the line at 8.
  EXPECT_EQ(lex.Next(), tokEnd);
  EXPECT_EQ(lex.Line(), 8);
}

TEST(Lexer, HugeFloatConstants) {
  // The first number is about 1e400, above the range of a double, and becomes infinity. The second
  // is 1e-401, below the smallest double, and becomes zero. Both stay float tokens.
  zemLexer lex((std::string(400, '9') + ".5 ." + std::string(400, '0') + "1").c_str(), 1);
  EXPECT_EQ(lex.Next(), tokFloat);
  EXPECT_TRUE(std::isinf(lex.Double()));
  EXPECT_EQ(lex.Next(), tokFloat);
  EXPECT_EQ(lex.Double(), 0.0);
}

TEST(Lexer, FloatDescriptionFollowsTheStream) {
  zemLexer lex("2.5", 1);
  ASSERT_EQ(lex.Next(), tokFloat);
  gStringOutput out;
  // With the stream's defaults the same number would read 2.500000, as in the cases above.
  out.SetPrecision(2);
  out.SetExponentMode();
  lex.Describe(out, tokFloat);
  EXPECT_EQ(out.Text(), "floating-point constant 2.50e+00");
}

}  // namespace
