#include "poly/quiksolv.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/gmatrix.h"
#include "poly/odometer.h"
#include "poly/subdivide.h"

namespace {

// Newton's method from a box centre either converges in a few dozen steps
// or leaves the doubled box or stops reducing |f|.  Iterates that keep |f|
// level without converging (a cycle, or arithmetic that has run into NaN)
// would otherwise never end; a search that has taken this many steps is
// treated as one that failed.
constexpr int kMaxNewtonSteps = 1000;

// Polishing halves its step until |f| does not grow; a step halved this
// often has underflowed to zero, which can only fail to satisfy the test
// when f itself is not a number.
constexpr int kMaxPolishHalvings = 1100;

// Polishing goes on past its first two steps while |f| still falls; it
// converges quadratically, so a handful of steps is all it can use.
constexpr int kMaxExtraPolishSteps = 20;

// Roots closer than this many times their Newton uncertainties are one.
constexpr double kSameRootFactor = 4.0;

// A box whose tests lead to a singular root (see SettleBox) is split only
// down to a side of 2^-k of the original box, k = kSingularBits / n in n
// variables (rounded down, at least 1): 2^-10 in one variable, 2^-5 in two,
// 2^-3 in three, 2^-2 in four and five. If it is still undecided there it
// is counted (UndecidedBoxes) and dropped. On a curve or surface of roots
// every box along it is such a box: splitting them down to the resolution
// of double would take of the order of 2^(52 d) boxes for a d-dimensional
// set of roots, while with this limit a set of roots filling the whole box
// ends in at most 2^kSingularBits boxes of the smallest size, whatever n.
// Regular roots are decided above the limit or apart from it; double roots
// in one variable (a 1 x 1 Jacobian is never rank-deficient) are not
// affected at all.
constexpr int kSingularBits = 10;

// The probe of a box where Newton's method failed (ReachesSingularRoot)
// takes at most this many steps. Newton's steps near a curve of roots have
// a large component along the curve, in the direction where the Jacobian is
// nearly singular, and leave the box; the probe's damping mu = |f| |J| all
// but removes that component, so that it moves across the curve onto it,
// and it converges about as fast as Newton's method where |f| is small.
constexpr int kMaxProbeSteps = 50;

// A Jacobian whose reciprocal condition number 1 / (|J| |J^-1|), in the
// maximum-row-sum norm, is below this is rank-deficient to working accuracy.
// At a point of a curve of roots the Jacobian is singular in the direction
// of the curve and the condition number is of the order of 1 / epsilon;
// regular roots, even 1e-3 from another one, are far above this.
constexpr double kRankDeficient = 1e-7;

template <class T>
T SquaredLength(const gVector<T> &v) {
  return v * v;
}

template <class T>
bool IsZeroVector(const gVector<T> &v) {
  for (int i = v.First(); i <= v.Last(); i++)
    if (v[i] != T(0)) return false;
  return true;
}

template <class T>
bool IsFinite(const gVector<T> &v) {
  for (int i = v.First(); i <= v.Last(); i++)
    if (!std::isfinite(v[i].ToDouble())) return false;
  return true;
}

// The inverse of M computed in plain double: the same elimination as
// gSquareMatrix<gDouble>'s, but singular only where a pivot is exactly 0.
// The tolerant inverse calls a matrix singular once its entries fall below
// gDouble's tolerance, which a Jacobian near two roots 1e-3 apart already
// does (J J^T of x^2 - 0.001 x at its roots is 1e-6 squared); the search
// would then never settle the boxes around them. Throws the tolerant
// matrix's MatrixSingular, which the search treats as an undecided box.
template <class T>
gSquareMatrix<T> PlainInverse(const gSquareMatrix<T> &M) {
  const int lo = M.MinRow(), n = M.NumRows();
  gSquareMatrix<double> plain(n);
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) plain(i, j) = M(lo + i - 1, lo + j - 1).ToDouble();
  gMatrix<T> result(lo, lo + n - 1, lo, lo + n - 1);
  try {
    const gSquareMatrix<double> inverse = plain.Inverse();
    for (int i = 1; i <= n; i++)
      for (int j = 1; j <= n; j++) result(lo + i - 1, lo + j - 1) = T(inverse(i, j));
  } catch (gSquareMatrix<double>::MatrixSingular &) {
    throw typename gSquareMatrix<T>::MatrixSingular();
  }
  return gSquareMatrix<T>(result);
}

