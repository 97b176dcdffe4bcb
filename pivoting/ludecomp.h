#ifndef PIVOTING_LUDECOMP_H
#define PIVOTING_LUDECOMP_H

// An LU factorisation of a tableau's basis matrix, in product form.
//
// Gaussian elimination with partial pivoting gives L_m P_m ... L_1 P_1 B0 = U
// (U unit upper triangular) for the basis B0 of the last factorisation; each
// pivot since then appends an update eta E_k, so that the current basis is
// B = B0 E_1 ... E_k. Solves with B and with its transpose run through these
// factors. A cost test (or a fixed frequency) decides when the factors are
// rebuilt from the basis instead of receiving another eta.
//
// Growth rule (off unless switched on, and only with frequency 0). The
// factors are then also rebuilt as soon as the update etas hold more
// nonzeros than the factors they stand on (plus one per row), so that a
// solve walks at most about twice the factor's nonzeros however long the
// run of pivots. On a sparse basis, whose factors stay far sparser than its
// update etas, this refactors every few dozen pivots; on a dense one the
// cost test usually comes first. A refactorisation rounds differently from
// the etas it replaces, so the rule moves last bits of the solves.
//
// Copies. A copy does not copy the factors: it shares, read-only, the factor
// data of the object it was copied from (its parent) and keeps only the
// update etas of its own pivots. The shared data stays alive while any copy
// reads it. A parent is frozen while it has live copies: Update, Refactor and
// assignment to it throw BadCount before anything changes. A copy's first
// refactorisation detaches it.
//
// Fill-reducing order (on with the growth rule, that is for linear
// programs). The factors of B0 are then those of sparselu.h: a Markowitz
// order with threshold partial pivoting, finished densely once the active
// submatrix fills up, and solves that touch only the factor entries their
// vector reaches. The update etas are kept as below either way.
//
// Repeated right-hand sides. Solve remembers its last two inputs with
// their answers; asked again for one of them (the tableau solves its
// right-hand side after every pivot) it applies only the update etas
// appended since, which are the last operations of the full solve, so the
// answer is the same to the bit. Linear programs (the growth rule) hardly
// ever repeat an input, so there the memo is off and costs nothing.
//
// Storage. Every eta is kept in one contiguous file of sparse columns (its
// diagonal entry apart, the off-diagonal nonzeros in increasing row order),
// so a solve walks flat arrays and skips exact-zero multipliers; the
// arithmetic of each step, and its order, is that of the dense columns.
//
// Instantiated for double.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "pivoting/basis.h"
#include "pivoting/sparselu.h"

template <class T>
class TableauInterface;

template <class T>
class LUdecomp {
 public:
  class BadPivot : public gException {
   public:
    gText Message() const override;
  };
  class BadDim : public gException {
   public:
    gText Message() const override;
  };
  class BadCount : public gException {
   public:
    gText Message() const override;
  };

  // Factors of the owner's basis, which must be the all-slack identity (the
  // object does not factorise). refactorFrequency: 0 for the cost test, n > 0
  // to refactor at every n-th update, n < 0 never to refactor on its own.
  LUdecomp(const TableauInterface<T> &owner, int refactorFrequency);
  // A copy for a new owner (whose basis equals other's owner's basis),
  // delegating to other's factors.
  LUdecomp(const LUdecomp<T> &other, const TableauInterface<T> &owner);
  // Becomes a copy delegating to other's factors. Throws BadCount, with
  // nothing changed, when this object has live copies.
  LUdecomp<T> &operator=(const LUdecomp<T> &other);
  // A factorisation destroyed while copies read it is a caller's error. The
  // copies stay correct, as they share the factors; since a destructor may
  // neither throw nor allocate, the error is only counted (see
  // DestroyedWithCopies).
  ~LUdecomp() noexcept;

  // Factorisations (of any owner) destroyed so far while copies of them
  // were alive.
  static long DestroyedWithCopies() noexcept { return destroyedWithCopies.load(); }

  void SetRefactor(int n) { refactorFrequency = n; }
  // The growth rule, and with it the fill-reducing order from the next
  // factorisation on.
  void SetRefactorOnGrowth(bool on) { refactorOnGrowth = on; }
  // Live copies delegating to this object's factors.
  int NumCopies() const { return static_cast<int>(node.use_count()) - 1; }
  // Updates since the last factorisation.
  std::int64_t NumUpdates() const { return updateCount; }
  // Nonzeros (diagonals included) of the update etas since the last
  // factorisation, and of the factors they stand on (a copy's: its
  // parent's factors and updates).
  std::size_t UpdateNonzeros() const { return node->updates.Nonzeros(); }
  std::size_t FactorNonzeros() const { return baseNonzeros; }

  // Rebuilds the factors from the owner's current basis. BadCount with live
  // copies; BadPivot when the basis matrix is singular. Either way nothing
  // changes.
  void Refactor();

