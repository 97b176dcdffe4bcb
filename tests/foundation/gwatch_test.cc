#include "foundation/gwatch.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(gWatch, TextForm) {
  const struct {
    int64_t ms;
    const char *text;
  } cases[] = {
      {0, "00:00:00.000"},
      {250, "00:00:00.250"},
      {59999, "00:00:59.999"},
      {60000, "00:01:00.000"},
      {3725500, "01:02:05.500"},
      {36000000, "10:00:00.000"},
      {int64_t{1000} * 3600 * 150, "150:00:00.000"},  // hours have no upper bound
      {INT64_MAX, "2562047788015:12:55.807"},
  };
  for (const auto &c : cases) {
    char buffer[gWatch::BufferSize];
    EXPECT_EQ(std::string(gWatch::FormatMilliseconds(c.ms, buffer)), c.text) << c.ms;
  }
}

TEST(gWatch, RunningAndStopped) {
  gWatch w(false);
  EXPECT_FALSE(w.IsRunning());
  EXPECT_EQ(w.Elapsed(), 0.0);
  EXPECT_EQ(std::string(w.ElapsedText()), "00:00:00.000");
  w.Start();
  EXPECT_TRUE(w.IsRunning());
  w.Stop();
  EXPECT_FALSE(w.IsRunning());
  w.Stop();
  EXPECT_FALSE(w.IsRunning());

  gWatch started;
  EXPECT_TRUE(started.IsRunning());
  EXPECT_EQ(std::string(started.ElapsedText()).substr(0, 9), "00:00:00.");
}

TEST(gWatch, StoppedWatchKeepsItsReading) {
  gWatch w;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  w.Stop();
  const double reading = w.Elapsed();
  EXPECT_GE(reading, 0.03);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(w.Elapsed(), reading);

  // Restarting measures afresh from the new start: no more than the time
  // seen around the restart (the watch counts whole milliseconds, hence one
  // of slack), whatever the machine's load.
  const auto before = std::chrono::steady_clock::now();
  w.Start();
  const double fresh = w.Elapsed();
  const double around =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  EXPECT_LE(fresh, around + 0.001);
}

}  // namespace
