#ifndef PIVOTING_LPSOLVE_H
#define PIVOTING_LPSOLVE_H

// Two-phase primal simplex for one linear program
//
//   maximise c . x  subject to  A_i x <= b_i  (the first m - nequals rows),
//                               A_i x  = b_i  (the last nequals rows),  x >= 0,
//
// solved entirely in the constructor on an LPTableau<T>.
//
// Variables, indexed 1..n+m: the columns of A (1..N), one artificial column
// per inequality row with b_i < 0 (N+1..n, in row order; the unit column of
// its row), and the slacks (n+i for the slack label -i). A label L maps to
// the index L when L >= 0 and to n - L when L < 0. Every variable carries a
// lower-bound and an upper-bound flag; both bounds are 0, so a variable with
// only the lower flag is >= 0, with only the upper flag <= 0, with both
// fixed at 0. Phase 1 drives the slacks of the rows with b_i < 0 up to 0
// and those of the equality rows down to 0; phase 2 fixes those slacks at 0
// (the artificial column then serves as the slack of a row with b_i < 0)
// and maximises c . x.
//
// An equality row with b_i < 0 is negated before solving, so that it is held
// as an equality; its dual values are negated back in every result.
//
// Results are meaningful only as the flags allow: after an infeasible
// phase 1 the optimum value is the phase-1 value. All tolerances are 0 in
// exact arithmetic. Instantiated for double and gRational.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gstatus.h"
#include "foundation/gvector.h"
#include "pivoting/bfs.h"
#include "pivoting/lptableau.h"
#include "pivoting/sparsecolumns.h"

template <class T>
class LPSolve {
 public:
  // Solves. Sizes that disagree (rows of A and length of b, columns of A and
  // length of c, or nequals outside 0..rows) leave the program not well
  // formed and solve nothing. An interrupt escapes as gSignalBreak.
  LPSolve(const gMatrix<T> &A, const gVector<T> &b, const gVector<T> &c, int nequals,
          gStatus &status);
  // The same on a matrix given by its nonzeros: the program is solved on
  // them alone, without a dense matrix (in double; the exact tableau works
  // from a dense one).
  LPSolve(const SparseColumns<T> &A, const gVector<T> &b, const gVector<T> &c, int nequals,
          gStatus &status);
  LPSolve(const LPSolve<T> &) = delete;
  LPSolve<T> &operator=(const LPSolve<T> &) = delete;
  ~LPSolve();

  int IsWellFormed() const { return wellFormed; }
  int IsFeasible() const { return feasible; }
  int IsBounded() const { return bounded; }
  // The solver stops early only through the interrupt exception.
  int IsAborted() const { return 0; }

  T OptimumCost() const { return optimumValue; }
  // The values of all n + m variables, entries 1..N being x; empty when the
  // program is not well formed.
  const gVector<T> &OptimumVector() const { return values; }
  // The basic column labels with their values, and -i -> the dual value of
  // row i for every row whose slack is not basic.
  void OptimumBFS(BFS<T> &out) const { out = optimalBFS; }
  // A new list, owned by the caller, of every optimal basic solution in the
  // form of OptimumBFS; empty unless the program has an optimum. Blocks the
  // labels that leave the optimal face in the tableau and writes a trace of
  // the listing on gout.
  gList<BFS<T>> *AllOptimalBFS();
  int NumPivots() const { return tableau ? tableau->NumPivots() : 0; }
  // eps1 for 1, eps2 otherwise.
  T Epsilon(int which = 2) const { return which == 1 ? eps1 : eps2; }

 private:
  // The shared start of both public constructors: no tableau yet.
  LPSolve(int rows, int columns, const gVector<T> &b, const gVector<T> &c, int nequals,
          gStatus &s);

  int Index(int label) const { return label >= 0 ? label : n - label; }
  int LabelOf(int index) const { return index <= n ? index : n - index; }
  bool IsFixed(int index) const { return lowerFlag[index] && upperFlag[index]; }

  // The program renumbered from 1, with the negated equality rows (below):
  // the matrix in the form the tableau takes, and b.
  void NumberFromOne(const gMatrix<T> &A0, const gVector<T> &b0, gVector<T> &b,
                     std::unique_ptr<gMatrix<T>> &ownA, const gMatrix<T> *&A);
  std::shared_ptr<const SparseColumns<T>> NumberFromOne(SparseColumns<T> A0,
                                                        const gVector<T> &b0, gVector<T> &b);
  void MarkNegatedRows(const gVector<T> &b0);
  // The rows with b_i < 0, each of which gets an artificial column.
  static gArray<int> ArtificialRows(const gVector<T> &b);
  // With the tableau built on the numbered program: the bounds and values
  // of phase 1, both phases, and the results.
  void Run(const gVector<T> &b, const gVector<T> &c);
  void StartPhase1(const gVector<T> &b);
  void ReadOptimum();
  // Runs the simplex until optimal; false when a ratio test found no
  // limiting row.
  bool RunPhase(int phase);
  int Enter();
  // column: B^-1 a_in, row i at i - 1.
  // rows: where column may be nonzero (row offsets, increasing), or null
  // for every row.
  int Exit(int in, const T *column, const NonzeroList *rows);
  // After the tableau pivoted in into row out, in place of leaving.
  void FollowPivot(int out, int in, int leaving);
  // The entering rule in double, over the candidates below.
  template <class U = T>
    requires std::is_same_v<U, double>
  int EnterAmongCandidates();
  // Whether variable i can enter at all: nonbasic, and its reduced cost
  // beyond eps1 in a direction its bounds allow (the entering rule's tests
  // with best = 0). -1 for upwards (the reduced cost positive), 1 for
  // downwards, 0 for no candidate.
  int CandidateDirection(int i, const T &rc) const;
  // Double: what CandidateDirection reads of variable i but its reduced
  // cost, kept per variable (index 1..n+m) so that a test costs one look:
  // kMayRise when it is nonbasic and its bounds let it rise beyond eps1,
  // kMayFall likewise for falling. It changes only when the variable's
  // value or whether it is basic does, and is renewed there.
  static constexpr unsigned char kMayRise = 1, kMayFall = 2;
  std::vector<unsigned char> mayMove;
  void RenewMayMove(int i);
  void MarkCandidate(int i, const T &rc);
  // Variable i is no candidate (it has become basic).
  void DropCandidate(int i);
  // A candidate's score: what the entering rule compares for it, its
  // reduced cost or the negated one, whichever direction its bounds allow
  // (only one of them can pass the tests); 0 for every other variable.
  // Sets the variable's candidate bit and its word's busy bit to match.
  void SetScore(int i, const T &score);
  // Leaves the smallest-index rule on after a basis repeats within a run of
  // degenerate pivots, and off again after the next step of positive length.
  void WatchForCycling(bool degeneratePivot);
  void StartCyclingWatch();
  void ExtendedCostsToTableau();

