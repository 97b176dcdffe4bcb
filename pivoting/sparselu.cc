#include "pivoting/sparselu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

#include "pivoting/sparsecolumns.h"

namespace {

// Lines (rows or columns) kept in buckets by their count of active entries,
// as doubly linked lists; a line is in the bucket of the count it had when
// last linked. The lists live in a store of the caller's, which keeps its
// capacity from one factorisation to the next: the m + 1 heads, a spare
// node, then per line its next, previous and count side by side (one cache
// line serves a move). Only the heads need a start value, -1, which those
// the caller knows to hold it already (clean of them) keep; the rest is
// written as lines are linked. The spare node stands for "none" (-1) where
// a list's end is written to, so those writes need no test.
class CountBuckets {
 public:
  CountBuckets(std::vector<int> &store, int m, std::size_t clean) {
    const std::size_t n = static_cast<std::size_t>(m);
    if (store.size() < 4 * n + 4) store.resize(4 * n + 4);
    head = store.data();
    node = head + n + 4;
    if (clean < n + 1) std::fill(head, head + n + 1, -1);
  }
  // Empties bucket k (its lines are left as they are).
  void Empty(int k) { head[k] = -1; }
  void Link(int i, int k) {
    int *const at = Node(i);
    const int first = head[k];
    at[kCount] = k;
    at[kPrev] = -1;
    at[kNext] = first;
    Node(first)[kPrev] = i;
    head[k] = i;
  }
  void Unlink(int i) {
    const int *const at = Node(i);
    const int next = at[kNext], prev = at[kPrev];
    if (prev >= 0)
      Node(prev)[kNext] = next;
    else
      head[at[kCount]] = next;
    Node(next)[kPrev] = prev;
  }
  void Move(int i, int k) {
    Unlink(i);
    Link(i, k);
  }
  int First(int k) const { return head[k]; }
  int Next(int i) const { return Node(i)[kNext]; }
  int Count(int i) const { return Node(i)[kCount]; }

 private:
  static constexpr int kNext = 0, kPrev = 1, kCount = 2;
  int *Node(int i) { return node + 3 * static_cast<std::size_t>(i); }
  const int *Node(int i) const { return node + 3 * static_cast<std::size_t>(i); }
  int *head, *node;
};

// Room for a line that has outgrown its own: twice its entries and a few.
inline int GrownRoom(int count) { return 2 * count + 4; }

template <class T>
T Magnitude(const T &x) {
  return x < T(0) ? -x : x;
}

// v[i] = v[i] - a[i] t for i in [0, n): the dense kernel of the
// elimination and of the solves' dense end. Vectorised by the compiler,
// with the bits of the scalar loop (each entry one product and one
// difference, rounded as such).
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize")
template <class T>
void SubtractScaled(T *__restrict v, const T *__restrict a, T t, int n) {
  for (int i = 0; i < n; i++) v[i] = v[i] - a[i] * t;
}
#pragma GCC pop_options

// True only for +0: a -0 (whose quotient by a pivot keeps its sign) or a
// NaN counts as an entry.
template <class T>
bool IsPlusZero(const T &x) {
  if constexpr (std::is_same_v<T, double>) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits == 0;
  } else {
    return x == T(0) && !std::signbit(x);
  }
}

// IsPlusZero of v[0 .. 4) at once.
template <class T>
bool AllPlusZero4(const T *v) {
  if constexpr (std::is_same_v<T, double>) {
    std::uint64_t bits[4];
    std::memcpy(bits, v, sizeof bits);
    return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
  } else {
    return IsPlusZero(v[0]) && IsPlusZero(v[1]) && IsPlusZero(v[2]) && IsPlusZero(v[3]);
  }
}

// v[0 .. n) = +0.
template <class T>
void ClearValues(T *v, int n) {
  if constexpr (std::is_same_v<T, double>)
    std::memset(v, 0, static_cast<std::size_t>(n) * sizeof(T));
  else
    std::fill(v, v + n, T(0));
}

// Marks step k as waiting in the sweep whose mark bit is bit, unless it is
// waiting or done there already; a step met for the first time joins the
// visited list.
template <class S>
void Push(int k, unsigned char bit, S &s) {
  if (s.mark[k] & bit) return;
  if (s.mark[k] == 0) s.visited.push_back(k);
  s.mark[k] |= bit;
  const std::size_t w = static_cast<std::size_t>(k) >> 6;
  s.pending[w] |= std::uint64_t(1) << (k & 63);
  s.busy[w >> 6] |= std::uint64_t(1) << (w & 63);
}

// The first sweep of a solve: step(k, true) on the waiting steps, smallest
// first, until the visited steps outnumber limit; from then on step(k,
// false) on every step from the next one due up to end (exclusive), since
// the steps skipped so far had nothing to do. True when it swept. A step
// only makes later steps wait, so the waiting ones are found by a cursor
// that moves up the words of pending.
template <class S, class Step>
bool SweepUp(S &s, std::size_t limit, int end, Step step) {
  std::vector<std::uint64_t> &pending = s.pending, &busy = s.busy;
  const std::size_t busyWords = busy.size();
  for (std::size_t b = 0;;) {
    while (b < busyWords && busy[b] == 0) b++;
    if (b == busyWords) return false;
    const std::size_t w = 64 * b + static_cast<std::size_t>(std::countr_zero(busy[b]));
    const int k = static_cast<int>(64 * w) + std::countr_zero(pending[w]);
    if (s.visited.size() > limit) {
      std::fill(pending.begin() + static_cast<std::ptrdiff_t>(w), pending.end(), 0);
      std::fill(busy.begin() + static_cast<std::ptrdiff_t>(b), busy.end(), 0);
      for (int j = k; j < end; j++) step(j, false);
      return true;
    }
    pending[w] &= pending[w] - 1;
    busy[b] &= ~(static_cast<std::uint64_t>(pending[w] == 0) << (w & 63));
    step(k, true);
  }
}

