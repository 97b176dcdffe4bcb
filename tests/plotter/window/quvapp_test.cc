// The quv32 windows: frames, menus and the commands, driven by menu
// events, the mouse and the keyboard, with the dialogs answered through a
// modal-dialog hook and the file selector replaced.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include "plotter/cascade.h"
#include "plotter/ui/quvapp.h"
#include "plotter/ui/quvui.h"
#include "plotter/ui/wxsurface.h"
#include "window_support.h"
#include "../plot_test_util.h"

namespace {

using plottest::Fixture;
using plottest::ReadFile;
using plottest::ScratchDir;
using wintest::Chooser;
using wintest::DialogScript;
using wintest::Menu;
using wintest::U;

class QuvApp : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new MainFrame;
    main->Show();
  }
  void TearDown() override {
    if (main) main->Close(true);
    wintest::Pump();
    EXPECT_TRUE(plotFrames.empty());
  }
  PlotFrame *Open(const std::string &path) {
    const std::size_t before = plotFrames.size();
    main->LoadDataFile(path);
    wintest::Pump();
    return plotFrames.size() > before ? plotFrames.back() : nullptr;
  }
  MainFrame *main = nullptr;
};

std::vector<std::string> MenuTitles(wxFrame *frame) {
  std::vector<std::string> out;
  wxMenuBar *bar = frame->GetMenuBar();
  for (std::size_t i = 0; i < bar->GetMenuCount(); i++) out.push_back(U(bar->GetMenuLabel(i)));
  return out;
}

TEST_F(QuvApp, FramesAndMenus) {
  EXPECT_EQ(U(main->GetTitle()), "QUV");
  EXPECT_EQ(main->GetSize(), wxSize(800, 600));
  EXPECT_TRUE(main->GetIcon().IsOk());
  EXPECT_EQ(MenuTitles(main), (std::vector<std::string>{"&File", "&Data", "&Help"}));
  EXPECT_EQ(main->GetMenuBar()->FindItem(210), nullptr);  // OneDot only from a plot frame
  PlotFrame *plot = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(U(plot->GetTitle()), Fixture("canvas_2x2.out"));
  EXPECT_EQ(MenuTitles(plot),
            (std::vector<std::string>{"&File", "&Data", "&Display", "&Help"}));
  for (int id : {111, 118, 112, 101, 113, 114, 100, 205, 215, 220, 210, 123, 128, 108}) {
    EXPECT_NE(plot->GetMenuBar()->FindItem(id), nullptr) << id;
  }
  EXPECT_EQ(U(plot->GetMenuBar()->FindItem(205)->GetHelp()), "Create a new file");
}

TEST_F(QuvApp, LoadCancelledOrMissing) {
  Chooser chooser;
  DialogScript script;
  script.Ok().Ok();
  Menu(main, 111);
  main->LoadDataFile(Fixture("no_such_file.out"));
  EXPECT_EQ(chooser.asked, std::vector<std::string>{"Load data file"});
  EXPECT_EQ(script.seen, (std::vector<std::string>{"Message: File could not be found or opened",
                                                   "Message: File could not be found or opened"}));
  EXPECT_TRUE(plotFrames.empty());
}

TEST_F(QuvApp, CloseOneQuitAll) {
  PlotFrame *a = Open(Fixture("canvas_2x2.out"));
  PlotFrame *b = Open(Fixture("canvas_3x2.out"));
  ASSERT_TRUE(a && b);
  Menu(a, 118);
  wintest::Pump();
  ASSERT_EQ(plotFrames, std::vector<PlotFrame *>{b});
  Open(Fixture("canvas_log.out"));
  Menu(b, 100);  // Quit from a plot frame goes to the main frame
  wintest::Pump();
  EXPECT_TRUE(plotFrames.empty());
  main = nullptr;  // closed by Quit
}

TEST_F(QuvApp, FileDetailAndAbout) {
  PlotFrame *plot = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(plot, nullptr);
  DialogScript script;
  script.Ok().Ok();
  Menu(plot, 123);
  Menu(plot, 108);
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[0].rfind("File Details: ", 0), 0u);
  EXPECT_EQ(script.seen[1].rfind("About Orvek: ", 0), 0u);
}

TEST_F(QuvApp, OptionsChangeTheCanvas) {
  PlotFrame *plot = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(plot, nullptr);
  DialogScript script;
  script.Form([](FormDialog &f) { f.SetItemChoice(f.Find("Color Mode"), 2); });
  Menu(plot, 128);
  EXPECT_EQ(plot->Canvas()->Model().settings.colour_mode, kColourNone);
}

