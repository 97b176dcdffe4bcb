#ifndef PIVOTING_TOLERANCE_H
#define PIVOTING_TOLERANCE_H

// The tolerances of the pivoting code in double arithmetic, in one place.
// Each is 10^-digits, set by Epsilon(e, digits) (foundation/gmisc.h), which
// gives 0 in exact arithmetic, so exact tableaux and solvers compare
// exactly.
//
// eps1, the coarse one (1e-5): a reduced cost must exceed it to enter a
// linear program's basis, phase 1 counts as feasible within it, and the
// complementary tableau's largest-ratio rule treats ratios within it as
// ties.
// eps2, the fine one (1e-8): entries within it of 0 count as zero (the
// candidates of a ratio test, the signs of the tableau's tests), and steps
// of a ratio test within it of each other tie.
constexpr int kCoarseToleranceDigits = 5;
constexpr int kFineToleranceDigits = 8;

#endif  // PIVOTING_TOLERANCE_H
