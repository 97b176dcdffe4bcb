#include "pivoting/lpsolve.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <utility>

#include "foundation/gmisc.h"
#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "pivoting/tolerance.h"
#include "pivoting/vertenum.h"

namespace {

// The ratio test prefers steps below kLargeStep: a step that long is taken
// only when no row allows a shorter one. kNoStep stands for "this row sets
// no limit".
constexpr long kLargeStep = 100000000;  // 1e8
constexpr long kNoStep = 1000000000;     // 1e9

// 0 - x rather than -x, so that a double zero stays +0.
template <class T>
T Negated(const T &x) {
  return T(0) - x;
}

template <class T>
T Magnitude(const T &x) {
  return x < T(0) ? Negated(x) : x;
}

// A vector's storage from its first entry on; null when it is empty.
template <class T>
T *Storage(gVector<T> &v) {
  return v.Length() > 0 ? &v[v.First()] : nullptr;
}
template <class T>
const T *Storage(const gVector<T> &v) {
  return v.Length() > 0 ? &v[v.First()] : nullptr;
}

// Whether the sizes agree (rows of A and length of b, columns of A and
// length of c, nequals within the rows), and then the number of variables
// n + m: the columns, one artificial per inequality row with b_i < 0, and
// the slacks.
template <class T>
bool WellFormed(int rows, int columns, const gVector<T> &b, const gVector<T> &c, int nequals) {
  return rows == b.Length() && columns == c.Length() && nequals >= 0 && nequals <= b.Length();
}

template <class T>
int VariableCount(int rows, int columns, const gVector<T> &b, const gVector<T> &c,
                  int nequals) {
  if (!WellFormed(rows, columns, b, c, nequals)) return 0;
  const int k = b.Length() - nequals;
  int count = columns + b.Length();
  for (int i = 1; i <= k; i++)
    if (b[b.First() + i - 1] < T(0)) count++;
  return count;
}

}  // namespace

// Everything but the tableau, for a program of rows x columns; wellFormed
// is 0 when the sizes disagree, checked before anything is built so that
// they never reach the tableau's own dimension errors.
template <class T>
LPSolve<T>::LPSolve(int rows, int columns, const gVector<T> &b, const gVector<T> &c, int neq,
                    gStatus &s)
    : wellFormed(1),
      feasible(1),
      bounded(1),
      direction(0),
      n(0),
      m(b.Length()),
      nequals(neq),
      numColumns(columns),
      optimumValue(0),
      step(0),
      optimalBFS(T(0)),
      dualBFS(T(0)),
      upperBound(1, VariableCount(rows, columns, b, c, neq)),
      lowerBound(1, VariableCount(rows, columns, b, c, neq)),
      values(1, VariableCount(rows, columns, b, c, neq)),
      extendedCosts(1, VariableCount(rows, columns, b, c, neq)),
      dualVector(1, b.Length()),
      basicValues(1, b.Length()),
      enteringColumn(1, b.Length()),
      status(s),
      smallestIndexRule(false) {
  ::Epsilon(eps1, kCoarseToleranceDigits);
  ::Epsilon(eps2, kFineToleranceDigits);
  if (!WellFormed(rows, columns, b, c, neq)) wellFormed = 0;
}

template <class T>
LPSolve<T>::LPSolve(const gMatrix<T> &A, const gVector<T> &b, const gVector<T> &c, int neq,
                    gStatus &s)
    : LPSolve(A.NumRows(), A.NumColumns(), b, c, neq, s) {
  if (!wellFormed) return;
  gVector<T> b1(1, m);
  if constexpr (std::is_same_v<T, double>) {
    auto A1 = NumberFromOne(SparseColumns<T>(A), b, b1);
    tableau = std::make_unique<LPTableau<T>>(std::move(A1), ArtificialRows(b1), b1);
  } else {
    std::unique_ptr<gMatrix<T>> ownA;
    const gMatrix<T> *A1 = &A;
    NumberFromOne(A, b, b1, ownA, A1);
    tableau = std::make_unique<LPTableau<T>>(*A1, ArtificialRows(b1), b1);
  }
  Run(b1, c);
}

template <class T>
LPSolve<T>::LPSolve(const SparseColumns<T> &A, const gVector<T> &b, const gVector<T> &c,
                    int neq, gStatus &s)
    : LPSolve(A.NumRows(), A.NumColumns(), b, c, neq, s) {
  if (!wellFormed) return;
  gVector<T> b1(1, m);
  if constexpr (std::is_same_v<T, double>) {
    auto A1 = NumberFromOne(A, b, b1);
    tableau = std::make_unique<LPTableau<T>>(std::move(A1), ArtificialRows(b1), b1);
  } else {
    const gMatrix<T> dense = A.Dense();
    std::unique_ptr<gMatrix<T>> ownA;
    const gMatrix<T> *A1 = &dense;
    NumberFromOne(dense, b, b1, ownA, A1);
    tableau = std::make_unique<LPTableau<T>>(*A1, ArtificialRows(b1), b1);
  }
  Run(b1, c);
}

