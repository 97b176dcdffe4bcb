// The placeable-metafile writer: its header (key, bounds, checksum), the
// records of a small drawing read back, a whole plot, and ImageMagick's
// metafile reader as an independent oracle.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/quvcanvs.h"
#include "plotter/wmfsurface.h"

namespace {

using plottest::Fixture;
using plottest::ScratchDir;

struct WmfRecord {
  std::uint16_t function;
  std::vector<std::int16_t> params;
};

struct WmfFile {
  std::uint32_t key = 0;
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint16_t inch = 0, checksum = 0, computed = 0;
  std::uint16_t type = 0, header_words = 0, version = 0, objects = 0;
  std::uint32_t words = 0, longest = 0;
  std::vector<WmfRecord> records;
  bool well_formed = false;
};

std::uint16_t W16(const std::string &b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Reads a file as any metafile reader would: the headers, then the records
// by their sizes up to the end record, which must end the file exactly.
WmfFile Parse(const std::string &b) {
  WmfFile f;
  if (b.size() < 40) return f;
  f.key = W16(b, 0) | (static_cast<std::uint32_t>(W16(b, 2)) << 16);
  f.left = static_cast<std::int16_t>(W16(b, 6));
  f.top = static_cast<std::int16_t>(W16(b, 8));
  f.right = static_cast<std::int16_t>(W16(b, 10));
  f.bottom = static_cast<std::int16_t>(W16(b, 12));
  f.inch = W16(b, 14);
  f.checksum = W16(b, 20);
  for (std::size_t i = 0; i < 20; i += 2) f.computed ^= W16(b, i);
  f.type = W16(b, 22);
  f.header_words = W16(b, 24);
  f.version = W16(b, 26);
  f.words = W16(b, 28) | (static_cast<std::uint32_t>(W16(b, 30)) << 16);
  f.objects = W16(b, 32);
  f.longest = W16(b, 34) | (static_cast<std::uint32_t>(W16(b, 36)) << 16);
  std::size_t at = 40;
  std::uint32_t longest = 0;
  while (at + 6 <= b.size()) {
    const std::uint32_t size = W16(b, at) | (static_cast<std::uint32_t>(W16(b, at + 2)) << 16);
    if (size < 3 || at + 2 * size > b.size()) return f;
    if (size > longest) longest = size;
    WmfRecord r;
    r.function = W16(b, at + 4);
    for (std::uint32_t i = 3; i < size; i++) {
      r.params.push_back(static_cast<std::int16_t>(W16(b, at + 2 * i)));
    }
    at += 2 * size;
    f.records.push_back(r);
    if (r.function == kWmfEof) {
      f.well_formed = at == b.size() && size == 3 && (b.size() - 22) / 2 == f.words &&
                      longest == f.longest;
      return f;
    }
  }
  return f;
}

std::vector<WmfRecord> Of(const WmfFile &f, std::uint16_t function) {
  std::vector<WmfRecord> out;
  for (const WmfRecord &r : f.records) {
    if (r.function == function) out.push_back(r);
  }
  return out;
}

TEST(WmfSurface, HeaderAndRecordsOfASmallDrawing) {
  WmfSurface s;
  s.SetPen("RED", 3);
  s.DrawLine(10, 20, 110, 20);
  s.SetBrush("BLACK", false);
  s.DrawRoundedRectangle(15, 25, 50, 30, 20);
  s.DrawText("abc", 40, 60);
  s.SetPen("BLUE", 1);
  s.DrawDot(5.4, 7.6);
  const WmfFile f = Parse(s.Bytes());
  ASSERT_TRUE(f.well_formed);
  EXPECT_EQ(f.key, 0x9AC6CDD7u);
  EXPECT_EQ(f.checksum, f.computed);
  EXPECT_EQ(f.inch, 96);
  EXPECT_EQ(f.type, 1);
  EXPECT_EQ(f.header_words, 9);
  EXPECT_EQ(f.version, 0x0300);
  double x0, y0, x1, y1;
  ASSERT_TRUE(s.DrawnExtent(&x0, &y0, &x1, &y1));
  EXPECT_EQ(f.left, 5);
  EXPECT_EQ(f.top, 8);
  EXPECT_EQ(f.right, 110);
  EXPECT_EQ(f.bottom, static_cast<std::int16_t>(y1 + 0.5));  // the text's foot

  ASSERT_GE(f.records.size(), 2u);
  EXPECT_EQ(f.records[0].function, kWmfSetWindowOrg);
  EXPECT_EQ(f.records[0].params, (std::vector<std::int16_t>{8, 5}));
  EXPECT_EQ(f.records[1].function, kWmfSetWindowExt);
  EXPECT_EQ(f.records[1].params, (std::vector<std::int16_t>{static_cast<std::int16_t>(f.bottom - 8), 105}));
  const std::vector<WmfRecord> pens = Of(f, kWmfCreatePen);
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0].params, (std::vector<std::int16_t>{0, 3, 0, 255, 0}));  // solid red, 3 wide
  EXPECT_EQ(pens[1].params, (std::vector<std::int16_t>{0, 1, 0, 0, 255}));
  EXPECT_EQ(Of(f, kWmfMoveTo)[0].params, (std::vector<std::int16_t>{20, 10}));
  EXPECT_EQ(Of(f, kWmfLineTo)[0].params, (std::vector<std::int16_t>{20, 110}));
  EXPECT_EQ(Of(f, kWmfRoundRect)[0].params, (std::vector<std::int16_t>{40, 40, 55, 65, 25, 15}));
  const WmfRecord text = Of(f, kWmfTextOut)[0];
  EXPECT_EQ(text.params, (std::vector<std::int16_t>{3, 'a' | ('b' << 8), 'c', 60, 40}));
  // The dot: a 1 x 1 square at the rounded point in a blue brush.
  EXPECT_EQ(Of(f, kWmfRectangle)[0].params, (std::vector<std::int16_t>{9, 6, 8, 5}));
  const std::vector<WmfRecord> brushes = Of(f, kWmfCreateBrush);
  ASSERT_EQ(brushes.size(), 2u);
  EXPECT_EQ(brushes[0].params[0], 1);  // hollow
  EXPECT_EQ(brushes[1].params, (std::vector<std::int16_t>{0, 0, 255, 0}));
  // Objects: a pen and a brush live at once, the dot's brush a third;
  // every replaced object is deleted.
  EXPECT_EQ(f.objects, 3);
  EXPECT_EQ(Of(f, kWmfDeleteObject).size(), 2u);
}

