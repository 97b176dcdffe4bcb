/*
 * Draws equilibrium data files on a surface in three plot modes, and handles labels and overlaid
 * files. Redraw prepares the target, draws the axes of the current mode and then runs one pass per
 * file; each pass reopens its file and reads it point by point into the shared reader, so the
 * files must stay readable while they are shown. The first file supplies the default settings, the
 * structure and the lambda range at which every pass stops. ClusterTable sorts points into
 * branches for colours and connecting lines.
 */
#include "plotter/quvcanvs.h"

#include <cmath>

#include "plotter/axis.h"
#include "plotter/keyword.h"
#include "plotter/plotformat.h"

const char *const kPlotColours[11] = {"RED",    "BLUE",   "GREEN",      "CYAN",  "VIOLET", "MAGENTA",
                                      "ORANGE", "PURPLE", "PALE GREEN", "BROWN", "BLACK"};

// The double remainder keeps the index in 0 to 10 for negative k too: 12 gives BLUE and -1 gives
// BLACK. Branches count from 1, so without an offset the first branch is BLUE.
const char *PlotColour(int k) { return kPlotColours[((k % 11) + 11) % 11]; }

// Running colour offsets of the Orvek and triangle passes. They live outside PlotModel, so all
// models share them, and each is reset when its pass starts on file 1.
int colour_offset = 0;
int tri_colour_offset = 0;

namespace {
DataHeader FirstHeader(const char *path) { return DataHeader(path); }
}  // namespace

PlotModel::PlotModel(const char *path)
    : settings(FirstHeader(path)), reader(DataHeader(path)) {
  reader.AllocatePoint();
  files.Append(reader);
  if (!reader.IsValid()) error = reader.ErrorText();
}

// ------------------------------------------------------------- geometry

bool PlotModel::LambdaMappable() const {
  const double F = settings.range_from, T = settings.range_to, L = settings.lambda_factor;
  // Equal data bounds would make ProbToY divide by zero, and equal range ends would do so in
  // LambdaToX.
  if (settings.data_max == settings.data_min || F == T) return false;
  // Logarithms need positive ends, and a base of 1 would divide by log 1, which is 0.
  if (settings.log_lambda) return F > 0 && T > 0 && L > 0 && L != 1;
  return true;
}

// Maps the range onto the width between the left margin M and 30 units at the right; the base L
// cancels out of the logarithmic form. With width 800 and M 50, lambda 1 in a linear range of 0 to
// 2 gives 720 * 0.5 + 50 = 410, and so does 0.1 in a logarithmic range of 0.01 to 1. The result is
// meaningful only when LambdaMappable holds.
double PlotModel::LambdaToX(double lambda, int width) const {
  const double F = settings.range_from, T = settings.range_to, L = settings.lambda_factor;
  const int M = lambda_margin;
  if (settings.log_lambda) {
    return (width - M - 30) * (std::log(lambda / F) / std::log(L)) /
               (std::log(T / F) / std::log(L)) +
           M;
  }
  return (width - M - 30) * (lambda - F) / (T - F) + M;
}

// Values beyond the data bounds are pinned to the edge of the plot. With two plots and height 600,
// plot 0 runs from 270 at the lowest value up to 30, and plot 1 from 570 up to 330.
double PlotModel::ProbToY(double value, int height, int plot) const {
  const double lo = settings.data_min, hi = settings.data_max;
  if (value < lo) value = lo;
  if (value > hi) value = hi;
  const double t = (value - lo) / (hi - lo);
  const int n = settings.num_plots, half = height / 2;
  const double base = plot == 0 ? height - 30 - half * (n - 1) : height - 30;
  return base - t * (height - half * (n - 1) - 60);
}

// The constants multiply out to about 1 for b and 0.5 for a. With data bounds 0 and 1, b = 1 lands
// on the left corner x0, a = 1 halfway along the side, and both at 0 on the right corner x0 + s.
double PlotModel::TriX(double a, double b, int height, int width, int plot) const {
  const double s = TriangleSide(height, width, settings.num_plots);
  const int D = width / settings.num_plots;
  const double x0 = 30 + (plot == 1 ? D : 0);
  const double diff = static_cast<double>(settings.data_max) - settings.data_min;
  return (x0 + s) - s * ((b / diff) * 1.1547005 + (a / diff) * 0.5773503) * 1.732 * 0.5;
}

