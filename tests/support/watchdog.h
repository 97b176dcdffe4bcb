// A watchdog for the tests of loops that neither poll a status object nor
// count their steps (the bisection that places a term in a product, for
// one): should the guarded code still run when the watchdog's time is up, it
// names what hung on stderr and ends the test program with status 1, so a
// looping fault fails in seconds, not at CTest's timeout.
//
// The limit is far above what the guarded code needs, so it decides nothing
// on a loaded machine; it only turns a hang into a prompt failure.
//
// WatchEachTest(seconds) puts every test of the program under its own
// watchdog; call it once from a namespace-scope initialiser of the test file:
//   const bool kWatched = WatchEachTest(20);
// A death test then forks while the watchdog's thread runs, which GoogleTest
// warns about; the child runs only the statement under test and dies, so
// the watchdog's thread, absent from it, is not missed.

#ifndef TESTS_SUPPORT_WATCHDOG_H
#define TESTS_SUPPORT_WATCHDOG_H

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

class Watchdog {
 public:
  Watchdog(int seconds, std::string guarded)
      : what(std::move(guarded)), thread([this, seconds] {
          std::unique_lock<std::mutex> lock(mutex);
          if (!wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; })) {
            std::fprintf(stderr, "%s did not end within %d seconds\n", what.c_str(), seconds);
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    wake.notify_one();
    thread.join();
  }
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

 private:
  std::string what;
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  std::thread thread;  // last: it starts once the members above exist
};

// A GoogleTest listener arming a Watchdog at the start of each test and
// disarming it at its end.
class WatchdogListener : public ::testing::EmptyTestEventListener {
 public:
  explicit WatchdogListener(int limit) : seconds(limit) {}
  void OnTestStart(const ::testing::TestInfo &test) override {
    dog = std::make_unique<Watchdog>(
        seconds, std::string("The test ") + test.test_suite_name() + "." + test.name());
  }
  void OnTestEnd(const ::testing::TestInfo &) override { dog.reset(); }

 private:
  int seconds;
  std::unique_ptr<Watchdog> dog;
};

inline bool WatchEachTest(int seconds) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WatchdogListener(seconds));
  return true;
}

#endif  // TESTS_SUPPORT_WATCHDOG_H