// The number of halvings from the original box below which a box whose
// tests lead to a singular root is not split (see kSingularBits), in
// n >= 1 variables.
int SingularDepth(int n) { return std::max(1, kSingularBits / n); }

// The largest row sum of |M|: the matrix norm that the maximum norm of
// vectors induces.
template <class T>
double RowSumNorm(const gSquareMatrix<T> &M) {
  double largest = 0.0;
  for (int i = M.MinRow(); i <= M.MaxRow(); i++) {
    double sum = 0.0;
    for (int j = M.MinCol(); j <= M.MaxCol(); j++) sum += std::fabs(M(i, j).ToDouble());
    largest = std::max(largest, sum);
  }
  return largest;
}

// True when J, whose inverse is M, is rank-deficient to working accuracy
// (see kRankDeficient). A 1 x 1 matrix that can be inverted never is: in one
// variable only the zero polynomial has more than isolated roots.
template <class T>
bool RankDeficient(const gSquareMatrix<T> &J, const gSquareMatrix<T> &M) {
  return RowSumNorm(J) * RowSumNorm(M) * kRankDeficient > 1.0;
}

// A bound on the nonlinear part of p over the ball of radius r about the
// origin: the sum over the terms of degree above 1 of |coefficient| r^deg.
// Each such term is at most that in magnitude wherever every coordinate is
// at most r in magnitude.
template <class T>
T AbsoluteNonlinearSum(const gPoly<T> &p, const T &r) {
  T sum(0);
  const gList<gMono<T>> terms = p.MonomialList();
  for (int i = 1; i <= terms.Length(); i++)
    if (terms[i].TotalDegree() > 1)
      sum += Abs(terms[i].Coef()) * Pow(r, static_cast<long>(terms[i].TotalDegree()));
  return sum;
}

}  // namespace

template <class T>
QuikSolv<T>::QuikSolv(const gPolyList<T> &system, gStatus &status)
    : System(system),
      ScaledSystem(system.GetSpace(), system.GetOrder(), system.Normalized()),
      NoEquations(system.Dmnsn() < system.Length() ? system.Dmnsn() : system.Length()),
      NoInequalities(system.Length() > system.Dmnsn() ? system.Length() - system.Dmnsn() : 0),
      Partials(ScaledSystem),
      Status(status) {}

//--------------------------------------------------------------------------
// The search
//--------------------------------------------------------------------------

template <class T>
bool QuikSolv<T>::FindRoots(const gRectangle<T> &r, const int &maxIterations, const int &maxRoots) {
  if (NoEquations != System.Dmnsn())
    throw BadRequest("QuikSolv: the system has fewer polynomials than variables");
  if (r.Dmnsn() != System.Dmnsn())
    throw BadRequest("QuikSolv: the box and the system differ in dimension");

  if (NoEquations == 0) {
    Roots.Flush();
    Roots.Append(gVector<T>(0));
    return true;
  }

  Search search(System.Length());
  search.maxIterations = maxIterations;
  search.maxRoots = maxRoots;
  for (int i = 1; i <= System.Length(); i++) search.precedence[i] = i;

  RunSearch(r, search);

  if (!(search.count < maxIterations)) return false;
  Roots = search.roots;
  Undecided = search.undecided;
  return true;
}

// Depth first over the orthants (see WalkOrthants); the top box is not
// counted against the budget. Once enough roots are accepted no box is
// settled any more. Running out of budget ends the whole search, since every
// box above the exhausted one would find the budget spent as well.
template <class T>
void QuikSolv<T>::RunSearch(const gRectangle<T> &top, Search &search) const {
  if (SettleBox(top, 0, search) || !CanSubdivide(top)) return;
  WalkOrthants(top, [&](const gRectangle<T> &orthant, int depth) {
    if (search.maxRoots != 0 && search.found >= search.maxRoots) return BoxStep::kClose;
    if (search.count >= search.maxIterations) return BoxStep::kStop;
    search.count++;
    if (SettleBox(orthant, depth, search) || !CanSubdivide(orthant)) return BoxStep::kClose;
    return BoxStep::kSplit;
  });
}

