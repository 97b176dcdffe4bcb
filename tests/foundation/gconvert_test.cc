/*
 * Checks two conversions to int that both truncate toward zero: gSaturateToInt replaces values out
 * of range by the nearest limit and NaN by 0, while gToIntChecked refuses them.
 */
#include "foundation/gconvert.h"

#include <gtest/gtest.h>

#include <limits>

TEST(GConvert, SaturateClampsAndTruncates) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(gSaturateToInt(std::nan("")), 0);
  EXPECT_EQ(gSaturateToInt(inf), INT_MAX);
  EXPECT_EQ(gSaturateToInt(-inf), INT_MIN);
  EXPECT_EQ(gSaturateToInt(1e300), INT_MAX);
  EXPECT_EQ(gSaturateToInt(-2.9), -2);
  EXPECT_EQ(gSaturateToInt(2.9), 2);
}

TEST(GConvert, CheckedRefusesWhatIsNoInt) {
  // Truncation comes before the range check, so 2147483647.9 still gives INT_MAX, while
  // 2147483648.0 is refused.
  struct Row {
    double x;
    bool ok;
    int value;
  } rows[] = {
      {0.0, true, 0},
      {3.7, true, 3},
      {-3.7, true, -3},
      {2147483647.0, true, INT_MAX},
      {2147483647.9, true, INT_MAX},
      {2147483648.0, false, 0},
      {-2147483648.0, true, INT_MIN},
      {-2147483648.9, true, INT_MIN},
      {-2147483649.0, false, 0},
      {std::numeric_limits<double>::infinity(), false, 0},
      {std::nan(""), false, 0},
  };
  for (const Row &r : rows) {
    // A value that no row expects, so a refused conversion that writes to out is noticed.
    int out = 12345;
    EXPECT_EQ(gToIntChecked(r.x, out), r.ok) << r.x;
    EXPECT_EQ(out, r.ok ? r.value : 12345) << r.x;
  }
  int out = 7;
  EXPECT_FALSE(gToIntChecked(1L << 40, out));
  EXPECT_EQ(out, 7);
  EXPECT_TRUE(gToIntChecked(-5L, out));
  EXPECT_EQ(out, -5);
}
