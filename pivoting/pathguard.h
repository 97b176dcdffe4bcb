#ifndef PIVOTING_PATHGUARD_H
#define PIVOTING_PATHGUARD_H

// A watch over a complementary pivoting path that stops it when it comes
// back to a basis it has already passed through.
//
// With nondegenerate data, or with exit rules that break every tie, a
// complementary path never meets the same basis twice; a tie that the rules
// leave open (or rounding in floating-point ties) could make it circle for
// ever. The guard keeps, per pivot, a 64-bit hash of the set of basic
// labels, updated in O(1) (the exclusive or of one fixed key per label), and
// a log of the pivots. A repeated hash is confirmed exactly from the log
// before it counts, so a hash collision never stops a sound path.
//
// The basis is the set of basic labels: the exit rules read only the values
// attached to labels, never the row a label happens to sit in, so a path
// that meets the same set again goes on exactly as before.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/gtext.h"

class PathGuard {
 public:
  class Cycle : public gException {
   public:
    gText Message() const override {
      return "Complementary path returned to a basis it had already visited";
    }
  };

  // Starts the watch at the path's first basis.
  PathGuard();

  // Records the pivot that brought `entering` into the basis and took
  // `leaving` out of it. Throws Cycle when the new basis is one the path
  // has held before (the start included).
  void Pivoted(int entering, int leaving);

 private:
  static std::uint64_t Key(int label);
  // Whether the bases after pivots `earlier` and `later` (0 = the start) hold
  // the same labels: every label entered as often as it left in between.
  bool SameBasis(int earlier, int later) const;

  std::uint64_t hash;
  std::vector<std::pair<int, int>> pivots;  // (entering, leaving), in order
  // Hash of the basis -> the last pivot count at which it was seen.
  std::unordered_map<std::uint64_t, int> seen;
};

#endif  // PIVOTING_PATHGUARD_H