  // Checks that the owner may pivot label into row: BadCount with live
  // copies, BadPivot when the new eta would have an exact 0 on its diagonal.
  // Call before the owner's basis changes; the column computed here is kept
  // for the Update that follows.
  void PrepareUpdate(int row, int label);
  // The same, with the eta column already at hand: column must be what the
  // factors give for label's constraint column (as Solve gives it while the
  // basis is not the identity). It is read, not copied: it must stay alive
  // and unchanged until the Update that follows.
  void PrepareUpdate(int row, int label, const gVector<T> &column);
  // The same, with the positions of column's nonzeros, increasing (a
  // superset will do); they too are read at the Update.
  void PrepareUpdate(int row, int label, const gVector<T> &column,
                     const std::vector<int> &nonzeros);
  // Records the pivot of label into row; the owner has already pivoted its
  // basis. Refactors instead when the frequency or the cost test says so.
  // Throws BadCount (live copies) or BadPivot (zero pivot, singular basis)
  // with the factors unchanged.
  void Update(int row, int label);

  // out = B^-1 in and out = in B^-1. in and out must lie over the basis rows
  // (BadDim otherwise) and may be the same vector.
  void Solve(const gVector<T> &in, gVector<T> &out) const;
  void SolveT(const gVector<T> &in, gVector<T> &out) const;
  // out = B^-1 in as Solve gives it, to the bit, for a right-hand side that
  // is not asked for again (a constraint column): the remembered solves are
  // neither consulted nor replaced.
  void SolveOnce(const gVector<T> &in, gVector<T> &out) const;
  // v := B^-1 v and v := v B^-1 in place, v given with its nonzeros (see
  // sparselu.h), which on return list the answer's: the bits of SolveOnce
  // and SolveT but for the signs of exact zeros. In the fill-reducing
  // order they look only at the positions the vector and its factors
  // reach; otherwise they solve the whole vector and report it dense.
  void SolveInPlace(gVector<T> &v, NonzeroList &nz) const;
  void SolveTInPlace(gVector<T> &v, NonzeroList &nz) const;

 private:
  // A list of eta columns in one contiguous store. Positions are 0-based
  // offsets from the first basis row.
  // An eta whose off-diagonal nonzeros fill every position of one range
  // but its own column (the usual case on a dense basis) is also marked as
  // a run, [runFirst, runLast), and the solves walk it without the index
  // array, in the same order, so the compiler can vectorise the updates.
  struct EtaFile {
    std::vector<int> column;        // the identity column each eta replaces
    std::vector<T> diagonal;        // the eta's entry in that column
    std::vector<std::size_t> start{0};  // eta k's off-diagonals: [start[k], start[k+1])
    std::vector<int> index;
    std::vector<T> value;
    std::vector<int> runFirst, runLast;  // runLast < 0: not a run
    // With chainLimit >= 0 (the update etas), the off-diagonal entries of
    // every eta with at most chainLimit of them are also chained by
    // position, so that a transposed solve of a sparse vector finds the
    // etas its nonzeros meet: per link its eta and the link before it at
    // the same position (-1: none); per position its newest link (-1: none;
    // positions beyond the vector have none). An eta with more entries
    // would cost more to chain than to sum.
    int chainLimit = -1;
    std::vector<int> linkEta, olderLink, newestLink;
    bool Chained(int i) const {
      return chainLimit >= 0 && start[i + 1] - start[i] <= static_cast<std::size_t>(chainLimit);
    }

    int Count() const { return static_cast<int>(column.size()); }
    std::size_t Nonzeros() const { return index.size() + column.size(); }
    // Appends the dense column v (length m) as an eta replacing column c.
    void Append(int c, const T *v, int m);
    // The same, v's nonzeros lying at the positions listed (increasing).
    void Append(int c, const T *v, const std::vector<int> &nonzeros);
    // Both: the eta of v's nonzeros among the positions, increasing.
    template <class Positions>
    void AppendAt(int c, const T *v, const Positions &positions);
    // The same from its diagonal entry and its off-diagonal entries
    // (position, value) in increasing position; zeros are left out.
    void Append(int c, const T &diag, const std::vector<std::pair<int, T>> &off);
    void Clear();
    // The newest link at position f, or -1.
    int NewestLink(int f) const {
      return f < static_cast<int>(newestLink.size()) ? newestLink[f] : -1;
    }
    // Ends the eta just appended (replacing column c): its extent and run.
    void Close(int c);
    // v := E_i^-1 v and v := v E_i^-1 for eta i (v over the m positions).
    void ApplyInverse(int i, T *v) const;
    void ApplyInverseT(int i, T *v) const;
    // ApplyInverse on a vector with its nonzeros (see sparselu.h): listed
    // marks the positions at, which receive those the eta writes.
    void ApplyInverse(int i, T *v, std::vector<int> &at, std::vector<unsigned char> &listed) const;
  };

