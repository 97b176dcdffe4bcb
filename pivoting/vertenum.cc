#include "pivoting/vertenum.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/gstream.h"
#include "foundation/rational.h"

template <class T>
gText VertEnum<T>::BadDim::Message() const {
  return "Bad Dimension in VertEnum";
}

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
std::unique_ptr<LPTableau<T>> VertEnum<T>::CopyOf(const LPTableau<T> &tab) {
  if constexpr (std::is_same_v<T, gRational>) {
    if (!spareCopies.empty()) {
      std::unique_ptr<LPTableau<T>> copy = std::move(spareCopies.back());
      spareCopies.pop_back();
      *copy = tab;
      return copy;
    }
  }
  return std::make_unique<LPTableau<T>>(tab);
}

template <class T>
void VertEnum<T>::Release(std::unique_ptr<LPTableau<T>> &copy) {
  if constexpr (std::is_same_v<T, gRational>)
    if (copy) spareCopies.push_back(std::move(copy));
  copy.reset();
}

template <class T>
void VertEnum<T>::Search(LPTableau<T> &root) {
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
  stack.emplace_back(Frame::Kind::Degenerate, &root);

  while (!stack.empty()) {
    if (stack.back().kind == Frame::Kind::Degenerate)
      DegenerateStep(stack);
    else
      ReverseStep(stack);
  }
  spareCopies.clear();
}

// One step of the frame on top of the stack, a degenerate one: perturb the
// right side and copy the tableau (Start), descend through each accepted
// degenerate pivot (Children), put the true right side back and hand the
// basis to a reverse frame (Finish), and leave (Done). The frame is not used
// after a push, which may move the frames.
template <class T>
void VertEnum<T>::DegenerateStep(std::vector<Frame> &stack) {
  using Stage = typename Frame::Stage;
  Frame &f = stack.back();
  LPTableau<T> &tab = *f.tab;
  switch (f.stage) {
    case Stage::Start:
      Deeper();
      branches[depth - 1]++;
      if (degenerate) {
        tab.SetRightSide(perturbedB);
        f.copy = CopyOf(tab);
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
        stack.emplace_back(Frame::Kind::Degenerate, child);
      } else {
        f.stage = Stage::Finish;
      }
      break;
    case Stage::Finish:
      tab.SetRightSide(b);
      f.stage = Stage::Done;
      stack.emplace_back(Frame::Kind::Reverse, &tab);
      break;
    case Stage::Done:
      depth--;
      Release(f.copy);
      stack.pop_back();
      break;
  }
}

// One step of the frame on top of the stack, a reverse one: record the basis
// if it is lexicographically minimal and find its reverse pivots (Start),
// descend through each in turn (Children), and leave (Finish). The frame is
// not used after a push, which may move the frames.
template <class T>
void VertEnum<T>::ReverseStep(std::vector<Frame> &stack) {
  using Stage = typename Frame::Stage;
  Frame &f = stack.back();
  LPTableau<T> &tab = *f.tab;
  switch (f.stage) {
    case Stage::Start: {
      Deeper();
      if (tab.IsLexMinimal()) Record(tab);
      tab.ReversePivots(f.moves);
      if (!f.moves.empty()) {
        branches[depth - 1] += static_cast<long>(f.moves.size());
        f.copy = CopyOf(tab);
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
        stack.emplace_back(Frame::Kind::Reverse, child);
      } else {
        f.stage = Stage::Finish;
      }
      break;
    case Stage::Finish:
    case Stage::Done:
      depth--;
      Release(f.copy);
      stack.pop_back();
      break;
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
