#ifndef PIVOTING_LTABLEAU_H
#define PIVOTING_LTABLEAU_H

// A tableau for complementary pivoting.
//
// Labels come in complementary pairs: column label k and the slack label -k
// of row k. A complementary path brings a label into the basis and, whatever
// label leaves, brings in its complement next, until a chosen label leaves.
//
// Two exit rules, both ratio tests over the rows r whose entry d[r] of the
// entering column B^-1 a exceeds eps2, with ties broken lexicographically:
// first by the basic values, then by the columns of B^-1 in row order.
//   - The first rule (ExitIndex, LCPPath) serves tableaux whose basic values
//     stay at or above 0: the smallest ratio leaves; rows within eps2 of it
//     are candidates for a tie. Its path ends when label 0 (a covering
//     column) leaves.
//   - The second rule (LemkeExitIndex, LemkePath) serves tableaux whose basic
//     values stay at or below 0 (right-hand sides -1): the largest ratio
//     leaves; rows within eps1 of it are candidates for a tie.
// A candidate ties only when its ratio equals the best one to round-off,
// compared from the entries by cross-multiplying in extended precision
// (pivoting/tolerance.h), so ratios that are merely near each other never
// reach the lexicographic rule. In the exact tableau both tolerances are 0:
// the candidates are the rows with d[r] > 0 and ties are exact equalities.
//
// A path leaves the tableau at its last basis; a caller that needs the
// starting basis again runs the path on a copy.
//
// Instantiated for double and gRational.

#include <vector>

#include "foundation/gmatrix.h"
#include "foundation/gstatus.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "pivoting/tableau.h"

template <class T>
class LTableau : public Tableau<T> {
 public:
  class BadPivot : public gException {
   public:
    gText Message() const override;
  };
  class BadExitIndex : public gException {
   public:
    gText Message() const override;
  };

  // The tableau on A and b with the all-slack basis.
  LTableau(const gMatrix<T> &A, const gVector<T> &b);
  LTableau(const LTableau<T> &) = default;
  LTableau<T> &operator=(const LTableau<T> &) = default;
  ~LTableau() override = default;

  // The row that leaves when inLabel enters, under the first rule; 0 when no
  // row limits it (a label of no column counts as an empty column).
  // BadExitIndex when B^-1 cannot break a tie.
  int ExitIndex(int inLabel);
  // Pivots inLabel in at ExitIndex(inLabel) and returns the label that left;
  // with no exit row nothing is pivoted and inLabel itself is returned.
  int PivotIn(int inLabel);
  // The complementary path of the first rule from inLabel: 1 when label 0
  // left, 0 when an entering label found no exit row. Reports progress
  // 0, 1/2, 2/3, ... before each pivot and polls the status after it; the
  // interrupt passes through, leaving the pivots made so far. Stops with
  // PathGuard::Cycle should it come back to a basis it has held.
  int LCPPath(int inLabel, gStatus &status);

  // The row that leaves when inLabel enters, under the second rule. When no
  // row limits the column, the row of label 0 if the column's entry there is
  // zero; BadExitIndex if it is not, or when B^-1 cannot break a tie.
  int LemkeExitIndex(int inLabel);
  // Pivots inLabel in at LemkeExitIndex(inLabel) and returns the label that
  // left (inLabel itself, with nothing pivoted, for exit row 0). BadPivot,
  // with the tableau unchanged, when label 0 would leave.
  int LemkePivotIn(int inLabel);
  // The complementary path of the second rule from label dup (from -dup when
  // dup is basic), until dup or -dup leaves; always 1. A path from label 0
  // ends when label 0 leaves. BadPivot for a dup that is no label, an
  // entering label that is no label or already basic, label 0 leaving any
  // other path, and an entering label with no exit row that does not end
  // the path;
  // PathGuard::Cycle should the path come back to a basis it has held.
  int LemkePath(int dup);

 private:
  // The entering column and the candidate rows with d[r] > eps2.
  void Candidates(int inLabel);
  // Narrows the candidates to one by the lexicographic ratio test: the
  // smallest ratios (within eps2) under the first rule, the largest (within
  // eps1) under the second.
  int BreakTies(bool largest);

  gVector<T> column;  // the entering column B^-1 a
  gVector<T> values;  // basic values, then columns of B^-1
  std::vector<int> candidates;
  std::vector<T> ratios;
};

#endif  // PIVOTING_LTABLEAU_H
