#ifndef PLOTTER_AXIS_H
#define PLOTTER_AXIS_H

// The axes of the three plot modes, drawn before the points with the black
// pen. Device units, y downwards; every axis keeps a margin of 30 on each
// side. flags are the option bits of plotsettings.h.
//
// Degenerate ranges never divide by zero nor take the logarithm of a
// number at or below 0: a logarithmic lambda axis with a bound at or below
// 0 is drawn without its lambda numbers.

#include <string>
#include <vector>

#include "plotter/surface.h"

// Tick labels carry at least kMinTickDecimals decimals (the usual
// "%3.2f"), and more where ticks lie closer together than that shows: each
// label gets the decimals that tell it from its nearer neighbour, so that
// a logarithmic axis from 0.001 does not read 0.00, 0.00, 0.01. At most
// kMaxTickDecimals.
constexpr int kMinTickDecimals = 2;
constexpr int kMaxTickDecimals = 10;

// The decimals for a label whose nearer neighbour is gap away: the fewest
// (at least kMinTickDecimals) at which one unit of the last decimal is no
// more than the gap, so that rounding keeps the two apart. A gap of 0, or
// none, gives kMinTickDecimals.
int TickDecimals(double gap);
// The labels of the values v, in order, each printed "%3.*f" (or "% 3.*f",
// with a blank before positive numbers, when blank is set) with the
// TickDecimals of its gap to its nearer neighbour.
std::vector<std::string> TickLabels(const std::vector<double> &v, bool blank);

// The eleven labels of an Orvek probability axis, from data_max down to
// data_min, and of its lambda axis (empty for a logarithmic axis with a
// bound at or below 0).
std::vector<std::string> ProbabilityLabels(float data_min, float data_max);
std::vector<std::string> LambdaLabels(float from, float to, int log_lambda);

// The left margin of the Orvek axes: 30, or more when the widest
// probability label, drawn from x = 5, would otherwise reach the axis
// line. It is 30 when the numbers are not drawn.
int LambdaAxesMargin(PlotSurface &dc, float data_min, float data_max, int flags);

// Orvek: one or two stacked plots (num_plots 1 or 2) of probability against
// lambda. from and to are the lambda display range, data_min and data_max
// the probability range; log_lambda (not 0) numbers lambda logarithmically,
// from x (to / from)^(i / 10). base is the first file's lambda step, plus 1
// when it is logarithmic; the numbers do not depend on it. The lambda axis
// runs from the left margin (LambdaAxesMargin) to W - 30; the margin is
// returned, for the points to be placed on the same axis.
int DrawLambdaAxes(PlotSurface &dc, float from, float to, float data_min, float data_max, int H,
                   int W, int num_plots, int log_lambda, int flags, double base);

// Plot 2: the unit square of side min(H, W).
void DrawSquareAxes(PlotSurface &dc, double xmin, double xmax, double ymin, double ymax, int H,
                    int W, int flags);

// Plot 3: one triangle per plot (num_plots 1 or 2).
void DrawTriangles(PlotSurface &dc, int H, int W, int num_plots, int flags);

// The side of the triangles for a canvas of W x H: limited by the width of
// one plot, D - 60, or by the height, (H - 60) x 2 / 1.732.
double TriangleSide(int H, int W, int num_plots);

#endif  // PLOTTER_AXIS_H
