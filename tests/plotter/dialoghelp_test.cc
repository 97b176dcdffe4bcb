// Lookups, the font dialog's presets and the progress arithmetic.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/dialoghelp.h"

namespace {

// Exercises the logic behind the dialogs as plain functions, with no window involved. The lookups
// return an index or -1. The font functions turn a font into the texts of the dialog's choices and
// back, replacing what is not listed by listed entries. The progress counter is stepped until it
// reports its end, and the float check parses typed text before it compares it with the bounds.
TEST(DialogHelp, Lookups) {
  const std::vector<std::string> names = {"Swiss", "Roman", "Swiss"};
  EXPECT_EQ(IndexOfText(names, "Swiss"), 0);
  EXPECT_EQ(IndexOfText(names, "Roman"), 1);
  EXPECT_EQ(IndexOfText(names, "roman"), -1);
  EXPECT_EQ(IndexOfText({}, "x"), -1);
  const int ids[] = {70, 71, 72, 71};
  EXPECT_EQ(IndexOfValue(ids, 4, 71), 1);
  EXPECT_EQ(IndexOfValue(ids, 4, 73), -1);
  EXPECT_EQ(IndexOfValue(ids, 0, 70), -1);
}

TEST(DialogHelp, FindWordInFileReadsLongWordsInPiecesThatNeverMatch) {
  plottest::ScratchDir dir;
  const struct {
    std::string text;
    // 0 stands for found and 1 for not found, as in the comparison below, which folds every
    // nonzero result into 1.
    int found;
  } cases[] = {
      {"a b Settings: c", 0},
      {"a b Settings:", 0},
      {"Settings", 1},
      {std::string(300, 'x') + " Settings:", 0},
      {std::string(199, 'x') + "Settings:", 1},  // the tail of a long word
      {std::string(300, 'x') + "Settings: y", 1},
      {"", 1},
  };
  for (const auto &c : cases) {
    plottest::WriteFile(dir / "f", c.text);
    std::FILE *f = std::fopen((dir / "f").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::fgetc(f);  // it rewinds first
    EXPECT_EQ(FindWordInFile(f, "Settings:") == 0 ? 0 : 1, c.found) << c.text.substr(0, 40);
    std::fclose(f);
  }
}

TEST(FontDialog, PresetsAndTheFontBuiltOnOk) {
  const FontSpec label{10, kFontSwiss, kStyleNormal, kWeightNormal, false};
  FontChoice c = FontPreset(&label);
  EXPECT_EQ(c.family, "Swiss");
  EXPECT_EQ(c.size, "10");
  EXPECT_EQ(c.style, "Normal");
  EXPECT_EQ(c.weight, "Normal");
  EXPECT_FALSE(c.underline);
  c = FontPreset(nullptr);
  // Without a font to start from, the preset is Swiss, 12, Normal, Normal.
  EXPECT_EQ(c.family + c.size + c.style + c.weight, "Swiss12NormalNormal");
  // A font outside the tables falls back to listed entries.
  const FontSpec odd{40, 17, -1, 9, true};
  c = FontPreset(&odd);
  // Size 40 is above the largest listed one and becomes 29; the unknown family, style and weight
  // become Swiss, Normal and Normal, while the underline is kept.
  EXPECT_EQ(c.family + " " + c.size + " " + c.style + " " + c.weight, "Swiss 29 Normal Normal");
  EXPECT_TRUE(c.underline);
  const FontSpec f = FontFromChoice(FontChoice{"Script", "29", "Slant", "Bold", true});
  EXPECT_EQ(f, (FontSpec{29, kFontScript, kStyleSlant, kWeightBold, true}));
  const std::vector<std::string> sizes = FontSizeTexts();
  EXPECT_EQ(sizes.front(), "8");
  EXPECT_EQ(sizes.back(), "29");
  // Every whole size from 8 to 29 is listed: 29 - 8 + 1 = 22.
  EXPECT_EQ(sizes.size(), 22u);
}

TEST(GridProgress, TotalOfFourShows25_50_75AndClosesAtTheFourthStep) {
  ProgressCounter p;
  p.SetTotal(4);
  long slider = -1;
  std::vector<long> shown;
  while (p.Step(&slider)) shown.push_back(slider);
  // Steps 1 to 3 return true with 100 * step / 4. The fourth returns false, which ends the loop,
  // so 100 is not shown although the count reaches 4.
  EXPECT_EQ(shown, (std::vector<long>{25, 50, 75}));
  EXPECT_EQ(p.Count(), 4);
}

TEST(FloatItems, RangeCheckOnTheTypedText) {
  double v = 0;
  EXPECT_TRUE(CheckFloatText("10.3", 0, 10.3 + 1e-9, &v));
  EXPECT_EQ(v, 10.3);
  // The float default printed in full would fail its own bound.
  EXPECT_FALSE(CheckFloatText("10.3000002", 0, 10.3 + 1e-9, &v));
  EXPECT_FALSE(CheckFloatText("", 0, 1, &v));
  EXPECT_FALSE(CheckFloatText("0.5x", 0, 1, &v));
  // NaN compares false with both bounds, so a test for "below or above" alone would let it pass.
  EXPECT_FALSE(CheckFloatText("nan", 0, 1, &v));
  EXPECT_TRUE(CheckFloatText(" 0.5 ", 0, 1, &v));
  // The float nearest to 10.3 is about 10.3000002; the short text keeps the default within the
  // bound of 10.3 + 1e-9.
  EXPECT_EQ(FloatText(static_cast<float>(10.3)), "10.3");
}

}  // namespace
