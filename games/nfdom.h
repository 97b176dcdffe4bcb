#ifndef GAMES_NFDOM_H
#define GAMES_NFDOM_H

// Strategy dominance in normal-form games, over the contingencies of a
// support: by another pure strategy (nfdom.cc) or by a mixture of the
// player's other support strategies (nfdommix.cc, one linear program per
// strategy).
//
// u(s, c) is the payoff, to the player of s, of s against a contingency c
// of the other players' support strategies (an empty cell pays 0).
// Elimination is one round: every test of a round is made against the
// support the round started from (S); only the target support (T) loses
// strategies. Long loops poll the status object, whose interrupt passes out
// as gSignalBreak, and report progress (player pl of N covers the fraction
// (pl - 1) / N to pl / N).
//
// Traces: the pure trace names strategies by their number in the game, the
// mixed traces by their support number.

#include "foundation/garray.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "games/nfg.h"
#include "games/nfsupport.h"

// Whether s dominates t (strategies of one player) over S: strong, s is
// better against every contingency; weak, never worse and once better.
bool Dominates(const NFSupport &S, Strategy *s, Strategy *t, bool strong);
// Whether another support strategy of s's player dominates s.
bool IsDominated(const NFSupport &S, Strategy *s, bool strong);
// Removes from T player pl's strategies that a pure strategy dominates
// over S; true when it removed any.
bool ComputeDominated(const NFSupport &S, NFSupport &T, int pl, bool strong,
                      gOutput &tracefile, gStatus &status);
// A new support (the caller's) equal to S less the dominated strategies of
// the listed players, or null when nothing is dominated.
NFSupport *UnDominated(const NFSupport &S, bool strong, const gArray<int> &players,
                       gOutput &tracefile, gStatus &status);

// The same for dominance by mixtures, exactly (precision 1) or in doubles
// (precision 0); any other precision removes nothing (null).
NFSupport *UnDominatedMixed(const NFSupport &S, bool strong, int precision,
                            const gArray<int> &players, gOutput &tracefile, gStatus &status);
// Player pl's part of UnDominatedMixed in arithmetic T (double or
// gRational); true when it removed any strategy from R.
template <class T>
bool ComputeMixedDominated(const NFSupport &S, NFSupport &R, int pl, bool strong,
                           gOutput &tracefile, gStatus &status);
// Whether a mixture of the other support strategies of s's player
// dominates s; precision 1 exact, 0 double, anything else false.
bool IsDominatedMixed(const NFSupport &S, Strategy *s, bool strong, int precision,
                      gOutput &tracefile);
// The test of IsDominatedMixed in arithmetic T; s must be in S.
template <class T>
bool IsMixedDominated(const NFSupport &S, Strategy *s, bool strong, gOutput &tracefile);

#endif  // GAMES_NFDOM_H
