// The .efg file: the writer's layout on the fixtures, the reader's table of
// inputs with the reason each failure gives, round trips, and a chain far
// deeper than any recursion could take.

#include "games/efgfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/gstream.h"
#include "games/efg.h"
#include "games/efg_fixtures.h"

using efgtest::Broken;
using efgtest::SameGame;
using efgtest::Shape;

namespace {

// Binary mode keeps the bytes as stored, because the goldens are compared byte for byte. A file
// that can't be opened yields an empty string, which then shows up as a failed read or a golden
// mismatch.
std::string Slurp(const std::string &name) {
  std::ifstream f(std::string(ZEM_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Reads a game from text; gout is captured into printed.
std::unique_ptr<FullEfg> ReadText(const std::string &text, gText *reason = nullptr,
                                  gText *printed = nullptr) {
  gStringInput in(text.c_str());
  gStringOutput out;
  // The inner block ends the redirection before the captured text is taken, so gout is back in
  // place for whatever runs next. A failed read leaves the pointer null, which the callers test
  // before using the game.
  std::unique_ptr<FullEfg> e;
  {
    gRedirect r(gout, out);
    e.reset(ReadEfgFile(in, reason));
  }
  if (printed) *printed = out.Text();
  return e;
}

// Takes the game by non-const reference because writing clears its dirty flag. The text is copied
// into a std::string before the local stream that holds it goes away.
std::string WriteText(FullEfg &e, int decimals = 6) {
  gStringOutput out;
  e.WriteEfgFile(out, decimals);
  return static_cast<const char *>(out.Text());
}

struct Fixture {
  const char *file;
  // Null means the input is already in the writer's own layout and serves as its own golden.
  const char *written;  // the writer's output, when not the file itself
  // Passed on to WriteEfgFile; it must be large enough for the doubles in the file, or the output
  // would not match the golden.
  int decimals;
};

const Fixture kFixtures[] = {
    {"poker.efg", "poker-written.efg", 6},
    {"entry.efg", nullptr, 2},
    {"forgetful.efg", nullptr, 6},
    {"absentminded.efg", nullptr, 6},
};

class EfgFixture : public testing::TestWithParam<Fixture> {};

}  // namespace

// Proves a fixed point: reading the fixture and writing it gives the golden, and reading the
// golden and writing it gives the golden again. The second read starts from the golden, not from
// the writer's output, so it still tests something when the first comparison fails.
TEST_P(EfgFixture, WriterReproducesGoldenAndReadsBackEqual) {
  const Fixture &fx = GetParam();
  gText reason;
  auto e = ReadText(Slurp(fx.file), &reason);
  ASSERT_TRUE(e) << reason;
  // Building the tree edits the game many times, yet a game just read counts as saved.
  EXPECT_FALSE(e->IsDirty());
  EXPECT_EQ(Broken(*e), "");
  const std::string golden = Slurp(fx.written ? fx.written : fx.file);
  const int revision = e->RevisionNumber();
  EXPECT_EQ(WriteText(*e, fx.decimals), golden);
  // Saving is not an edit.
  EXPECT_EQ(e->RevisionNumber(), revision);
  auto again = ReadText(golden);
  ASSERT_TRUE(again);
  EXPECT_EQ(SameGame(*e, *again), "");
  EXPECT_EQ(WriteText(*again, fx.decimals), golden);
}

// Test names may hold only letters, digits and underscores, so the extension is cut off:
// "poker.efg" becomes "poker". The stems must therefore differ from one another.
INSTANTIATE_TEST_SUITE_P(Efg, EfgFixture, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture> &fx) {
                           std::string s = fx.param.file;
                           return s.substr(0, s.find('.'));
                         });

TEST(EfgFile, PokerAsRead) {
  auto e = ReadText(Slurp("poker.efg"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetTitle(), gText("Simple poker"));
  // In this notation c1 is chance's set 1, 1:2 is player 1's set 2, and t#3 is a leaf with outcome
  // 3. The set 2:1 stands in both deals, which is why it must have two members below, and outcome
  // 2 is shared by three leaves.
  EXPECT_EQ(Shape(*e), "c1(1:1(2:1(t#1 t#2) t#2) 1:2(2:1(t#3 t#2) t#4))");
  EXPECT_EQ(e->RootNode()->GetName(), gText("deal \"fair\""));
  const Infoset *s = e->RootNode()->GetChild(1)->GetChild(1)->GetInfoset();
  EXPECT_EQ(s->NumMembers(), 2);
  EXPECT_EQ(s->GetName(), gText("2 facing a raise"));
  EXPECT_EQ(e->ChanceProb(e->RootNode()->GetInfoset(), 2), gNumber(gRational(gInteger(1), gInteger(2))));
  EXPECT_EQ(e->NumOutcomes(), 4);
  EXPECT_EQ(e->Outcomes()[2]->Payoffs()[2], gNumber(-1));
}

TEST(EfgFile, EntryGameDoublesAndInteriorOutcome) {
  auto e = ReadText(Slurp("entry.efg"));
  ASSERT_TRUE(e);
  const Node *market = e->RootNode()->GetChild(2);
  EXPECT_EQ(market->GetName(), gText("market"));
  // The node has children, so this shows that an outcome on an inner node survives reading.
  ASSERT_TRUE(market->GetOutcome());
  EXPECT_EQ(market->GetOutcome()->GetName(), gText("Entry cost"));
  const EFOutcome *retreat = e->Outcomes()[4];
  EXPECT_EQ(retreat->Payoffs()[2], gNumber(1.25));
  EXPECT_EQ(retreat->Payoffs()[1], gNumber(-3));
  // With 0 decimals a double is written as an integer and comes back exact.
  e->SetPayoff(e->Outcomes()[1], 2, gNumber(4.0));
  // Only outcome 1 is compared afterwards, since a double with a fraction would not survive being
  // written with 0 decimals.
  auto back = ReadText(WriteText(*e, 0));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Outcomes()[1]->Payoffs()[2], gNumber(4));
  // The value 4.0 went out without a decimal point, so it returns as a rational: equal in value,
  // different in precision.
  EXPECT_EQ(back->Outcomes()[1]->Payoffs()[2].Precision(), precRATIONAL);
}

TEST(EfgFile, WriterRestoresPrecisionAndClearsDirty) {
  auto e = efgtest::PerfectInfo();
  EFOutcome *o = e->NewOutcome();
  e->SetPayoff(o, 1, gNumber(0.125));
  // The text carries outcomes only on node lines, so the outcome has to hang on a node to be
  // written at all.
  e->RootNode()->GetChild(1)->GetChild(1)->SetOutcome(o);
  ASSERT_TRUE(e->IsDirty());
  gStringOutput out;
  // Must differ from the 3 passed to the writer; with equal values the check below could not tell
  // a restored precision from one left behind.
  out.SetPrecision(9);
  e->WriteEfgFile(out, 3);
  EXPECT_EQ(out.Precision(), 9);
  EXPECT_FALSE(e->IsDirty());
  // Three decimals hold 0.125 exactly, and the 0 is player 2's payoff, which was never set.
  EXPECT_NE(std::string(out.Text()).find("0.125, 0 }"), std::string::npos);
}

namespace {

// A stream that refuses every write, to see the precision come back when
// the writer fails half-way.
class FailingOutput : public gStringOutput {
 protected:
  void Print(const char *, ...) override { throw gFileOutput::WriteFailed(); }
};

}  // namespace

TEST(EfgFile, WriterRestoresPrecisionWhenWritingThrows) {
  auto e = efgtest::PerfectInfo();
  FailingOutput out;
  out.SetPrecision(4);
  // The stream's 4 differs from the 0 asked for, so the check afterwards fails if the exception
  // skips the restoring step.
  EXPECT_THROW(e->WriteEfgFile(out, 0), gFileOutput::WriteFailed);
  EXPECT_EQ(out.Precision(), 4);
}

TEST(EfgFile, EditedGamesRoundTrip) {
  auto e = efgtest::ChanceSpan();
  // The trailing backslash is the hard case: unless it is escaped, it would swallow the closing
  // quote and the reader would run on into the next field.
  e->SetTitle("a \"quoted\" title \\");
  e->SetComment("line one\nline two");
  e->Players()[1]->SetName("ends in a backslash \\");
  Node *r = e->RootNode();
  // One double and one rational in the same chance set: 0.25 needs the two decimals used below,
  // while 3/4 has to come back as an exact fraction.
  e->SetChanceProb(r->GetInfoset(), 1, gNumber(0.25));
  e->SetChanceProb(r->GetInfoset(), 2, gNumber(gRational(gInteger(3), gInteger(4))));
  r->GetInfoset()->SetName("\\");
  r->GetChild(1)->GetInfoset()->GetAction(1)->SetName("say \"hi\"");
  EFOutcome *o = e->NewOutcome();
  o->SetName("back\\slash");
  // -7/3 has no finite decimal form, so it only survives if rationals are written as fractions
  // whatever the decimals argument.
  e->SetPayoff(o, 1, gNumber(gRational(gInteger(-7), gInteger(3))));
  r->GetChild(2)->GetChild(2)->SetOutcome(o);
  r->SetOutcome(o);  // on the root: an interior outcome
  e->InsertAction(r->GetChild(1)->GetInfoset());
  // The reader numbers sets by first appearance in the tree; without sorting, the edited game
  // could differ from its copy in numbering alone.
  e->SortInfosets();

  const std::string text = WriteText(*e, 2);
  gText reason;
  auto back = ReadText(text, &reason);
  ASSERT_TRUE(back) << reason << "\n" << text;
  EXPECT_EQ(SameGame(*e, *back), "");
  EXPECT_EQ(WriteText(*back, 2), text);
}

namespace {

const char *kHead = "EFG 2 R \"g\" { \"A\" \"B\" }\n\"\"\n\n";

struct ReadCase {
  const char *name;
  std::string text;
  bool ok;
  // The reason's start, for failures.
  const char *reason;
  // True only for syntax errors, where "parse error" is also expected on gout. Failures of
  // meaning, such as an undefined outcome, give a reason but print nothing.
  bool parseError;
};

std::string Game(const std::string &nodes) { return std::string(kHead) + nodes; }

// Must stay above the table, which is built from it: objects with dynamic initialization in one
// file are set up in the order of their definitions.
const std::string kTwoLeaves =
    "p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\n"
    "t \"\" 1 \"o\" { 1, 2 }\n"
    "t \"\" 2 \"q\" { 3, 4 }\n";

// The cut at substr(7) drops "EFG 2 R", so another letter can replace the R. 4294967297 is 2^32 +
// 1 and would pass for set 1 if it were cut to 32 bits. A probability of 0.5 does not match an
// earlier 1/2. EndsEarly gives one leaf for two actions and is still accepted, whereas a file with
// no node at all is a syntax error. After the last leaf, stray words and an open comment are
// ignored, but another node line is refused.
const ReadCase kReadCases[] = {
    {"Plain", Game(kTwoLeaves), true, "", false},
    {"HeaderD", "EFG 2 D" + Game(kTwoLeaves).substr(7), true, "", false},
    {"HeaderOtherLetter", "EFG 2 X" + Game(kTwoLeaves).substr(7), false, "line 1: the header",
     false},
    {"HeaderWrong", "EFG 3 R \"g\" { }\n\"\"\n\nt \"\" 0\n", false, "line 1: not an .efg", false},
    {"Empty", "", false, "line 1: not an .efg", false},
    {"NoNodeLine", kHead, false, "line 4: syntax error at the end of the file", true},
    {"NoComment", "EFG 2 R \"g\" { \"A\" \"B\" }\n" + kTwoLeaves, true, "", false},
    {"ReusedOutcomeChangedPayoff",
     Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 1 \"o\" { 1, 2 }\nt \"\" 1 \"o\" { 1, 3 }\n"),
     false, "line 6: outcome 1 was given other payoffs", false},
    {"ReusedOutcomeOtherName",
     Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 1 \"o\" { 1, 2 }\nt \"\" 1 \"x\" { 1, 2 }\n"),
     false, "line 6: outcome 1 was named \"o\"", false},
    {"ReusedOutcomeShorthand",
     Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 1 \"o\" { 1, 2 }\nt \"\" 1\n"), true, "",
     false},
    {"UndefinedOutcomeShorthand", Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 5\nt \"\" 0\n"),
     false, "line 5: outcome 5 is not defined", false},
    {"RepeatedSetChangedAction",
     Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\np \"\" 1 1 \"s\" { \"a\" \"c\" } 0\n"), false,
     "line 5: information set 1 of player 1 was given other actions", false},
    {"RepeatedSetOtherName",
     Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\np \"\" 1 1 \"z\" { \"a\" \"b\" } 0\n"), false,
     "line 5: information set 1 of player 1 was named \"s\"", false},
    {"ShorthandUndefinedSet", Game("p \"\" 1 1 0\n"), false,
     "line 4: information set 1 of player 1 is not defined", false},
    {"WrongPayoffCount", Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 1 \"o\" { 1, 2, 3 }\n"),
     false, "line 5: 3 payoffs for 2 players", false},
    {"PayoffsWithoutCommas", Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 1 \"o\" { 1 2 }\n"),
     true, "", false},
    {"DoubledComma", Game("t \"\" 1 \"o\" { 1,, 2 }\n"), false, "line 4: syntax error at ','",
     true},
    {"PlayerTwoOfOne",
     "EFG 2 R \"g\" { \"A\" }\n\"\"\n\np \"\" 2 1 \"s\" { \"a\" } 0\nt \"\" 0\n", false,
     "line 4: player 2 in a game of 1 players", false},
    {"PlayerNotInteger", Game("p \"\" 1.5 1 \"s\" { \"a\" } 0\nt \"\" 0\n"), false,
     "line 4: player 1.5", false},
    {"SetNumberFraction", Game("p \"\" 1 1/2 \"s\" { \"a\" } 0\nt \"\" 0\n"), false,
     "line 4: information set 1/2 is not an integer", false},
    {"SetNumberHuge", Game("p \"\" 1 4294967297 \"s\" { \"a\" } 0\nt \"\" 0\n"), false,
     "line 4: information set 4294967297 is not an integer", false},
    {"NodeLineAfterTree", Game(kTwoLeaves + "t \"\" 0\n"), false,
     "line 7: a node line after the last node of the tree", false},
    {"StrayWordAfterTree", Game(kTwoLeaves + "stray words { here\n"), true, "", false},
    {"CommentsBetweenTokens",
     "EFG 2 R /* a */ \"g\" // title\n { \"A\" /**/ \"B\" }\n\"\"\n\n"
     "p // x\n \"\" 1 /* y */ 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 1 \"o\" { 1, /* z */ 2 }\n"
     "t \"\" 0 // end\n",
     true, "", false},
    {"UnclosedComment", std::string(kHead) + "/* never closed\np \"\" 1 1 \"s\" { \"a\" } 0\n",
     false, "line 6: syntax error at the end of the file", true},
    {"UnclosedCommentAfterTree", Game(kTwoLeaves + "/* never closed"), true, "", false},
    {"EmptyActionList", Game("p \"\" 1 1 \"s\" { } 0\n"), false, "line 4: syntax error at '}'",
     true},
    {"StraySlash", Game("p \"\" 1 1 \"s\" / { \"a\" } 0\n"), false, "line 4: syntax error at '/'",
     true},
    {"LetterNotANode", Game("x \"\" 0\n"), false, "line 4: syntax error at 'x'", true},
    {"ZeroDenominator", Game("t \"\" 1 \"o\" { 1/0, 2 }\n"), false, "line 4: ", false},
    {"DecimalOverflow", Game("t \"\" 1 \"o\" { 1" + std::string(400, '0') + ".5, 2 }\n"), false,
     "line 4: a number too large for a double", false},
    {"UnclosedName", Game("t \"never closed"), false, "line 4: ", false},
    {"EndsEarly", Game("p \"\" 1 1 \"s\" { \"a\" \"b\" } 0\nt \"\" 0\n"), true, "", false},
    {"ChanceProbChanged",
     Game("c \"\" 1 \"d\" { \"x\" 1/2 \"y\" 1/2 } 0\nc \"\" 1 \"d\" { \"x\" 0.5 \"y\" 1/2 } 0\n"),
     false, "line 5: information set 1 of chance was given other actions", false},
    {"OutcomeNumberZeroWithPayoffs", Game("t \"\" 0 \"o\" { 1, 2 }\n"), true, "", false},
};

