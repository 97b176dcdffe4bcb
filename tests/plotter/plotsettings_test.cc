// Plot settings: defaults, the mode checks and the OK logic of the dialogs.

#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "recording_surface.h"
#include "plotter/plotsettings.h"

namespace {

using plottest::HeaderOf;
using plottest::RecordingSink;

// Fills dialog values from the plot settings, changes them as a user would, applies them and
// checks the resulting settings and messages. A header supplies the number of information sets,
// their strategies and the lambda range, from which the settings derive their defaults. The tests
// keep one set of dialog values over several calls, so a value changed earlier still counts later.
// The settings' lists and the strategy selections start at index 1, while the dialog's top and
// bottom ticks start at 0.
DataHeader HeaderOfN(int n, int strategies) {
  DataHeader h = HeaderOf({});
  h.num_infosets = n;
  for (int i = 0; i < n; i++) h.strategies.Append(strategies);
  return h;
}

std::vector<int> ListOf(const PlotBlock<int> &b) {
  std::vector<int> out;
  for (int i = 1; i <= b.Length(); i++) out.push_back(b[i]);
  return out;
}

TEST(PlotSettings, DefaultsByInformationSets) {
  const struct {
    int n;
    std::vector<int> top, bottom;
    int plots;
  } cases[] = {
      {1, {}, {1}, 1},
      {2, {1}, {2}, 2},
      {5, {1, 2}, {3, 4, 5}, 2},
      {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 2},
  };
  // In these cases the first n / 2 sets, rounded down, go on top and the rest below: 5 gives 2 and
  // 3. A single set leaves the top empty, hence one plot.
  for (const auto &c : cases) {
    PlotSettings s(HeaderOfN(c.n, 3));
    EXPECT_EQ(ListOf(s.top_list), c.top) << c.n;
    EXPECT_EQ(ListOf(s.bottom_list), c.bottom) << c.n;
    EXPECT_EQ(s.num_plots, c.plots) << c.n;
    EXPECT_EQ(s.tri_flags, 9);
    EXPECT_EQ(s.lambda_flags, 7);
    EXPECT_EQ(s.square_flags, 23);
    EXPECT_EQ(s.plot_mode, kModeOrvek);
    EXPECT_EQ(s.colour_mode, kColourEqu);
    EXPECT_EQ(s.selected[c.n][3], 1);
  }
  PlotSettings s(HeaderOf({2, 2}));
  EXPECT_EQ(s.log_lambda, 1);
  EXPECT_DOUBLE_EQ(s.lambda_factor, 1.1);
  EXPECT_EQ(s.overlay_font.weight, kWeightBold);
  EXPECT_EQ(s.label_font.size, 10);
  EXPECT_EQ(s.overlay_token, kTokenNumbers);
  EXPECT_EQ(s.token_size, 4);
}

TEST(DrawSettings, EnableOffRestoresTheFullRange) {
  PlotSettings s(HeaderOf({2, 2}));
  DrawSettingsValues v = DrawSettingsPreset(s);
  v.from_text = "1";
  v.to_text = "2";
  RecordingSink sink;
  ApplyDrawSettings(s, v, sink);
  EXPECT_FLOAT_EQ(s.range_from, 1);
  EXPECT_FLOAT_EQ(s.range_to, 2);
  // The typed 1 and 2 are still in the values, so switching the range off has to ignore them.
  v.enable = 0;
  ApplyDrawSettings(s, v, sink);
  // The range is held as float, which is not equal to the double 0.01, so the expected value is
  // narrowed too.
  EXPECT_EQ(s.range_from, static_cast<float>(0.01));
  EXPECT_EQ(s.range_to, static_cast<float>(10.3));
  EXPECT_TRUE(sink.messages.empty());
}

TEST(DrawSettings, RangesAreCheckedInDoubleOnTheTypedText) {
  PlotSettings s(HeaderOf({2, 2}));
  DrawSettingsValues v = DrawSettingsPreset(s);
  EXPECT_EQ(v.to_text, "10.3");  // the float default, shown as typed
  std::string message;
  // As float the end is about 10.3000002 and the start just under 0.01, both outside the header's
  // double range. The typed text avoids this, so the untouched dialog is valid.
  EXPECT_TRUE(DrawSettingsRangesValid(s, v, &message)) << message;
  v.from_text = "0.001";
  EXPECT_FALSE(DrawSettingsRangesValid(s, v, &message));
  EXPECT_EQ(message, "From must be a number from 0.010 to 10.300");
  v.from_text = "abc";
  EXPECT_FALSE(DrawSettingsRangesValid(s, v, &message));
  EXPECT_EQ(DrawSettingsFromLabel(s), "From[0.010..10.300]:");
  EXPECT_EQ(DrawSettingsToLabel(s), "To[0.010..10.300]:");
}

TEST(DrawSettings, ListsAreAppendedAndRemovedNotSorted) {
  PlotSettings s(HeaderOfN(3, 3));  // top {1}, bottom {2, 3}
  DrawSettingsValues v = DrawSettingsPreset(s);
  RecordingSink sink;
  // Position 0 stands for set 1. The top list loses 1 and gains 3; when 1 is ticked again below it
  // goes behind 3.
  v.on_top = {0, 0, 1};
  v.on_bottom = {0, 1, 1};
  ApplyDrawSettings(s, v, sink);
  EXPECT_EQ(ListOf(s.top_list), (std::vector<int>{3}));
  v.on_top = {1, 0, 1};
  v.on_bottom = {1, 1, 1};
  ApplyDrawSettings(s, v, sink);
  EXPECT_EQ(ListOf(s.top_list), (std::vector<int>{3, 1}));
  EXPECT_EQ(ListOf(s.bottom_list), (std::vector<int>{2, 3, 1}));
  // Above five information sets the lists are the "What to Display" pages'.
  PlotSettings many(HeaderOfN(6, 2));
  DrawSettingsValues w = DrawSettingsPreset(many);
  w.on_top.assign(6, 0);
  ApplyDrawSettings(many, w, sink);
  EXPECT_EQ(ListOf(many.top_list), (std::vector<int>{1, 2, 3}));
}

TEST(DrawSettings, ModeChecksShowTheirMessageAndStayInOrvek) {
  const struct {
    std::initializer_list<int> strategies;
    int mode_index;
    int mode;
    const char *message;
  } cases[] = {
      {{2, 2}, 1, kModeOrvek, "Message: Each player must have at least 3 strategies!"},
      {{2, 2}, 2, kModeOrvek,
       "Message: Only TWO strategies TOTAL can be checked\nin the strategy selection dialog"},
      {{3, 3}, 1, kModeOrvek, "Message: Only two strategies per player allowed!"},
      {{3, 3}, 0, kModeOrvek, nullptr},
  };
  for (const auto &c : cases) {
    PlotSettings s(HeaderOf(c.strategies));
    DrawSettingsValues v = DrawSettingsPreset(s);
    // Choice 1 asks for Plot 3 and choice 2 for Plot 2. All strategies start selected, so {2, 2}
    // has four in total, too many for Plot 2, and {3, 3} has three per player, too many for Plot
    // 3.
    v.plot_mode = c.mode_index;
    RecordingSink sink;
    ApplyDrawSettings(s, v, sink);
    EXPECT_EQ(s.plot_mode, c.mode);
    if (c.message) {
      ASSERT_EQ(sink.messages.size(), 1u);
      EXPECT_EQ(sink.messages[0], c.message);
    } else {
      EXPECT_TRUE(sink.messages.empty());
    }
  }
  // With two of three strategies selected per player, Plot 3 passes; with
  // two in all, Plot 2 does.
  PlotSettings s(HeaderOf({3, 3}));
  DrawSettingsValues v = DrawSettingsPreset(s);
  v.selected[1][3] = v.selected[2][3] = 0;
  v.plot_mode = 1;
  RecordingSink sink;
  ApplyDrawSettings(s, v, sink);
  EXPECT_EQ(s.plot_mode, kModePlot3);
  // Player 2 already lost strategy 3, so this leaves player 1's first two as the only ones
  // selected.
  v.selected[2][1] = v.selected[2][2] = 0;
  v.plot_mode = 2;
  ApplyDrawSettings(s, v, sink);
  EXPECT_EQ(s.plot_mode, kModePlot2);
  EXPECT_TRUE(sink.messages.empty());
  v.colour_mode = 2;
  v.two_plots = 0;
  ApplyDrawSettings(s, v, sink);
  EXPECT_EQ(s.colour_mode, kColourNone);
  EXPECT_EQ(s.num_plots, 1);
}

TEST(WhatToDisplay, PagesOfEightInformationSets) {
  // 20 sets make 8 + 8 + 4; the 16 below fill two pages exactly, without an empty third.
  EXPECT_EQ(WhatToDisplayPages(20),
            (std::vector<std::pair<int, int>>{{1, 8}, {9, 16}, {17, 20}}));
  EXPECT_EQ(WhatToDisplayPages(6), (std::vector<std::pair<int, int>>{{1, 6}}));
  EXPECT_EQ(WhatToDisplayPages(16), (std::vector<std::pair<int, int>>{{1, 8}, {9, 16}}));
}

TEST(OverlayOptions, NumbersKeepTheTokenSize) {
  PlotSettings s(HeaderOf({2, 2}));
  OverlayOptionsValues v = OverlayOptionsPreset(s);
  EXPECT_EQ(v.token, 0);  // "Numbers"
  v.token_size = 9;
  v.connect_points = 1;
  ApplyOverlayOptions(s, v);
  EXPECT_EQ(s.token_size, 4);
  EXPECT_EQ(s.overlay_token, kTokenNumbers);
  EXPECT_EQ(s.connect_points, 1);
  // The size of 9 is still in the values and takes effect as soon as shapes are chosen.
  v.token = 1;
  ApplyOverlayOptions(s, v);
  EXPECT_EQ(s.token_size, 9);
  EXPECT_EQ(s.overlay_token, kTokenShapes);
}

TEST(ModeOptions, BitsPerModeAndCancelStoresTheOldBits) {
  PlotSettings s(HeaderOf({3, 3}));
  const struct {
    int mode;
    const char *title;
    std::vector<int> checked;
    int bits;
  } cases[] = {
      {kModeOrvek, "Orvek Options", {1, 0, 1}, 5},
      {kModePlot3, "Plot3 Options", {0, 1}, 8},
      {kModePlot2, "Plot2 Options", {1, 1, 1, 1}, 23},
      {kModePlot2, "Plot2 Options", {0, 0, 0, 1}, 16},
  };
  for (const auto &c : cases) {
    // The mode decides which flag word is read and stored, so it must be set first.
    s.plot_mode = c.mode;
    EXPECT_STREQ(ModeOptionsTitle(c.mode), c.title);
    const int old = s.CurrentFlags();
    s.StoreFlags(ModeOptionsResult(c.mode, c.checked));
    // The fourth Plot2 box alone gives 16, so the other three account for 7 of the 23.
    EXPECT_EQ(s.CurrentFlags(), c.bits);
    s.StoreFlags(old);  // Cancel stores the old bits again
    EXPECT_EQ(s.CurrentFlags(), old);
  }
  // The three words are back at their defaults, so no mode left its bits in another's.
  EXPECT_EQ(s.lambda_flags, 7);
  EXPECT_EQ(s.tri_flags, 9);
  EXPECT_EQ(s.square_flags, 23);
}

}  // namespace
