#include "pivoting/ltableau.h"

#include "foundation/rational.h"
#include "pivoting/pathguard.h"
#include "pivoting/tolerance.h"

template <class T>
gText LTableau<T>::BadPivot::Message() const {
  return "Bad Pivot in LTableau";
}

template <class T>
gText LTableau<T>::BadExitIndex::Message() const {
  return "Bad Exit Index in LTableau";
}

template <class T>
LTableau<T>::LTableau(const gMatrix<T> &A0, const gVector<T> &b0)
    : Tableau<T>(A0, b0), column(A0.MinRow(), A0.MaxRow()), values(A0.MinRow(), A0.MaxRow()) {
  candidates.reserve(A0.NumRows());
  ratios.reserve(A0.NumRows());
}

//--------------------------------------------------------------------------
// Exit rules
//--------------------------------------------------------------------------

template <class T>
void LTableau<T>::Candidates(int inLabel) {
  // The double tableau's solve leaves a non-label's column as it found it;
  // both tableaux read such a label as an empty column instead.
  if (this->IsLabel(inLabel))
    this->SolveColumn(inLabel, column);
  else
    column = T(0);
  candidates.clear();
  for (int r = this->MinRow(); r <= this->MaxRow(); r++)
    if (column[r] > this->eps2) candidates.push_back(r);
}

namespace {

// Whether the ratios a / b and c / d (b, d > eps2) agree to round-off: their
// cross products, formed in extended precision, within kRatioTieRelative of
// each other, a numerator within eps2 of 0 counting as 0 (as every entry
// does in the tableau's tests). Exact ratios tie only when equal.
bool RatiosTie(double a, double b, double c, double d, double eps2) {
  if (a <= eps2 && a >= -eps2) a = 0.0;
  if (c <= eps2 && c >= -eps2) c = 0.0;
  const long double ad = static_cast<long double>(a) * d, cb = static_cast<long double>(c) * b;
  const long double gap = ad > cb ? ad - cb : cb - ad;
  const long double size = (ad < 0 ? -ad : ad) + (cb < 0 ? -cb : cb);
  return gap <= static_cast<long double>(kRatioTieRelative) * size;
}

bool RatiosTie(const gRational &a, const gRational &b, const gRational &c, const gRational &d,
               const gRational &) {
  return a * d == c * b;
}

}  // namespace

// The ratios of round k are values[c] / column[c], where values holds the
// basic values in the first round (k = MinRow - 1) and column k of B^-1 (the
// column of slack -k) in round k. Each round keeps the candidates within the
// tolerance of the best ratio, in their row order; in double, those are
// then compared with the best one from their entries (RatiosTie), so that
// only ratios equal to round-off go on to the next round, however near
// the tolerance puts the others.
template <class T>
int LTableau<T>::BreakTies(bool largest) {
  const T &tolerance = largest ? this->eps1 : this->eps2;
  this->BasisVector(values);
  for (int k = this->MinRow() - 1;; k++) {
    if (candidates.size() == 1) return candidates.front();
    if (candidates.empty() || k > this->MaxRow()) throw BadExitIndex();
    if (k >= this->MinRow()) this->SolveColumn(-k, values);

    ratios.clear();
    for (int c : candidates) ratios.push_back(values[c] / column[c]);
    std::size_t besti = 0;
    for (std::size_t i = 1; i < ratios.size(); i++)
      if (largest ? ratios[i] > ratios[besti] : ratios[i] < ratios[besti]) besti = i;
    const T best = ratios[besti];
    const int bestRow = candidates[besti];

    const T bound = largest ? best - tolerance : best + tolerance;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < candidates.size(); i++) {
      if (largest ? ratios[i] < bound : ratios[i] > bound) continue;
      const int c = candidates[i];
      if (!RatiosTie(values[c], column[c], values[bestRow], column[bestRow], this->eps2)) continue;
      candidates[kept++] = c;
    }
    candidates.resize(kept);
  }
}

template <class T>
int LTableau<T>::ExitIndex(int inLabel) {
  Candidates(inLabel);
  if (candidates.empty()) return 0;
  return BreakTies(false);
}

template <class T>
int LTableau<T>::LemkeExitIndex(int inLabel) {
  Candidates(inLabel);
  if (candidates.empty()) {
    // A column with no positive entry can only enter where label 0 sits,
    // and only if its entry there is zero. Find(0) throws Basis::BadIndex
    // when the tableau has no label 0.
    const int row = this->Find(0);
    const T &x = column[row];
    if (x >= -this->eps2 && x <= this->eps2) return row;
    throw BadExitIndex();
  }
  return BreakTies(true);
}

//--------------------------------------------------------------------------
// Pivots and paths
//--------------------------------------------------------------------------

template <class T>
int LTableau<T>::PivotIn(int inLabel) {
  const int row = ExitIndex(inLabel);
  if (row == 0) return inLabel;
  const int out = this->Label(row);
  this->Pivot(row, inLabel);
  return out;
}

template <class T>
int LTableau<T>::LemkePivotIn(int inLabel) {
  const int row = LemkeExitIndex(inLabel);
  if (row == 0) return inLabel;
  const int out = this->Label(row);
  if (out == 0) throw BadPivot();
  this->Pivot(row, inLabel);
  return out;
}

template <class T>
int LTableau<T>::LCPPath(int inLabel, gStatus &status) {
  PathGuard guard;
  int entering = inLabel;
  for (int count = 0;; count++) {
    status.SetProgress(static_cast<double>(count) / (count + 1));
    const int left = PivotIn(entering);
    if (left == entering) return 0;
    status.Get();
    if (left == 0) return 1;
    guard.Pivoted(entering, left);
    entering = -left;
  }
}

// The second rule's path, as LemkePivotIn steps, except that label 0 may
// leave a path that started from label 0: that is the covering-vector run,
// which ends exactly there.
template <class T>
int LTableau<T>::LemkePath(int dup) {
  if (!this->IsLabel(dup)) throw BadPivot();
  PathGuard guard;
  int entering = this->IsBasic(dup) ? -dup : dup;
  for (;;) {
    if (!this->IsLabel(entering) || this->IsBasic(entering)) throw BadPivot();
    const int row = LemkeExitIndex(entering);
    int left = entering;
    if (row != 0) {
      left = this->Label(row);
      if (left == 0 && dup != 0) throw BadPivot();
      this->Pivot(row, entering);
    }
    if (left == dup || left == -dup) return 1;
    // No exit row and the path not over: the complement would be tried next
    // on the same basis, and the pair could alternate without end.
    if (row == 0) throw BadPivot();
    guard.Pivoted(entering, left);
    entering = -left;
  }
}

template class LTableau<double>;
template class LTableau<gRational>;
