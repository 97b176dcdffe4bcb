/*
 * Turns plot drawing calls into the 16-bit words of metafile records and wraps them into a
 * complete file. Drawing calls convert their coordinates to words and hand them to Record, which
 * appends to one growing body. Pens, brushes and fonts pass through Replace, which keeps a slot
 * table in step with the objects a player would hold while reading the records in order. Bounds,
 * sizes and checksum are known only once the drawing is finished, so Bytes builds the headers and
 * window records around the body, and Save writes that result to disk.
 */
#include "plotter/wmfsurface.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
struct NamedColour {
  const char *name;
  unsigned char r, g, b;
};
// The toolkit's values of the names the plotter draws with.
constexpr NamedColour kColours[] = {
    {"RED", 255, 0, 0},         {"BLUE", 0, 0, 255},          {"GREEN", 0, 255, 0},
    {"CYAN", 0, 255, 255},      {"VIOLET", 79, 47, 79},       {"MAGENTA", 255, 0, 255},
    {"ORANGE", 204, 50, 50},    {"PURPLE", 176, 0, 255},      {"PALE GREEN", 143, 188, 143},
    {"BROWN", 165, 42, 42},     {"BLACK", 0, 0, 0},           {"WHITE", 255, 255, 255},
};

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::uint16_t kUnitsPerInch = 96;

// Keeps the two's complement bit pattern of a negative value: -1 becomes 0xFFFF and -16 becomes
// 0xFFF0.
std::uint16_t Word(std::int16_t v) { return static_cast<std::uint16_t>(v); }

std::int16_t Clamp16(double v) {
  // A NaN fails both range tests below and would reach the cast, whose result is then undefined,
  // so every non-finite value becomes 0 here.
  if (!std::isfinite(v)) return 0;
  // Rounding comes before the range tests, so the cast sees only whole numbers that fit. In the
  // default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  if (r < -32768) return -32768;
  if (r > 32767) return 32767;
  return static_cast<std::int16_t>(r);
}

// Shifts and masks put the low byte first whatever the host's byte order: 0x0300 is written as 00
// 03.
void PutWord(std::string &out, std::uint16_t w) {
  out.push_back(static_cast<char>(w & 0xff));
  out.push_back(static_cast<char>(w >> 8));
}

// Font point sizes as device units at 96 per inch.
double FontPixels(const FontSpec &f) { return f.size * 96.0 / 72.0; }
}  // namespace

// The match is exact, including case and spaces. The outputs are written only on a match, so a
// caller can preset them with a default, as Colour does with black.
bool PlotColourRGB(const std::string &name, unsigned char *r, unsigned char *g,
                   unsigned char *b) {
  for (const NamedColour &c : kColours) {
    if (name == c.name) {
      *r = c.r;
      *g = c.g;
      *b = c.b;
      return true;
    }
  }
  return false;
}

WmfSurface::WmfSurface(TextMeasure text_measure)
    : measure(std::move(text_measure)), font(kAxisFont) {}

// Splits a colour into the two words of a record, red in the low byte of the first, green in its
// high byte, blue alone in *high. ORANGE (204, 50, 50) returns 0x32CC with *high 0x0032.
std::uint16_t WmfSurface::Colour(const std::string &name, std::uint16_t *high) {
  unsigned char r = 0, g = 0, b = 0;
  PlotColourRGB(name, &r, &g, &b);  // an unknown name draws black
  *high = b;
  return static_cast<std::uint16_t>(r | (g << 8));
}

std::int16_t WmfSurface::X(double x) const { return Clamp16(x + origin_x); }
std::int16_t WmfSurface::Y(double y) const { return Clamp16(y + origin_y); }

void WmfSurface::Record(WmfFunction f, const std::vector<std::uint16_t> &params) {
  // A record's size counts its own three leading words, two for the size and one for the function,
  // so two parameters make a record of 5 words.
  const std::uint32_t size = 3 + static_cast<std::uint32_t>(params.size());
  body.push_back(static_cast<std::uint16_t>(size & 0xffff));
  body.push_back(static_cast<std::uint16_t>(size >> 16));
  body.push_back(f);
  body.insert(body.end(), params.begin(), params.end());
  if (size > longest) longest = size;
}

