#include "solvers/clique.h"

#include <algorithm>

bool operator==(const edge &x, const edge &y) {
  return x.left == y.left && x.right == y.right && x.next == y.next;
}

bool operator!=(const edge &x, const edge &y) { return !(x == y); }

gOutput &operator<<(gOutput &out, const edge &e) {
  out << "\n( " << e.left << " " << e.right << " " << e.next << " )";
  return out;
}

// The per-component search. Local left indices and local right indices are
// both 0-based; the work buffer holds them as plain ints, each side's
// ranges telling which kind a stored int is.
class CliqueEnumerator::Search {
 public:
  explicit Search(FILE *f) : out(f), incidence(MaxNodes * MaxNodes) {}

  // Builds the incidence matrix of the component whose list starts at
  // edge `first`, reporting edges beyond the 700-node bounds.
  void BuildIncidence(const gArray<edge> &edges, int first, std::vector<int> &localLeft,
                      std::vector<int> &localRight);
  // Runs the search from the empty clique over every node of the component.
  void Run();
  // Takes the component's nodes out of the look-up tables again.
  void Forget(std::vector<int> &localLeft, std::vector<int> &localRight);

 private:
  // A level's ranges: excluded nodes at [ex, ex + nex), candidates right
  // after them at [ex + nex, ex + nex + ncand).
  struct Range {
    int ex, nex, ncand;
    int Cand() const { return ex + nex; }
    int End() const { return ex + nex + ncand; }
  };

  bool Joined(int l, int r) const { return incidence[l * MaxNodes + r] != 0; }
  void Reserve(int size) {
    if (static_cast<int>(work.size()) < size) work.resize(std::max<size_t>(size, 2 * work.size()));
  }

  void ExtendClique(Range left, Range right, int free);
  void AddLeftNode(int u, Range &left, const Range &right, int free);
  void AddRightNode(int v, const Range &left, Range &right, int free);
  void PrintClique() const;

  FILE *out;
  std::vector<unsigned char> incidence;  // (l, r) at l * MaxNodes + r
  std::vector<int> leftName, rightName;  // local index to node number
  std::vector<int> L, R;                 // the current clique, local indices
  std::vector<int> work;
};

void CliqueEnumerator::Search::BuildIncidence(const gArray<edge> &edges, int first,
                                              std::vector<int> &localLeft,
                                              std::vector<int> &localRight) {
  leftName.clear();
  rightName.clear();
  for (int k = first; k != 0; k = edges[k].next) {
    const int l = edges[k].left, r = edges[k].right;
    if (localLeft[l] < 0) {
      if (static_cast<int>(leftName.size()) == MaxNodes) {
        std::fprintf(out, "Left bound %d for incidence matrix ", MaxNodes);
        std::fprintf(out, "reached, edge (%d, %d) rejected\n", l, r);
        continue;
      }
      localLeft[l] = static_cast<int>(leftName.size());
      std::fill_n(incidence.begin() + localLeft[l] * MaxNodes, MaxNodes, 0);
      leftName.push_back(l);
    }
    if (localRight[r] < 0) {
      if (static_cast<int>(rightName.size()) == MaxNodes) {
        std::fprintf(out, "Right bound %d for incidence matrix ", MaxNodes);
        std::fprintf(out, "reached, edge (%d, %d) rejected\n", l, r);
        continue;
      }
      localRight[r] = static_cast<int>(rightName.size());
      rightName.push_back(r);
    }
    incidence[localLeft[l] * MaxNodes + localRight[r]] = 1;
  }
}

void CliqueEnumerator::Search::Forget(std::vector<int> &localLeft, std::vector<int> &localRight) {
  for (int l : leftName) localLeft[l] = -1;
  for (int r : rightName) localRight[r] = -1;
}