double PlotModel::TriY(double a, int height, int width) const {
  const double s = TriangleSide(height, width, settings.num_plots);
  return (height - 30) - a * s * 1.732 * 0.5;
}

// ------------------------------------------------------------- redraw

void PlotModel::Redraw(PlotSurface &dc, int target, int W, int H, int page_w, int page_h) {
  if (!IsValid()) return;
  switch (target) {
    case kTargetScreen:
      dc.SetBackground("WHITE");
      dc.Clear();
      break;
    case kTargetPrinter:
      // The printer ignores the caller's size: 80 percent of the page, with the origin moved in by
      // 10 percent, leaves equal margins on opposite sides.
      W = static_cast<int>(0.8 * page_w);
      H = static_cast<int>(0.8 * page_h);
      dc.SetDeviceOrigin(0.1 * page_w, 0.1 * page_h);
      break;
    case kTargetMetafile:
      dc.SetBackground("WHITE");
      dc.SetTransparentBackgroundMode();
      break;
    default:
      break;
  }
  const DataHeader &first = files[1];
  switch (settings.plot_mode) {
    case kModePlot2:
      DrawSquareAxes(dc, 0, 1, 0, 1, H, W, settings.square_flags);
      for (int i = 1; i <= files.Length(); i++) Plot2Pass(dc, i, W, H);
      break;
    case kModePlot3:
      DrawTriangles(dc, H, W, settings.num_plots, settings.tri_flags);
      for (int i = 1; i <= files.Length(); i++) Plot3Pass(dc, i, W, H);
      break;
    default:
      // The axes must come before the passes, since LambdaToX reads the margin returned here.
      lambda_margin =
          DrawLambdaAxes(dc, settings.range_from, settings.range_to, settings.data_min,
                         settings.data_max, H, W, settings.num_plots, settings.log_lambda,
                         settings.lambda_flags, first.lambda_step + (first.data_type != 0 ? 1 : 0));
      for (int i = 1; i <= files.Length(); i++) OrvekPass(dc, i, W, H);
  }
  if (settings.show_matrix && first.game) DrawMatrix(dc, W);
}

void PlotModel::OrvekPass(PlotSurface &dc, int i, int W, int H) {
  if (i == 1) colour_offset = 0;
  ClusterTable table;
  PlotFileInput in(files[i].file_name.CText());
  std::unique_ptr<DataPoint> prev(settings.connect_dots ? new DataPoint : nullptr);
  const bool drawable = LambdaMappable();
  int largest = 0;
  if (in.IsOpen() && FindKeyword(in, "Data:")) {
    reader.ReadPoint(in);
    // Outside branch colouring prev is the preceding point in the file; with branch colouring
    // Match fills it with the branch's own last point.
    if (settings.colour_mode != kColourEqu && prev) *prev = reader;
    const double F = settings.range_from, T = settings.range_to;
    // Reading stops at the first lambda outside the first file's range, while the test below
    // merely skips points outside the displayed range, whose two ends are themselves excluded.
    while (in.IsValid() && files[1].PointInRange(reader.lambda)) {
      const double lambda = reader.lambda;
      if (drawable && F < lambda && lambda < T) {
        const double x = LambdaToX(lambda, W);
        // Without branch colouring no matching takes place and g stays at 2, which is GREEN at
        // offset 0.
        int g = 2, is_new = 0;
        if (settings.colour_mode == kColourEqu) g = table.Match(reader, &is_new, prev.get());
        if (g > largest) largest = g;
        dc.SetPen(PlotColour(g + colour_offset), 1);
        for (int plot = 0; plot < settings.num_plots; plot++) {
          const PlotBlock<int> &list = plot == 0 ? settings.top_list : settings.bottom_list;
          for (int l = 1; l <= list.Length(); l++) {
            const int m = list[l];
            for (int j = 1; j <= reader.strategies[m]; j++) {
              const double y = ProbToY(reader.probs[m][j], H, plot);
              if (!settings.selected[m][j]) continue;
              // The pen is set again for each strategy, which also matters because DrawToken
              // leaves it black in this mode.
              if (settings.colour_mode == kColourProb) dc.SetPen(PlotColour(j + colour_offset), 1);
              // A new branch has no earlier point to draw from, as Match then returns the point
              // itself in prev, so it starts with a dot.
              if (!prev || is_new) {
                dc.DrawDot(x, y);
              } else {
                dc.DrawLine(LambdaToX(prev->lambda, W), ProbToY(prev->probs[m][j], H, plot), x, y);
              }
              if (observations) OrvekMarkers(dc, lambda, m, j, plot, W, H);
            }
          }
        }
      }
      if (settings.colour_mode != kColourEqu && prev) *prev = reader;
      reader.ReadPoint(in);
    }
  }
  // If the first file used branches up to 3, the next file's first branch takes colour 4, VIOLET,
  // instead of repeating BLUE.
  if (!settings.restart_colours) colour_offset += largest;
  DrawLabels(dc, W, H);
}