  // Factor data, shared read-only by copies. With a parent, the factors of
  // B0 are the parent's (as it stood when copied, including whether its basis
  // was the identity) and only the update etas are this node's own.
  struct Factors {
    std::shared_ptr<const Factors> parent;
    bool parentIdentity = false;
    EtaFile lower;               // one elimination eta per step
    std::vector<int> pivotRows;  // per step, the row exchanged into place
    EtaFile upper;               // the columns of U
    EtaFile updates;             // one eta per update, oldest first
    // rows: the basis' rows, whose eighth bounds the update etas chained.
    explicit Factors(int rows) { updates.chainLimit = rows / 8; }
    // Back to the state of a new node of the same size, storage kept.
    void Reset() {
      parent.reset();
      parentIdentity = false;
      lower.Clear();
      pivotRows.clear();
      upper.Clear();
      updates.Clear();
      ordered = false;
    }
    // In the fill-reducing order, the factors of B0 (lower, pivotRows and
    // upper are then empty).
    bool ordered = false;
    SparseLU<T> sparse;
  };

  using Scratch = typename SparseLU<T>::Scratch;
  // v := B^-1 v and v := v B^-1 through f.
  static void ApplyInverse(const Factors &f, T *v, Scratch &scratch);
  static void ApplyInverseT(const Factors &f, T *v, Scratch &scratch);
  // out := in, then apply(factors) on out's rows unless the basis is the
  // identity: a solve with no memo.
  void Through(const gVector<T> &in, gVector<T> &out,
               void (*apply)(const Factors &, T *, Scratch &)) const;
  T *StartInPlace(gVector<T> &v, NonzeroList &nz,
                  void (*apply)(const Factors &, T *, Scratch &)) const;
  // The basis columns' nonzeros, column c at [start[c], start[c + 1]),
  // rows as 0-based positions, increasing.
  struct Columns {
    std::vector<std::size_t> start;
    std::vector<int> row;
    std::vector<T> value;
  };
  // A basis matrix with more nonzeros than this share of its entries is
  // eliminated densely, where the sparse rows would only add overhead.
  static constexpr double kDenseShare = 0.05;

  // B0 = the owner's basis matrix, factorised into f (BadPivot if singular).
  void FactorBasis(Factors &f) const;
  void FactorDense(const Columns &columns, Factors &f) const;
  void FactorSparse(const Columns &columns, Factors &f) const;
  void FactorOrdered(const Columns &columns, Factors &f) const;
  void CheckFresh() const;
  bool RefactorDue(std::int64_t k) const;
  // The etas have outgrown the factors (the second half of the rule above).
  bool EtasOutgrowFactors() const;
  std::int64_t StartCount() const;
  // updateColumn = (factors alone)^-1 a_label, whatever the basis says now.
  void ComputeUpdateColumn(int label);
  void CheckBounds(const gVector<T> &v) const;
  // The factors changed otherwise than by appending update etas.
  void NewFactors() { generation++; }

  // One remembered solve: its input, its answer after the first etas
  // update etas of the node of that generation.
  struct Memo {
    std::vector<T> in, out;
    std::uint64_t generation = 0;
    int etas = -1;  // -1: empty
    std::uint64_t used = 0;
  };
  // Solve's answer from a memo when one holds in; false otherwise.
  bool Recall(const T *in, T *out) const;
  void Remember(const T *in, const T *out) const;

  static std::atomic<long> destroyedWithCopies;

  const TableauInterface<T> &owner;
  int minRow, rows;
  std::shared_ptr<Factors> node;
  // A node no longer in use, held by nothing else, kept for Refactor to
  // build into (never shared, never copied with this object).
  std::shared_ptr<Factors> spare;
  gVector<T> updateColumn;
  // Scratch of the fill-reducing factorisation and its solves (sized on
  // first use), and m entries for Solve's input.
  mutable Scratch scratch;
  mutable std::vector<T> work;
  // The basis columns gathered for a factorisation, kept for their capacity.
  mutable Columns basisColumns;
  // Per position, whether SolveInPlace or SolveTInPlace has listed it
  // (all 0 between solves).
  mutable std::vector<unsigned char> listed;
  // Per update eta, whether SolveTInPlace found a nonzero it meets, and
  // those it marked (all 0 between solves).
  mutable std::vector<unsigned char> etaMet;
  mutable std::vector<int> etasMet;
  std::uint64_t generation;
  mutable Memo memos[2];
  mutable std::uint64_t solves;
  int refactorFrequency;
  std::int64_t updateCount;
  std::int64_t operationCount;
  std::size_t baseNonzeros;
  bool refactorOnGrowth;
  // Set by PrepareUpdate: the eta column of the pivot (preparedRow,
  // preparedLabel) for the current factors is in updateColumn, or in the
  // caller's preparedColumn when that is not null.
  bool prepared;
  int preparedRow, preparedLabel;
  const gVector<T> *preparedColumn;
  const std::vector<int> *preparedNonzeros = nullptr;
};

#endif  // PIVOTING_LUDECOMP_H
