#include "pivoting/tableau.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "foundation/gguard.h"
#include "foundation/gstream.h"
#include "pivoting/tableaucheck.h"

Tableau<double>::Tableau(const gMatrix<double> &A_, const gVector<double> &b_)
    : Tableau(A_, gArray<int>(0), b_) {}

Tableau<double>::Tableau(const gMatrix<double> &A_, const gArray<int> &art,
                         const gVector<double> &b_)
    : TableauInterface<double>(A_, art, b_),
      factors(*this, 0),
      workColumn(b_.First(), b_.Last()),
      lastColumn(b_.First(), b_.Last()),
      lastLabel(0),
      lastValid(false) {
  Solve(b, solution);
}

Tableau<double>::Tableau(std::shared_ptr<const SparseColumns<double>> A_, const gArray<int> &art,
                         const gVector<double> &b_)
    : TableauInterface<double>(std::move(A_), art, b_),
      factors(*this, 0),
      workColumn(b_.First(), b_.Last()),
      lastColumn(b_.First(), b_.Last()),
      lastLabel(0),
      lastValid(false) {
  Solve(b, solution);
}

Tableau<double>::Tableau(const Tableau<double> &other)
    : TableauInterface<double>(other),
      factors(other.factors, *this),
      workColumn(other.workColumn),
      lastColumn(other.lastColumn),
      lastLabel(0),
      lastValid(false),
      basisVersion(other.basisVersion) {}

Tableau<double> &Tableau<double>::operator=(const Tableau<double> &other) {
  if (this == &other) return *this;
  // Check everything that can fail before the first change.
  if (factors.NumCopies() > 0) throw LUdecomp<double>::BadCount();
  if (!solution.Check(other.solution)) throw gVector<double>::BadDim();
  TableauInterface<double>::operator=(other);
  factors = other.factors;
  workColumn = other.workColumn;
  lastValid = false;
  basisVersion = other.basisVersion;
  solutionChange = SolutionChange::kAny;
  return *this;
}

bool Tableau<double>::CanPivot(int outlabel, int col) {
  SolveColumn(col, workColumn);
  double x = workColumn[Find(outlabel)];
  return x > eps2 || x < -eps2;
}

void Tableau<double>::Pivot(int outrow, int col) {
  if (!IsRowIndex(outrow) || !IsLabel(col) || IsBasic(col)) throw BadPivot();
  const bool known = lastValid && lastLabel == col;
  if (known && !lastNonzeros.dense)
    factors.PrepareUpdate(outrow, col, lastColumn, lastNonzeros.at);
  else if (known)
    factors.PrepareUpdate(outrow, col, lastColumn);
  else
    factors.PrepareUpdate(outrow, col);
  const bool fromIdentity = basis.IsIdentity();
  const std::int64_t updates = factors.NumUpdates();
  const int leaving = basis.Pivot(outrow, col);
  lastValid = false;
  basisVersion++;
  // A failed update puts the leaving label back: both labels are valid, so
  // the reverse pivot only rewrites entries.
  gGuard unpivot([this, outrow, leaving]() noexcept { basis.Pivot(outrow, leaving); });
  factors.Update(outrow, col);
  unpivot.Dismiss();
  const bool appended = factors.NumUpdates() == updates + 1;
  UpdateSolution(outrow, known && appended && !fromIdentity && !basis.IsIdentity());
  pivotCount++;
  tableaucheck::AfterPivot(*this);
}

// A solve runs b through the factors and then through the update etas,
// oldest first, so when this pivot appended an eta E (the identity with
// column outrow replaced by d = B^-1 a_col, the column solved before the
// pivot), B'^-1 b is E^-1 applied to the old solution: t = x[outrow] /
// d[outrow] in row outrow, x[f] - d[f] t in every other row where d has a
// nonzero. That is the last step a full solve would take, on the same
// operands, so the result has the full solve's bits at the cost of one
// pass. A refactorisation, or a basis that is or was the identity (whose
// solve takes a short cut), gets the full solve.
void Tableau<double>::UpdateSolution(int outrow, bool extended) {
  if (!extended) {
    Solve(b, solution);
    solutionChange = SolutionChange::kAny;
    return;
  }
  const int first = MinRow(), m = MaxRow() - MinRow() + 1, r = outrow - first;
  double *x = &solution[first];
  const double *d = &lastColumn[first];
  const double t = x[r] / d[r];
  x[r] = t;
  solutionChange = t == 0.0 ? SolutionChange::kPivotRow : SolutionChange::kColumnRows;
  if (t == 0.0) return;
  lastNonzeros.ForEach(m, [&](int f) {
    if (f != r && d[f] != 0.0) x[f] = x[f] - d[f] * t;
  });
}

