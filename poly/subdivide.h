// What the subdividing searches (the root finder and the inequality solver)
// share: the depth-first walk over orthants, the move-to-front order in
// which they try their polynomials, and the stopping rule below.
//
// Halving a side stops making progress once its width is at the resolution
// of double: the midpoint then rounds onto one of the ends, and the halves
// are copies of the side.  A search that kept splitting such a box would
// visit the same box for ever, so it treats the box as the end of its
// branch instead.  A side of zero width given by the caller is not at that
// limit (its halves are itself, as they always were); only a box with no
// side of positive width at all is, since none of its orthants is smaller.

#ifndef POLY_SUBDIVIDE_H
#define POLY_SUBDIVIDE_H

#include <vector>

#include "foundation/garray.h"
#include "poly/rectangl.h"

// True when splitting r into its orthants yields strictly smaller boxes.
// The ends are compared as plain doubles (T is gDouble, whose own
// comparisons would call ends a tolerance apart equal).
template <class T>
bool CanSubdivide(const gRectangle<T> &r) {
  bool somePositiveWidth = false;
  for (int i = 1; i <= r.Dmnsn(); i++) {
    const double low = r.LowerBoundOfCoord(i).ToDouble();
    const double high = r.UpperBoundOfCoord(i).ToDouble();
    if (!(low < high)) continue;
    somePositiveWidth = true;
    const double mid = r.Side(i).Midpoint().ToDouble();
    if (mid <= low || mid >= high) return false;
  }
  return somePositiveWidth;
}

// What a search makes of one box of the walk.
enum class BoxStep {
  kClose,  // settled: nothing below it is visited
  kSplit,  // its orthants are visited next, depth first
  kStop    // the whole walk ends here
};

// Depth first over the orthants 1..2^n of top and of every orthant that
// `visit` splits, with an explicit stack in place of recursion (entry `next`
// of a frame is the next orthant of its box; the stack's height is the depth
// of the orthants it makes). top itself is not visited: the caller settles
// it first. visit(box, depth) returns a BoxStep; depth is the number of
// halvings from top to box, 1 for top's own orthants.
template <class T, class Visit>
void WalkOrthants(const gRectangle<T> &top, Visit &&visit) {
  struct Frame {
    gRectangle<T> box;
    long next;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{top, 1});
  while (!stack.empty()) {
    Frame &frame = stack.back();
    if (frame.next > frame.box.NumberOfOrthants()) {
      stack.pop_back();
      continue;
    }
    gRectangle<T> orthant = frame.box.Orthant(frame.next++);
    const int depth = static_cast<int>(stack.size());
    const BoxStep step = visit(static_cast<const gRectangle<T> &>(orthant), depth);
    if (step == BoxStep::kStop) return;
    if (step == BoxStep::kSplit) stack.push_back(Frame{orthant, 1});
  }
}

// Tries the polynomials in the order precedence[1..], the first for which
// decisive(j) holds moving to the front, so that the polynomial that settled
// the last box is tried first on the next (neighbouring boxes tend to be
// settled by the same one). True when some polynomial was decisive.
template <class Decisive>
bool FirstDecisive(gArray<int> &precedence, Decisive &&decisive) {
  for (int i = precedence.First(); i <= precedence.Last(); i++) {
    const int j = precedence[i];
    if (!decisive(j)) continue;
    for (int k = i; k > precedence.First(); k--) precedence[k] = precedence[k - 1];
    precedence[precedence.First()] = j;
    return true;
  }
  return false;
}

#endif  // POLY_SUBDIVIDE_H