template <class T>
LPSolve<T>::~LPSolve() = default;

template <class T>
void LPSolve<T>::ExtendedCostsToTableau() {
  tableau->SetCost(extendedCosts);
}

// Work on rows and columns numbered from 1, with every equality row of
// negative right side negated (so that it needs no artificial column and
// stays an equality). b is the numbered right side.
template <class T>
void LPSolve<T>::MarkNegatedRows(const gVector<T> &b0) {
  negated.assign(m + 1, 0);
  for (int i = m - nequals + 1; i <= m; i++)
    if (b0[b0.First() + i - 1] < T(0)) negated[i] = 1;
}

template <class T>
void LPSolve<T>::NumberFromOne(const gMatrix<T> &A0, const gVector<T> &b0, gVector<T> &b,
                               std::unique_ptr<gMatrix<T>> &ownA, const gMatrix<T> *&A) {
  MarkNegatedRows(b0);
  bool copy = A0.MinRow() != 1 || A0.MinCol() != 1;
  for (int i = 1; i <= m; i++) {
    copy = copy || negated[i];
    b[i] = negated[i] ? b0[b0.First() + i - 1] * T(-1) : b0[b0.First() + i - 1];
  }
  if (copy) {
    ownA = std::make_unique<gMatrix<T>>(m, numColumns);
    for (int i = 1; i <= m; i++) {
      const T sign = negated[i] ? T(-1) : T(1);
      for (int j = 1; j <= numColumns; j++)
        (*ownA)(i, j) = A0(A0.MinRow() + i - 1, A0.MinCol() + j - 1) * sign;
    }
    A = ownA.get();
  }
}

template <class T>
std::shared_ptr<const SparseColumns<T>> LPSolve<T>::NumberFromOne(SparseColumns<T> A0,
                                                                  const gVector<T> &b0,
                                                                  gVector<T> &b) {
  MarkNegatedRows(b0);
  for (int i = 1; i <= m; i++)
    b[i] = negated[i] ? b0[b0.First() + i - 1] * T(-1) : b0[b0.First() + i - 1];
  const int shift = A0.minRow - 1;
  for (std::size_t k = 0; k < A0.row.size(); k++) {
    int &r = A0.row[k];
    r -= shift;
    if (negated[r]) A0.value[k] = A0.value[k] * T(-1);
  }
  A0.minRow = 1;
  A0.maxRow = m;
  A0.minCol = 1;
  return std::make_shared<const SparseColumns<T>>(std::move(A0));
}

template <class T>
gArray<int> LPSolve<T>::ArtificialRows(const gVector<T> &b) {
  int count = 0;
  for (int i = b.First(); i <= b.Last(); i++)
    if (b[i] < T(0)) count++;
  gArray<int> rows(count);
  for (int i = b.First(), next = 1; i <= b.Last(); i++)
    if (b[i] < T(0)) rows[next++] = i;
  return rows;
}

template <class T>
void LPSolve<T>::Run(const gVector<T> &b, const gVector<T> &c) {
  const int k = m - nequals;
  StartPhase1(b);

  // A phase 1 without a limiting row cannot happen in exact arithmetic (its
  // objective never exceeds 0); should rounding produce one, the phase ends
  // there and its value decides feasibility.
  RunPhase(1);
  optimumValue = tableau->TotalCost();
  if (optimumValue < -eps1) {
    feasible = 0;
    return;
  }

  // Phase 2: the slacks of the equality rows and of the rows with b_i < 0
  // are fixed at 0; a row with b_i < 0 keeps its artificial column as slack.
  for (int i = 1; i <= m; i++) {
    if (i > k) upperFlag[n + i] = 1;
    if (b[i] < T(0)) lowerFlag[n + i] = 1;
  }
  extendedCosts = T(0);
  for (int j = 1; j <= numColumns; j++) extendedCosts[j] = c[c.First() + j - 1];
  ExtendedCostsToTableau();

  if (!RunPhase(2)) bounded = 0;
  ReadOptimum();
}