// Records name objects only by slot number, so this choice must match the one a player makes when
// it meets the create record. With pen, brush and font in slots 0, 1 and 2, a new pen takes 3 and
// frees 0, and the pen after that takes 0 again. The table never shrinks, so its size is the
// greatest number of slots needed at once.
int WmfSurface::NewSlot() {
  for (std::size_t i = 0; i < slots.size(); i++) {
    if (!slots[i]) {
      slots[i] = true;
      return static_cast<int>(i);
    }
  }
  slots.push_back(true);
  return static_cast<int>(slots.size()) - 1;
}

void WmfSurface::FreeSlot(int slot) { slots[static_cast<std::size_t>(slot)] = false; }

// NewSlot is called once per create record and FreeSlot once per delete record, in the order of
// the records; any other order would shift the numbers of later objects.
void WmfSurface::Replace(WmfFunction create, const std::vector<std::uint16_t> &params,
                         int *current) {
  Record(create, params);
  const int slot = NewSlot();
  Record(kWmfSelectObject, {static_cast<std::uint16_t>(slot)});
  // The old object goes last because a selected object must not be deleted; the select record
  // above has just released it.
  if (*current >= 0) {
    Record(kWmfDeleteObject, {static_cast<std::uint16_t>(*current)});
    FreeSlot(*current);
  }
  *current = slot;
}

void WmfSurface::SetPen(const std::string &colour, int width) {
  // The colour and width are kept as well as recorded, because DoDrawDot builds its square from
  // them.
  pen_colour = colour;
  pen_width = width;
  std::uint16_t high = 0;
  const std::uint16_t low = Colour(colour, &high);
  // Style 0 (solid), the width as a point (x, y), the colour.
  Replace(kWmfCreatePen, {0, Word(Clamp16(width)), 0, low, high}, &pen);
}

void WmfSurface::SetBrush(const std::string &colour, bool solid) {
  std::uint16_t high = 0;
  const std::uint16_t low = Colour(colour, &high);
  // Style 0 solid or 1 hollow, the colour, no hatch.
  Replace(kWmfCreateBrush, {static_cast<std::uint16_t>(solid ? 0 : 1), low, high, 0}, &brush);
}

void WmfSurface::SetFont(const FontSpec &f) {
  font = f;
  static const char *const faces[] = {"Arial", "Times New Roman", "Arial", "Courier New",
                                      "Script"};
  static const std::uint8_t families[] = {0x20, 0x10, 0x50, 0x30, 0x40};
  static const std::uint16_t weights[] = {400, 300, 700};
  // A family or weight outside its table falls back to entry 0, Arial or weight 400, so the
  // lookups below stay in bounds.
  const int family = f.family >= 0 && f.family < 5 ? f.family : 0;
  const int weight = f.weight >= 0 && f.weight < 3 ? f.weight : 0;
  std::vector<std::uint16_t> p;
  // A 12 point font is 12 * 96 / 72 = 16 units high and is stored as -16.
  p.push_back(Word(Clamp16(-FontPixels(f))));  // a negative height is the character height
  p.push_back(0);                              // width: the font's own
  p.push_back(0);                              // escapement
  p.push_back(0);                              // orientation
  p.push_back(weights[weight]);
  p.push_back(static_cast<std::uint16_t>((f.style != kStyleNormal ? 1 : 0) |
                                         ((f.underline ? 1 : 0) << 8)));
  p.push_back(0);  // no strike-out, the ANSI character set
  p.push_back(0);  // default output and clipping precision
  p.push_back(static_cast<std::uint16_t>(families[family] << 8));  // quality 0, family
  // The face name fills a fixed 32 bytes. The array starts zeroed and at most 31 characters are
  // copied, so a terminating zero remains. The 16 words it makes follow 9 others, giving a record
  // of 28 words.
  char face[32] = {};
  std::strncpy(face, faces[family], sizeof face - 1);
  for (std::size_t i = 0; i < sizeof face; i += 2) {
    p.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(face[i]) |
                                           (static_cast<unsigned char>(face[i + 1]) << 8)));
  }
  Replace(kWmfCreateFont, p, &font_slot);
}

