#ifndef FOUNDATION_GWATCH_H
#define FOUNDATION_GWATCH_H

// A stopwatch with millisecond resolution.
//
// Times come from the monotonic clock, so a change of the wall clock never
// makes an elapsed time jump or go negative. A running watch measures from
// its last start to now; a stopped watch measures from its last start to the
// moment it was stopped, so the reading of a stopped watch does not change.
// A watch that was never started reads 0.

#include <cstdint>

class gWatch {
 public:
  // Room for the longest text ElapsedText can make, with its terminator.
  static constexpr int BufferSize = 30;

  // run: start at once (as Start); otherwise the watch is stopped and reads 0.
  explicit gWatch(bool run = true);

  // Starts the watch; a running watch is restarted.
  void Start();
  // Stops a running watch; a stopped watch stays as it is.
  void Stop();
  bool IsRunning() const { return running; }

  // Elapsed time in seconds: the elapsed milliseconds times 0.001.
  double Elapsed() const;
  // Elapsed time as "hh:mm:ss.ttt" (hours unbounded). The text lives in the
  // watch and is overwritten by the next call.
  const char *ElapsedText();

  // Writes ms milliseconds (ms >= 0) as ElapsedText does into buffer and
  // returns buffer.
  static char *FormatMilliseconds(int64_t ms, char *buffer);

 private:
  int64_t ElapsedMilliseconds() const;

  bool running;
  int64_t start;  // milliseconds on the monotonic clock at the last start
  int64_t stop;   // milliseconds at the last stop; meaningful while stopped
  char buffer[BufferSize];
};

#endif  // FOUNDATION_GWATCH_H
