/*
 * Sets up the sequence-form complementarity problem of a two-player game and follows pivoting
 * paths to its equilibria. RunSeqForm checks the game and support, then picks double or rational
 * arithmetic; the module's constructor fills A and b and builds the starting tableau from them.
 * Solve follows a single path or lets SearchPaths chain several, and AddBasis and BuildProfile
 * turn a path's end into a stored basis and a behaviour profile. Trial tableaus share A, which is
 * changed in place for one trial at a time, and profile is a work area that each BuildProfile call
 * writes over.
 */
#include "solvers/seqform.h"

#include "foundation/gnumber.h"
#include "foundation/gwatch.h"
#include "solvers/finitegame.h"

SeqFormParams::~SeqFormParams() = default;

namespace {

// The perturbed entry of the covering column: -1/1000 exactly in rational
// arithmetic.
template <class T>
T Perturbed() {
  if constexpr (std::is_same_v<T, double>)
    return -0.001;
  else
    return gRational(-1, 1000);
}

// Restores an entry of A when the scope ends, an exception included.
template <class T>
class EntryGuard {
 public:
  // The old entry is copied in the initialiser list, before the body overwrites it.
  EntryGuard(gMatrix<T> &m, int r, int c, const T &x) : a(m), row(r), col(c), old(m(r, c)) {
    a(row, col) = x;
  }
  ~EntryGuard() { a(row, col) = old; }
  // A copy would restore the entry a second time, possibly after a later trial had changed it.
  EntryGuard(const EntryGuard &) = delete;
  EntryGuard &operator=(const EntryGuard &) = delete;

 private:
  gMatrix<T> &a;
  int row, col;
  T old;
};

}  // namespace

// The sizes are initialised in declaration order, since N needs s to v and A needs N. One set of
// two actions per player gives s = t = 3, u = v = 2 and N = 10. The tableau waits for the body
// because A and b must be filled first.
template <class T>
SeqFormModule<T>::SeqFormModule(const EFSupport &sup, const SeqFormParams &p)
    : efg(sup.Game()),
      support(sup),
      params(p),
      labels(sup),
      s(sup.NumSequences(1)),
      t(sup.NumSequences(2)),
      u(sup.Game().Players()[1]->NumInfosets() + 1),
      v(sup.Game().Players()[2]->NumInfosets() + 1),
      N(s + t + u + v),
      A(std::make_shared<gMatrix<T>>(1, N, 0, N)),
      b(1, N),
      maxShift(0),
      eps(0),
      profile(sup) {
  FillSequenceForm();
  tableau = std::make_unique<SharedLTableau<T>>(A, b);
  eps = tableau->Epsilon(2);
}

template <class T>
SeqFormModule<T>::~SeqFormModule() = default;

