// Where new plot frames open: a cascade from the top left that starts
// again when a frame would pass the screen's edge.

#include <gtest/gtest.h>

#include "plotter/cascade.h"

namespace {

TEST(CascadePlace, StepsFromTheNewestAndStartsAgainAtTheEdge) {
  const struct {
    bool any;
    int last_x, last_y;
    int want_x, want_y;
  } cases[] = {
      {false, 0, 0, 0, 0},                       // the first frame
      {true, 0, 0, kCascadeStep, kCascadeStep},  // the next one
      {true, 100, 40, 100 + kCascadeStep, 40 + kCascadeStep},
      {true, 1024 - 480 - kCascadeStep, 0, 1024 - 480, kCascadeStep},  // just fits
      {true, 1024 - 480 - kCascadeStep + 1, 0, 0, 0},                  // past the right edge
      {true, 0, 768 - 480 - kCascadeStep + 1, 0, 0},                   // past the lower edge
      {true, -200, -200, 0, 0},                                        // off the screen
  };
  for (const auto &c : cases) {
    const FramePlace last{c.last_x, c.last_y};
    const FramePlace p = CascadePlace(c.any ? &last : nullptr, 480, 480, 1024, 768);
    EXPECT_EQ(p.x, c.want_x) << c.last_x << " " << c.last_y;
    EXPECT_EQ(p.y, c.want_y) << c.last_x << " " << c.last_y;
  }
  // A screen smaller than the frame: every frame at the top left.
  const FramePlace origin;
  EXPECT_EQ(CascadePlace(&origin, 480, 480, 400, 300).x, 0);
}

}  // namespace
