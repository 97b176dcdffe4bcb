/*
 * Checks how a gCmdLineInput turns typed keys, or lines from a source, into numbered statement
 * lines, and what it echoes meanwhile. Scripted keys feed the input, the tests pull the text out
 * through ReadLine or typed reads, and a gStringOutput collects the echo. A line's prefix depends
 * on the state when it is read, so the order of reads, OpenLevel and CloseLevel matters. Echo,
 * history and statement count are looked at after the reads that change them.
 */
#include "console/cmdline.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "console/consoletest.h"
#include "foundation/gstream.h"

namespace {

const std::string Left = "\033[D", Right = "\033[C", Up = "\033[A", Down = "\033[B",
                  Del = "\033[3~";

// Reads one line through the character reads, as the preprocessor does.
std::string ReadLine(gCmdLineInput &in) {
  std::string line;
  char c;
  // False at the end of input, so a result without '\n' means that no whole line was read.
  while (in.GetChar(c)) {
    line += c;
    if (c == '\n') break;
  }
  return line;
}

// A line input over scripted keys, echoing into a string.
struct Typist {
  // The body runs once the members are built, so source exists when its address is handed over.
  // The input keeps reading from there, so a Typist must stay where it was made.
  explicit Typist(const std::string &keys) : source(keys) { in.SetKeySource(&source); }
  std::string Echo() const { return std::string(echo.Text()); }
  ScriptedKeys source;
  gStringOutput echo;
  gCmdLineInput in{20, echo};
};

struct EchoCase {
  const char *name;
  std::string keys;
  std::string line;  // the line read, prefix included
  std::string echo;  // "" when not checked
};

class CmdLineEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(CmdLineEcho, LineAndEcho) {
  const EchoCase &t = GetParam();
  Typist typist(t.keys);
  EXPECT_EQ(ReadLine(typist.in), t.line);
  if (!t.echo.empty()) {
    EXPECT_EQ(typist.Echo(), t.echo);
  }
}

// In the echo '\b' moves back without erasing. In InsertAfterLeft, Left gives one '\b', then 3 is
// shown with the 2 behind it and a '\b' returns to just after the 3. The prefix is 10 characters
// long and can be erased like typed text, so 10 backspaces reach the line's start and an 11th
// changes nothing. Some literals are split after a hex escape because a following digit or letter
// a to f would be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Keys, CmdLineEcho,
    ::testing::Values(
        EchoCase{"InsertAfterLeft", "12" + Left + "3\r", "ZEM1:= << 132\n",
                 "ZEM1:= << 12\b32\b\n"},
        EchoCase{"DeleteKeyIsBackspace", "12\x7f" "3\r", "ZEM1:= << 13\n",
                 "ZEM1:= << 12\b \b3\n"},
        EchoCase{"BackspaceKey", "12\b\r", "ZEM1:= << 1\n", "ZEM1:= << 12\b \b\n"},
        EchoCase{"LineFeedEndsLine", "7\n", "ZEM1:= << 7\n", "ZEM1:= << 7\n"},
        EchoCase{"InsertInMiddle", "abc" + Left + Left + "X\r", "ZEM1:= << aXbc\n",
                 "ZEM1:= << abc\b\bXbc\b\b\n"},
        EchoCase{"DeleteAtCursor", "abc" + Left + Left + "X" + Del + "\r",
                 "ZEM1:= << aXc\n", "ZEM1:= << abc\b\bXbc\b\bc \b\b\n"},
        EchoCase{"RightMovesOver", "ab" + Left + Left + Right + "X\r", "ZEM1:= << aXb\n",
                 "ZEM1:= << ab\b\baXb\b\n"},
        EchoCase{"BackspaceEatsPrefixBlank", "\bx\r", "ZEM1:= <<x\n",
                 "ZEM1:= << \b \bx\n"},
        EchoCase{"BackspaceAtStartDoesNothing", std::string(11, '\b') + "x\r", "x\n", ""},
        EchoCase{"ControlR", "ab\x12" "c\r", "ZEM1:= << abc\n",
                 "ZEM1:= << ab^R\nZEM1:= << abc\n"},
        EchoCase{"UpOnFirstLineBeeps", Up + "\r", "ZEM1:= << \n", "ZEM1:= << \a\n"},
        EchoCase{"DownAtNewestBeeps", Down + "\r", "ZEM1:= << \n", "ZEM1:= << \a\n"},
        EchoCase{"LeftAtStartBeeps", std::string(10, '\b') + Left + "\r", "\n", ""},
        EchoCase{"RightAndDeleteAtEndBeep", "a" + Right + Del + "\r", "ZEM1:= << a\n",
                 "ZEM1:= << a\a\a\n"},
        EchoCase{"UnknownCsiConsumed", "\033[Hx\r", "ZEM1:= << x\n", "ZEM1:= << \ax\n"},
        EchoCase{"NoBracketConsumesOneKey", "\033Oyx\r", "ZEM1:= << yx\n", "ZEM1:= << \ayx\n"},
        EchoCase{"ThreeWithoutTildeConsumed", "\033[3xy\r", "ZEM1:= << y\n",
                 "ZEM1:= << \ay\n"},
        EchoCase{"OtherControlsIgnored", "a\t\x01\x80" "b\r", "ZEM1:= << ab\n", ""},
        // Letters typed as UTF-8 are one character each: the echo moves
        // and blanks by characters, which the console counts too.
        EchoCase{"Utf8Letter", "Print[\"caf\xc3\xa9\"]\r", "ZEM1:= << Print[\"caf\xc3\xa9\"]\n",
                 "ZEM1:= << Print[\"caf\xc3\xa9\"]\n"},
        EchoCase{"Utf8InsertBefore", "\xc3\xa9" + Left + "x\r", "ZEM1:= << x\xc3\xa9\n",
                 "ZEM1:= << \xc3\xa9\bx\xc3\xa9\b\n"},
        EchoCase{"Utf8Backspace", "a\xc3\xa9\b\r", "ZEM1:= << a\n", "ZEM1:= << a\xc3\xa9\b \b\n"},
        EchoCase{"Utf8RightAndDelete", "\xe2\x82\xac" "b" + Left + Left + Right + Del + "\r",
                 "ZEM1:= << \xe2\x82\xac\n", "ZEM1:= << \xe2\x82\xac" "b\b\b\xe2\x82\xac \b\n"},
        EchoCase{"Utf8FourBytes", "\xf0\x9f\x98\x80" + Left + "\b1\r", "ZEM1:= <<1\xf0\x9f\x98\x80\n",
                 ""},
        // A lead byte whose letter never comes is dropped; the key that
        // came instead is taken as typed.
        EchoCase{"Utf8BrokenLetterDropped", "\xc3x\xe2\x82\r", "ZEM1:= << x\n", "ZEM1:= << x\n"}),
    [](const ::testing::TestParamInfo<EchoCase> &p) { return std::string(p.param.name); });

