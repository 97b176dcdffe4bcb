#include "poly/linroots.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "poly/gpoly.h"

namespace {

// (2): a condition number |A| |A^-1| up to which x* is computed to about
// 1e-11 relative and the search's Jacobians are far from the rank
// deficiency it treats as singular (a reciprocal condition of 1e-7).
constexpr double kWellConditioned = 1e5;

// (2): x* is clearly outside when it lies beyond a face by this fraction of
// the box's side, plus this fraction of its own size for its round-off.
constexpr double kOutsideMargin = 1e-6;
constexpr double kSolutionRoundOff = 1e-9;

// (3): the lower bound of max_i |f_i| on the doubled box that proves no
// point of it passes for a root: a hundred times gDouble's tolerance for 0.
constexpr double kClearlyNonzero = 100 * gDouble::Tolerance;

// (3): Gram-Schmidt leaves out the columns whose part orthogonal to the
// columns taken is below this (the columns of the scaled A have length at
// most sqrt(n)); what they leave out enters the bound through E.
constexpr double kDependentColumn = 1e-8;

// Row-major n x n.
using Matrix = std::vector<double>;

// What the equations are: linear and scaled (1), all of them 0, or neither
// (one of degree above 1, or one too small to be scaled).
enum class Equations { kScaled, kAllZero, kOther };

// Fills A and b with the scaled equations (1).
Equations ScaledLinearEquations(const gPolyList<gDouble> &system, int n, Matrix &A,
                                std::vector<double> &b) {
  A.assign(static_cast<size_t>(n) * n, 0.0);
  b.assign(n, 0.0);
  bool allZero = true;
  for (int i = 1; i <= n; i++) {
    if (system[i].Degree() > 1) return Equations::kOther;
    const gList<gMono<gDouble>> terms = system[i].Normalized().MonomialList();
    double largest = 0.0;
    for (int t = 1; t <= terms.Length(); t++) {
      const double coef = terms[t].Coef().ToDouble();
      largest = std::max(largest, std::fabs(coef));
      if (terms[t].TotalDegree() == 0) {
        b[i - 1] += coef;
        continue;
      }
      for (int j = 1; j <= n; j++)
        if (terms[t].Exps()[j] == 1) A[(i - 1) * n + (j - 1)] += coef;
    }
    // Normalized leaves an equation below the tolerance unscaled.
    if (largest > 0.0 && largest < gDouble::Tolerance) return Equations::kOther;
    allZero = allZero && largest == 0.0;
  }
  return allZero ? Equations::kAllZero : Equations::kScaled;
}

// (4): every inequality multiaffine and at least 0 (as gDouble compares) at
// the lower corner of r, so that no box holding that corner is excluded.
bool InequalitiesHoldAtLowerCorner(const gPolyList<gDouble> &system, int n,
                                   const gRectangle<gDouble> &r) {
  gVector<gDouble> corner(n);
  for (int j = 1; j <= n; j++) corner[j] = r.LowerBoundOfCoord(j);
  for (int i = n + 1; i <= system.Length(); i++) {
    if (!system[i].IsMultiaffine()) return false;
    if (!(system[i].Normalized().Evaluate(corner) >= gDouble(0))) return false;
  }
  return true;
}

double RowSumNorm(const Matrix &M, int n) {
  double largest = 0.0;
  for (int i = 0; i < n; i++) {
    double sum = 0.0;
    for (int j = 0; j < n; j++) sum += std::fabs(M[i * n + j]);
    largest = std::max(largest, sum);
  }
  return largest;
}

// The inverse of A by Gauss-Jordan elimination with partial pivoting, or
// false when a pivot is exactly 0.
bool Invert(Matrix A, int n, Matrix &inverse) {
  inverse.assign(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; i++) inverse[i * n + i] = 1.0;
  for (int c = 0; c < n; c++) {
    int p = c;
    for (int r = c + 1; r < n; r++)
      if (std::fabs(A[r * n + c]) > std::fabs(A[p * n + c])) p = r;
    if (A[p * n + c] == 0.0) return false;
    if (p != c)
      for (int j = 0; j < n; j++) {
        std::swap(A[p * n + j], A[c * n + j]);
        std::swap(inverse[p * n + j], inverse[c * n + j]);
      }
    const double pivot = A[c * n + c];
    for (int j = 0; j < n; j++) {
      A[c * n + j] /= pivot;
      inverse[c * n + j] /= pivot;
    }
    for (int r = 0; r < n; r++) {
      if (r == c || A[r * n + c] == 0.0) continue;
      const double m = A[r * n + c];
      for (int j = 0; j < n; j++) {
        A[r * n + j] -= m * A[c * n + j];
        inverse[r * n + j] -= m * inverse[c * n + j];
      }
    }
  }
  return true;
}

// (2): true when A is well conditioned and x* lies clearly outside r.
bool SolutionClearlyOutside(const Matrix &A, const std::vector<double> &b, int n,
                            const gRectangle<gDouble> &r) {
  Matrix inverse;
  if (!Invert(A, n, inverse)) return false;
  if (!(RowSumNorm(A, n) * RowSumNorm(inverse, n) <= kWellConditioned)) return false;
  std::vector<double> x(n, 0.0);
  double size = 0.0;
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) x[i] -= inverse[i * n + j] * b[j];
    size = std::max(size, std::fabs(x[i]));
  }
  for (int i = 0; i < n; i++) {
    const double low = r.LowerBoundOfCoord(i + 1).ToDouble();
    const double high = r.UpperBoundOfCoord(i + 1).ToDouble();
    const double margin = kOutsideMargin * (high - low) + kSolutionRoundOff * size;
    if (x[i] < low - margin || x[i] > high + margin) return true;
  }
  return false;
}

