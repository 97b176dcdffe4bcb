#ifndef PLOTTER_SURFACE_H
#define PLOTTER_SURFACE_H

// PlotSurface: what the axes, the canvas passes and the markers draw on.
// Adapters put it over a window device context (screen, memory bitmap,
// printer, PostScript) or a metafile writer; tests record the calls.
//
// Coordinates are device units, y growing downwards. The surface tracks the
// extent of everything drawn (the metafile's bounds, the clipboard bitmap's
// size). A dot is a small filled square of the pen's width, since a single
// point of a wide pen shows one pixel, or none, on some toolkits.

#include <string>

// Fonts in the toolkit's terms, without the toolkit.
enum PlotFontFamily { kFontSwiss, kFontRoman, kFontDecorative, kFontModern, kFontScript };
enum PlotFontStyle { kStyleNormal, kStyleItalic, kStyleSlant };
enum PlotFontWeight { kWeightNormal, kWeightLight, kWeightBold };

struct FontSpec {
  int size;
  int family;  // PlotFontFamily
  int style;   // PlotFontStyle
  int weight;  // PlotFontWeight
  bool underline;
  bool operator==(const FontSpec &f) const {
    return size == f.size && family == f.family && style == f.style && weight == f.weight &&
           underline == f.underline;
  }
};

// The shared fonts of the plotter: axis numbers, the game-matrix display
// and the triangle labels.
constexpr FontSpec kAxisFont{8, kFontSwiss, kStyleNormal, kWeightNormal, false};
constexpr FontSpec kMatrixFont{14, kFontSwiss, kStyleNormal, kWeightNormal, false};
constexpr FontSpec kTriangleLabelFont{8, kFontSwiss, kStyleNormal, kWeightNormal, false};

class PlotSurface {
 public:
  virtual ~PlotSurface() = default;

  // A solid pen of the named toolkit colour ("BLACK", "BLUE", ...).
  virtual void SetPen(const std::string &colour, int width) = 0;
  // A solid brush of the colour, or a transparent one (hollow shapes).
  virtual void SetBrush(const std::string &colour, bool solid) = 0;
  virtual void SetFont(const FontSpec &font) = 0;
  virtual void SetTextForeground(const std::string &colour) = 0;
  virtual void SetBackground(const std::string &colour) = 0;
  virtual void SetTransparentBackgroundMode() = 0;
  virtual void SetDeviceOrigin(double x, double y) = 0;
  virtual void Clear() = 0;
  // Width and height of the text in the current font.
  virtual void GetTextExtent(const std::string &text, double *w, double *h) = 0;

  void DrawLine(double x1, double y1, double x2, double y2) {
    Note(x1, y1);
    Note(x2, y2);
    DoDrawLine(x1, y1, x2, y2);
  }
  void DrawDot(double x, double y) {
    Note(x, y);
    DoDrawDot(x, y);
  }
  void DrawEllipse(double x, double y, double w, double h) {
    Note(x, y);
    Note(x + w, y + h);
    DoDrawEllipse(x, y, w, h);
  }
  void DrawRectangle(double x, double y, double w, double h) {
    Note(x, y);
    Note(x + w, y + h);
    DoDrawRectangle(x, y, w, h);
  }
  void DrawRoundedRectangle(double x, double y, double w, double h, double radius) {
    Note(x, y);
    Note(x + w, y + h);
    DoDrawRoundedRectangle(x, y, w, h, radius);
  }
  void DrawText(const std::string &text, double x, double y) {
    double w = 0, h = 0;
    GetTextExtent(text, &w, &h);
    Note(x, y);
    Note(x + w, y + h);
    DoDrawText(text, x, y);
  }

  // The extent of everything drawn so far; false when nothing was.
  bool DrawnExtent(double *min_x, double *min_y, double *max_x, double *max_y) const {
    if (!drawn) return false;
    *min_x = lo_x;
    *min_y = lo_y;
    *max_x = hi_x;
    *max_y = hi_y;
    return true;
  }

 protected:
  virtual void DoDrawLine(double x1, double y1, double x2, double y2) = 0;
  virtual void DoDrawDot(double x, double y) = 0;
  virtual void DoDrawEllipse(double x, double y, double w, double h) = 0;
  virtual void DoDrawRectangle(double x, double y, double w, double h) = 0;
  virtual void DoDrawRoundedRectangle(double x, double y, double w, double h, double r) = 0;
  virtual void DoDrawText(const std::string &text, double x, double y) = 0;

 private:
  void Note(double x, double y) {
    if (!drawn) {
      lo_x = hi_x = x;
      lo_y = hi_y = y;
      drawn = true;
      return;
    }
    if (x < lo_x) lo_x = x;
    if (x > hi_x) hi_x = x;
    if (y < lo_y) lo_y = y;
    if (y > hi_y) hi_y = y;
  }

  bool drawn = false;
  double lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
};

// Where plot checks and commands report their message boxes (title and
// text, with an OK button). The windows show them; tests record them.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Message(const std::string &text, const std::string &title) = 0;
};

#endif  // PLOTTER_SURFACE_H
