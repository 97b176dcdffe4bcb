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
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/textdlg.h>

#include "plotter/epsfile.h"
#include "plotter/onedot.h"
#include "plotter/ui/griddlg.h"
#include "plotter/ui/plotdialogs.h"
#include "plotter/ui/quv_icn.xpm"
#include "plotter/ui/quvui.h"
#include "plotter/ui/wxsurface.h"

std::vector<PlotFrame *> plotFrames;


// ------------------------------------------------------------- canvas

PlotCanvas::PlotCanvas(wxFrame *frame, int x, int y, int w, int h, const char *path)
    : wxWindow(frame, wxID_ANY, wxPoint(x, y), wxSize(w, h)), model(path) {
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

void PlotCanvas::OnPaint(wxPaintEvent &) {
  wxPaintDC dc(this);
  WxSurface surface(dc);
  const wxSize size = GetClientSize();
  wxBusyCursor busy;
  model.Redraw(surface, kTargetScreen, size.x, size.y);
}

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
  SetMenuBar(bar);
  CreateStatusBar();
  SetCursor(wxCursor(wxCURSOR_ARROW));
  SetIcon(wxIcon(quv_icn_xpm));
  Bind(wxEVT_MENU, &MainFrame::OnMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
}

void MainFrame::Command(int id) {
  switch (id) {
    case kCmdQuit:
      Close(false);
      break;
    case kCmdAbout:
      QuvMessage("QUV: plots of quantal-response traces", "About Orvek");
      break;
    case kCmdLoad:
      LoadDataFile("");
      break;
    case kCmdGrid: {
      const std::string path = RunGridSolver(this);
      if (!path.empty()) LoadDataFile(path);
      break;
    }
    case kCmdOneDot: {
      const std::string in = QuvChooseFile("Enter Input File", "*.out", false);
      if (in.empty()) break;
      const std::string out = QuvChooseFile("Enter Output File", "*.out", true);
      if (out.empty()) break;
      std::string error;
      if (!OneDot(in.c_str(), out.c_str(), &error)) QuvMessage(error, "Message");
      break;
    }
    default:
      break;
  }
}

void MainFrame::LoadDataFile(const std::string &given) {
  std::string path = given;
  if (path.empty()) path = QuvChooseFile("Load data file", "*.out;*.quv", false);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    QuvMessage("File could not be found or opened", "Message");
    return;
  }
  auto *frame = new PlotFrame(this, path.c_str());
  if (!frame->Canvas()->Model().IsValid()) {
    QuvMessage(frame->Canvas()->Model().ErrorText(), "Message");
    frame->Destroy();
    return;
  }
  frame->Show();
}

void MainFrame::OnClose(wxCloseEvent &) {
  // Closing a plot frame removes it from the list: walk a copy.
  const std::vector<PlotFrame *> frames = plotFrames;
  for (PlotFrame *f : frames) f->Close(false);
  Destroy();
}

// ------------------------------------------------------------- plot frame

PlotFrame::PlotFrame(MainFrame *main, const char *path)
    : wxFrame(main, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(480, 480)),
      main_frame(main), canvas(nullptr) {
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
  canvas = new PlotCanvas(this, 0, 0, size.x, size.y, path);
  Bind(wxEVT_MENU, &PlotFrame::OnMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &PlotFrame::OnClose, this);
}

PlotFrame::~PlotFrame() {
  plotFrames.erase(std::remove(plotFrames.begin(), plotFrames.end(), this), plotFrames.end());
}

void PlotFrame::Command(int id) {
  QuvBoxSink sink;
  PlotModel &model = canvas->Model();
  switch (id) {
    case kCmdClose:
      Close(false);
      break;
    case kCmdDetail:
      QuvMessage(FileDetailText(model.files[1]), "File Details");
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
        const std::string load = OverlayData(model, values, sink);
        if (!load.empty()) main_frame->LoadDataFile(load);
      }
      canvas->Refresh();
      break;
    }
    case kCmdOverlayFile: {
      const std::string path = QuvChooseFile("Load Overlay", "*.out", false);
      if (!path.empty()) model.OverlayFile(path.c_str(), sink);
      canvas->Refresh();
      break;
    }
    case kCmdEps: {
      const std::string path = QuvChooseFile("Print to EPS file", "*.eps", true);
      if (path.empty()) break;
      wxPrintData print;
      print.SetFilename(wxString::FromUTF8(path));
      print.SetPrintMode(wxPRINT_MODE_FILE);
      wxPostScriptDC dc(print);
      if (!dc.IsOk() || !dc.StartDoc("Quv printout")) break;
      dc.StartPage();
      WxSurface surface(dc);
      const wxSize size = canvas->GetClientSize();
      model.Redraw(surface, kTargetEps, size.x, size.y);
      dc.EndPage();
      dc.EndDoc();
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      std::string error;
      if (surface.DrawnExtent(&x0, &y0, &x1, &y1) &&
          !MakeEncapsulated(path, x0, y0, x1, y1, dc.GetResolution(), dc.GetSize().y, &error)) {
        QuvMessage(error, "Message");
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
      const std::string path = QuvChooseFile("Save Metafile", "*.wmf", true);
      if (path.empty()) break;
      WmfSurface surface(WxTextMeasure());
      const wxSize size = canvas->GetClientSize();
      model.Redraw(surface, kTargetMetafile, size.x, size.y);
      std::string error;
      if (!surface.Save(path.c_str(), &error)) QuvMessage(error, "Message");
      canvas->Refresh();
      break;
    }
    default:
      main_frame->Command(id);
  }
}

void PlotFrame::Print() {
  wxPrintDialogData data;
  wxPrintDialog dialog(this, &data);
  if (dialog.ShowModal() != wxID_OK) return;
  std::unique_ptr<wxDC> dc(dialog.GetPrintDC());
  if (!dc || !dc->IsOk() || !dc->StartDoc("QUV printout")) return;
  dc->StartPage();
  WxSurface surface(*dc);
  const wxSize size = canvas->GetClientSize();
  const wxSize page = dc->GetSize();
  canvas->Model().Redraw(surface, kTargetPrinter, size.x, size.y, page.x, page.y);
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
  const int w = x1 > 0 ? static_cast<int>(x1) + 10 : 10;
  const int h = y1 > 0 ? static_cast<int>(y1) + 10 : 10;
  wxBitmap bitmap(w, h, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    WxSurface surface(dc);
    model.Redraw(surface, kTargetMetafile, size.x, size.y);
  }
  // The desktop's clipboard carries bitmaps as PNG.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
  wxTheClipboard->Close();
}
