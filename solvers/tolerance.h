#ifndef SOLVERS_TOLERANCE_H
#define SOLVERS_TOLERANCE_H

// The constants the double solvers share, and the two small steps built on
// them.
//
// kStartNudge: a start with a probability at or below it (on the boundary
// of the simplex, where the logit and Liapunov objectives are flat or
// undefined) is moved inside, each segment of n entries to
// (1 - kStartNudge) p + kStartNudge / n, which keeps every sum 1.
// kMinimumLambda: the smallest first lambda a quantal-response path or a
// multiplicative grid accepts; below it the logarithm of the lambda ratio
// overflows the step rules.

#include "foundation/gmisc.h"
#include "foundation/gtext.h"

constexpr double kStartNudge = 1.0e-8;
constexpr double kMinimumLambda = 1.0e-200;

// A request a quantal-response solver cannot serve (a negative or zero
// step, a first lambda below kMinimumLambda), refused before anything is
// written.
class QreBadRequest : public gException {
 public:
  explicit QreBadRequest(const gText &text) : text_(text) {}
  ~QreBadRequest() override;
  gText Message() const override { return text_; }

 private:
  gText text_;
};

// Throws QreBadRequest "<what>: the first lambda minLam must be at least
// 1e-200" unless minLam >= kMinimumLambda (a NaN is refused too).
void RequireMinimumLambda(double minLam, const char *what);

// Moves a start with any entry at or below kStartNudge inside the simplex
// (see above); p is a profile in double, one segment per player or set.
template <class Profile>
void NudgeFromBoundary(Profile &p) {
  bool small = false;
  for (int k = p.First(); k <= p.Last(); k++) small = small || p[k] <= kStartNudge;
  if (!small) return;
  int k = p.First();
  for (int seg = 1; seg <= p.Lengths().Length(); seg++) {
    const int n = p.Lengths()[seg];
    for (int j = 1; j <= n; j++, k++) p[k] = (1.0 - kStartNudge) * p[k] + kStartNudge * (1.0 / n);
  }
}

#endif  // SOLVERS_TOLERANCE_H
