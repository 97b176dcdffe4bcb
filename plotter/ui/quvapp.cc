/*
 * Turns menu, key, mouse and paint events into work on a PlotModel, one per open data file. A menu
 * id reaches a frame's Command; a plot frame handles its own and passes the rest to the main
 * frame, with itself as the parent for dialogs. Screen, EPS file, printer, metafile and clipboard
 * are all served by the same Redraw, given a different surface and target. The frames share
 * plotFrames, which the PlotFrame constructor extends and its destructor shrinks; cascading,
 * raising and closing depend on that list.
 */
#include "plotter/ui/quvapp.h"

#include <algorithm>
#include <sys/stat.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/filedlg.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/textdlg.h>

#include "plotter/cascade.h"
#include "plotter/epsfile.h"
#include "plotter/onedot.h"
#include "plotter/ui/griddlg.h"
#include "plotter/ui/plotdialogs.h"
#include "plotter/ui/quv_icn.xpm"
#include "plotter/ui/quvui.h"
#include "plotter/ui/wxsurface.h"

// Holds plain pointers and owns nothing: the toolkit deletes the frames. A frame is listed from
// its constructor on, before it is shown.
std::vector<PlotFrame *> plotFrames;


// ------------------------------------------------------------- canvas

PlotCanvas::PlotCanvas(wxFrame *frame, int x, int y, int w, int h, const char *path)
    : wxWindow(frame, wxID_ANY, wxPoint(x, y), wxSize(w, h)), model(path) {
  // Keeps the toolkit from erasing the background before each paint event, so the drawing in
  // OnPaint is responsible for the whole area.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &PlotCanvas::OnPaint, this);
  Bind(wxEVT_CHAR, &PlotCanvas::OnKey, this);
  // Any button edits a label; a quick second press arrives as a double
  // click, and is a press all the same.
  Bind(wxEVT_LEFT_DOWN, &PlotCanvas::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, &PlotCanvas::OnMouse, this);
  Bind(wxEVT_MIDDLE_DOWN, &PlotCanvas::OnMouse, this);
  Bind(wxEVT_MIDDLE_DCLICK, &PlotCanvas::OnMouse, this);
  Bind(wxEVT_RIGHT_DOWN, &PlotCanvas::OnMouse, this);
  Bind(wxEVT_RIGHT_DCLICK, &PlotCanvas::OnMouse, this);
  frame->SetTitle(wxString::FromUTF8(path));
}

// The wxPaintDC must be created even if nothing were drawn: it marks the damaged region as
// repainted, and without it paint events can keep coming.
void PlotCanvas::OnPaint(wxPaintEvent &) {
  wxPaintDC dc(this);
  WxSurface surface(dc);
  const wxSize size = GetClientSize();
  wxBusyCursor busy;
  model.Redraw(surface, kTargetScreen, size.x, size.y);
}

// Only the space bar (key code 32) goes to the model; other keys are skipped so that the toolkit
// goes on handling them.
void PlotCanvas::OnKey(wxKeyEvent &event) {
  if (event.GetKeyCode() != 32) {
    event.Skip();
    return;
  }
  if (model.SpaceKey()) Refresh();
}

void PlotCanvas::OnMouse(wxMouseEvent &event) {
  if (!event.ShiftDown()) {
    event.Skip();
    return;
  }
  const wxSize size = GetClientSize();
  // The size is the one OnPaint draws with, so the click and the drawing share coordinates. The
  // callback offers the text d for editing; Cancel returns an empty string, just as an emptied
  // field does, so the model cannot tell the two apart.
  model.EditLabel(event.GetX(), event.GetY(), size.x, size.y, [this](const std::string &d) {
    wxTextEntryDialog ask(this, "Enter Label", "Enter Label", wxString::FromUTF8(d));
    return ask.ShowModal() == wxID_OK ? std::string(ask.GetValue().utf8_str()) : std::string();
  });
  Refresh();
}

// ------------------------------------------------------------- main frame

