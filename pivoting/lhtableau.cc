/*
 * Routes each label or row to the half that owns it and lets that half do the work. A path is a
 * loop over PivotIn: the entering label finds its exit row, the pivot yields the label that left,
 * and the complement of that label enters next. PivotToBasis instead goes straight to a given
 * basis, choosing rows by size of entry rather than by the exit rule. The state lives in the two
 * halves; the three solution vectors are scratch that GetBFS refills.
 */
#include "pivoting/lhtableau.h"

#include <utility>
#include <vector>

#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "pivoting/pathguard.h"

// The joint vector runs from the first index of b1 to the last of b2, so b2 has to be numbered on
// from b1: with 1..2 and 3..5 it covers 1..5.
template <class T>
LHTableau<T>::LHTableau(const gMatrix<T> &A1, const gMatrix<T> &A2, const gVector<T> &b1,
                        const gVector<T> &b2)
    : first(A1, b1),
      second(A2, b2),
      firstSolution(b1.First(), b1.Last()),
      secondSolution(b2.First(), b2.Last()),
      jointSolution(b1.First(), b2.Last()) {}

//--------------------------------------------------------------------------
// Ownership
//--------------------------------------------------------------------------

template <class T>
const LTableau<T> *LHTableau<T>::OwnerOfLabel(int label) const {
  if (first.IsLabel(label)) return &first;
  if (second.IsLabel(label)) return &second;
  return nullptr;
}

template <class T>
LTableau<T> *LHTableau<T>::OwnerOfLabel(int label) {
  // as_const selects the const overload; without it this function would call itself without end.
  return const_cast<LTableau<T> *>(std::as_const(*this).OwnerOfLabel(label));
}

template <class T>
const LTableau<T> *LHTableau<T>::OwnerOfRow(int row) const {
  if (first.IsRowIndex(row)) return &first;
  if (second.IsRowIndex(row)) return &second;
  return nullptr;
}

template <class T>
LTableau<T> *LHTableau<T>::OwnerOfRow(int row) {
  return const_cast<LTableau<T> *>(std::as_const(*this).OwnerOfRow(row));
}

//--------------------------------------------------------------------------
// The pivoting interface, forwarded
//--------------------------------------------------------------------------

template <class T>
int LHTableau<T>::Label(int row) const {
  const LTableau<T> *half = OwnerOfRow(row);
  return half ? half->Label(row) : 0;
}

template <class T>
int LHTableau<T>::Find(int label) const {
  const LTableau<T> *half = OwnerOfLabel(label);
  return half ? half->Find(label) : 0;
}

template <class T>
bool LHTableau<T>::CanPivot(int outlabel, int col) {
  LTableau<T> *half = OwnerOfLabel(outlabel);
  return half ? half->CanPivot(outlabel, col) : false;
}

template <class T>
void LHTableau<T>::Pivot(int outrow, int col) {
  LTableau<T> *half = this->IsRowIndex(outrow) ? OwnerOfRow(outrow) : nullptr;
  if (!half) throw BadPivot();
  half->Pivot(outrow, col);
}

template <class T>
void LHTableau<T>::Refactor() {
  first.Refactor();
  second.Refactor();
}

template <class T>
BFS<T> LHTableau<T>::GetBFS() {
  first.BasisVector(firstSolution);
  second.BasisVector(secondSolution);
  for (int i = firstSolution.First(); i <= firstSolution.Last(); i++)
    jointSolution[i] = firstSolution[i];
  for (int i = secondSolution.First(); i <= secondSolution.Last(); i++)
    jointSolution[i] = secondSolution[i];

  BFS<T> bfs;
  // Slack labels are negative and lie outside this range, which is what keeps them out of the
  // result.
  for (int label = MinCol(); label <= MaxCol(); label++)
    if (IsBasic(label)) bfs.Set(label, jointSolution[Find(label)]);
  return bfs;
}

