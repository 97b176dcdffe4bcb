#ifndef FOUNDATION_GSTATUS_H
#define FOUNDATION_GSTATUS_H

// The status interfaces handed to long computations.
//
// A computation that may run long takes a `gStatus &`, calls `Get()` at
// points where stopping is safe, and may report progress as text (through
// the output-stream side) and as a fraction (`SetProgress`). `Get()` throws
// `gSignalBreak` while an interrupt request is pending; the computations
// never catch it, their callers do, and whoever catches it and carries on
// calls `Reset()` so that the next poll does not throw again.
//
// These are interfaces only: the interpreter's status object lives with the
// language, and the lower subsystems include nothing but this header.

#include "foundation/gstream.h"
#include "foundation/gtext.h"

// The interrupt side: a flag that an interrupt request sets.
class gSignal {
 public:
  virtual ~gSignal() = default;
  // Returns at once while no interrupt is pending; throws gSignalBreak when
  // one is. Does not clear the request.
  virtual void Get() const = 0;
  // Clears a pending interrupt request.
  virtual void Reset() = 0;
};

// The progress side: an output stream for progress text, plus the fraction
// of the work done.
class gProgress : public gOutput {
 public:
  // Redeclared here so that writing a string literal to a gProgress picks
  // the stream's own slot rather than the gText writer.
  using gOutput::operator<<;

  // frac runs from 0 (nothing done) to 1 (all done).
  virtual void SetProgress(double frac) = 0;
};

class gStatus : public gSignal, public gProgress {
 public:
  using gProgress::operator<<;
};

// A status object whose progress side writes nothing: progress text and
// fractions are discarded, the format settings are only stored and returned.
// The interrupt side is left to the derived class.
class gSilentStatus : public gStatus {
 public:
  using gStatus::operator<<;
  gOutput &operator<<(int) override { return *this; }
  gOutput &operator<<(unsigned int) override { return *this; }
  gOutput &operator<<(bool) override { return *this; }
  gOutput &operator<<(long) override { return *this; }
  gOutput &operator<<(char) override { return *this; }
  gOutput &operator<<(double) override { return *this; }
  gOutput &operator<<(float) override { return *this; }
  gOutput &operator<<(const char *) override { return *this; }
  gOutput &operator<<(const void *) override { return *this; }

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
    numberFormat = 'e';
    return *this;
  }
  gOutput &SetFixedMode() override {
    numberFormat = 'f';
    return *this;
  }
  char FloatMode() const override { return numberFormat; }

  void SetProgress(double) override {}

 private:
  int width = 0;
  int precision = 6;
  char numberFormat = 'f';
};

// Thrown by Get() on a user interrupt.
class gSignalBreak : public gException {
 public:
  gText Message() const override { return "User interrupt occurred."; }
};

#endif  // FOUNDATION_GSTATUS_H
