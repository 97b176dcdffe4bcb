#ifndef PLOTTER_WMFSURFACE_H
#define PLOTTER_WMFSURFACE_H

// WmfSurface: a PlotSurface that records the drawing as a placeable
// Windows metafile ("Save MF"). The toolkit has no metafile device context
// on this platform, so the plotter writes the few records a plot needs.
//
// File layout (little-endian, sizes of records in 16-bit words):
//   placeable header, 22 bytes: key 0x9AC6CDD7, handle 0, the bounds
//     (left, top, right, bottom: the least and greatest x and y drawn),
//     units per inch 96, reserved 0, checksum (the XOR of the ten words
//     before it);
//   metafile header, 18 bytes: type 1, header size 9, version 0x0300, the
//     file's size in words after the placeable header, the number of
//     object slots used, the longest record, 0;
//   records: window origin (the bounds' least corner) and extent, then the
//     drawing in order, then the end record (3 words, function 0).
// Objects (pens, brushes, fonts) take the lowest free slot when created;
// a replaced object is deleted once its successor is selected.
//
// Invariant: coordinates are rounded to the nearest integer and clamped to
// the 16-bit range the records hold.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plotter/surface.h"

// The red, green and blue of a toolkit colour name ("BLUE", "PALE GREEN",
// ...) as the plotter uses them; false for a name it does not know.
bool PlotColourRGB(const std::string &name, unsigned char *r, unsigned char *g, unsigned char *b);

// The record functions the writer uses.
enum WmfFunction : std::uint16_t {
  kWmfEof = 0x0000,
  kWmfSetBkColor = 0x0201,
  kWmfSetBkMode = 0x0102,
  kWmfSetTextColor = 0x0209,
  kWmfSetWindowOrg = 0x020B,
  kWmfSetWindowExt = 0x020C,
  kWmfLineTo = 0x0213,
  kWmfMoveTo = 0x0214,
  kWmfSelectObject = 0x012D,
  kWmfDeleteObject = 0x01F0,
  kWmfEllipse = 0x0418,
  kWmfRectangle = 0x041B,
  kWmfRoundRect = 0x061C,
  kWmfTextOut = 0x0521,
  kWmfCreatePen = 0x02FA,
  kWmfCreateFont = 0x02FB,
  kWmfCreateBrush = 0x02FC,
};

class WmfSurface : public PlotSurface {
 public:
  // Measures text in a font; without one, text is estimated from its size.
  using TextMeasure =
      std::function<void(const FontSpec &font, const std::string &text, double *w, double *h)>;
  explicit WmfSurface(TextMeasure measure = nullptr);

  void SetPen(const std::string &colour, int width) override;
  void SetBrush(const std::string &colour, bool solid) override;
  void SetFont(const FontSpec &font) override;
  void SetTextForeground(const std::string &colour) override;
  void SetBackground(const std::string &colour) override;
  void SetTransparentBackgroundMode() override;
  // Shifts everything drawn afterwards.
  void SetDeviceOrigin(double x, double y) override;
  // A metafile starts empty; clearing records nothing.
  void Clear() override {}
  void GetTextExtent(const std::string &text, double *w, double *h) override;

  // The whole file.
  std::string Bytes() const;
  // Writes the file; false with the reason in *error.
  bool Save(const char *path, std::string *error) const;

 protected:
  void DoDrawLine(double x1, double y1, double x2, double y2) override;
  void DoDrawDot(double x, double y) override;
  void DoDrawEllipse(double x, double y, double w, double h) override;
  void DoDrawRectangle(double x, double y, double w, double h) override;
  void DoDrawRoundedRectangle(double x, double y, double w, double h, double r) override;
  void DoDrawText(const std::string &text, double x, double y) override;

 private:
  // One record: its function and parameter words.
  void Record(WmfFunction f, const std::vector<std::uint16_t> &params);
  std::int16_t X(double x) const;
  std::int16_t Y(double y) const;
  // Creates an object by the record, selects it and deletes the object it
  // replaces (slot *current, -1 for none); *current becomes the new slot.
  void Replace(WmfFunction create, const std::vector<std::uint16_t> &params, int *current);
  int NewSlot();
  void FreeSlot(int slot);
  static std::uint16_t Colour(const std::string &name, std::uint16_t *high);

  TextMeasure measure;
  FontSpec font;
  std::string pen_colour = "BLACK";
  int pen_width = 1;
  double origin_x = 0, origin_y = 0;
  int pen = -1, brush = -1, font_slot = -1;
  std::vector<bool> slots;  // in use
  std::vector<std::uint16_t> body;  // the drawing's records
  std::uint32_t longest = 3;        // the end record's size
};

#endif  // PLOTTER_WMFSURFACE_H
