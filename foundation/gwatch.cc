/*
 * Measures elapsed time as the difference of two millisecond clock readings. Start records one and
 * Stop the other; Elapsed and ElapsedText both take the difference from ElapsedMilliseconds, which
 * uses the current time while the watch runs.
 */
#include "foundation/gwatch.h"

#include <chrono>
#include <cstdio>

namespace {

int64_t NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

gWatch::gWatch(bool run) : running(false), start(0), stop(0), buffer{} {
  if (run) Start();
}

void gWatch::Start() {
  running = true;
  start = NowMilliseconds();
}

void gWatch::Stop() {
  if (!running) return;
  stop = NowMilliseconds();
  running = false;
}

int64_t gWatch::ElapsedMilliseconds() const {
  return (running ? NowMilliseconds() : stop) - start;
}

double gWatch::Elapsed() const { return ElapsedMilliseconds() * 0.001; }

const char *gWatch::ElapsedText() { return FormatMilliseconds(ElapsedMilliseconds(), buffer); }

char *gWatch::FormatMilliseconds(int64_t ms, char *buf) {
  if (ms < 0) ms = 0;
  const int64_t seconds = ms / 1000;
  // For 3725042 ms, seconds is 3725, which splits into 1 hour, 62 % 60 = 2 minutes and 5 seconds,
  // giving "01:02:05.042".
  std::snprintf(buf, BufferSize, "%02lld:%02d:%02d.%03d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                static_cast<int>(ms % 1000));
  return buf;
}
