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
  std::vector<std::string> out;
  for (const auto &c : dc.Only("text ")) {
    const std::size_t y = c.rfind(' '), x = c.rfind(' ', y - 1);
    out.push_back(c.substr(5, x - 5));
  }
  return out;
}

TEST(LambdaAxes, LogAxisFrom001To100) {
  RecordingSurface dc;
  DrawLambdaAxes(dc, 0.01f, 100.0f, 0, 1, 600, 800, 1, 1, kDrawNums, 1.1);
  std::vector<std::string> texts;
  for (const auto &c : dc.Only("text ")) texts.push_back(c);
  const char *want[] = {" 0.01", " 0.03", " 0.06", " 0.16", " 0.40", " 1.00",
                        " 2.51", " 6.31", " 15.85", " 39.81", " 100.00"};
  for (int i = 0; i <= 10; i++) {
    const int x = 740 * i / 10 + 30;
    const std::string call = "text " + std::string(want[i]) + " " + plottest::Num(x - 15) + " 575";
    EXPECT_NE(std::find(texts.begin(), texts.end(), call), texts.end()) << call;
  }
  EXPECT_EQ(dc.calls[0], "font 8 0 0 0");
  EXPECT_EQ(dc.calls[1], "textfg BLUE");
  EXPECT_EQ(dc.calls[2], "pen BLACK 1");
}

TEST(LambdaAxes, TwoPlotsStackTheirBottomLines) {
  RecordingSurface dc;
  DrawLambdaAxes(dc, 0, 3, 0, 1, 600, 800, 2, 0, kDrawAxis, 0.1);
  EXPECT_EQ(dc.Only("line "), (std::vector<std::string>{
                                  "line 30 30 30 270", "line 30 270 770 270",
                                  "line 30 330 30 570", "line 30 570 770 570"}));
}

TEST(LambdaAxes, ArithmeticNumbersAndDegenerateRanges) {
  RecordingSurface dc;
  DrawLambdaAxes(dc, 0, 1, 0, 1, 600, 800, 1, 0, kDrawNums, 0.1);
  const auto texts = TextsOf(dc);
  ASSERT_EQ(texts.size(), 22u);
  EXPECT_EQ(texts[0], " 0.00");  // "% 3.2f": a blank before positive numbers
  EXPECT_EQ(dc.Only("text ")[10], "text  1.00 755 575");
  EXPECT_EQ(dc.Only("text ")[11], "text 1.00 5 25");
  EXPECT_EQ(dc.Only("text ")[21], "text 0.00 5 565");
  // A logarithmic axis with a bound at or below 0 loses its lambda numbers,
  // nothing else.
  for (float from : {0.0f, -1.0f}) {
    RecordingSurface log_dc;
    DrawLambdaAxes(log_dc, from, 10, 0, 1, 600, 800, 1, 1, 7, 1.1);
    EXPECT_EQ(log_dc.Only("text ").size(), 11u);
    EXPECT_EQ(log_dc.Only("line ").size(), 2u + 22u);
  }
}

TEST(SquareAxes, SquareOfTheSmallerSide) {
  RecordingSurface dc;
  DrawSquareAxes(dc, 0, 1, 0, 1, 500, 800, kDrawAxis | kSquareAxis);
  EXPECT_EQ(dc.Only("rect "), (std::vector<std::string>{"rect 30 30 440 440"}));
  RecordingSurface open;
  DrawSquareAxes(open, 0, 1, 0, 1, 500, 800, kDrawAxis);
  EXPECT_EQ(open.Only("line "), (std::vector<std::string>{"line 30 30 30 470",
                                                          "line 30 470 470 470"}));
  EXPECT_EQ(open.Only("brush "), (std::vector<std::string>{"brush BLACK transparent"}));
}

TEST(Triangles, AWideCanvasIsLimitedByItsHeight) {
  EXPECT_DOUBLE_EQ(TriangleSide(400, 2000, 1), 340 * 0.5773672055427251 * 2);
  EXPECT_DOUBLE_EQ(TriangleSide(2000, 400, 1), 340);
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
