// Encapsulating the toolkit's PostScript: the header and bounding box.

#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/epsfile.h"

namespace {

using plottest::ReadFile;
using plottest::ScratchDir;
using plottest::WriteFile;

TEST(MakeEncapsulated, HeaderAndBoxInPoints) {
  ScratchDir dir;
  const std::string path = dir / "p.eps";
  WriteFile(path, "%!PS-Adobe-2.0\n%%Creator: x\nshowpage\n");
  std::string error;
  // 600 units to the inch on a page of 7000: x 100..1200 is 12..144 pt,
  // y 600..6000 from the top is 120..768 pt from the bottom.
  ASSERT_TRUE(MakeEncapsulated(path, 100, 600, 1200, 6000, 600, 7000, &error)) << error;
  EXPECT_EQ(ReadFile(path),
            "%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: 11 119 145 769\n%%Creator: x\nshowpage\n");
  // A drawing past the page's edges is boxed within the page.
  WriteFile(path, "%!PS\n");
  ASSERT_TRUE(MakeEncapsulated(path, -50, -50, 100, 8000, 72, 700, &error));
  EXPECT_EQ(ReadFile(path), "%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: 0 0 101 700\n");
}

TEST(MakeEncapsulated, RefusesWhatIsNotPostScript) {
  ScratchDir dir;
  std::string error;
  WriteFile(dir / "x.txt", "hello\n");
  EXPECT_FALSE(MakeEncapsulated(dir / "x.txt", 0, 0, 1, 1, 72, 100, &error));
  EXPECT_EQ(ReadFile(dir / "x.txt"), "hello\n");
  EXPECT_FALSE(MakeEncapsulated(dir / "none.eps", 0, 0, 1, 1, 72, 100, &error));
  EXPECT_EQ(error, "The PostScript file " + (dir / "none.eps") + " could not be read");
}

}  // namespace
