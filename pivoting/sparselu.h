#ifndef PIVOTING_SPARSELU_H
#define PIVOTING_SPARSELU_H

// A sparse LU factorisation of a square matrix M (m x m, given by its
// columns), in a fill-reducing pivot order.
//
// Elimination step k (k = 0 .. m-1) pivots on the entry p_k = M(r_k, c_k)
// of the active submatrix (the rows and columns not yet pivoted):
//
//   (1)  for every active row r != r_k with M(r, c_k) != 0:
//          l = M(r, c_k) / p_k,   row r  -=  l * row r_k;
//
// the multipliers (r, l) form the column L_k, and what is left of row r_k
// (its entries in the columns pivoted later) the row U_k. Writing E_k for
// the elimination (1), E_{m-1} ... E_0 M = U~, where row r_k of U~ holds
// p_k at column c_k and U_k elsewhere. Hence, for M x = a,
//
//   (2)  a := E_{m-1} ... E_0 a,   then for k = m-1 .. 0:
//          x[c_k] = (a[r_k] - sum over (c, u) in U_k of u x[c]) / p_k,
//
// and for y M = c (y a row vector), with w U~ = c and y = w E_{m-1} ... E_0,
//
//   (3)  for k = 0 .. m-1: w[r_k] = (c[c_k] - sum over j < k of
//          w[r_j] U~(r_j, c_k)) / p_k;   then for k = m-1 .. 0:
//          y[r_k] = w[r_k] - sum over (r, l) in L_k of l y[r].
//
// Each sum of (2) and (3) is taken by scattering from the entries already
// known (U by columns for (2), U by rows and L by rows for (3)), so every
// solve touches only the factor entries that meet a nonzero of its vector.
//
// Hypersparse solves. A step of (2) or (3) whose value is an exact zero
// changes nothing, so a solve need only visit the steps its vector can
// reach: those whose position holds a nonzero at the start, and those a
// visited step scatters into. Each sweep keeps the steps still to visit as
// bits of a word array and takes them in the sweep's own order (increasing
// k, or decreasing), so every entry meets the same operations in the same order
// as in the full sweep, and the answer is the same to the bit, the signs
// of its zeros included (an entry no step reaches is +0 / p_k). A vector
// with more than m / kSweepShare nonzeros at the start gets the full sweep,
// where visiting steps one by one would only add overhead, and a solve that comes to visit
// more steps than that sweeps on from where it stands.
//
// Pivot order: Markowitz's rule with threshold partial pivoting. Among the
// active entries of smallest Markowitz cost (rowcount - 1)(colcount - 1)
// found in a short search over the sparsest columns and rows, an entry is
// acceptable when it is at least kThreshold times the largest entry of its
// row in magnitude (a column singleton always is: pivoting on it changes no
// other active row). Singletons thus come first, and the triangular parts of
// a basis (slack columns, the unit structure of sequence forms) cost no
// fill. Ties keep the first entry found, so the order depends only on M.
//
// Dense end. Once the active submatrix is dense it is eliminated densely
// with partial pivoting, column by column (steps denseFirst .. m-1), and
// its part of L and U is kept as dense triangles, so that the solves run
// over it without index arrays; their operations, and their order, are
// those of the sparse lists.
//
// A matrix with no nonzero entry left in the active submatrix at some step
// is singular; Factor then reports it and the object is unusable until the
// next successful Factor.
//
// Instantiated for double.

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a vector's nonzeros may lie: the positions listed in at (each once,
// in no particular order), every other entry a zero of either sign; or,
// when dense is set, anywhere.
struct NonzeroList {
  std::vector<int> at;
  bool dense = true;

  // f(i) for every position i of an m-entry vector where a nonzero may lie.
  template <class F>
  void ForEach(int m, F f) const {
    if (dense) {
      for (int i = 0; i < m; i++) f(i);
    } else {
      for (const int i : at) f(i);
    }
  }
  // v[0 .. m) all +0 again, and the list empty and sparse.
  template <class T>
  void Clear(T *v, int m) {
    ForEach(m, [v](int i) { v[i] = T(0); });
    at.clear();
    dense = false;
  }
  // Puts the positions, of an m-entry vector, in increasing order.
  void Sort(int m);

 private:
  std::vector<std::uint64_t> bits;  // Sort's scratch: all 0 between calls
};

