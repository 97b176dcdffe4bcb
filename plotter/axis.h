#ifndef PLOTTER_AXIS_H
#define PLOTTER_AXIS_H

// The axes of the three plot modes, drawn before the points with the black
// pen. Device units, y downwards; every axis keeps a margin of 30 on each
// side. flags are the option bits of plotsettings.h.
//
// Degenerate ranges never divide by zero nor take the logarithm of a
// number at or below 0: a logarithmic lambda axis with a bound at or below
// 0 is drawn without its lambda numbers.

#include "plotter/surface.h"

// Orvek: one or two stacked plots (num_plots 1 or 2) of probability against
// lambda. from and to are the lambda display range, data_min and data_max
// the probability range; log_lambda (not 0) numbers lambda logarithmically,
// from x (to / from)^(i / 10). base is the first file's lambda step, plus 1
// when it is logarithmic; the numbers do not depend on it.
void DrawLambdaAxes(PlotSurface &dc, float from, float to, float data_min, float data_max,
                    int H, int W, int num_plots, int log_lambda, int flags, double base);

// Plot 2: the unit square of side min(H, W).
void DrawSquareAxes(PlotSurface &dc, double xmin, double xmax, double ymin, double ymax, int H,
                    int W, int flags);

// Plot 3: one triangle per plot (num_plots 1 or 2).
void DrawTriangles(PlotSurface &dc, int H, int W, int num_plots, int flags);

// The side of the triangles for a canvas of W x H: limited by the width of
// one plot, D - 60, or by the height, (H - 60) x 2 / 1.732.
double TriangleSide(int H, int W, int num_plots);

#endif  // PLOTTER_AXIS_H
