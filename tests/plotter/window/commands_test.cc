// The output commands of a plot frame (Print, EPS, Copy MF, Save MF) read
// back with independent tools, and the grid solver's command through its
// dialogs.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/generic/prntdlgg.h>
#include <wx/menu.h>

#include "plotter/ui/plotdialogs.h"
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

// A command's standard output and error, or "FAILED" when it failed.
std::string Shell(const std::string &command) {
  std::FILE *p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return "FAILED";
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return pclose(p) == 0 ? out : "FAILED: " + out;
}

// The bounding box gs finds on the rendered first page: x0 y0 x1 y1.
std::vector<double> InkBox(const std::string &path) {
  const std::string out = Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox '" + path + "'");
  double b[4];
  const std::size_t at = out.find("%%BoundingBox:");
  if (at == std::string::npos ||
      std::sscanf(out.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &b[0], &b[1], &b[2],
                  &b[3]) != 4) {
    ADD_FAILURE() << "gs found no ink: " << out;
    return {};
  }
  return {b[0], b[1], b[2], b[3]};
}

// The sizes in points of the text that gs finds on the rendered page.
std::vector<double> TextSizes(const std::string &path) {
  const std::string out = Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite "
                                "-dTextFormat=0 -sOutputFile=- '" + path + "'");
  std::vector<double> sizes;
  for (std::size_t at = out.find(" size=\""); at != std::string::npos;
       at = out.find(" size=\"", at + 1)) {
    sizes.push_back(std::atof(out.c_str() + at + 7));
  }
  return sizes;
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Shell("command -v gs"), "/usr/bin/gs\n") << "ghostscript is missing";
    QuvUsePostScriptPrinting();
    main = new MainFrame;
    main->Show();
    main->LoadDataFile(Fixture("canvas_2x2.out"));
    ASSERT_EQ(plotFrames.size(), 1u);
    plot = plotFrames[0];
    wintest::Pump();
  }
  void TearDown() override {
    main->Close(true);
    wintest::Pump();
  }
  MainFrame *main = nullptr;
  PlotFrame *plot = nullptr;
  ScratchDir dir;
};

TEST_F(Commands, EpsRendersWithGhostscript) {
  Chooser chooser;
  chooser.answers = {dir / "plot.eps"};
  Menu(plot, 112);
  const std::string eps = ReadFile(dir / "plot.eps");
  ASSERT_EQ(eps.rfind("%!PS-Adobe", 0), 0u);
  double b[4] = {0, 0, 0, 0};
  const std::size_t at = eps.find("%%BoundingBox:");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::sscanf(eps.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &b[0], &b[1],
                        &b[2], &b[3]),
            4);
  EXPECT_LT(b[0], b[2]);
  EXPECT_LT(b[1], b[3]);
  EXPECT_GE(b[0], 0);
  EXPECT_LE(b[2], 612);  // on the page
  EXPECT_LE(b[3], 842);
  const std::vector<double> ink = InkBox(dir / "plot.eps");
  ASSERT_EQ(ink.size(), 4u);
  EXPECT_LT(ink[0], ink[2]);
  // The declared box holds all the ink, and not much more.
  EXPECT_LE(b[0], ink[0]);
  EXPECT_LE(b[1], ink[1]);
  EXPECT_GE(b[2], ink[2]);
  EXPECT_GE(b[3], ink[3]);
  EXPECT_LT((b[2] - b[0]) * (b[3] - b[1]), 1.5 * (ink[2] - ink[0]) * (ink[3] - ink[1]));
  EXPECT_NE(Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -sOutputFile='" +
                  (dir / "eps.png") + "' '" + (dir / "plot.eps") + "'")
                .rfind("FAILED", 0),
            0u);
  // The axis numbers are text in the file: ghostscript extracts them.
  const std::string text = Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite "
                                 "-sOutputFile=- '" + (dir / "plot.eps") + "'");
  EXPECT_NE(text.find("1.00"), std::string::npos) << text;
  EXPECT_EQ(chooser.asked, std::vector<std::string>{"Print to EPS file"});
}

