#ifndef TESTS_SUPPORT_PIVOTSEQUENCE_H
#define TESTS_SUPPORT_PIVOTSEQUENCE_H

// While a PivotSequence lives, every pivot of a double tableau adds the
// whole basis it leads to (the label of every row, in row order) to a bit
// hash, so that a test can pin a run's sequence of bases apart from the
// values computed along it: two runs hash alike only if they pivot the
// same labels into the same rows in the same order. Holds the double
// tableaux' pivot watch, so it does not combine with CheckEveryPivot.

#include <cstdint>

#include "pivoting/tableau.h"
#include "pivoting/tableaucheck.h"
#include "support/bithash.h"

namespace testsupport {

class PivotSequence {
 public:
  PivotSequence() {
    hash = BitHash();
    pivots = 0;
    tableaucheck::pivotWatch<double> = Watch;
  }
  ~PivotSequence() { tableaucheck::pivotWatch<double> = nullptr; }
  PivotSequence(const PivotSequence &) = delete;
  PivotSequence &operator=(const PivotSequence &) = delete;

  static std::uint64_t Hash() { return hash.h; }
  static long Pivots() { return pivots; }

 private:
  static void Watch(Tableau<double> &tableau) {
    ++pivots;
    for (int r = tableau.MinRow(); r <= tableau.MaxRow(); r++)
      hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(tableau.Label(r))));
  }

  static inline BitHash hash;
  static inline long pivots = 0;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_PIVOTSEQUENCE_H