TEST_F(QuvApp, OverlayDataLoadsTheLikelihoodAndCancelRemovesMarkers) {
  ScratchDir dir;
  PlotFrame *plot = Open(Fixture("like_data.out"));
  ASSERT_NE(plot, nullptr);
  Chooser chooser;
  chooser.answers = {Fixture("like_obs.exp")};
  DialogScript script;
  script.Form([&](FormDialog &f) {
    EXPECT_EQ(f.ItemText(f.Find("QuvName ")), Fixture("like_data.out"));
    EXPECT_EQ(f.ItemText(f.Find("LikeFile")), "like.out");
    f.PressButton(f.Find("Browse", 2));
    f.SetItemText(f.Find("LikeFile"), dir / "like.out");
    f.SetItemCheck(f.Find("Load Now"), true);
  });
  Menu(plot, 215);
  EXPECT_EQ(chooser.asked, std::vector<std::string>{"Load observation file"});
  ASSERT_NE(plot->Canvas()->Model().observations, nullptr);
  EXPECT_EQ(ReadFile(dir / "like.out"), ReadFile(Fixture("like_golden.out")));
  ASSERT_EQ(plotFrames.size(), 2u);
  EXPECT_EQ(U(plotFrames[1]->GetTitle()), dir / "like.out");

  DialogScript cancel;
  cancel.Cancel();
  Menu(plot, 215);
  EXPECT_EQ(plot->Canvas()->Model().observations, nullptr);
}

TEST_F(QuvApp, OverlayFileOfAnotherStructure) {
  PlotFrame *plot = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(plot, nullptr);
  Chooser chooser;
  chooser.answers = {Fixture("canvas_3x2.out"), Fixture("canvas_2x2.out")};
  DialogScript script;
  script.Ok();
  Menu(plot, 220);
  Menu(plot, 220);
  EXPECT_EQ(script.seen, std::vector<std::string>{
                             "Message: These data files do not\nhave the same structure!"});
  EXPECT_EQ(plot->Canvas()->Model().files.Length(), 2);
  EXPECT_EQ(chooser.asked, (std::vector<std::string>{"Load Overlay", "Load Overlay"}));
}

// Shift + click through the toolkit's input simulation: "Enter Label"
// takes the answer, a second click near the label edits it in place; the
// space key restores the full range.
TEST_F(QuvApp, LabelsAndTheSpaceKey) {
  PlotFrame *plot = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(plot, nullptr);
  plot->Raise();
  PlotCanvas *canvas = plot->Canvas();
  canvas->SetFocus();
  wintest::Pump();
  PlotModel &model = canvas->Model();
  DialogScript script;
  auto answer = [&script](const std::string &text) {
    script.Then([text](wxDialog *d) {
      auto *t = dynamic_cast<wxTextEntryDialog *>(d);
      EXPECT_NE(t, nullptr);
      if (t) t->SetValue(wxString::FromUTF8(text));
      return wxID_OK;
    });
  };
  answer("first");
  answer("edited");
  wxUIActionSimulator sim;
  const wxSize size = canvas->GetClientSize();
  for (wxPoint at : {wxPoint(size.x / 2, size.y / 2), wxPoint(size.x / 2 + 5, size.y / 2 + 5)}) {
    sim.MouseMove(canvas->ClientToScreen(at));
    wintest::Pump();
    sim.KeyDown(WXK_SHIFT);
    sim.MouseDown();
    sim.MouseUp();
    sim.KeyUp(WXK_SHIFT);
    for (int i = 0; i < 20 && script.seen.size() < (at.x == size.x / 2 ? 1u : 2u); i++) {
      wxMilliSleep(10);
      wintest::Pump();
    }
  }
  EXPECT_EQ(script.seen, (std::vector<std::string>{"Enter Label", "Enter Label"}));
  ASSERT_EQ(model.labels.Length(), 1);
  EXPECT_STREQ(model.labels[1].text.CText(), "edited");
  EXPECT_DOUBLE_EQ(model.labels[1].x, (size.x / 2) / static_cast<double>(size.x));

  model.settings.range_from = 0.5f;
  model.settings.range_to = 1.0f;
  wxKeyEvent key(wxEVT_CHAR);
  key.m_keyCode = ' ';
  canvas->ProcessWindowEvent(key);
  EXPECT_FLOAT_EQ(model.settings.range_from, 0);
  EXPECT_FLOAT_EQ(model.settings.range_to, 2);
}

// The canvas's redraw into a bitmap: the first point of the first file is
// blue (Equ colours, branch 1) where LambdaToX and ProbToY put it.
TEST_F(QuvApp, RedrawIntoABitmap) {
  PlotFrame *plot = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(plot, nullptr);
  PlotModel &model = plot->Canvas()->Model();
  const int W = 400, H = 400;
  wxBitmap bitmap(W, H, 24);
  wxMemoryDC dc(bitmap);
  WxSurface surface(dc);
  model.Redraw(surface, kTargetScreen, W, H);
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();
  // The second point (lambda 0.5, 0.9 for strategy 1 of the upper plot):
  // the first, at range_from, is not drawn.
  const int x = static_cast<int>(model.LambdaToX(0.5, W) + 0.5);
  const int y = static_cast<int>(model.ProbToY(0.9, H, 0) + 0.5);
  EXPECT_EQ(image.GetBlue(x, y), 255);
  EXPECT_EQ(image.GetRed(x, y), 0);
  EXPECT_EQ(image.GetGreen(x, y), 0);
}