// A box that is neither excluded nor closed with a unique root is split,
// and its orthants have other test points. Where a Jacobian on the way was
// singular (see UniqueRootIn) the box may lie on a continuum of roots, which
// no amount of splitting settles: such a box is split only down to
// SingularDepth, and there counted (UndecidedBoxes) and dropped; so is a
// box that deep where Newton's method failed and a probe from its centre
// reaches a singular root (ReachesSingularRoot), since on a curve of roots
// Newton's steps run along the curve and out of the box. Any other
// box that reaches the resolution of double undecided is counted too.
template <class T>
bool QuikSolv<T>::SettleBox(const gRectangle<T> &box, int depth, Search &search) const {
  Status.Get();
  if (SystemHasNoRootsIn(box, search.precedence)) return true;

  gVector<T> c = box.Center();
  switch (UniqueRootIn(box, c)) {
    case RootTest::kUnique:
      RecordRoot(c, search);
      return true;
    case RootTest::kSingular:
      if (depth < SingularDepth(NoEquations)) break;
      search.undecided++;
      return true;
    case RootTest::kNewtonFailed:
      if (depth < SingularDepth(NoEquations) || !ReachesSingularRoot(box, box.Center())) break;
      search.undecided++;
      return true;
    case RootTest::kOpen:
      break;
  }
  if (!CanSubdivide(box)) search.undecided++;
  return false;
}

// An equation without a zero in the box, or an inequality negative all over
// it, excludes the box; the polynomial that excluded the last box is tried
// first on the next.
template <class T>
bool QuikSolv<T>::SystemHasNoRootsIn(const gRectangle<T> &box, gArray<int> &precedence) const {
  return FirstDecisive(precedence, [&](int j) {
    return j <= NoEquations ? Partials[j].HasNoRootIn(box) : Partials[j].EverywhereNegativeIn(box);
  });
}

// A root violating an inequality is dropped; a root met again from a
// neighbouring box (it lies on their common face) is listed once. Two
// points are taken for one root when they agree to gDouble's tolerance, or
// when they lie within a few times their Newton uncertainty |J^-1 f| of each
// other: beside a multiple root on a face, each neighbour polishes its own
// approximation, both of them as good as double allows.
template <class T>
void QuikSolv<T>::RecordRoot(const gVector<T> &root, Search &search) const {
  for (int i = NoEquations + 1; i <= System.Length(); i++)
    if (Partials[i].ValueAt(root) < T(0)) return;
  const double uncertainty = NewtonUncertainty(root);
  for (int i = 1; i <= search.roots.Length(); i++) {
    if (search.roots[i] == root) return;
    double distance = 0.0;
    for (int j = 1; j <= root.Length(); j++)
      distance = std::max(distance, std::fabs((search.roots[i][j] - root[j]).ToDouble()));
    if (distance <= kSameRootFactor * (uncertainty + search.uncertainty[i - 1])) return;
  }
  search.roots.Append(root);
  search.uncertainty.push_back(uncertainty);
  search.found++;
}

// How far x may lie from the root its Newton steps approach: the largest
// entry of |J^-1| (|f(x)| + e), e the round-off of evaluating f at x (the
// machine epsilon times the sum of |coefficient| |x|^degree over the terms,
// a few times over); 0 where J cannot be inverted.
template <class T>
double QuikSolv<T>::NewtonUncertainty(const gVector<T> &x) const {
  double scale = 1.0;
  for (int j = x.First(); j <= x.Last(); j++) scale = std::max(scale, std::fabs(x[j].ToDouble()));
  const gVector<T> f = Values(x);
  std::vector<double> residual(NoEquations + 1, 0.0);
  for (int i = 1; i <= NoEquations; i++) {
    double size = 0.0;
    const gList<gMono<T>> terms = ScaledSystem[i].MonomialList();
    for (int k = 1; k <= terms.Length(); k++)
      size += std::fabs(terms[k].Coef().ToDouble()) * std::pow(scale, terms[k].TotalDegree());
    residual[i] = std::fabs(f[i].ToDouble()) + 8 * DBL_EPSILON * size;
  }
  try {
    const gSquareMatrix<T> M = PlainInverse(Partials.SquareDerivativeMatrix(x));
    double largest = 0.0;
    for (int j = 1; j <= NoEquations; j++) {
      double entry = 0.0;
      for (int i = 1; i <= NoEquations; i++)
        entry += std::fabs(M(M.MinRow() + j - 1, M.MinCol() + i - 1).ToDouble()) * residual[i];
      largest = std::max(largest, entry);
    }
    return largest;
  } catch (typename gSquareMatrix<T>::MatrixSingular &) {
    return 0.0;
  }
}

