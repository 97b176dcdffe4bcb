#ifndef PLOTTER_QUVCANVS_H
#define PLOTTER_QUVCANVS_H

// PlotModel: everything a plot canvas holds and draws, without the window.
// The window's canvas (ui/) forwards paint, key and mouse events to it.
//
// Every redraw re-reads all files from disk and draws point by point onto
// a PlotSurface; nothing is cached between redraws. Overlay files are read
// with the first file's header (column map and lambda range).
//
// Degenerate ranges (data_min = data_max, a logarithmic lambda bound at or
// below 0, a lambda_factor of 1 or below 0) leave the points out that
// would divide by zero or take such a logarithm; the axes are drawn.

#include <functional>
#include <memory>
#include <string>

#include "plotter/equdata.h"
#include "plotter/expdata.h"
#include "plotter/gstring.h"
#include "plotter/onedot.h"
#include "plotter/plotsettings.h"
#include "plotter/surface.h"

// The redraw targets.
constexpr int kTargetScreen = 119;
constexpr int kTargetEps = 120;
constexpr int kTargetPrinter = 121;
constexpr int kTargetMetafile = 122;

// The colour table: colour k is entry k mod 11.
extern const char *const kPlotColours[11];
const char *PlotColour(int k);

// The colour offsets of Orvek and Plot 3, shared by all canvases.
extern int colour_offset;
extern int tri_colour_offset;

struct Label {
  PlotString text;
  double x = 0, y = 0;  // fractions of the canvas width and height
  bool operator==(const Label &l) const { return text == l.text && x == l.x && y == l.y; }
};

class PlotModel {
 public:
  // Reads the first file's header; see IsValid().
  explicit PlotModel(const char *path);

  bool IsValid() const { return files.Length() >= 1 && files[1].IsValid(); }
  const std::string &ErrorText() const { return error; }
  const char *Title() const { return files[1].file_name.CText(); }

  // Draws the plot. W and H are the canvas's client size; for the printer
  // target (page_w, page_h) is the page, of which the plot fills 80 %.
  void Redraw(PlotSurface &dc, int target, int W, int H, int page_w = 0, int page_h = 0);

  // Lambda runs from the axes' left margin to width - 30 (Orvek).
  double LambdaToX(double lambda, int width) const;
  double ProbToY(double value, int height, int plot) const;
  double TriX(double a, double b, int height, int width, int plot) const;
  double TriY(double a, int height, int width) const;

  // The space key: restores the full lambda range when the range's end
  // differs from the file's stop. Returns whether to repaint.
  bool SpaceKey();
  // Shift + click at (x, y) of a W x H canvas: edits the label hit (the
  // last within 0.05 of the click in both directions) or adds one. ask
  // shows "Enter Label" with the default and returns the answer (a
  // cancelled dialog gives the empty text).
  void EditLabel(double x, double y, int W, int H,
                 const std::function<std::string(const std::string &)> &ask);
  // "Overlay File": appends the file when it has the first file's
  // structure; otherwise reports why through sink. Returns whether added.
  bool OverlayFile(const char *path, MessageSink &sink);

  PlotSettings settings;
  std::unique_ptr<ExpData> observations;
  PlotBlock<Label> labels;
  DataPoint reader;
  PlotBlock<DataHeader> files;

 private:
  bool LambdaMappable() const;
  void OrvekPass(PlotSurface &dc, int i, int W, int H);
  void Plot2Pass(PlotSurface &dc, int i, int W, int H);
  void Plot3Pass(PlotSurface &dc, int i, int W, int H);
  void DrawMatrix(PlotSurface &dc, int W);
  void DrawLabels(PlotSurface &dc, int W, int H);
  void DrawToken(PlotSurface &dc, int j, double x, double y);
  void DrawNumber(PlotSurface &dc, int k, double x, double y);
  void OrvekMarkers(PlotSurface &dc, double lambda, int m, int j, int plot, int W, int H);
  void Plot2Markers(PlotSurface &dc, double lambda, int m1, int j1, int m2, int j2, int S);
  void Plot3Markers(PlotSurface &dc, double lambda, int m, int o, int u, int plot, int W, int H);

  std::string error;
  // The left margin of the lambda axes of the last Orvek redraw: 30, or
  // more for wide probability labels.
  int lambda_margin = 30;
};

#endif  // PLOTTER_QUVCANVS_H
