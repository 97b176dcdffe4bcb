#ifndef PIVOTING_TABLEAU_H
#define PIVOTING_TABLEAU_H

// The concrete tableaux: Tableau<double> keeps an LU factorisation of its
// basis; Tableau<gRational> (exacttableau.h) keeps the whole tableau in exact
// integers.

#include <cstdint>
#include <memory>

#include "foundation/garray.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "pivoting/basis.h"
#include "pivoting/btableau.h"
#include "pivoting/ludecomp.h"

class gOutput;

template <class T>
class Tableau;

// Floating-point tableau. Every column, solution and dual vector is computed
// by a solve with the factors, and a pivot is one update of them.
//
// Invariant between operations: solution == B^-1 b for the current basis
// and right-hand side; its entry in row r is the value of the variable whose
// label row r holds.
//
// A pivot either succeeds or leaves the tableau as it was: the pivot is
// checked (copies, exact-zero entry) before the basis changes.
template <>
class Tableau<double> : public TableauInterface<double> {
 public:
  Tableau(const gMatrix<double> &A, const gVector<double> &b);
  Tableau(const gMatrix<double> &A, const gArray<int> &art, const gVector<double> &b);
  Tableau(std::shared_ptr<const SparseColumns<double>> A, const gArray<int> &art,
          const gVector<double> &b);
  // The copy shares the source's factors; the source is then frozen (its
  // pivots throw LUdecomp<double>::BadCount) until the copy is destroyed,
  // reassigned or refactored.
  Tableau(const Tableau<double> &);
  // This tableau becomes a copy delegating to the source's factors.
  // LUdecomp<double>::BadCount, with nothing changed, when this tableau has
  // live copies of its own.
  Tableau<double> &operator=(const Tableau<double> &);
  ~Tableau() override = default;

  // col's entry in the row of the basic label outlabel exceeds eps2 in size.
  bool CanPivot(int outlabel, int col) override;
  // BadPivot for a row out of range, a non-label or a label already basic;
  // LUdecomp<double>::BadPivot for an entry exactly 0 (or a singular new
  // basis) and LUdecomp<double>::BadCount while copies exist. In every
  // failing case the tableau is unchanged.
  void Pivot(int outrow, int col) override;
  void Refactor() override;

  void BasisVector(gVector<double> &out) const override;
  // The basic solution itself, without a copy.
  const gVector<double> &BasicValues() const { return solution; }
  // How the last pivot changed the basic solution: anyhow (solved afresh),
  // only in the pivot row and the rows where the column SolvedColumn gave
  // for it has a nonzero, or only in the pivot row (a step of length 0).
  // Anything but a pivot that changes the solution makes it kAny.
  enum class SolutionChange { kAny, kColumnRows, kPivotRow };
  SolutionChange LastSolutionChange() const { return solutionChange; }
  // Raised by every change of the basis (a pivot, SetBasis), and copied
  // with it, so that a derived tableau can tell whether what it keeps per
  // row still belongs to the basis.
  std::uint64_t BasisVersion() const { return basisVersion; }
  void SolveColumn(int col, gVector<double> &out) override;
  // B^-1 a_col, as SolveColumn gives it (0 for a non-label), in the
  // tableau's own vector: valid
  // until the next solve of a column or change of the basis. A pivot of col
  // that follows reuses it for the factors' update and the basic values.
  const gVector<double> &SolvedColumn(int col);
  // Where that column's nonzeros may lie, as offsets from MinRow(),
  // increasing (a superset of them), or dense: then anywhere. Valid with it.
  const NonzeroList &SolvedColumnNonzeros() const { return lastNonzeros; }
  void Solve(const gVector<double> &in, gVector<double> &out) override;
  void SolveT(const gVector<double> &in, gVector<double> &out) override;
  void SetRefactor(int n) override;
  // Switches on the factors' growth rule (ludecomp.h): refactor as soon as
  // the update etas outgrow the factors.
  void SetRefactorOnGrowth(bool on) { factors.SetRefactorOnGrowth(on); }

  // Replaces the right-hand side (same bounds, else BadDim with nothing
  // changed); basis and factors are kept.
  void SetRightSide(const gVector<double> &newB);
  // Installs a basis of the same shape (BadDim otherwise) and refactors; a
  // singular basis throws LUdecomp<double>::BadPivot with the old one kept.
  void SetBasis(const Basis &newBasis);
  // No label j below the label of a degenerate row i (solution[i] zero) has a
  // negative entry in row i of B^-1 a_j.
  bool IsLexMinimal();

 protected:
  LUdecomp<double> factors;
  gVector<double> workColumn;

 private:
  // After a pivot of col into outrow: solution = B^-1 b for the new basis.
  void UpdateSolution(int outrow, bool extended);

  // The last column solved through the factors (basis not the identity),
  // kept so that the pivot that usually follows a ratio test does not solve
  // it again. Valid until the factors change.
  gVector<double> lastColumn;
  // Its nonzeros (see SolvedColumnNonzeros), and the column's constraint
  // entries as read.
  NonzeroList lastNonzeros;
  std::vector<int> columnRows;
  std::vector<double> columnValues;
  int lastLabel;
  bool lastValid;
  std::uint64_t basisVersion = 0;
  SolutionChange solutionChange = SolutionChange::kAny;
};

gOutput &operator<<(gOutput &out, const Tableau<double> &tableau);

#include "pivoting/exacttableau.h"

#endif  // PIVOTING_TABLEAU_H