void Tableau<double>::Refactor() {
  lastValid = false;
  factors.Refactor();
  Solve(b, solution);
  solutionChange = SolutionChange::kAny;
}

void Tableau<double>::BasisVector(gVector<double> &out) const { out = solution; }

void Tableau<double>::SolveColumn(int col, gVector<double> &out) {
  // A non-label leaves out as it is before the solve, and out of other
  // bounds gets the solve's own error.
  if (!IsLabel(col) || !out.Check(lastColumn)) {
    GetColumn(col, out);
    factors.SolveOnce(out, out);
    return;
  }
  out = SolvedColumn(col);
}

// A column is solved once, so the factors' remembered solves are left to
// the right-hand side. On the identity basis the solve is the column itself,
// which need not be what the factors alone give (see ludecomp.h), so it is
// not kept for the update.
//
// The vector is cleared where the last column may have had nonzeros, and
// filled where this one has them, so that on a sparse basis the whole
// solve touches only the positions the column reaches. The answer's list
// is sorted for the ratio test and the update, which walk rows in order;
// one holding more than an eighth of the rows is reported dense, since a
// pass over every row then costs about as much.
const gVector<double> &Tableau<double>::SolvedColumn(int col) {
  lastValid = false;
  const int first = MinRow(), m = MaxRow() - first + 1;
  if (m > 0) lastNonzeros.Clear(&lastColumn[first], m);
  columnRows.clear();
  columnValues.clear();
  if (IsLabel(col)) GetColumnNonzeros(col, columnRows, columnValues);
  for (std::size_t k = 0; k < columnRows.size(); k++) {
    lastColumn[columnRows[k]] = columnValues[k];
    lastNonzeros.at.push_back(columnRows[k] - first);
  }
  factors.SolveInPlace(lastColumn, lastNonzeros);
  if (!lastNonzeros.dense) {
    if (8 * lastNonzeros.at.size() > static_cast<std::size_t>(m))
      lastNonzeros.dense = true;
    else
      lastNonzeros.Sort(m);
  }
  if (!basis.IsIdentity() && IsLabel(col)) {
    lastLabel = col;
    lastValid = true;
  }
  return lastColumn;
}

void Tableau<double>::Solve(const gVector<double> &in, gVector<double> &out) {
  factors.Solve(in, out);
}

void Tableau<double>::SolveT(const gVector<double> &in, gVector<double> &out) {
  factors.SolveT(in, out);
}

void Tableau<double>::SetRefactor(int n) { factors.SetRefactor(n); }

void Tableau<double>::SetRightSide(const gVector<double> &newB) {
  if (!b.Check(newB)) throw BadDim();
  b = newB;
  Solve(b, solution);
  solutionChange = SolutionChange::kAny;
}

void Tableau<double>::SetBasis(const Basis &newBasis) {
  if (newBasis.MinRow() != basis.MinRow() || newBasis.MaxRow() != basis.MaxRow() ||
      newBasis.MinCol() != basis.MinCol() || newBasis.MaxCol() != basis.MaxCol())
    throw BadDim();
  if (factors.NumCopies() > 0) throw LUdecomp<double>::BadCount();
  Basis old(basis);
  basis = newBasis;
  lastValid = false;
  basisVersion++;
  gGuard restore([this, &old]() noexcept { basis = std::move(old); });
  factors.Refactor();
  restore.Dismiss();
  Solve(b, solution);
  solutionChange = SolutionChange::kAny;
}

bool Tableau<double>::IsLexMinimal() {
  for (int i = MinRow(); i <= MaxRow(); i++) {
    if (!IsZero(solution[i])) continue;
    for (int j = -MaxRow(); j < Label(i); j++) {
      if (j == 0 || !IsLabel(j)) continue;  // gaps below the first row or column
      SolveColumn(j, workColumn);
      if (IsNegative(workColumn[i])) return false;
    }
  }
  return true;
}

gOutput &operator<<(gOutput &out, const Tableau<double> &tableau) {
  tableau.Dump(out);
  return out;
}