// The bounds of every variable, the phase 1 costs and the starting values,
// on the tableau with an artificial column per row of b_i < 0.
template <class T>
void LPSolve<T>::StartPhase1(const gVector<T> &b) {
  const int k = m - nequals;
  // A long run of pivots on a sparse program would otherwise pile up update
  // etas far denser than the basis' own factors, and every solve walks them.
  if constexpr (std::is_same_v<T, double>) {
    tableau->SetRefactorOnGrowth(true);
    tableau->SetDualUpdates(true);
  }

  n = tableau->MaxCol();
  status.SetProgress(0.0);

  const int total = n + m;
  upperFlag.assign(total + 1, 0);
  lowerFlag.assign(total + 1, 0);
  upperBound = T(0);
  lowerBound = T(0);
  for (int j = 1; j <= n; j++) lowerFlag[j] = 1;
  for (int i = 1; i <= m; i++) {
    if (b[i] >= T(0))
      lowerFlag[n + i] = 1;
    else
      upperFlag[n + i] = 1;
  }

  // Phase 1: raise the slacks of the rows with b_i < 0 to 0 and lower those
  // of the equality rows to 0.
  extendedCosts = T(0);
  for (int i = 1; i <= m; i++) {
    if (upperFlag[n + i])
      extendedCosts[n + i] = T(1);
    else if (i > k)
      extendedCosts[n + i] = T(-1);
  }
  ExtendedCostsToTableau();

  for (int v = 1; v <= total; v++)
    values[v] = lowerFlag[v] ? lowerBound[v] : (upperFlag[v] ? upperBound[v] : T(0));
  rowVariable.assign(m + 1, 0);
  basic.assign(total + 1, 0);
  tableau->BasisVector(basicValues);
  const Basis &basis = tableau->GetBasis();
  for (int i = 1; i <= m; i++) {
    rowVariable[i] = Index(basis.Label(i));
    basic[rowVariable[i]] = 1;
    values[rowVariable[i]] = basicValues[i];
  }
  netMoves.assign(static_cast<std::size_t>(total) + 1, 0);
}

// The optimum, the duals (of the rows as given) and the two BFSs.
template <class T>
void LPSolve<T>::ReadOptimum() {
  optimumValue = tableau->TotalCost();
  tableau->DualVector(dualVector);
  for (int i = 1; i <= m; i++)
    if (negated[i]) dualVector[i] = Negated(dualVector[i]);
  optimalBFS = tableau->ColumnBFS();
  dualBFS = BFS<T>(T(0));
  for (int i = 1; i <= m; i++)
    if (!tableau->IsBasic(-i)) dualBFS.Set(-i, dualVector[i]);
  for (int i = 1; i <= m; i++)
    if (dualBFS.HasKey(-i)) optimalBFS.Set(-i, dualBFS(-i));
}

//--------------------------------------------------------------------------
// The simplex
//--------------------------------------------------------------------------

template <class T>
bool LPSolve<T>::RunPhase(int phase) {
  status.Get();
  StartCyclingWatch();
  if constexpr (std::is_same_v<T, double>) {
    mayMove.assign(static_cast<std::size_t>(n + m) + 1, 0);
    for (int i = 1; i <= n + m; i++) RenewMayMove(i);
  }
  candidatesStale = true;
  T *value = Storage(values);  // variable v at v - 1
  const int *rowVar = rowVariable.data();
  const T *column = Storage(enteringColumn);  // the entering column, row i at i - 1
  // The rows where it may be nonzero (offsets, increasing), or null: any.
  const NonzeroList *columnRows = nullptr;
  // The basic values may differ from the tableau's anywhere at the start
  // of a phase (its costs refactored the basis).
  basicValuesMoved = true;
  // Phase 1 ends once the total cost of the basis reaches -eps1. A pivot in
  // a row whose basic value was 0 keeps every other basic value as it was
  // and puts a cost times 0 in its own row, so a total that was short (a
  // number below -eps1, not NaN) stays short to the bit, and is not summed
  // again.
  bool totalShort = false;
  while (true) {
    const int in = Enter();
    int out = 0, leaving = 0;
    if (in != 0) {
      // In double the tableau's own solve of the column is read where it
      // lies, and its pivot reuses it.
      if constexpr (std::is_same_v<T, double>) {
        column = Storage(tableau->SolvedColumn(in));
        columnRows = &tableau->SolvedColumnNonzeros();
      } else {
        tableau->SolveColumn(in, enteringColumn);
      }
      out = Exit(in, column, columnRows);
      if (out == 0) return false;
      leaving = out < 0 ? in : LabelOf(rowVar[out]);
      // The variables move by the step. After a pivot every one of them is
      // read again from the new basis (the one that left sits at its
      // bound), so only a step to the entering variable's own bound, which
      // makes no pivot, needs the move.
      if (out < 0) {
        const T s(direction);
        const T *d = column;
        for (int i = 1; i <= m; i++) {
          T &v = value[rowVar[i] - 1];
          v = v + d[i - 1] * s * step;
        }
        T &e = value[Index(in) - 1];
        e = e - s * step;
        basicValuesMoved = true;
        if constexpr (std::is_same_v<T, double>) {
          RenewMayMove(Index(in));
          MarkCandidate(Index(in), tableau->RelativeCosts()[Index(in) - 1]);
        }
      }
    }

    status.Get();
    if (in != 0 && leaving == in) continue;
    if (in == 0) return true;

    const bool degeneratePivot = step <= eps2;
    if (degeneratePivot && metHash.empty()) WatchForCycling(true);
    bool zeroRow = false;
    if constexpr (std::is_same_v<T, double>) zeroRow = tableau->BasicValues()[out] == 0.0;
    tableau->Pivot(out, in);
    FollowPivot(out, in, leaving);
    const double p = tableau->NumPivots();
    status.SetProgress(p / (p + 1.0));
    // The basic values are those of the factorised basis; the variable that
    // left sits at the bound it reached.
    if constexpr (std::is_same_v<T, double>) {
      const T *x = Storage(tableau->BasicValues());
      using Change = typename Tableau<T>::SolutionChange;
      const Change change = basicValuesMoved ? Change::kAny : tableau->LastSolutionChange();
      if (change == Change::kAny) {
        for (int i = 1; i <= m; i++) value[rowVar[i] - 1] = x[i - 1];
      } else {
        // Only the rows the tableau's update wrote can have new values.
        value[rowVar[out] - 1] = x[out - 1];
        if (change == Change::kColumnRows)
          columnRows->ForEach(m, [&](int r) {
            if (column[r] != T(0)) value[rowVar[r + 1] - 1] = x[r];
          });
      }
      basicValuesMoved = false;
    } else {
      tableau->BasisVector(basicValues);
      for (int i = 1; i <= m; i++) value[rowVar[i] - 1] = basicValues[i];
    }
    const int l = Index(leaving);
    value[l - 1] = lowerFlag[l] ? lowerBound[l] : upperBound[l];
    if constexpr (std::is_same_v<T, double>) {
      // The entering variable is basic now; the leaving one sits at a bound.
      RenewMayMove(Index(in));
      RenewMayMove(l);
      DropCandidate(Index(in));
      MarkCandidate(l, tableau->RelativeCosts()[l - 1]);
    }
    WatchForCycling(degeneratePivot);
    if (phase == 1) {
      bool kept = false;
      if constexpr (std::is_same_v<T, double>)
        kept = zeroRow && tableau->LastSolutionChange() == Tableau<T>::SolutionChange::kPivotRow;
      if (!kept) totalShort = false;
      if (!totalShort) {
        const T total = tableau->TotalCost();
        if (total >= -eps1) return true;
        totalShort = total < -eps1;
      }
    }
  }
}

