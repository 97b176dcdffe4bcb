#include "pivoting/vertenum.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/gstream.h"
#include "foundation/rational.h"

template <class T>
gText VertEnum<T>::BadDim::Message() const {
  return "Bad Dimension in VertEnum";
}

namespace {

#ifndef NDEBUG
class ReversePivotMismatch : public gException {
 public:
  gText Message() const override {
    return "Internal error in VertEnum: reverse pivots differ from the tableau's";
  }
};

// Debug builds compare the exact dictionary test with the tableau's own.
template <class T>
void CheckAgainstTableau(LPTableau<T> &tab, const std::vector<std::pair<int, int>> &moves) {
  gList<gArray<int>> found;
  tab.ReversePivots(found);
  bool same = found.Length() == static_cast<int>(moves.size());
  for (int n = 1; same && n <= found.Length(); n++) {
    const gArray<int> &move = found[n];
    same = moves[n - 1].first == move[move.First()] && moves[n - 1].second == move[move.First() + 1];
  }
  if (!same) throw ReversePivotMismatch();
}
#endif

}  // namespace

// One call of the search, kept on an explicit stack instead of the machine
// stack. A frame searches `tab`, which belongs to its parent frame (or to
// the caller for the root), and owns the copy that its children search.
//
// A degenerate frame walks the degenerate pivots of its basis on the
// perturbed right-hand side, one child frame per accepted pivot, then puts
// the true right-hand side back and hands its basis to a reverse frame.
// A reverse frame records its basis when it is lexicographically minimal
// and descends through each of its reverse pivots in turn.
template <class T>
struct VertEnum<T>::Frame {
  enum class Kind { Degenerate, Reverse };
  enum class Stage { Start, Children, Finish, Done };

  Frame(Kind k, LPTableau<T> *t) : kind(k), tab(t) {}

  Kind kind;
  Stage stage = Stage::Start;
  LPTableau<T> *tab;
  std::unique_ptr<LPTableau<T>> copy;
  // The copy was just made from tab, so the first child needs no
  // reassignment.
  bool copyFresh = false;
  // Degenerate frames: the next (row, label) pair to test, and whether the
  // row's poll has been made.
  int row = 0, label = 0;
  bool rowPolled = false;
  int pivotRow = 0, pivotLabel = 0;
  // Reverse frames: the reverse pivots {row, label} and the next to take.
  std::vector<std::pair<int, int>> moves;
  std::size_t next = 0;
};

template <class T>
VertEnum<T>::VertEnum(const gMatrix<T> &A, const gVector<T> &b_, gStatus &s)
    : degenerate(false),
      depth(0),
      numColumns(A.NumColumns()),
      b(b_),
      perturbedB(b_),
      costs(A.MinCol(), A.MaxCol()),
      pivots(0),
      nodes(0),
      status(s) {
  if (b.First() != A.MinRow() || b.Last() != A.MaxRow()) throw BadDim();
  for (int i = b.First(); i <= b.Last(); i++)
    if (b[i] == T(0)) degenerate = true;
  perturbedB = T(-1);
  costs = T(1);
  LPTableau<T> tableau(A, b);
  tableau.SetCost(costs);
  Search(tableau);
}

template <class T>
VertEnum<T>::VertEnum(LPTableau<T> &tableau, gStatus &s)
    : degenerate(false),
      depth(0),
      numColumns(tableau.ConstraintMatrix().NumColumns()),
      b(tableau.RightSide()),
      perturbedB(tableau.RightSide()),
      costs(tableau.GetCost()),
      pivots(0),
      nodes(0),
      status(s) {
  gout << "\nin VertEnum(tab)\n" << tableau;
  for (int i = b.First(); i <= b.Last(); i++)
    if (b[i] == T(0)) degenerate = true;
  gout << "\nb: " << b;

  perturbedB = T(-1);
  for (int j = costs.First(); j <= costs.Last(); j++)
    costs[j] = tableau.IsBasic(j) ? T(0) : T(1);
  gVector<T> unitCosts(tableau.MinRow(), tableau.MaxRow());
  for (int i = unitCosts.First(); i <= unitCosts.Last(); i++)
    unitCosts[i] = tableau.IsBasic(-i) ? T(0) : T(1);
  gout << "\nc: " << costs << "\nuc: " << unitCosts;

  tableau.SetCost(unitCosts, costs);
  Search(tableau);
}

