#ifndef GAMES_EFSUPPORT_H
#define GAMES_EFSUPPORT_H

// Extensive-form supports: for every information set of every personal
// player, the actions that stay in play. Chance actions are never removed:
// every question about a chance set answers with all its actions.
//
// Invariants:
//  - each set's support actions are distinct actions of that set, kept in
//    increasing action number (so a position in the list is what profiles
//    and iterators count in);
//  - a support refers to its game and does not own it; it is valid only
//    while the game's structure is unchanged;
//  - EFSupportWithActiveInfo: after every public operation a non-terminal
//    node is active exactly when every action on the path from the root to
//    it is in the support (chance actions always are), and a set is active
//    exactly when one of its members is.
//
// Reachability: a node is reachable when it is the root, or its parent is
// reachable and the action leading to it is in the support.

#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/glist.h"
#include "foundation/gpvector.h"
#include "foundation/gtext.h"
#include "games/efg.h"

// The support actions of one information set.
class EFActionArray {
 public:
  EFActionArray() = default;
  explicit EFActionArray(const gArray<Action *> &all);
  virtual ~EFActionArray() = default;

  int Length() const { return acts.Length(); }
  const gArray<Action *> &Actions() const { return acts; }
  // The position of a (0 when absent).
  int Find(const Action *a) const;
  // Adds a in action-number order; returns its position (also when it was
  // there already).
  int Add(Action *a);
  // True when a was there.
  bool Remove(const Action *a);
  bool operator==(const EFActionArray &b) const { return acts == b.acts; }

 private:
  gBlock<Action *> acts;
};

// One player's support actions, an array per information set.
class EFActionSet {
 public:
  // Every set of p with all its actions.
  explicit EFActionSet(EFPlayer *p);
  EFActionSet(const EFActionSet &s);
  EFActionSet &operator=(const EFActionSet &) = delete;
  virtual ~EFActionSet();

  EFPlayer *GetPlayer() const { return player; }
  int NumInfosets() const { return infosets.Length(); }
  // The array of set number iset (BadIndex outside 1..NumInfosets()).
  EFActionArray &Set(int iset) { return *infosets[iset]; }
  const EFActionArray &Set(int iset) const { return *infosets[iset]; }
  // Whether there is an array for iset holding at least one action.
  bool HasActiveActionAt(int iset) const;
  bool operator==(const EFActionSet &s) const;

 private:
  // numSets empty slots.
  EFActionSet(EFPlayer *p, int numSets);

  EFPlayer *player;
  gArray<EFActionArray *> infosets;
};

class EFSupport {
 public:
  // Every action of every personal set; the name is empty.
  explicit EFSupport(const Efg &e);
  EFSupport(const EFSupport &s);
  virtual ~EFSupport();

  // Nothing when s is this support or belongs to another game; otherwise
  // the name and the actions of s.
  EFSupport &operator=(const EFSupport &s);
  // Same actions everywhere; names are not compared.
  bool operator==(const EFSupport &s) const;
  // Whether it holds every action of every personal set of its game as the
  // game is now, as EFSupport(Game()) would.
  bool HasEveryAction() const;
  bool operator!=(const EFSupport &s) const { return !(*this == s); }

  const gText &GetName() const { return name; }
  void SetName(const gText &s) { name = s; }
  const Efg &Game() const { return *befg; }

  int NumActions(int pl, int iset) const;
  // All actions at a chance set.
  int NumActions(const Infoset *s) const;
  gPVector<int> NumActions() const;
  // The support actions of a set; the array may be shared with copies of
  // this support, so it reflects this one only until it next changes.
  const gArray<Action *> &Actions(int pl, int iset) const;
  // A chance set's own actions.
  const gArray<Action *> &Actions(const Infoset *s) const;
  // The position of a among its set's support actions, 0 when absent. An
  // action of another game throws Efg::Exception; a chance action throws
  // gArray's BadIndex.
  int ActionNumber(const Action *a) const;
  int ActionNumber(int pl, int iset, const Action *a) const;
  // False for an action of another game, true at chance sets.
  bool Contains(const Action *a) const;
  bool Contains(int pl, int iset, int act) const;
  // For a personal set: it has at least one support action.
  bool HasActiveActionAt(const Infoset *s) const;

