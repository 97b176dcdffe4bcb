// The preprocessor over a fake console input: statements with their file
// names and first lines, continuation levels, comments, the include command
// with its search, and its error texts.

#include "language/gpreproc.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/gsystem.h"
#include "language/progdir.h"
#include "support/fakecmdinput.h"
#include "support/oracle.h"

namespace {

// Feeds text to the preprocessor through a FakeCmdInput and checks each statement it gives back as
// text, file name and first line. Statements() drains the preprocessor while gerr goes to a
// string, so results and error output are checked from the same run. The Case table covers console
// input alone; the IncludeTest fixture adds scratch directories and resets HOME, ZEMLIB and the
// program directory, so the include search sees only what a test sets up. Tests that build the
// FakeCmdInput themselves ask it afterwards which reads had a prefix and whether its levels are
// back to zero.
struct Statement {
  std::string text, file;
  int line;
  bool operator==(const Statement &) const = default;
};

// gtest prints a mismatched Statement through this operator; line breaks in the text come out as
// they are, so one statement may take several output lines.
std::ostream &operator<<(std::ostream &os, const Statement &s) {
  return os << "{\"" << s.text << "\", " << s.file << ", " << s.line << "}";
}

// Every statement the preprocessor gives for input, the final empty one
// included; what went to gerr in err.
std::vector<Statement> Statements(FakeCmdInput &input, std::string *err = nullptr,
                           const char *initial = nullptr) {
  // Declared before the redirect, so it is destroyed after it and gerr's target outlives the
  // redirection.
  gStringOutput captured;
  gRedirect redirect(gerr, captured);
  gPreprocessor pre(&input, initial);
  std::vector<Statement> out;
  // The end is tested before each read, which is why input ending in a line break gives one more,
  // empty statement: "a\nb\n" gives three, while "a" gives one.
  while (!pre.AtEnd()) {
    gText line = pre.GetLine();
    // FileName() and LineNumber() are asked after GetLine() because they describe the statement
    // just read: for "f[1,\n2]\nb\n" the lines are 1 and 3.
    out.push_back({static_cast<const char *>(line),
                   static_cast<const char *>(pre.FileName()), pre.LineNumber()});
    // Each level opened for a continuation must be closed again by the time its statement is
    // complete, also after an error in an include command.
    EXPECT_EQ(input.Levels(), 0) << "after " << out.back();
    // Ends the loop if the preprocessor never reports its end; the test then fails on the
    // comparison instead of hanging.
    if (out.size() > 10000) break;
  }
  if (err) *err = static_cast<const char *>(captured.Text());
  return out;
}

std::vector<Statement> Statements(const std::string &text, std::string *err = nullptr) {
  FakeCmdInput input(text);
  return Statements(input, err);
}

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  // The old value is copied before the change, since the pointer from GetEnv need not stay valid
  // after it. A null value unsets the variable.
  EnvVar(const char *name, const char *value) : name_(name) {
    if (const char *old = System::GetEnv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      System::SetEnv(name, value);
    else
      System::UnSetEnv(name);
  }
  // Restores what the constructor found, so objects for the same name must end in reverse order,
  // as nested blocks make them do.
  ~EnvVar() {
    if (had_)
      System::SetEnv(name_.c_str(), old_.c_str());
    else
      System::UnSetEnv(name_.c_str());
  }

 private:
  std::string name_, old_;
  // Keeps a variable that was unset apart from one that was set to an empty string.
  bool had_ = false;
};

struct Case {
  const char *name;
  std::string input;
  std::vector<Statement> expected;
  std::string err;
};

class ConsoleCases : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleCases, Statements) {
  const Case &c = GetParam();
  std::string err;
  EXPECT_EQ(Statements(c.input, &err), c.expected);
  EXPECT_EQ(err, c.err);
}

// The file name expected for statements that come from the input itself and not from an included
// file.
const char *const C = "console";