// The second sweep, largest step first, from every step visited so far,
// with the same switch to the full sweep down to step 0. True when it
// swept. Its steps make only earlier steps wait.
template <class S, class Step>
bool SweepDown(S &s, std::size_t limit, Step step) {
  for (std::size_t i = 0; i < s.visited.size(); i++) Push(s.visited[i], 2, s);
  std::vector<std::uint64_t> &pending = s.pending, &busy = s.busy;
  for (std::ptrdiff_t b = static_cast<std::ptrdiff_t>(busy.size()) - 1;;) {
    while (b >= 0 && busy[b] == 0) b--;
    if (b < 0) return false;
    const std::ptrdiff_t w = 64 * b + 63 - std::countl_zero(busy[b]);
    const int k = static_cast<int>(64 * w) + 63 - std::countl_zero(pending[w]);
    if (s.visited.size() > limit) {
      std::fill(pending.begin(), pending.begin() + w + 1, 0);
      std::fill(busy.begin(), busy.begin() + b + 1, 0);
      for (int j = k; j >= 0; j--) step(j, false);
      return true;
    }
    pending[w] &= ~(std::uint64_t(1) << (k & 63));
    busy[b] &= ~(static_cast<std::uint64_t>(pending[w] == 0) << (w & 63));
    step(k, true);
  }
}

}  // namespace

// A list of more than a few positions is sorted through a bit per
// position, which costs a pass over the words the positions span instead
// of a comparison sort's log factor. The positions are distinct, so
// nothing is lost.
void NonzeroList::Sort(int m) {
  const std::size_t words = (static_cast<std::size_t>(m) + 63) / 64;
  if (at.size() < 16 || words > 8 * at.size()) {
    std::sort(at.begin(), at.end());
    return;
  }
  if (bits.size() < words) bits.resize(words, 0);
  std::size_t low = words, high = 0;
  for (const int i : at) {
    const std::size_t w = static_cast<std::size_t>(i) >> 6;
    bits[w] |= std::uint64_t(1) << (i & 63);
    low = std::min(low, w);
    high = std::max(high, w);
  }
  at.clear();
  for (std::size_t w = low; w <= high; w++) {
    for (std::uint64_t b = bits[w]; b != 0; b &= b - 1)
      at.push_back(static_cast<int>(64 * w) + std::countr_zero(b));
    bits[w] = 0;
  }
}

template <class T>
void SparseLU<T>::Scratch::Resize(int m) {
  const std::size_t n = static_cast<std::size_t>(m);
  if (mark.size() == n) return;
  values.assign(2 * n, T(0));
  positions.clear();
  positions.reserve(n);
  pending.assign(n / 64 + 1, 0);
  busy.assign(pending.size() / 64 + 1, 0);
  visited.clear();
  visited.reserve(n);
  mark.assign(n, 0);
}

template <class T>
void SparseLU<T>::Clear(int m) {
  const std::size_t size = static_cast<std::size_t>(m);
  pivotRow.resize(size);
  pivotCol.resize(size);
  pivotValue.resize(size);
  lStart.resize(size + 1);
  uStart.resize(size + 1);
  lStart[0] = uStart[0] = 0;
  lIndex.clear();
  lValue.clear();
  denseFirst = denseSize = 0;
  denseNonzeros = 0;
  denseRows.clear();
  denseCols.clear();
}

