/*
 * Follows an interrupt request from where it is made, by SetInterrupt or a SIGINT, to the polls
 * that act on it. Get throws gSignalBreak as long as a request is pending, and only Reset clears
 * it. gzemStatus and gzemSignal are global and keep separate requests, so a test that left one
 * pending would disturb the next. The rest covers the silent output side of the status object, the
 * exception classes and the counting test double.
 */
#include "language/zemstatus.h"

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "support/teststatus.h"

namespace {

// Every test starts and ends with no interrupt pending.
class ZemStatus : public ::testing::Test {
 protected:
  void SetUp() override { ClearAll(); }
  void TearDown() override { ClearAll(); }
  static void ClearAll() {
    // Both are cleared because one signal sets a request in each, and resetting one leaves the
    // other.
    gzemStatus.Reset();
    gzemSignal.Reset();
  }
};

TEST_F(ZemStatus, GetThrowsUntilReset) {
  EXPECT_NO_THROW(gzemStatus.Get());
  gzemStatus.SetInterrupt();
  // Repeating the poll shows that throwing doesn't use up the request.
  for (int i = 0; i < 3; ++i) {
    try {
      gzemStatus.Get();
      FAIL() << "no exception";
    } catch (const gException &e) {
      EXPECT_EQ(std::string(e.Message()), "User interrupt occurred.");
      // The exception is caught by reference to its base class, which keeps its real type for this
      // cast.
      EXPECT_NE(dynamic_cast<const gSignalBreak *>(&e), nullptr);
    }
  }
  gzemStatus.Reset();
  EXPECT_NO_THROW(gzemStatus.Get());
  EXPECT_FALSE(gzemStatus.Interrupted());
}

TEST_F(ZemStatus, InterruptSignalStopsThePollsOfTheStatusObject) {
  ASSERT_EQ(std::raise(SIGINT), 0);  // the handler is installed: the test survives
  EXPECT_TRUE(gzemStatus.Interrupted());
  EXPECT_THROW(gstatus.Get(), gSignalBreak);
  EXPECT_THROW(gzemSignal.Get(), gSignalBreak);

  // Resetting one object leaves the other's request pending.
  gstatus.Reset();
  EXPECT_NO_THROW(gstatus.Get());
  EXPECT_THROW(gzemSignal.Get(), gSignalBreak);
  gzemSignal.Reset();
  EXPECT_NO_THROW(gzemSignal.Get());

  // The handler stays in force for the next interrupt.
  ASSERT_EQ(std::raise(SIGINT), 0);
  EXPECT_THROW(gstatus.Get(), gSignalBreak);
}

TEST_F(ZemStatus, ASecondSignalObjectPutsBackThePreviousHandler) {
  {
    // Its destructor runs at the end of the block and has to restore the earlier handler. With the
    // default action back in force, the next SIGINT would end the test program.
    gZEMSignal local;
  }
  ASSERT_EQ(std::raise(SIGINT), 0);  // still handled, by the global object's handler
  EXPECT_THROW(gstatus.Get(), gSignalBreak);
}

TEST_F(ZemStatus, ProgressSideWritesNothingAndStoresTheFormat) {
  gStringOutput out, err;
  {
    gRedirect ro(gout, out), re(gerr, err);
    // Writing through the base class uses the calls that code holding only a gOutput would make.
    gOutput &s = gzemStatus;
    s << 1 << 2u << true << 3L << 'c' << 4.5 << 1.5f << "text" << static_cast<const void *>(&s);
    gzemStatus.SetProgress(0.5);
    gzemStatus.SetProgress(-7.0);
  }
  EXPECT_EQ(std::string(out.Text()), "");
  EXPECT_EQ(std::string(err.Text()), "");

  // A fresh object shows the initial format, which the global one may have lost to earlier use.
  gZEMStatus status;
  EXPECT_EQ(status.Width(), 0);
  EXPECT_EQ(status.Precision(), 6);
  EXPECT_EQ(status.FloatMode(), 'f');
  EXPECT_EQ(&status.SetWidth(12), static_cast<gOutput *>(&status));
  EXPECT_EQ(status.Width(), 12);
  status.SetPrecision(3);
  EXPECT_EQ(status.Precision(), 3);
  status.SetExponentMode();
  EXPECT_EQ(status.FloatMode(), 'e');
  status.SetFixedMode();
  EXPECT_EQ(status.FloatMode(), 'f');
}

TEST(ZemExceptions, Messages) {
  zemRuntimeError error("Invalid environment variable name");
  EXPECT_EQ(std::string(error.Message()), "Invalid environment variable name");
  zemQuitOccurred quit(3);
  EXPECT_EQ(std::string(quit.Message()), "Quit expression executed");
  EXPECT_EQ(quit.Status(), 3);
  EXPECT_EQ(zemQuitOccurred().Status(), 0);
}

// The test status object that the tests of the lower subsystems use.
TEST(TestStatus, CountsPollsAndInterruptsOnRequest) {
  TestStatus status;
  gStatus &s = status;
  s.Get();
  s.Get();
  EXPECT_EQ(status.GetCalls(), 2);
  // The count starts here, not at the first poll ever made: two polls have already happened, the
  // next two pass and the third throws.
  status.InterruptAtPoll(3);
  s.Get();
  s.Get();
  EXPECT_THROW(s.Get(), gSignalBreak);
  EXPECT_THROW(s.Get(), gSignalBreak);  // stays set until Reset
  s.Reset();
  s.Get();
  // Two polls before the request, two that passed, two that threw and one after the reset make 7,
  // so a poll that throws is counted too.
  EXPECT_EQ(status.GetCalls(), 7);
  status.SetInterrupt();
  EXPECT_THROW(s.Get(), gSignalBreak);
  s.Reset();

  s.SetProgress(0.25);
  s.SetProgress(0.5);
  EXPECT_EQ(status.ProgressCalls(), 2);
  EXPECT_EQ(status.LastProgress(), 0.5);
  s << "text" << 1 << 2.0;
  s.SetWidth(4);
  EXPECT_EQ(s.Width(), 4);
}

}  // namespace