INSTANTIATE_TEST_SUITE_P(
    Preprocessor, ConsoleCases,
    ::testing::Values(
        Case{"Plain", "a\nb\n", {{"a\n", C, 1}, {"b\n", C, 2}, {"", C, 3}}, ""},
        Case{"NoFinalLineBreak", "a", {{"a", C, 1}}, ""},
        Case{"BracketsJoinLines", "f[1,\n2]\nb\n", {{"f[1,\n2]\n", C, 1}, {"b\n", C, 3}, {"", C, 4}},
             ""},
        Case{"ExtraCloseBracket", "]]\n[a\n]\n", {{"]]\n", C, 1}, {"[a\n]\n", C, 2}, {"", C, 4}},
             ""},
        Case{"StringAcrossLines", "x := \"a\nb[//\" \ny\n",
             {{"x := \"a\nb[//\" \n", C, 1}, {"y\n", C, 3}, {"", C, 4}}, ""},
        Case{"EscapedQuoteInString", "\"a\\\"b\n\\\\\" c\n",
             {{"\"a\\\"b\n\\\\\" c\n", C, 1}, {"", C, 3}}, ""},
        Case{"BackslashJoin", "ab\\\ncd\n", {{"abcd\n", C, 1}, {"", C, 3}}, ""},
        Case{"BackslashAtEnd", "ab\\", {{"ab", C, 1}}, ""},
        Case{"BracesAndParensDoNotJoin", "f{1,\n2}\n(a\n",
             {{"f{1,\n", C, 1}, {"2}\n", C, 2}, {"(a\n", C, 3}, {"", C, 4}}, ""},
        Case{"LineComment", "a // c [ \"\nb\n// only\n",
             {{"a \n", C, 1}, {"b\n", C, 2}, {"\n", C, 3}, {"", C, 4}}, ""},
        Case{"LineCommentInBrackets", "f[1, // one\n2]\n", {{"f[1, \n2]\n", C, 1}, {"", C, 3}},
             ""},
        Case{"BlockComment", "a /* x\n \"*/\" y */ b\nc\n",
             {{"a  b\n", C, 1}, {"c\n", C, 3}, {"", C, 4}}, ""},
        Case{"BlockCommentUnclosed", "a /* x\n", {{"a ", C, 1}}, ""},
        Case{"GetPathAtConsole", "GetPath[]\n", {{"\"console\"\n", C, 1}, {"", C, 2}}, ""},
        Case{"IncludeAll", "IncludeAll[x]\n", {{"False", C, 1}, {"All[x]\n", C, 1}, {"", C, 2}},
             "ZEM Error: Include[] syntax error; opening '[' not found\n"},
        Case{"NoOpeningQuote", "Include [x]\n", {{"False", C, 1}, {"x]\n", C, 1}, {"", C, 2}},
             "ZEM Error: Include[] syntax error; opening '\"' not found\n"},
        Case{"NoClosingQuote", "Include[\"a\nb\n",
             {{"False", C, 1}, {"\n", C, 1}, {"b\n", C, 2}, {"", C, 3}},
             "ZEM Error: Include[] syntax error; closing '\"' not found\n"},
        Case{"NoClosingBracket", "Include[ \"a\" x\n", {{"False", C, 1}, {"x\n", C, 1}, {"", C, 2}},
             "ZEM Error: Include[] syntax error; closing ']' not found\n"},
        Case{"IncludeInString", "\"Include[\"\n", {{"\"Include[\"\n", C, 1}, {"", C, 2}}, ""}),
    [](const ::testing::TestParamInfo<Case> &p) { return p.param.name; });

TEST(Preprocessor, PrefixOnlyAtStatementStart) {
  FakeCmdInput input("f[1,\n2,\n3]\n\"a\nb\"\nx\\\ny\\\nz\n/* a\nb */ c\nd\n");
  Statements(input);
  // One entry for each of the eleven input lines: three for f[...], two for the string, three for
  // the backslash joins, two for the comment and one for d.
  EXPECT_EQ(input.Prefixed(), (std::vector<bool>{true, false, false, true, false, true, false,
                                                 false, true, false, true}));
  // Shows that levels really were opened, without which the zero check in Statements() would prove
  // nothing.
  EXPECT_GT(input.Opened(), 0);
}

TEST(Preprocessor, InitialTextComesFirst) {
  FakeCmdInput input("b\n");
  std::string err;
  EXPECT_EQ(Statements(input, &err, "a"), (std::vector<Statement>{{"a\n", C, 1}, {"b\n", C, 1},
                                                           {"", C, 2}}));
}

TEST(Preprocessor, RawTextKeepsComments) {
  FakeCmdInput input("x /*Private*/ y // z\n");
  gPreprocessor pre(&input);
  EXPECT_EQ(pre.GetLine(), "x  y \n");
  EXPECT_EQ(pre.RawText(), "x /*Private*/ y // z\n");
}

class IncludeTest : public ::testing::Test {
 protected:
  // An empty path means there is no scratch directory, and names built from it, such as "/h",
  // would point at the file system root.
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_FALSE(empty.Path().empty());
    SetProgramDirectory(nullptr);
  }
  // The program directory is not held by the fixture, so it would stay set for later tests.
  void TearDown() override { SetProgramDirectory(nullptr); }

  // The second directory gets no files; it serves as a HOME in which the search must fail and go
  // on.
  oracle::ScratchDir dir{"zempre"}, empty{"zempre"};
  EnvVar home{"HOME", nullptr}, zemlib{"ZEMLIB", nullptr};
};

TEST_F(IncludeTest, StatementsOfTheFileThenOfTheInput) {
  const std::string a = dir.Write("a.zem", "x := 1\ny [\n2]\n");
  std::string err;
  auto got = Statements("Include[\"" + a + "\"]; w\nz\n", &err);
  EXPECT_EQ(got, (std::vector<Statement>{{"True; w\n", C, 1},
                                         {"x := 1\n", a, 1},
                                         {"y [\n2]\n", a, 2},
                                         {"", a, 4},
                                         {"z\n", C, 2},
                                         {"", C, 3}}));
  EXPECT_EQ(err, "");
}

TEST_F(IncludeTest, NotFound) {
  std::string err;
  EXPECT_EQ(Statements("Include [ \"nothere.zem\" ] ;1\n", &err),
            (std::vector<Statement>{{"False ;1\n", C, 1}, {"", C, 2}}));
  EXPECT_EQ(err, "ZEM Warning: Include file \"nothere.zem\" not found.\n");
}