template <class T>
void VertEnum<T>::Deeper() {
  depth++;
  if (static_cast<int>(visits.size()) < depth) {
    visits.push_back(0);
    branches.push_back(0);
  }
  visits[depth - 1]++;
  nodes++;
}

// The tree is assumed to branch, at every depth, as it has on average so
// far; a is the estimated number of nodes of that tree.
template <class T>
void VertEnum<T>::Report() {
  double a = 1.0, f = 1.0;
  for (std::size_t d = 0; d < visits.size(); d++) {
    if (visits[d] == 0) continue;
    f = f * static_cast<double>(branches[d]) / static_cast<double>(visits[d]);
    a = a + f;
  }
  status.SetProgress(static_cast<double>(nodes) / a);
}

template <class T>
void VertEnum<T>::Record(LPTableau<T> &tab) {
  vertexList.Append(tab.FullBFS());
  dualList.Append(tab.DualBFS());
}

template <class T>
bool VertEnum<T>::NextDegeneratePivot(Frame &f) {
  LPTableau<T> &tab = *f.tab;
  while (f.row <= b.Last()) {
    if (!f.rowPolled) {
      status.Get();
      f.rowPolled = true;
    }
    if (b[f.row] == T(0)) {
      while (f.label <= costs.Last()) {
        status.Get();
        const int j = f.label++;
        if (j != 0 && !tab.IsBasic(j) && !tab.IsBlocked(j) && tab.IsReversePivot(f.row, j)) {
          f.pivotRow = f.row;
          f.pivotLabel = j;
          return true;
        }
      }
    }
    f.row++;
    f.label = -b.Last();
    f.rowPolled = false;
  }
  return false;
}

