// The plot canvas's passes, through the recording surface.

#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "recording_surface.h"
#include "plotter/quvcanvs.h"

namespace {

using plottest::Fixture;
using plottest::Num;
using plottest::RecordingSink;
using plottest::RecordingSurface;

// Redraws a plot model into a surface that keeps its calls as text, then compares the dots, lines,
// pens or call order with what the settings should give. A test loads a fixture, changes fields of
// the model's settings and calls Redraw, so a setting has to be changed before the redraw meant to
// show it. Recorded calls pile up, which is why a new surface goes with a new redraw. The model's
// lists and its selected table are indexed from 1. With 30 units kept free at top and bottom, H =
// 600 puts probabilities between y = 30 and y = 570.
const int W = 800, H = 600;

// The last two Redraw arguments, 1000 and 2000, matter to the printer case, whose origin is
// checked against them.
std::vector<std::string> Redrawn(PlotModel &model, int target = kTargetScreen) {
  RecordingSurface dc;
  model.Redraw(dc, target, W, H, 1000, 2000);
  return dc.calls;
}

TEST(OrvekPass, RangeEndsTopEdgeAndLogDistances) {
  PlotModel model(Fixture("canvas_2x2.out").c_str());
  ASSERT_TRUE(model.IsValid()) << model.ErrorText();
  model.settings.range_to = 1.5f;
  model.settings.data_max = 0.8f;
  RecordingSurface dc;
  model.Redraw(dc, kTargetScreen, W, H);
  // lambda 0 (= range_from) and 1.5 (= range_to) are not drawn: 0.5 and 1
  // give 2 x 4 dots.
  const auto dots = dc.Only("dot ");
  ASSERT_EQ(dots.size(), 8u);
  const double x05 = model.LambdaToX(0.5, W);
  EXPECT_EQ(dots[0], "dot " + Num(x05) + " 30");  // 0.9 > data_max: the top edge
  EXPECT_EQ(model.ProbToY(0.9, H, 0), 30);
  // A probability below the range is held at the bottom edge, 600 - 30 = 570, just as one above it
  // is held at 30.
  EXPECT_EQ(model.ProbToY(-1, H, 1), H - 30);

  PlotModel log(Fixture("canvas_log.out").c_str());
  ASSERT_TRUE(log.IsValid());
  const double a = log.LambdaToX(1, W), b = log.LambdaToX(10, W), c = log.LambdaToX(0.1, W);
  // 0.1, 1 and 10 are each a factor of ten apart, so a logarithmic axis has to place them at equal
  // distances.
  EXPECT_NEAR(b - a, a - c, 1e-9);
  EXPECT_NEAR(c, 30, 1e-4);  // range_from is the float 0.1f
}

// With probability labels that move the lambda axis right, the points
// move with it: range_from lies on the axis line, range_to at W - 30.
TEST(OrvekPass, PointsFollowAWiderMargin) {
  PlotModel model(Fixture("canvas_2x2.out").c_str());
  ASSERT_TRUE(model.IsValid());
  // A negative minimum adds a minus sign to the labels, and the extra character pushes the axis to
  // the right.
  model.settings.data_min = -0.5f;
  RecordingSurface dc;
  model.Redraw(dc, kTargetScreen, W, H);
  const std::string axis = dc.Only("line ")[0];
  // Skips the five characters of "line "; stod then stops at the next space, giving the x of the
  // first line drawn. Recorded numbers have six significant digits, so the exact comparisons below
  // need a margin that is short in decimal.
  const double M = std::stod(axis.substr(5));
  EXPECT_GT(M, 30);
  EXPECT_DOUBLE_EQ(model.LambdaToX(model.settings.range_from, W), M);
  EXPECT_DOUBLE_EQ(model.LambdaToX(model.settings.range_to, W), W - 30);
}

TEST(OrvekPass, ColoursOfTheFirstFileAndAContinuingTable) {
  const struct {
    int mode;
    std::vector<std::string> colours;  // the pen of each dot in order
  } cases[] = {
      {kColourProb, {"BLUE", "GREEN", "BLUE", "GREEN", "BLUE", "GREEN", "BLUE", "GREEN"}},
      {kColourEqu, std::vector<std::string>(8, "BLUE")},
      {kColourNone, std::vector<std::string>(8, "GREEN")},
  };
  for (const auto &c : cases) {
    PlotModel model(Fixture("canvas_2x2.out").c_str());
    model.settings.colour_mode = c.mode;
    // 1.4 keeps lambda 0.5 and 1 and leaves out 1.5, so each mode has 2 x 4 dots to colour.
    model.settings.range_to = 1.4f;
    RecordingSurface dc;
    model.Redraw(dc, kTargetScreen, W, H);
    std::vector<std::string> pens;
    std::string pen;
    for (const auto &call : dc.calls) {
      // For "pen BLUE 1" the last space is at 8, so 8 - 4 = 4 characters from position 4 give
      // "BLUE". A dot takes the colour of the latest pen call before it.
      if (call.rfind("pen ", 0) == 0) pen = call.substr(4, call.rfind(' ') - 4);
      if (call.rfind("dot ", 0) == 0) pens.push_back(pen);
    }
    EXPECT_EQ(pens, c.colours) << c.mode;
  }
  // Two files in Equ mode, "Restart Colors" off: the second file's branches
  // continue after the first's two (BLUE, GREEN), with CYAN and VIOLET.
  PlotModel model(Fixture("canvas_2x2.out").c_str());
  RecordingSink sink;
  ASSERT_TRUE(model.OverlayFile(Fixture("canvas_2x2.out").c_str(), sink));
  model.settings.restart_colours = 0;
  RecordingSurface dc;
  model.Redraw(dc, kTargetScreen, W, H);
  // Without the 1.4 limit a file gives 12 dots, 8 on its first branch and 4 on its second.
  EXPECT_EQ(dc.DrawnIn("BLUE", "dot").size(), 8u);
  EXPECT_EQ(dc.DrawnIn("GREEN", "dot").size(), 4u);
  EXPECT_EQ(dc.DrawnIn("CYAN", "dot").size(), 8u);
  EXPECT_EQ(dc.DrawnIn("VIOLET", "dot").size(), 4u);
  // Two files with two branches each have used four colours. The offset outlives the redraw, so
  // Redraw has to start it afresh or the second picture would begin with a fifth colour.
  EXPECT_EQ(colour_offset, 4);
  RecordingSurface again;  // the same plot on every redraw
  model.Redraw(again, kTargetScreen, W, H);
  EXPECT_EQ(again.calls, dc.calls);
}

TEST(OrvekPass, OneInformationSetDrawsNothingUntilPutOnTop) {
  PlotModel model(Fixture("like_data.out").c_str());
  ASSERT_TRUE(model.IsValid());
  EXPECT_EQ(model.settings.num_plots, 1);
  EXPECT_TRUE(model.settings.top_list.Length() == 0);
  EXPECT_TRUE(RecordingSurface().calls.empty());
  RecordingSurface dc;
  model.Redraw(dc, kTargetScreen, W, H);
  EXPECT_TRUE(dc.Only("dot ").empty());
  // Information set 1 is now listed for the top plot, which alone turns no dots into eight.
  model.settings.top_list.Append(1);
  RecordingSurface on_top;
  model.Redraw(on_top, kTargetScreen, W, H);
  EXPECT_EQ(on_top.Only("dot ").size(), 8u);
}

TEST(Canvas, LabelsSpaceKeyMatrixAndPrinter) {
  PlotModel model(Fixture("canvas_2x2.out").c_str());
  auto answer = [](const std::string &text) {
    return [text](const std::string &) { return text; };
  };
  model.EditLabel(400, 300, W, H, answer("first"));
  // Labels are stored as fractions of the canvas: 400 / 800 = 0.5 and 440 / 800 = 0.55.
  model.EditLabel(440, 300, W, H, answer("second"));  // 0.05 away: not a hit
  ASSERT_EQ(model.labels.Length(), 2);
  std::string shown;
  // 420 / 800 = 0.525 lies 0.025 from both labels. The callback receives the current text of the
  // label that was hit and returns the new one.
  model.EditLabel(420, 310, W, H, [&](const std::string &d) {
    shown = d;
    return std::string("third");
  });
  EXPECT_EQ(shown, "second");  // both hit: the last wins
  ASSERT_EQ(model.labels.Length(), 2);
  EXPECT_STREQ(model.labels[2].text.CText(), "third");
  EXPECT_EQ(model.labels[2].x, 440.0 / W);  // the label keeps its place
  EXPECT_STREQ(model.labels[1].text.CText(), "first");

  model.settings.range_from = 0.5f;
  model.settings.range_to = 1.0f;
  // SpaceKey widens the range back to the whole 0 to 2 and returns true; with nothing left to
  // widen it returns false.
  EXPECT_TRUE(model.SpaceKey());
  EXPECT_EQ(model.settings.range_from, 0);
  EXPECT_EQ(model.settings.range_to, 2);
  EXPECT_FALSE(model.SpaceKey());

  model.settings.show_matrix = 1;
  const auto calls = Redrawn(model);
  // The matrix box has to come last so that it lies over the plot; its corner radius is 20.
  EXPECT_EQ(calls.back().substr(0, 6), "rrect ");
  EXPECT_EQ(calls.back().substr(calls.back().rfind(' ')), " 20");
  const auto printed = Redrawn(model, kTargetPrinter);
  // A tenth of the 1000 x 2000 page on each axis. It has to be the first call, since it shifts the
  // drawing that follows.
  EXPECT_EQ(printed[0], "origin 100 200");
}

TEST(Canvas, Plot2AndPlot3WithOneSelectedStrategyDrawNoPoints) {
  for (int mode : {kModePlot2, kModePlot3}) {
    PlotModel model(Fixture("canvas_3x2.out").c_str());
    ASSERT_TRUE(model.IsValid());
    model.settings.plot_mode = mode;
    model.settings.top_list.Flush();
    model.settings.top_list.Append(1);
    model.settings.num_plots = 1;
    // Only strategy 1 of set 1 stays selected, which leaves no second strategy to plot it against.
    for (int j = 1; j <= 3; j++) model.settings.selected[1][j] = j == 1;
    for (int j = 1; j <= 2; j++) model.settings.selected[2][j] = 0;
    RecordingSurface dc;
    model.Redraw(dc, kTargetScreen, W, H);
    EXPECT_TRUE(dc.Only("dot ").empty()) << mode;
    // Two selected strategies give the point.
    model.settings.selected[1][3] = 1;
    RecordingSurface two;
    model.Redraw(two, kTargetScreen, W, H);
    EXPECT_EQ(two.Only("dot ").size(), 1u) << mode;
  }
}

TEST(Canvas, OverlayFileOfAnotherStructureIsRefused) {
  PlotModel model(Fixture("canvas_2x2.out").c_str());
  RecordingSink sink;
  EXPECT_FALSE(model.OverlayFile(Fixture("canvas_3x2.out").c_str(), sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], "Message: These data files do not\nhave the same structure!");
  // A refused file must not stay in the list, or later redraws would go through it.
  EXPECT_EQ(model.files.Length(), 1);
  EXPECT_FALSE(model.OverlayFile(Fixture("none.out").c_str(), sink));
  EXPECT_EQ(model.files.Length(), 1);
}

TEST(Canvas, DegenerateRangesLeaveThePointsOut) {
  PlotModel model(Fixture("canvas_2x2.out").c_str());
  // Equal bounds give a range of zero height, where scaling a probability would divide by zero.
  model.settings.data_min = model.settings.data_max = 0.5f;
  RecordingSurface dc;
  model.Redraw(dc, kTargetScreen, W, H);
  EXPECT_TRUE(dc.Only("dot ").empty());
  EXPECT_FALSE(dc.Only("line ").empty());  // the axes
  PlotModel log(Fixture("canvas_log.out").c_str());
  // Zero has no logarithm, so a log axis cannot start there.
  log.settings.range_from = 0;
  RecordingSurface log_dc;
  log.Redraw(log_dc, kTargetScreen, W, H);
  EXPECT_TRUE(log_dc.Only("dot ").empty());
}

}  // namespace
