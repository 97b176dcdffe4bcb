#ifndef SOLVERS_CLIQUE_H
#define SOLVERS_CLIQUE_H

// Maximal complete bipartite subgraphs (cliques L x R) of a bipartite graph,
// component by component: the convex sets of equilibria that the extreme
// equilibria of a two-person game combine into.
//
// The constructor does everything and prints the result as plain text with
// the C library's formatted output (stdout by default):
//   - edges outside the admitted ranges are reported and skipped;
//   - components are found by merging edge lists (edges join a list at its
//     front; merging keeps the smaller component number, and the numbers
//     printed are consecutive whatever gaps merging left);
//   - within a component, nodes get local indices 0.. in order of first
//     appearance along the component's edge list, at most 700 per side
//     (further nodes are reported and their edges skipped);
//   - the cliques are enumerated by a pivoting search in which every set is
//     a range of one work buffer: at each level the excluded nodes of a
//     side, then its candidates (the nodes joined to every member of the
//     other side of the clique). A clique is printed when no candidate and
//     no excluded node could extend it, so each printed clique is maximal
//     and none is printed twice.
//
// Storage: the incidence matrix (700 x 700 bytes), the name tables and the
// work buffer live on the heap. The work buffer grows before a level writes
// past its end, so no level can overrun it. The search recurses once per
// clique member, so its depth is at most 1400.

#include <cstdio>
#include <vector>

#include "foundation/garray.h"
#include "foundation/gstream.h"

// An edge between left node `left` and right node `right`; `next` links the
// edges of one component (0 ends the list).
struct edge {
  int left = 0;
  int right = 0;
  int next = 0;
};

bool operator==(const edge &x, const edge &y);
bool operator!=(const edge &x, const edge &y);
// "\n( " left " " right " " next " )"
gOutput &operator<<(gOutput &out, const edge &e);

class CliqueEnumerator {
 public:
  // The most nodes of one side a component may have.
  static constexpr int MaxNodes = 700;

  // Enumerates and prints the cliques of the graph. Left nodes must lie in
  // 0..a-1, right nodes in 0..b-1. The edges' next fields are overwritten.
  CliqueEnumerator(gArray<edge> &edges, int a, int b, FILE *out = stdout);
  ~CliqueEnumerator();
  CliqueEnumerator(const CliqueEnumerator &) = delete;
  CliqueEnumerator &operator=(const CliqueEnumerator &) = delete;

 private:
  // The search state of one component; see clique.cc.
  class Search;

  // Assigns components and links their edge lists; returns their count n
  // (numbers 1..n, a cleared first entry marking a number merged away).
  int FindComponents(gArray<edge> &edges);
  void SolveComponents(const gArray<edge> &edges, int n);

  gArray<int> firstEdge;  // per component number, its first edge (0: none)
  int maxLeft, maxRight;  // the bounds a and b
  FILE *out;
};

#endif  // SOLVERS_CLIQUE_H