class EfgReadTable : public testing::TestWithParam<ReadCase> {};

}  // namespace

TEST_P(EfgReadTable, Case) {
  const ReadCase &c = GetParam();
  gText reason, printed;
  auto e = ReadText(c.text, &reason, &printed);
  EXPECT_EQ(static_cast<bool>(e), c.ok) << reason;
  if (!c.ok) {
    // rfind with position 0 can match only at the start, so this is a prefix test; a table entry
    // may leave out the tail of the message.
    EXPECT_EQ(std::string(reason).rfind(c.reason, 0), 0u) << reason;
  } else {
    EXPECT_EQ(Broken(*e), "");
  }
  // Checked for accepted inputs too, which must print nothing.
  EXPECT_EQ(printed, gText(c.parseError ? "parse error\n" : ""));
}

INSTANTIATE_TEST_SUITE_P(Efg, EfgReadTable, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase> &c) {
                           return std::string(c.param.name);
                         });

TEST(EfgFile, ReadsHowTheFileNumbersItsSets) {
  // Sets numbered out of preorder: the reader's table keeps them apart and
  // the sorting pass numbers them by first appearance.
  auto e = ReadText(Game("p \"\" 1 2 \"second\" { \"a\" \"b\" } 0\n"
                         "p \"\" 1 1 \"first\" { \"c\" } 0\n"
                         "t \"\" 0\n"
                         "p \"\" 1 2 0\n"
                         "t \"\" 0\n"
                         "t \"\" 0\n"));
  ASSERT_TRUE(e);
  // The file's set 2 is at the root and becomes 1:1, and its set 1 becomes 1:2. The later
  // shorthand "1 2 0" still goes by the file's number, so it joins "second" and gives that set its
  // other member.
  EXPECT_EQ(Shape(*e), "1:1(1:2(t) 1:1(t t))");
  EXPECT_EQ(e->Players()[1]->GetInfoset(1)->GetName(), gText("second"));
  EXPECT_EQ(e->Players()[1]->GetInfoset(1)->NumMembers(), 2);
}