//--------------------------------------------------------------------------
// Newton's method
//--------------------------------------------------------------------------

template <class T>
gVector<T> QuikSolv<T>::Values(const gVector<T> &x) const {
  return Partials.ValuesOfRootPolys(x, NoEquations);
}

// J^T (J J^T)^-1 f(x), the Newton displacement at x with its sign reversed;
// MatrixSingular when J J^T cannot be inverted.
template <class T>
gVector<T> QuikSolv<T>::NewtonCorrection(const gVector<T> &x) const {
  const gMatrix<T> J = Partials.DerivativeMatrix(x, NoEquations);
  const gMatrix<T> Jt = J.Transpose();
  const gSquareMatrix<T> inverse = PlainInverse(gSquareMatrix<T>(J * Jt));
  return Jt * (inverse * Values(x));
}

template <class T>
gVector<T> QuikSolv<T>::NewtonStep(const gVector<T> &x) const {
  return x - NewtonCorrection(x);
}

// The Newton step at x; where the Jacobian at x is singular, the step
// computed a tenth of the way from x towards a face of the box, in one
// coordinate after the other, is applied to x instead.  The last
// coordinate's attempt lets MatrixSingular pass.
template <class T>
gVector<T> QuikSolv<T>::StepOrRetreat(const gRectangle<T> &box, const gVector<T> &x) const {
  try {
    return NewtonStep(x);
  } catch (typename gSquareMatrix<T>::MatrixSingular &) {
  }

  const int n = x.Length();
  auto displaced = [&](int i) {
    gVector<T> y = x;
    const T &upper = box.UpperBoundOfCoord(i);
    const T &lower = box.LowerBoundOfCoord(i);
    y[i] = x[i] < upper ? x[i] + (upper - x[i]) / T(10) : x[i] + (lower - x[i]) / T(10);
    return x + (NewtonStep(y) - y);
  };
  for (int i = 1; i < n; i++) {
    try {
      return displaced(i);
    } catch (typename gSquareMatrix<T>::MatrixSingular &) {
    }
  }
  return displaced(n);
}

// One full Newton displacement, halved until it no longer increases |f|.
// The displacement is taken as computed, not as the difference of the step's
// end and x, whose rounding would show in every halving.
template <class T>
gVector<T> QuikSolv<T>::NewtonPolish(const gVector<T> &x) const {
  const T before = SquaredLength(Values(x));
  gVector<T> d = -NewtonCorrection(x);
  for (int halvings = 0; halvings < kMaxPolishHalvings; halvings++) {
    if (SquaredLength(Values(x + d)) <= before) break;
    d = d / T(2);
  }
  return x + d;
}

// Two polishing steps, then more while they still reduce |f| (as plain
// doubles, since gDouble calls every |f| below 1e-9 equal): where the
// derivative is small, as between two roots 1e-3 apart, |f| passes for zero
// while x is still far from the root, and two steps do not reach it.
template <class T>
gVector<T> QuikSolv<T>::PolishedRoot(const gVector<T> &x) const {
  gVector<T> root = NewtonPolish(NewtonPolish(x));
  double residual = SquaredLength(Values(root)).ToDouble();
  for (int step = 0; step < kMaxExtraPolishSteps && residual > 0.0; step++) {
    const gVector<T> next = NewtonPolish(root);
    const double after = SquaredLength(Values(next)).ToDouble();
    if (!(after < residual)) break;
    root = next;
    residual = after;
  }
  return root;
}