template <class T>
void LPSolve<T>::FollowPivot(int out, int in, int leaving) {
  const int e = Index(in), l = Index(leaving);
  rowVariable[out] = e;
  basic[l] = 0;
  basic[e] = 1;
  basisHash = basisHash - Mix(l) + Mix(e);
  if (!metHash.empty()) pivotLog.emplace_back(l, e);
}

// The largest reduced cost enters, the first index on ties. Under the
// smallest-index rule the first improving index enters.
template <class T>
int LPSolve<T>::Enter() {
  if constexpr (std::is_same_v<T, double>) return EnterAmongCandidates();
  // Variable i at i - 1 (exact arithmetic).
  const T *value = Storage(values), *upper = Storage(upperBound), *lower = Storage(lowerBound);
  const char *isBasic = basic.data(), *up = upperFlag.data(), *low = lowerFlag.data();
  T best(0);
  int chosen = 0;
  for (int i = 1; i <= n + m; i++) {
    if (isBasic[i]) continue;
    const int label = LabelOf(i);
    const T rc = tableau->RelativeCost(label);
    if (rc > best + eps1 && (!up[i] || value[i - 1] < upper[i - 1] - eps1)) {
      best = rc;
      chosen = label;
      direction = -1;
    }
    const T minus = Negated(rc);
    if (minus > best + eps1 && (!low[i] || value[i - 1] - lower[i - 1] > eps1)) {
      best = minus;
      chosen = label;
      direction = 1;
    }
    if (smallestIndexRule && chosen != 0) return chosen;
  }
  return chosen;
}

template <class T>
void LPSolve<T>::RenewMayMove(int i) {
  if constexpr (std::is_same_v<T, double>) {
    // Variable i at i - 1.
    const T &value = Storage(values)[i - 1];
    const bool free = !basic[i];
    const bool rise = !upperFlag[i] | (value < Storage(upperBound)[i - 1] - eps1);
    const bool fall = !lowerFlag[i] | (value - Storage(lowerBound)[i - 1] > eps1);
    mayMove[static_cast<std::size_t>(i)] =
        static_cast<unsigned char>(free * (rise * kMayRise + fall * kMayFall));
  }
}

