// The plotter's dialogs on the toolkit: the form layer, the font dialog,
// the progress dialog and the plot-settings dialogs, answered through a
// modal-dialog hook; and drawing into a memory bitmap.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

#include "plotter/axis.h"
#include "plotter/ui/plotdialogs.h"
#include "plotter/ui/wxsurface.h"
#include "window_support.h"
#include "../plot_test_util.h"

namespace {

using plottest::HeaderOf;
using wintest::DialogScript;

// Runs the plotter's dialogs without a user and checks what they leave in the caller's variables
// or plot settings. A DialogScript queues one answer per expected dialog and has to exist before
// the dialog opens; its callbacks fill items by label or index, and a false second argument ends
// the form with Cancel. Messages and nested dialogs use up answers from the same queue, so the
// order of the script is the order of opening, which its seen list records. The progress dialog is
// stepped directly, and the last test reads pixels from a bitmap.
TEST(FormDialog, OkWritesCancelLeaves) {
  for (bool ok : {true, false}) {
    std::string text = "old";
    long count = 3;
    float value = 1.5f;
    int box = 0, choice = 0;
    long slider = 4;
    DialogScript script;
    script.Form(
        [](FormDialog &f) {
          f.SetItemText(f.Find("Name"), "new");
          f.SetItemText(f.Find("Count"), "9000000000");
          f.SetItemText(f.Find("Value"), "2.25");
          f.SetItemCheck(f.Find("Box"), true);
          f.SetItemChoice(f.Find("Pick"), 2);
          f.SetItemSlider(f.Find("Size"), 7);
        },
        ok);
    FormDialog f(nullptr, "Test");
    f.AddText("Name", &text);
    f.AddLong("Count", &count);
    f.NewLine();
    f.AddFloat("Value", &value);
    f.AddCheck("Box", &box);
    f.AddChoice("Pick", {"a", "b", "c"}, &choice);
    // The bounds 2 and 10 are the slider's limits; the scripted 7 lies between them.
    f.AddSlider("Size", &slider, 2, 10);
    // Show returns 1 for OK and 4 for Cancel. The variables behind the pointers are written only
    // on OK.
    const int status = f.Show();
    EXPECT_EQ(script.seen, std::vector<std::string>{"Test"});
    if (ok) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(text, "new");
      EXPECT_EQ(count, 9000000000L);  // a long is never cut to 32 bits
      EXPECT_EQ(value, 2.25f);
      EXPECT_EQ(box, 1);
      EXPECT_EQ(choice, 2);
      EXPECT_EQ(slider, 7);
    } else {
      EXPECT_EQ(status, 4);
      EXPECT_EQ(text, "old");
      EXPECT_EQ(count, 3);
      EXPECT_EQ(value, 1.5f);
      EXPECT_EQ(box, 0);
      EXPECT_EQ(choice, 0);
      EXPECT_EQ(slider, 4);
    }
  }
}

TEST(FormDialog, OutOfRangeAndNonNumbersAreRefused) {
  std::string from = "0.5";
  float plain = 0;
  DialogScript script;
  // 10.4 is above the upper bound of 10.3, so OK brings up a message and then the form again.
  script.Form([](FormDialog &f) { f.SetItemText(f.Find("From"), "10.4"); })
      .Ok()  // the message
      .Form([](FormDialog &f) {
        f.SetItemText(f.Find("From"), "10.3");  // the bound itself, typed
        f.SetItemText(f.Find("Plain"), "x");
      })
      .Ok()
      .Form([](FormDialog &f) { f.SetItemText(f.Find("Plain"), "-3e2"); });
  // The script holds five answers: form, message, form, message, form. A refusal reopens the same
  // form, so one Show call uses them all.
  FormDialog f(nullptr, "Range");
  // The bounds are widened by 1e-9 so that a typed bound passes despite rounding. The message
  // prints three decimals, which hides the widening.
  f.AddFloatText("From", &from, 0.01 - 1e-9, 10.3 + 1e-9);
  f.AddFloat("Plain", &plain);
  EXPECT_EQ(f.Show(), 1);
  // Typed in the second round and still there after the third, so a refusal keeps what the items
  // hold. It is stored as the typed text, not as a number.
  EXPECT_EQ(from, "10.3");
  EXPECT_EQ(plain, -300.0f);
  ASSERT_EQ(script.seen.size(), 5u);
  EXPECT_EQ(script.seen[1], "Message: From needs a number from 0.010 to 10.300");
  EXPECT_EQ(script.seen[3], "Message: Plain needs a number");
}