MainFrame::MainFrame() : wxFrame(nullptr, wxID_ANY, "QUV", wxPoint(0, 0), wxSize(800, 600)) {
  auto *file = new wxMenu;
  file->Append(kCmdLoad, "&Load file");
  file->Append(kCmdQuit, "&Quit");
  auto *data = new wxMenu;
  data->Append(kCmdGrid, "&GridSolver", "Create a new file");
  auto *help = new wxMenu;
  help->Append(kCmdAbout, "&About Orvek");
  auto *bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(data, "&Data");
  bar->Append(help, "&Help");
  // The frame takes ownership of the bar, and the bar of its menus, so none of them is deleted
  // here.
  SetMenuBar(bar);
  CreateStatusBar();
  SetCursor(wxCursor(wxCURSOR_ARROW));
  SetIcon(wxIcon(quv_icn_xpm));
  // Bound without an id, so each menu item arrives here and Command tells them apart.
  Bind(wxEVT_MENU, &MainFrame::OnMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
}

void MainFrame::Command(int id, wxWindow *from) {
  wxWindow *parent = from ? from : this;
  switch (id) {
    case kCmdQuit:
      // Sends a close event rather than destroying at once, so OnClose gets to close the plot
      // frames first.
      Close(false);
      break;
    case kCmdAbout:
      QuvMessage("QUV: plots of quantal-response traces", "About Orvek", parent);
      break;
    case kCmdLoad:
      LoadDataFile("", parent);
      break;
    case kCmdGrid: {
      const std::string path = RunGridSolver(parent);
      // The test is needed because LoadDataFile takes an empty path as a request to ask for a
      // file.
      if (!path.empty()) LoadDataFile(path, parent);
      break;
    }
    case kCmdOneDot: {
      const std::string in = QuvChooseFile("Enter Input File", "*.out", false, parent);
      if (in.empty()) break;
      const std::string out = QuvChooseFile("Enter Output File", "*.out", true, parent);
      if (out.empty()) break;
      std::string error;
      if (!OneDot(in.c_str(), out.c_str(), &error)) QuvMessage(error, "Message", parent);
      break;
    }
    default:
      break;
  }
}

void MainFrame::LoadDataFile(const std::string &given, wxWindow *from) {
  wxWindow *parent = from ? from : this;
  std::string path = given;
  if (path.empty()) path = QuvChooseFile("Load data file", "*.out;*.quv", false, parent);
  struct stat st;
  // A cancelled file selection leaves path empty and ends in the same message as a missing file.
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    QuvMessage("File could not be found or opened", "Message", parent);
    return;
  }
  // The frame has to exist before the file can be judged, since its canvas owns the model. It
  // stays hidden until the model proves valid.
  auto *frame = new PlotFrame(this, path.c_str());
  if (!frame->Canvas()->Model().IsValid()) {
    // Out of the list at once, so that the next frame cascades after the
    // last one shown.
    plotFrames.erase(std::remove(plotFrames.begin(), plotFrames.end(), frame), plotFrames.end());
    QuvMessage(frame->Canvas()->Model().ErrorText(), "Message", parent);
    // Destroy only queues a top-level window for deletion, so the destructor's own removal from
    // the list would come too late for the next cascade. The error text is read before this point.
    frame->Destroy();
    return;
  }
  frame->Show();
}

void MainFrame::OnClose(wxCloseEvent &) {
  // Closing a plot frame removes it from the list: walk a copy.
  const std::vector<PlotFrame *> frames = plotFrames;
  for (PlotFrame *f : frames) f->Close(false);
  // Handling the close event replaces the toolkit's default, so the frame has to destroy itself.
  Destroy();
}

// ------------------------------------------------------------- plot frame

namespace {
// The place of a new plot frame of the given size, cascaded after the
// newest open one.
wxPoint NextPlotPlace(const wxSize &size) {
  // newest stays null while no plot is open, so CascadePlace gets no frame to follow.
  FramePlace last, *newest = nullptr;
  if (!plotFrames.empty()) {
    const wxPoint at = plotFrames.back()->GetPosition();
    last.x = at.x;
    last.y = at.y;
    newest = &last;
  }
  const wxRect screen = wxGetClientDisplayRect();
  // The last two arguments are the right and bottom edges, not a size: an area at (0, 30) of 1920
  // by 1050 gives 1920 and 1080.
  const FramePlace p =
      CascadePlace(newest, size.x, size.y, screen.x + screen.width, screen.y + screen.height);
  return wxPoint(p.x, p.y);
}
}  // namespace

