#ifndef GAMES_EFGUTIL_H
#define GAMES_EFGUTIL_H

// Free utilities over an extensive-form tree: node lists, subgame lists,
// the action leading to a node, the perfect-recall test, and the copy of a
// game restricted to a support. Functions that fill a list empty it first.
// None recurses over the tree.

#include "foundation/glist.h"
#include "games/efg.h"
#include "games/efsupport.h"

// Every node, in preorder.
void Nodes(const Efg &efg, gList<Node *> &list);
// n and every node below it, in preorder.
void SubtreeNodes(const Efg &efg, const Node *n, gList<Node *> &list);
// Every marked subgame root, children before parents (children left to
// right).
void MarkedSubgames(const Efg &efg, gList<Node *> &list);
// Every node that roots a legal subgame, in the same order.
void Subgames(const Efg &efg, gList<Node *> &list);
// Whether Subgames finds more than one node.
bool HasSubgames(const Efg &efg);
// The nearest marked subgame roots strictly below n, left to right.
void ChildSubgames(const Efg &efg, const Node *n, gList<Node *> &list);
// The action of the parent's set leading to n; null at the root.
Action *PriorAction(const Efg &efg, const Node *n);

// The perfect-recall test. On false, s1 and s2 hold the first offending
// pair (p, q) of one player's sets: p's members lead to q's members through
// different actions, some of q's members lie below p and some not, or p
// precedes itself; on true they are unchanged.
bool IsPerfectRecall(const Efg &efg, Infoset *&s1, Infoset *&s2);
bool IsPerfectRecall(const Efg &efg);

// Whether every play pays the same total: the payoffs of the outcomes on
// the path from the root to each terminal node, summed over players (a node
// without an outcome adds 0). Efg::IsConstSum looks at the outcomes alone,
// which an outcome left off some play, or two outcomes on one play, fool.
bool IsConstSumOverPlays(const Efg &efg);

// A new game the caller owns: a copy of efg in which every personal action
// outside sup is deleted (a set none of whose actions is in sup keeps its
// first). efg must be a FullEfg, the only kind of game there is.
FullEfg *CompressEfg(const Efg &efg, const EFSupport &sup);

// Whether a legal subgame is rooted strictly below n.
bool HasProperSubgame(const Efg &efg, const Node *n);
// Whether the marked subgames are exactly the legal ones.
bool AllSubgamesMarked(const Efg &efg);
int NumNodes(const Efg &efg);
// Every payoff of every outcome set to a pseudo-random double in [0, 1].
void RandomEfg(FullEfg &efg);

#endif  // GAMES_EFGUTIL_H
