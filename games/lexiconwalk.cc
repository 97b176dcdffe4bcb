// The flat tree and the shared payoff walk of the derived normal forms.

#include "games/lexiconwalk.h"

#include <utility>

#include "foundation/gmisc.h"
#include "foundation/rational.h"
#include "games/lexicon.h"

FlatTree::FlatTree(const Node *top) {
  std::vector<std::pair<const Node *, int>> stack{{top, -1}};
  while (!stack.empty()) {
    auto [n, par] = stack.back();
    stack.pop_back();
    const int me = static_cast<int>(node.size());
    node.push_back(n);
    parent.push_back(par);
    for (int k = n->NumChildren(); k >= 1; --k) stack.emplace_back(n->GetChild(k), me);
  }
  const int size = Size();
  end.assign(size, 0);
  std::vector<int> count(size, 1);
  for (int i = size - 1; i >= 1; --i) count[parent[i]] += count[i];
  for (int i = 0; i < size; ++i) end[i] = i + count[i];
  firstChild.reserve(size + 1);
  for (int i = 0; i < size; ++i) {
    firstChild.push_back(static_cast<int>(child.size()));
    int c = i + 1;
    for (int k = 1; k <= node[i]->NumChildren(); ++k) {
      child.push_back(c);
      c = end[c];
    }
  }
  firstChild.push_back(static_cast<int>(child.size()));
}

namespace {

// The three arithmetics of the sums. Efg::Payoff sums gNumbers from an
// exact 0; when every term is a double that is a double sum from 0.0 once
// the first term is in (until then the exact 0 stands), and when every term
// is exact it is an exact sum.
struct DoubleSums {
  using Value = double;
  static constexpr bool kTracksFirst = true;
  static double Term(const gNumber &x) { return x.ToDouble(); }
  static gNumber Result(double x, bool any) { return any ? gNumber(x) : gNumber(0); }
};

struct RationalSums {
  using Value = gRational;
  static constexpr bool kTracksFirst = false;
  static gRational Term(const gNumber &x) { return x.ToRational(); }
  static gNumber Result(const gRational &x, bool) { return gNumber(x); }
};

struct NumberSums {
  using Value = gNumber;
  static constexpr bool kTracksFirst = false;
  static gNumber Term(const gNumber &x) { return x; }
  static gNumber Result(const gNumber &x, bool) { return x; }
};

// One run of the shared walk (see the header). State while walking:
//  - per chooser c, the strategies still in the set are perm[c][lo[c] ..
//    hi[c] - 1] (a permutation of 0..numStrats - 1 that splits reorder in
//    place, within the segment being split);
//  - decided[g] is the action every strategy in the set takes at global
//    set g, 0 while the walk has not met g; undo lists the decided sets in
//    the order they were decided;
//  - a frame is a split with more than one action taken by the set: its
//    buckets, the sums and the state to restore before each bucket.
template <class Arith>
class SharedWalk {
 public:
  using T = typename Arith::Value;

  SharedWalk(const FullEfg &e, const FlatTree &t, const DerivedTableSpec &s, long long cells,
             const std::vector<gNumber> &terms, const std::vector<int> &termAt)
      : leafOf(cells), tree(t), spec(s), numPlayers(e.NumPlayers()),
        numChoosers(static_cast<int>(s.numStrats.size())) {
    for (size_t i = 0; i < terms.size(); ++i) term.push_back(Arith::Term(terms[i]));
    termPos = termAt;
    const int size = tree.Size();
    // skipTo[j]: the next node to visit when preorder arrives at j after
    // finishing a subtree; every personal node takes one child only.
    skipTo.assign(size + 1, size);
    for (int j = size - 1; j >= 1; --j) {
      const int p = tree.parent[j];
      skipTo[j] = spec.nodeSet[p] >= 0 ? skipTo[tree.end[p]] : j;
    }
    perm.resize(numChoosers);
    lo.assign(numChoosers, 0);
    hi.resize(numChoosers);
    walkStride.assign(numChoosers, 1);
    for (int c = numChoosers - 1; c >= 0; --c) {
      perm[c].resize(spec.numStrats[c]);
      for (int k = 0; k < spec.numStrats[c]; ++k) perm[c][k] = k;
      hi[c] = spec.numStrats[c];
      if (c + 1 < numChoosers) walkStride[c] = walkStride[c + 1] * spec.numStrats[c + 1];
    }
    decided.assign(spec.setChooser.size(), 0);
    sums.assign(numPlayers, T(0));
    position.resize(numChoosers);
  }