template <class T>
void VertEnum<T>::Search(LPTableau<T> &root) {
  if constexpr (std::is_same_v<T, gRational>) {
    // The stored costs in integers: all of them times the common
    // denominator, a positive factor that no sign test can see.
    const gVector<T> cost = root.GetCost(), unitCost = root.GetUnitCost();
    gInteger common(1);
    for (int i = unitCost.First(); i <= unitCost.Last(); i++)
      common = Lcm(common, unitCost[i].Denominator());
    for (int j = cost.First(); j <= cost.Last(); j++) common = Lcm(common, cost[j].Denominator());
    const T scale(common);
    sigmaFirst = std::min(-unitCost.Last(), cost.First());
    sigma.assign(cost.Last() - sigmaFirst + 1, gInteger(0));
    for (int i = unitCost.First(); i <= unitCost.Last(); i++)
      sigma[-i - sigmaFirst] = (unitCost[i] * scale).Numerator();
    for (int j = cost.First(); j <= cost.Last(); j++)
      sigma[j - sigmaFirst] = (cost[j] * scale).Numerator();
  }
  using Kind = typename Frame::Kind;
  using Stage = typename Frame::Stage;
  std::vector<Frame> stack;
  // A frame's copy may be the parent of the copies of the frames above it,
  // and a double tableau must outlive its copies: unwind from the top, also
  // when an interrupt or a tableau error escapes.
  struct Unwind {
    std::vector<Frame> &frames;
    ~Unwind() {
      while (!frames.empty()) frames.pop_back();
    }
  } unwind{stack};
  stack.emplace_back(Kind::Degenerate, &root);

  // `f` is not used after a push: the push may move the frames.
  while (!stack.empty()) {
    Frame &f = stack.back();
    LPTableau<T> &tab = *f.tab;

    if (f.kind == Kind::Degenerate) {
      switch (f.stage) {
        case Stage::Start:
          Deeper();
          branches[depth - 1]++;
          if (degenerate) {
            tab.SetRightSide(perturbedB);
            f.copy = std::make_unique<LPTableau<T>>(tab);
            f.copyFresh = true;
            f.row = b.First();
            f.label = -b.Last();
            f.stage = Stage::Children;
          } else {
            f.stage = Stage::Finish;
          }
          break;
        case Stage::Children:
          if (NextDegeneratePivot(f)) {
            branches[depth - 1]++;
            pivots++;
            if (!f.copyFresh) *f.copy = tab;
            f.copyFresh = false;
            f.copy->Pivot(f.pivotRow, f.pivotLabel);
            LPTableau<T> *child = f.copy.get();
            stack.emplace_back(Kind::Degenerate, child);
          } else {
            f.stage = Stage::Finish;
          }
          break;
        case Stage::Finish:
          tab.SetRightSide(b);
          f.stage = Stage::Done;
          stack.emplace_back(Kind::Reverse, &tab);
          break;
        case Stage::Done:
          depth--;
          stack.pop_back();
          break;
      }
      continue;
    }

    switch (f.stage) {
      case Stage::Start: {
        Deeper();
        if (tab.IsLexMinimal()) Record(tab);
        ReversePivotsOf(tab, f.moves);
        if (!f.moves.empty()) {
          branches[depth - 1] += static_cast<long>(f.moves.size());
          f.copy = std::make_unique<LPTableau<T>>(tab);
          f.copyFresh = true;
          f.stage = Stage::Children;
        } else {
          Report();
          f.stage = Stage::Finish;
        }
        break;
      }
      case Stage::Children:
        if (f.next < f.moves.size()) {
          const auto [row, label] = f.moves[f.next++];
          status.Get();
          pivots++;
          if (!f.copyFresh) *f.copy = tab;
          f.copyFresh = false;
          f.copy->Pivot(row, label);
          LPTableau<T> *child = f.copy.get();
          stack.emplace_back(Kind::Reverse, child);
        } else {
          f.stage = Stage::Finish;
        }
        break;
      case Stage::Finish:
      case Stage::Done:
        depth--;
        stack.pop_back();
        break;
    }
  }
}

// In double the tableau's own test is the reference, down to the order of
// its floating-point operations, since its decisions at the tolerances
// depend on it. The same operations run here, on the same vectors, with one
// saving: a label's reduced cost, which the tableau computes afresh for
// every entering label and candidate row, is computed once per node.
template <class T>
void VertEnum<T>::DoubleReversePivots(LPTableau<T> &tab,
                                      std::vector<std::pair<int, int>> &moves) {
  const int minRow = tab.MinRow(), maxRow = tab.MaxRow();
  const int maxCol = tab.MaxCol(), lastB = tab.RightSide().Last();
  const int first = std::min(-maxRow, -lastB);
  gVector<T> x(minRow, maxRow), d(minRow, maxRow), unit(minRow, maxRow), r(minRow, maxRow),
      column(minRow, maxRow);
  tab.BasisVector(x);
  reducedCosts.assign(maxCol - first + 1, T(0));
  for (int k = first; k <= maxCol; k++)
    if (k != 0 && tab.IsLabel(k)) reducedCosts[k - first] = tab.RelativeCost(k);
  auto rowEntry = [&](int label) -> T {
    if (label < 0) return r[-label];
    tab.GetColumn(label, column);
    return r * column;
  };

  std::vector<int> candidates;
  for (int j = -maxRow; j <= maxCol; j++) {
    if (j == 0 || !tab.IsLabel(j) || tab.IsBasic(j) || tab.IsBlocked(j)) continue;
    tab.SolveColumn(j, d);
    candidates.clear();
    for (int q = minRow; q <= maxRow; q++)
      if (tab.IsPositive(d[q])) candidates.push_back(q);
    if (candidates.empty()) continue;

    T m = x[candidates[0]] / d[candidates[0]];
    for (std::size_t n = 1; n < candidates.size(); n++) {
      const int c = candidates[n];
      if (tab.IsPositive(x[c] / d[c] - m)) m = x[c] / d[c];
    }
    std::size_t kept = 0;
    for (int c : candidates)
      if (!tab.IsNegative(x[c] / d[c] - m)) candidates[kept++] = c;
    candidates.resize(kept);

    kept = 0;
    for (int c : candidates) {
      const T u = T(1) / d[c];
      bool removed = tab.IsNonPositive(u);
      if (!removed) {
        const T v = x[c] / d[c];
        const T w0 = v / u;
        for (int q = minRow; q <= maxRow && !removed; q++) {
          if (q == c) continue;
          const T s = -u * d[q];
          const T w = x[q] - d[q] * v;
          if (!tab.IsPositive(s)) continue;
          const T diff = w / s - w0;
          removed = tab.IsPositive(diff) || (tab.IsZero(diff) && tab.Label(q) < j);
        }
      }
      if (!removed) candidates[kept++] = c;
    }
    candidates.resize(kept);

    for (int c : candidates) {
      const int g = tab.Label(c);
      unit = T(0);
      unit[c] = T(1);
      tab.SolveT(unit, r);
      const T p = rowEntry(j);
      if (tab.IsZero(p)) continue;
      const T q0 = reducedCosts[j - first] / p;
      const T rcg = reducedCosts[g - first] - rowEntry(g) * q0;
      if (tab.IsNonNegative(rcg)) continue;
      bool removed = false;
      for (int k = -lastB; k < g && !removed; k++) {
        if (k == 0 || !tab.IsLabel(k)) continue;
        removed = tab.IsNegative(reducedCosts[k - first] - rowEntry(k) * q0);
      }
      if (!removed) moves.emplace_back(c, j);
    }
  }
#ifndef NDEBUG
  CheckAgainstTableau(tab, moves);
#endif
}

