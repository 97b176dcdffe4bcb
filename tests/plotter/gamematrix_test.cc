// The two-player game matrix: the plain matrix file and the data-file section.

#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/gamematrix.h"

namespace {

using plottest::Fixture;
using plottest::ReadFile;
using plottest::ScratchDir;
using plottest::WriteFile;

// Fills small payoff matrices and checks their text forms character by character, and checks that
// the plain form can be read again. Writing goes from the matrix to a file on disk; reading goes
// through a file object to a new matrix, or to a null pointer and an error text. A matrix obtained
// from the reader belongs to the test, which deletes it.
TEST(GameMatrix, SavedFileBeginsWithItsDimensionsAndReadsBackEqual) {
  ScratchDir dir;
  GameMatrix game(3);
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 3; c++) {
      // Halves and quarters are exact in binary and short enough for six digits, so the comparison
      // after reading can be exact. The minus below acts on an integer, so cell (0, 0) prints as 0
      // and not -0.
      game.P1(r, c) = r * 3 + c + 0.5;
      game.P2(r, c) = -(r + c) / 4.0;
    }
  }
  {
    // The block ends the writer's life before the file is read, so no text can still wait in it.
    PlotFileOutput out((dir / "g.nfg").c_str());
    game.WritePlain(out);
    EXPECT_TRUE(out.IsValid());
  }
  const std::string text = ReadFile(dir / "g.nfg");
  EXPECT_EQ(text.substr(0, 12), "2 3 3\n3 2 1\n");
  // Cells are "%6.6g", each followed by a blank.
  EXPECT_EQ(text.substr(12, text.find('\n', 12) - 12), "   0.5      0    1.5  -0.25    2.5   -0.5 ");
  PlotFileInput in((dir / "g.nfg").c_str());
  std::string error;
  GameMatrix *back = GameMatrix::ReadPlain(in, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(*back, game);
  delete back;
}

TEST(GameMatrix, PlainReaderRefusesWhatIsNotAPlainMatrix) {
  ScratchDir dir;
  const struct {
    const char *text;
    const char *error;
  } cases[] = {
      {"NFG 1 R \"T\" { \"1\" \"2\" }\n", "does not begin with three integers"},
      {"2 3\n", "does not begin with three integers"},
      {"3 2 2\n3 2 1\n", "two-player"},
      {"2 2 3\n3 2 1\n", "square"},
      {"2 1 1\n3 2 1\n0 0\n", "between 2 and 10"},
      {"2 11 11\n3 2 1\n", "between 2 and 10"},
      {"2 2 2\n3 2 1\n1 2 3 4 5 6 7\n", "ends before all its payoffs"},
  };
  // The last text holds seven payoffs where a 2x2 game for two players needs 2 x 2 x 2 = 8.
  for (const auto &c : cases) {
    WriteFile(dir / "m.nfg", c.text);
    PlotFileInput in((dir / "m.nfg").c_str());
    std::string error;
    EXPECT_EQ(GameMatrix::ReadPlain(in, &error), nullptr) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
  PlotFileInput nfg(Fixture("zem_game.nfg").c_str());
  std::string error;
  EXPECT_EQ(GameMatrix::ReadPlain(nfg, &error), nullptr);
  PlotFileInput plain(Fixture("plain_3x3.nfg").c_str());
  GameMatrix *game = GameMatrix::ReadPlain(plain, &error);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->P1(2, 2), 17);
  EXPECT_EQ(game->P2(0, 1), 4);
  delete game;
}

TEST(GameMatrix, GridSectionAndRowTexts) {
  GameMatrix game(2);
  game.P1(0, 0) = 1;
  game.P2(0, 0) = 1.5;
  game.P1(1, 1) = 1e300;
  const std::string grid = game.GridSectionText();
  const std::string head = "Game:\n3 2 1\n1.000 1.500  0.000 0.000  \n0.000 0.000  ";
  // Only the first three digits of 1e300 are compared: its nearest double has non-zero digits
  // further on.
  EXPECT_EQ(grid.substr(0, head.size() + 3), head + "100");
  // 1e300 has 301 digits before its point: only a long cell.
  EXPECT_EQ(grid.size(), head.size() + 301 + std::string(".000 0.000  \n").size());
  EXPECT_EQ(game.RowText(0), "1.0,1.5 0.0,0.0 ");
  // A huge payoff is only a long cell.
  EXPECT_EQ(game.RowText(1).size(), std::string("0.0,0.0 ").size() + 303 + 5);
}

}  // namespace