TEST(EfgFile, DeepChain) {
  // A chain: each personal node's first child ends, its second goes on.
  const int moves = 150000;
  std::string text = "EFG 2 R \"chain\" { \"P\" }\n\"\"\n\n";
  text += "p \"\" 1 1 \"s\" { \"stop\" \"go\" } 0\nt \"\" 1 \"o\" { 1 }\n";
  // Starts at 1 because the first move, which defines the set and the outcome, is already in the
  // text; the rest use the shorthand for both.
  for (int i = 1; i < moves; ++i) text += "p \"\" 1 1 0\nt \"\" 1\n";
  text += "t \"\" 0\n";
  gText reason;
  auto e = ReadText(text, &reason);
  ASSERT_TRUE(e) << reason;
  EXPECT_EQ(e->Players()[1]->GetInfoset(1)->NumMembers(), moves);
  // Each move contributes one "stop" leaf, and the closing line ends the last "go", hence one more
  // than the moves.
  EXPECT_EQ(e->TerminalNodes().Length(), moves + 1);
  auto copy = std::make_unique<FullEfg>(*e, nullptr);
  const std::string written = WriteText(*copy);
  EXPECT_EQ(written.size(), WriteText(*e).size());
  // Destroying the copy is part of the test, as are copying and writing it: each has to cope with
  // the full depth of the chain.
  copy.reset();
  // Cuts everything below the first "go", which leaves the root with two leaves.
  e->DeleteTree(e->RootNode()->GetChild(2));
  EXPECT_EQ(e->TerminalNodes().Length(), 2);
  auto back = ReadText(written);
  ASSERT_TRUE(back);
}

// Player 9 in a game of two is a failure of meaning, not of syntax: the reader returns null,
// accepts a null reason pointer and leaves gout empty.
TEST(EfgFile, ReasonIsOptionalAndStreamUntouchedOnSuccess) {
  gText printed;
  EXPECT_FALSE(ReadText(Game("p \"\" 9 1 0\n"), nullptr, &printed));
  EXPECT_EQ(printed, gText(""));
}
