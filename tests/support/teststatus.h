#ifndef TESTS_SUPPORT_TESTSTATUS_H
#define TESTS_SUPPORT_TESTSTATUS_H

// A status object for tests of the long computations: it counts the polls
// and the progress reports it receives, and can be told to interrupt either
// at once or at a chosen poll, so that a test can stop a computation in the
// middle. Progress text is discarded.
//
// A poll budget turns a computation that does not end into a prompt test
// failure: past the budget every poll throws PollBudgetSpent, which is no
// gException, so no solver mistakes it for its own error or an interrupt,
// and GoogleTest reports its text.

#include <stdexcept>
#include <string>

#include "foundation/gstatus.h"
#include "foundation/gstream.h"

class TestStatus : public gSilentStatus {
 public:
  class PollBudgetSpent : public std::runtime_error {
   public:
    explicit PollBudgetSpent(int budget)
        : std::runtime_error("the computation polled its status more than " +
                             std::to_string(budget) + " times without ending") {}
  };

  TestStatus() = default;
  // At most `budget` polls; the next one throws PollBudgetSpent.
  explicit TestStatus(int budget) : pollBudget(budget) {}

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
    if (pollBudget >= 0 && getCalls > pollBudget) throw PollBudgetSpent(pollBudget);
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
  using gSilentStatus::operator<<;

 private:
  mutable bool interrupt = false;
  mutable int getCalls = 0;
  mutable int interruptAt = 0;
  int pollBudget = -1;
  int progressCalls = 0;
  double lastProgress = -1.0;
};

#endif  // TESTS_SUPPORT_TESTSTATUS_H