template <class T>
class SparseLU {
 public:
  // Scratch of the factorisation and of the solves, kept by the caller
  // from one call to the next so that neither allocates once it has grown
  // to the matrix's size. Between solves every entry of values is +0,
  // every mark 0, no step pending and the position and visited lists empty.
  struct Scratch {
    std::vector<T> values;  // 2m: the positions, then the dense block
    std::vector<int> positions, visited;
    // Bit k: step k waits to be visited by the sweep under way. Bit w of
    // busy: word w of pending is not 0, so that a sweep finds the next
    // waiting step without testing the empty words one by one.
    std::vector<std::uint64_t> pending, busy;
    std::vector<unsigned char> mark;  // per step: bit 1 first sweep, bit 2 second
    // The active submatrix of Factor, by rows with values and by columns:
    // line i's entries at [begin, begin + count) of its pool, with room for
    // room of them there; a line that outgrows its room moves to the pool's
    // end. Entries keep the order a vector per line would give them.
    struct Line {
      std::size_t begin;
      int count, room;
    };
    std::vector<Line> rowLine, colLine;
    std::vector<int> rowIndex, colIndex;
    std::vector<T> rowValue;
    // Factor's per-line work: the count buckets of rows and columns, the
    // rows' largest magnitudes (-1 where not yet known), and per column the
    // position in U of the pivot row's entry (mark) and the last row that
    // met it (seen), both -1 between steps (and between factorisations
    // while marksClean); stepOf for the dense end.
    std::vector<int> rowBuckets, colBuckets;
    std::vector<T> rowMax;
    std::vector<int> columnMark, seen, stepOf;
    // Per row the multipliers of L in it and per column the entries of U,
    // counted as the steps make them; all 0 between factorisations while
    // marksClean.
    std::vector<int> lCount, uCount;
    bool marksClean = false;
    // The heads of the count buckets (of rows and of columns) known to be
    // -1: all of a factorisation's after it went through.
    std::size_t cleanHeads = 0;
    void Resize(int m);
  };

  // Factorises the m x m matrix whose column c holds the entries
  // (row[k], value[k]) for k in [start[c], start[c + 1]), rows 0-based.
  // False when the matrix is singular (a step finds no nonzero pivot).
  bool Factor(int m, const std::vector<std::size_t> &start, const std::vector<int> &row,
              const std::vector<T> &value, Scratch &scratch);

  // v := M^-1 v and v := v M^-1, v over the m positions, with scratch
  // resized for m. Row indices of M index the input of Solve and the output
  // of SolveT; column indices the other side. The hypersparse solve or the
  // full sweep, by the count of v's nonzeros (see above).
  void Solve(T *v, Scratch &scratch) const;
  void SolveT(T *v, Scratch &scratch) const;
  // The same solves on a vector given with its nonzeros, which on return
  // lists the answer's. They need not look at every position: an entry no
  // step reaches keeps the zero it held (of either sign) where Solve and
  // SolveT write +0 / p_k; every other entry has their bits.
  void Solve(T *v, NonzeroList &nz, Scratch &scratch) const;
  void SolveT(T *v, NonzeroList &nz, Scratch &scratch) const;
  // The full sweeps, whatever the vector: the definition the hypersparse
  // solves keep to the bit.
  void SolveSweep(T *v, Scratch &scratch) const;
  void SolveTSweep(T *v, Scratch &scratch) const;

  // Off-diagonal entries of L and U plus the m pivots.
  std::size_t Nonzeros() const {
    return lIndex.size() + uIndex.size() + pivotRow.size() + denseNonzeros;
  }
  int Size() const { return static_cast<int>(pivotRow.size()); }

  static constexpr double kThreshold = 0.1;
  static constexpr int kSweepShare = 16;
  // Lines (columns or rows) examined after the first acceptable entry.
  static constexpr int kSearchLines = 4;