template <class T>
int LPSolve<T>::CandidateDirection(int i, const T &rc) const {
  if constexpr (std::is_same_v<T, double>) {
    // The same tests, every one taken, so that the outcome, which follows
    // the data from one variable to the next, costs no mispredicted
    // branches; a comparison has no side effect.
    const unsigned char may = mayMove[static_cast<std::size_t>(i)];
    const bool up = (rc > eps1) & ((may & kMayRise) != 0);
    const bool down = (-rc > eps1) & ((may & kMayFall) != 0);
    return static_cast<int>(down & !up) - static_cast<int>(up);
  } else {
    // Variable i at i - 1.
    const T &value = Storage(values)[i - 1];
    if (basic[i]) return 0;
    const T zero(0);
    if (rc > zero + eps1 && (!upperFlag[i] || value < Storage(upperBound)[i - 1] - eps1))
      return -1;
    if (Negated(rc) > zero + eps1 && (!lowerFlag[i] || value - Storage(lowerBound)[i - 1] > eps1))
      return 1;
    return 0;
  }
}

// A variable whose score stays as it is needs nothing more: only
// candidates have a nonzero score, so its candidate bit is right already.
// That is the common case, a variable that was no candidate and is none.
template <class T>
void LPSolve<T>::MarkCandidate(int i, const T &rc) {
  const int way = CandidateDirection(i, rc);
  const T score = way < 0 ? rc : (way > 0 ? Negated(rc) : T(0));
  if (score == scores[i]) return;
  SetScore(i, score);
}

template <class T>
void LPSolve<T>::DropCandidate(int i) {
  // Only candidates have a score other than 0 (it exceeds eps1).
  if (scores[i] == T(0)) return;
  SetScore(i, T(0));
}

template <class T>
void LPSolve<T>::SetScore(int i, const T &score) {
  const std::size_t w = static_cast<std::size_t>(i) / 64;
  // Only candidates have a score other than 0, and a word of candidates is
  // busy while it holds any.
  const std::uint64_t bit = std::uint64_t(1) << (i % 64);
  candidates[w] = (candidates[w] & ~bit) | (bit & -static_cast<std::uint64_t>(score != T(0)));
  const std::uint64_t wordBit = std::uint64_t(1) << (w % 64);
  busyWords[w / 64] = (busyWords[w / 64] & ~wordBit) |
                      (wordBit & -static_cast<std::uint64_t>(candidates[w] != 0));
  const T old = scores[i];
  scores[i] = score;
  if (wordMaxStale[w]) return;
  if (wordMax[w] < score)
    wordMax[w] = score;
  else if (old == wordMax[w] && score < old)
    wordMaxStale[w] = 1;
}

// The same scan as Enter's, over the candidates alone, in increasing index
// order: a variable that is no candidate passes none of the tests.
template <class T>
template <class U>
  requires std::is_same_v<U, double>
int LPSolve<T>::EnterAmongCandidates()
{
  const std::vector<T> &all = tableau->RelativeCosts(&costChanges);
  if (candidatesStale || costChanges.all) {
    const std::size_t count = static_cast<std::size_t>(n + m) / 64 + 1;
    candidates.assign(count, 0);
    busyWords.assign(count / 64 + 1, 0);
    scores.assign(64 * count, T(0));
    wordMax.assign(count, T(0));
    wordMaxStale.assign(count, 0);
    for (int i = 1; i <= n + m; i++) MarkCandidate(i, all[i - 1]);
    candidatesStale = false;
  } else {
    for (int p : costChanges.positions) MarkCandidate(p + 1, all[p]);
  }
  const T *costs = all.data();
  const T *value = Storage(values), *upper = Storage(upperBound), *lower = Storage(lowerBound);
  const char *up = upperFlag.data(), *low = lowerFlag.data();
  T best(0);
  int chosen = 0;
  for (std::size_t b = 0; b < busyWords.size(); b++) {
    for (std::uint64_t busy = busyWords[b]; busy != 0; busy &= busy - 1) {
      const std::size_t w = 64 * b + static_cast<std::size_t>(std::countr_zero(busy));
      if (wordMaxStale[w]) {
        T most(0);
        for (std::uint64_t bits = candidates[w]; bits != 0; bits &= bits - 1) {
          const T &x = scores[64 * w + std::countr_zero(bits)];
          if (most < x) most = x;
        }
        wordMax[w] = most;
        wordMaxStale[w] = 0;
      }
      if (!(wordMax[w] > best + eps1)) continue;
      for (std::uint64_t bits = candidates[w]; bits != 0; bits &= bits - 1) {
        const int i = static_cast<int>(64 * w) + std::countr_zero(bits);
        const T &rc = costs[i - 1];
        if (rc > best + eps1 && (!up[i] || value[i - 1] < upper[i - 1] - eps1)) {
          best = rc;
          chosen = LabelOf(i);
          direction = -1;
        }
        const T minus = Negated(rc);
        if (minus > best + eps1 && (!low[i] || value[i - 1] - lower[i - 1] > eps1)) {
          best = minus;
          chosen = LabelOf(i);
          direction = 1;
        }
        if (smallestIndexRule && chosen != 0) return chosen;
      }
    }
  }
  return chosen;
}