  // The stages of AllOptimalBFS, in order, on the optimal face in the
  // coordinates of the free nonbasic variables of the optimal basis:
  // freeLabels[q] stands for face column q + 1, rowLabel[i] for face slack
  // -i; rhs and the columns are over rows 1..m (rhs and rowLabel entry 0
  // unused).
  struct OptimalFace {
    std::vector<int> freeLabels;
    std::vector<int> rowLabel;
    std::vector<T> rhs;
    std::vector<gVector<T>> columns;
  };
  void BlockLabelsOffTheFace(OptimalFace &face);
  void FaceInFreeCoordinates(OptimalFace &face);
  void KeepFixedBasicsAtZero(OptimalFace &face);
  void EnumerateFace(const OptimalFace &face, gList<BFS<T>> &list);
  // In double, an entry within eps2 of 0 becomes 0.
  void CleanFaceEntry(T &x) const;

  int wellFormed, feasible, bounded;
  int direction;
  int n, m, nequals, numColumns;
  T optimumValue;
  T eps1, eps2;
  T step;
  BFS<T> optimalBFS;
  BFS<T> dualBFS;
  std::unique_ptr<LPTableau<T>> tableau;
  // Index 1..n+m (entry 0 unused).
  std::vector<char> upperFlag, lowerFlag;
  gVector<T> upperBound, lowerBound;
  gVector<T> values;
  gVector<T> extendedCosts;
  gVector<T> dualVector;
  gVector<T> basicValues;
  gVector<T> enteringColumn;
  // Double: the basic variables' values may differ from the tableau's basic
  // solution outside the rows its last pivot wrote (a new phase, or a step
  // to the entering variable's own bound since).
  bool basicValuesMoved = true;
  // The tableau's basis as the simplex follows it: the variable basic in
  // each row (rows 1..m, entry 0 unused), and whether each variable is
  // basic (1..n+m).
  std::vector<int> rowVariable;
  std::vector<char> basic;
  // Double: the candidates to enter, a bit per variable, for the reduced
  // costs last read (costChanges says which entries moved since); only
  // these can pass the entering rule's tests, since its threshold never
  // falls below eps1. Stale at the start of a phase, whose bounds are new.
  std::vector<std::uint64_t> candidates;
  // A bit per word of candidates: whether it holds any, so that a scan
  // passes over the empty words without looking at each.
  std::vector<std::uint64_t> busyWords;
  bool candidatesStale = true;
  // Per variable its score, and per word of candidates the largest score
  // of its variables, unless wordMaxStale says it must be found again. A
  // word whose largest score cannot pass the rule's test holds no entering
  // variable, since the threshold only rises along the scan.
  std::vector<T> scores, wordMax;
  std::vector<char> wordMaxStale;
  typename LPTableau<T>::CostChanges costChanges;
  // Rows negated before solving (equality rows with b_i < 0).
  std::vector<char> negated;
  gStatus &status;

  // The bases met since the last step of positive length, for the cycling
  // watch. Each is kept as a hash of its set of variables' indices that does
  // not depend on the order of the rows (metHash), filed in an open table of
  // slots (an index into metHash, or -1), and as the place in pivotLog, the
  // (leaving, entering) pairs of every pivot since the first basis was
  // filed, where it was met (metAt). The current basis' hash follows every
  // pivot, so that meeting a basis again costs a look in the table; a hash
  // that matches is confirmed by the pivots since that basis, which give it
  // back exactly when every variable they moved came back to where it was.
  // Nothing is allocated once the stores have grown.
  bool smallestIndexRule;
  std::uint64_t basisHash = 0;
  std::vector<std::uint64_t> metHash;
  std::vector<std::size_t> metSlot, metAt;
  std::vector<std::pair<int, int>> pivotLog;
  std::vector<signed char> netMoves;  // variable v at v, 0 between uses
  std::vector<int> slots;
  static std::uint64_t Mix(int index);
  void ForgetMetBases();
  bool SameBasisSince(std::size_t logPlace);
  bool MetOrFiled();
};

#endif  // PIVOTING_LPSOLVE_H
