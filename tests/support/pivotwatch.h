#ifndef TESTS_SUPPORT_PIVOTWATCH_H
#define TESTS_SUPPORT_PIVOTWATCH_H

// While a CheckEveryPivot lives, every pivot of a double or exact tableau
// (the linear-program, complementarity and vertex-enumeration tableaux
// among them) is followed by the full consistency checks of
// pivoting/tableaucheck.h; a fault fails the test, naming it, once per
// kind of arithmetic. Checks() counts the pivots checked, so that a test can
// see that its pivots did pass through.

#include <gtest/gtest.h>

#include "pivoting/tableau.h"
#include "pivoting/tableaucheck.h"

class CheckEveryPivot {
 public:
  CheckEveryPivot() {
    count = 0;
    reported[0] = reported[1] = false;
    tableaucheck::pivotWatch<double> = Watch<double, 0>;
    tableaucheck::pivotWatch<gRational> = Watch<gRational, 1>;
  }
  ~CheckEveryPivot() {
    tableaucheck::pivotWatch<double> = nullptr;
    tableaucheck::pivotWatch<gRational> = nullptr;
  }
  CheckEveryPivot(const CheckEveryPivot &) = delete;
  CheckEveryPivot &operator=(const CheckEveryPivot &) = delete;

  static long Checks() { return count; }

 private:
  template <class T, int kind>
  static void Watch(Tableau<T> &tableau) {
    ++count;
    if (reported[kind]) return;
    const std::string fault = tableaucheck::TableauFault(tableau);
    if (fault.empty()) return;
    reported[kind] = true;
    ADD_FAILURE() << "after pivot " << tableau.NumPivots() << " of a "
                  << (kind == 0 ? "double" : "exact") << " tableau: " << fault;
  }

  static inline long count = 0;
  static inline bool reported[2] = {false, false};
};

#endif  // TESTS_SUPPORT_PIVOTWATCH_H
