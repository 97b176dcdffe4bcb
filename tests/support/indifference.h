#ifndef TESTS_SUPPORT_INDIFFERENCE_H
#define TESTS_SUPPORT_INDIFFERENCE_H

// The indifference equations of a normal-form support, written out as
// plain term tables and solved by phc: the oracle of the polynomial
// enumeration (root by root) and, through the Nash filter, of every solver
// that claims an equilibrium of a game with three or more players.
//
// Unknowns, as the enumeration numbers them: player i with n_i support
// strategies gets the unknowns x_(o_i + 1) .. x_(o_i + n_i - 1) for the
// probabilities of its first n_i - 1 support strategies, o_i the count of
// the players before it; its last support strategy has 1 minus their sum.
// Player i's equation j (j < n_i) says that its support strategies j and
// j + 1 earn the same against the others' mixture. A root is kept when it
// lies in [0, 1]^n and leaves every last probability nonnegative.

#include <vector>

#include "games/nfsupport.h"
#include "support/phc.h"

namespace indifference {

// The number of unknowns of the support's system.
int NumUnknowns(const NFSupport &support);

// The support's equations, players in order, each player's in j order,
// with exactly cancelled terms dropped.
rootfind::System IndifferenceSystem(const NFSupport &support);

// The probabilities that a root gives every strategy of the whole game
// (0 off the support), player by player, as in a mixed profile's vector.
std::vector<double> ProfileOf(const NFSupport &support, const rootfind::Point &root);

// The largest gain any player has from a pure strategy of the whole game
// over its payoff at `probs` (laid out as ProfileOf gives them).
double MaxRegret(const Nfg &game, const std::vector<double> &probs);

struct SupportRoots {
  // phc ran and was read, or was not needed (no unknowns, an equation that
  // is a nonzero constant, or a degenerate system).
  bool ran = false;
  // An equation vanishes identically, or an unknown appears in none: the
  // roots are not isolated and are not listed.
  bool degenerate = false;
  bool calledPhc = false;  // phc was run on the system
  int failures = 0;        // paths phc reports as failed
  std::vector<rootfind::Point> roots;
};

// The support's roots: the empty root when there are no unknowns, none
// when an equation is a nonzero constant, otherwise phc's real roots in
// the box that satisfy every equation to within 1e-7 of its scale (phc
// also returns points of inconsistent systems) and the sign conditions,
// each listed once (roots within 1e-6 of each other are one root).
SupportRoots PhcSupportRoots(const NFSupport &support);

// Whether two points are within tol of each other in every coordinate.
bool Near(const std::vector<double> &a, const std::vector<double> &b, double tol);

}  // namespace indifference

#endif  // TESTS_SUPPORT_INDIFFERENCE_H