// Statements up to 19 get one prefix. From 20 on another comes before it, numbered 20 lower: 20 -
// 20 = 0 gives ZEM0, 21 - 20 = 1 gives ZEM1.
TEST(CmdLine, PrefixesSingleThenDouble) {
  std::string keys;
  for (int i = 1; i <= 21; ++i) keys += "x\r";
  Typist typist(keys);
  for (int i = 1; i <= 21; ++i) {
    std::string line = ReadLine(typist.in);
    if (i == 1) {
      EXPECT_EQ(line, "ZEM1:= << x\n");
    }
    if (i == 19) {
      EXPECT_EQ(line, "ZEM19:= << x\n");
    }
    if (i == 20) {
      EXPECT_EQ(line, "ZEM0:=; ZEM20:= << x\n");
    }
    if (i == 21) {
      EXPECT_EQ(line, "ZEM1:=; ZEM21:= << x\n");
    }
  }
  EXPECT_EQ(typist.in.StatementCount(), 21);
  // The 21st line pushed out the first.
  ASSERT_EQ(typist.in.History().Length(), 20);
  // Index 1 is the oldest entry. Entries keep their prefix but not the '\n'.
  EXPECT_EQ(std::string(typist.in.History()[1]), "ZEM2:= << x");
  EXPECT_EQ(std::string(typist.in.History()[20]), "ZEM1:=; ZEM21:= << x");
}