// The active submatrix is held twice: by rows with values and by columns
// as patterns, each line a stretch of one pool (see Scratch). Entries leave
// a line by taking its last entry into their place and join at its end, so
// every line lists its entries in the order one vector per line would, and
// the searches, which keep the first of equal candidates, find what they
// would there. An active submatrix that has become dense (more than
// kDenseShare of its entries nonzero) is finished by a dense elimination
// with partial pivoting, column by column, whose steps enter L and U as the
// sparse steps do.
template <class T>
bool SparseLU<T>::Factor(int m, const std::vector<std::size_t> &start,
                         const std::vector<int> &row, const std::vector<T> &value,
                         Scratch &s) {
  using Line = typename Scratch::Line;
  constexpr double kDenseShare = 0.3;
  Clear(m);
  const std::size_t size = static_cast<std::size_t>(m);
  int *const pivotRowAt = pivotRow.data(), *const pivotColAt = pivotCol.data();
  T *const pivotValueAt = pivotValue.data();
  std::size_t *const lStartAt = lStart.data(), *const uStartAt = uStart.data();

  // The rows' stretches at once, from their counts; the columns' as they
  // are read. The hot loops below go through plain pointers into the
  // pools, renewed whenever a pool grows.
  s.rowLine.resize(size);
  s.colLine.resize(size);
  Line *const rowLine = s.rowLine.data(), *const colLine = s.colLine.data();
  std::vector<int> &rowIndexPool = s.rowIndex, &colIndexPool = s.colIndex;
  std::vector<T> &rowValuePool = s.rowValue;
  // Every mark and seen is -1 between steps, every count of lCount, uCount
  // and the rows' lines 0 between factorisations, so a factorisation leaves
  // them as it found them; they are set afresh only when they are too
  // short or an exception may have left a step half done.
  if (!s.marksClean || s.columnMark.size() < size) {
    s.columnMark.assign(size, -1);
    s.seen.assign(size, -1);
    s.lCount.assign(size, 0);
    s.uCount.assign(size, 0);
    for (std::size_t i = 0; i < size; i++) rowLine[i].count = 0;
  }
  s.marksClean = false;
  const std::size_t *const columnStart = start.data();
  const int *const entryRow = row.data();
  const T *const entryValue = value.data();
  std::size_t active = 0;  // nonzeros of the active submatrix
  for (std::size_t k = columnStart[0]; k < columnStart[m]; k++)
    if (entryValue[k] != T(0)) {
      rowLine[entryRow[k]].count++;
      active++;
    }
  // The rows linked into their buckets from the last down, so that each
  // bucket lists lines in increasing order at the start (the columns' once
  // they are read); their stretches lie in the same order.
  CountBuckets rows(s.rowBuckets, m, s.cleanHeads), cols(s.colBuckets, m, s.cleanHeads);
  s.cleanHeads = 0;
  std::size_t end = 0;
  for (int i = m - 1; i >= 0; i--) {
    Line &line = rowLine[i];
    rows.Link(i, line.count);
    line.begin = end;
    line.room = line.count;
    end += static_cast<std::size_t>(line.count);
    line.count = 0;
  }
  rowIndexPool.resize(active);
  rowValuePool.resize(active);
  colIndexPool.resize(active);
  int *rowIndex = rowIndexPool.data(), *colIndex = colIndexPool.data();
  T *rowValue = rowValuePool.data();
  end = 0;
  for (int c = 0; c < m; c++) {
    Line &col = colLine[c];
    col.begin = end;
    const std::size_t stop = columnStart[c + 1];
    for (std::size_t k = columnStart[c]; k < stop; k++)
      if (entryValue[k] != T(0)) {
        const int r = entryRow[k];
        Line &line = rowLine[r];
        const std::size_t at = line.begin + static_cast<std::size_t>(line.count++);
        rowIndex[at] = c;
        rowValue[at] = entryValue[k];
        colIndex[end++] = r;
      }
    col.count = col.room = static_cast<int>(end - col.begin);
  }
  // U's lists as pools of their own, written through pointers up to uSize
  // and cut to it once the sparse steps are done. Their storage holds the
  // matrix's nonzeros from the start; their sizes grow with the steps.
  std::size_t uSize = 0;
  if (uIndex.capacity() < active || uValue.capacity() < active) {
    uIndex.clear();
    uValue.clear();
    uIndex.reserve(2 * active);
    uValue.reserve(2 * active);
  }
  uValue.resize(uIndex.size());
  std::size_t uRoom = uIndex.size();
  int *uIndexAt = uIndex.data();
  T *uValueAt = uValue.data();
  // Appends to a line that is full move it to the end of its pool first.
  auto AppendToRow = [&](int r, int c, const T &v) {
    Line &line = rowLine[r];
    if (line.count == line.room) {
      const std::size_t to = rowIndexPool.size();
      line.room = GrownRoom(line.count);
      rowIndexPool.resize(to + static_cast<std::size_t>(line.room));
      rowValuePool.resize(to + static_cast<std::size_t>(line.room));
      rowIndex = rowIndexPool.data();
      rowValue = rowValuePool.data();
      std::copy_n(rowIndex + line.begin, line.count, rowIndex + to);
      std::copy_n(rowValue + line.begin, line.count, rowValue + to);
      line.begin = to;
    }
    rowIndex[line.begin + line.count] = c;
    rowValue[line.begin + line.count] = v;
    line.count++;
  };
  auto AppendToColumn = [&](int c, int r) {
    Line &line = colLine[c];
    if (line.count == line.room) {
      const std::size_t to = colIndexPool.size();
      line.room = GrownRoom(line.count);
      colIndexPool.resize(to + static_cast<std::size_t>(line.room));
      colIndex = colIndexPool.data();
      std::copy_n(colIndex + line.begin, line.count, colIndex + to);
      line.begin = to;
    }
    colIndex[line.begin + line.count] = r;
    line.count++;
  };

  for (int i = m - 1; i >= 0; i--) cols.Link(i, colLine[i].count);
  // A row's largest magnitude once asked for, -1 until then (a magnitude
  // found is never below 0).
  s.rowMax.assign(size, T(-1));
  T *const rowMax = s.rowMax.data();
  auto RowMax = [&](int r) -> const T & {
    if (rowMax[r] < T(0)) {
      const Line &line = rowLine[r];
      T best(0);
      for (std::size_t e = line.begin; e < line.begin + line.count; e++)
        if (best < Magnitude(rowValue[e])) best = Magnitude(rowValue[e]);
      rowMax[r] = best;
    }
    return rowMax[r];
  };
  auto ValueAt = [&](int r, int c) -> T {
    const Line &line = rowLine[r];
    for (std::size_t e = line.begin; e < line.begin + line.count; e++)
      if (rowIndex[e] == c) return rowValue[e];
    return T(0);
  };
  int *const mark = s.columnMark.data(), *const seen = s.seen.data();
  int *const lCount = s.lCount.data(), *const uCount = s.uCount.data();
  int step = 0;
  // A refused matrix keeps the steps it made, as a factorisation step by
  // step would.
  auto Refuse = [&] {
    s.marksClean = true;
    std::fill(s.lCount.begin(), s.lCount.end(), 0);
    std::fill(s.uCount.begin(), s.uCount.end(), 0);
    for (std::size_t i = 0; i < size; i++) rowLine[i].count = 0;
    pivotRow.resize(static_cast<std::size_t>(step));
    pivotCol.resize(static_cast<std::size_t>(step));
    pivotValue.resize(static_cast<std::size_t>(step));
    lStart.resize(static_cast<std::size_t>(step) + 1);
    uStart.resize(static_cast<std::size_t>(step) + 1);
    uIndex.resize(uStart.back());
    uValue.resize(uStart.back());
    return false;
  };
  const T threshold(kThreshold);
  std::size_t lSize = 0;  // L's multipliers so far
  // Markowitz search over the sparsest columns, then rows, of each count,
  // for a step that has no singleton to take: rare beside those, so kept
  // out of line, away from the registers of the steps' common path.
  auto Search = [&](int left, int &pr, int &pc, T &pv) __attribute__((noinline)) {
    std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
    int examined = 0;
    bool done = false;
    auto Consider = [&](int r, int c, const T &v, std::int64_t cost) {
      if (cost < bestCost || (cost == bestCost && Magnitude(pv) < Magnitude(v))) {
        pr = r;
        pc = c;
        pv = v;
        bestCost = cost;
      }
    };
    for (int k = 1; k <= left && !done; k++) {
      const std::int64_t k1 = k - 1;
      for (int c = cols.First(k); c >= 0 && !done; c = cols.Next(c)) {
        const Line &col = colLine[c];
        for (std::size_t i = col.begin; i < col.begin + col.count; i++) {
          const int r = colIndex[i];
          const T v = ValueAt(r, c);
          if (v == T(0)) continue;
          if (k > 1 && Magnitude(v) < threshold * RowMax(r)) continue;
          Consider(r, c, v, k1 * (rows.Count(r) - 1));
        }
        if (pr >= 0 && (++examined >= kSearchLines || bestCost <= k1 * k1)) done = true;
      }
      for (int r = rows.First(k); r >= 0 && !done; r = rows.Next(r)) {
        const T bound = threshold * RowMax(r);
        const Line &line = rowLine[r];
        for (std::size_t e = line.begin; e < line.begin + line.count; e++) {
          const T &v = rowValue[e];
          if (v == T(0) || Magnitude(v) < bound) continue;
          Consider(r, rowIndex[e], v, k1 * (cols.Count(rowIndex[e]) - 1));
        }
        if (pr >= 0 && (++examined >= kSearchLines || bestCost <= k1 * (k1 + 1))) done = true;
      }
    }
  };
  // A line left empty stays so (nothing fills a line with no entry), and
  // makes the matrix singular: the steps note the lines they empty.
  bool emptyLine = rows.First(0) >= 0 || cols.First(0) >= 0;

  for (; step < m; step++) {
    const int left = m - step;
    if (emptyLine) return Refuse();
    // (Five times the active entries at most left^2 keeps them below the
    // dense share, without the floating-point test.)
    if (left > 1 && 5 * active > static_cast<std::size_t>(left) * static_cast<std::size_t>(left) &&
        static_cast<double>(active) > kDenseShare * left * left)
      break;

    int pr = -1, pc = -1;
    T pv(0);
    // The search below takes the first column singleton with a nonzero
    // entry, and when there is none the first row singleton's entry (which
    // is its row's largest), at cost 0 and without looking further: when the
    // first of its bucket qualifies it is taken here directly.
    if (const int c = cols.First(1); c >= 0) {
      const int r = colIndex[colLine[c].begin];
      const T v = ValueAt(r, c);
      if (v != T(0)) {
        pr = r;
        pc = c;
        pv = v;
      }
    } else if (const int r = rows.First(1); r >= 0) {
      const T &v = rowValue[rowLine[r].begin];
      if (v != T(0) && !(Magnitude(v) < threshold * RowMax(r))) {
        pr = r;
        pc = rowIndex[rowLine[r].begin];
        pv = v;
      }
    }
    if (pr < 0) Search(left, pr, pc, pv);
    if (pr < 0) return Refuse();  // every active entry is an exact zero

    pivotRowAt[step] = pr;
    pivotColAt[step] = pc;
    pivotValueAt[step] = pv;
    rows.Unlink(pr);
    cols.Unlink(pc);
    // U_k: the rest of the pivot row, which leaves the active rows. The
    // pivot row and column keep their stretches through the step: only
    // other lines grow.
    const Line pivotLine = rowLine[pr];
    const Line pivotColumn = colLine[pc];
    // The marks serve the elimination only: a column singleton has none.
    const bool eliminates = pivotColumn.count > 1;
    active -= static_cast<std::size_t>(pivotLine.count);
    const std::size_t uFirst = uSize;
    if (uSize + static_cast<std::size_t>(pivotLine.count) > uRoom) {
      GrowTo(uIndex, uSize + static_cast<std::size_t>(pivotLine.count));
      uValue.resize(uIndex.size());
      uIndexAt = uIndex.data();
      uValueAt = uValue.data();
      uRoom = uIndex.size();
    }
    for (std::size_t j = pivotLine.begin; j < pivotLine.begin + pivotLine.count; j++) {
      const int c = rowIndex[j];
      if (c == pc) continue;
      if (eliminates) mark[c] = static_cast<int>(uSize);
      uIndexAt[uSize] = c;
      uValueAt[uSize] = rowValue[j];
      uSize++;
      uCount[c]++;
      Line &col = colLine[c];
      int *const at = colIndex + col.begin;
      for (int i = 0; i < col.count; i++)
        if (at[i] == pr) {
          at[i] = at[col.count - 1];
          col.count--;
          break;
        }
      cols.Move(c, col.count);
      emptyLine |= col.count == 0;
    }
    const std::size_t uEnd = uSize;
    uStartAt[step + 1] = uEnd;

    // (1) on every other active row with an entry in the pivot column.
    if (eliminates) {
      for (std::size_t i = pivotColumn.begin; i < pivotColumn.begin + pivotColumn.count; i++) {
        const int r = colIndex[i];
        if (r == pr) continue;
        Line &line = rowLine[r];
        T a(0);
        for (std::size_t j = line.begin; j < line.begin + line.count; j++)
          if (rowIndex[j] == pc) {
            const std::size_t last = line.begin + line.count - 1;
            a = rowValue[j];
            rowIndex[j] = rowIndex[last];
            rowValue[j] = rowValue[last];
            line.count--;
            break;
          }
        active--;
        rowMax[r] = T(-1);
        if (a != T(0)) {
          const T l = a / pv;
          lIndex.push_back(r);
          lSize++;
          lValue.push_back(l);
          lCount[r]++;
          for (std::size_t j = line.begin; j < line.begin + line.count; j++) {
            const int c = rowIndex[j];
            if (mark[c] >= 0) {
              rowValue[j] = rowValue[j] - l * uValueAt[mark[c]];
              seen[c] = r;
            }
          }
          for (std::size_t e = uFirst; e < uEnd; e++) {
            const int c = uIndexAt[e];
            if (seen[c] == r) continue;
            AppendToRow(r, c, T(0) - l * uValueAt[e]);
            AppendToColumn(c, r);
            cols.Move(c, colLine[c].count);
            active++;
          }
          for (std::size_t j = line.begin; j < line.begin + line.count; j++) seen[rowIndex[j]] = -1;
        }
        rows.Move(r, line.count);
        emptyLine |= line.count == 0;
      }
      for (std::size_t e = uFirst; e < uEnd; e++) mark[uIndexAt[e]] = -1;
    }
    lStartAt[step + 1] = lSize;
    colLine[pc].count = 0;
    rowLine[pr].count = 0;
  }

  uIndex.resize(uSize);
  uValue.resize(uSize);
  denseFirst = step;
  if (step < m) {
    // The active lines are those still in the buckets, in increasing order.
    const int left = m - step;
    for (int k = 1; k <= left; k++) {
      for (int r = rows.First(k); r >= 0; r = rows.Next(r)) denseRows.push_back(r);
      for (int c = cols.First(k); c >= 0; c = cols.Next(c)) denseCols.push_back(c);
      rows.Empty(k);
      cols.Empty(k);
    }
    std::sort(denseRows.begin(), denseRows.end());
    std::sort(denseCols.begin(), denseCols.end());
    if (!FactorDense(m, step, s)) return Refuse();
    for (const int r : denseRows) rowLine[r].count = 0;
  }
  IndexSteps(m, s);
  Transpose(m, s);
  s.marksClean = true;
  // Every line has left its bucket, and the dense end's buckets are empty.
  s.cleanHeads = size + 1;
  return true;
}