// In exact arithmetic the same decisions are taken in integers, from the
// integer tableau of the node. With N_k the integer column of label k
// (IntegerColumn: |d| B'^-1 a'_k, d the tableau's denominator), X its
// right-hand column and t the common denominator of the data,
//   d_k[r] = B^-1 a_k [r] = N_k[r] f_k / (|d| g_r),   x[r] = X[r] / (|d| g_r),
// with f_k = t for slacks (1 otherwise) and g_r = t for rows holding a slack
// (1 otherwise). Against the scaled columns of the exact tableau the
// reduced costs of its test are rc(k) = R_k / |d| with
//   R_k = |d| sigma_k - sum_r sigma_{B_r} N_k[r]
// (sigma the stored costs). The tableau's rational tests then become:
//   - candidates: N_j[c] > 0; the largest ratio x[c] / d_j[c] is the
//     largest X[c] / N_j[c];
//   - the ratio test back from the new basis keeps a candidate unless some
//     row q has N_j[q] < 0 and X[q] > 0, or X[q] = 0 and Label(q) < j;
//   - the leaving label g enters first from the new basis when R_j > 0 and
//     no label k < g has R_k N_j[c] < N_k[c] R_j.
// Every quantity is scaled by a positive factor only, so each sign and
// each comparison is the tableau's.
template <class T>
void VertEnum<T>::ReversePivotsOf(LPTableau<T> &tab, std::vector<std::pair<int, int>> &moves) {
  moves.clear();
  if constexpr (!std::is_same_v<T, gRational>) {
    DoubleReversePivots(tab, moves);
  } else {
    const int minRow = tab.MinRow(), maxRow = tab.MaxRow(), rows = maxRow - minRow + 1;
    const int maxCol = tab.MaxCol(), lastB = tab.RightSide().Last();
    const int first = std::min(-maxRow, -lastB);
    const int labels = maxCol - first + 1;
    if (rows == 0) return;

    gVector<T> column(minRow, maxRow), x(minRow, maxRow);
    tab.IntegerColumn(tab.Label(minRow), column);
    const gInteger absD = column[minRow].Numerator();
    const T t(tab.TotalDenominator());
    tab.BasisVector(x);
    rhs.resize(rows);
    for (int r = minRow; r <= maxRow; r++) {
      T value = x[r] * T(absD);
      if (tab.Label(r) < 0) value *= t;
      rhs[r - minRow] = value.Numerator();
    }

    // The integer columns and scaled reduced costs of the nonbasic labels;
    // basic labels have unit columns and reduced cost 0 and never matter.
    columns.resize(static_cast<std::size_t>(labels) * rows);
    reduced.resize(labels);
    std::vector<char> live(labels, 0);
    gInteger sum, term;
    for (int k = first; k <= maxCol; k++) {
      if (k == 0 || !tab.IsLabel(k) || tab.IsBasic(k)) continue;
      live[k - first] = 1;
      tab.IntegerColumn(k, column);
      gInteger *n = &columns[static_cast<std::size_t>(k - first) * rows];
      sum = gInteger(0);
      for (int r = minRow; r <= maxRow; r++) {
        n[r - minRow] = column[r].Numerator();
        const gInteger &weight = sigma[tab.Label(r) - sigmaFirst];
        if (Sign(n[r - minRow]) != 0 && Sign(weight) != 0) {
          term = weight;
          term *= n[r - minRow];
          sum += term;
        }
      }
      reduced[k - first] = absD * sigma[k - sigmaFirst] - sum;
    }

    std::vector<int> candidates;
    for (int j = -maxRow; j <= maxCol; j++) {
      if (j == 0 || !tab.IsLabel(j) || tab.IsBasic(j) || tab.IsBlocked(j)) continue;
      const gInteger *n = &columns[static_cast<std::size_t>(j - first) * rows];
      auto N = [n, minRow](int r) -> const gInteger & { return n[r - minRow]; };
      auto X = [this, minRow](int r) -> const gInteger & { return rhs[r - minRow]; };

      candidates.clear();
      for (int q = minRow; q <= maxRow; q++)
        if (Sign(N(q)) > 0) candidates.push_back(q);
      if (candidates.empty()) continue;

      // The rows of the largest ratio X[c] / N_j[c] (N_j[c] > 0).
      int best = candidates[0];
      for (std::size_t k = 1; k < candidates.size(); k++) {
        const int c = candidates[k];
        if (X(best) * N(c) < X(c) * N(best)) best = c;
      }
      std::size_t kept = 0;
      for (int c : candidates)
        if (X(c) * N(best) == X(best) * N(c)) candidates[kept++] = c;
      candidates.resize(kept);

      // The ratio test back: the same verdict for every candidate.
      bool blocked = false;
      for (int q = minRow; q <= maxRow && !blocked; q++)
        blocked = Sign(N(q)) < 0 && (Sign(X(q)) > 0 || (Sign(X(q)) == 0 && tab.Label(q) < j));
      if (blocked) continue;

      // The leaving label enters first from the new basis.
      const gInteger &Rj = reduced[j - first];
      if (Sign(Rj) <= 0) continue;
      for (int c : candidates) {
        const int g = tab.Label(c);
        bool removed = false;
        for (int k = -lastB; k < g && !removed; k++) {
          if (k == 0 || !tab.IsLabel(k) || !live[k - first]) continue;
          const gInteger &nk = columns[static_cast<std::size_t>(k - first) * rows + (c - minRow)];
          removed = reduced[k - first] * N(c) < nk * Rj;
        }
        if (!removed) moves.emplace_back(c, j);
      }
    }
#ifndef NDEBUG
    CheckAgainstTableau(tab, moves);
#endif
  }
}

template <class T>
void VertEnum<T>::Vertices(gList<gVector<T>> &out) const {
  for (int n = 1; n <= vertexList.Length(); n++) {
    const BFS<T> &bfs = vertexList[n];
    gVector<T> point(1, numColumns);
    for (int j = 1; j <= numColumns; j++) point[j] = bfs.HasKey(j) ? -bfs(j) : T(0);
    out.Append(point);
  }
}

template class VertEnum<double>;
template class VertEnum<gRational>;
