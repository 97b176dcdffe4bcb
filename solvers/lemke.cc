#include "solvers/lemke.h"

#include <memory>
#include <new>
#include <set>
#include <type_traits>
#include <vector>

#include "foundation/gwatch.h"
#include "games/mixed.h"
#include "games/nfgutil.h"
#include "solvers/finitegame.h"

LemkeParams::~LemkeParams() = default;

LemkePathFailed::~LemkePathFailed() = default;

gText LemkePathFailed::Message() const {
  return "Lemke-Howson path could not be followed on this game (" + cause_ + ")";
}

namespace {

// The label set of a basis over labels 1..n: what makes two bases equal.
template <class T>
std::vector<int> LabelSet(const BFS<T> &basis, int n) {
  std::vector<int> labels;
  for (int k = 1; k <= n; k++)
    if (basis.HasKey(k)) labels.push_back(k);
  return labels;
}

// The shift m - 1 and the scale s of the arrays, in each arithmetic.
template <class T>
struct PayoffMap;

template <>
struct PayoffMap<gRational> {
  gRational shift, scale;
  PayoffMap(const gNumber &m, const gNumber &M)
      : shift((m - gNumber(1)).ToRational()),
        scale(gRational(1) / (M.ToRational() - shift)) {}
  gRational operator()(const gNumber &u) const { return (u.ToRational() - shift) * scale; }
};

template <>
struct PayoffMap<double> {
  double shift, scale;
  PayoffMap(const gNumber &m, const gNumber &M)
      : shift((m - gNumber(1)).ToDouble()), scale(1.0 / (M.ToDouble() - shift)) {}
  // The difference converted to double, then scaled.
  double operator()(const gNumber &u) const { return (u - gNumber(shift)).ToDouble() * scale; }
};

// The pair of tableaux (1), (2) of lemke.h on the support, in arithmetic T.
template <class T>
std::unique_ptr<LHTableau<T>> BuildTableau(const Nfg &nfg, const NFSupport &support) {
  const PayoffMap<T> map(MinPayoff(nfg, 0), MaxPayoff(nfg, 0));
  const int p = support.NumStrats(1), q = support.NumStrats(2);
  gMatrix<T> A1(1, p, p + 1, p + q), A2(p + 1, p + q, 1, p);
  gVector<T> b1(1, p), b2(p + 1, p + q);
  const gBlock<Strategy *> &rows = support.Strategies(1), &cols = support.Strategies(2);
  const T empty = map(gNumber(0));
  for (int i = 1; i <= p; i++) {
    for (int j = 1; j <= q; j++) {
      const NFOutcome *o = nfg.CellOutcome(rows[i]->GetIndex() + cols[j]->GetIndex() + 1);
      if (o) {
        A1(i, p + j) = map(o->Payoffs()[1]);
        A2(p + j, i) = map(o->Payoffs()[2]);
      } else {
        A1(i, p + j) = empty;
        A2(p + j, i) = empty;
      }
    }
  }
  b1 = T(-1);
  b2 = T(-1);
  return std::make_unique<LHTableau<T>>(A1, A2, b1, b2);
}

// The basic labels of B, row by row.
template <class T>
gArray<int> BasicLabels(const LHTableau<T> &B) {
  gArray<int> labels(B.MinRow(), B.MaxRow());
  for (int r = B.MinRow(); r <= B.MaxRow(); r++) labels[r] = B.Label(r);
  return labels;
}

}  // namespace

template <class T>
LemkeModule<T>::LemkeModule(const NFSupport &s, const LemkeParams &p)
    : nfg(s.Game()), support(s), params(p), eps(0), n(0) {
  if (nfg.NumPlayers() >= 2) n = support.NumStrats(1) + support.NumStrats(2);
}

template <class T>
LemkeModule<T>::~LemkeModule() = default;