void WmfSurface::SetTextForeground(const std::string &colour) {
  std::uint16_t high = 0;
  const std::uint16_t low = Colour(colour, &high);
  Record(kWmfSetTextColor, {low, high});
}

void WmfSurface::SetBackground(const std::string &colour) {
  std::uint16_t high = 0;
  const std::uint16_t low = Colour(colour, &high);
  Record(kWmfSetBkColor, {low, high});
}

void WmfSurface::SetTransparentBackgroundMode() { Record(kWmfSetBkMode, {1, 0}); }

void WmfSurface::SetDeviceOrigin(double x, double y) {
  origin_x = x;
  origin_y = y;
}

// Uses the font of the last SetFont, or the axis font set by the constructor before any such call.
void WmfSurface::GetTextExtent(const std::string &text, double *w, double *h) {
  if (measure) {
    measure(font, text, w, h);
    return;
  }
  // The estimate takes each byte as 0.6 of the font height wide and a line as 1.2 high: four
  // characters at 12 points measure 38.4 by 19.2.
  const double px = FontPixels(font);
  *w = 0.6 * px * static_cast<double>(text.size());
  *h = 1.2 * px;
}

void WmfSurface::DoDrawLine(double x1, double y1, double x2, double y2) {
  // Metafile parameters run in reverse of the usual argument order, so y comes before x here and
  // bottom, right, top, left in the shapes below. The line starts from the position this record
  // sets.
  Record(kWmfMoveTo, {Word(Y(y1)), Word(X(x1))});
  Record(kWmfLineTo, {Word(Y(y2)), Word(X(x2))});
}

void WmfSurface::DoDrawDot(double x, double y) {
  // A filled square of the pen's width, in a brush of the pen's colour
  // that gives way to the brush selected before.
  std::uint16_t high = 0;
  const std::uint16_t low = Colour(pen_colour, &high);
  Record(kWmfCreateBrush, {0, low, high, 0});
  const int dot = NewSlot();
  Record(kWmfSelectObject, {static_cast<std::uint16_t>(dot)});
  // A pen width of 0 or less still gives a dot one unit wide.
  const int w = pen_width < 1 ? 1 : pen_width;
  // The centre is rounded first and the half width is an integer division, so the sides are whole
  // numbers before the origin is added. A width of 3 at x = 10 spans 9 to 12.
  const double left = std::nearbyint(x) - w / 2, top = std::nearbyint(y) - w / 2;
  Record(kWmfRectangle, {Word(Y(top + w)), Word(X(left + w)), Word(Y(top)), Word(X(left))});
  // Without an earlier SetBrush there is no slot to select back. The dot's slot then becomes the
  // current brush, and the next SetBrush deletes it through Replace.
  if (brush < 0) {
    brush = dot;  // nothing to give way to: it stays the brush
    return;
  }
  Record(kWmfSelectObject, {static_cast<std::uint16_t>(brush)});
  Record(kWmfDeleteObject, {static_cast<std::uint16_t>(dot)});
  FreeSlot(dot);
}

void WmfSurface::DoDrawEllipse(double x, double y, double w, double h) {
  Record(kWmfEllipse, {Word(Y(y + h)), Word(X(x + w)), Word(Y(y)), Word(X(x))});
}

void WmfSurface::DoDrawRectangle(double x, double y, double w, double h) {
  Record(kWmfRectangle, {Word(Y(y + h)), Word(X(x + w)), Word(Y(y)), Word(X(x))});
}

void WmfSurface::DoDrawRoundedRectangle(double x, double y, double w, double h, double r) {
  // The corners are ellipses of 2r by 2r.
  const std::uint16_t d = Word(Clamp16(2 * r));
  Record(kWmfRoundRect, {d, d, Word(Y(y + h)), Word(X(x + w)), Word(Y(y)), Word(X(x))});
}

