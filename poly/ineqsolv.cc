#include "poly/ineqsolv.h"

#include <vector>

#include "foundation/gdouble.h"
#include "poly/subdivide.h"

template <class T>
IneqSolv<T>::IneqSolv(const gPolyList<T> &system, gStatus &status)
    : System(system), Partials(System), Epsilon(T(1) / T(1000000)), Status(status) {}

template <class T>
bool IneqSolv<T>::IsASolution(const gVector<T> &v) const {
  for (int i = 1; i <= System.Length(); i++)
    if (Partials[i].ValueAt(v) < -Epsilon) return false;
  return true;
}

// The polynomial that excluded the last box is tried first on the next.
template <class T>
bool IneqSolv<T>::SomePolyNegativeIn(const gRectangle<T> &box, gArray<int> &precedence) const {
  for (int i = 1; i <= System.Length(); i++) {
    const int j = precedence[i];
    if (!Partials[j].EverywhereNegativeIn(box)) continue;
    for (int k = i; k > 1; k--) precedence[k] = precedence[k - 1];
    precedence[1] = j;
    return true;
  }
  return false;
}

// Depth first over the orthants 1..2^n of every box that is split, with an
// explicit stack in place of recursion; the first centre that passes ends
// the whole search.  A box too small to split (see subdivide.h) holds no
// centre the search has not already tried, and answers no.
template <class T>
bool IneqSolv<T>::SolutionExists(const gRectangle<T> &r, gVector<T> &) {
  if (r.Dmnsn() != System.Dmnsn()) throw BadRequest();

  gArray<int> precedence(System.Length());
  for (int i = 1; i <= System.Length(); i++) precedence[i] = i;

  // True: a solution; false: the box is excluded or cannot be split; no
  // answer yet (split) otherwise, reported through `split`.
  auto settle = [&](const gRectangle<T> &box, bool &split) {
    split = false;
    Status.SetProgress(0.5);
    Status.Get();
    if (IsASolution(box.Center())) return true;
    if (SomePolyNegativeIn(box, precedence)) return false;
    split = CanSubdivide(box);
    return false;
  };

  struct Frame {
    gRectangle<T> box;
    long next;
  };

  bool split;
  if (settle(r, split)) return true;
  if (!split) return false;
  std::vector<Frame> stack;
  stack.push_back(Frame{r, 1});
  while (!stack.empty()) {
    Frame &frame = stack.back();
    if (frame.next > frame.box.NumberOfOrthants()) {
      stack.pop_back();
      continue;
    }
    gRectangle<T> orthant = frame.box.Orthant(frame.next++);
    if (settle(orthant, split)) return true;
    if (split) stack.push_back(Frame{orthant, 1});
  }
  return false;
}

template class IneqSolv<gDouble>;
