#include "poly/ineqsolv.h"

#include "foundation/gdouble.h"
#include "poly/subdivide.h"

namespace {

// A centre at which no polynomial is below -kSolutionTolerance counts as a
// solution, so that a solution set of a single point is still found once a
// centre comes within round-off of it.
constexpr double kSolutionTolerance = 1e-6;

}  // namespace

template <class T>
IneqSolv<T>::IneqSolv(const gPolyList<T> &system, gStatus &status)
    : System(system), Partials(System), Epsilon(T(kSolutionTolerance)), Status(status) {}

template <class T>
bool IneqSolv<T>::IsASolution(const gVector<T> &v) const {
  for (int i = 1; i <= System.Length(); i++)
    if (Partials[i].ValueAt(v) < -Epsilon) return false;
  return true;
}

// The polynomial that excluded the last box is tried first on the next.
template <class T>
bool IneqSolv<T>::SomePolyNegativeIn(const gRectangle<T> &box, gArray<int> &precedence) const {
  return FirstDecisive(precedence, [&](int j) { return Partials[j].EverywhereNegativeIn(box); });
}

// Depth first over the orthants (see WalkOrthants); the first centre that
// passes ends the whole search. A box too small to split (see subdivide.h)
// holds no centre the search has not already tried, and answers no.
template <class T>
bool IneqSolv<T>::SolutionExists(const gRectangle<T> &r, gVector<T> &) {
  if (r.Dmnsn() != System.Dmnsn()) throw BadRequest();

  gArray<int> precedence(System.Length());
  for (int i = 1; i <= System.Length(); i++) precedence[i] = i;

  // A solution ends the walk; an excluded box, or one too small to split,
  // is closed; any other box is split.
  bool found = false;
  auto settle = [&](const gRectangle<T> &box) {
    Status.SetProgress(0.5);
    Status.Get();
    if (IsASolution(box.Center())) {
      found = true;
      return BoxStep::kStop;
    }
    if (SomePolyNegativeIn(box, precedence)) return BoxStep::kClose;
    return CanSubdivide(box) ? BoxStep::kSplit : BoxStep::kClose;
  };

  if (settle(r) != BoxStep::kSplit) return found;
  WalkOrthants(r, [&](const gRectangle<T> &box, int) { return settle(box); });
  return found;
}

template class IneqSolv<gDouble>;