template <class T>
void LHTableau<T>::Dump(gOutput &out) const {
  first.Dump(out);
  out << "\n";
  second.Dump(out);
}

//--------------------------------------------------------------------------
// Lemke-Howson paths
//--------------------------------------------------------------------------

template <class T>
int LHTableau<T>::ExitIndex(int inLabel) {
  LTableau<T> *half = OwnerOfLabel(inLabel);
  return half ? half->LemkeExitIndex(inLabel) : 0;
}

template <class T>
int LHTableau<T>::PivotIn(int inLabel) {
  const int row = ExitIndex(inLabel);
  // Read before the pivot, after which the row holds inLabel. An exit index of 0 is no half's row,
  // so Label turns it into 0 as well.
  const int out = Label(row);
  if (out == 0) return 0;
  Pivot(row, inLabel);
  return out;
}

// PivotIn answers 0 when nothing could be pivoted (an entering label that
// neither half owns, label 0 among them, or a row holding label 0); the
// complement of 0 is 0 again, so the path stops there instead of repeating
// the same refusal. With a status, every pivot is followed by one poll, so
// a path of k pivots polls k times.
template <class T>
int LHTableau<T>::FollowPath(int dup, gStatus *status) {
  if (!OwnerOfLabel(dup)) throw BadPivot();
  PathGuard guard;
  int entering = IsBasic(dup) ? -dup : dup;
  for (;;) {
    if (IsBasic(entering)) throw BadPivot();
    const int left = PivotIn(entering);
    if (left == 0) throw BadPivot();
    if (status) status->Get();
    // Tested before the complement is taken. For M = N = 2 and dup = 1 from the all-slack basis,
    // if 1 drives out -3, then 3 enters the first half; if that drives out -1, the path ends.
    if (left == dup || left == -dup) return 1;
    guard.Pivoted(entering, left);
    entering = -left;
  }
}

template <class T>
int LHTableau<T>::LemkePath(int dup) {
  return FollowPath(dup, nullptr);
}

template <class T>
int LHTableau<T>::LemkePath(int dup, gStatus &status) {
  return FollowPath(dup, &status);
}

template <class T>
void LHTableau<T>::PivotToBasis(const gArray<int> &labels) {
  const int lowest = -MaxRow(), highest = MaxCol();
  std::vector<char> wanted(highest - lowest + 1, 0);
  // Every wanted label is marked before the first pivot, so that no pivot drives out one that
  // comes later in the list. Flags are offset by lowest: with 5 rows and 5 columns the range is
  // -5..5, and label 3 has flag 8.
  for (int k = labels.First(); k <= labels.Last(); k++) {
    if (labels[k] < lowest || labels[k] > highest) throw BadPivot();
    wanted[labels[k] - lowest] = 1;
  }
  for (int k = labels.First(); k <= labels.Last(); k++) {
    const int label = labels[k];
    // Also passes over a label listed twice, since its first occurrence made it basic.
    if (IsBasic(label)) continue;
    LTableau<T> *half = OwnerOfLabel(label);
    if (!half) throw BadPivot();
    gVector<T> column(half->MinRow(), half->MaxRow());
    // Solved afresh for each label, because the pivots before it changed the basis.
    half->SolveColumn(label, column);
    int best = 0;
    T bestSize(0);
    for (int r = half->MinRow(); r <= half->MaxRow(); r++) {
      const int held = half->Label(r);
      if (held >= lowest && held <= highest && wanted[held - lowest]) continue;
      const T size = column[r] < T(0) ? -column[r] : column[r];
      // The strict test from 0 never picks a zero entry and keeps the lowest row on ties. Taking
      // the largest entry limits rounding error in double.
      if (size > bestSize) {
        best = r;
        bestSize = size;
      }
    }
    // Pivots made for earlier labels are not undone when this throws.
    if (best == 0) throw BadPivot();
    half->Pivot(best, label);
  }
}

template class LHTableau<double>;
template class LHTableau<gRational>;
