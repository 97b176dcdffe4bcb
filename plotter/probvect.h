#ifndef PLOTTER_PROBVECT_H
#define PLOTTER_PROBVECT_H

// ProbVector: the points of the probability simplex of n strategies on a
// grid of step 1 / b, in the order of the indices 1 .. (b + 1)^(n - 1)
// whose digits in base b + 1 (least significant first) are components
// 2 .. n; component 1 takes the rest. Only the indices that lie in the
// simplex are visited, so the cost follows the number of grid points,
// C(n + b - 1, n - 1), instead of (b + 1)^(n - 1). The first point is
// (1, 0, ..., 0).

#include <vector>

class ProbVector {
 public:
  // n >= 1 strategies, b >= 1 steps.
  ProbVector(int n, long b);

  // Moves to the next simplex point; false when they are all visited (the
  // vector then starts again from the first).
  bool Next();
  // The current point, n components.
  const double *P() const { return p.data(); }
  void Reset();

 private:
  int n;
  long b;
  double step;
  std::vector<double> p;
  std::vector<long> digit;  // components 2 .. n as grid counts
  long digit_sum;
  bool started;
};

#endif  // PLOTTER_PROBVECT_H
