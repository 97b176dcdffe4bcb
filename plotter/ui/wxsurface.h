#ifndef PLOTTER_UI_WXSURFACE_H
#define PLOTTER_UI_WXSURFACE_H

// The PlotSurface over a wxDC: the screen, a memory bitmap, the printer and
// PostScript. Coordinates are rounded to device units (to logical units of
// a scaled DC).

#include <wx/dc.h>

#include "plotter/surface.h"
#include "plotter/wmfsurface.h"

class WxSurface : public PlotSurface {
 public:
  explicit WxSurface(wxDC &target) : dc(target) {}

  // For paper, the toolkit's PostScript output (EPS and the printer): one
  // unit of the plot becomes one point, whatever the DC's resolution, and
  // a font of n points comes out n points high. Returns the DC's device
  // units per point, by which its page size turns into points.
  double UsePoints();

  void SetPen(const std::string &colour, int width) override;
  void SetBrush(const std::string &colour, bool solid) override;
  void SetFont(const FontSpec &font) override;
  void SetTextForeground(const std::string &colour) override;
  void SetBackground(const std::string &colour) override;
  void SetTransparentBackgroundMode() override;
  void SetDeviceOrigin(double x, double y) override;
  void Clear() override;
  void GetTextExtent(const std::string &text, double *w, double *h) override;

  // The toolkit's font; its point size is the font's times scale.
  static wxFont ToFont(const FontSpec &font, double scale = 1);

 protected:
  void DoDrawLine(double x1, double y1, double x2, double y2) override;
  void DoDrawDot(double x, double y) override;
  void DoDrawEllipse(double x, double y, double w, double h) override;
  void DoDrawRectangle(double x, double y, double w, double h) override;
  void DoDrawRoundedRectangle(double x, double y, double w, double h, double r) override;
  void DoDrawText(const std::string &text, double x, double y) override;

 private:
  wxDC &dc;
  double units_per_point = 1;  // device units per plot unit (SetDeviceOrigin)
  double font_scale = 1;
  wxColour pen_colour = *wxBLACK;
  int pen_width = 1;
};

// Text measured in the toolkit's fonts on the screen, for drawings that
// have no device context of their own (the metafile).
WmfSurface::TextMeasure WxTextMeasure();

#endif  // PLOTTER_UI_WXSURFACE_H