// Newton's method from x, which is updated in place.  Ends with a root,
// inside the box or not, when the iterates reach one; fails as soon as an
// iterate leaves the doubled box or |f| grows.  A point where |f| passes for
// zero is polished before it is tested against the box (a centre that is a
// root too), since |f| below the tolerance can leave it far from the root
// when the derivative is small: an unpolished point just outside a box,
// beside a root on its face, would make both neighbours refuse the root.
// A polishing step that meets a singular Jacobian ends with kSingularRoot,
// x the last point polished, a root to gDouble's tolerance. MatrixSingular
// passes out when StepOrRetreat finds no Jacobian it can invert.
template <class T>
typename QuikSolv<T>::NewtonEnd QuikSolv<T>::NewtonRootInBox(const gRectangle<T> &box,
                                                             gVector<T> &x) const {
  auto polished = [&]() {
    try {
      x = PolishedRoot(x);
    } catch (typename gSquareMatrix<T>::MatrixSingular &) {
      return NewtonEnd::kSingularRoot;
    }
    if (!IsFinite(x)) return NewtonEnd::kFailed;
    return box.Contains(x) ? NewtonEnd::kRootInBox : NewtonEnd::kRootOutside;
  };
  gVector<T> old = Values(x);
  if (IsZeroVector(old)) return polished();

  const gRectangle<T> big = box.Doubled();
  for (int step = 0; step < kMaxNewtonSteps; step++) {
    gVector<T> next = StepOrRetreat(box, x);
    if (!IsFinite(next) || !big.Contains(next)) return NewtonEnd::kFailed;
    x = next;
    gVector<T> now = Values(x);
    if (SquaredLength(now) > SquaredLength(old)) return NewtonEnd::kFailed;
    if (!IsZeroVector(now)) {
      old = now;
      continue;
    }
    return polished();
  }
  return NewtonEnd::kFailed;
}

//--------------------------------------------------------------------------
// Uniqueness
//--------------------------------------------------------------------------

// Newton's method from c, then the uniqueness test at the root it reaches.
// kUnique: c holds the root, the only one of the system in the box.
// kSingular: the root reached, in the box or beside it, is singular: its
// Jacobian cannot be inverted or is rank-deficient (RankDeficient), so the
// box lies on or beside a double root or a point of a continuum of roots.
// The uniqueness test is tried first even then, since it is a proof.
// kOpen: a regular root reached, not proven the only one in the box.
// kNewtonFailed: no root reached, whether Newton's method left the box or
// found no Jacobian it could invert. A singular matrix alone proves nothing:
// where two equations are parallel but never both 0, it is singular
// everywhere, and smaller boxes exclude every point.
template <class T>
typename QuikSolv<T>::RootTest QuikSolv<T>::UniqueRootIn(const gRectangle<T> &box,
                                                         gVector<T> &c) const {
  NewtonEnd end = NewtonEnd::kFailed;
  try {
    end = NewtonRootInBox(box, c);
  } catch (typename gSquareMatrix<T>::MatrixSingular &) {
    return RootTest::kNewtonFailed;
  }
  if (end == NewtonEnd::kFailed) return RootTest::kNewtonFailed;
  if (end == NewtonEnd::kSingularRoot) return RootTest::kSingular;
  try {
    const gSquareMatrix<T> J = Partials.SquareDerivativeMatrix(c);
    const gSquareMatrix<T> M = PlainInverse(J);
    if (end == NewtonEnd::kRootInBox && HasNoOtherRootsIn(box, c, J, M)) return RootTest::kUnique;
    return RankDeficient(J, M) ? RootTest::kSingular : RootTest::kOpen;
  } catch (typename gSquareMatrix<T>::MatrixSingular &) {
    return RootTest::kSingular;
  }
}