void PlotModel::Plot2Pass(PlotSurface &dc, int i, int W, int H) {
  const int S = W < H ? W : H;
  int m1 = 0, j1 = 0, m2 = 0, j2 = 0, count = 0;
  for (int m = 1; m <= settings.num_infosets; m++) {
    for (int j = 1; j <= settings.selected[m].Length(); j++) {
      if (!settings.selected[m][j]) continue;
      // In order of set and then strategy, the first ticked strategy becomes the horizontal axis
      // and the last one the vertical axis.
      if (count++ == 0) {
        m1 = m;
        j1 = j;
      }
      m2 = m;
      j2 = j;
    }
  }
  ClusterTable table;
  PlotFileInput in(files[i].file_name.CText());
  std::unique_ptr<DataPoint> prev(settings.connect_dots ? new DataPoint : nullptr);
  // Two coordinates need two selected strategies.
  if (count >= 2 && in.IsOpen() && FindKeyword(in, "Data:")) {
    reader.ReadPoint(in);
    if (settings.colour_mode != kColourEqu && prev) *prev = reader;
    const double F = settings.range_from, T = settings.range_to;
    while (in.IsValid() && files[1].PointInRange(reader.lambda)) {
      const double lambda = reader.lambda;
      if (F < lambda && lambda < T) {
        int is_new = 0;
        // Matching runs in every colour mode here, so prev is the branch's own last point and
        // lines do not join two branches. No offset is added, so branch k has the same colour in
        // each file.
        const int g = table.Match(reader, &is_new, prev.get());
        dc.SetPen(PlotColour(g), 3);
        const double x = reader.probs[m1][j1] * (S - 60) + 30;
        const double y = (S - 30) - reader.probs[m2][j2] * (S - 60);
        if (prev && !is_new) {
          dc.DrawLine(prev->probs[m1][j1] * (S - 60) + 30,
                      (S - 30) - prev->probs[m2][j2] * (S - 60), x, y);
        }
        dc.DrawDot(x, y);
        if (observations) Plot2Markers(dc, lambda, m1, j1, m2, j2, S);
      }
      reader.ReadPoint(in);
    }
  }
  DrawLabels(dc, W, H);
}

void PlotModel::Plot3Pass(PlotSurface &dc, int i, int W, int H) {
  if (i == 1) tri_colour_offset = 0;
  ClusterTable table;
  PlotFileInput in(files[i].file_name.CText());
  std::unique_ptr<DataPoint> prev(settings.connect_dots ? new DataPoint : nullptr);
  const bool drawable = settings.data_max != settings.data_min;
  int largest = 0;
  std::string pen;
  if (in.IsOpen() && FindKeyword(in, "Data:")) {
    reader.ReadPoint(in);
    if (settings.colour_mode != kColourEqu && prev) *prev = reader;
    const double F = settings.range_from, T = settings.range_to;
    while (in.IsValid() && files[1].PointInRange(reader.lambda)) {
      const double lambda = reader.lambda;
      if (drawable && F < lambda && lambda < T) {
        int g = 2, is_new = 0;
        if (settings.colour_mode == kColourEqu) g = table.Match(reader, &is_new, prev.get());
        if (g > largest) largest = g;
        // The pen is changed only when the colour does. This relies on nothing else in the loop
        // setting a pen; Plot3Markers changes just the brush, font and text colour.
        if (pen != PlotColour(g + tri_colour_offset)) {
          pen = PlotColour(g + tri_colour_offset);
          dc.SetPen(pen, 3);
        }
        for (int plot = 0; plot < settings.num_plots; plot++) {
          const PlotBlock<int> &list = plot == 0 ? settings.top_list : settings.bottom_list;
          for (int l = 1; l <= list.Length(); l++) {
            const int m = list[l];
            int o = 0, u = 0;
            // Finds the two lowest ticked strategies: o, which sets the height, and u, which only
            // shifts the point sideways. Later ticks are ignored.
            for (int j = 1; j <= settings.selected[m].Length() && !u; j++) {
              if (!settings.selected[m][j]) continue;
              if (!o) {
                o = j;
              } else {
                u = j;
              }
            }
            if (!u) continue;  // fewer than two selected: no point to place
            const double x = TriX(reader.probs[m][o], reader.probs[m][u], H, W, plot);
            const double y = TriY(reader.probs[m][o], H, W);
            if (prev && !is_new) {
              dc.DrawLine(TriX(prev->probs[m][o], prev->probs[m][u], H, W, plot),
                          TriY(prev->probs[m][o], H, W), x, y);
            }
            dc.DrawDot(x, y);
            if (observations) Plot3Markers(dc, lambda, m, o, u, plot, W, H);
          }
        }
      }
      if (settings.colour_mode != kColourEqu && prev) *prev = reader;
      reader.ReadPoint(in);
    }
  }
  if (!settings.restart_colours) tri_colour_offset += largest;
  DrawLabels(dc, W, H);
}