TEST(FormDialog, ButtonsActAtOnceAndChecksSwitchItems) {
  std::string name;
  int save = 1;
  int pressed = 0;
  DialogScript script;
  script.Form([&](FormDialog &f) {
    const int text = f.Find("LikeFile");
    EXPECT_TRUE(f.ItemEnabled(text));
    // The check's handler runs at once, while the form is still open, and not on OK.
    f.SetItemCheck(f.Find("Save Like"), false);
    EXPECT_FALSE(f.ItemEnabled(text));
    f.PressButton(f.Find("Browse"));
    EXPECT_EQ(f.ItemText(text), "chosen.out");
  });
  FormDialog f(nullptr, "Buttons");
  const int text = f.AddText("LikeFile", &name);
  const int box = f.AddCheck("Save Like", &save);
  // The handlers capture the form and locals by reference, so these have to outlive Show.
  f.OnCheckChange(box, [&](bool on) { f.EnableItem(text, on); });
  f.AddButton("Browse", [&] {
    pressed++;
    f.SetItemText(text, "chosen.out");
  });
  EXPECT_EQ(f.Show(), 1);
  EXPECT_EQ(pressed, 1);
  // The text item was disabled when Browse filled it, yet OK still writes its value.
  EXPECT_EQ(name, "chosen.out");
  EXPECT_EQ(save, 0);
}

TEST(FontDialog, PresetChoiceAndCancel) {
  const FontSpec label{10, kFontSwiss, kStyleNormal, kWeightNormal, false};
  {
    DialogScript script;
    script.Form([](FormDialog &f) {
      EXPECT_EQ(f.ItemChoice(f.Find("Name")), 0);  // "Swiss"
      EXPECT_EQ(f.ItemChoice(f.Find("Size")), 2);  // "10"
      EXPECT_EQ(f.ItemChoice(f.Find("Style")), 0);
      EXPECT_EQ(f.ItemChoice(f.Find("Weight")), 0);
      EXPECT_FALSE(f.ItemChecked(f.Find("Underline")));
      // The size list starts at 8, so a size is its index plus 8: 2 is "10" and 21 is "29".
      f.SetItemChoice(f.Find("Size"), 21);  // "29"
      f.SetItemChoice(f.Find("Name"), 1);
      f.SetItemChoice(f.Find("Weight"), 2);
    });
    FontSpec font = label;
    EXPECT_TRUE(ChooseFont(nullptr, font));
    EXPECT_EQ(script.seen, std::vector<std::string>{"Font Selection"});
    // Style and underline were not touched in the dialog and keep their preset values.
    EXPECT_EQ(font, (FontSpec{29, kFontRoman, kStyleNormal, kWeightBold, false}));
  }
  {
    DialogScript script;
    script.Cancel();
    FontSpec font = label;
    EXPECT_FALSE(ChooseFont(nullptr, font));
    // Cancel returns false and must leave the caller's font as it was.
    EXPECT_EQ(font, label);
  }
  {
    // No current font: Swiss 12.
    DialogScript script;
    script.Form([](FormDialog &f) { EXPECT_EQ(f.ItemChoice(f.Find("Size")), 4); });
    // The null second argument means that there is no current font. No separate Show call follows,
    // so the script has to be in place before this line.
    FontDialog d(nullptr, nullptr);
    FontSpec font{};
    ASSERT_TRUE(d.Result(&font));
    EXPECT_EQ(font.size, 12);
  }
}