void CliqueEnumerator::Search::Run() {
  const int nl = static_cast<int>(leftName.size()), nr = static_cast<int>(rightName.size());
  Reserve(nl + nr);
  for (int i = 0; i < nl; i++) work[i] = i;
  for (int j = 0; j < nr; j++) work[nl + j] = j;
  L.clear();
  R.clear();
  ExtendClique(Range{0, 0, nl}, Range{nl, 0, nr}, nl + nr);
}

void CliqueEnumerator::Search::ExtendClique(Range left, Range right, int free) {
  if (left.ncand == 0 && right.ncand == 0) {
    if (left.nex == 0 && right.nex == 0 && !L.empty() && !R.empty()) PrintClique();
    return;
  }

  // The pivot: the node (excluded or candidate, either side) joined to the
  // most candidates of the other side; its list holds the other side's
  // candidates it is not joined to. Ties go to the earlier node: left
  // before right, excluded before candidates, in buffer order.
  const int d = std::max(left.ncand, right.ncand);
  Reserve(free + 2 * d);
  int best = free, scratch = free + d;
  int bestCount = d + 1;
  int pivot = -1;
  bool pivotLeft = true, pivotCandidate = false;
  for (int pos = left.ex; pos < left.End(); pos++) {
    const int u = work[pos];
    int count = 0;
    for (int q = right.Cand(); q < right.End() && count < bestCount; q++)
      if (!Joined(u, work[q])) work[scratch + count++] = work[q];
    if (count < bestCount) {
      std::swap(best, scratch);
      bestCount = count;
      pivot = u;
      pivotCandidate = pos >= left.Cand();
    }
  }
  for (int pos = right.ex; pos < right.End(); pos++) {
    const int v = work[pos];
    int count = 0;
    for (int q = left.Cand(); q < left.End() && count < bestCount; q++)
      if (!Joined(work[q], v)) work[scratch + count++] = work[q];
    if (count < bestCount) {
      std::swap(best, scratch);
      bestCount = count;
      pivot = v;
      pivotLeft = false;
      pivotCandidate = pos >= right.Cand();
    }
  }
  if (best != free) std::copy_n(work.begin() + best, bestCount, work.begin() + free);
  const int list = free;
  free += bestCount;

  if (pivotCandidate) {
    if (pivotLeft)
      AddLeftNode(pivot, left, right, free);
    else
      AddRightNode(pivot, left, right, free);
  }
  // The list lies on the side opposite the pivot.
  for (int k = 0; k < bestCount; k++) {
    const int node = work[list + k];
    if (pivotLeft)
      AddRightNode(node, left, right, free);
    else
      AddLeftNode(node, left, right, free);
  }
}

void CliqueEnumerator::Search::AddLeftNode(int u, Range &left, const Range &right, int free) {
  L.push_back(u);
  // Take u out of the candidates: the last candidate fills its place.
  const int last = left.End() - 1;
  for (int pos = left.Cand(); pos <= last; pos++) {
    if (work[pos] == u) {
      work[pos] = work[last];
      break;
    }
  }
  // The right ranges of the next level: the nodes joined to u.
  Reserve(free + right.nex + right.ncand);
  Range next{free, 0, 0};
  int w = free;
  for (int q = right.ex; q < right.Cand(); q++)
    if (Joined(u, work[q])) work[w++] = work[q];
  next.nex = w - free;
  for (int q = right.Cand(); q < right.End(); q++)
    if (Joined(u, work[q])) work[w++] = work[q];
  next.ncand = w - free - next.nex;
  ExtendClique(Range{left.ex, left.nex, left.ncand - 1}, next, w);
  // u becomes the last excluded node of this level.
  work[last] = work[left.Cand()];
  work[left.Cand()] = u;
  left.nex++;
  left.ncand--;
  L.pop_back();
}