// The ratio test over the rows and the entering variable's own bound. Steps
// of kLargeStep or more are not chosen in the first pass (the lowest row within
// eps2 of the smallest step wins); when only such steps exist, the smallest
// of them is taken. Only a step that nothing limits leaves the program
// unbounded.
template <class T>
int LPSolve<T>::Exit(int in, const T *column, const NonzeroList *rows) {
  const T large(kLargeStep), none(kNoStep);
  step = large;
  int chosen = 0, chosenIndex = 0;
  bool limited = false;
  T smallest = none;
  int smallestRow = 0;
  // Variable v at v - 1, row i at i - 1.
  const T *value = Storage(values), *upper = Storage(upperBound), *lower = Storage(lowerBound);
  const char *up = upperFlag.data(), *low = lowerFlag.data();

  // Row i, 1-based; the rows listed, or every row, in increasing order.
  const bool listed = rows && !rows->dense;
  const std::size_t count = listed ? rows->at.size() : static_cast<std::size_t>(m);
  for (std::size_t at = 0; at < count; at++) {
    const int i = listed ? rows->at[at] + 1 : static_cast<int>(at) + 1;
    const T &d = column[i - 1];
    if (!(d > eps2) && !(d < -eps2)) continue;  // no limit from this row
    const int v = rowVariable[i];
    T t = none;
    bool limits = false;
    if (direction == -1) {
      if (d > eps2 && low[v]) {
        t = (value[v - 1] - lower[v - 1]) / d;
        limits = true;
      } else if (d < -eps2 && up[v]) {
        t = (value[v - 1] - upper[v - 1]) / d;
        limits = true;
      }
    } else {
      if (d > eps2 && up[v]) {
        t = (upper[v - 1] - value[v - 1]) / d;
        limits = true;
      } else if (d < -eps2 && low[v]) {
        t = (lower[v - 1] - value[v - 1]) / d;
        limits = true;
      }
    }
    if (!limits || t < -eps2) continue;
    if (t < step - eps2 ||
        (smallestIndexRule && chosen > 0 && t <= step + eps2 && v < chosenIndex)) {
      step = t;
      chosen = i;
      chosenIndex = v;
    }
    if (!limited || t < smallest - eps2) {
      limited = true;
      smallest = t;
      smallestRow = i;
    }
  }

  const int e = Index(in);
  T t = none;
  bool limits = false;
  if (direction == -1 && up[e]) {
    t = upper[e - 1] - value[e - 1];
    limits = true;
  } else if (direction == 1 && low[e]) {
    t = value[e - 1] - lower[e - 1];
    limits = true;
  }
  if (limits && t > eps2) {
    if (t < step - eps2) {
      step = t;
      chosen = -1;
    }
    if (!limited || t < smallest - eps2) {
      limited = true;
      smallest = t;
      smallestRow = -1;
    }
  }

  if (chosen == 0 && limited) {
    step = smallest;
    chosen = smallestRow;
  }
  return chosen;
}

//--------------------------------------------------------------------------
// The cycling watch
//--------------------------------------------------------------------------

// A spread of the index over all 64 bits; a basis' hash is the sum of its
// indices' spreads, so it follows a pivot by one subtraction and one
// addition.
template <class T>
std::uint64_t LPSolve<T>::Mix(int index) {
  std::uint64_t x = (static_cast<std::uint64_t>(index) + 1) * 0x9e3779b97f4a7c15ull;
  x ^= x >> 31;
  return x * 0xbf58476d1ce4e5b9ull;
}

// A new phase starts with no basis met, from the tableau's basis.
template <class T>
void LPSolve<T>::StartCyclingWatch() {
  ForgetMetBases();
  basisHash = 0;
  for (int i = 1; i <= m; i++) basisHash += Mix(rowVariable[i]);
}

template <class T>
void LPSolve<T>::ForgetMetBases() {
  smallestIndexRule = false;
  for (std::size_t s : metSlot) slots[s] = -1;
  metHash.clear();
  metSlot.clear();
  metAt.clear();
  pivotLog.clear();
}

// A run of degenerate pivots keeps the objective where it is; should it
// come back to a basis it has met, the largest-coefficient rule is cycling,
// and the smallest-index rule, which cannot cycle, takes over until the
// next step of positive length.
template <class T>
void LPSolve<T>::WatchForCycling(bool degeneratePivot) {
  if (!degeneratePivot) {
    ForgetMetBases();
    return;
  }
  if (MetOrFiled()) smallestIndexRule = true;
}