void WmfSurface::DoDrawText(const std::string &text, double x, double y) {
  // The length is a signed 16-bit field, so longer text is cut at 32767 bytes.
  const std::size_t n = text.size() > 32767 ? 32767 : text.size();
  std::vector<std::uint16_t> p;
  p.push_back(static_cast<std::uint16_t>(n));
  // Characters are packed two to a word, the first in the low byte, and an odd length is padded
  // with a zero byte. "abc" gives the count 3, then the words "ab" and "c" with the zero.
  for (std::size_t i = 0; i < n; i += 2) {
    const unsigned char lo = static_cast<unsigned char>(text[i]);
    const unsigned char hi = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
    p.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  p.push_back(Word(Y(y)));
  p.push_back(Word(X(x)));
  Record(kWmfTextOut, p);
}

std::string WmfSurface::Bytes() const {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  DrawnExtent(&x0, &y0, &x1, &y1);
  // The extent is of the coordinates as drawn; the records hold them
  // shifted by the origin.
  const std::int16_t left = X(x0), top = Y(y0), right = X(x1), bottom = Y(y1);

  std::vector<std::uint16_t> frame;
  // The window records are built apart from the body because they must precede it, though their
  // values depend on the whole drawing. Each is 5 words long.
  auto record = [&frame](WmfFunction f, std::uint16_t a, std::uint16_t b) {
    frame.insert(frame.end(), {5, 0, f, a, b});
  };
  record(kWmfSetWindowOrg, Word(top), Word(left));
  // The difference is taken as int and can reach 65535, so it is clamped again to fit its word.
  record(kWmfSetWindowExt, Word(Clamp16(bottom - top)), Word(Clamp16(right - left)));

  // Counts the 9 header words, the window records, the body and the 3 words of the end record, but
  // not the placeable header. An empty drawing gives 9 + 10 + 0 + 3 = 22.
  const std::uint32_t words = 9 + static_cast<std::uint32_t>(frame.size() + body.size()) + 3;
  std::string out;
  std::vector<std::uint16_t> head = {static_cast<std::uint16_t>(kPlaceableKey & 0xffff),
                                     static_cast<std::uint16_t>(kPlaceableKey >> 16),
                                     0,
                                     Word(left),
                                     Word(top),
                                     Word(right),
                                     Word(bottom),
                                     kUnitsPerInch,
                                     0,
                                     0};
  std::uint16_t checksum = 0;
  // This must run while head holds just the ten words of the placeable header, before the checksum
  // itself and the second header are appended.
  for (std::uint16_t w : head) checksum ^= w;
  head.push_back(checksum);
  // Record never saw the two window records, so their 5 words are taken into account here.
  const std::uint32_t longest_record = longest > 5 ? longest : 5;
  const std::uint16_t objects = static_cast<std::uint16_t>(slots.size());
  head.insert(head.end(), {1, 9, 0x0300, static_cast<std::uint16_t>(words & 0xffff),
                           static_cast<std::uint16_t>(words >> 16), objects,
                           static_cast<std::uint16_t>(longest_record & 0xffff),
                           static_cast<std::uint16_t>(longest_record >> 16), 0});
  for (std::uint16_t w : head) PutWord(out, w);
  for (std::uint16_t w : frame) PutWord(out, w);
  for (std::uint16_t w : body) PutWord(out, w);
  for (std::uint16_t w : {3, 0, 0}) PutWord(out, static_cast<std::uint16_t>(w));
  return out;
}

bool WmfSurface::Save(const char *path, std::string *error) const {
  const std::string bytes = Bytes();
  std::FILE *f = std::fopen(path, "wb");
  if (!f) {
    *error = std::string("The metafile ") + path + " could not be created";
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and the result counts because buffered bytes may
  // reach the disk only at this point.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    *error = std::string("Writing the metafile ") + path + " failed";
    return false;
  }
  return true;
}