TEST(CmdLine, ContinuationLinesHaveNoPrefix) {
  Typist typist("f[1,\r2,\r3]\r4\r");
  EXPECT_EQ(ReadLine(typist.in), "ZEM1:= << f[1,\n");
  // Called after the first line is read, since that one needs its prefix. Lines read until
  // CloseLevel get none and do not count as statements, but they do enter the history: 1
  // statement, 3 entries.
  typist.in.OpenLevel();
  EXPECT_EQ(ReadLine(typist.in), "2,\n");
  EXPECT_EQ(ReadLine(typist.in), "3]\n");
  typist.in.CloseLevel();
  EXPECT_EQ(typist.in.StatementCount(), 1);
  EXPECT_EQ(typist.in.History().Length(), 3);
  EXPECT_EQ(ReadLine(typist.in), "ZEM2:= << 4\n");
}

TEST(CmdLine, CloseLevelOnEmptyStackUnderflows) {
  Typist typist("");
  try {
    // No level is open, so the call must throw; FAIL is reached only if it returns.
    typist.in.CloseLevel();
    FAIL() << "no exception";
  } catch (const gException &e) {
    EXPECT_EQ(std::string(e.Message()), "gStack underflow error");
  }
  // Still at a statement's start: the next line gets a prefix.
  typist.in.OpenLevel();
  typist.in.CloseLevel();
  Typist again("1\r");
  EXPECT_EQ(ReadLine(again.in), "ZEM1:= << 1\n");
}

TEST(CmdLine, RecallRenumbersToCurrentStatement) {
  std::string keys = "2+3\r";
  for (int i = 2; i <= 6; ++i) keys += "x\r";
  // Six Ups walk from entry 6 back to entry 1. The recalled line is to become statement 7, so its
  // old prefix is replaced and only the text 2+3 is kept.
  for (int i = 0; i < 6; ++i) keys += Up;
  keys += "\r";
  Typist typist(keys);
  for (int i = 1; i <= 6; ++i) ReadLine(typist.in);
  EXPECT_EQ(ReadLine(typist.in), "ZEM7:= << 2+3\n");
}

TEST(CmdLine, SingleEntryRecalledInDoubleFormAfterTwenty) {
  std::string keys;
  // Statement 19 is the last one stored with a single prefix. The history then holds 5 to 24, so
  // it can still be recalled, and as statement 25 it needs the double form, with 25 - 20 = 5
  // first.
  for (int i = 1; i <= 24; ++i) keys += (i == 19 ? "y\r" : "x\r");
  for (int i = 0; i < 6; ++i) keys += Up;  // the entries of 24 down to 19
  keys += "\r";
  Typist typist(keys);
  for (int i = 1; i <= 24; ++i) ReadLine(typist.in);
  EXPECT_EQ(ReadLine(typist.in), "ZEM5:=; ZEM25:= << y\n");
}

TEST(CmdLine, DoubleEntryRecalledKeepsTextAfterSecondPrefix) {
  std::string keys;
  // Statement 20 is stored as ZEM0:=; ZEM20:= << y. Both prefixes must go before the new pair, 22
  // - 20 = 2 and 22, is put in front; dropping just the first would leave ZEM20 in the text.
  for (int i = 1; i <= 21; ++i) keys += (i == 20 ? "y\r" : "x\r");
  keys += Up + Up + "\r";
  Typist typist(keys);
  for (int i = 1; i <= 21; ++i) ReadLine(typist.in);
  EXPECT_EQ(ReadLine(typist.in), "ZEM2:=; ZEM22:= << y\n");
}