void PlotModel::DrawMatrix(PlotSurface &dc, int W) {
  const GameMatrix &game = *files[1].game;
  dc.SetFont(kMatrixFont);
  dc.SetTextForeground("BLACK");
  double w = 0, h = 0;
  for (int r = 0; r < game.Dim(); r++) {
    const std::string line = game.RowText(r);
    // Rows are centred and 1.5 text heights apart. The frame below uses the extent measured for
    // the last row: with 2 rows of height 20 the text starts at 30 and 60, and the frame runs from
    // 15 to 90.
    dc.GetTextExtent(line, &w, &h);
    dc.DrawText(line, (W - 60 - w) / 2 + 30, r * h * 1.5 + 30);
  }
  dc.SetPen("BLACK", 1);
  dc.SetBrush("BLACK", false);
  dc.DrawRoundedRectangle((W - 60 - w) / 2 + 15, 15, w + 30, (game.Dim() - 1) * h * 1.5 + 45, 20);
}

void PlotModel::DrawLabels(PlotSurface &dc, int W, int H) {
  if (labels.Length() == 0) return;
  dc.SetFont(settings.label_font);
  dc.SetTextForeground("BLACK");
  for (int i = 1; i <= labels.Length(); i++) {
    dc.DrawText(labels[i].text.CText(), labels[i].x * W, labels[i].y * H);
  }
}

// ------------------------------------------------------------- markers

void PlotModel::DrawToken(PlotSurface &dc, int j, double x, double y) {
  const double s = settings.token_size;
  if (settings.colour_mode != kColourProb) {
    dc.DrawEllipse(x - s, y - s, 2 * s, 2 * s);
    return;
  }
  dc.SetPen("BLACK", 1);
  dc.SetBrush("BLACK", true);
  // The shapes repeat after seven: strategies 1 and 8 both get the plus, and 7 falls to the
  // default cross.
  switch (j % 7) {
    case 1:
      dc.DrawLine(x - s, y, x + s, y);
      dc.DrawLine(x, y - s, x, y + s);
      break;
    case 2:
      dc.DrawEllipse(x - s, y - s, 2 * s, 2 * s);
      break;
    case 3:
      dc.DrawLine(x - s, y - s, x, y + s);
      dc.DrawLine(x, y + s, x + s, y - s);
      dc.DrawLine(x - s, y - s, x + s, y - s);
      break;
    case 4:
      dc.DrawLine(x - s, y + s, x, y - s);
      dc.DrawLine(x, y - s, x + s, y + s);
      dc.DrawLine(x - s, y + s, x + s, y + s);
      break;
    case 5:
      dc.DrawLine(x - s, y - s, x + s, y - s);
      dc.DrawLine(x + s, y - s, x + s, y + s);
      dc.DrawLine(x + s, y + s, x - s, y + s);
      dc.DrawLine(x - s, y + s, x - s, y - s);
      break;
    case 6:
      dc.DrawLine(x - s, y - s, x + s, y + s);
      dc.DrawLine(x - s, y + s, x + s, y - s);
      dc.DrawLine(x, y - s, x, y + s);
      break;
    default:
      dc.DrawLine(x - s, y - s, x + s, y + s);
      dc.DrawLine(x - s, y + s, x + s, y - s);
  }
}