TEST(GridProgress, SliderStepsClosesAndCancels) {
  {
    // The inner scope ends this object's life, so that the check after it can see the global
    // pointer cleared.
    GridProgress p(nullptr);
    p.SetTotal(4);
    EXPECT_EQ(gridProgress, &p);
    ASSERT_NE(p.Window(), nullptr);
    EXPECT_EQ(wintest::U(p.Form()->Window()->GetTitle()), "Progress");
    std::vector<long> shown;
    for (int i = 0; i < 3; i++) {
      p.Step();
      shown.push_back(p.Form()->ItemSlider(p.Form()->Find("Done %")));
      EXPECT_FALSE(p.Closed());
    }
    // One step of four is 100 / 4 = 25 percent.
    EXPECT_EQ(shown, (std::vector<long>{25, 50, 75}));
    // The fourth step reaches the total and closes the window, which is why Window is null
    // afterwards.
    p.Step();
    EXPECT_TRUE(p.Closed());
    EXPECT_EQ(p.Window(), nullptr);
    p.Step();  // a step after the close does nothing
  }
  EXPECT_EQ(gridProgress, nullptr);
  GridProgress p(nullptr);
  p.SetTotal(10);
  EXPECT_FALSE(p.Cancelled());
  // Pressing Cancel only has to raise the flag that Cancelled reports.
  p.Form()->PressButton(p.Form()->Find("Cancel"));
  EXPECT_TRUE(p.Cancelled());
}

TEST(DrawSettings, OkRunsTheLogicAndFailedChecksFallBack) {
  // Two information sets with two strategies each, one too few for Plot 3.
  PlotSettings s(HeaderOf({2, 2}));
  DialogScript script;
  script
      .Form([](FormDialog &f) {
        EXPECT_EQ(f.ItemLabel(1), "From[0.010..10.300]:");
        f.SetItemText(1, "1");
        f.SetItemText(2, "5");
        f.SetItemChoice(f.Find("Plot Mode"), 1);   // Plot 3 on two strategies
        f.SetItemChoice(f.Find("Color Mode"), 1);  // Prob
        f.SetItemCheck(f.Find("Two Plots"), false);
        f.SetItemCheck(f.Find("Connect Dots"), true);
        // The labels "1" and "2" occur in more than one group of checks. The second argument of
        // Find says which occurrence is meant, counted from 1: first On Top, then On Bottom.
        f.SetItemCheck(f.Find("1", 1), true);   // On Top: 1
        f.SetItemCheck(f.Find("2", 2), false);  // On Bottom: 2 off
      })
      .Ok();  // "Each player must have at least 3 strategies!"
  DrawSettingsDialog(nullptr, s);
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[0], "Draw Settings");
  EXPECT_EQ(script.seen[1], "Message: Each player must have at least 3 strategies!");
  // Only the plot mode falls back after the message; the colours, range and lists from the same
  // form are still stored.
  EXPECT_EQ(s.plot_mode, kModeOrvek);
  EXPECT_EQ(s.colour_mode, kColourProb);
  EXPECT_FLOAT_EQ(s.range_from, 1);
  EXPECT_FLOAT_EQ(s.range_to, 5);
  EXPECT_EQ(s.num_plots, 1);
  EXPECT_EQ(s.connect_dots, 1);
  EXPECT_EQ(s.top_list.Length(), 1);
  EXPECT_EQ(s.bottom_list.Length(), 0);
}

TEST(DrawSettings, EnableOffAndCancel) {
  PlotSettings s(HeaderOf({2, 2}));
  s.range_from = 2;
  {
    DialogScript script;
    script.Form([](FormDialog &f) { f.SetItemText(1, "3"); }, false);
    DrawSettingsDialog(nullptr, s);
    // The typed 3 is dropped by Cancel and the earlier 2 stays.
    EXPECT_FLOAT_EQ(s.range_from, 2);
  }
  DialogScript script;
  script.Form([](FormDialog &f) {
    f.SetItemText(1, "3");
    f.SetItemCheck(f.Find("Enable"), false);
  });
  DrawSettingsDialog(nullptr, s);
  // With Enable off the typed 3 is ignored and the range returns to its full width, 0.01 to 10.3.
  EXPECT_FLOAT_EQ(s.range_from, 0.01f);
  EXPECT_FLOAT_EQ(s.range_to, 10.3f);
}