  virtual void AddAction(const Action *a);
  // True when a was in the support.
  virtual bool RemoveAction(const Action *a);

  bool IsReachable(const Infoset *s) const;
  // The player's reachable sets, in set-number order.
  gList<Infoset *> ReachableInfosets(const EFPlayer *p) const;
  // 1 plus the support actions at the player's reachable sets; 1 for a
  // number outside 1..NumPlayers.
  int NumSequences(int pl) const;
  int TotalNumSequences() const;
  // The non-terminal nodes below n (n excluded) reached through support
  // actions, in preorder.
  gList<Node *> ReachableNonterminalNodes(const Node *n) const;
  // The child of n along a, when non-terminal, and its reachable
  // non-terminal nodes.
  gList<Node *> ReachableNonterminalNodes(const Node *n, const Action *a) const;
  // The sets of ReachableNonterminalNodes(n, a), each at its first
  // occurrence.
  gList<Infoset *> ReachableInfosets(const Node *n, const Action *a) const;

  // The text form: quoted names, each followed by " { ", nested as
  // support, players, sets; each support action as its quoted name and a
  // blank; "} " closing every level.
  void Dump(gOutput &out) const;

 protected:
  // Whether n is reachable (walks up to the root).
  bool IsReachable(const Node *n) const;
  // Appends to out the non-terminal nodes below n, in preorder.
  void AppendReachableBelow(const Node *n, gList<Node *> &out) const;

  // Unnamed, numPlayers empty slots.
  EFSupport(const Efg *e, int numPlayers);
  // Player pl's actions (gArray<EFActionSet *>::BadIndex outside
  // 1..players); OwnSet to change them, which first makes this support a
  // copy of its own when another one still shares them.
  const EFActionSet &PlayerSet(int pl) const;
  EFActionSet &OwnSet(int pl);
  int NumPlayerSets() const { return static_cast<int>(sets.size()); }

  gText name;
  const Efg *befg;
  // Copies share each player's actions until one of them changes its own
  // (profiles and solutions copy their supports far more often than they
  // edit them). Player pl is at pl - 1.
  std::vector<std::shared_ptr<EFActionSet>> sets;
};

gOutput &operator<<(gOutput &out, const EFSupport &s);

class EFSupportWithActiveInfo : public EFSupport {
 public:
  explicit EFSupportWithActiveInfo(const EFSupport &s);
  EFSupportWithActiveInfo(const EFSupportWithActiveInfo &s) = default;
  ~EFSupportWithActiveInfo() override = default;

  void AddAction(const Action *a) override;
  bool RemoveAction(const Action *a) override;
  // As RemoveAction; appends to list each set that became inactive, in the
  // order it happened.
  bool RemoveActionReturningDeletedInfosets(const Action *a, gList<Infoset *> &list);

  // The active members of s, in member order.
  gList<const Node *> ReachableNodesInInfoset(const Infoset *s) const;
  bool InfosetIsActive(int pl, int iset) const;
  bool InfosetIsActive(const Infoset *s) const;
  bool NodeIsActive(const Node *n) const;
  // False when an active personal set has no support action.
  bool HasActiveActionsAtActiveInfosets() const;
  // Also false when an inactive personal set still has a support action.
  bool HasActiveActionsAtActiveInfosetsAndNoOthers() const;

 private:
  void Activate(const Node *n);
  void Deactivate(const Node *n, gList<Infoset *> *deactivated);
  char &SetFlag(const Infoset *s);
  char &NodeFlag(const Node *n);

  // Flags per player (0 is chance) and set number; per player, set and
  // member position. Positions of the members are looked up once.
  std::vector<std::vector<char>> setActive;
  std::vector<std::vector<std::vector<char>>> nodeActive;
  std::unordered_map<const Node *, int> memberPosition;
};

#endif  // GAMES_EFSUPPORT_H