void PlotModel::DrawNumber(PlotSurface &dc, int k, double x, double y) {
  dc.SetFont(settings.overlay_font);
  dc.SetTextForeground("BLACK");
  dc.DrawText(PlotPrintf("%d", k), x - 3, y - 6);
}

void PlotModel::OrvekMarkers(PlotSurface &dc, double lambda, int m, int j, int plot, int W,
                             int H) {
  for (int k : observations->ObservationsAt(lambda)) {
    const PlotBlock<double> &freq = observations->obs[k][m];
    const double y = ProbToY(freq[j], H, plot);
    // The marker sits at the observation's own best lambda, not at the lambda of the data point
    // being drawn.
    const double x = LambdaToX(observations->best[k].best_lambda, W);
    dc.SetBrush("BLACK", true);
    if (settings.overlay_token == kTokenShapes) {
      DrawToken(dc, j, x, y);
    } else {
      DrawNumber(dc, k, x, y);
    }
    // The line goes to the preceding strategy's frequency at the same x, whether or not that
    // strategy is ticked.
    if (settings.connect_points && j > 1) dc.DrawLine(x, y, x, ProbToY(freq[j - 1], H, plot));
  }
}

void PlotModel::Plot2Markers(PlotSurface &dc, double lambda, int m1, int j1, int m2, int j2,
                             int S) {
  for (int k : observations->ObservationsAt(lambda)) {
    const double x = observations->obs[k][m1][j1] * (S - 60) + 30;
    const double y = (S - 30) - observations->obs[k][m2][j2] * (S - 60);
    if (settings.overlay_token == kTokenShapes) {
      const double s = settings.token_size;
      dc.SetBrush("BLACK", true);
      dc.DrawEllipse(x - s, y - s, 2 * s, 2 * s);
    } else {
      DrawNumber(dc, k, x, y);
    }
  }
}

void PlotModel::Plot3Markers(PlotSurface &dc, double lambda, int m, int o, int u, int plot, int W,
                             int H) {
  for (int k : observations->ObservationsAt(lambda)) {
    const PlotBlock<double> &freq = observations->obs[k][m];
    const double x = TriX(freq[o], freq[u], H, W, plot);
    const double y = TriY(freq[o], H, W);
    if (settings.overlay_token == kTokenShapes) {
      const double s = settings.token_size;
      dc.SetBrush("BLACK", true);
      dc.DrawEllipse(x - s, y - s, 2 * s, 2 * s);
    } else {
      DrawNumber(dc, k, x, y);
    }
  }
}

// ------------------------------------------------------------- events

bool PlotModel::SpaceKey() {
  if (settings.range_to == settings.full_to) return false;
  settings.range_from = static_cast<float>(settings.full_from);
  settings.range_to = static_cast<float>(settings.full_to);
  return true;
}

void PlotModel::EditLabel(double x, double y, int W, int H,
                          const std::function<std::string(const std::string &)> &ask) {
  if (W <= 0 || H <= 0) return;
  const double fx = x / W, fy = y / H;
  int hit = 0;
  for (int i = 1; i <= labels.Length(); i++) {
    // A click hits a label within 5 percent of the canvas in both directions, which is 40 units at
    // a width of 800. The loop goes on after a hit, so of several near labels the one added last
    // wins.
    if (std::fabs(labels[i].x - fx) < 0.05 && std::fabs(labels[i].y - fy) < 0.05) hit = i;
  }
  const std::string answer = ask(hit ? labels[hit].text.CText() : "");
  if (hit) {
    labels[hit].text = answer.c_str();
    return;
  }
  Label label;
  label.text = answer.c_str();
  label.x = fx;
  label.y = fy;
  labels.Append(label);
}

bool PlotModel::OverlayFile(const char *path, MessageSink &sink) {
  DataHeader h(path);
  if (!h.IsValid()) {
    sink.Message(h.ErrorText(), "Message");
    return false;
  }
  // The passes index each file's points with the sets and strategies of file 1, so a file of
  // another structure cannot be overlaid. A refusal leaves the list of files unchanged.
  if (!h.SameStructure(files[1])) {
    sink.Message("These data files do not\nhave the same structure!", "Message");
    return false;
  }
  files.Append(h);
  return true;
}