TEST(DrawSettings, ButtonsOpenTheirDialogsAtOnce) {
  PlotSettings s(HeaderOf({3, 3}));
  DialogScript script;
  script
      .Form([](FormDialog &f) {
        // Each press opens its dialog and returns when that closes, so the three answers queued
        // next are used inside this callback.
        f.PressButton(f.Find("Label Font"));
        f.PressButton(f.Find("Plot Options"));
        f.PressButton(f.Find("Overlay Options"));
      }, false)  // Cancel: the buttons' changes stay
      .Form([](FormDialog &f) { f.SetItemChoice(f.Find("Size"), 6); })  // 14 points
      .Form([](FormDialog &f) {
        // Three items here, against four in the Plot2 options further down: the items depend on
        // the plot mode.
        ASSERT_EQ(f.NumItems(), 3);
        f.SetItemCheck(f.Find("Draw Ticks"), false);
      })
      .Form([](FormDialog &f) {
        f.SetItemChoice(f.Find("Overlay Token"), 1);
        f.SetItemSlider(f.Find("Token Size"), 9);
      });
  DrawSettingsDialog(nullptr, s);
  EXPECT_EQ(script.seen, (std::vector<std::string>{"Draw Settings", "Font Selection",
                                                   "Orvek Options", "Overlay Options"}));
  EXPECT_EQ(s.label_font.size, 14);
  // Unchecking the ticks clears their flag alone; the axis and its numbers stay on.
  EXPECT_EQ(s.lambda_flags, kDrawAxis | kDrawNums);
  EXPECT_EQ(s.overlay_token, kTokenShapes);
  // The slider counts because shapes are chosen; with numbers as the token it is ignored.
  EXPECT_EQ(s.token_size, 9);
}

TEST(WhatToDisplay, TwentyInformationSetsInThreePages) {
  // Twenty sets at eight to a page make pages of 8, 8 and 4.
  PlotSettings s(HeaderOf(std::vector<int>(20, 2)));
  std::vector<std::string> first_infosets;
  // Counts only the labels that begin with "Infoset", leaving out the pages' other items.
  auto infosets = [](FormDialog &f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.NumItems(); i++) {
      if (f.ItemLabel(i).rfind("Infoset", 0) == 0) out.push_back(f.ItemLabel(i));
    }
    return out;
  };
  DialogScript script;
  script
      .Form([](FormDialog &f) {
        f.PressButton(f.Find("What to display"));
      })
      .Form([&](FormDialog &f) {
        const std::vector<std::string> got = infosets(f);
        ASSERT_EQ(got.size(), 8u);
        EXPECT_EQ(got.front(), "Infoset 1:     ");
        EXPECT_EQ(got.back(), "Infoset 8:     ");
        f.SetItemCheck(f.Find("15", 1), true);  // On Top: 15, appended after 1..10
        f.SetItemCheck(f.Find("3", 1), false);
        // On this page "2" appears under On Top, then On Bottom, then infoset 1, which makes it
        // the third.
        f.SetItemCheck(f.Find("2", 3), false);  // strategy 2 of infoset 1
      })
      .Form([&](FormDialog &f) {
        const std::vector<std::string> got = infosets(f);
        ASSERT_EQ(got.size(), 8u);
        EXPECT_EQ(got.front(), "Infoset 9:     ");
      })
      .Form([&](FormDialog &f) {
        const std::vector<std::string> got = infosets(f);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got.back(), "Infoset 20:     ");
        // The first "1" on the last page already belongs to infoset 17, as the page has no On Top
        // or On Bottom checks before it.
        f.SetItemCheck(f.Find("1", 1), false);  // strategy 1 of infoset 17
      });
  DrawSettingsDialog(nullptr, s);
  EXPECT_EQ(script.seen.size(), 4u);
  // Ten sets less set 3 plus set 15 is ten again, with 15 at the end, index 10.
  ASSERT_EQ(s.top_list.Length(), 10);
  EXPECT_FALSE(s.top_list.Contains(3));
  EXPECT_EQ(s.top_list[10], 15);
  EXPECT_EQ(s.selected[1][2], 0);  // Draw Settings' OK keeps what the pages chose
  EXPECT_EQ(s.selected[17][1], 0);
  // Infoset 9 was on a page where nothing was changed, so its strategy stays selected.
  EXPECT_EQ(s.selected[9][1], 1);
}