// One pass over the steps; every row and column is some step's, and a
// column's entries of U all come from the rows pivoted before it.
template <class T>
void SparseLU<T>::IndexSteps(int m, Scratch &s) {
  const std::size_t size = static_cast<std::size_t>(m);
  stepOfRow.resize(size);
  stepOfCol.resize(size);
  untouchedSolve.resize(size);
  untouchedSolveT.resize(size);
  uColStart.resize(size + 1);
  const int *const rowOfStep = pivotRow.data(), *const colOfStep = pivotCol.data();
  const T *const pivot = pivotValue.data();
  int *const ofRow = stepOfRow.data(), *const ofCol = stepOfCol.data();
  T *const solve = untouchedSolve.data(), *const solveT = untouchedSolveT.data();
  int *const uCount = s.uCount.data();
  std::size_t *const uEnd = uColStart.data();
  std::size_t uColumns = 0;  // U's entries in the columns of the steps so far
  const int sparseSteps = denseFirst;
  for (int k = 0; k < m; k++) {
    const int r = rowOfStep[k], c = colOfStep[k];
    // +0 / p_k: the zero of p_k's sign (no pivot is zero), or a NaN pivot
    // back.
    const T zero = T(0) / pivot[k];
    ofRow[r] = k;
    ofCol[c] = k;
    solve[c] = zero;
    solveT[r] = zero;
    uColumns += static_cast<std::size_t>(uCount[c]);
    uCount[c] = 0;
    uEnd[k] = uColumns;
  }
  uEnd[m] = uColumns;
  for (int k = sparseSteps; k < m; k++) ofRow[rowOfStep[k]] = -1;
}

