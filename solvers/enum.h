#ifndef SOLVERS_ENUM_H
#define SOLVERS_ENUM_H

// Pure-strategy enumeration: every pure profile of a support is tested for
// a profitable unilateral deviation, and the profiles without one are the
// pure Nash equilibria.
//
// Contingencies are visited as NfgContIter visits them (every player on
// its first support strategy, then like an odometer with the last player
// fastest). A contingency is rejected when some player has a support
// strategy paying strictly more (gNumber `>`: exact payoffs compare
// exactly, any other pair as doubles without tolerance); an equal payoff
// rejects nothing, so ties are equilibria. Solutions come out in visiting
// order.
//
// Once per contingency the status object is polled and the progress set to
// count / total, count running from 1, so the last poll reports 1.

#include "foundation/gtext.h"
#include "foundation/glist.h"
#include "foundation/gstatus.h"
#include "games/behavsol.h"
#include "games/efsupport.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "games/nfsupport.h"

// The most pure behaviour profiles RunEFEnumPure walks through: the limit
// of a normal-form table, which the reduced normal form of the same tree
// (EnumPureSolve with asNfg) is held to as well. Every profile is
// evaluated, and every one may be kept (profiles that differ only at
// unreached sets are all equilibria), so a larger walk would exhaust time
// and memory long before it ended.
constexpr int EFEnumPureMaxProfiles = NfgMaxCells;

// The refusal of a tree with more than EFEnumPureMaxProfiles pure profiles.
class EFEnumPureTooLarge : public gException {
 public:
  ~EFEnumPureTooLarge() override;
  gText Message() const override;
};

// Appends to `solutions` (which callers pass empty) the pure equilibria of
// the support, each an exact 0/1 profile over the whole game with creator
// EnumPure. stopAfter 0 is no limit; k > 0 ends the walk once the list
// holds k solutions. gSignalBreak from the poll passes through, leaving
// what was appended. A game with a non-finite payoff is refused
// (NonFinitePayoff) before anything is appended.
void RunEnumPure(const NFSupport &support, int stopAfter, gStatus &status,
                 gList<MixedSolution> &solutions);

// The same on the tree of an extensive-form support, over pure behaviour
// profiles (EfgContIter order: the last player's last reachable set
// fastest). A profile is rejected when some player gains, strictly, by a
// support action at one of its sets that the profile reaches with positive
// probability (chance weighted); sets reached with probability 0 are never
// tested, so profiles that differ only there all count. Each solution is
// an exact 0/1 profile over every action of the game with creator
// EnumPure[EFG]; stopAfter, polls, progress and interrupts as above.
// The profiles to visit are counted first: beyond EFEnumPureMaxProfiles
// the tree is refused (EFEnumPureTooLarge) before anything is built, as a
// normal form beyond NfgMaxCells is.
void RunEFEnumPure(const EFSupport &support, gList<BehavSolution> &solutions, int stopAfter,
                   gStatus &status);

#endif  // SOLVERS_ENUM_H
