#include "plotter/probvect.h"

#include "plotter/plotassert.h"

ProbVector::ProbVector(int strategies, long steps)
    : n(strategies), b(steps), step(1.0 / static_cast<double>(steps)),
      p(static_cast<std::size_t>(strategies), 0.0),
      digit(static_cast<std::size_t>(strategies), 0), digit_sum(0), started(false) {
  PLOT_ASSERT(strategies >= 1 && steps >= 1);
  Reset();
}

void ProbVector::Reset() {
  for (long &d : digit) d = 0;
  digit_sum = 0;
  started = false;
}

bool ProbVector::Next() {
  if (started) {
    // The odometer of the indices: raise the lowest digit; where the sum
    // leaves the simplex, every later index with the same higher digits
    // does too, so carry at once.
    int k = 1;
    for (; k < n; k++) {
      digit[static_cast<std::size_t>(k)]++;
      digit_sum++;
      if (digit_sum <= b) break;
      digit_sum -= digit[static_cast<std::size_t>(k)];
      digit[static_cast<std::size_t>(k)] = 0;
    }
    if (k >= n) {
      Reset();
      return false;
    }
  }
  started = true;
  double sum = 0;
  for (int k = 1; k < n; k++) {
    // The digit divided by b, as the index arithmetic computes it.
    p[static_cast<std::size_t>(k)] = static_cast<double>(digit[static_cast<std::size_t>(k)]) /
                                     static_cast<double>(b);
    sum += p[static_cast<std::size_t>(k)];
  }
  p[0] = 1 - sum;
  return true;
}
