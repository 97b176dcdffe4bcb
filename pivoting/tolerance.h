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

// Two ratios a/b and c/d of a double ratio test that fall within the
// tolerance of each other are compared once more from their entries, by
// cross-multiplying in extended precision: they tie only when a d and c b
// agree to within this relative amount, which is far above the round-off
// of the entries and far below any difference the data can make.
constexpr double kRatioTieRelative = 1e-11;

#endif  // PIVOTING_TOLERANCE_H