void CliqueEnumerator::Search::AddRightNode(int v, const Range &left, Range &right, int free) {
  R.push_back(v);
  const int last = right.End() - 1;
  for (int pos = right.Cand(); pos <= last; pos++) {
    if (work[pos] == v) {
      work[pos] = work[last];
      break;
    }
  }
  Reserve(free + left.nex + left.ncand);
  Range next{free, 0, 0};
  int w = free;
  for (int q = left.ex; q < left.Cand(); q++)
    if (Joined(work[q], v)) work[w++] = work[q];
  next.nex = w - free;
  for (int q = left.Cand(); q < left.End(); q++)
    if (Joined(work[q], v)) work[w++] = work[q];
  next.ncand = w - free - next.nex;
  ExtendClique(next, Range{right.ex, right.nex, right.ncand - 1}, w);
  work[last] = work[right.Cand()];
  work[right.Cand()] = v;
  right.nex++;
  right.ncand--;
  R.pop_back();
}

void CliqueEnumerator::Search::PrintClique() const {
  std::fprintf(out, "{");
  for (size_t k = 0; k < L.size(); k++)
    std::fprintf(out, k ? ", %d" : "%d", leftName[L[k]]);
  std::fprintf(out, "}  x  {");
  for (size_t k = 0; k < R.size(); k++)
    std::fprintf(out, k ? ", %d" : "%d", rightName[R[k]]);
  std::fprintf(out, "}\n");
}

CliqueEnumerator::CliqueEnumerator(gArray<edge> &edges, int a, int b, FILE *f)
    : firstEdge(std::max(0, std::min(a, b)) + 1), maxLeft(a), maxRight(b), out(f) {
  const int n = FindComponents(edges);
  SolveComponents(edges, n);
}

CliqueEnumerator::~CliqueEnumerator() = default;

int CliqueEnumerator::FindComponents(gArray<edge> &edges) {
  std::vector<int> compLeft(std::max(0, maxLeft), 0), compRight(std::max(0, maxRight), 0);
  int n = 0;
  for (int k = edges.First(); k <= edges.Last(); k++) {
    edge &e = edges[k];
    if (e.left < 0 || e.left >= maxLeft || e.right < 0 || e.right >= maxRight) {
      std::fprintf(out, "Edge (%d, %d) not in admitted range (0..%d, 0..%d), rejected\n", e.left,
                   e.right, maxLeft - 1, maxRight - 1);
      continue;
    }
    int &cl = compLeft[e.left];
    int &cr = compRight[e.right];
    if (cl == 0 && cr == 0) {
      // Each new component takes a node of each side never seen before, so
      // n stays within min(a, b).
      ++n;
      cl = cr = n;
      firstEdge[n] = k;
      e.next = 0;
    } else if (cr == 0 || cl == cr) {
      cr = cl;
      e.next = firstEdge[cl];
      firstEdge[cl] = k;
    } else if (cl == 0) {
      cl = cr;
      e.next = firstEdge[cr];
      firstEdge[cr] = k;
    } else {
      const int s = std::min(cl, cr), g = std::max(cl, cr);
      e.next = firstEdge[g];
      firstEdge[g] = k;
      int lastEdge = k;
      for (int j = k; j != 0; j = edges[j].next) {
        compLeft[edges[j].left] = s;
        compRight[edges[j].right] = s;
        lastEdge = j;
      }
      edges[lastEdge].next = firstEdge[s];
      firstEdge[s] = k;
      firstEdge[g] = 0;
      if (g == n) --n;
    }
  }
  return n;
}

void CliqueEnumerator::SolveComponents(const gArray<edge> &edges, int n) {
  std::vector<int> localLeft(std::max(0, maxLeft), -1), localRight(std::max(0, maxRight), -1);
  Search search(out);
  int printed = 0;
  for (int c = 1; c <= n; c++) {
    if (firstEdge[c] == 0) continue;
    ++printed;
    std::fprintf(out, "\nConnected component %d:\n", printed);
    search.BuildIncidence(edges, firstEdge[c], localLeft, localRight);
    search.Run();
    search.Forget(localLeft, localRight);
  }
}