TEST(CmdLine, DownGoesBackToTheSavedLine) {
  // An edited recalled line is not written back into the history.
  Typist typist("first\rpart" + Up + "!" + Down + "\r" + Up + "\r");
  EXPECT_EQ(ReadLine(typist.in), "ZEM1:= << first\n");
  // The first Up sets "part" aside and shows "first", the ! changes only the copy on display, and
  // Down past the newest entry brings "part" back.
  EXPECT_EQ(ReadLine(typist.in), "ZEM2:= << part\n");
  EXPECT_EQ(ReadLine(typist.in), "ZEM3:= << part\n");
  EXPECT_EQ(std::string(typist.in.History()[1]), "ZEM1:= << first");
}

TEST(CmdLine, DownOntoTheNewestEntryRecallsIt) {
  // Up twice reaches the older statement; Down then stops on the newer
  // entry, not on the line that was being typed.
  Typist typist("1\r2\r" + Up + Up + Down + "\r");
  ReadLine(typist.in);
  ReadLine(typist.in);
  EXPECT_EQ(ReadLine(typist.in), "ZEM3:= << 2\n");
}

TEST(CmdLine, RecallEchoErasesTheDisplayedLine) {
  Typist typist("ab\r" + Up + "\r");
  ReadLine(typist.in);
  EXPECT_EQ(ReadLine(typist.in), "ZEM2:= << ab\n");
  const std::string second = typist.Echo().substr(std::string("ZEM1:= << ab\n").size());
  // When Up is typed, only the 10 characters of the prefix are on display: 10 '\b' go to the
  // line's start, 10 blanks wipe it, 10 '\b' return, and the recalled line is written in full.
  EXPECT_EQ(second, "ZEM2:= << " + std::string(10, '\b') + std::string(10, ' ') +
                        std::string(10, '\b') + "ZEM2:= << ab\n");
}

TEST(CmdLine, EndKeyEndsInputForGood) {
  Typist typist("1\r2\xff");
  EXPECT_EQ(ReadLine(typist.in), "ZEM1:= << 1\n");
  EXPECT_TRUE(typist.in.HasInput());
  char c;
  // This read takes the 2 and then the end key. The unfinished line is dropped, not delivered.
  EXPECT_FALSE(typist.in.GetChar(c));
  EXPECT_TRUE(typist.in.AtEnd());
  EXPECT_FALSE(typist.in.HasInput());
  // Later reads never wait for keys again.
  typist.in >> c;
  typist.in >> c;
  EXPECT_FALSE(typist.in.GetChar(c));
  // The script would go on playing the end key and count each such read, so 0 shows that the input
  // remembers the end by itself.
  EXPECT_EQ(typist.source.ReadsPastEnd(), 0);
}

TEST(CmdLine, UngetCharIsReadNext) {
  Typist typist("ab\r");
  char c;
  typist.in >> c;
  EXPECT_EQ(c, 'Z');
  typist.in.UngetChar('Q');
  typist.in >> c;
  EXPECT_EQ(c, 'Q');
}

TEST(CmdLine, TypedReads) {
  Typist typist("12 -7 2.5 word\r\r  \r99\rabc\r");
  int i = 0;
  long l = 0;
  double d = 0;
  char buf[3];
  // The prefix comes first: skip it as the words it is.
  typist.in.ReadWord(nullptr, 0);  // ZEM1:=
  typist.in.ReadWord(nullptr, 0);  // <<
  typist.in >> i >> l >> d;
  EXPECT_EQ(i, 12);
  EXPECT_EQ(l, -7);
  EXPECT_EQ(d, 2.5);
  typist.in.ReadWord(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), "wo");
  // White space, empty lines included, is skipped up to the next value;
  // the prefixes of the lines read meanwhile are text, not numbers.
  EXPECT_THROW(typist.in >> i, gCmdLineInput::ReadFailed);
}