// Whether the current basis is among those met; if not, it is filed.
template <class T>
bool LPSolve<T>::MetOrFiled() {
  if (2 * (metHash.size() + 1) > slots.size()) {
    // Twice the slots, every basis met filed again.
    slots.assign(std::max<std::size_t>(64, 2 * slots.size()), -1);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t k = 0; k < metHash.size(); k++) {
      std::size_t s = metHash[k] & mask;
      while (slots[s] >= 0) s = (s + 1) & mask;
      slots[s] = static_cast<int>(k);
      metSlot[k] = s;
    }
  }
  const std::size_t mask = slots.size() - 1;
  std::size_t s = basisHash & mask;
  for (; slots[s] >= 0; s = (s + 1) & mask) {
    const std::size_t k = static_cast<std::size_t>(slots[s]);
    if (metHash[k] == basisHash && SameBasisSince(metAt[k])) return true;
  }
  slots[s] = static_cast<int>(metHash.size());
  metSlot.push_back(s);
  metHash.push_back(basisHash);
  metAt.push_back(pivotLog.size());
  return false;
}

// Whether the pivots logged from logPlace on leave the basis as it was
// there: each one takes a variable out and another in, so the basis is the
// same exactly when every variable's moves out and in cancel.
template <class T>
bool LPSolve<T>::SameBasisSince(std::size_t logPlace) {
  for (std::size_t j = logPlace; j < pivotLog.size(); j++) {
    netMoves[static_cast<std::size_t>(pivotLog[j].first)]--;
    netMoves[static_cast<std::size_t>(pivotLog[j].second)]++;
  }
  bool same = true;
  for (std::size_t j = logPlace; j < pivotLog.size(); j++) {
    for (const int v : {pivotLog[j].first, pivotLog[j].second}) {
      signed char &moves = netMoves[static_cast<std::size_t>(v)];
      if (moves != 0) same = false;
      moves = 0;
    }
  }
  return same;
}

//--------------------------------------------------------------------------
// Every optimal basic solution
//--------------------------------------------------------------------------

// The optimal face is the feasible set with every nonbasic variable of
// negative reduced cost, and every fixed one, held at 0. It is enumerated
// in the coordinates of the free nonbasic variables z of the optimal basis:
// x_B = x* - B^-1 N z >= 0 and z >= 0 is the polytope
// { z >= 0, (B^-1 N) z <= x* }, whose origin is the optimum; a tableau on
// (B^-1 N, -x*) is in the enumeration's sign convention. Each basis of that
// polytope is a basis of the program: a face column label stands for its
// free variable, a face slack -i for the variable basic in row i at the
// optimum. Every such basis has the optimum's dual vector, since the free
// variables have zero reduced cost.
template <class T>
gList<BFS<T>> *LPSolve<T>::AllOptimalBFS() {
  auto list = std::make_unique<gList<BFS<T>>>();
  if (!wellFormed || !feasible || !bounded) return list.release();
  OptimalFace face;
  BlockLabelsOffTheFace(face);
  FaceInFreeCoordinates(face);
  KeepFixedBasicsAtZero(face);
  EnumerateFace(face, *list);
  return list.release();
}

// Blocks, in the optimal tableau, every nonbasic label that leaves the
// optimal face (negative reduced cost, or fixed) and keeps the others as the
// face's free labels, writing the costs and one line per label on gout.
template <class T>
void LPSolve<T>::BlockLabelsOffTheFace(OptimalFace &face) {
  LPTableau<T> &tab = *tableau;
  const gVector<T> cost = tab.GetCost(), unitCost = tab.GetUnitCost();
  gout << "\nc: " << cost << "\nuc: " << unitCost;
  tab.BasisVector(basicValues);
  auto classify = [&](const char *kind, int label) {
    const T rc = tab.RelativeCost(label);
    const int row = tab.Find(label);
    gout << kind << label << " cost: " << rc << " label: " << (row != 0 ? tab.Label(row) : 0)
         << " x: " << (row != 0 ? basicValues[row] : T(0));
    if (row != 0) return;
    if (rc < -eps2 || IsFixed(Index(label))) {
      tab.Block(label);
      gout << " mark";
    } else {
      face.freeLabels.push_back(label);
    }
  };
  for (int j = cost.First(); j <= cost.Last(); j++) classify("\ncol: ", j);
  for (int i = unitCost.First(); i <= unitCost.Last(); i++) classify("\nrow: ", -i);
}

// The face's right side (the optimal basic values) and its columns B^-1 a
// of the free labels, with double entries within eps2 of 0 set to 0.
template <class T>
void LPSolve<T>::FaceInFreeCoordinates(OptimalFace &face) {
  LPTableau<T> &tab = *tableau;
  face.rowLabel.assign(m + 1, 0);
  face.rhs.assign(m + 1, T(0));
  for (int i = 1; i <= m; i++) {
    face.rowLabel[i] = tab.Label(i);
    face.rhs[i] = basicValues[i];
    CleanFaceEntry(face.rhs[i]);
  }
  for (int label : face.freeLabels) {
    gVector<T> column(1, m);
    tab.SolveColumn(label, column);
    for (int i = 1; i <= m; i++) CleanFaceEntry(column[i]);
    face.columns.push_back(column);
  }
}

