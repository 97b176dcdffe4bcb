#ifndef GAMES_LEXICONWALK_H
#define GAMES_LEXICONWALK_H

// The machinery shared by the reduced-form and the agent-form builders: the
// tree in flat preorder arrays, and the payoff table of a derived normal
// form computed in one shared walk.
//
// Flat tree: node i (0-based, preorder) owns the positions i..end[i]-1; its
// children are child[firstChild[i] .. firstChild[i + 1] - 1], in action
// order. Walking "all children here, one child there" is then a matter of
// jumps: after the last node of a subtree the next node in preorder is
// end of that subtree, and a later sibling below a node that takes only
// one child is skipped to the end of that node's subtree.
//
// Derived table. The normal form's players are "choosers": each personal
// set of the tree belongs to one chooser, at one local position, and each
// strategy of the chooser is a vector of one action number per local
// position (0 where the strategy does not reach the set). For the reduced
// form the choosers are the players and the vectors the Lexicon's; for the
// agent form every set is a chooser of its own whose strategy j is action j.
//
// The payoffs of a contingency are those of Efg::Payoff: the outcome of
// every node that play reaches, weighted by the product of the chance
// probabilities on its path (formed from the root down), summed in
// preorder, starting from an exact 0. Instead of one walk per contingency,
// the walk runs once for sets of contingencies: it carries, per chooser, the
// strategies still in the set, and splits the set by action where they
// disagree. Every contingency's sum is the same left-to-right sum of the
// same terms that its own walk forms, so doubles come out bit for bit and
// exact values equal.

#include <vector>

#include "games/efg.h"
#include "games/nfg.h"

struct FlatTree {
  // The subtree of top, in preorder.
  explicit FlatTree(const Node *top);

  int Size() const { return static_cast<int>(node.size()); }
  int NumChildren(int i) const { return firstChild[i + 1] - firstChild[i]; }
  // Position of child k (1-based) of node i.
  int Child(int i, int k) const { return child[firstChild[i] + k - 1]; }

  std::vector<const Node *> node;
  std::vector<int> end;
  std::vector<int> parent;  // -1 at the top
  std::vector<int> firstChild;  // Size() + 1 entries
  std::vector<int> child;
};

struct DerivedTableSpec {
  // Per chooser (0-based): its number of strategies, its number of local
  // positions k, its vectors (strategy s at acts[s * k .. s * k + k - 1]),
  // and the extensive-form player whose payoff it gets.
  std::vector<int> numStrats;
  std::vector<int> numLocal;
  std::vector<std::vector<int>> acts;
  std::vector<int> payoffPlayer;
  // Per flat node: the global position of its set (chooser's base plus
  // local position) for a personal node, -1 for chance and terminal nodes;
  // and per global position, its chooser and local position.
  std::vector<int> nodeSet;
  std::vector<int> setChooser;
  std::vector<int> setLocal;
};

// Fills n, a new game whose players are spec's choosers with their strategy
// counts, with one new outcome per cell, numbered in walk order (the last
// player fastest) and placed without breaking any association, each holding
// the payoffs of its contingency. Throws NfgError when a strategy picks no
// action at a set its contingency reaches (a Lexicon that does not fit the
// tree).
void FillDerivedTable(const FullEfg &e, const FlatTree &tree, const DerivedTableSpec &spec,
                      Nfg &n);

#endif  // GAMES_LEXICONWALK_H