template <class T>
int LemkeModule<T>::Solve(int startLabel) {
  if (nfg.NumPlayers() != 2) return 0;
  gWatch watch;
  bases.Flush();
  const std::unique_ptr<LHTableau<T>> start = BuildTableau<T>(nfg, support);
  LHTableau<T> &B = *start;
  eps = B.Epsilon();

  try {
    if (params.stopAfter == 1 && startLabel != 0) {
      auto path = std::make_unique<LHTableau<T>>(B);
      int extra = 0;
      FollowPath(B, path, startLabel, extra);
      npivots += path->NumPivots() + extra;
      AddBasis(*path);
    } else {
      SearchPaths(B);
    }
  } catch (const gSignalBreak &) {
    // The equilibria of the bases found before the interrupt.
    BuildSolutions();
    throw;
  } catch (const std::bad_alloc &) {
    // Running out of memory says nothing about the path.
    throw;
  } catch (const gException &e) {
    throw LemkePathFailed(e.Message());
  }
  if (params.traceLevel >= 2) {
    for (int k = 1; k <= bases.Length(); k++) *params.traceFile << bases[k] << "\n";
  }
  BuildSolutions();
  time = watch.Elapsed();
  return bases.Length();
}

template <class T>
bool LemkeModule<T>::AddBasis(LHTableau<T> &B) {
  BFS<T> cbfs = B.GetBFS();
  if (params.stopAfter > 0 && bases.Length() > params.stopAfter) return false;
  const std::vector<int> labels = LabelSet(cbfs, n);
  for (int k = 1; k <= bases.Length(); k++)
    if (LabelSet(bases[k], n) == labels) return false;
  if (params.traceLevel >= 2) {
    gOutput &out = *params.traceFile;
    out << "\nFound CBFS";
    out << "\nB = ";
    B.Dump(out);
    out << "\ncbfs = " << cbfs;
  }
  bases.Append(cbfs);
  return true;
}

// In double a path can meet a tie of its ratio test that rounding settles
// the wrong way: on integer payoffs exact ties are common, and the
// lexicographic rule then compares columns of B^-1 that carry round-off.
// The path may then come back to a basis it has held (PathGuard::Cycle) or
// reach a pivot it cannot make. Such a path is not settled tie by tie: it
// is followed again, whole, in exact arithmetic from the same basis, where
// the lexicographic rule cannot cycle, and the basis where the exact path
// ends is installed in the double tableau (and refactored), so the search
// goes on in double from there. The pivots counted are the exact path's.
template <class T>
void LemkeModule<T>::FollowPath(const LHTableau<T> &from, std::unique_ptr<LHTableau<T>> &path,
                                int label, int &extra) {
  if constexpr (std::is_same_v<T, gRational>) {
    path->LemkePath(label, params.status);
  } else {
    try {
      path->LemkePath(label, params.status);
      return;
    } catch (const gSignalBreak &) {
      throw;
    } catch (const gException &) {
      // Followed exactly below.
    }
    path.reset();
    const std::unique_ptr<LHTableau<gRational>> exact = BuildTableau<gRational>(nfg, support);
    exact->PivotToBasis(BasicLabels(from));
    const int before = exact->NumPivots();
    exact->LemkePath(label, params.status);
    const int pathPivots = exact->NumPivots() - before;
    path = std::make_unique<LHTableau<T>>(from);
    path->PivotToBasis(BasicLabels(*exact));
    path->Refactor();
    extra += from.NumPivots() + pathPivots - path->NumPivots();
  }
}