TEST(WmfSurface, CoordinatesAreClampedAndTheOriginShifts) {
  WmfSurface s;
  s.SetDeviceOrigin(100, 50);
  s.DrawLine(-1e9, 0, 1e9, 0);
  const WmfFile f = Parse(s.Bytes());
  ASSERT_TRUE(f.well_formed);
  EXPECT_EQ(Of(f, kWmfMoveTo)[0].params, (std::vector<std::int16_t>{50, -32768}));
  EXPECT_EQ(Of(f, kWmfLineTo)[0].params, (std::vector<std::int16_t>{50, 32767}));
  EXPECT_EQ(f.checksum, f.computed);
}

TEST(WmfSurface, SaveRefusesAPathThatCannotBeCreated) {
  WmfSurface s;
  std::string error;
  EXPECT_FALSE(s.Save("/no/such/dir/x.wmf", &error));
  EXPECT_EQ(error, "The metafile /no/such/dir/x.wmf could not be created");
}

// Runs a command; its standard output, or "FAILED" when it did not run.
std::string Shell(const std::string &command) {
  std::FILE *p = popen(command.c_str(), "r");
  if (!p) return "FAILED";
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return pclose(p) == 0 ? out : "FAILED";
}

// A whole plot as a metafile, read back by ImageMagick (through libwmf):
// it renders, and holds the blue of the first branch and the black axes.
TEST(WmfSurface, APlotRendersInAnIndependentReader) {
  ASSERT_EQ(Shell("command -v convert >/dev/null && echo yes"), "yes\n")
      << "ImageMagick's convert is missing (package imagemagick)";
  ScratchDir dir;
  PlotModel model(Fixture("canvas_2x2.out").c_str());
  ASSERT_TRUE(model.IsValid());
  WmfSurface s;
  model.Redraw(s, kTargetMetafile, 480, 480);
  const std::string path = dir / "plot.wmf";
  std::string error;
  ASSERT_TRUE(s.Save(path.c_str(), &error)) << error;
  const WmfFile f = Parse(plottest::ReadFile(path));
  ASSERT_TRUE(f.well_formed);
  EXPECT_EQ(f.checksum, f.computed);
  EXPECT_FALSE(Of(f, kWmfSetBkMode).empty());  // the metafile target's transparent mode
  const std::string png = dir / "plot.png";
  ASSERT_NE(Shell("convert '" + path + "' '" + png + "' 2>&1"), "FAILED");
  // Blue pixels stay blue when all others turn black; black pixels turn
  // white when all others turn white and the picture is negated.
  EXPECT_EQ(Shell("convert '" + png +
                "' -fill black +opaque 'rgb(0,0,255)' -format '%[fx:maxima>0?1:0]' info:"),
            "1");
  EXPECT_EQ(Shell("convert '" + png +
                "' -fill white +opaque 'rgb(0,0,0)' -negate -format '%[fx:maxima>0?1:0]' info:"),
            "1");
}

}  // namespace
