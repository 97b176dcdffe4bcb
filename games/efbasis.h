#ifndef GAMES_EFBASIS_H
#define GAMES_EFBASIS_H

// Extensive-form bases: a support together with chosen member nodes of
// every personal information set.
//
// Invariants: the chosen nodes of a set are members of it, in no
// particular order, and may repeat (AddNode appends). Terminal nodes are
// never chosen: NodeNumber gives 0 for them, AddNode ignores them and
// RemoveNode answers false.
//
// The consistency test builds, over the actions the basis leaves out (x)
// and the member nodes its actions cannot reach (y), the program
//   (1) x_a >= 1                          for each action a left out;
//   (2) y_n = sum of x_a over the actions a with a variable on the path
//       from the root to n                for each node n with a variable;
//   (3) y_i = y_j                         for chosen members i < j of a set
//       (only the variables that exist);
//   (4) y_other - y_chosen >= 1           for members of which one is chosen;
// and minimises the sum of the x; it is consistent when the program is
// feasible with every x positive.

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/gpvector.h"
#include "games/efsupport.h"

// The chosen nodes of one information set.
class EFNodeArrays {
 public:
  EFNodeArrays() = default;
  explicit EFNodeArrays(const gArray<Node *> &all);
  virtual ~EFNodeArrays() = default;

  gBlock<Node *> nodes;
};

// One player's chosen nodes, an array per information set.
class EFNodeSet {
 public:
  explicit EFNodeSet(EFPlayer *p);
  EFNodeSet(const EFNodeSet &s);
  EFNodeSet &operator=(const EFNodeSet &) = delete;
  virtual ~EFNodeSet();

  EFPlayer *GetPlayer() const { return player; }
  int NumInfosets() const { return infosets.Length(); }
  EFNodeArrays &Set(int iset) { return *infosets[iset]; }
  const EFNodeArrays &Set(int iset) const { return *infosets[iset]; }
  bool operator==(const EFNodeSet &s) const;

 private:
  EFPlayer *player;
  gArray<EFNodeArrays *> infosets;
};

class EFBasis : public EFSupport {
 public:
  // Every action, and every member of every personal set in member order.
  explicit EFBasis(const Efg &e);
  EFBasis(const EFBasis &b);
  EFBasis &operator=(const EFBasis &) = delete;
  ~EFBasis() override;

  // The support parts and then the chosen nodes, set by set, in order.
  bool operator==(const EFBasis &b) const;
  bool operator!=(const EFBasis &b) const { return !(*this == b); }

  int NumNodes(int pl, int iset) const;
  gPVector<int> NumNodes() const;
  const gArray<Node *> &Nodes(int pl, int iset) const;
  // The first position of n among its set's chosen nodes; 0 when n is not
  // chosen, is terminal or belongs to another game.
  int NodeNumber(const Node *n) const;
  // Appends n to its set's chosen nodes; nothing for a terminal node. A
  // chance node throws gArray's BadIndex.
  void AddNode(const Node *n);
  // Removes the first occurrence of n; true when it was there.
  bool RemoveNode(const Node *n);

  // The consistency test (see above), solved in double precision and
  // polling GameStatus(); writes "\nLP not well formed" or "\nLP not
  // bounded" to gout when the solver says so. When consistent and given a
  // stream for it, writes the "\nacts: " and "\nnodes: " lines of the
  // solution there (the optimal values of the action and node variables,
  // truncated; 0 where there is no variable).
  bool IsConsistent(gOutput *solution = nullptr) const;

  // "\nActions: ", the support's text, "\nNodes:   ", then the chosen
  // nodes nested as players and sets, quoted names, "} " closing levels.
  void Dump(gOutput &out) const;

 private:
  gArray<EFNodeSet *> nodes;
};

gOutput &operator<<(gOutput &out, const EFBasis &b);

#endif  // GAMES_EFBASIS_H