PlotFrame::PlotFrame(MainFrame *main, const char *path)
    : wxFrame(main, wxID_ANY, wxEmptyString, NextPlotPlace(wxSize(480, 480)), wxSize(480, 480)),
      main_frame(main), canvas(nullptr) {
  // Must follow the base class's construction: NextPlotPlace has by then read back() as the
  // previous frame.
  plotFrames.push_back(this);
  auto *file = new wxMenu;
  file->Append(kCmdLoad, "&Load file");
  file->Append(kCmdClose, "&Close");
  file->Append(kCmdEps, "Print to &EPS file");
  file->Append(kCmdPrint, "&Print");
  file->Append(kCmdCopyMf, "&Copy MF");
  file->Append(kCmdSaveMf, "&Save MF");
  file->AppendSeparator();
  file->Append(kCmdQuit, "&Quit");
  auto *data = new wxMenu;
  data->Append(kCmdGrid, "&GridSolver", "Create a new file");
  data->Append(kCmdOverlayData, "&Overlay Data");
  data->Append(kCmdOverlayFile, "&Overlay File");
  data->Append(kCmdOneDot, "One&Dot");
  auto *display = new wxMenu;
  display->Append(kCmdDetail, "File &Detail");
  display->Append(kCmdOptions, "&Options...");
  auto *help = new wxMenu;
  help->Append(kCmdAbout, "&About Orvek");
  auto *bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(data, "&Data");
  bar->Append(display, "&Display");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
  const wxSize size = GetClientSize();
  // Measured after the menu bar is set. As the frame's only child window, the canvas is later
  // resized along with it by the toolkit.
  canvas = new PlotCanvas(this, 0, 0, size.x, size.y, path);
  Bind(wxEVT_MENU, &PlotFrame::OnMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &PlotFrame::OnClose, this);
}

PlotFrame::~PlotFrame() {
  // Does nothing for a frame that LoadDataFile has already taken out.
  plotFrames.erase(std::remove(plotFrames.begin(), plotFrames.end(), this), plotFrames.end());
}

void PlotFrame::Command(int id) {
  // Close and Quit return early because deletion is deferred: the list would still have its old
  // length below, and a closing frame would be raised.
  if (id == kCmdClose) {
    Close(false);
    return;
  }
  if (id == kCmdQuit) {
    main_frame->Command(id, this);
    return;
  }
  // A command that opens another plot changes the count, say from 1 to 2, and the new plot stays
  // in front. A file that fails to load is added and removed again, so the count is still 1 and
  // this frame is raised.
  const std::size_t frames = plotFrames.size();
  RunCommand(id);
  // When a dialog closes, the window system may hand the focus, and the
  // front, to the main frame, which then hides this plot.
  if (plotFrames.size() == frames) Raise();
}