  void Run() {
    int i = 0;
    const int size = tree.Size();
    for (;;) {
      while (i < size) {
        const int at = termPos[i];
        if (at >= 0) {
          for (int pl = 0; pl < numPlayers; ++pl) sums[pl] += term[at + pl];
          any = true;
        }
        const int g = spec.nodeSet[i];
        if (g >= 0) {
          int a = decided[g];
          if (a == 0) a = Split(i, g);
          i = tree.Child(i, a);
        } else if (tree.NumChildren(i) > 0) {
          i = i + 1;
        } else {
          i = skipTo[i + 1];
        }
      }
      WriteLeaf();
      if (!Resume(i)) return;
    }
  }

 private:
  struct Bucket {
    int lo, hi, action;
  };
  struct Frame {
    int node, chooser, set;
    int savedLo, savedHi;
    size_t firstBucket, endBucket, current;
    size_t undoMark, sumsAt;
    bool any;
  };

  // The strategies of node i's chooser in the set, split by their action at
  // global set g; returns the action of the first part, which the walk
  // takes now (a frame keeps the others when there are any).
  int Split(int i, int g) {
    const int c = spec.setChooser[g];
    const int k = spec.numLocal[c];
    const int local = spec.setLocal[g];
    const int width = tree.NumChildren(i);
    const std::vector<int> &acts = spec.acts[c];
    std::vector<int> &p = perm[c];
    count.assign(width + 1, 0);
    for (int q = lo[c]; q < hi[c]; ++q) {
      const int a = acts[static_cast<size_t>(p[q]) * k + local];
      if (a < 1 || a > width)
        throw NfgError("derived normal form: a strategy takes no action at a set it reaches");
      ++count[a];
    }
    int first = 1;
    while (count[first] == 0) ++first;
    if (count[first] == hi[c] - lo[c]) {
      Decide(g, first);
      return first;
    }
    // Stable partition by action, through the scratch buffer.
    Frame f{i, c, g, lo[c], hi[c], buckets.size(), 0, 0, undo.size(), sumStack.size(), any};
    int start = lo[c];
    for (int a = 1; a <= width; ++a) {
      if (count[a] == 0) continue;
      buckets.push_back({start, start + count[a], a});
      const int next = start + count[a];
      count[a] = start;
      start = next;
    }
    scratch.resize(hi[c] - lo[c]);
    for (int q = lo[c]; q < hi[c]; ++q) {
      const int a = acts[static_cast<size_t>(p[q]) * k + local];
      scratch[count[a]++ - lo[c]] = p[q];
    }
    for (int q = lo[c]; q < hi[c]; ++q) p[q] = scratch[q - lo[c]];
    f.endBucket = buckets.size();
    f.current = f.firstBucket;
    for (int pl = 0; pl < numPlayers; ++pl) sumStack.push_back(sums[pl]);
    frames.push_back(f);
    lo[c] = buckets[f.current].lo;
    hi[c] = buckets[f.current].hi;
    Decide(g, first);
    return first;
  }

  void Decide(int g, int a) {
    decided[g] = a;
    undo.push_back(g);
  }
  void UndoTo(size_t mark) {
    while (undo.size() > mark) {
      decided[undo.back()] = 0;
      undo.pop_back();
    }
  }

  // Moves to the next part of the innermost split that has one; false when
  // every split is done.
  bool Resume(int &i) {
    while (!frames.empty()) {
      Frame &f = frames.back();
      UndoTo(f.undoMark);
      if (++f.current < f.endBucket) {
        const Bucket &b = buckets[f.current];
        for (int pl = 0; pl < numPlayers; ++pl) sums[pl] = sumStack[f.sumsAt + pl];
        any = f.any;
        lo[f.chooser] = b.lo;
        hi[f.chooser] = b.hi;
        Decide(f.set, b.action);
        i = tree.Child(f.node, b.action);
        return true;
      }
      lo[f.chooser] = f.savedLo;
      hi[f.chooser] = f.savedHi;
      buckets.resize(f.firstBucket);
      sumStack.resize(f.sumsAt);
      frames.pop_back();
    }
    return false;
  }

  // Every contingency of the current set gets the current leaf's number;
  // the leaf keeps the sums.
  void WriteLeaf() {
    const int leaf = static_cast<int>(leafValues.size() / (numPlayers ? numPlayers : 1));
    for (int pl = 0; pl < numPlayers; ++pl)
      leafValues.push_back(Arith::Result(sums[pl], !Arith::kTracksFirst || any));
    if (numPlayers == 0) leafValues.emplace_back();
    long long w = 0;
    for (int c = 0; c < numChoosers; ++c) {
      position[c] = lo[c];
      w += static_cast<long long>(perm[c][lo[c]]) * walkStride[c];
    }
    for (;;) {
      leafOf[w] = leaf;
      int c = numChoosers - 1;
      for (; c >= 0; --c) {
        w -= static_cast<long long>(perm[c][position[c]]) * walkStride[c];
        if (++position[c] < hi[c]) {
          w += static_cast<long long>(perm[c][position[c]]) * walkStride[c];
          break;
        }
        position[c] = lo[c];
        w += static_cast<long long>(perm[c][position[c]]) * walkStride[c];
      }
      if (c < 0) return;
    }
  }