template <class T>
void LPSolve<T>::CleanFaceEntry(T &x) const {
  if (!std::is_same_v<T, gRational> && Magnitude(x) <= eps2) x = T(0);
}

// A fixed variable basic at the optimum (at 0) is exchanged for a free one
// by a degenerate pivot, so that the face keeps it at 0; where no free
// variable has an entry in its row it is 0 all over the face anyway.
template <class T>
void LPSolve<T>::KeepFixedBasicsAtZero(OptimalFace &face) {
  std::vector<gVector<T>> &columns = face.columns;
  for (int r = 1; r <= m; r++) {
    if (!IsFixed(Index(face.rowLabel[r]))) continue;
    int k = -1;
    for (std::size_t q = 0; q < columns.size(); q++) {
      if (columns[q][r] == T(0)) continue;
      if (k < 0 || Magnitude(columns[q][r]) > Magnitude(columns[k][r])) k = static_cast<int>(q);
    }
    if (k < 0) continue;
    face.rhs[r] = T(0);
    const T pivot = columns[k][r];
    for (std::size_t q = 0; q < columns.size(); q++) {
      if (static_cast<int>(q) == k) continue;
      const T factor = columns[q][r] / pivot;
      if (factor == T(0)) continue;
      for (int i = 1; i <= m; i++) {
        if (i == r) continue;
        columns[q][i] -= factor * columns[k][i];
        CleanFaceEntry(columns[q][i]);
      }
      columns[q][r] = factor;
    }
    face.rowLabel[r] = face.freeLabels[k];
    columns.erase(columns.begin() + k);
    face.freeLabels.erase(face.freeLabels.begin() + k);
  }
}

// Enumerates the bases of the face polytope and appends each, in the
// program's labels with the optimum's duals merged in, to list; writes the
// listing on gout.
template <class T>
void LPSolve<T>::EnumerateFace(const OptimalFace &face, gList<BFS<T>> &list) {
  const int faceColumns = static_cast<int>(face.columns.size());
  gMatrix<T> faceA(m, faceColumns);
  gVector<T> faceB(1, m);
  for (int i = 1; i <= m; i++) {
    faceB[i] = Negated(face.rhs[i]);
    for (int q = 1; q <= faceColumns; q++) faceA(i, q) = face.columns[q - 1][i];
  }
  LPTableau<T> faceTableau(faceA, faceB);
  VertEnum<T> enumeration(faceTableau, status);

  // Back to the program's labels.
  const gList<BFS<T>> &faces = enumeration.VertexList();
  gList<BFS<T>> duals;
  gList<gVector<T>> points;
  for (int v = 1; v <= faces.Length(); v++) {
    const BFS<T> &basis = faces[v];
    BFS<T> primal(T(0)), dual(T(0));
    gVector<T> point(1, numColumns);
    point = T(0);
    std::vector<char> slackBasic(m + 1, 0);
    auto take = [&](int label, const T &value) {
      if (label < 0) {
        slackBasic[-label] = 1;
        return;
      }
      primal.Set(label, value);
      if (label <= numColumns) point[label] = value;
    };
    for (int i = m; i >= 1; i--)
      if (basis.HasKey(-i)) take(face.rowLabel[i], Negated(basis(-i)));
    for (int q = 1; q <= faceColumns; q++)
      if (basis.HasKey(q)) take(face.freeLabels[q - 1], Negated(basis(q)));
    for (int i = 1; i <= m; i++)
      if (!slackBasic[i]) dual.Set(-i, dualVector[i]);
    list.Append(primal);
    duals.Append(dual);
    points.Append(point);
  }

  auto dump = [](const gList<BFS<T>> &bfss) {
    for (int i = 1; i <= bfss.Length(); i++) gout << "\n" << i << ": " << bfss[i];
  };
  gout << "\nHere are the BFSs: \n";
  dump(list);
  gout << "\nHere are the Dual BFSs: \n";
  dump(duals);
  gout << "\nHere are the vertices:\n";
  for (int i = 1; i <= points.Length(); i++) gout << "\n" << i << ": " << points[i];

  for (int i = 1; i <= list.Length(); i++)
    for (int j = 1; j <= m; j++)
      if (duals[i].HasKey(-j)) list[i].Set(-j, duals[i](-j));
  gout << "\nHere are the BFSs: \n";
  dump(list);
}

template class LPSolve<double>;
template class LPSolve<gRational>;
