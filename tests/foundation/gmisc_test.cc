#include "foundation/gmisc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/gstream.h"

namespace {

std::string S(const gText &t) { return std::string(static_cast<const char *>(t)); }

// Restores the default width and precision whatever a test sets.
class gMiscText : public ::testing::Test {
 protected:
  void TearDown() override {
    ToTextWidth(0);
    ToTextPrecision(6);
  }
};

TEST_F(gMiscText, DoublesFollowTheGlobalWidthAndPrecision) {
  EXPECT_EQ(S(ToText(2.5)), "2.500000");
  EXPECT_EQ(S(ToText(-1.0 / 3.0)), "-0.333333");
  ToTextPrecision(2);
  ToTextWidth(8);
  EXPECT_EQ(S(ToText(2.5)), "    2.50");
  ToTextWidth(2);
  EXPECT_EQ(S(ToText(1234.5)), "1234.50");  // the width is a minimum
  ToTextPrecision(0);
  EXPECT_EQ(S(ToText(2.5)), " 2");
  // The full text, however long.
  ToTextWidth(0);
  ToTextPrecision(6);
  EXPECT_EQ(ToText(1e300).Length(), 301 + 7);
  ToTextWidth(200);
  EXPECT_EQ(ToText(1.0).Length(), 200);
  // Integers ignore the settings.
  EXPECT_EQ(S(ToText(-42)), "-42");
  EXPECT_EQ(S(ToText(1L << 40)), "1099511627776");
}

TEST(gMiscTest, TriBoolText) {
  EXPECT_EQ(S(ToText(T_NO)), "N");
  EXPECT_EQ(S(ToText(T_YES)), "Y");
  EXPECT_EQ(S(ToText(T_DONTKNOW)), "DK");
  EXPECT_EQ(S(ToText(static_cast<gTriBool>(7))), "DK");
  EXPECT_EQ(S(ToText(static_cast<gTriBool>(-1))), "DK");

  gStringOutput out;
  out.SetWidth(5);
  out << T_YES << T_NO << static_cast<gTriBool>(2);
  gOutput &base = out;
  base << T_NO;
  EXPECT_EQ(S(out.Text()), "YNDKN");
}

TEST(gMiscTest, NewFailedMessage) {
  gNewFailed e;
  const gException &base = e;
  EXPECT_EQ(S(base.Message()), "Memory exhausted in call to new");
}

TEST(gMiscTest, EscapeQuotes) {
  EXPECT_EQ(S(EscapeQuotes("a\"b")), "a\\\"b");
  EXPECT_EQ(S(EscapeQuotes("plain name")), "plain name");
  EXPECT_EQ(S(EscapeQuotes("")), "");
  EXPECT_EQ(S(EscapeQuotes("a\\b")), "a\\\\b");
}

TEST(gMiscTest, EscapedNamesSurviveTheTextReader) {
  const char *names[] = {"a\"b",  "\"",    "\\",     "ends in \\", "\\\"",
                         "x\\ny", "\"\"\"", "a b\tc", "", "\\\\\"\\"};
  for (const char *name : names) {
    gText written = gText("\"") + EscapeQuotes(name) + "\" next";
    gStringInput in(written);
    gText back, next;
    in >> back >> next;
    EXPECT_EQ(S(back), name) << "written as " << S(written);
    EXPECT_EQ(S(next), "next");
  }
}

// The generator that stands for rand(): the first values from x = 1 by the
// defining recurrence, then the range over a long run.
TEST(gMiscTest, FifteenBitGeneratorSequence) {
  // This is the only test of the file that draws from the process-wide
  // generator, so the draws start from its initial state.
  uint32_t x = 1;
  for (int i = 0; i < 1000; ++i) {
    x = x * 214013u + 2531011u;
    int expected = static_cast<int>((x >> 16) & 0x7fff);
    if (i % 2 == 0) {
      ASSERT_EQ(gRand(), expected) << "draw " << i;
    } else {
      ASSERT_EQ(Uniform(), expected * (1.0 / 32767)) << "draw " << i;
    }
  }
  EXPECT_EQ(gRandMax, 32767);
  int lo = INT_MAX, hi = INT_MIN;
  for (int i = 0; i < 200000; ++i) {
    int v = gRand();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 32767);
}

// The raw minimal standard sequence from 1, computed in 64 bits without
// Schrage's trick: an independent check of the generator under the shuffle.
std::vector<long> MinimalStandard(long seed, int count) {
  std::vector<long> v;
  uint64_t s = static_cast<uint64_t>(seed);
  for (int i = 0; i < count; ++i) {
    s = s * 16807 % 2147483647;
    v.push_back(static_cast<long>(s));
  }
  return v;
}

TEST(gMiscTest, RandomIntegerShufflesTheMinimalStandardSequence) {
  const int draws = 9960;
  long seed = -1;
  std::vector<long> outputs;
  for (int i = 0; i < draws; ++i) {
    long r = RandomInteger(seed);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 2147483646);
    outputs.push_back(r);
  }
  // After 8 warm-up and 32 table steps, and one step per draw, the seed is
  // the 10000th value of the sequence from 1: the generator's published
  // check value.
  EXPECT_EQ(seed, 1043618065);