 private:
  friend class SparseLUProbe;  // the tests read the factors
  // The lists but U's empty, and the per-step arrays sized for m steps,
  // which every step then writes.
  void Clear(int m);
  // After IndexSteps: the row-wise L (from the counts of s) and the
  // column-wise U from the step-wise lists, and then the dense end's
  // columns' steps -1.
  void Transpose(int m, Scratch &s);
  // Each row's step (-1 in the dense end) and column's step (every step's,
  // for Transpose), the answers of the steps no nonzero reaches, and in
  // uColStart[k] the end of U's column of step k (from the counts of s).
  void IndexSteps(int m, Scratch &s);
  // Eliminates the active rest (the rows denseRows and columns denseCols,
  // increasing, with their entries in the lines of scratch) densely from
  // step first on; false when it is singular.
  bool FactorDense(int m, int first, Scratch &scratch);
  // The entries of v other than +0 go to values, their steps (those with a
  // step of their own) wait for the first sweep; false, with nothing changed, when they
  // are more than m / kSweepShare. stepOf maps positions to steps.
  bool Gather(const T *v, Scratch &s, const std::vector<int> &stepOf) const;
  // The same for the entries at the positions listed, which are then set
  // to +0 in v.
  bool Gather(T *v, const std::vector<int> &at, Scratch &s, const std::vector<int> &stepOf) const;
  // The sweeps of Solve and SolveT once the entries are gathered and v
  // holds what a step that does nothing leaves; false when they swept.
  bool SolveGathered(T *v, Scratch &s) const;
  bool SolveTGathered(T *v, Scratch &s) const;
  // What tells Solve and SolveT apart around their sweeps: the steps of the
  // input's positions, the steps' positions in the work vector and in the
  // answer (sparse steps, then the dense end), what an untouched entry of
  // the answer holds, and the two sweeps.
  struct Side {
    const std::vector<int> &stepOf, &gathered, &gatheredDense, &answered, &answeredDense;
    const std::vector<T> &untouched;
    void (SparseLU::*sweep)(T *, Scratch &) const;
    bool (SparseLU::*solveGathered)(T *, Scratch &) const;
  };
  Side SideOf(bool transposed) const;
  void SolveSide(T *v, Scratch &s, const Side &side) const;
  void SolveSide(T *v, NonzeroList &nz, Scratch &s, const Side &side) const;
  // Every entry of values back to +0, every mark to 0; positionOf maps the
  // visited steps to the positions of values they touched, unless the
  // solve swept (and may have touched any).
  void Release(Scratch &s, const std::vector<int> &positionOf, const std::vector<int> &dense,
               bool swept) const;
  // The dense end of Solve and SolveT (see Factor).
  void DenseSolve(T *v, T *work, T *block) const;
  void DenseSolveT(T *v, T *work, T *block) const;

  std::vector<int> pivotRow, pivotCol;
  std::vector<T> pivotValue;
  // Step k's multipliers L_k: rows lIndex, values lValue over [lStart[k], lStart[k+1]).
  std::vector<std::size_t> lStart;
  std::vector<int> lIndex;
  std::vector<T> lValue;
  // Step k's row U_k: columns uIndex, values uValue over [uStart[k], uStart[k+1]).
  std::vector<std::size_t> uStart;
  std::vector<int> uIndex;
  std::vector<T> uValue;
  // L by rows: row r's multipliers at [lRowStart[r], lRowStart[r+1]), each
  // with the pivot row of its step.
  std::vector<std::size_t> lRowStart;
  std::vector<int> lRowTarget;
  std::vector<T> lRowValue;
  // U by columns: step k's column c_k, entries (r_j, u) of the rows j < k.
  std::vector<std::size_t> uColStart;
  std::vector<int> uColRow;
  std::vector<T> uColValue;
  // The dense end: its n steps, the rows and columns pivoted at each; L's
  // column q (rows i > q) at lDenseCol[q n + i] and its row i (columns
  // q < i) at lDenseRow[i n + q]; U's row q (columns j > q) at
  // uDenseRow[q n + j] and its column q (rows i < q) at uDenseCol[q n + i].
  // The sparse lists hold none of these entries.
  int denseFirst = 0, denseSize = 0;
  std::size_t denseNonzeros = 0;
  std::vector<int> denseRows, denseCols;
  std::vector<T> lDenseCol, lDenseRow, uDenseRow, uDenseCol;
  // stepOfRow[r] = k for r = r_k, stepOfCol[c] = k for c = c_k, in the
  // sparse steps; -1 in the dense end.
  std::vector<int> stepOfRow, stepOfCol;
  // +0 / p_k at c_k (what Solve gives an entry no step reaches) and at r_k
  // (the same for SolveT).
  std::vector<T> untouchedSolve, untouchedSolveT;
};

#endif  // PIVOTING_SPARSELU_H
