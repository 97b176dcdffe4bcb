#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "pivoting/sparselu.h"

// The factorisation against a plain reference: the pivot order (Markowitz
// search with its tie rules and threshold, the switch to the dense end),
// every multiplier and entry of U and the order of every list must come out
// the same, to the bit, however the factorisation keeps its active
// submatrix. The reference below is the straightforward form of the
// algorithm: each line a vector of its own, values found by a linear search,
// row maxima recomputed when asked.

// Reads the factors of a SparseLU.
class SparseLUProbe {
 public:
  struct Arrays {
    std::vector<int> pivotRow, pivotCol;
    std::vector<double> pivotValue;
    std::vector<std::size_t> lStart;
    std::vector<int> lIndex;
    std::vector<double> lValue;
    std::vector<std::size_t> uStart;
    std::vector<int> uIndex;
    std::vector<double> uValue;
    std::vector<std::size_t> lRowStart;
    std::vector<int> lRowTarget;
    std::vector<double> lRowValue;
    std::vector<std::size_t> uColStart;
    std::vector<int> uColRow;
    std::vector<double> uColValue;
    int denseFirst = 0, denseSize = 0;
    std::size_t denseNonzeros = 0;
    std::vector<int> denseRows, denseCols;
    std::vector<double> lDenseCol, lDenseRow, uDenseRow, uDenseCol;
    std::vector<int> stepOfRow, stepOfCol;
    std::vector<double> untouchedSolve, untouchedSolveT;
  };
  static Arrays Of(const SparseLU<double> &lu) {
    Arrays a;
    a.pivotRow = lu.pivotRow;
    a.pivotCol = lu.pivotCol;
    a.pivotValue = lu.pivotValue;
    a.lStart = lu.lStart;
    a.lIndex = lu.lIndex;
    a.lValue = lu.lValue;
    a.uStart = lu.uStart;
    a.uIndex = lu.uIndex;
    a.uValue = lu.uValue;
    a.lRowStart = lu.lRowStart;
    a.lRowTarget = lu.lRowTarget;
    a.lRowValue = lu.lRowValue;
    a.uColStart = lu.uColStart;
    a.uColRow = lu.uColRow;
    a.uColValue = lu.uColValue;
    a.denseFirst = lu.denseFirst;
    a.denseSize = lu.denseSize;
    a.denseNonzeros = lu.denseNonzeros;
    a.denseRows = lu.denseRows;
    a.denseCols = lu.denseCols;
    a.lDenseCol = lu.lDenseCol;
    a.lDenseRow = lu.lDenseRow;
    a.uDenseRow = lu.uDenseRow;
    a.uDenseCol = lu.uDenseCol;
    a.stepOfRow = lu.stepOfRow;
    a.stepOfCol = lu.stepOfCol;
    a.untouchedSolve = lu.untouchedSolve;
    a.untouchedSolveT = lu.untouchedSolveT;
    return a;
  }
};

