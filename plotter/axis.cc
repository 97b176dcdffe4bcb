#include "plotter/axis.h"

#include <cmath>

#include "plotter/plotassert.h"
#include "plotter/plotformat.h"
#include "plotter/plotsettings.h"

void DrawLambdaAxes(PlotSurface &dc, float from, float to, float data_min, float data_max,
                    int H, int W, int num_plots, int log_lambda, int flags, double base) {
  PLOT_ASSERT(num_plots == 1 || num_plots == 2);
  (void)base;  // (base + 1)^(i c) with c = 0.1 ln(to / from) / ln(base + 1) cancels
  dc.SetFont(kAxisFont);
  dc.SetTextForeground("BLUE");
  dc.SetPen("BLACK", 1);
  const double f = from, t = to;
  const bool log_numbers_defined = f > 0 && t > 0;
  const int g = (num_plots - 1) * (H / 2);
  for (int p = 0; p < num_plots; p++) {
    const int yb = H - 30 - g * (1 - p);
    const int top = g * p + 30;
    if (flags & kDrawAxis) {
      dc.DrawLine(30, top, 30, yb);
      dc.DrawLine(30, yb, W - 30, yb);
    }
    for (int i = 0; i <= 10; i++) {
      const int x = (W - 60) * i / 10 + 30;
      if (flags & kDrawTicks) dc.DrawLine(x, yb - 5, x, yb + 5);
      if (flags & kDrawNums) {
        if (log_lambda) {
          if (!log_numbers_defined) continue;
          const double v = f * std::pow(t / f, i / 10.0);
          dc.DrawText(PlotPrintf("% 3.2f", v), x - 15, yb + 5);
        } else {
          const double v = f + std::fabs((f - t) * 0.1) * i;
          dc.DrawText(PlotPrintf("% 3.2f", v), x - 15, yb + 5);
        }
      }
    }
    for (int i = 0; i <= 10; i++) {
      const int y = (H - g - 60) * i / 10 + g * p + 30;
      if (flags & kDrawTicks) dc.DrawLine(25, y, 35, y);
      if (flags & kDrawNums) {
        const double v = data_max - std::fabs((static_cast<double>(data_min) - data_max) * 0.1) * i;
        dc.DrawText(PlotPrintf("%3.2f", v), 5, y - 5);
      }
    }
  }
}

void DrawSquareAxes(PlotSurface &dc, double xmin, double xmax, double ymin, double ymax, int H,
                    int W, int flags) {
  const int S = H < W ? H : W;
  dc.SetFont(kAxisFont);
  dc.SetTextForeground("BLUE");
  dc.SetPen("BLACK", 1);
  dc.SetBrush("BLACK", false);
  const bool square = (flags & kSquareAxis) != 0;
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
      if (square) dc.DrawLine(t, 25, t, 35);
    }
    if (flags & kDrawNums) {
      const std::string v = PlotPrintf("%3.2f", xmin + std::fabs((xmin - xmax) * 0.1) * i);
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
      const std::string v = PlotPrintf("%3.2f", ymax - std::fabs((ymin - ymax) * 0.1) * i);
      dc.DrawText(v, 5, t - 5);
      if (square) dc.DrawText(v, S - 25, t - 5);
    }
  }
}

double TriangleSide(int H, int W, int num_plots) {
  PLOT_ASSERT(num_plots == 1 || num_plots == 2);
  const int D = W / num_plots;
  if (H - 60 >= ((D - 60) / 2) * 1.732) return D - 60;
  return (H - 60) * 0.5773672055427251 * 2;
}

void DrawTriangles(PlotSurface &dc, int H, int W, int num_plots, int flags) {
  PLOT_ASSERT(num_plots == 1 || num_plots == 2);
  dc.SetPen("BLACK", 1);
  const double s = TriangleSide(H, W, num_plots);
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