TEST(WhatToDisplay, CancelEndsThePaging) {
  PlotSettings s(HeaderOf(std::vector<int>(20, 2)));
  DialogScript script;
  // A null callback accepts the first page unchanged; Cancel on the second must keep the third
  // from opening.
  script.Form(nullptr).Cancel();
  WhatToDisplayDialog(nullptr, s);
  EXPECT_EQ(script.seen.size(), 2u);
}

TEST(ModeOptions, CancelStoresTheOldBits) {
  PlotSettings s(HeaderOf({3, 3}));
  s.plot_mode = kModePlot2;
  DialogScript script;
  script.Form([](FormDialog &f) { f.SetItemCheck(f.Find("Square Axis"), false); }, false)
      .Form([](FormDialog &f) {
        ASSERT_EQ(f.NumItems(), 4);
        f.SetItemCheck(f.Find("Square Axis"), false);
      });
  ModeOptionsDialog(nullptr, s);
  // 23 is 16 + 4 + 2 + 1. The cancelled uncheck must not clear the 16.
  EXPECT_EQ(s.square_flags, 23);
  ModeOptionsDialog(nullptr, s);
  // On OK, unchecking Square Axis takes away just the 16: 23 - 16 = 7.
  EXPECT_EQ(s.square_flags, 7);
  EXPECT_EQ(script.seen, (std::vector<std::string>{"Plot2 Options", "Plot2 Options"}));
}

TEST(OverlayOptions, NumbersKeepTheTokenSize) {
  PlotSettings s(HeaderOf({2, 2}));
  DialogScript script;
  script.Form([](FormDialog &f) {
    EXPECT_EQ(f.ItemChoice(f.Find("Overlay Token")), 0);
    f.SetItemSlider(f.Find("Token Size"), 10);
    f.SetItemCheck(f.Find("Connect points"), true);
  });
  OverlayOptionsDialog(nullptr, s);
  // The slider was moved to 10, but with numbers as the token the size stays 4. The connect
  // setting from the same form is stored.
  EXPECT_EQ(s.token_size, 4);
  EXPECT_EQ(s.overlay_token, kTokenNumbers);
  EXPECT_EQ(s.connect_points, 1);
}

// The lambda axes drawn into a bitmap: the black axis line lies at x = 30.
TEST(WxSurface, LambdaAxesInABitmap) {
  wxBitmap bitmap(400, 300, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  WxSurface surface(dc);
  DrawLambdaAxes(surface, 0.01f, 3.0f, 0, 1, 300, 400, 1, 0, kDrawAxis | kDrawNums, 0.1);
  // The bitmap has to be taken out of the memory DC before its pixels are read.
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();
  // Accepts near-black too, since exact pixel values can vary with how lines are rendered.
  auto black = [&](int x, int y) {
    return image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
  };
  EXPECT_TRUE(black(30, 150));
  EXPECT_TRUE(black(200, 270));  // the lambda line at y = H - 30
  // A point inside the plot area, away from both axes, has to keep the white background.
  EXPECT_FALSE(black(60, 150));
  bool blue = false;  // the numbers
  // Searches the whole strip below the lambda line, because where a digit's pixels fall depends on
  // the font. Both loops stop at the first blue pixel.
  for (int y = 270; y < 300 && !blue; y++) {
    for (int x = 0; x < 400 && !blue; x++) {
      blue = image.GetBlue(x, y) > 150 && image.GetRed(x, y) < 100;
    }
  }
  EXPECT_TRUE(blue);
}

}  // namespace
