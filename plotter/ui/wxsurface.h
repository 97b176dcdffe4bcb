#ifndef PLOTTER_UI_WXSURFACE_H
#define PLOTTER_UI_WXSURFACE_H

// The PlotSurface over a wxDC: the screen, a memory bitmap, the printer and
// PostScript. Coordinates are rounded to device units.

#include <wx/dc.h>

#include "plotter/surface.h"
#include "plotter/wmfsurface.h"

class WxSurface : public PlotSurface {
 public:
  explicit WxSurface(wxDC &target) : dc(target) {}

  void SetPen(const std::string &colour, int width) override;
  void SetBrush(const std::string &colour, bool solid) override;
  void SetFont(const FontSpec &font) override;
  void SetTextForeground(const std::string &colour) override;
  void SetBackground(const std::string &colour) override;
  void SetTransparentBackgroundMode() override;
  void SetDeviceOrigin(double x, double y) override;
  void Clear() override;
  void GetTextExtent(const std::string &text, double *w, double *h) override;

  static wxFont ToFont(const FontSpec &font);

 protected:
  void DoDrawLine(double x1, double y1, double x2, double y2) override;
  void DoDrawDot(double x, double y) override;
  void DoDrawEllipse(double x, double y, double w, double h) override;
  void DoDrawRectangle(double x, double y, double w, double h) override;
  void DoDrawRoundedRectangle(double x, double y, double w, double h, double r) override;
  void DoDrawText(const std::string &text, double x, double y) override;

 private:
  wxDC &dc;
  wxColour pen_colour = *wxBLACK;
  int pen_width = 1;
};

// Text measured in the toolkit's fonts on the screen, for drawings that
// have no device context of their own (the metafile).
WmfSurface::TextMeasure WxTextMeasure();

#endif  // PLOTTER_UI_WXSURFACE_H