void PlotFrame::RunCommand(int id) {
  QuvBoxSink sink(this);
  PlotModel &model = canvas->Model();
  switch (id) {
    case kCmdDetail:
      QuvMessage(FileDetailText(model.files[1]), "File Details", this);
      break;
    case kCmdOptions:
      DrawSettingsDialog(this, model.settings);
      canvas->Refresh();
      break;
    case kCmdOverlayData: {
      // Cancel too leaves the canvas without its old markers.
      model.observations.reset();
      LikelihoodValues values;
      values.quv_name = model.files[1].file_name.CText();
      if (LikelihoodDialog(this, values)) {
        // A non-empty result is a path to open as a further plot, with this frame as the parent of
        // its messages.
        const std::string load = OverlayData(model, values, sink);
        if (!load.empty()) main_frame->LoadDataFile(load, this);
      }
      canvas->Refresh();
      break;
    }
    case kCmdOverlayFile: {
      const std::string path = QuvChooseFile("Load Overlay", "*.out", false, this);
      if (!path.empty()) model.OverlayFile(path.c_str(), sink);
      canvas->Refresh();
      break;
    }
    case kCmdEps: {
      const std::string path = QuvChooseFile("Print to EPS file", "*.eps", true, this);
      if (path.empty()) break;
      wxPrintData print;
      print.SetFilename(wxString::FromUTF8(path));
      // Sends the PostScript to the chosen path instead of a printer.
      print.SetPrintMode(wxPRINT_MODE_FILE);
      wxPostScriptDC dc(print);
      if (!dc.IsOk() || !dc.StartDoc("Quv printout")) break;
      dc.StartPage();
      // The figure is the canvas at its size in points, its text at the
      // fonts' sizes. A canvas taller than the page is moved up, so that
      // all of it lies above the page's lower edge.
      WxSurface surface(dc);
      const double page_h = dc.GetSize().y / surface.UsePoints();
      const wxSize size = canvas->GetClientSize();
      // With a page 842 points high, a canvas of 900 gives a shift of -58, so its lower edge lands
      // at 842; a canvas of 400 is not moved.
      const double shift = size.y > page_h ? page_h - size.y : 0;
      surface.SetDeviceOrigin(0, shift);
      model.Redraw(surface, kTargetEps, size.x, size.y);
      dc.EndPage();
      dc.EndDoc();
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      std::string error;
      // Runs after EndDoc because it works on the finished file. The page's lower edge in canvas
      // coordinates is page_h - shift, in the example 842 + 58 = 900. If nothing was drawn, the
      // file stays as written.
      if (surface.DrawnExtent(&x0, &y0, &x1, &y1) &&
          !MakeEncapsulated(path, x0, y0, x1, y1, 72, page_h - shift, &error)) {
        QuvMessage(error, "Message", this);
      }
      break;
    }
    case kCmdPrint:
      Print();
      canvas->Refresh();
      break;
    case kCmdCopyMf:
      CopyMetafile();
      canvas->Refresh();
      break;
    case kCmdSaveMf: {
      const std::string path = QuvChooseFile("Save Metafile", "*.wmf", true, this);
      if (path.empty()) break;
      // Text is measured through a toolkit memory DC, as the drawing goes to no device here.
      WmfSurface surface(WxTextMeasure());
      const wxSize size = canvas->GetClientSize();
      model.Redraw(surface, kTargetMetafile, size.x, size.y);
      std::string error;
      if (!surface.Save(path.c_str(), &error)) QuvMessage(error, "Message", this);
      canvas->Refresh();
      break;
    }
    default:
      main_frame->Command(id, this);
  }
}

void PlotFrame::Print() {
  wxPrintDialogData data;
  wxPrintDialog dialog(this, &data);
  if (dialog.ShowModal() != wxID_OK) return;
  // The caller owns the device context the dialog returns, hence the unique_ptr.
  std::unique_ptr<wxDC> dc(dialog.GetPrintDC());
  if (!dc || !dc->IsOk() || !dc->StartDoc("QUV printout")) return;
  dc->StartPage();
  // The page in points, fonts at their sizes: the plot fills 80 % of it
  // with lines and text in the proportions of the screen.
  WxSurface surface(*dc);
  const double units = surface.UsePoints();
  const wxSize size = canvas->GetClientSize();
  const wxSize page = dc->GetSize();
  // Page pixels become whole points: at 600 dpi units is 8.33, so a page 4960 pixels wide is
  // passed as 595.
  canvas->Model().Redraw(surface, kTargetPrinter, size.x, size.y, static_cast<int>(page.x / units),
                         static_cast<int>(page.y / units));
  dc->EndPage();
  dc->EndDoc();
}

void PlotFrame::CopyMetafile() {
  // The clipboard takes the drawing as a bitmap of the drawn extent plus
  // 10, measured by drawing it once into a metafile.
  PlotModel &model = canvas->Model();
  const wxSize size = canvas->GetClientSize();
  WmfSurface measure(WxTextMeasure());
  model.Redraw(measure, kTargetMetafile, size.x, size.y);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!measure.DrawnExtent(&x0, &y0, &x1, &y1)) return;
  // An extent of 410.6 gives 420. The fallback of 10 keeps the bitmap's size positive when the
  // drawing ends at or left of zero.
  const int w = x1 > 0 ? static_cast<int>(x1) + 10 : 10;
  const int h = y1 > 0 ? static_cast<int>(y1) + 10 : 10;
  wxBitmap bitmap(w, h, 24);
  {
    // The block ends the memory DC before the bitmap is used further, since a bitmap must not be
    // shared while selected into one.
    wxMemoryDC dc(bitmap);
    // A new bitmap has undefined contents, so it is filled with white first.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    WxSurface surface(dc);
    model.Redraw(surface, kTargetMetafile, size.x, size.y);
  }
  // The desktop's clipboard carries bitmaps as PNG.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  if (!wxTheClipboard->Open()) return;
  // The clipboard takes ownership of the data object.
  wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
  wxTheClipboard->Close();
}