// Subtracts from v its components along the orthonormal vectors in basis,
// twice over (the second pass restores the orthogonality the first loses to
// round-off).
void Orthogonalize(std::vector<double> &v, const std::vector<std::vector<double>> &basis) {
  for (int pass = 0; pass < 2; pass++)
    for (const std::vector<double> &q : basis) {
      double dot = 0.0;
      for (size_t i = 0; i < v.size(); i++) dot += q[i] * v[i];
      for (size_t i = 0; i < v.size(); i++) v[i] -= dot * q[i];
    }
}

double Length(const std::vector<double> &v) {
  double sum = 0.0;
  for (double e : v) sum += e * e;
  return std::sqrt(sum);
}

// (3): true when the lower bound of max_i |f_i| over the doubled box of r is
// clearly above gDouble's tolerance for 0.
bool ClearlyNonzeroOnDoubledBox(const Matrix &A, const std::vector<double> &b, int n,
                                const gRectangle<gDouble> &r) {
  // Column j of A, made orthogonal to the columns taken so far: each round
  // takes the longest, until all those left are shorter than
  // kDependentColumn (E).
  std::vector<std::vector<double>> rest(n, std::vector<double>(n));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) rest[j][i] = A[i * n + j];
  std::vector<bool> taken(n, false);
  std::vector<std::vector<double>> basis;
  for (;;) {
    int best = -1;
    double longest = kDependentColumn;
    for (int j = 0; j < n; j++) {
      if (taken[j]) continue;
      Orthogonalize(rest[j], basis);
      const double length = Length(rest[j]);
      if (length > longest) {
        longest = length;
        best = j;
      }
    }
    if (best < 0) break;
    taken[best] = true;
    std::vector<double> q = rest[best];
    for (double &e : q) e /= longest;
    basis.push_back(q);
  }
  const gRectangle<gDouble> doubled = r.Doubled();
  double leftOut = 0.0;
  for (int j = 0; j < n; j++) {
    if (taken[j]) continue;
    const double reach = std::max(std::fabs(doubled.LowerBoundOfCoord(j + 1).ToDouble()),
                                  std::fabs(doubled.UpperBoundOfCoord(j + 1).ToDouble()));
    // Twice the reach: the search's containment test is tolerant, and the
    // bound must hold a little beyond the doubled box too.
    leftOut += 2 * reach * Length(rest[j]);
  }
  std::vector<double> residual = b;
  Orthogonalize(residual, basis);
  const double bound = (Length(residual) - leftOut) / std::sqrt(static_cast<double>(n));
  return bound > kClearlyNonzero;
}

}  // namespace

LinearSearchOutcome LinearSearchOutcomeIn(const gPolyList<gDouble> &system,
                                          const gRectangle<gDouble> &r) {
  const int n = system.Dmnsn();
  if (n == 0 || system.Length() < n || r.Dmnsn() != n) return LinearSearchOutcome::kUnknown;
  Matrix A;
  std::vector<double> b;
  switch (ScaledLinearEquations(system, n, A, b)) {
    case Equations::kOther:
      return LinearSearchOutcome::kUnknown;
    case Equations::kAllZero:
      return InequalitiesHoldAtLowerCorner(system, n, r) ? LinearSearchOutcome::kAllSingular
                                                         : LinearSearchOutcome::kUnknown;
    case Equations::kScaled:
      break;
  }
  if (SolutionClearlyOutside(A, b, n, r) || ClearlyNonzeroOnDoubledBox(A, b, n, r))
    return LinearSearchOutcome::kNoRoot;
  return LinearSearchOutcome::kUnknown;
}