// The dense end: the active rows and columns in increasing order, pivots
// down each column in turn (the first row of largest magnitude).
template <class T>
bool SparseLU<T>::FactorDense(int m, int first, Scratch &s) {
  std::vector<int> &R = denseRows, &C = denseCols;
  const int n = static_cast<int>(R.size());
  if (static_cast<int>(C.size()) != n || n != m - first) return false;
  denseSize = n;
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  // Each active column's place in the block (no other is read).
  std::vector<int> &at = s.stepOf;
  at.resize(static_cast<std::size_t>(m));
  for (int j = 0; j < n; j++) at[C[j]] = j;
  std::vector<T> D(nn, T(0));
  for (int i = 0; i < n; i++) {
    const typename Scratch::Line &line = s.rowLine[R[i]];
    for (std::size_t e = line.begin; e < line.begin + line.count; e++)
      D[static_cast<std::size_t>(i) * n + at[s.rowIndex[e]]] = s.rowValue[e];
  }
  lDenseCol.assign(nn, T(0));
  lDenseRow.assign(nn, T(0));
  uDenseRow.assign(nn, T(0));
  uDenseCol.assign(nn, T(0));
  for (int q = 0; q < n; q++) {
    int p = q;
    T best = Magnitude(D[static_cast<std::size_t>(q) * n + q]);
    for (int i = q + 1; i < n; i++)
      if (best < Magnitude(D[static_cast<std::size_t>(i) * n + q])) {
        p = i;
        best = Magnitude(D[static_cast<std::size_t>(i) * n + q]);
      }
    if (best == T(0)) return false;
    if (p != q) {
      std::swap(R[p], R[q]);
      for (int j = 0; j < n; j++)
        std::swap(D[static_cast<std::size_t>(p) * n + j], D[static_cast<std::size_t>(q) * n + j]);
      // Rows p and q of L's columns so far trade places with them.
      for (int c = 0; c < q; c++)
        std::swap(lDenseCol[static_cast<std::size_t>(c) * n + p],
                  lDenseCol[static_cast<std::size_t>(c) * n + q]);
    }
    const T *pivotLine = &D[static_cast<std::size_t>(q) * n];
    const T pivot = pivotLine[q];
    const int k = first + q;
    pivotRow[k] = R[q];
    pivotCol[k] = C[q];
    pivotValue[k] = pivot;
    uStart[k + 1] = uIndex.size();
    lStart[k + 1] = lIndex.size();
    for (int j = q + 1; j < n; j++)
      if (pivotLine[j] != T(0)) {
        uDenseRow[static_cast<std::size_t>(q) * n + j] = pivotLine[j];
        denseNonzeros++;
      }
    for (int i = q + 1; i < n; i++) {
      T *line = &D[static_cast<std::size_t>(i) * n];
      if (line[q] == T(0)) continue;
      const T l = line[q] / pivot;
      lDenseCol[static_cast<std::size_t>(q) * n + i] = l;
      denseNonzeros++;
      SubtractScaled(line + q + 1, pivotLine + q + 1, l, n - q - 1);
    }
  }
  for (int q = 0; q < n; q++)
    for (int i = q + 1; i < n; i++) {
      lDenseRow[static_cast<std::size_t>(i) * n + q] = lDenseCol[static_cast<std::size_t>(q) * n + i];
      uDenseCol[static_cast<std::size_t>(i) * n + q] = uDenseRow[static_cast<std::size_t>(q) * n + i];
    }
  return true;
}