namespace {

using Arrays = SparseLUProbe::Arrays;

double Magnitude(double x) { return x < 0 ? -x : x; }

// Count buckets as doubly linked lists, a line in the bucket of the count it
// had when last linked.
struct Buckets {
  std::vector<int> head, next, prev, count;
  explicit Buckets(int m) : head(m + 1, -1), next(m, -1), prev(m, -1), count(m, 0) {}
  void Link(int i, int k) {
    count[i] = k;
    prev[i] = -1;
    next[i] = head[k];
    if (head[k] >= 0) prev[head[k]] = i;
    head[k] = i;
  }
  void Unlink(int i) {
    if (prev[i] >= 0)
      next[prev[i]] = next[i];
    else
      head[count[i]] = next[i];
    if (next[i] >= 0) prev[next[i]] = prev[i];
  }
  void Move(int i, int k) {
    Unlink(i);
    Link(i, k);
  }
};

bool ReferenceDense(int m, int first, const std::vector<std::vector<int>> &rowCols,
                    const std::vector<std::vector<double>> &rowVals,
                    const std::vector<std::vector<int>> &colRows, Arrays &f) {
  std::vector<int> &R = f.denseRows, &C = f.denseCols;
  for (int i = 0; i < m; i++) {
    if (!rowCols[i].empty()) R.push_back(i);
    if (!colRows[i].empty()) C.push_back(i);
  }
  const int n = static_cast<int>(R.size());
  if (static_cast<int>(C.size()) != n || n != m - first) return false;
  f.denseSize = n;
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  auto at2 = [n](int i, int j) { return static_cast<std::size_t>(i) * n + j; };
  std::vector<int> at(m, -1);
  for (int j = 0; j < n; j++) at[C[j]] = j;
  std::vector<double> D(nn, 0.0);
  for (int i = 0; i < n; i++)
    for (std::size_t j = 0; j < rowCols[R[i]].size(); j++) D[at2(i, at[rowCols[R[i]][j]])] = rowVals[R[i]][j];
  f.lDenseCol.assign(nn, 0.0);
  f.lDenseRow.assign(nn, 0.0);
  f.uDenseRow.assign(nn, 0.0);
  f.uDenseCol.assign(nn, 0.0);
  for (int q = 0; q < n; q++) {
    int p = q;
    double best = Magnitude(D[at2(q, q)]);
    for (int i = q + 1; i < n; i++)
      if (best < Magnitude(D[at2(i, q)])) {
        p = i;
        best = Magnitude(D[at2(i, q)]);
      }
    if (best == 0.0) return false;
    if (p != q) {
      std::swap(R[p], R[q]);
      for (int j = 0; j < n; j++) std::swap(D[at2(p, j)], D[at2(q, j)]);
      for (int c = 0; c < q; c++) std::swap(f.lDenseCol[at2(c, p)], f.lDenseCol[at2(c, q)]);
    }
    const double pivot = D[at2(q, q)];
    f.pivotRow.push_back(R[q]);
    f.pivotCol.push_back(C[q]);
    f.pivotValue.push_back(pivot);
    f.uStart.push_back(f.uIndex.size());
    f.lStart.push_back(f.lIndex.size());
    for (int j = q + 1; j < n; j++)
      if (D[at2(q, j)] != 0.0) {
        f.uDenseRow[at2(q, j)] = D[at2(q, j)];
        f.denseNonzeros++;
      }
    for (int i = q + 1; i < n; i++) {
      if (D[at2(i, q)] == 0.0) continue;
      const double l = D[at2(i, q)] / pivot;
      f.lDenseCol[at2(q, i)] = l;
      f.denseNonzeros++;
      for (int j = q + 1; j < n; j++) D[at2(i, j)] = D[at2(i, j)] - D[at2(q, j)] * l;
    }
  }
  for (int q = 0; q < n; q++)
    for (int i = q + 1; i < n; i++) {
      f.lDenseRow[at2(i, q)] = f.lDenseCol[at2(q, i)];
      f.uDenseCol[at2(i, q)] = f.uDenseRow[at2(q, i)];
    }
  return true;
}

void ReferenceTranspose(int m, Arrays &f) {
  f.lRowStart.assign(static_cast<std::size_t>(m) + 1, 0);
  for (int r : f.lIndex) f.lRowStart[r + 1]++;
  for (int r = 0; r < m; r++) f.lRowStart[r + 1] += f.lRowStart[r];
  f.lRowTarget.resize(f.lIndex.size());
  f.lRowValue.resize(f.lIndex.size());
  std::vector<std::size_t> next(f.lRowStart.begin(), f.lRowStart.end() - 1);
  for (int k = 0; k < m; k++)
    for (std::size_t e = f.lStart[k]; e < f.lStart[k + 1]; e++) {
      const std::size_t to = next[f.lIndex[e]]++;
      f.lRowTarget[to] = f.pivotRow[k];
      f.lRowValue[to] = f.lValue[e];
    }
  std::vector<int> stepOf(m);
  for (int k = 0; k < m; k++) stepOf[f.pivotCol[k]] = k;
  f.uColStart.assign(static_cast<std::size_t>(m) + 1, 0);
  for (int c : f.uIndex) f.uColStart[stepOf[c] + 1]++;
  for (int k = 0; k < m; k++) f.uColStart[k + 1] += f.uColStart[k];
  f.uColRow.resize(f.uIndex.size());
  f.uColValue.resize(f.uIndex.size());
  next.assign(f.uColStart.begin(), f.uColStart.end() - 1);
  for (int k = 0; k < m; k++)
    for (std::size_t e = f.uStart[k]; e < f.uStart[k + 1]; e++) {
      const std::size_t to = next[stepOf[f.uIndex[e]]]++;
      f.uColRow[to] = f.pivotRow[k];
      f.uColValue[to] = f.uValue[e];
    }
  f.stepOfRow.assign(m, -1);
  f.stepOfCol.assign(m, -1);
  for (int k = 0; k < f.denseFirst; k++) {
    f.stepOfRow[f.pivotRow[k]] = k;
    f.stepOfCol[f.pivotCol[k]] = k;
  }
  f.untouchedSolve.assign(m, 0.0);
  f.untouchedSolveT.assign(m, 0.0);
  for (int k = 0; k < m; k++) {
    f.untouchedSolve[f.pivotCol[k]] = 0.0 / f.pivotValue[k];
    f.untouchedSolveT[f.pivotRow[k]] = 0.0 / f.pivotValue[k];
  }
}

// The reference factorisation of the matrix by columns; false when singular.
bool ReferenceFactor(int m, const std::vector<std::size_t> &start, const std::vector<int> &row,
                     const std::vector<double> &value, Arrays &f) {
  const double kDenseShare = 0.3;
  const double threshold = SparseLU<double>::kThreshold;
  const int kSearchLines = SparseLU<double>::kSearchLines;
  f = Arrays();
  f.lStart.assign(1, 0);
  f.uStart.assign(1, 0);
  std::vector<std::vector<int>> rowCols(m), colRows(m);
  std::vector<std::vector<double>> rowVals(m);
  std::size_t active = 0;
  for (int c = 0; c < m; c++)
    for (std::size_t k = start[c]; k < start[c + 1]; k++)
      if (value[k] != 0.0) {
        rowCols[row[k]].push_back(c);
        rowVals[row[k]].push_back(value[k]);
        colRows[c].push_back(row[k]);
        active++;
      }
  Buckets rows(m), cols(m);
  for (int i = m - 1; i >= 0; i--) {
    rows.Link(i, static_cast<int>(rowCols[i].size()));
    cols.Link(i, static_cast<int>(colRows[i].size()));
  }
  auto RowMax = [&](int r) {
    double best = 0;
    for (double x : rowVals[r])
      if (best < Magnitude(x)) best = Magnitude(x);
    return best;
  };
  auto ValueAt = [&](int r, int c) {
    for (std::size_t j = 0; j < rowCols[r].size(); j++)
      if (rowCols[r][j] == c) return rowVals[r][j];
    return 0.0;
  };
  std::vector<int> mark(m, -1), seen(m, -1);
  int step = 0;
  for (; step < m; step++) {
    const int left = m - step;
    if (rows.head[0] >= 0 || cols.head[0] >= 0) return false;
    if (left > 1 && static_cast<double>(active) > kDenseShare * left * left) break;
    int pr = -1, pc = -1;
    double pv = 0;
    std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
    int examined = 0;
    bool done = false;
    auto Consider = [&](int r, int c, double v, std::int64_t cost) {
      if (cost < bestCost || (cost == bestCost && Magnitude(pv) < Magnitude(v))) {
        pr = r;
        pc = c;
        pv = v;
        bestCost = cost;
      }
    };
    for (int k = 1; k <= left && !done; k++) {
      const std::int64_t k1 = k - 1;
      for (int c = cols.head[k]; c >= 0 && !done; c = cols.next[c]) {
        for (int r : colRows[c]) {
          const double v = ValueAt(r, c);
          if (v == 0.0) continue;
          if (k > 1 && Magnitude(v) < threshold * RowMax(r)) continue;
          Consider(r, c, v, k1 * (rows.count[r] - 1));
        }
        if (pr >= 0 && (++examined >= kSearchLines || bestCost <= k1 * k1)) done = true;
      }
      for (int r = rows.head[k]; r >= 0 && !done; r = rows.next[r]) {
        const double bound = threshold * RowMax(r);
        for (std::size_t j = 0; j < rowCols[r].size(); j++) {
          const double v = rowVals[r][j];
          if (v == 0.0 || Magnitude(v) < bound) continue;
          Consider(r, rowCols[r][j], v, k1 * (cols.count[rowCols[r][j]] - 1));
        }
        if (pr >= 0 && (++examined >= kSearchLines || bestCost <= k1 * (k1 + 1))) done = true;
      }
    }
    if (pr < 0) return false;
    f.pivotRow.push_back(pr);
    f.pivotCol.push_back(pc);
    f.pivotValue.push_back(pv);
    rows.Unlink(pr);
    cols.Unlink(pc);
    active -= rowCols[pr].size();
    for (std::size_t j = 0; j < rowCols[pr].size(); j++) {
      const int c = rowCols[pr][j];
      if (c == pc) continue;
      mark[c] = static_cast<int>(f.uIndex.size());
      f.uIndex.push_back(c);
      f.uValue.push_back(rowVals[pr][j]);
      std::vector<int> &rs = colRows[c];
      for (std::size_t i = 0; i < rs.size(); i++)
        if (rs[i] == pr) {
          rs[i] = rs.back();
          rs.pop_back();
          break;
        }
      cols.Move(c, static_cast<int>(rs.size()));
    }
    const std::size_t uFirst = f.uStart.back(), uEnd = f.uIndex.size();
    f.uStart.push_back(uEnd);
    for (int r : colRows[pc]) {
      if (r == pr) continue;
      std::vector<int> &cs = rowCols[r];
      std::vector<double> &vs = rowVals[r];
      double a = 0;
      for (std::size_t j = 0; j < cs.size(); j++)
        if (cs[j] == pc) {
          a = vs[j];
          cs[j] = cs.back();
          vs[j] = vs.back();
          cs.pop_back();
          vs.pop_back();
          break;
        }
      active--;
      if (a != 0.0) {
        const double l = a / pv;
        f.lIndex.push_back(r);
        f.lValue.push_back(l);
        for (std::size_t j = 0; j < cs.size(); j++) {
          const int c = cs[j];
          if (mark[c] >= 0) {
            vs[j] = vs[j] - l * f.uValue[mark[c]];
            seen[c] = r;
          }
        }
        for (std::size_t e = uFirst; e < uEnd; e++) {
          const int c = f.uIndex[e];
          if (seen[c] == r) continue;
          cs.push_back(c);
          vs.push_back(0.0 - l * f.uValue[e]);
          colRows[c].push_back(r);
          cols.Move(c, static_cast<int>(colRows[c].size()));
          active++;
        }
        for (int c : cs) seen[c] = -1;
      }
      rows.Move(r, static_cast<int>(cs.size()));
    }
    f.lStart.push_back(f.lIndex.size());
    for (std::size_t e = uFirst; e < uEnd; e++) mark[f.uIndex[e]] = -1;
    colRows[pc].clear();
    rowCols[pr].clear();
    rowVals[pr].clear();
  }
  f.denseFirst = step;
  if (step < m && !ReferenceDense(m, step, rowCols, rowVals, colRows, f)) return false;
  ReferenceTranspose(m, f);
  return true;
}

// A matrix by columns, built entry by entry.
struct Columns {
  int m = 0;
  std::vector<std::vector<std::pair<int, double>>> cols;
  explicit Columns(int size) : m(size), cols(size) {}
  void Set(int r, int c, double x) { cols[c].emplace_back(r, x); }
  void Pack(std::vector<std::size_t> &start, std::vector<int> &row, std::vector<double> &value) const {
    start.assign(1, 0);
    row.clear();
    value.clear();
    for (const auto &col : cols) {
      for (const auto &[r, x] : col) {
        row.push_back(r);
        value.push_back(x);
      }
      start.push_back(row.size());
    }
  }
};

// Values from a few magnitudes, so that the searches meet ties, some below
// the threshold beside the others, and an occasional stored exact zero.
double Draw(std::mt19937 &rng) {
  static const double kValues[] = {1, -1, 2, -0.5, 0.05, -3, 1, 0.25, 7, -1};
  const unsigned i = rng() % 24;
  if (i == 23) return 0.0;
  if (i >= 10) return std::uniform_real_distribution<double>(-2, 2)(rng);
  return kValues[i];
}

// A random sparse matrix: a shuffled strong diagonal (so that most are
// regular) and other entries at the given density.
Columns RandomSparse(int m, double density, std::mt19937 &rng) {
  Columns M(m);
  std::vector<int> perm(m);
  for (int i = 0; i < m; i++) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int c = 0; c < m; c++)
    for (int r = 0; r < m; r++) {
      if (perm[c] == r)
        M.Set(r, c, 3 + Draw(rng) * 0.1);
      else if (unit(rng) < density)
        M.Set(r, c, Draw(rng));
    }
  return M;
}

