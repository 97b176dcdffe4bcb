// The .nfg file format: the writer's exact text, the reader's table of
// inputs with their results and reasons, and round trips.

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "foundation/gmisc.h"
#include "games/nfg.h"
#include "games/nfg_util.h"

namespace {

using nfgtest::ReadText;
using nfgtest::WriteText;

// Feeds games and texts through the writer and reader and compares both directions. Games come
// from fixtures or are built in memory, go through WriteText into a string, and return through
// ReadText as a new game to be compared by content or by text. The reader table drives one
// parameterised test that captures gout while reading, so a reason handed back to the caller is
// told apart from a message printed. The last test uses a stream that throws partway, to see what
// the writer leaves behind. A write that completes clears the game's dirty flag, so the flag has
// to be tested around the write in the right order.
const char kGolden[] =
    "NFG 1 R \"T\" { \"1\" \"2\" }\n"
    "\n"
    "{ { \"1\" \"2\" }\n"
    "{ \"1\" \"2\" }\n"
    "}\n"
    "\"\"\n"
    "\n"
    "{\n"
    "{ \"o\" 1, 3/2 }\n"
    "}\n"
    "1 0 0 0 \n";

// The last line of the expected text, "1 0 0 0", has one number for each of the 2 x 2 cells: cell
// 1 holds outcome 1 and the 0s stand for empty cells.
TEST(NfgFile, WritesTheElevenLineExample) {
  gArray<int> dim(2);
  dim[1] = dim[2] = 2;
  Nfg g(dim);
  g.SetTitle("T");
  NFOutcome *o = g.NewOutcome();
  o->SetName("o");
  g.SetPayoff(o, 1, gNumber(1));
  // An exact fraction appears in the text as 3/2; a double would take the decimal path instead.
  g.SetPayoff(o, 2, gNumber(gRational(3, 2)));
  // A new profile stands at the first strategy of each player, which is cell 1.
  g.SetOutcome(StrategyProfile(g), o);
  // Must come before WriteText, which clears the flag as its side effect.
  EXPECT_TRUE(g.IsDirty());
  EXPECT_EQ(WriteText(g), kGolden);
  EXPECT_FALSE(g.IsDirty());
  auto back = ReadText(kGolden);
  ASSERT_TRUE(back);
  nfgtest::ExpectSameGame(g, *back);
  EXPECT_FALSE(back->IsDirty());
}

// Comparing bytes rather than games also pins spacing, line breaks and number forms, which
// ExpectSameGame could not see.
TEST(NfgFile, FixturesReadAndWriteBackByteForByte) {
  for (const char *name : {"matching_pennies.nfg", "prisoners_dilemma.nfg",
                           "prisoners_dilemma_empty_cell.nfg", "three_player_2x2x2.nfg"}) {
    SCOPED_TRACE(name);
    auto g = nfgtest::ReadFixture(name);
    ASSERT_TRUE(g);
    EXPECT_EQ(WriteText(*g), nfgtest::FileText(nfgtest::FixturePath(name)));
  }
}

TEST(NfgFile, PayoffFormMatchesOutcomeForm) {
  auto outcomes = nfgtest::ReadFixture("matching_pennies.nfg");
  auto payoffs = nfgtest::ReadFixture("matching_pennies_payoff.nfg");
  ASSERT_TRUE(outcomes && payoffs);
  // Four outcomes mean one for each cell of the 2 x 2 table. The loop goes through CellOutcome, so
  // the two files may number their outcomes differently and still match.
  ASSERT_EQ(payoffs->NumOutcomes(), 4);
  for (int c = 1; c <= 4; ++c) {
    for (int pl = 1; pl <= 2; ++pl) {
      EXPECT_EQ(outcomes->Payoff(outcomes->CellOutcome(c), pl),
                payoffs->Payoff(payoffs->CellOutcome(c), pl));
    }
  }
  EXPECT_EQ(payoffs->Strategies(1)[2]->GetName(), gText("2"));
  EXPECT_EQ(payoffs->Players()[2]->GetName(), gText("Player 2"));
}

TEST(NfgFile, PrisonersDilemmaVariantHasOneEmptyCell) {
  auto g = nfgtest::ReadFixture("prisoners_dilemma_empty_cell.nfg");
  ASSERT_TRUE(g);
  // An empty cell is reported as a null outcome, not as an outcome that pays zero.
  EXPECT_EQ(g->CellOutcome(4), nullptr);
  // Player 1's strategy runs fastest in the cell number, so cell 2 is player 1's second strategy
  // against player 2's first.
  EXPECT_EQ(g->CellOutcome(2)->GetName(), gText("Temptation"));
  EXPECT_EQ(g->Strategies(2)[2]->GetName(), gText("Defect"));
}

// One row per input: the text after "NFG 1 R " (or the whole text when it
// starts with '!'), whether it reads, the reason, and whether
// "parse error" is written.
struct ReaderCase {
  // Also becomes the test's name, with each character other than a letter or digit turned into
  // '_'. Labels must stay distinct after that change, since test names in a suite have to be
  // unique.
  const char *label;
  const char *input;
  bool ok;
  // Compared only when ok is false, so rows that read leave it empty.
  const char *reason;
  // True just for the rows whose reason is a syntax error. Range and count errors give a reason
  // but print nothing.
  bool parseError;
};

// Some rows sit right at a limit. Two players on a 2 x 2 table have room for 4 * 2 = 8 payoffs, so
// the ninth number fails. 8192 * 8192 is 67108864, above the 16777216 allowed. A cell written 0 is
// empty, but 0.0 is refused, while 1.9 is cut to outcome 1. Reading ends with the body: a stray
// word or an open comment after it does no harm, yet the same things inside the body are syntax
// errors.
const ReaderCase kReaderCases[] = {
    {"D header", "!NFG 1 D \"\" { \"a\" } { 2 } 1 2", true, "", false},
    {"other letter", "!NFG 1 X \"\" { \"a\" } { 2 } 1 2", false,
     "line 1: the file does not start with \"NFG 1 D\" or \"NFG 1 R\"", false},
    {"blank before header", "! NFG 1 R \"\" { \"a\" } { 2 } 1 2", false,
     "line 1: the file does not start with \"NFG 1 D\" or \"NFG 1 R\"", false},
    {"empty input", "!", false,
     "line 1: the file does not start with \"NFG 1 D\" or \"NFG 1 R\"", false},
    {"counts", "\"\" { \"a\" \"b\" } { 2 3 } 1 2", true, "", false},
    {"payoff form 1 2 3 4", "\"\" { \"a\" \"b\" } { 2 2 } 1 2 3 4", true, "", false},
    {"payoffs beyond the table", "\"\" { \"a\" \"b\" } { 2 2 } 1 2 3 4 5 6 7 8 9", false,
     "line 1: more payoffs than the 4 contingencies hold", false},
    {"too many outcome payoffs", "\"\" { \"a\" \"b\" } { 2 2 }\n\n{\n{ \"\" 1, 2, 3 }\n} 1", false,
     "line 4: 3 payoffs for 2 players", false},
    {"too many cells", "\"\" { \"a\" } { 2 } { { \"\" 1 } } 1 1 1", false,
     "line 1: more cell numbers than the 2 contingencies", false},
    {"cell 0.0", "\"\" { \"a\" } { 2 } { { \"\" 1 } } 0.0", false,
     "line 1: cell 1 names outcome 0.000000, but the game has 1 outcome", false},
    {"cell -1", "\"\" { \"a\" } { 2 } { { \"\" 1 } } 1 -1", false,
     "line 1: cell 2 names outcome -1, but the game has 1 outcome", false},
    {"cell past the outcomes", "\"\" { \"a\" } { 2 } { { \"\" 1 } { \"\" 2 } } 3", false,
     "line 1: cell 1 names outcome 3, but the game has 2 outcomes", false},
    {"cell 0 is empty, 1.9 is 1", "\"\" { \"a\" } { 2 } { { \"\" 1 } } 0 1.9", true, "", false},
    {"zero denominator", "\"\" { \"a\" } { 2 } 1/0", false,
     "line 1: the number 1/0 has a zero denominator", false},
    {"decimal overflow", "\"\" { \"a\" } { 2 } 1.5e999", false,
     "line 1: a decimal number is too large", false},
    {"count overflow", "\"\" { \"a\" } { 3000000000 } 1", false,
     "line 1: the strategy count 3000000000 is out of range", false},
    {"count zero", "\"\" { \"a\" \"b\" } { 2 0 } 1", false, "line 1: player 2 has 0 strategies",
     false},
    {"count 1.5 truncates", "\"\" { \"a\" } { 1.5 } 1", true, "", false},
    {"table too large", "\"\" { \"a\" \"b\" } { 8192 8192 } 1", false,
     "line 1: the game would have more than 16777216 contingencies", false},
    {"count mismatch", "\"\" { \"a\" \"b\" } { 2 } 1", false,
     "line 1: 2 player names but 1 strategy counts", false},
    {"empty strategy list", "\"\" { \"a\" } { { } } 1", false,
     "line 1: syntax error at \"}\"", true},
    {"word in body", "\"\" { \"a\" } { 2 } { { \"\" 1 } } x", false,
     "line 1: syntax error at the word x", true},
    {"no body", "\"\" { \"a\" } { 2 }", false, "line 1: syntax error at the end of the file",
     true},
    {"stray word after the body", "\"\" { \"a\" } { 2 } 1 2 junk } more", true, "", false},
    {"comments between tokens",
     "// a comment\n\"t\" /* block\n*/ { \"a\" } // x\n{ 2 } /** stars **/ 1 2", true, "", false},
    {"unclosed comment after the body", "\"\" { \"a\" } { 2 } 1 2 /* open", true, "", false},
    {"unclosed comment in the body", "\"\" { \"a\" } { 2 } { /* open", false,
     "line 1: syntax error at the end of the file", true},
    {"unclosed text", "\"\" { \"a } { 2 } 1 2", false,
     "line 1: a text is not closed before the end of the file", false},
    {"slash", "\"\" { \"a\" } { 2 } / 1", false, "line 1: syntax error at \"/\"", true},
    {"lone minus", "\"\" { \"a\" } { 2 } - 1", false, "line 1: a '-' is not followed by a number",
     false},
    {"outcome without payoffs", "\"\" { \"a\" } { 2 } { { \"x\" } } 1", false,
     "line 1: syntax error at \"}\"", true},
    {"payoffs without commas", "\"\" { \"a\" \"b\" } { 1 1 } { { \"x\" 1 2 } } 1", true, "", false},
    {"line counted through texts", "\"multi\nline\" { \"a\" }\n{ 0 } 1", false,
     "line 3: player 1 has 0 strategies", false},
};

class NfgReaderTable : public testing::TestWithParam<ReaderCase> {};

TEST_P(NfgReaderTable, ResultReasonAndParseError) {
  const ReaderCase &c = GetParam();
  // Skipping the '!' leaves the rest as the whole file, so the row "!" alone tests an empty text.
  std::string text = c.input[0] == '!' ? std::string(c.input + 1)
                                       : std::string("NFG 1 R ") + c.input;
  // Declared outside the block, like the game and the reason, because they are examined after the
  // redirection has ended.
  gStringOutput captured;
  gText reason;
  std::unique_ptr<Nfg> g;
  {
    // Lasts only for this block, so gout is back to normal before the checks run and report.
    gRedirect redirect(gout, captured);
    g = ReadText(text, &reason);
  }
  EXPECT_EQ(static_cast<bool>(g), c.ok) << static_cast<const char *>(reason);
  if (!c.ok) {
    EXPECT_EQ(std::string(reason), c.reason);
  }
  // Checked for every row, so a message printed on success, or on an error that should be quiet,
  // fails too.
  EXPECT_EQ(std::string(captured.Text()), c.parseError ? "parse error\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, NfgReaderTable, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase> &row) {
                           std::string name;
                           // The cast matters because isalnum is undefined for a negative char. As
                           // an example, "cell 0.0" gives "cell_0_0".
                           for (const char *p = row.param.label; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(NfgFile, ReaderDetails) {
  // Payoff form: cell 1 pays (1, 2), cell 2 (3, 4), the rest is empty.
  auto g = ReadText("NFG 1 R \"\" { \"a\" \"b\" } { 2 2 } 1 2 3 4");
  ASSERT_TRUE(g);
  // Four payoffs for two players fill two cells, and each filled cell gets its own outcome.
  ASSERT_EQ(g->NumOutcomes(), 2);
  EXPECT_EQ(g->Payoff(g->CellOutcome(2), 2), gNumber(4));
  EXPECT_EQ(g->CellOutcome(3), nullptr);
  EXPECT_EQ(g->CellOutcome(4), nullptr);
  // Counts { 2 3 }: default strategy names.
  g = ReadText("NFG 1 R \"\" { \"a\" \"b\" } { 2 3 } 1");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->NumStrats(2), 3);
  EXPECT_EQ(g->Strategies(2)[3]->GetName(), gText("3"));
  // The single number paid only player 1; the payoff left out for player 2 reads as 0.
  EXPECT_EQ(g->Payoff(g->CellOutcome(1), 2), gNumber(0));
  // Numbers keep the form they are written in.
  g = ReadText("NFG 1 D \"\" { \"a\" } { 1 } 1.25");
  ASSERT_TRUE(g);
  // 1.25 has an exact binary form, so equality is a fair test here.
  EXPECT_EQ(g->Payoff(g->CellOutcome(1), 1), gNumber(1.25));
  // A non-null game pointer is refused without touching it.
  gStringInput in("NFG 1 R \"\" { \"a\" } { 1 } 1");
  // A borrowed pointer; g still owns the game. The text itself is valid, so the non-null pointer
  // is the only ground for refusal.
  Nfg *sentinel = g.get();
  gText reason;
  EXPECT_EQ(ReadNfgFile(in, sentinel, &reason), 0);
  EXPECT_EQ(sentinel, g.get());
  // Without a reason pointer a failure is silent too.
  gStringInput bad("NFG 1 R \"\" { \"a\" } { 0 } 1");
  Nfg *none = nullptr;
  EXPECT_EQ(ReadNfgFile(bad, none), 0);
  EXPECT_EQ(none, nullptr);
}

TEST(NfgFile, RoundTripsOfEditedGames) {
  auto g = nfgtest::MakeGame({2, 3, 2}, {1, gRational(-7, 3), gNumber(2.25), 4, 5, 6, 7});
  // The title ends in a backslash, right before the closing quote. If it were not escaped, it
  // would swallow the quote and the text would run on.
  g->SetTitle("A \"quoted\" title\\");
  g->SetComment("two\nlines");
  g->Players()[1]->SetName("back\\slash\\");
  g->Strategies(3)[2]->SetName("");
  g->Outcomes()[2]->SetName("o \"2\"");
  // Leaves the cells that held this outcome empty, so the outcome numbers in the text have to fit
  // the table as it is after the deletion.
  g->DeleteOutcome(g->Outcomes()[1]);
  const std::string text = WriteText(*g);
  auto back = ReadText(text);
  ASSERT_TRUE(back);
  nfgtest::ExpectSameGame(*g, *back);
  // Writing the copy again catches differences that the game comparison may not look at.
  EXPECT_EQ(WriteText(*back), text);
}

TEST(NfgFile, DecimalsRoundDoublesAndZeroDecimalsGiveIntegers) {
  auto g = nfgtest::MakeGame({1, 1}, {gNumber(2.71828), gNumber(-3.0)});
  auto back = ReadText(WriteText(*g, 2));
  ASSERT_TRUE(back);
  // Two decimals turn 2.71828 into 2.72.
  EXPECT_EQ(back->Payoff(back->Outcomes()[1], 1), gNumber(2.72));
  back = ReadText(WriteText(*g, 0));
  ASSERT_TRUE(back);
  EXPECT_NE(WriteText(*g, 0).find("{ \"\" 3, -3 }"), std::string::npos);
  EXPECT_EQ(back->Payoff(back->Outcomes()[1], 1), gNumber(3));
  EXPECT_EQ(back->Payoff(back->Outcomes()[1], 2), gNumber(-3));
  // With no decimals -3.0 is written as -3, without a point, so it returns as an exact number and
  // no longer as a double.
  EXPECT_EQ(back->Payoff(back->Outcomes()[1], 2).Precision(), precRATIONAL);
}

// A stream whose every write after the first `budget` fails.
class FailingOutput : public gStringOutput {
 public:
  explicit FailingOutput(int budget) : left(budget) {}

 protected:
  void Print(const char *format, ...) override {
    // With a budget of 10, calls one to ten pass and the eleventh throws. The count keeps falling
    // below zero, so later calls fail as well.
    if (left-- <= 0) throw gFileOutput::WriteFailed();
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer text to 255 characters and the closing null.
    char buffer[256];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The text is already formatted; passing it through "%s" keeps a '%' in it from being read as
    // a new format.
    gStringOutput::Print("%s", buffer);
  }

 private:
  int left;
};

TEST(NfgFile, WriterRestoresPrecisionAlsoWhenWritingFails) {
  auto g = nfgtest::ReadFixture("prisoners_dilemma.nfg");
  ASSERT_TRUE(g);
  // A game just read is clean, so this edit is what gives the later dirty-flag checks something to
  // see.
  g->SetTitle("dirty again");
  FailingOutput out(10);
  // Differs from the 9 passed to the writer, so a precision that was not put back would show.
  out.SetPrecision(3);
  EXPECT_THROW(g->WriteNfgFile(out, 9), gFileOutput::WriteFailed);
  EXPECT_EQ(out.Precision(), 3);
  // A failed write must not mark the game as saved.
  EXPECT_TRUE(g->IsDirty());
  gStringOutput fine;
  fine.SetPrecision(4);
  g->WriteNfgFile(fine, 1);
  EXPECT_EQ(fine.Precision(), 4);
  EXPECT_FALSE(g->IsDirty());
}

}  // namespace
