/*
 * Stands in for a real drawing surface and message window so that tests can compare output as
 * plain strings. Each recorded call is appended to one list in the order made, and Only and
 * DrawnIn filter that list afterwards. Pen changes and drawing calls share the list, which is what
 * lets DrawnIn work out the colour of a shape. Nothing empties the list, Clear included, so a new
 * object is needed for a separate picture.
 */
#ifndef TESTS_PLOTTER_RECORDING_SURFACE_H
#define TESTS_PLOTTER_RECORDING_SURFACE_H

// A PlotSurface that lists every call with its arguments, one text per
// call ("line 30 270 770 270", "text  0.01 15 575", "pen BLUE 1"), and a
// message sink that records its messages. Text extents are 6 units per
// character by 10.

#include <cstdio>
#include <string>
#include <vector>

#include "plotter/surface.h"

namespace plottest {

// %g keeps six significant digits and drops trailing zeros: 570.0 becomes "570" and 1.0 / 3
// becomes "0.333333".
inline std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

class RecordingSurface : public PlotSurface {
 public:
  std::vector<std::string> calls;
  std::string pen_colour = "BLACK";
  int pen_width = 1;

  void SetPen(const std::string &colour, int width) override {
    pen_colour = colour;
    pen_width = width;
    calls.push_back("pen " + colour + " " + Num(width));
  }
  void SetBrush(const std::string &colour, bool solid) override {
    calls.push_back("brush " + colour + (solid ? " solid" : " transparent"));
  }
  void SetFont(const FontSpec &f) override {
    calls.push_back("font " + Num(f.size) + " " + Num(f.family) + " " + Num(f.style) + " " +
                    Num(f.weight));
  }
  void SetTextForeground(const std::string &colour) override { calls.push_back("textfg " + colour); }
  void SetBackground(const std::string &colour) override { calls.push_back("background " + colour); }
  void SetTransparentBackgroundMode() override { calls.push_back("bgmode transparent"); }
  void SetDeviceOrigin(double x, double y) override {
    calls.push_back("origin " + Num(x) + " " + Num(y));
  }
  void Clear() override { calls.push_back("clear"); }
  // Not recorded. The fixed size keeps layouts independent of installed fonts: "-0.50" measures 30
  // by 10.
  void GetTextExtent(const std::string &text, double *w, double *h) override {
    *w = 6.0 * static_cast<double>(text.size());
    *h = 10;
  }

  // The calls that begin with prefix.
  std::vector<std::string> Only(const std::string &prefix) const {
    // The prefix should end in a space where names overlap, as "text" also begins "textfg".
    std::vector<std::string> out;
    for (const auto &c : calls) {
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    }
    return out;
  }
  // The drawing calls ("dot", "line", ...) made with the given pen colour.
  std::vector<std::string> DrawnIn(const std::string &colour, const std::string &what) const {
    std::vector<std::string> out;
    // Starts with the same colour as pen_colour, for shapes drawn before the first SetPen.
    std::string pen = "BLACK";
    for (const auto &c : calls) {
      // Cuts at the last space to drop the width: "pen GREEN 1" gives "GREEN".
      if (c.compare(0, 4, "pen ") == 0) pen = c.substr(4, c.rfind(' ') - 4);
      if (pen == colour && c.compare(0, what.size(), what) == 0) out.push_back(c);
    }
    return out;
  }

 protected:
  void DoDrawLine(double x1, double y1, double x2, double y2) override {
    calls.push_back("line " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2));
  }
  void DoDrawDot(double x, double y) override {
    calls.push_back("dot " + Num(x) + " " + Num(y));
  }
  void DoDrawEllipse(double x, double y, double w, double h) override {
    calls.push_back("ellipse " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
  }
  void DoDrawRectangle(double x, double y, double w, double h) override {
    calls.push_back("rect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
  }
  void DoDrawRoundedRectangle(double x, double y, double w, double h, double r) override {
    calls.push_back("rrect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Num(r));
  }
  // The text may hold spaces itself, so the coordinates are the last two words of the entry.
  void DoDrawText(const std::string &text, double x, double y) override {
    calls.push_back("text " + text + " " + Num(x) + " " + Num(y));
  }
};

struct RecordingSink : MessageSink {
  std::vector<std::string> messages;
  void Message(const std::string &text, const std::string &title) override {
    // Title first, as in "Message: These data files do not...".
    messages.push_back(title + ": " + text);
  }
};

}  // namespace plottest

#endif  // TESTS_PLOTTER_RECORDING_SURFACE_H
