// The axes of the three plot modes, through the recording surface.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "recording_surface.h"
#include "plotter/axis.h"
#include "plotter/plotsettings.h"

namespace {

using plottest::RecordingSurface;

// The texts drawn, without their positions.
std::vector<std::string> TextsOf(const RecordingSurface &dc) {
  // A recorded call reads "text <text> <x> <y>", and the text itself may start with a blank, so
  // the two positions are cut off from the right. In "text  1.00 755 575" the last blank is at 14
  // and the one before it at 10, which leaves the 5 characters from 5 on: " 1.00".
  std::vector<std::string> out;
  for (const auto &c : dc.Only("text ")) {
    const std::size_t y = c.rfind(' '), x = c.rfind(' ', y - 1);
    out.push_back(c.substr(5, x - 5));
  }
  return out;
}

// The range spans a factor of 10000 in ten equal steps on a logarithmic scale, so each tick is
// 10^0.4, about 2.51, times the one before: 0.01, 0.0251, 0.0631 and so on up to 100, each rounded
// to two decimals.
TEST(LambdaAxes, LogAxisFrom001To100) {
  RecordingSurface dc;
  DrawLambdaAxes(dc, 0.01f, 100.0f, 0, 1, 600, 800, 1, 1, kDrawNums, 1.1);
  std::vector<std::string> texts;
  for (const auto &c : dc.Only("text ")) texts.push_back(c);
  const char *want[] = {" 0.01", " 0.03", " 0.06", " 0.16", " 0.40", " 1.00",
                        " 2.51", " 6.31", " 15.85", " 39.81", " 100.00"};
  for (int i = 0; i <= 10; i++) {
    // The axis runs from 30 to 770 on a canvas 800 wide, so tick 1 stands at 104 and tick 10 at
    // 770. A label starts 15 units left of its tick and 5 below the axis line at 570. The division
    // is an integer one, as positions are compared as text.
    const int x = 740 * i / 10 + 30;
    const std::string call = "text " + std::string(want[i]) + " " + plottest::Num(x - 15) + " 575";
    // The call is searched for instead of indexed, so the order in which numbers and other
    // elements are drawn stays free here.
    EXPECT_NE(std::find(texts.begin(), texts.end(), call), texts.end()) << call;
  }
  // Font, text colour and pen have to be set before anything is drawn, so they are pinned as the
  // very first calls.
  EXPECT_EQ(dc.calls[0], "font 8 0 0 0");
  EXPECT_EQ(dc.calls[1], "textfg BLUE");
  EXPECT_EQ(dc.calls[2], "pen BLACK 1");
}

TEST(LambdaAxes, TwoPlotsStackTheirBottomLines) {
  RecordingSurface dc;
  // With two plots each gets half of the 600 units of height and keeps its own margins of 30: the
  // first spans 30 to 270, the second 330 to 570.
  DrawLambdaAxes(dc, 0, 3, 0, 1, 600, 800, 2, 0, kDrawAxis, 0.1);
  EXPECT_EQ(dc.Only("line "), (std::vector<std::string>{
                                  "line 30 30 30 270", "line 30 270 770 270",
                                  "line 30 330 30 570", "line 30 570 770 570"}));
}

TEST(LambdaAxes, ArithmeticNumbersAndDegenerateRanges) {
  RecordingSurface dc;
  DrawLambdaAxes(dc, 0, 1, 0, 1, 600, 800, 1, 0, kDrawNums, 0.1);
  const auto texts = TextsOf(dc);
  // Eleven numbers for each of the two axes, the lambda axis first.
  ASSERT_EQ(texts.size(), 22u);
  EXPECT_EQ(texts[0], " 0.00");  // "% 3.2f": a blank before positive numbers
  // The two blanks are the separator and the label's own leading blank. Probability labels have no
  // such blank and run from the maximum at the top down to the minimum; each is placed 5 units
  // above its tick, so 30 gives 25 and 570 gives 565.
  EXPECT_EQ(dc.Only("text ")[10], "text  1.00 755 575");
  EXPECT_EQ(dc.Only("text ")[11], "text 1.00 5 25");
  EXPECT_EQ(dc.Only("text ")[21], "text 0.00 5 565");
  // A logarithmic axis with a bound at or below 0 loses its lambda numbers,
  // nothing else.
  for (float from : {0.0f, -1.0f}) {
    RecordingSurface log_dc;
    DrawLambdaAxes(log_dc, from, 10, 0, 1, 600, 800, 1, 1, 7, 1.1);
    // Only the eleven probability numbers remain, while both axis lines and all 22 ticks are still
    // drawn.
    EXPECT_EQ(log_dc.Only("text ").size(), 11u);
    EXPECT_EQ(log_dc.Only("line ").size(), 2u + 22u);
  }
}

// Every label of an axis tells its tick from the next: a label gets more
// than two decimals only where ticks lie closer than 0.01.
TEST(LambdaAxes, LabelsTellTheirTicksApart) {
  const struct {
    float from, to;
    int log;
    std::vector<std::string> first;  // the first labels, in order
  } cases[] = {
      {0.001f, 100, 1, {" 0.001", " 0.003", " 0.010", " 0.03", " 0.10", " 0.32", " 1.00"}},
      {0.0001f, 1, 1, {" 0.0001", " 0.0003", " 0.0006", " 0.0016", " 0.004", " 0.010"}},
      {0, 0.01f, 0, {" 0.000", " 0.001", " 0.002"}},
      {0, 3, 0, {" 0.00", " 0.30", " 0.60"}},
      {0.01f, 100, 1, {" 0.01", " 0.03", " 0.06", " 0.16", " 0.40", " 1.00", " 2.51"}},
      {2, 2, 0, {" 2.00", " 2.00"}},  // a degenerate range keeps two decimals
  };
  for (const auto &c : cases) {
    // Decimals are chosen tick by tick from the distance to the neighbours. From 0.001 to 100 each
    // tick is about 3.16 times the last: 0.010 keeps three decimals because 0.0032 is only 0.0068
    // away, while 0.0316 is more than 0.02 from its neighbours and becomes 0.03.
    const std::vector<std::string> labels = LambdaLabels(c.from, c.to, c.log);
    ASSERT_EQ(labels.size(), 11u);
    for (std::size_t i = 0; i < c.first.size(); i++) {
      EXPECT_EQ(labels[i], c.first[i]) << c.from << " " << c.to << " tick " << i;
    }
    // All ticks of a degenerate range share one value, so their labels are rightly equal and the
    // comparison below must not see them.
    if (c.from == c.to) continue;
    for (std::size_t i = 1; i < labels.size(); i++) {
      EXPECT_NE(labels[i], labels[i - 1]) << c.from << " " << c.to << " tick " << i;
    }
  }
  // Index 0 is the top of the axis. The ticks are 0.002 apart, which calls for a third decimal,
  // and index 9 is 0.02 - 9 * 0.002 = 0.002.
  EXPECT_EQ(ProbabilityLabels(0, 0.02f)[0], "0.020");
  EXPECT_EQ(ProbabilityLabels(0, 0.02f)[9], "0.002");
  // The number of decimals is bounded at both ends: a tiny distance stops at the maximum, and a
  // distance of 0 takes the minimum.
  EXPECT_EQ(TickDecimals(1e-30), kMaxTickDecimals);
  EXPECT_EQ(TickDecimals(0), kMinTickDecimals);
}

// Probability labels wider than the 25 units before the axis move the
// axis right, so that no label runs through it; the lambda axis still
// ends at W - 30.
TEST(LambdaAxes, WideProbabilityLabelsLeaveTheAxisClear) {
  for (float data_min : {0.0f, -0.5f, -10.0f}) {
    RecordingSurface dc;
    // The returned M is the x position of the probability axis, which callers need because it
    // depends on the labels.
    const int M = DrawLambdaAxes(dc, 0, 1, data_min, 1, 600, 800, 1, 0, 7, 0.1);
    std::size_t widest = 0;
    for (const std::string &l : ProbabilityLabels(data_min, 1)) widest = std::max(widest, l.size());
    EXPECT_LT(5 + 6.0 * widest, M) << data_min;  // the recording font: 6 units a character
    // "1.00" ends at 5 + 4 * 6 = 29 and just fits before 30. "-0.50" would end at 35 and "-10.00"
    // at 41, so both negative minima have to move the axis.
    EXPECT_EQ(M == 30, data_min == 0) << data_min;
    const auto lines = dc.Only("line ");
    EXPECT_EQ(lines[0], "line " + plottest::Num(M) + " 30 " + plottest::Num(M) + " 570");
    EXPECT_EQ(lines[1], "line " + plottest::Num(M) + " 570 770 570");
    // Without numbers nothing needs room.
    RecordingSurface bare;
    EXPECT_EQ(DrawLambdaAxes(bare, 0, 1, data_min, 1, 600, 800, 1, 0, kDrawAxis, 0.1), 30);
  }
}

TEST(SquareAxes, SquareOfTheSmallerSide) {
  RecordingSurface dc;
  DrawSquareAxes(dc, 0, 1, 0, 1, 500, 800, kDrawAxis | kSquareAxis);
  // The smaller side is 500, and a margin of 30 on both sides leaves a square of 440, although the
  // canvas is 800 wide.
  EXPECT_EQ(dc.Only("rect "), (std::vector<std::string>{"rect 30 30 440 440"}));
  RecordingSurface open;
  DrawSquareAxes(open, 0, 1, 0, 1, 500, 800, kDrawAxis);
  EXPECT_EQ(open.Only("line "), (std::vector<std::string>{"line 30 30 30 470",
                                                          "line 30 470 470 470"}));
  // The transparent brush is expected even when no rectangle is drawn.
  EXPECT_EQ(open.Only("brush "), (std::vector<std::string>{"brush BLACK transparent"}));
}

TEST(Triangles, AWideCanvasIsLimitedByItsHeight) {
  // The height leaves 400 - 60 = 340 units, and the side of a triangle that high is about 392.6.
  // The factor is near 1/sqrt(3) but differs from it in the fifth decimal, so the exact constant
  // has to be repeated here for the comparison to hold.
  EXPECT_DOUBLE_EQ(TriangleSide(400, 2000, 1), 340 * 0.5773672055427251 * 2);
  EXPECT_DOUBLE_EQ(TriangleSide(2000, 400, 1), 340);
  // Two plots share the width: 800 / 2 - 60 = 340.
  EXPECT_DOUBLE_EQ(TriangleSide(2000, 800, 2), 340);
  RecordingSurface dc;
  DrawTriangles(dc, 400, 2000, 1, 0);
  const double s = 340 * 0.5773672055427251 * 2;
  ASSERT_EQ(dc.Only("line ").size(), 3u);
  EXPECT_EQ(dc.Only("line ")[0], "line 30 370 " + plottest::Num(30 + s) + " 370");
}

TEST(Axes, EachOptionBitAddsExactlyItsElements) {
  const struct {
    const char *mode;
    int bit;
    // Expected numbers of calls. Ticks and numbers come as eleven for each side, so kSquareAxis
    // doubles them from 22 to 44 by using all four sides, and turns the two axis lines into one
    // rectangle. A triangle has its 3 outline lines whatever the bits; kDrawAxis adds 3 lines and
    // kDrawLabels 3 texts.
    int lines, texts, rects;
  } cases[] = {
      {"lambda", kDrawAxis, 2, 0, 0},
      {"lambda", kDrawTicks, 22, 0, 0},
      {"lambda", kDrawNums, 0, 22, 0},
      {"square", kDrawAxis, 2, 0, 0},
      {"square", kDrawTicks, 22, 0, 0},
      {"square", kDrawNums, 0, 22, 0},
      {"square", kDrawAxis | kSquareAxis, 0, 0, 1},
      {"square", kDrawTicks | kSquareAxis, 44, 0, 0},
      {"square", kDrawNums | kSquareAxis, 0, 44, 0},
      {"triangle", kDrawAxis, 3 + 3, 0, 0},
      {"triangle", kDrawLabels, 3, 3, 0},
      {"triangle", 0, 3, 0, 0},
  };
  for (const auto &c : cases) {
    RecordingSurface dc;
    const std::string mode = c.mode;
    if (mode == "lambda") DrawLambdaAxes(dc, 0, 3, 0, 1, 600, 800, 1, 0, c.bit, 0.1);
    if (mode == "square") DrawSquareAxes(dc, 0, 1, 0, 1, 600, 800, c.bit);
    if (mode == "triangle") DrawTriangles(dc, 600, 800, 1, c.bit);
    EXPECT_EQ(dc.Only("line ").size(), static_cast<std::size_t>(c.lines)) << c.mode << c.bit;
    EXPECT_EQ(dc.Only("text ").size(), static_cast<std::size_t>(c.texts)) << c.mode << c.bit;
    EXPECT_EQ(dc.Only("rect ").size(), static_cast<std::size_t>(c.rects)) << c.mode << c.bit;
  }
}

}  // namespace