// Every dialog of a plot frame's command belongs to that frame, and the
// frame is in front of the main frame when the command is done. The
// dialogs are shown for real, so that the window system restacks as it
// does for a user.
TEST_F(QuvApp, DialogsBelongToThePlotFrameWhichStaysInFront) {
  PlotFrame *plot = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(plot, nullptr);
  const std::string title = U(plot->GetTitle());
  ASSERT_TRUE(wintest::InFront(title, "QUV"));
  Chooser chooser;
  chooser.answers = {Fixture("canvas_3x2.out")};  // Overlay File: another structure
  DialogScript script;
  script.shown = true;
  script
      .Ok()       // About Orvek
      .Ok()       // File Details
      .Ok()       // the structure message
      .Cancel()   // GridSolver: Calculation Settings
      .Cancel();  // Display Options: Draw Settings
  for (int id : {108, 123, 220, 205, 210, 128}) {
    Menu(plot, id);
    EXPECT_TRUE(wintest::InFront(title, "QUV")) << "after command " << id;
  }
  ASSERT_EQ(script.seen.size(), 5u);
  EXPECT_EQ(script.seen[3], "Calculation Settings");
  for (wxWindow *p : script.parents) EXPECT_EQ(p, plot);
  EXPECT_EQ(chooser.asked, (std::vector<std::string>{"Load Overlay", "Enter Input File"}));
  for (wxWindow *p : chooser.parents) EXPECT_EQ(p, plot);
}

// A message box shows its title, "Message" too, in its title bar and sits
// in the middle of the frame it belongs to: at start-up, the main frame.
TEST_F(QuvApp, MessageBoxesAreTitledAndCentredOnTheirFrame) {
  DialogScript script;
  script.shown = true;
  std::vector<std::string> names;
  wxRect box, owner;
  script.Then([&](wxDialog *d) {
    names = wintest::Stacking();
    box = d->GetScreenRect();
    owner = d->GetParent() ? d->GetParent()->GetScreenRect() : wxRect();
    return wxID_OK;
  });
  main->LoadDataFile(Fixture("no_such_file.out"));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "Message");  // in front, with its title
  EXPECT_EQ(script.parents, std::vector<wxWindow *>{main});
  EXPECT_GT(box.x, 0);
  EXPECT_NEAR(box.x + box.width / 2, owner.x + owner.width / 2, 2);
  EXPECT_NEAR(box.y + box.height / 2, owner.y + owner.height / 2, 2);
}

// Plot frames open in a cascade, each a step from the newest open one.
TEST_F(QuvApp, PlotFramesCascade) {
  PlotFrame *a = Open(Fixture("canvas_2x2.out"));
  PlotFrame *b = Open(Fixture("canvas_3x2.out"));
  PlotFrame *c = Open(Fixture("canvas_log.out"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->GetPosition(), wxPoint(0, 0));
  EXPECT_EQ(b->GetPosition(), wxPoint(kCascadeStep, kCascadeStep));
  EXPECT_EQ(c->GetPosition(), wxPoint(2 * kCascadeStep, 2 * kCascadeStep));
  Menu(b, 118);
  wintest::Pump();
  PlotFrame *d = Open(Fixture("canvas_2x2.out"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetPosition(), wxPoint(3 * kCascadeStep, 3 * kCascadeStep));
}

// A second "Overlay Data" whose observation file does not fit the data
// file is refused and leaves the first likelihood file byte for byte.
TEST_F(QuvApp, ARefusedOverlayDataKeepsTheLikelihoodFile) {
  ScratchDir dir;
  plottest::WriteFile(dir / "two_players.exp", "2 2 2\n1\n1 0 0 1\n");
  PlotFrame *plot = Open(Fixture("like_data.out"));
  ASSERT_NE(plot, nullptr);
  const std::string like = dir / "like.out";
  DialogScript script;
  for (const std::string &exp : {Fixture("like_obs.exp"), dir / "two_players.exp"}) {
    script.Form([exp, like](FormDialog &f) {
      f.SetItemText(f.Find("ExpName"), exp);
      f.SetItemText(f.Find("LikeFile"), like);
    });
  }
  script.Ok();  // the refusal
  Menu(plot, 215);
  const std::string first = ReadFile(like);
  ASSERT_EQ(first, ReadFile(Fixture("like_golden.out")));
  Menu(plot, 215);
  ASSERT_EQ(script.seen.size(), 3u);
  EXPECT_EQ(script.seen[2],
            "Message: The observation file does not have the structure of the data file");
  EXPECT_EQ(ReadFile(like), first);
  EXPECT_EQ(plot->Canvas()->Model().observations, nullptr);
}

}  // namespace