TEST(CmdLine, TypedReadOfNonNumberFails) {
  gStringOutput echo;
  gCmdLineInput in(20, echo);
  struct Lines : gLineSource {
    int n = 0;
    // Gives a blank line, then x1, then the end. The third call still sets line but returns false,
    // so only the result tells whether line counts.
    bool ReadLine(std::string &line) override {
      line = n++ == 0 ? "   " : "x1";
      return n <= 2;
    }
  } lines;
  in.SetLineSource(&lines);
  char buf[16];
  in.ReadWord(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), "ZEM1:=");
  // Takes the <<. The next call skips the blanks and the line end, and so reaches the second line
  // with its own prefix.
  in.ReadWord(buf, sizeof buf);
  in.ReadWord(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), "ZEM2:=");
  in.ReadWord(buf, sizeof buf);
  int x;
  EXPECT_THROW(in >> x, gCmdLineInput::ReadFailed);
  // The failed read left x1 in place, so it can still be read as text.
  in.ReadWord(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), "x1");
  // Then the end of input: a failed read, not a wait for ever.
  EXPECT_THROW(in >> x, gCmdLineInput::ReadFailed);
  EXPECT_TRUE(in.AtEnd());
}

TEST(CmdLine, NoSourceMeansEndOfInput) {
  gStringOutput echo;
  gCmdLineInput in(20, echo);
  char c;
  EXPECT_FALSE(in.GetChar(c));
  EXPECT_TRUE(in.AtEnd());
}

// ---------------------------------------------------------------- line mode

// The lines of a text, read through a C stream as a script file would be.
struct ScriptFile {
  explicit ScriptFile(const std::string &text) {
    file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // C requires a repositioning between writing and reading the same stream; this one also goes
    // back to the first byte.
    std::rewind(file);
  }
  // The struct owns the stream, so it must outlive a source reading from it and must not be
  // copied.
  ~ScriptFile() { std::fclose(file); }
  FILE *file;
};

struct LineCase {
  const char *name;
  std::string file;
  std::vector<std::string> lines;
};

class FileLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(FileLines, SplitAsTyped) {
  ScriptFile script(GetParam().file);
  gFileLineSource source(script.file);
  std::vector<std::string> got;
  std::string line;
  while (source.ReadLine(line)) got.push_back(line);
  EXPECT_EQ(got, GetParam().lines);
  EXPECT_FALSE(source.ReadLine(line));
  EXPECT_EQ(line, "");
}

// CR LF is one line end, a lone CR or LF is one too. In Mixed, "\r\n" ends a, the next '\n' gives
// a blank line, '\r' ends b and the second '\r' gives another blank. The NUL case passes its
// length, 8, because a plain literal would stop at the NUL, which is then left out of the line.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, FileLines,
    ::testing::Values(LineCase{"Lf", "a\nb\n", {"a", "b"}},
                      LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"Cr", "a\rb\r", {"a", "b"}},
                      LineCase{"Mixed", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
                      LineCase{"LastLineWithoutEnd", "a\nlast", {"a", "last"}},
                      LineCase{"Empty", "", {}},
                      LineCase{"TabsUtf8AndNul",
                               std::string("\tx\xc3\xa9y\0z\n", 8),
                               {"\tx\xc3\xa9yz"}}),
    [](const ::testing::TestParamInfo<LineCase> &p) { return std::string(p.param.name); });

TEST(CmdLineMode, EchoHistoryAndEnd) {
  ScriptFile script("1+1\r\nf[\n2]\nlast");
  gFileLineSource source(script.file);
  gStringOutput echo;
  gCmdLineInput in(20, echo);
  in.SetLineSource(&source);
  EXPECT_EQ(ReadLine(in), "ZEM1:= << 1+1\n");
  EXPECT_EQ(ReadLine(in), "ZEM2:= << f[\n");
  in.OpenLevel();
  EXPECT_EQ(ReadLine(in), "2]\n");
  in.CloseLevel();
  EXPECT_EQ(ReadLine(in), "ZEM3:= << last\n");
  EXPECT_TRUE(in.HasInput());
  char c;
  EXPECT_FALSE(in.GetChar(c));
  EXPECT_FALSE(in.HasInput());
  // The read that met the end had already echoed the prefix of statement 4. It also accounts for
  // the fifth history entry, after four lines read.
  EXPECT_EQ(std::string(echo.Text()),
            "ZEM1:= << 1+1\nZEM2:= << f[\n2]\nZEM3:= << last\nZEM4:= << \n");
  EXPECT_EQ(in.History().Length(), 5);
}

}  // namespace