TEST_F(IncludeTest, SearchOrder) {
  // The same name with different text in each directory, so the statement read tells which one was
  // used.
  const std::string inHome = dir.Write("h/x.zem", "home\n");
  const std::string inLib = dir.Write("l/x.zem", "lib\n");
  const std::string inProg = dir.Write("p/x.zem", "prog\n");
  auto first = [](const std::string &input) {
    auto got = Statements(input);
    // got[0] is the console's own True or False; got[1] is the first line of the file, or the
    // empty final statement when nothing was found.
    return got.size() > 1 ? got[1] : Statement{};
  };
  {
    EnvVar h("HOME", (dir.Path() + "/h").c_str()), l("ZEMLIB", (dir.Path() + "/l").c_str());
    SetProgramDirectory((dir.Path() + "/p").c_str());
    EXPECT_EQ(first("Include[\"x.zem\"]\n"), (Statement{"home\n", inHome, 1}));
  }
  {
    // The program directory is still set from the block before, so this also shows ZEMLIB being
    // tried ahead of it.
    EnvVar h("HOME", empty.Path().c_str()), l("ZEMLIB", (dir.Path() + "/l").c_str());
    EXPECT_EQ(first("Include[\"x.zem\"]\n"), (Statement{"lib\n", inLib, 1}));
  }
  {
    EnvVar h("HOME", empty.Path().c_str());
    // Backslashes of the directory are turned into slashes.
    std::string prog = dir.Path() + "\\p";
    SetProgramDirectory(prog.c_str());
    EXPECT_EQ(first("Include[\"x.zem\"]\n"), (Statement{"prog\n", inProg, 1}));
  }
  {
    // A name with a slash is looked for under that name only.
    EnvVar h("HOME", dir.Path().c_str());
    // h/x.zem does exist below HOME, so False shows that HOME was not tried.
    std::string err;
    auto got = Statements("Include[\"h/x.zem\"]\n", &err);
    EXPECT_EQ(got[0].text, "False\n");
    EXPECT_EQ(err, "ZEM Warning: Include file \"h/x.zem\" not found.\n");
  }
}

TEST_F(IncludeTest, GetPathInAFile) {
  const std::string b = dir.Write("p\\a.zem", "GetPath[]\n");
  auto got2 = Statements("Include[\"" + b + "\"]\n");
  ASSERT_GE(got2.size(), 2u);
  // The path is given as a quoted string, so the single backslash in the file name is doubled.
  EXPECT_EQ(got2[1].text, "\"" + dir.Path() + "/p\\\\a.zem\"\n");
}

TEST_F(IncludeTest, LevelsClosedAfterIncludeInsideBrackets) {
  const std::string a = dir.Write("a.zem", "1\n");
  FakeCmdInput input("f[Include[\"" + a + "\"]]\ng[1,\n2]\nh\n");
  auto got = Statements(input);
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(got[0].text, "f[True]\n");
  EXPECT_EQ(input.Levels(), 0);
  // The lines after the include start statements again, except the
  // continuation inside g[...].
  EXPECT_EQ(input.Prefixed(), (std::vector<bool>{true, true, false, true}));
}

TEST_F(IncludeTest, SelfIncludeStopsAtTheLimit) {
  // The path is put together by hand because the file's text needs it before Write() can return
  // it.
  const std::string self = dir.Path() + "/self.zem";
  dir.Write("self.zem", "Include[\"" + self + "\"]\n");
  std::string err;
  auto got = Statements("Include[\"" + self + "\"]\nlast\n", &err);
  int trues = 0, falses = 0;
  for (const auto &s : got) {
    trues += s.text == "True\n";
    falses += s.text == "False\n";
  }
  // The console's include gives the first True and each nested file one more, until the deepest
  // file gets the single False. Reading then unwinds through all the files back to the console.
  EXPECT_EQ(trues, gPreprocessor::MaxIncludeDepth);
  EXPECT_EQ(falses, 1);
  EXPECT_EQ(err, "ZEM Error: Include[] nesting too deep; \"" + self + "\" not included\n");
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[got.size() - 2], (Statement{"last\n", C, 2}));
}

TEST_F(IncludeTest, CrLfReadsLikeLf) {
  const std::string body = "a\nb [1,\n2]\n/* c\nd */ e\n\"s\nt\"\n";
  std::string crlf;
  for (char c : body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string lf = dir.Write("lf.zem", body);
  const std::string cr = dir.Write("crlf.zem", crlf);
  auto withLf = Statements("Include[\"" + lf + "\"]\n");
  auto withCr = Statements("Include[\"" + cr + "\"]\n");
  ASSERT_EQ(withLf.size(), withCr.size());
  // File names are left out of the comparison because the two files differ in them; equal text
  // also means no carriage return is left inside the string or the brackets.
  for (size_t i = 0; i < withLf.size(); ++i) {
    EXPECT_EQ(withLf[i].text, withCr[i].text);
    EXPECT_EQ(withLf[i].line, withCr[i].line);
  }
}

}  // namespace