template <class T>
void SeqFormModule<T>::FillSequenceForm() {
  gMatrix<T> &a = *A;
  a = T(0);
  b = T(0);
  // One shift per play, at its terminal node (see the header).
  gNumber greatest = efg.MaxPayoff(0);
  // Payoffs along a play add up, so a sum can exceed every single payoff: 2 at an interior node
  // and 3 at the end make 5, m1 becomes 6 and the term is 5 - 6 = -1, still negative.
  for (int pl = 1; pl <= 2; pl++) {
    const gNumber play = PlayPayoffBound(efg, pl, false);
    if (play > greatest) greatest = play;
  }
  const gNumber m1 = greatest + gNumber(1);
  maxShift = NumberAs<T>(m1);
  WalkSequences(support, labels, WalkWeights::kBoth,
                [&](const Node *x, const gNumber &prob, int seq1, int seq2, const gNumber &paid1,
                    const gNumber &paid2) {
                  if (x->IsTerminal()) {
                    // Chance can lead several terminal nodes to the same pair of sequences, so the
                    // terms accumulate on the zeroed matrix.
                    a(seq1, s + seq2) += NumberAs<T>(prob * (paid1 - m1));
                    a(s + seq2, seq1) += NumberAs<T>(prob * (paid2 - m1));
                  }
                  const Infoset *h = x->GetInfoset();
                  if (!h || h->IsChanceInfoset()) return;
                  const int pl = h->GetPlayer()->GetNumber();
                  const int k = labels.Position(h), f = labels.First(h);
                  // Player 2's sequences are offset by s in rows and columns.
                  const int off = pl == 1 ? 0 : s, parent = off + (pl == 1 ? seq1 : seq2);
                  // Positions count from 1, which leaves the first row of each block to the root
                  // constraint. With s = t = 3 and u = 2, player 1's first set has row 8 and
                  // player 2's has row 10.
                  const int r = (pl == 1 ? s + t + 1 : s + t + u + 1) + k;
                  // The walk comes here once per member of the set, so these entries are assigned,
                  // not added; under perfect recall each member gives the same parent.
                  a(parent, r) = T(-1);
                  a(r, parent) = T(1);
                  for (int j = 1; j <= support.NumActions(h); j++) {
                    a(off + f + j, r) = T(1);
                    a(r, off + f + j) = T(-1);
                  }
                });
  for (int i = 1; i <= N; i++) a(i, 0) = T(-1);
  a(1, s + t + 1) = T(1);
  a(s + t + 1, 1) = T(-1);
  a(s + 1, s + t + u + 1) = T(1);
  a(s + t + u + 1, s + 1) = T(-1);
  // Together with the -1 entries set above, these fix the weight of each player's empty sequence
  // at 1.
  b[s + t + 1] = T(-1);
  b[s + t + u + 1] = T(-1);
}

template <class T>
bool SeqFormModule<T>::AddBasis(const LTableau<T> &C) {
  BFS<T> basis = C.ColumnBFS();
  for (int k = 1; k <= bases.Length(); k++)
    if (bases[k] == basis) return false;
  bases.Append(basis);
  return true;
}

template <class T>
void SeqFormModule<T>::BuildProfile(const LTableau<T> &C) {
  gVector<T> x(C.MinRow(), C.MaxRow());
  C.BasisVector(x);
  // IsBasic comes first because only a basic label has a row to look up; a value not above eps
  // counts as zero.
  auto positive = [&](int label) { return C.IsBasic(label) && x[C.Find(label)] > eps; };
  auto value = [&](int label) { return x[C.Find(label)]; };
  WalkSequences(
      support, labels, WalkWeights::kNone,
      [&](const Node *node, const gNumber &, int seq1, int seq2, const gNumber &, const gNumber &) {
        const Infoset *h = node->GetInfoset();
        if (!h || h->IsChanceInfoset()) return;
        const int pl = h->GetPlayer()->GetNumber(), f = labels.First(h);
        const int off = pl == 1 ? 0 : s, parent = off + (pl == 1 ? seq1 : seq2);
        for (int j = 1; j <= support.NumActions(h); j++) {
          const int label = off + f + j;
          // An action's probability is its sequence's weight over the parent's: 0.2 over 0.5 gives
          // 0.4. Testing the parent first keeps a zero weight out of the divisor.
          profile(pl, h->GetNumber(), j) =
              positive(parent) && positive(label) ? value(label) / value(parent) : T(0);
        }
      });
}