// Both from the counts the steps kept: first the end of every line (U's
// set by IndexSteps), then every entry, from the last back, put just
// before those of its line already in, so that each end moves back to its
// line's start and every line lists its entries in step order. L's counts
// go back to 0 on the way.
template <class T>
void SparseLU<T>::Transpose(int m, Scratch &s) {
  const std::size_t size = static_cast<std::size_t>(m);
  const int *const rowOfStep = pivotRow.data();
  // L by rows, each row's entries in step order (none at all, often, on the
  // triangular bases of sequence forms).
  lRowTarget.resize(lIndex.size());
  lRowValue.resize(lIndex.size());
  if (lIndex.empty()) {
    lRowStart.assign(size + 1, 0);
  } else {
    lRowStart.resize(size + 1);
    std::size_t *const next = lRowStart.data();
    int *const count = s.lCount.data();
    std::size_t end = 0;
    for (int r = 0; r < m; r++) {
      end += static_cast<std::size_t>(count[r]);
      count[r] = 0;
      next[r] = end;
    }
    next[m] = end;
    const std::size_t *const first = lStart.data();
    const int *const index = lIndex.data();
    const T *const multiplier = lValue.data();
    int *const target = lRowTarget.data();
    T *const value = lRowValue.data();
    for (int k = denseFirst - 1; k >= 0; k--)
      for (std::size_t e = first[k + 1]; e-- > first[k];) {
        const std::size_t to = --next[index[e]];
        target[to] = rowOfStep[k];
        value[to] = multiplier[e];
      }
  }
  // U by the step of its column, whose ends the steps set; stepOfCol holds
  // every step's here (U's rows of the sparse steps reach into the dense
  // end's columns).
  uColRow.resize(uIndex.size());
  uColValue.resize(uIndex.size());
  {
    std::size_t *const next = uColStart.data();
    const std::size_t *const first = uStart.data();
    const int *const index = uIndex.data(), *const stepOf = stepOfCol.data();
    const T *const entry = uValue.data();
    int *const target = uColRow.data();
    T *const value = uColValue.data();
    for (int k = denseFirst - 1; k >= 0; k--)
      for (std::size_t e = first[k + 1]; e-- > first[k];) {
        const std::size_t to = --next[stepOf[index[e]]];
        target[to] = rowOfStep[k];
        value[to] = entry[e];
      }
  }
  for (int k = denseFirst; k < m; k++) stepOfCol[pivotCol[k]] = -1;
}

// (2): the eliminations on a copy of v, then the back substitution from the
// last step, each known x[c_k] scattered over U's column c_k. The dense end
// works on the block's entries gathered into block[0 .. n).
template <class T>
void SparseLU<T>::SolveSweep(T *v, Scratch &scratch) const {
  const int m = Size(), k0 = denseFirst, n = denseSize;
  T *const work = scratch.values.data();
  const std::size_t bytes = static_cast<std::size_t>(m) * sizeof(T);
  std::memcpy(work, v, bytes);
  // A step whose entry stays +0 answers +0 / p_k, which v then holds
  // already: the division is left out.
  std::memcpy(v, untouchedSolve.data(), bytes);
  for (int k = 0; k < k0; k++) {
    const T t = work[pivotRow[k]];
    if (t == T(0)) continue;
    for (std::size_t e = lStart[k]; e < lStart[k + 1]; e++)
      work[lIndex[e]] = work[lIndex[e]] - lValue[e] * t;
  }
  if (n > 0) DenseSolve(v, work, work + m);
  for (int k = k0 - 1; k >= 0; k--) {
    if (IsPlusZero(work[pivotRow[k]])) continue;
    const T t = work[pivotRow[k]] / pivotValue[k];
    v[pivotCol[k]] = t;
    if (t == T(0)) continue;
    for (std::size_t e = uColStart[k]; e < uColStart[k + 1]; e++)
      work[uColRow[e]] = work[uColRow[e]] - uColValue[e] * t;
  }
  ClearValues(work, m);
}

template <class T>
void SparseLU<T>::DenseSolve(T *v, T *work, T *block) const {
  const int n = denseSize;
  for (int q = 0; q < n; q++) block[q] = work[denseRows[q]];
  for (int q = 0; q < n; q++) {
    const T t = block[q];
    if (t == T(0)) continue;
    const T *l = &lDenseCol[static_cast<std::size_t>(q) * n];
    SubtractScaled(block + q + 1, l + q + 1, t, n - q - 1);
  }
  for (int q = n - 1; q >= 0; q--) {
    const int k = denseFirst + q;
    const T t = block[q] / pivotValue[k];
    v[pivotCol[k]] = t;
    if (t == T(0)) continue;
    const T *u = &uDenseCol[static_cast<std::size_t>(q) * n];
    SubtractScaled(block, u, t, q);
    for (std::size_t e = uColStart[k]; e < uColStart[k + 1]; e++)
      work[uColRow[e]] = work[uColRow[e]] - uColValue[e] * t;
  }
}

