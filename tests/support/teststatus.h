#ifndef TESTS_SUPPORT_TESTSTATUS_H
#define TESTS_SUPPORT_TESTSTATUS_H

// A status object for tests of the long computations: it counts the polls
// and the progress reports it receives, and can be told to interrupt either
// at once or at a chosen poll, so that a test can stop a computation in the
// middle. Progress text is discarded; the format settings are only stored.

#include "foundation/gstatus.h"
#include "foundation/gstream.h"

class TestStatus : public gStatus {
 public:
  // Every later Get() throws gSignalBreak until Reset().
  void SetInterrupt(bool on = true) { interrupt = on; }
  // The n-th call of Get() from now on (n >= 1) sets the interrupt and throws.
  void InterruptAtPoll(int n) { interruptAt = getCalls + n; }

  int GetCalls() const { return getCalls; }
  int ProgressCalls() const { return progressCalls; }
  double LastProgress() const { return lastProgress; }
  bool Interrupted() const { return interrupt; }

  void Get() const override {
    ++getCalls;
    if (interruptAt > 0 && getCalls >= interruptAt) {
      interrupt = true;
      interruptAt = 0;
    }
    if (interrupt) throw gSignalBreak();
  }
  void Reset() override { interrupt = false; }
  void SetProgress(double frac) override {
    ++progressCalls;
    lastProgress = frac;
  }

  gOutput &operator<<(int) override { return *this; }
  gOutput &operator<<(unsigned int) override { return *this; }
  gOutput &operator<<(bool) override { return *this; }
  gOutput &operator<<(long) override { return *this; }
  gOutput &operator<<(char) override { return *this; }
  gOutput &operator<<(double) override { return *this; }
  gOutput &operator<<(float) override { return *this; }
  gOutput &operator<<(const char *) override { return *this; }
  gOutput &operator<<(const void *) override { return *this; }
  using gOutput::operator<<;

  int Width() const override { return width; }
  gOutput &SetWidth(int w) override {
    width = w;
    return *this;
  }
  int Precision() const override { return precision; }
  gOutput &SetPrecision(int p) override {
    precision = p;
    return *this;
  }
  gOutput &SetExponentMode() override {
    mode = 'e';
    return *this;
  }
  gOutput &SetFixedMode() override {
    mode = 'f';
    return *this;
  }
  char FloatMode() const override { return mode; }

 private:
  mutable bool interrupt = false;
  mutable int getCalls = 0;
  mutable int interruptAt = 0;
  int progressCalls = 0;
  double lastProgress = -1.0;
  int width = 0;
  int precision = 6;
  char mode = 'f';
};

#endif  // TESTS_SUPPORT_TESTSTATUS_H
