#ifndef TESTS_SUPPORT_FAILINGNEW_H
#define TESTS_SUPPORT_FAILINGNEW_H

// Memory failure on demand, for the error paths of constructors and edits.
//
// Including this header replaces the global operator new and delete (all
// forms but the over-aligned ones) of the test program that includes it:
// include it in ONE source file of a program, and only in a program of its
// own, since the sanitizer build's checks of new against delete do not see
// through the replacement (its leak checker still does: the blocks come
// from malloc).
//
// The replacement counts the blocks alive and, when armed, makes one
// chosen allocation throw std::bad_alloc. The runners below run a piece of
// work once per allocation it makes, failing that one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace failingnew {

inline long live = 0;       // blocks from operator new not yet deleted
inline long countdown = 0;  // 0: disarmed; n: the n-th allocation from now fails

inline void *Allocate(std::size_t size) {
  if (countdown > 0 && --countdown == 0) throw std::bad_alloc();
  void *p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  ++live;
  return p;
}

inline void Free(void *p) noexcept {
  if (!p) return;
  --live;
  std::free(p);
}

// Runs work() with its n-th allocation failing, for n = 1, 2, ... until a
// run makes fewer than n allocations and so succeeds. Every failing run must
// throw std::bad_alloc (or a type derived from it); afterFailure(n) then
// checks what the run left and returns false to stop. Returns the number of
// failing runs.
template <class Work, class Check>
int FailUntilDone(Work work, Check afterFailure, int limit = 100000) {
  for (int n = 1; n <= limit; ++n) {
    countdown = n;
    bool failed = false;
    try {
      work();
    } catch (const std::bad_alloc &) {
      failed = true;
    }
    const bool spent = countdown == 0;
    countdown = 0;
    if (!failed) {
      EXPECT_FALSE(spent) << "allocation " << n << " failed, yet the work went on";
      return n - 1;
    }
    if (!afterFailure(n)) return n;
  }
  ADD_FAILURE() << "the work made more than " << limit << " allocations";
  return limit;
}

// FailUntilDone for work that builds and destroys its own objects: each
// failing run must leave as many blocks alive as there were before it. A
// first run, not counted, fills whatever the work caches for good.
template <class Work>
int FailEachAllocation(Work work, int limit = 100000) {
  work();
  long before = 0;
  return FailUntilDone(
      [&] {
        before = live;
        work();
      },
      [&](int n) {
        EXPECT_EQ(live, before) << "blocks left behind when allocation " << n << " failed";
        return live == before;
      },
      limit);
}

}  // namespace failingnew

void *operator new(std::size_t size) { return failingnew::Allocate(size); }
void *operator new[](std::size_t size) { return failingnew::Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return failingnew::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return failingnew::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void *p) noexcept { failingnew::Free(p); }
void operator delete[](void *p) noexcept { failingnew::Free(p); }
void operator delete(void *p, std::size_t) noexcept { failingnew::Free(p); }
void operator delete[](void *p, std::size_t) noexcept { failingnew::Free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { failingnew::Free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { failingnew::Free(p); }

#endif  // TESTS_SUPPORT_FAILINGNEW_H