// (3): w from U~ by rows on a copy of v, then the eliminations transposed,
// each final y[r] scattered over L's row r; the dense end again on the
// gathered block.
template <class T>
void SparseLU<T>::SolveTSweep(T *v, Scratch &scratch) const {
  const int m = Size(), k0 = denseFirst, n = denseSize;
  T *const work = scratch.values.data();
  const std::size_t bytes = static_cast<std::size_t>(m) * sizeof(T);
  std::memcpy(work, v, bytes);
  std::memcpy(v, untouchedSolveT.data(), bytes);  // as in SolveSweep
  for (int k = 0; k < k0; k++) {
    if (IsPlusZero(work[pivotCol[k]])) continue;
    const T t = work[pivotCol[k]] / pivotValue[k];
    v[pivotRow[k]] = t;
    if (t == T(0)) continue;
    for (std::size_t e = uStart[k]; e < uStart[k + 1]; e++)
      work[uIndex[e]] = work[uIndex[e]] - uValue[e] * t;
  }
  if (n > 0) DenseSolveT(v, work, work + m);
  for (int k = k0 - 1; k >= 0; k--) {
    const int r = pivotRow[k];
    const T t = v[r];
    if (t == T(0)) continue;
    for (std::size_t e = lRowStart[r]; e < lRowStart[r + 1]; e++)
      v[lRowTarget[e]] = v[lRowTarget[e]] - lRowValue[e] * t;
  }
  ClearValues(work, m);
}

template <class T>
void SparseLU<T>::DenseSolveT(T *v, T *work, T *block) const {
  const int n = denseSize;
  for (int q = 0; q < n; q++) block[q] = work[denseCols[q]];
  for (int q = 0; q < n; q++) {
    const T t = block[q] / pivotValue[denseFirst + q];
    block[q] = t;
    if (t == T(0)) continue;
    const T *u = &uDenseRow[static_cast<std::size_t>(q) * n];
    SubtractScaled(block + q + 1, u + q + 1, t, n - q - 1);
  }
  for (int i = n - 1; i >= 0; i--) {
    const T t = block[i];
    if (t == T(0)) continue;
    const T *l = &lDenseRow[static_cast<std::size_t>(i) * n];
    SubtractScaled(block, l, t, i);
  }
  // The block's final values, then what they give the rows pivoted
  // before it, in the order of the steps from the last down.
  for (int q = n - 1; q >= 0; q--) {
    const int r = denseRows[q];
    const T t = block[q];
    v[r] = t;
    if (t == T(0)) continue;
    for (std::size_t e = lRowStart[r]; e < lRowStart[r + 1]; e++)
      v[lRowTarget[e]] = v[lRowTarget[e]] - lRowValue[e] * t;
  }
}

template <class T>
bool SparseLU<T>::Gather(const T *v, Scratch &s, const std::vector<int> &stepOf) const {
  const int m = Size();
  const std::size_t limit = static_cast<std::size_t>(m / kSweepShare);
  // The positions first, so that a dense vector leaves before anything is
  // written.
  std::vector<int> &at = s.positions;
  at.clear();
  for (int i = 0; i < m;) {
    // Runs of +0, the bulk of a sparse vector, go four at a time.
    if (i + 4 <= m && AllPlusZero4(v + i)) {
      i += 4;
      continue;
    }
    if (!IsPlusZero(v[i])) {
      if (at.size() >= limit) {
        at.clear();
        return false;
      }
      at.push_back(i);
    }
    i++;
  }
  for (const int i : at) {
    s.values[i] = v[i];
    if (const int k = stepOf[i]; k >= 0) Push(k, 1, s);
  }
  at.clear();
  return true;
}

template <class T>
bool SparseLU<T>::Gather(T *v, const std::vector<int> &at, Scratch &s,
                         const std::vector<int> &stepOf) const {
  const std::size_t limit = static_cast<std::size_t>(Size() / kSweepShare);
  std::size_t count = 0;
  for (const int i : at)
    if (!IsPlusZero(v[i]) && ++count > limit) return false;
  for (const int i : at) {
    if (IsPlusZero(v[i])) continue;
    s.values[i] = v[i];
    v[i] = T(0);
    if (const int k = stepOf[i]; k >= 0) Push(k, 1, s);
  }
  return true;
}

template <class T>
void SparseLU<T>::Release(Scratch &s, const std::vector<int> &positionOf,
                          const std::vector<int> &dense, bool swept) const {
  for (const int k : s.visited) {
    if (!swept) s.values[positionOf[k]] = T(0);
    s.mark[k] = 0;
  }
  if (swept)
    ClearValues(s.values.data(), Size());
  else
    for (const int i : dense) s.values[i] = T(0);
  s.visited.clear();
}

// The arrays and sweeps of Solve (B x = b) or, transposed, of SolveT.
template <class T>
typename SparseLU<T>::Side SparseLU<T>::SideOf(bool transposed) const {
  if (transposed)
    return {stepOfCol,       pivotCol, denseCols, pivotRow, denseRows,
            untouchedSolveT, &SparseLU::SolveTSweep, &SparseLU::SolveTGathered};
  return {stepOfRow,      pivotRow, denseRows, pivotCol, denseCols,
          untouchedSolve, &SparseLU::SolveSweep, &SparseLU::SolveGathered};
}

template <class T>
void SparseLU<T>::SolveSide(T *v, Scratch &s, const Side &side) const {
  const int m = Size();
  if (m == 0) return;
  s.Resize(m);
  if (!Gather(v, s, side.stepOf)) {
    (this->*side.sweep)(v, s);
    return;
  }
  std::memcpy(v, side.untouched.data(), static_cast<std::size_t>(m) * sizeof(T));
  const bool swept = !(this->*side.solveGathered)(v, s);
  Release(s, side.gathered, side.gatheredDense, swept);
}

