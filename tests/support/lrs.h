// Readers of the output of lrs and lrsnash (lrslib), the exact oracles of
// the vertex enumeration and of the two-person equilibrium solvers. Each
// runs the tool on an input file the caller has written (support/oracle.h
// and support/bimatrix.h write them) and reads what it prints.

#ifndef TESTS_SUPPORT_LRS_H
#define TESTS_SUPPORT_LRS_H

#include <set>
#include <string>
#include <vector>

#include "foundation/rational.h"

namespace oracle {

// "3", "-3/4": a number as lrs and lrsnash print it.
gRational ParseRational(const std::string &token);

// The vertices lrs lists for the H-representation in ineFile, of n
// coordinates each: the lines "1 x_1 .. x_n" between "begin" and "end",
// each point as its coordinates in lrs's lowest-terms text. Rays and lines
// of another length are passed over.
std::set<std::vector<std::string>> LrsVertices(const std::string &ineFile, int n);

// One extreme equilibrium of a bimatrix game: the two probability vectors.
struct LrsnashEquilibrium {
  std::vector<gRational> x, y;
};

// Every equilibrium lrsnash lists for the m x n game in gameFile. Its
// output gives, for each extreme strategy of player 1 (a line
// "1 x_1 .. x_m payoff"), the matching extreme strategies of player 2 on the
// lines "2 y_1 .. y_n payoff" just before it. A line of either kind of
// another length fails the test and is passed over. When status is given,
// it gets lrsnash's exit status (0 when it ran and succeeded).
std::vector<LrsnashEquilibrium> LrsnashEquilibria(const std::string &gameFile, int m, int n,
                                                  int *status = nullptr);

}  // namespace oracle

#endif  // TESTS_SUPPORT_LRS_H
