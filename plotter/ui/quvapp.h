#ifndef PLOTTER_UI_QUVAPP_H
#define PLOTTER_UI_QUVAPP_H

// The quv32 windows: the main frame "QUV", one plot frame per data file,
// the canvas that forwards paint, key and mouse events to its PlotModel,
// and the commands of both menu bars.

#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/scrolwin.h>

#include "plotter/quvcanvs.h"

// Command numbers of the menus.
enum QuvCommand {
  kCmdQuit = 100,
  kCmdPrint = 101,
  kCmdAbout = 108,
  kCmdLoad = 111,
  kCmdEps = 112,
  kCmdCopyMf = 113,
  kCmdSaveMf = 114,
  kCmdClose = 118,
  kCmdDetail = 123,
  kCmdOptions = 128,
  kCmdGrid = 205,
  kCmdOneDot = 210,
  kCmdOverlayData = 215,
  kCmdOverlayFile = 220,
};

class PlotCanvas : public wxWindow {
 public:
  PlotCanvas(wxFrame *frame, int x, int y, int w, int h, const char *path);
  PlotModel &Model() { return model; }

 private:
  void OnPaint(wxPaintEvent &event);
  void OnKey(wxKeyEvent &event);
  void OnMouse(wxMouseEvent &event);

  PlotModel model;
};

class MainFrame : public wxFrame {
 public:
  MainFrame();
  // The main frame's commands; unknown ones are ignored. from is the plot
  // frame that passed the command on, which its dialogs then belong to
  // (the main frame itself when null).
  void Command(int id, wxWindow *from = nullptr);
  // Opens the data file in a new plot frame; an empty path asks for one.
  // Questions and messages belong to from (the main frame when null).
  void LoadDataFile(const std::string &path, wxWindow *from = nullptr);

 private:
  void OnMenu(wxCommandEvent &event) { Command(event.GetId()); }
  void OnClose(wxCloseEvent &event);
};

class PlotFrame : public wxFrame {
 public:
  PlotFrame(MainFrame *main, const char *path);
  ~PlotFrame() override;
  // The plot frame's commands; unknown ones go to the main frame. Every
  // dialog of a command belongs to this frame, and the frame is in front
  // again afterwards, unless the command closed it or opened another plot.
  void Command(int id);
  PlotCanvas *Canvas() { return canvas; }

 private:
  void OnMenu(wxCommandEvent &event) { Command(event.GetId()); }
  void OnClose(wxCloseEvent &event) { Destroy(); (void)event; }
  void RunCommand(int id);
  // 101: the print dialog, then the plot on the printer's page.
  void Print();
  // 113: the plot onto the clipboard.
  void CopyMetafile();

  MainFrame *main_frame;
  PlotCanvas *canvas;
};

// The open plot frames, in creation order.
extern std::vector<PlotFrame *> plotFrames;


#endif  // PLOTTER_UI_QUVAPP_H