// Levenberg-Marquardt from x: the steps x - (J^T J + mu I)^-1 J^T f(x), with
// mu = |f(x)| |J| (maximum norms), while they stay in the doubled box and
// reduce |f|, at most kMaxProbeSteps of them. True when they end on a root
// (to gDouble's tolerance) whose Jacobian is singular or rank-deficient.
// Near a continuum of roots, where Newton's method fails, this finds it;
// near regular roots it never holds.
template <class T>
bool QuikSolv<T>::ReachesSingularRoot(const gRectangle<T> &box, gVector<T> x) const {
  const gRectangle<T> big = box.Doubled();
  gVector<T> f = Values(x);
  double residual = SquaredLength(f).ToDouble();
  try {
    for (int step = 0; step < kMaxProbeSteps && residual > 0.0; step++) {
      const gSquareMatrix<T> J = Partials.SquareDerivativeMatrix(x);
      const gMatrix<T> Jt = J.Transpose();
      gSquareMatrix<T> normal(Jt * J);
      double largest = 0.0;
      for (int i = f.First(); i <= f.Last(); i++)
        largest = std::max(largest, std::fabs(f[i].ToDouble()));
      const T damping(RowSumNorm(J) * largest);
      for (int i = normal.MinRow(); i <= normal.MaxRow(); i++) normal(i, i) += damping;
      const gVector<T> next = x - PlainInverse(normal) * (Jt * f);
      if (!IsFinite(next) || !big.Contains(next)) break;
      const gVector<T> g = Values(next);
      const double after = SquaredLength(g).ToDouble();
      if (!(after < residual)) break;
      x = next;
      f = g;
      residual = after;
    }
    if (!IsZeroVector(f)) return false;
    const gSquareMatrix<T> J = Partials.SquareDerivativeMatrix(x);
    return RankDeficient(J, PlainInverse(J));
  } catch (typename gSquareMatrix<T>::MatrixSingular &) {
    // J is 0 at x (the damping with it): singular, and a root if f is 0.
    return IsZeroVector(f);
  }
}

// In the coordinates y with x = c + M y, M = J^-1 the inverse of the
// Jacobian J at the root c, equation i reads y_i + N_i(y) = 0 with N_i of
// degree 2 and more.  The box maps into the ball of radius R about y = 0,
// R the largest |J v| over the offsets v from c to its vertices.  A second
// root y != 0 in that ball would satisfy |y| = |N(y)| <= sum_i |N_i(y)|
// <= sum_i sum_terms |coefficient| |y|^deg, which is below |y| whenever
// that bound taken at R stays below R (each term divided by |y| grows with
// |y|).  So the root is the only one in the box when the bound at R is
// clearly below R.  c is a root only to round-off: f(c), the constant term
// in these coordinates, is added to the bound, so that a point that merely
// makes |f| tiny, as beside a double root, proves nothing.
template <class T>
bool QuikSolv<T>::HasNoOtherRootsIn(const gRectangle<T> &box, const gVector<T> &c,
                                    const gSquareMatrix<T> &J, const gSquareMatrix<T> &M) const {
  const T radius = VertexRadius(box, c, J);
  T sum(0);
  for (int i = 1; i <= NoEquations; i++)
    sum += AbsoluteNonlinearSum(ScaledSystem[i].Translated(c).InNewCoordinates(M), radius);
  const gVector<T> residual = Values(c);
  for (int i = 1; i <= NoEquations; i++) sum += Abs(residual[i]);
  // Clearly below: by gDouble's relative tolerance, but compared as plain
  // doubles, since near a root of small derivative both can be below 1e-9,
  // where gDouble would call them equal and the box never be closed.
  return sum.ToDouble() < radius.ToDouble() * (1 - gDouble::Tolerance);
}

// The largest length of J v over the offsets v from c to the vertices of
// the box, taken with their signs.  |J v| is convex in v, so no point of the
// box maps farther from the origin than its farthest vertex.
template <class T>
T QuikSolv<T>::VertexRadius(const gRectangle<T> &box, const gVector<T> &c,
                            const gSquareMatrix<T> &J) const {
  const int n = box.Dmnsn();
  gArray<int> ends(n);
  for (int j = 1; j <= n; j++) ends[j] = 2;
  gIndexOdometer vertices(ends);
  gVector<T> offset(n), image(n);
  T largest(0);
  while (vertices.Advance()) {
    for (int j = 1; j <= n; j++)
      offset[j] =
          vertices[j] == 2 ? box.UpperBoundOfCoord(j) - c[j] : box.LowerBoundOfCoord(j) - c[j];
    J.TimesVector(offset, image);
    // A plain maximum: the tolerant one would keep the last of lengths that
    // agree to 1e-9, not the largest, and the radius must bound them all.
    const T length = SquaredLength(image);
    if (length.ToDouble() > largest.ToDouble()) largest = length;
  }
  return Sqrt(largest);
}

template class QuikSolv<gDouble>;