 public:
  // Per contingency in walk order, its leaf; per leaf, the payoffs of the
  // extensive-form players (one empty slot per leaf when there are none).
  std::vector<int> leafOf;
  std::vector<gNumber> leafValues;

 private:
  const FlatTree &tree;
  const DerivedTableSpec &spec;
  const int numPlayers, numChoosers;
  std::vector<T> term;
  std::vector<int> termPos;
  std::vector<int> skipTo;
  std::vector<std::vector<int>> perm;
  std::vector<int> lo, hi;
  std::vector<long long> walkStride;
  std::vector<int> decided;
  std::vector<int> undo;
  std::vector<T> sums, sumStack;
  bool any = false;
  std::vector<Bucket> buckets;
  std::vector<Frame> frames;
  std::vector<int> count, scratch, position;
};

// One new outcome per cell, numbered in walk order (the last player
// fastest), each put in its cell without breaking an association and given
// the payoffs of its contingency's leaf.
void CreateOutcomes(Nfg &n, const DerivedTableSpec &spec, const std::vector<int> &leafOf,
                    const std::vector<gNumber> &leafValues, int numPlayers) {
  const int players = n.NumPlayers();
  const int width = numPlayers ? numPlayers : 1;
  const gArray<int> &dim = n.NumStrats();
  std::vector<int> at(players + 1, 1);
  std::vector<int> stride(players + 1, 1);
  for (int pl = 2; pl <= players; ++pl) stride[pl] = stride[pl - 1] * dim[pl - 1];
  int cell = 0;
  for (size_t w = 0;; ++w) {
    NFOutcome *o = n.NewOutcome();
    NfgDerivedForms::SetCell(n, cell + 1, o);
    gArray<gNumber> &payoffs = NfgDerivedForms::Payoffs(*o);
    const gNumber *values = &leafValues[static_cast<size_t>(leafOf[w]) * width];
    for (int pl = 1; pl <= players; ++pl) payoffs[pl] = values[spec.payoffPlayer[pl - 1] - 1];
    int pl = players;
    for (; pl >= 1; --pl) {
      if (at[pl] < dim[pl]) {
        ++at[pl];
        cell += stride[pl];
        break;
      }
      cell -= (at[pl] - 1) * stride[pl];
      at[pl] = 1;
    }
    if (pl < 1) break;
  }
  NfgDerivedForms::CountEdits(n, static_cast<long long>(n.NumCells()) * players);
}

}  // namespace

void FillDerivedTable(const FullEfg &e, const FlatTree &tree, const DerivedTableSpec &spec,
                      Nfg &n) {
  // The weighted payoffs of every node with an outcome: the path's
  // probability times the payoff, formed exactly as the walk of
  // Efg::Payoff forms them.
  const int size = tree.Size();
  const int players = e.NumPlayers();
  std::vector<gNumber> prob(size);
  std::vector<gNumber> terms;
  std::vector<int> termAt(size, -1);
  bool allDouble = true, allExact = true;
  prob[0] = gNumber(1);
  for (int i = 0; i < size; ++i) {
    const Node *m = tree.node[i];
    if (const EFOutcome *o = m->GetOutcome()) {
      termAt[i] = static_cast<int>(terms.size());
      for (int pl = 1; pl <= players; ++pl) {
        terms.push_back(prob[i] * o->Payoffs()[pl]);
        if (terms.back().Precision() == precDOUBLE)
          allExact = false;
        else
          allDouble = false;
      }
    }
    const Infoset *s = m->GetInfoset();
    for (int k = 1; k <= tree.NumChildren(i); ++k) {
      const int c = tree.Child(i, k);
      prob[c] = s->IsChanceInfoset() ? prob[i] * e.ChanceProb(s, k) : prob[i];
    }
  }
  const long long cells = n.NumCells();
  auto fill = [&](auto &&walk) {
    walk.Run();
    CreateOutcomes(n, spec, walk.leafOf, walk.leafValues, players);
  };
  if (allDouble)
    fill(SharedWalk<DoubleSums>(e, tree, spec, cells, terms, termAt));
  else if (allExact)
    fill(SharedWalk<RationalSums>(e, tree, spec, cells, terms, termAt));
  else
    fill(SharedWalk<NumberSums>(e, tree, spec, cells, terms, termAt));
}
