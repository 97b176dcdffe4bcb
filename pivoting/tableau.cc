#include "pivoting/tableau.h"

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

Tableau<double>::Tableau(const Tableau<double> &other)
    : TableauInterface<double>(other),
      factors(other.factors, *this),
      workColumn(other.workColumn),
      lastColumn(other.lastColumn),
      lastLabel(0),
      lastValid(false) {}

Tableau<double> &Tableau<double>::operator=(const Tableau<double> &other) {
  if (this == &other) return *this;
  // Check everything that can fail before the first change.
  if (factors.NumCopies() > 0) throw LUdecomp<double>::BadCount();
  if (!solution.Check(other.solution)) throw gVector<double>::BadDim();
  TableauInterface<double>::operator=(other);
  factors = other.factors;
  workColumn = other.workColumn;
  lastValid = false;
  return *this;
}

bool Tableau<double>::CanPivot(int outlabel, int col) {
  SolveColumn(col, workColumn);
  double x = workColumn[Find(outlabel)];
  return x > eps2 || x < -eps2;
}

void Tableau<double>::Pivot(int outrow, int col) {
  if (!IsRowIndex(outrow) || !IsLabel(col) || IsBasic(col)) throw BadPivot();
  if (lastValid && lastLabel == col)
    factors.PrepareUpdate(outrow, col, lastColumn);
  else
    factors.PrepareUpdate(outrow, col);
  const int leaving = basis.Pivot(outrow, col);
  lastValid = false;
  // A failed update puts the leaving label back: both labels are valid, so
  // the reverse pivot only rewrites entries.
  gGuard unpivot([this, outrow, leaving]() noexcept { basis.Pivot(outrow, leaving); });
  factors.Update(outrow, col);
  unpivot.Dismiss();
  Solve(b, solution);
  pivotCount++;
  tableaucheck::AfterPivot(*this);
}

void Tableau<double>::Refactor() {
  lastValid = false;
  factors.Refactor();
  Solve(b, solution);
}

void Tableau<double>::BasisVector(gVector<double> &out) const { out = solution; }

void Tableau<double>::SolveColumn(int col, gVector<double> &out) {
  GetColumn(col, out);
  factors.Solve(out, out);
  if (!basis.IsIdentity() && IsLabel(col)) {
    lastColumn = out;
    lastLabel = col;
    lastValid = true;
  }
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
}

void Tableau<double>::SetBasis(const Basis &newBasis) {
  if (newBasis.MinRow() != basis.MinRow() || newBasis.MaxRow() != basis.MaxRow() ||
      newBasis.MinCol() != basis.MinCol() || newBasis.MaxCol() != basis.MaxCol())
    throw BadDim();
  if (factors.NumCopies() > 0) throw LUdecomp<double>::BadCount();
  Basis old(basis);
  basis = newBasis;
  lastValid = false;
  gGuard restore([this, &old]() noexcept { basis = std::move(old); });
  factors.Refactor();
  restore.Dismiss();
  Solve(b, solution);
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
