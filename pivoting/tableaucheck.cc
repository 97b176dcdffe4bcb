/*
 * Recomputes from the basis and the constraint columns what a tableau claims about itself, and
 * returns a sentence on the first disagreement, or an empty string when there is none. Label
 * bookkeeping is tested first, because the numeric tests reach their columns through the labels
 * the rows hold. The solution and inverse tests are templates shared by the floating-point and the
 * exact tableau, with small overloads supplying the comparison and the choice of column. The exact
 * tableau gets further tests in between, on its nonbasic positions and integer columns.
 */
#include "pivoting/tableaucheck.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "foundation/gmisc.h"
#include "pivoting/basis.h"
#include "pivoting/tableau.h"

namespace tableaucheck {

namespace {

std::string Text(const gRational &x) { return static_cast<const char *>(ToText(x)); }
// Seventeen significant digits tell any two different doubles apart, so a reported mismatch never
// prints as two equal numbers.
std::string Text(double x) {
  std::ostringstream s;
  s.precision(17);
  s << x;
  return s.str();
}

// The 1 keeps an absolute floor: scale 0 allows 1e-7, scale 999 allows 1e-4. A NaN fails the
// comparison and so counts as a fault.
bool Near(double x, double want, double scale) { return std::fabs(x - want) <= 1e-7 * (1 + scale); }
bool Near(const gRational &x, const gRational &want, const gRational &) { return x == want; }

double Magnitude(double x) { return std::fabs(x); }
gRational Magnitude(const gRational &x) { return x < gRational(0) ? -x : x; }

// The constraint columns of the basic labels, row by row of the basis, as
// the tableau's own answers see them: the unscaled ones for double, the
// scaled ones (ScaledColumn) for the exact tableau's B'.
template <class T>
void BasicColumn(Tableau<T> &t, int row, gVector<T> &out) {
  t.GetColumn(t.Label(row), out);
}
template <>
void BasicColumn(Tableau<gRational> &t, int row, gVector<gRational> &out) {
  t.ScaledColumn(t.Label(row), out);
}

// B x == b, x the basic values in the unscaled system.
template <class T>
std::string SolutionFault(Tableau<T> &t) {
  const int lo = t.MinRow(), hi = t.MaxRow();
  gVector<T> x(lo, hi), column(lo, hi), sum(lo, hi), scale(lo, hi);
  t.BasisVector(x);
  sum = T(0);
  scale = T(0);
  for (int r = lo; r <= hi; r++) {
    // Not BasicColumn, whose exact version gives scaled columns that would not match these
    // unscaled values.
    t.GetColumn(t.Label(r), column);
    for (int i = lo; i <= hi; i++) {
      sum[i] += column[i] * x[r];
      // Sums the sizes of the terms, not the size of their sum, so that cancellation is allowed
      // for: terms 1e6 and -1e6 give scale 2e6 and a tolerance of about 0.2.
      scale[i] += Magnitude(column[i] * x[r]);
    }
  }
  const gVector<T> &b = t.RightSide();
  for (int i = lo; i <= hi; i++)
    if (!Near(sum[i], b[i], scale[i] + Magnitude(b[i])))
      return "row " + std::to_string(i) + " of B x is " + Text(sum[i]) + ", not b's " + Text(b[i]);
  return "";
}

// Solve and SolveT invert the basis matrix whose column r is BasicColumn(r).
template <class T>
std::string InverseFault(Tableau<T> &t, const char *what) {
  const int lo = t.MinRow(), hi = t.MaxRow();
  gVector<T> column(lo, hi), solved(lo, hi), unit(lo, hi), rowOfInverse(lo, hi);
  for (int r = lo; r <= hi; r++) {
    BasicColumn(t, r, column);
    t.Solve(column, solved);
    T scale(0);
    for (int i = lo; i <= hi; i++) scale += Magnitude(column[i]);
    for (int i = lo; i <= hi; i++)
      if (!Near(solved[i], T(i == r ? 1 : 0), scale))
        return std::string(what) + ": B^-1 times the column of row " + std::to_string(r) +
               "'s label " + std::to_string(t.Label(r)) + " has " + Text(solved[i]) +
               " in row " + std::to_string(i);
  }
  // The same identity from the other side, which exercises SolveT: row r of the inverse times the
  // column of row c must be 1 when c == r and 0 otherwise.
  for (int r = lo; r <= hi; r++) {
    unit = T(0);
    unit[r] = T(1);
    t.SolveT(unit, rowOfInverse);
    for (int c = lo; c <= hi; c++) {
      BasicColumn(t, c, column);
      T dot(0), scale(0);
      for (int i = lo; i <= hi; i++) {
        dot += rowOfInverse[i] * column[i];
        scale += Magnitude(rowOfInverse[i] * column[i]);
      }
      if (!Near(dot, T(c == r ? 1 : 0), scale))
        return std::string(what) + ": row " + std::to_string(r) + " of B^-1 (by SolveT) times B's column " +
               std::to_string(c) + " is " + Text(dot);
    }
  }
  return "";
}

}  // namespace

std::string BasisFault(const Basis &basis) {
  std::set<int> held;
  bool identity = true;
  for (int r = basis.MinRow(); r <= basis.MaxRow(); r++) {
    const int label = basis.Label(r);
    // Tested before the label is handed to Find and IsBasic, which are then asked about valid
    // labels only.
    if (!basis.IsSlackLabel(label) && !basis.IsColumnLabel(label))
      return "row " + std::to_string(r) + " holds " + std::to_string(label) + ", which is no label";
    if (!held.insert(label).second)
      return "label " + std::to_string(label) + " is held by two rows";
    if (basis.Find(label) != r)
      return "row " + std::to_string(r) + " holds label " + std::to_string(label) +
             ", which Find places in row " + std::to_string(basis.Find(label));
    if (!basis.IsBasic(label)) return "label " + std::to_string(label) + " is held but not basic";
    // The identity basis has each row r holding its own slack label -r; one other label anywhere
    // clears this.
    if (label != -r) identity = false;
  }
  // The converse of the loop above: a label no row holds must be nonbasic, and Find must give 0
  // for it.
  const auto unheld = [&](int label) -> std::string {
    if (held.count(label)) return "";
    if (basis.IsBasic(label) || basis.Find(label) != 0)
      return "label " + std::to_string(label) + " is held by no row but found in row " +
             std::to_string(basis.Find(label));
    return "";
  };
  for (int label = basis.MinCol(); label <= basis.MaxCol(); label++)
    if (std::string fault = unheld(label); !fault.empty()) return fault;
  for (int r = basis.MinRow(); r <= basis.MaxRow(); r++)
    if (std::string fault = unheld(-r); !fault.empty()) return fault;
  if (identity != basis.IsIdentity())
    return std::string("the identity flag is ") + (basis.IsIdentity() ? "set" : "clear") +
           " on a basis that is " + (identity ? "" : "not ") + "the identity";
  return "";
}

std::string TableauFault(Tableau<double> &tableau) {
  std::string fault = BasisFault(tableau.GetBasis());
  if (fault.empty()) fault = SolutionFault(tableau);
  if (fault.empty()) fault = InverseFault(tableau, "LU factors");
  return fault;
}

std::string TableauFault(Tableau<gRational> &tableau) {
  std::string fault = BasisFault(tableau.GetBasis());
  if (fault.empty()) fault = SolutionFault(tableau);
  if (!fault.empty()) return fault;

  // Every label basic or nonbasic, the positions of the nonbasic ones
  // distinct.
  std::set<int> positions;
  const int rows = tableau.MaxRow() - tableau.MinRow() + 1;
  int nonbasic = 0;
  // Slack labels are negative and column labels positive, so one range covers both; IsLabel drops
  // 0 and any gaps.
  for (int label = -tableau.MaxRow(); label <= tableau.MaxCol(); label++) {
    if (!tableau.IsLabel(label)) continue;
    int position = 0;
    bool hasPosition = true;
    // The BadDim exception is the answer "no position" here; any other exception passes through.
    try {
      position = tableau.NonbasicPosition(label);
    } catch (const BaseTableau<gRational>::BadDim &) {
      hasPosition = false;
    }
    // Equal flags are the fault: a label must be basic or have a position, never both or neither.
    if (hasPosition == tableau.IsBasic(label))
      return "label " + std::to_string(label) + (hasPosition ? " is basic and has" : " is nonbasic without") +
             " a nonbasic position";
    if (!hasPosition) continue;
    nonbasic++;
    if (!positions.insert(position).second)
      return "two nonbasic labels share position " + std::to_string(position);
  }
  const int labels = tableau.MaxCol() - tableau.MinCol() + 1 + rows;
  // With 3 rows and 5 columns there are 8 labels, so 5 must be nonbasic.
  if (nonbasic + rows != labels)
    return std::to_string(nonbasic) + " nonbasic labels beside " + std::to_string(rows) + " rows of " +
           std::to_string(labels) + " labels";

  // B' IntegerColumn(label) == |d| ScaledColumn(label), |d| read off a basic
  // label's integer column.
  const int lo = tableau.MinRow(), hi = tableau.MaxRow();
  gVector<gRational> integer(lo, hi), scaled(lo, hi), column(lo, hi), product(lo, hi);
  gRational absD(1);
  if (rows > 0) {
    tableau.IntegerColumn(tableau.Label(lo), integer);
    // Row lo's own label is basic, so its integer column holds |d| in row lo. Without rows absD
    // stays 1 and nothing is compared.
    absD = integer[lo];
  }
  for (int label = -tableau.MaxRow(); label <= tableau.MaxCol(); label++) {
    if (!tableau.IsLabel(label) || tableau.IsBasic(label)) continue;
    tableau.IntegerColumn(label, integer);
    tableau.ScaledColumn(label, scaled);
    product = gRational(0);
    for (int r = lo; r <= hi; r++) {
      if (integer[r] == gRational(0)) continue;
      BasicColumn(tableau, r, column);
      for (int i = lo; i <= hi; i++) product[i] += column[i] * integer[r];
    }
    for (int i = lo; i <= hi; i++) {
      // Needs its own test, since the product below could also balance with fractions.
      if (integer[i].Denominator() != gInteger(1))
        return "the integer tableau holds " + Text(integer[i]) + " in the column of label " +
               std::to_string(label);
      // With one row, B' = 2, |d| = 2 and scaled entry 3, the integer entry must be 3, as 2 * 3 ==
      // 2 * 3.
      if (!(product[i] == absD * scaled[i]))
        return "the integer column of label " + std::to_string(label) + " is not |d| B'^-1 of its scaled column (row " +
               std::to_string(i) + ")";
    }
  }
  return InverseFault(tableau, "exact inverse");
}

}  // namespace tableaucheck
