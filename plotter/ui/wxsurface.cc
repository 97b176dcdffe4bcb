#include "plotter/ui/wxsurface.h"

#include <cmath>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

namespace {
int R(double v) { return static_cast<int>(std::lround(std::isfinite(v) ? v : 0.0)); }
wxColour Named(const std::string &name) {
  const wxColour c = wxTheColourDatabase->Find(name);
  return c.IsOk() ? c : *wxBLACK;
}
}  // namespace

// The toolkit's PostScript output sets a font of n points as n pixels of
// a screen of this many pixels to the inch (8 points become 10.67 of its
// units), so fonts for paper are made smaller by 72 / 96.
constexpr double kPostScriptFontPixelsPerInch = 96;

double WxSurface::UsePoints() {
  const int res = dc.GetResolution();
  units_per_point = res > 0 ? res / 72.0 : 1;
  dc.SetUserScale(units_per_point, units_per_point);
  font_scale = 72 / kPostScriptFontPixelsPerInch;
  return units_per_point;
}

wxFont WxSurface::ToFont(const FontSpec &f, double scale) {
  static const wxFontFamily families[] = {wxFONTFAMILY_SWISS, wxFONTFAMILY_ROMAN,
                                          wxFONTFAMILY_DECORATIVE, wxFONTFAMILY_MODERN,
                                          wxFONTFAMILY_SCRIPT};
  static const wxFontStyle styles[] = {wxFONTSTYLE_NORMAL, wxFONTSTYLE_ITALIC, wxFONTSTYLE_SLANT};
  static const wxFontWeight weights[] = {wxFONTWEIGHT_NORMAL, wxFONTWEIGHT_LIGHT,
                                         wxFONTWEIGHT_BOLD};
  auto pick = [](int v, int n) { return v >= 0 && v < n ? v : 0; };
  wxFont font(f.size, families[pick(f.family, 5)], styles[pick(f.style, 3)],
              weights[pick(f.weight, 3)], f.underline);
  if (scale != 1) font.SetFractionalPointSize(f.size * scale);
  return font;
}

void WxSurface::SetPen(const std::string &colour, int width) {
  pen_colour = Named(colour);
  pen_width = width;
  dc.SetPen(*wxThePenList->FindOrCreatePen(pen_colour, width, wxPENSTYLE_SOLID));
}

void WxSurface::SetBrush(const std::string &colour, bool solid) {
  dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(
      Named(colour), solid ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT));
}

void WxSurface::SetFont(const FontSpec &font) { dc.SetFont(ToFont(font, font_scale)); }
void WxSurface::SetTextForeground(const std::string &colour) {
  dc.SetTextForeground(Named(colour));
}
void WxSurface::SetBackground(const std::string &colour) {
  dc.SetBackground(*wxTheBrushList->FindOrCreateBrush(Named(colour), wxBRUSHSTYLE_SOLID));
}
void WxSurface::SetTransparentBackgroundMode() { dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT); }
void WxSurface::SetDeviceOrigin(double x, double y) {
  dc.SetDeviceOrigin(R(x * units_per_point), R(y * units_per_point));
}
void WxSurface::Clear() { dc.Clear(); }

void WxSurface::GetTextExtent(const std::string &text, double *w, double *h) {
  wxCoord tw = 0, th = 0;
  dc.GetTextExtent(wxString::FromUTF8(text), &tw, &th);
  *w = tw;
  *h = th;
}

void WxSurface::DoDrawLine(double x1, double y1, double x2, double y2) {
  dc.DrawLine(R(x1), R(y1), R(x2), R(y2));
}

void WxSurface::DoDrawDot(double x, double y) {
  // A filled square of the pen's width: a single point of a wide pen shows
  // one pixel, or none, under GTK. It is filled without an outline, since
  // an outline of one pixel centred on the square's edges smears a narrow
  // dot over its neighbours under an antialiasing toolkit.
  const wxBrush old_brush = dc.GetBrush();
  const wxPen old_pen = dc.GetPen();
  dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(pen_colour, wxBRUSHSTYLE_SOLID));
  dc.SetPen(*wxTRANSPARENT_PEN);
  const int w = pen_width < 1 ? 1 : pen_width;
  dc.DrawRectangle(R(x) - w / 2, R(y) - w / 2, w, w);
  dc.SetPen(old_pen);
  dc.SetBrush(old_brush);
}

void WxSurface::DoDrawEllipse(double x, double y, double w, double h) {
  dc.DrawEllipse(R(x), R(y), R(w), R(h));
}
void WxSurface::DoDrawRectangle(double x, double y, double w, double h) {
  dc.DrawRectangle(R(x), R(y), R(w), R(h));
}
void WxSurface::DoDrawRoundedRectangle(double x, double y, double w, double h, double r) {
  dc.DrawRoundedRectangle(R(x), R(y), R(w), R(h), r);
}
void WxSurface::DoDrawText(const std::string &text, double x, double y) {
  dc.DrawText(wxString::FromUTF8(text), R(x), R(y));
}

WmfSurface::TextMeasure WxTextMeasure() {
  return [](const FontSpec &font, const std::string &text, double *w, double *h) {
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(WxSurface::ToFont(font));
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(wxString::FromUTF8(text), &tw, &th);
    *w = tw;
    *h = th;
  };
}