template <class T>
void SeqFormModule<T>::SearchPaths() {
  // Each level tries the rows in order until one leads to a new basis and
  // then goes on from that basis alone, so the search is a chain: a loop,
  // with the tableau of the current level owned here below depth 0.
  const SharedLTableau<T> *B = tableau.get();
  std::unique_ptr<SharedLTableau<T>> current;
  int j = s + t + 1;
  for (int depth = 0;; depth++) {
    // Depth counts from 0, so a limit of 1 still allows two levels.
    if (params.depthLimit != 0 && params.depthLimit < depth) return;
    npivots += B->NumPivots();
    std::unique_ptr<SharedLTableau<T>> next;
    int nextRow = 0;
    for (int i = B->MinRow(); i <= B->MaxRow(); i++) {
      if (next || (params.stopAfter != 0 && solutions.Length() >= params.stopAfter)) break;
      params.status.Get();
      // Row j is the one that led to this tableau, or at depth 0 the row of the starting pivot.
      if (i == j) continue;
      const double c = bases.Length();
      // The bar nears 1 without knowing the total: with one basis found, a level climbs from 1/2
      // towards 2/3.
      params.status.SetProgress(c / (c + 1) +
                                ((c + 1) / (c + 2) - c / (c + 1)) * i / (N - 1.0));
      auto C = std::make_unique<SharedLTableau<T>>(*B);
      bool isNew = false;
      {
        // The guard must be in place before Refactor, which reads the changed column, and it also
        // restores the entry on the continue below.
        EntryGuard<T> perturb(*A, i, 0, Perturbed<T>());
        C->Refactor();
        int out;
        if (depth == 0) {
          C->Pivot(j, 0);
          out = -j;
        } else {
          out = C->PivotIn(0);
          // No row admits the covering column: this path cannot start, as
          // if it had led to no new basis.
          if (out == 0) continue;
        }
        // The path goes on with the complement of the label that left; at depth 0, out is -j and j
        // enters.
        if (C->LCPPath(-out, params.status) == 1) {
          isNew = AddBasis(*C);
          BuildProfile(*C);
          if (isNew) solutions.Append(BehavSolution(profile, EfgAlg_LcpEfg));
        }
      }
      if (isNew) {
        // The guard's scope has closed, so this rebuilds the kept tableau on the restored matrix
        // before the next level copies it.
        C->Refactor();
        next = std::move(C);
        nextRow = i;
      }
    }
    if (!next) return;
    // This frees the tableau of the level before, to which B may still point, so B is reset at
    // once.
    current = std::move(next);
    B = current.get();
    j = nextRow;
  }
}

template <class T>
int SeqFormModule<T>::Solve() {
  if (efg.NumPlayers() != 2) return 0;
  gWatch watch;
  // BuildProfile writes only sets that the support reaches; the others keep the values given here.
  profile.SetCentroid();
  solutions.Flush();
  bases.Flush();
  if (params.stopAfter == 1) {
    tableau->Pivot(s + t + 1, 0);
    tableau->LCPPath(s + t + 1, params.status);  // however the path ends
    AddBasis(*tableau);
    BuildProfile(*tableau);
    solutions.Append(BehavSolution(profile, EfgAlg_LcpEfg));
    npivots = tableau->NumPivots();
  } else {
    SearchPaths();
  }
  if (params.traceLevel >= 2) {
    for (int k = 1; k <= bases.Length(); k++) {
      bases[k].Dump(*params.traceFile);
      *params.traceFile << "\n";
    }
  }
  time = watch.Elapsed();
  return bases.Length();
}

// The member bodies live in this source file, so other files can link only against these two
// instantiations.
template class SeqFormModule<double>;
template class SeqFormModule<gRational>;

int RunSeqForm(const EFSupport &support, const SeqFormParams &params,
               gList<BehavSolution> &solutions, int &nPivots, double &time) {
  // The sequence form pairs two players' sequences; any other game (a
  // one-player subgame, say) has no such program and no solutions here.
  if (support.Game().NumPlayers() != 2) {
    nPivots = 0;
    time = 0.0;
    return 0;
  }
  RequireFinitePayoffs(support.Game());
  // This has to follow the player count test, because the labels need two players.
  RequireRealizationPlans(support, SequenceLabels(support));
  auto run = [&](auto &module) {
    module.Solve();
    nPivots = module.PivotCount();
    time = module.SolveTime();
    // The outputs are set only after Solve returns, so an exception leaves them untouched.
    solutions = module.Solutions();
  };
  if (params.precision == 0) {
    SeqFormModule<double> module(support, params);
    run(module);
  } else if (params.precision == 1) {
    SeqFormModule<gRational> module(support, params);
    run(module);
  }
  return 1;
}