// The answer's positions are those of the steps visited (each once) and
// of the dense end: in SolveT, a row that L's rows scatter into is the row
// of a step pushed, and so visited.
template <class T>
void SparseLU<T>::SolveSide(T *v, NonzeroList &nz, Scratch &s, const Side &side) const {
  const int m = Size();
  if (m == 0) return;
  if (nz.dense) {
    SolveSide(v, s, side);
    return;
  }
  s.Resize(m);
  if (!Gather(v, nz.at, s, side.stepOf)) {
    (this->*side.sweep)(v, s);
    nz.dense = true;
    return;
  }
  nz.dense = !(this->*side.solveGathered)(v, s);
  if (!nz.dense) {
    nz.at.clear();
    for (const int k : s.visited) nz.at.push_back(side.answered[k]);
    nz.at.insert(nz.at.end(), side.answeredDense.begin(), side.answeredDense.end());
  }
  Release(s, side.gathered, side.gatheredDense, nz.dense);
}

// (2) on the steps v reaches. After the eliminations (first sweep, steps
// in increasing order) and the dense end, the back substitution (second
// sweep, decreasing) starts from every step the first one visited and
// every step the dense end's columns of U reach. Once the visited steps
// outnumber m / kSweepShare, the solve sweeps on from the next step due,
// over every later one: the steps skipped so far had nothing to do.
template <class T>
void SparseLU<T>::Solve(T *v, Scratch &s) const {
  SolveSide(v, s, SideOf(false));
}

template <class T>
void SparseLU<T>::Solve(T *v, NonzeroList &nz, Scratch &s) const {
  SolveSide(v, nz, s, SideOf(false));
}

template <class T>
bool SparseLU<T>::SolveGathered(T *v, Scratch &s) const {
  const int m = Size(), k0 = denseFirst, n = denseSize;
  T *const work = s.values.data();
  const std::size_t limit = static_cast<std::size_t>(m / kSweepShare);
  auto eliminate = [&](int k, bool push) {
    const T t = work[pivotRow[k]];
    if (t == T(0)) return;
    for (std::size_t e = lStart[k]; e < lStart[k + 1]; e++) {
      const int r = lIndex[e];
      work[r] = work[r] - lValue[e] * t;
      if (const int j = stepOfRow[r]; push && j >= 0)
        Push(j, 1, s);
    }
  };
  auto substitute = [&](int k, bool push) {
    if (IsPlusZero(work[pivotRow[k]])) return;  // v holds +0 / p_k
    const T t = work[pivotRow[k]] / pivotValue[k];
    v[pivotCol[k]] = t;
    if (t == T(0)) return;
    for (std::size_t e = uColStart[k]; e < uColStart[k + 1]; e++) {
      const int r = uColRow[e];
      work[r] = work[r] - uColValue[e] * t;
      if (push) Push(stepOfRow[r], 2, s);
    }
  };
  bool swept = SweepUp(s, limit, k0, eliminate);
  if (n > 0) {
    DenseSolve(v, work, work + m);
    for (int k = k0; k < m && !swept; k++) {
      if (v[pivotCol[k]] == T(0)) continue;
      for (std::size_t e = uColStart[k]; e < uColStart[k + 1]; e++)
        Push(stepOfRow[uColRow[e]], 2, s);
    }
  }
  if (swept) {
    for (int k = k0 - 1; k >= 0; k--) substitute(k, false);
  } else {
    swept = SweepDown(s, limit, substitute);
  }
  return !swept;
}

// (3) on the steps v reaches: w by U's rows (first sweep, increasing), the
// dense end, then L's rows (second sweep, decreasing) from every step the
// first one visited and every step the dense end's rows of L reach; with
// the same switch to the full sweep as Solve.
template <class T>
void SparseLU<T>::SolveT(T *v, Scratch &s) const {
  SolveSide(v, s, SideOf(true));
}

template <class T>
void SparseLU<T>::SolveT(T *v, NonzeroList &nz, Scratch &s) const {
  SolveSide(v, nz, s, SideOf(true));
}

template <class T>
bool SparseLU<T>::SolveTGathered(T *v, Scratch &s) const {
  const int m = Size(), k0 = denseFirst, n = denseSize;
  T *const work = s.values.data();
  const std::size_t limit = static_cast<std::size_t>(m / kSweepShare);
  auto byRow = [&](int k, bool push) {
    if (IsPlusZero(work[pivotCol[k]])) return;  // v holds +0 / p_k
    const T t = work[pivotCol[k]] / pivotValue[k];
    v[pivotRow[k]] = t;
    if (t == T(0)) return;
    for (std::size_t e = uStart[k]; e < uStart[k + 1]; e++) {
      const int c = uIndex[e];
      work[c] = work[c] - uValue[e] * t;
      if (const int j = stepOfCol[c]; push && j >= 0)
        Push(j, 1, s);
    }
  };
  auto byLower = [&](int k, bool push) {
    const int r = pivotRow[k];
    const T t = v[r];
    if (t == T(0)) return;
    for (std::size_t e = lRowStart[r]; e < lRowStart[r + 1]; e++) {
      const int target = lRowTarget[e];
      v[target] = v[target] - lRowValue[e] * t;
      if (push) Push(stepOfRow[target], 2, s);
    }
  };
  bool swept = SweepUp(s, limit, k0, byRow);
  if (n > 0) {
    DenseSolveT(v, work, work + m);
    for (int q = 0; q < n && !swept; q++) {
      const int r = denseRows[q];
      if (v[r] == T(0)) continue;
      for (std::size_t e = lRowStart[r]; e < lRowStart[r + 1]; e++)
        Push(stepOfRow[lRowTarget[e]], 2, s);
    }
  }
  if (swept) {
    for (int k = k0 - 1; k >= 0; k--) byLower(k, false);
  } else {
    swept = SweepDown(s, limit, byLower);
  }
  return !swept;
}

template class SparseLU<double>;