  // Every output is a value of the raw sequence from its 9th on, each at
  // most once, and a value that entered the table no later than the draw.
  std::vector<long> raw = MinimalStandard(1, 40 + draws);
  std::map<long, int> position;
  for (int i = 0; i < static_cast<int>(raw.size()); ++i) position[raw[i]] = i;
  std::map<long, int> seen;
  for (int i = 0; i < draws; ++i) {
    auto it = position.find(outputs[i]);
    ASSERT_NE(it, position.end()) << "draw " << i;
    EXPECT_GE(it->second, 8);
    EXPECT_LE(it->second, 39 + i);
    EXPECT_EQ(seen[outputs[i]]++, 0);
  }

  // Continuing with the updated seed continues the sequence; a negative
  // seed starts over; -1 gives the same start as a first call.
  long again = -1;
  std::vector<long> restart;
  for (int i = 0; i < 5; ++i) restart.push_back(RandomInteger(again));
  EXPECT_EQ(restart, std::vector<long>(outputs.begin(), outputs.begin() + 5));
  long zero = 0;
  EXPECT_EQ(RandomInteger(zero), outputs[0]);
  long other = -12345;
  long first = RandomInteger(other);
  long other2 = -12345;
  EXPECT_EQ(RandomInteger(other2), first);
  EXPECT_NE(first, outputs[0]);
}

TEST(gMiscTest, RandomIntegerStaysInRangeForEverySeed) {
  // Multiples of 2^31 - 1 would stick the generator at 0, and 64-bit seeds
  // beyond the modulus would take it out of range.
  const long seeds[] = {-2147483647L, -2L * 2147483647L, LONG_MIN, -LONG_MAX,
                        -(1L << 40), -2147483646L, -2147483648L};
  for (long start : seeds) {
    long seed = start;
    for (int i = 0; i < 2000; ++i) {
      long r = RandomInteger(seed);
      ASSERT_GE(r, 1) << "seed " << start;
      ASSERT_LE(r, 2147483646) << "seed " << start;
    }
    // A positive seed out of range given after set-up is brought back too.
    seed = LONG_MAX;
    EXPECT_GE(RandomInteger(seed), 1);
    EXPECT_GE(seed, 1);
    EXPECT_LE(seed, 2147483646);
  }
}

TEST(gMiscTest, EpsilonAndPow) {
  double e = 0;
  Epsilon(e, 8);
  EXPECT_EQ(e, std::pow(10.0, -8));
  Epsilon(e, 0);
  EXPECT_EQ(e, 1.0);
  Epsilon(e, -2);
  EXPECT_EQ(e, 100.0);
  EXPECT_EQ(Pow(2, 10L), 1024.0);
  EXPECT_EQ(Pow(2, -1L), 0.5);
  EXPECT_EQ(Pow(0, 0L), 1.0);
  EXPECT_EQ(Pow(1.5, 2L), 2.25);
  EXPECT_EQ(Pow(-1.0, (1L << 40) + 1), -1.0);  // the exponent is not narrowed
}

TEST(gMiscTest, AbsMinMax) {
  EXPECT_EQ(Abs(-2.5), 2.5);
  EXPECT_FALSE(std::signbit(Abs(-0.0)));
  EXPECT_EQ(Min(3, 2), 2);
  EXPECT_EQ(Max(3, 2), 3);
  EXPECT_EQ(Min(-1.5, 2.0), -1.5);
  EXPECT_EQ(Max(-1.5, 2.0), 2.0);
  // On a tie the second argument comes back: visible with signed zeros.
  EXPECT_TRUE(std::signbit(Min(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(Min(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(Max(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(Max(-0.0, 0.0)));
}

}  // namespace
