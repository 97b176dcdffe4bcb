/*
 * Draws the axes, ticks and labels of three kinds of plot onto a PlotSurface. Tick values are
 * first turned into strings by TickLabels, which picks the decimals of each one through
 * TickDecimals, and the drawing functions then place those strings beside eleven evenly spaced
 * ticks. The lambda axes size their left margin from the measured width of the probability labels,
 * so the font must be set before measuring. The triangles have no tick numbers and take their size
 * from TriangleSide. Nothing is kept between calls except what the surface itself holds, such as
 * its current font and pen.
 */
#include "plotter/axis.h"

#include <cmath>

#include "plotter/plotassert.h"
#include "plotter/plotformat.h"
#include "plotter/plotsettings.h"

int TickDecimals(double gap) {
  int d = kMinTickDecimals;
  // Equal ticks give a gap of 0, which would otherwise run the loop up to kMaxTickDecimals without
  // telling them apart. The negated test also catches NaN.
  if (!(gap > 0) || !std::isfinite(gap)) return d;
  // A relative slack, so that a gap of 0.001 computed in float as
  // 0.00099999 still counts as 0.001.
  while (d < kMaxTickDecimals && gap < std::pow(10.0, -d) * (1 - 1e-6)) d++;
  return d;
}

std::vector<std::string> TickLabels(const std::vector<double> &v, bool blank) {
  std::vector<std::string> out;
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; i++) {
    // Starting from infinity lets the first and last values take the gap to their only neighbour.
    // Decimals are chosen per label, so 0.001, 0.002, 0.1 print as 0.001, 0.002, 0.10.
    double gap = HUGE_VAL;
    if (i > 0) gap = std::fabs(v[i] - v[i - 1]);
    if (i + 1 < n && std::fabs(v[i + 1] - v[i]) < gap) gap = std::fabs(v[i + 1] - v[i]);
    if (n == 1) gap = 0;
    const int d = TickDecimals(gap);
    out.push_back(blank ? PlotPrintf("% 3.*f", d, v[i]) : PlotPrintf("%3.*f", d, v[i]));
  }
  return out;
}

namespace {
// The margin for labels drawn from x = 5 in the current font: they end a
// unit before the axis line.
int MarginFor(PlotSurface &dc, const std::vector<std::string> &labels) {
  double widest = 0;
  for (const std::string &label : labels) {
    double w = 0, h = 0;
    dc.GetTextExtent(label, &w, &h);
    if (w > widest) widest = w;
  }
  // A widest label of 28 gives 5 + 28 + 1 = 34, while one of 20 gives 26 and so keeps the minimum
  // of 30.
  const double needed = std::ceil(5 + widest + 1);
  return needed > 30 ? static_cast<int>(needed) : 30;
}
}  // namespace

int LambdaAxesMargin(PlotSurface &dc, float data_min, float data_max, int flags) {
  if (!(flags & kDrawNums)) return 30;
  // The extents are measured in the surface's current font, so this must be the font
  // DrawLambdaAxes uses or the two margins would differ.
  dc.SetFont(kAxisFont);
  return MarginFor(dc, ProbabilityLabels(data_min, data_max));
}

std::vector<std::string> ProbabilityLabels(float data_min, float data_max) {
  std::vector<double> v;
  for (int i = 0; i <= 10; i++) {
    // Values run downwards from data_max because device y grows downwards: label 0 belongs to the
    // top tick.
    v.push_back(data_max - std::fabs((static_cast<double>(data_min) - data_max) * 0.1) * i);
  }
  return TickLabels(v, false);
}

std::vector<std::string> LambdaLabels(float from, float to, int log_lambda) {
  const double f = from, t = to;
  std::vector<double> v;
  if (log_lambda && !(f > 0 && t > 0)) return {};
  for (int i = 0; i <= 10; i++) {
    // The logarithmic steps have a constant ratio: from 0.01 to 100, i = 5 gives 0.01 x 10000^0.5
    // = 1, the middle of the axis.
    v.push_back(log_lambda ? f * std::pow(t / f, i / 10.0) : f + std::fabs((f - t) * 0.1) * i);
  }
  return TickLabels(v, true);
}

int DrawLambdaAxes(PlotSurface &dc, float from, float to, float data_min, float data_max, int H,
                   int W, int num_plots, int log_lambda, int flags, double base) {
  PLOT_ASSERT(num_plots == 1 || num_plots == 2);
  (void)base;  // (base + 1)^(i c) with c = 0.1 ln(to / from) / ln(base + 1) cancels
  dc.SetFont(kAxisFont);
  dc.SetTextForeground("BLUE");
  dc.SetPen("BLACK", 1);
  const std::vector<std::string> lambda_labels = LambdaLabels(from, to, log_lambda);
  const std::vector<std::string> prob_labels = ProbabilityLabels(data_min, data_max);
  const int M = (flags & kDrawNums) ? MarginFor(dc, prob_labels) : 30;
  // The vertical offset between two stacked plots, 0 for a single one. With H = 400 and two plots
  // g is 200, so plot 0 spans y 30 to 170 and plot 1 spans 230 to 370.
  const int g = (num_plots - 1) * (H / 2);
  for (int p = 0; p < num_plots; p++) {
    const int yb = H - 30 - g * (1 - p);
    const int top = g * p + 30;
    if (flags & kDrawAxis) {
      dc.DrawLine(M, top, M, yb);
      dc.DrawLine(M, yb, W - 30, yb);
    }
    for (int i = 0; i <= 10; i++) {
      // Multiplying before dividing keeps integer truncation from adding up, so tick 10 falls
      // exactly on W - 30.
      const int x = (W - M - 30) * i / 10 + M;
      if (flags & kDrawTicks) dc.DrawLine(x, yb - 5, x, yb + 5);
      // A logarithmic axis with a bound at or below 0 has no numbers.
      if ((flags & kDrawNums) && !lambda_labels.empty()) {
        dc.DrawText(lambda_labels[static_cast<std::size_t>(i)], x - 15, yb + 5);
      }
    }
    for (int i = 0; i <= 10; i++) {
      const int y = (H - g - 60) * i / 10 + g * p + 30;
      if (flags & kDrawTicks) dc.DrawLine(M - 5, y, M + 5, y);
      if (flags & kDrawNums) dc.DrawText(prob_labels[static_cast<std::size_t>(i)], 5, y - 5);
    }
  }
  return M;
}

