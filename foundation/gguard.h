#ifndef FOUNDATION_GGUARD_H
#define FOUNDATION_GGUARD_H

// gGuard: runs an action when the scope that holds it is left, by return or
// by exception, unless it was dismissed first.
//
// Two uses, both in place of a hand-written catch-and-rethrow:
//  - undoing a step of a change made of several steps: make the guard right
//    after the step it undoes, and Dismiss() it once the whole change has
//    succeeded; a failure in between leaves things as they were;
//  - a last step that every way out needs (writing back a count, clearing
//    marks): make the guard where that step becomes due, never dismiss it.
//
// The action runs in a destructor, so it must neither throw nor allocate:
// it is required to be noexcept, and should only relink, reset or free.

#include <type_traits>
#include <utility>

template <class Action>
class gGuard {
  static_assert(std::is_nothrow_invocable_v<Action &>,
                "a guard's action runs in a destructor and must be noexcept");

 public:
  explicit gGuard(Action action) noexcept(std::is_nothrow_move_constructible_v<Action>)
      : action_(std::move(action)) {}
  gGuard(const gGuard &) = delete;
  gGuard &operator=(const gGuard &) = delete;
  ~gGuard() {
    if (armed_) action_();
  }

  // The action will not run.
  void Dismiss() noexcept { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

#endif  // FOUNDATION_GGUARD_H