// The shapes of a sequence-form basis, rows and columns shuffled: slack
// columns (unit singletons), a unit lower-triangular block whose
// off-diagonal entries are -1 (a sequence and its extensions), a few
// payoff-like columns across the block, and a dense tail of the given size
// that the elimination meets last.
Columns SequenceShaped(int m, int tail, std::mt19937 &rng) {
  std::vector<int> rp(m), cp(m);
  for (int i = 0; i < m; i++) rp[i] = cp[i] = i;
  std::shuffle(rp.begin(), rp.end(), rng);
  std::shuffle(cp.begin(), cp.end(), rng);
  Columns M(m);
  std::uniform_real_distribution<double> unit(0, 1);
  const int slacks = (m - tail) / 3, tree = m - tail - slacks;
  for (int c = 0; c < slacks; c++) M.Set(rp[c], cp[c], 1);
  for (int c = slacks; c < slacks + tree; c++) {
    M.Set(rp[c], cp[c], 1);
    if (c > slacks) M.Set(rp[slacks + static_cast<int>(rng() % (c - slacks))], cp[c], -1);
    if (unit(rng) < 0.1) M.Set(rp[static_cast<int>(rng() % m)], cp[c], Draw(rng));
  }
  for (int c = m - tail; c < m; c++)
    for (int r = 0; r < m; r++)
      if (r == c || (r >= slacks && unit(rng) < (r >= m - tail ? 0.9 : 0.05)))
        M.Set(rp[r], cp[c], r == c ? 4 + Draw(rng) : Draw(rng));
  // Columns' entries in increasing row order, as the bases give them, with
  // duplicates merged away by keeping the first.
  for (auto &col : M.cols) {
    std::sort(col.begin(), col.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    col.erase(std::unique(col.begin(), col.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
              col.end());
  }
  return M;
}

// M's transpose, each column's entries in increasing row order. The unit
// columns of a sequence shape become unit rows: the search meets rows of
// one entry while no column has one.
Columns Transposed(const Columns &M) {
  Columns T(M.m);
  for (int c = 0; c < M.m; c++)
    for (const auto &[r, x] : M.cols[c]) T.Set(c, r, x);
  return T;
}

template <class V>
bool SameBits(const V &a, const V &b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

void ExpectSameFactors(const Arrays &want, const Arrays &got) {
#define ZEM_SAME(field) EXPECT_TRUE(SameBits(want.field, got.field)) << #field
  ZEM_SAME(pivotRow);
  ZEM_SAME(pivotCol);
  ZEM_SAME(pivotValue);
  ZEM_SAME(lStart);
  ZEM_SAME(lIndex);
  ZEM_SAME(lValue);
  ZEM_SAME(uStart);
  ZEM_SAME(uIndex);
  ZEM_SAME(uValue);
  ZEM_SAME(lRowStart);
  ZEM_SAME(lRowTarget);
  ZEM_SAME(lRowValue);
  ZEM_SAME(uColStart);
  ZEM_SAME(uColRow);
  ZEM_SAME(uColValue);
  ZEM_SAME(denseRows);
  ZEM_SAME(denseCols);
  ZEM_SAME(lDenseCol);
  ZEM_SAME(lDenseRow);
  ZEM_SAME(uDenseRow);
  ZEM_SAME(uDenseCol);
  ZEM_SAME(stepOfRow);
  ZEM_SAME(stepOfCol);
  ZEM_SAME(untouchedSolve);
  ZEM_SAME(untouchedSolveT);
#undef ZEM_SAME
  EXPECT_EQ(want.denseFirst, got.denseFirst);
  EXPECT_EQ(want.denseSize, got.denseSize);
  EXPECT_EQ(want.denseNonzeros, got.denseNonzeros);
}

// Factorises M by the reference and into lu through scratch, and expects
// both to succeed with the same arrays, or (a singular M) both to refuse.
void ExpectTheReferenceFactors(const Columns &M, SparseLU<double> &lu,
                               SparseLU<double>::Scratch &scratch, bool regular = true) {
  std::vector<std::size_t> start;
  std::vector<int> row;
  std::vector<double> value;
  M.Pack(start, row, value);
  Arrays want;
  ASSERT_EQ(ReferenceFactor(M.m, start, row, value, want), regular);
  ASSERT_EQ(lu.Factor(M.m, start, row, value, scratch), regular);
  if (regular) ExpectSameFactors(want, SparseLUProbe::Of(lu));
}

}  // namespace

// Random sparse matrices from very sparse to dense enough to end densely,
// and sequence-form shapes, factorised one after the other through one
// scratch (as a linear program refactorises its bases): every array the
// same as the reference's, and singular matrices refused by both.
TEST(SparseLUFactor, FactorsAreTheReferenceToTheBit) {
  struct Shape {
    int m;
    double density;  // of RandomSparse
    int tail;        // at least 0: SequenceShaped with this dense tail instead
    bool transposed = false;
  };
  const Shape shapes[] = {{1, 0.0, -1},   {2, 0.5, -1},    {5, 0.3, -1},     {12, 0.1, -1},
                          {40, 0.02, -1},  {40, 0.2, -1},   {90, 0.004, -1},  {150, 0.015, -1},
                          {150, 0.05, -1}, {300, 0.006, -1}, {30, 0, 0},       {60, 0, 5},
                          {200, 0, 12},    {400, 0, 30},     {700, 0, 3},
                          {60, 0, 5, true}, {400, 0, 30, true}, {150, 0.015, -1, true}};
  SparseLU<double>::Scratch scratch;
  for (unsigned seed = 1; seed <= 4; seed++)
    for (const Shape &shape : shapes) {
      SCOPED_TRACE(testing::Message() << shape.m << " rows, density " << shape.density << ", tail "
                                      << shape.tail << (shape.transposed ? ", transposed" : "")
                                      << ", seed " << seed);
      std::mt19937 rng(seed * 104729 + shape.m);
      Columns M = shape.tail < 0 ? RandomSparse(shape.m, shape.density, rng)
                                 : SequenceShaped(shape.m, shape.tail, rng);
      if (shape.transposed) M = Transposed(M);
      SparseLU<double> lu;
      ExpectTheReferenceFactors(M, lu, scratch);
    }
  // Pivots of either sign, infinite and NaN ones among them (whose +0 /
  // p_k the solves start from).
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Columns M(5);
  const double diagonal[] = {nan, -inf, -2, inf, 0.5};
  for (int c = 0; c < 5; c++) M.Set(c, c, diagonal[c]);
  M.Set(1, 4, 3);
  SparseLU<double> lu;
  ExpectTheReferenceFactors(M, lu, scratch);
}

// Singular matrices (an empty column, two equal columns, a column the sum
// of two others) are refused; the scratch they leave factorises the next matrix as the
// reference does.
TEST(SparseLUFactor, SingularMatricesLeaveTheScratchSound) {
  SparseLU<double>::Scratch scratch;
  for (int kind = 0; kind < 3; kind++) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    std::mt19937 rng(31 + kind);
    Columns M = kind == 2 ? SequenceShaped(80, 10, rng) : RandomSparse(60, 0.03, rng);
    if (kind == 0) M.cols[7].clear();
    if (kind == 1) M.cols[3] = M.cols[11];
    if (kind == 2) {
      // The last column the sum of two others, exactly (small integers).
      for (auto &col : M.cols)
        for (auto &entry : col) entry.second = static_cast<double>(1 + rng() % 3);
      std::vector<double> sum(80, 0.0);
      for (int c : {0, 1})
        for (const auto &[r, x] : M.cols[c]) sum[r] += x;
      M.cols[79].clear();
      for (int r = 0; r < 80; r++)
        if (sum[r] != 0.0) M.Set(r, 79, sum[r]);
    }
    SparseLU<double> lu;
    ExpectTheReferenceFactors(M, lu, scratch, false);
    ExpectTheReferenceFactors(SequenceShaped(50 + 20 * kind, 6, rng), lu, scratch);
  }
}

// A linear program refactorises into the two factor objects it alternates
// between, each keeping the storage of its last factors: matrices growing,
// shrinking and growing again, dense ends among them, factorised into
// reused objects through one scratch, are the reference's to the bit.
TEST(SparseLUFactor, ReusedFactorsAreTheReference) {
  struct Shape {
    int m;
    double density;  // of RandomSparse
    int tail;        // at least 0: SequenceShaped with this dense tail instead
  };
  const Shape shapes[] = {{200, 0, 12}, {400, 0, 30}, {40, 0.2, -1}, {150, 0.015, -1},
                          {700, 0, 3},  {12, 0.1, -1}, {400, 0, 30}, {300, 0.006, -1},
                          {60, 0, 5},   {700, 0, 3}};
  SparseLU<double>::Scratch scratch;
  SparseLU<double> lu[2];
  int i = 0;
  for (unsigned seed = 1; seed <= 3; seed++)
    for (const Shape &shape : shapes) {
      SCOPED_TRACE(testing::Message() << shape.m << " rows, density " << shape.density << ", tail "
                                      << shape.tail << ", seed " << seed);
      std::mt19937 rng(seed * 7919 + shape.m);
      const Columns M = shape.tail < 0 ? RandomSparse(shape.m, shape.density, rng)
                                       : SequenceShaped(shape.m, shape.tail, rng);
      ExpectTheReferenceFactors(M, lu[i++ % 2], scratch);
    }
}