void DrawSquareAxes(PlotSurface &dc, double xmin, double xmax, double ymin, double ymax, int H,
                    int W, int flags) {
  const int S = H < W ? H : W;
  dc.SetFont(kAxisFont);
  dc.SetTextForeground("BLUE");
  dc.SetPen("BLACK", 1);
  dc.SetBrush("BLACK", false);
  const bool square = (flags & kSquareAxis) != 0;
  std::vector<double> xs, ys;
  for (int i = 0; i <= 10; i++) {
    xs.push_back(xmin + std::fabs((xmin - xmax) * 0.1) * i);
    // The y values descend from ymax, so that index 0 matches the topmost tick, whereas the x
    // values ascend from the left.
    ys.push_back(ymax - std::fabs((ymin - ymax) * 0.1) * i);
  }
  const std::vector<std::string> x_labels = TickLabels(xs, false);
  const std::vector<std::string> y_labels = TickLabels(ys, false);
  if (flags & kDrawAxis) {
    if (square) {
      dc.DrawRectangle(30, 30, S - 60, S - 60);
    } else {
      dc.DrawLine(30, 30, 30, S - 30);
      dc.DrawLine(30, S - 30, S - 30, S - 30);
    }
  }
  for (int i = 0; i <= 10; i++) {
    const int t = (S - 60) * i / 10 + 30;
    if (flags & kDrawTicks) {
      dc.DrawLine(t, S - 35, t, S - 25);
      // The square style repeats the ticks, and below the numbers, on the opposite side of the
      // box.
      if (square) dc.DrawLine(t, 25, t, 35);
    }
    if (flags & kDrawNums) {
      const std::string &v = x_labels[static_cast<std::size_t>(i)];
      dc.DrawText(v, t - 15, S - 25);
      if (square) dc.DrawText(v, t - 15, 10);
    }
  }
  for (int i = 0; i <= 10; i++) {
    const int t = (S - 60) * i / 10 + 30;
    if (flags & kDrawTicks) {
      dc.DrawLine(25, t, 35, t);
      if (square) dc.DrawLine(S - 35, t, S - 25, t);
    }
    if (flags & kDrawNums) {
      const std::string &v = y_labels[static_cast<std::size_t>(i)];
      dc.DrawText(v, 5, t - 5);
      if (square) dc.DrawText(v, S - 25, t - 5);
    }
  }
}

double TriangleSide(int H, int W, int num_plots) {
  PLOT_ASSERT(num_plots == 1 || num_plots == 2);
  const int D = W / num_plots;
  // The factor 1.732 stands for the square root of 3, so the right side is the height of an
  // equilateral triangle as wide as the plot allows. With H = 400 and W = 800, two plots need
  // about 294 of the 340 available and get side 340; a single plot would need about 641, so the
  // height limits its side to about 393.
  if (H - 60 >= ((D - 60) / 2) * 1.732) return D - 60;
  return (H - 60) * 0.5773672055427251 * 2;
}

void DrawTriangles(PlotSurface &dc, int H, int W, int num_plots, int flags) {
  PLOT_ASSERT(num_plots == 1 || num_plots == 2);
  dc.SetPen("BLACK", 1);
  const double s = TriangleSide(H, W, num_plots);
  // The triangle's height, by the same 1.732 as in TriangleSide, so a side limited by the height
  // fills H - 60.
  const double A = s * 1.732 * 0.5;
  for (int k = 0; k < num_plots; k++) {
    const double gx = k * (W / 2);
    const double lx = gx + 30, ly = H - 30;
    const double rx = gx + 30 + s, ry = H - 30;
    const double ax = gx + 30 + s / 2, ay = H - 30 - A;
    dc.DrawLine(lx, ly, rx, ry);
    dc.DrawLine(lx, ly, ax, ay);
    dc.DrawLine(rx, ry, ax, ay);
    if (flags & kDrawAxis) {
      // Each axis joins a corner to the midpoint of the opposite side: the right side runs from x
      // offset s to s / 2, hence 0.75 s at half the height.
      dc.DrawLine(lx, ly, gx + 30 + 0.75 * s, H - 30 - A / 2);
      dc.DrawLine(rx, ry, gx + 30 + 0.25 * s, H - 30 - A / 2);
      dc.DrawLine(ax, ay, ax, H - 30);
    }
    if (flags & kDrawLabels) {
      dc.SetFont(kTriangleLabelFont);
      dc.DrawText("3", gx + 25, H - 25);
      dc.DrawText("1", ax - 5, ay - 15);
      dc.DrawText("2", rx - 5, H - 25);
    }
  }
}