// The depth-first walk over complementary bases. A frame is one basis being
// expanded: the label whose path led to it, its tableau, its depth and the
// next label to try. Frames are kept on an explicit stack, so the number of
// bases does not bound the machine stack.
template <class T>
void LemkeModule<T>::SearchPaths(LHTableau<T> &start) {
  struct Frame {
    int from;
    std::unique_ptr<LHTableau<T>> tableau;
    int depth;
    int next;
    int extra;  // pivots of exact paths beyond the tableau's own count
  };
  std::vector<Frame> stack;
  // A tableau shares its factors with the copies made from it and must
  // outlive them, so frames always go deepest first, also when an
  // interrupt or an error unwinds the walk.
  struct Unwind {
    std::vector<Frame> &frames;
    ~Unwind() {
      while (!frames.empty()) frames.pop_back();
    }
  } unwind{stack};
  gStatus &status = params.status;

  // Visits the basis of B, reached by the path of label j: counts its
  // pivots, keeps it and schedules its expansion unless it is refused.
  auto visit = [&](int j, std::unique_ptr<LHTableau<T>> B, LHTableau<T> *plain, int depth,
                   int extra) {
    if (params.depthLimit != 0 && params.depthLimit < depth) return;
    LHTableau<T> &tab = B ? *B : *plain;
    npivots += tab.NumPivots() + extra;
    if (!AddBasis(tab)) return;
    if (!B) B = std::make_unique<LHTableau<T>>(*plain);
    stack.push_back(Frame{j, std::move(B), depth, tab.MinCol(), extra});
  };
  // The start tableau itself is only copied when it is expanded.
  visit(0, nullptr, &start, 0, 0);

  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.next > top.tableau->MaxCol() ||
        (params.stopAfter != 0 && bases.Length() - 1 >= params.stopAfter)) {
      stack.pop_back();
      continue;
    }
    status.Get();
    const int i = top.next++;
    if (i == top.from) continue;
    const double k = bases.Length() - 1;
    status.SetProgress(k / (k + 1) + ((k + 1) / (k + 2) - k / (k + 1)) * i / n);
    auto copy = std::make_unique<LHTableau<T>>(*top.tableau);
    const int depth = top.depth + 1;
    int extra = top.extra;
    FollowPath(*top.tableau, copy, i, extra);
    visit(i, std::move(copy), nullptr, depth, extra);
  }
}

template <class T>
void LemkeModule<T>::BuildSolutions() {
  solutions.Flush();
  const int p = support.NumStrats(1), q = support.NumStrats(2);
  for (int k = 1; k <= bases.Length(); k++) {
    const BFS<T> &basis = bases[k];
    MixedProfile<T> profile(support);
    bool zero = false;
    for (int pl = 1; pl <= 2 && !zero; pl++) {
      const int first = (pl == 1) ? 1 : p + 1, count = (pl == 1) ? p : q;
      T sum(0);
      for (int l = first; l < first + count; l++)
        if (basis.HasKey(l)) sum += basis(l);
      if (sum == T(0)) {
        zero = true;
        break;
      }
      for (int l = first; l < first + count; l++)
        profile(pl, l - first + 1) = basis.HasKey(l) ? basis(l) / sum : T(0);
    }
    if (zero) continue;
    // The record's own epsilon is the tableau's tolerance already: 1e-8 in
    // double, 0 in exact arithmetic.
    solutions.Append(MixedSolution(profile, NfgAlg_Lcp));
  }
}

template class LemkeModule<double>;
template class LemkeModule<gRational>;

int RunLemke(const NFSupport &support, const LemkeParams &params,
             gList<MixedSolution> &solutions, int &nPivots, double &time) {
  RequireFinitePayoffs(support.Game());
  auto run = [&](auto &module) {
    auto keep = [&] {
      const gList<MixedSolution> &found = module.Solutions();
      for (int k = 1; k <= found.Length(); k++) solutions.Append(found[k]);
    };
    try {
      module.Solve(params.startLabel);
    } catch (const gSignalBreak &) {
      // The equilibria found before the interrupt are the caller's.
      keep();
      throw;
    }
    keep();
    nPivots = module.PivotCount();
    time = module.SolveTime();
  };
  if (params.precision != 0) {
    LemkeModule<gRational> module(support, params);
    run(module);
  } else {
    LemkeModule<double> module(support, params);
    run(module);
  }
  return 1;
}