// A figure for a paper: the EPS of a 900 x 655 canvas is 900 x 655 points
// (less the margins the axes keep), its axis numbers 8 points high, and
// its declared box holds what is drawn. A canvas taller than the page
// stays above the page's lower edge.
TEST_F(Commands, EpsIsTheCanvasInPointsWithItsFontsAtTheirSize) {
  for (const wxSize want : {wxSize(900, 655), wxSize(700, 1000)}) {
    plot->SetClientSize(want);
    wintest::Pump();
    ASSERT_EQ(plot->Canvas()->GetClientSize(), want);
    Chooser chooser;
    const std::string eps = dir / "figure.eps";
    chooser.answers = {eps};
    Menu(plot, 112);
    const std::vector<double> ink = InkBox(eps);
    ASSERT_EQ(ink.size(), 4u);
    const double w = ink[2] - ink[0], h = ink[3] - ink[1];
    EXPECT_GT(w, want.x - 60) << want.x;
    EXPECT_LT(w, want.x) << want.x;
    EXPECT_GT(h, want.y - 60) << want.y;
    EXPECT_LT(h, want.y) << want.y;
    EXPECT_GE(ink[1], 0);
    double b[4] = {0, 0, 0, 0};
    const std::string text = ReadFile(eps);
    const std::size_t at = text.find("%%BoundingBox:");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(text.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &b[0], &b[1],
                          &b[2], &b[3]),
              4);
    for (int i = 0; i < 2; i++) EXPECT_LE(b[i], ink[i]) << i;
    for (int i = 2; i < 4; i++) EXPECT_GE(b[i], ink[i]) << i;
    EXPECT_LT(b[2] - b[0], w + 20);
    EXPECT_LT(b[3] - b[1], h + 20);
    const std::vector<double> sizes = TextSizes(eps);
    ASSERT_GE(sizes.size(), 22u);  // the eleven numbers of each axis
    for (double s : sizes) EXPECT_NEAR(s, 8, 0.01);
  }
  // At 300 dpi for a look.
  EXPECT_NE(Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -r300 -sDEVICE=png16m "
                  "-sOutputFile='" + (dir / "figure.png") + "' '" + (dir / "figure.eps") + "'")
                .rfind("FAILED", 0),
            0u);
  if (const char *keep = std::getenv("QUV_KEEP_FIGURE")) {
    std::filesystem::copy_file(dir / "figure.png", keep,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(Commands, PrintToAFileThroughThePrintDialog) {
  const std::string out = dir / "print.ps";
  DialogScript script;
  script.Then([out](wxDialog *d) {
    auto *print = dynamic_cast<wxGenericPrintDialog *>(d);
    EXPECT_NE(print, nullptr);
    if (!print) return wxID_CANCEL;
    print->GetPrintDialogData().SetPrintToFile(true);
    print->GetPrintDialogData().GetPrintData().SetPrintMode(wxPRINT_MODE_FILE);
    print->GetPrintDialogData().GetPrintData().SetFilename(wxString::FromUTF8(out));
    return wxID_OK;
  });
  Menu(plot, 101);
  const std::string ps = ReadFile(out);
  ASSERT_EQ(ps.rfind("%!PS", 0), 0u);
  // The plot fills the page inside margins of a tenth on each side.
  const std::vector<double> ink = InkBox(out);
  ASSERT_EQ(ink.size(), 4u);
  EXPECT_GT(ink[0], 0.05 * 595);
  EXPECT_LT(ink[2], 0.95 * 595);
  EXPECT_GT(ink[2] - ink[0], 0.6 * 595);
  // The numbers scale with the page as the lines do: at the axis font's
  // 8 points, since the page is laid out in points.
  const std::vector<double> sizes = TextSizes(out);
  ASSERT_GE(sizes.size(), 22u);
  for (double s : sizes) EXPECT_NEAR(s, 8, 0.01);

  DialogScript cancel;  // a cancelled dialog prints nothing
  cancel.Cancel();
  std::filesystem::remove(out);
  Menu(plot, 101);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Commands, SaveAndCopyMetafile) {
  Chooser chooser;
  Menu(plot, 114);  // cancelled: nothing happens
  EXPECT_EQ(plotFrames.size(), 1u);
  chooser.answers = {dir / "plot.wmf"};
  Menu(plot, 114);
  EXPECT_EQ(chooser.asked, (std::vector<std::string>{"Save Metafile", "Save Metafile"}));
  const std::string wmf = ReadFile(dir / "plot.wmf");
  ASSERT_GT(wmf.size(), 40u);
  EXPECT_EQ(wmf.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  EXPECT_NE(Shell("convert '" + (dir / "plot.wmf") + "' '" + (dir / "wmf.png") + "'")
                .rfind("FAILED", 0),
            0u);

  Menu(plot, 113);
  ASSERT_TRUE(wxTheClipboard->Open());
  EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
  wxBitmapDataObject data;
  ASSERT_TRUE(wxTheClipboard->GetData(data));
  wxTheClipboard->Close();
  // Greatest x and y plus 10, of the drawing as a metafile.
  const wxSize canvas = plot->Canvas()->GetClientSize();
  WmfSurface measure(WxTextMeasure());
  plot->Canvas()->Model().Redraw(measure, kTargetMetafile, canvas.x, canvas.y);
  double x0, y0, x1, y1;
  ASSERT_TRUE(measure.DrawnExtent(&x0, &y0, &x1, &y1));
  EXPECT_EQ(data.GetBitmap().GetWidth(), static_cast<int>(x1) + 10);
  EXPECT_EQ(data.GetBitmap().GetHeight(), static_cast<int>(y1) + 10);
  EXPECT_GT(x1, canvas.x - 30);
}

// The grid solver through its dialogs: a 2 x 2 game entered by hand, a
// short run, its progress dialog, and the plot frame of its file.
TEST_F(Commands, GridSolverRunOpensItsFile) {
  const std::string out = dir / "grid.out";
  DialogScript script;
  script
      .Form([&](FormDialog &f) {
        f.SetItemText(f.Find("Game Dimension"), "2");
        f.PressButton(f.Find("Enter Game"));
        f.SetItemText(f.Find("L Stop"), "0.05");
        f.SetItemText(f.Find("P Step"), "0.5");
        f.SetItemText(f.Find("M Error"), "0.5");
        f.SetItemText(f.Find("File"), out);
      })
      .Form([](FormDialog &f) {
        ASSERT_EQ(f.NumItems(), 12);  // two floats and a blank per cell
        for (int cell = 0; cell < 4; cell++) f.SetItemText(3 * cell, "1");
      })
      .Ok();  // the time projection
  const std::size_t before = plotFrames.size();
  Menu(main, 205);
  ASSERT_EQ(script.seen.size(), 3u);
  EXPECT_EQ(script.seen[2], "Time projection: This will take approximately 00:00");
  const std::string file = ReadFile(out);
  EXPECT_EQ(file.rfind("Dimensionality:\n2 2 2\nGame:\n3 2 1\n1.000 0.000  1.000 0.000  \n", 0),
            0u)
      << file;
  EXPECT_NE(file.find("Simulation took "), std::string::npos);
  ASSERT_EQ(plotFrames.size(), before + 1);
  EXPECT_EQ(U(plotFrames.back()->GetTitle()), out);
  EXPECT_EQ(gridProgress, nullptr);
  for (wxWindow *w : wxTopLevelWindows) EXPECT_NE(U(w->GetLabel()), "Progress");
}

TEST_F(Commands, GridSolverRefusalsAndCancels) {
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  {
    DialogScript script;
    script
        .Form([](FormDialog &f) {
          f.SetItemText(f.Find("Game Dimension"), "11");
          f.PressButton(f.Find("Enter Game"));
          f.PressButton(f.Find("Save Game"));
        })
        .Ok()  // Minimal size is 2x2
        .Ok()  // Matrix not defined
        .Ok();  // No game defined or entered
    Menu(main, 205);
    EXPECT_EQ(script.seen, (std::vector<std::string>{
                               "Calculation Settings", "Error: Minimal size is 2x2",
                               "Error: Matrix not defined", "Error: No game defined or entered"}));
  }
  {
    // Cancelling "Enter Game" still installs its starting values; L Step
    // 0 is refused before the time projection.
    DialogScript script;
    script
        .Form([](FormDialog &f) {
          f.SetItemText(f.Find("Game Dimension"), "3");
          f.PressButton(f.Find("Enter Game"));
          f.SetItemText(f.Find("L Step"), "0");
        })
        .Cancel()
        .Ok();
    Menu(main, 205);
    ASSERT_EQ(script.seen.size(), 3u);
    EXPECT_EQ(script.seen[2], "Error: L Step must be above 0");
  }
  {
    DialogScript script;  // the time projection cancelled
    script
        .Form([](FormDialog &f) {
          f.SetItemText(f.Find("Game Dimension"), "2");
          f.PressButton(f.Find("Enter Game"));
        })
        .Form(nullptr)
        .Cancel();
    Menu(main, 205);
    EXPECT_EQ(script.seen.size(), 3u);
  }
  {
    DialogScript script;
    script.Cancel();
    Menu(main, 205);
  }
  // No run used its default file, and none is left behind.
  std::vector<std::string> left;
  for (const auto &e : std::filesystem::directory_iterator(dir.Path())) {
    left.push_back(e.path().filename().string());
  }
  EXPECT_TRUE(left.empty()) << left.front();
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_EQ(plotFrames.size(), 1u);
}

TEST_F(Commands, LoadAndSaveGameFillTheItems) {
  Chooser chooser;
  chooser.answers = {Fixture("zemgrid_2x2.out"), dir / "saved.nfg", Fixture("zem_game.nfg")};
  DialogScript script;
  script
      .Form(
          [](FormDialog &f) {
            f.PressButton(f.Find("Load Game"));
            EXPECT_EQ(f.ItemText(f.Find("Game Dimension")), "2");
            f.PressButton(f.Find("Save Game"));
            f.PressButton(f.Find("Load Game"));  // a zem .nfg is refused
          },
          false)
      .Ok()   // Matrix saved
      .Ok();  // the refusal
  Menu(main, 205);
  ASSERT_EQ(script.seen.size(), 3u);
  EXPECT_EQ(script.seen[1], "OK: Matrix saved");
  EXPECT_EQ(script.seen[2].rfind("Error: ", 0), 0u);
  EXPECT_EQ(ReadFile(dir / "saved.nfg").rfind("2 2 2\n3 2 1\n", 0), 0u);
}

}  // namespace
