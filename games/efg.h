#ifndef GAMES_EFG_H
#define GAMES_EFG_H

// The extensive-form game: a tree of nodes, personal players and the chance
// player, information sets with their actions, and outcomes carrying one
// payoff per personal player. `FullEfg` owns all of it; the rest of the
// system reads it through the interface `Efg`.
//
// Invariants, kept by every operation of FullEfg (edits included):
//  - a node has an information set exactly when it has children, and then
//    child i is reached by action i of that set; every member of a set has
//    as many children as the set has actions (at least one);
//  - an action's number is its position in its set; a player's number is
//    its position in the game (chance is 0); an outcome's number is its
//    position in the outcome list;
//  - every member of a set lies in one marked subgame (the same subgame
//    root); the root of the game is always a marked subgame root;
//  - after a sorting pass (which runs after every structural edit while the
//    sort flag is on) each player's non-empty sets come first, numbered
//    1..m in the preorder of their first member, the empty ones follow,
//    numbered by position; member lists are in preorder; nodes are numbered
//    1.. in preorder;
//  - the revision counter moves at every edit; the structure counter moves
//    at every edit of the tree, the sets, the actions or the players (not
//    of titles, names, outcomes, payoffs or chance probabilities), so that
//    data indexed by node, set and action numbers can tell it went stale.
//
// No walk over the tree recurses on the machine stack: trees read from
// files may be hundreds of thousands of nodes deep.

#include <memory>
#include <vector>

#include "foundation/gblock.h"
#include "foundation/glist.h"
#include "foundation/gnumber.h"
#include "foundation/gpvector.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"

class Lexicon;
class Nfg;
class EFSupport;

class Efg;
class FullEfg;
class EFPlayer;
class Infoset;
class Action;
class Node;
class EFOutcome;

class EFPlayer {
  friend class FullEfg;

 public:
  EFPlayer(const EFPlayer &) = delete;
  EFPlayer &operator=(const EFPlayer &) = delete;

  // 0 for chance, 1..n for the personal players.
  int GetNumber() const { return number; }
  bool IsChance() const { return number == 0; }
  const gText &GetName() const { return name; }
  void SetName(const gText &s) { name = s; }
  FullEfg *GetGame() const { return game; }
  int NumInfosets() const { return infosets.Length(); }
  // The player's sets in the order the sorting pass keeps.
  const gArray<Infoset *> &Infosets() const { return infosets; }
  Infoset *GetInfoset(int i) const { return infosets[i]; }

 private:
  EFPlayer(FullEfg *g, int n) : number(n), game(g) {}
  // Destroys the player's sets, first to last.
  ~EFPlayer();

  int number;
  gText name;
  FullEfg *game;
  gBlock<Infoset *> infosets;
};

class Action {
  friend class Infoset;
  friend class FullEfg;

 public:
  Action(const Action &) = delete;
  Action &operator=(const Action &) = delete;

  int GetNumber() const { return number; }
  const gText &GetName() const { return name; }
  void SetName(const gText &s) { name = s; }
  Infoset *BelongsTo() const { return infoset; }

 private:
  Action(int n, Infoset *s) : number(n), infoset(s) {}
  ~Action();

  int number;
  gText name;
  Infoset *infoset;
};

class Infoset {
  friend class FullEfg;
  friend class EFPlayer;
  friend class Node;

 public:
  Infoset(const Infoset &) = delete;
  Infoset &operator=(const Infoset &) = delete;

  FullEfg *GetGame() const { return game; }
  int GetNumber() const { return number; }
  const gText &GetName() const { return name; }
  void SetName(const gText &s) { name = s; }
  EFPlayer *GetPlayer() const { return player; }
  bool IsChanceInfoset() const { return player->IsChance(); }

  int NumActions() const { return actions.Length(); }
  const gArray<Action *> &Actions() const { return actions; }
  Action *GetAction(int i) const { return actions[i]; }
  int NumMembers() const { return members.Length(); }
  const gArray<Node *> &Members() const { return members; }
  Node *GetMember(int i) const { return members[i]; }

  // New lists the caller owns: the actions in order, the members in order.
  gList<Action *> *ActionList() const;
  gList<const Node *> *MemberList() const;

  // "{ ", each action's name escaped and quoted, followed by a blank, "}";
  // a chance set writes each action's probability and a blank after its
  // name.
  virtual void PrintActions(gOutput &out) const;

  // Scratch fields of the reduced-strategy enumeration: nothing else reads
  // them, and they hold no meaning between enumerations.
  int enumFlag = 0;
  int enumAction = 0;

 protected:
  // A set of player p numbered n with k unnamed actions.
  Infoset(FullEfg *g, int n, EFPlayer *p, int k);
  // The same with no action yet.
  Infoset(FullEfg *g, int n, EFPlayer *p);
  virtual ~Infoset();

  // Inserts an unnamed action at position where (1..k+1), renumbering the
  // actions after it; returns it.
  virtual Action *InsertAction(int where);
  // Removes and destroys the action at position which, renumbering.
  virtual void RemoveAction(int which);

 private:
  FullEfg *game;
  int number;
  gText name;
  EFPlayer *player;
  gBlock<Action *> actions;
  gBlock<Node *> members;
  // Stamp of the last legal-subgame test that looked at this set.
  unsigned legalStamp = 0;
};

class ChanceInfoset : public Infoset {
  friend class FullEfg;

 public:
  // One probability per action; exact 1/k for a new set.
  const gArray<gNumber> &ChanceProbs() const { return probs; }
  const gNumber &GetChanceProb(int act) const { return probs[act]; }
  void PrintActions(gOutput &out) const override;

 protected:
  ChanceInfoset(FullEfg *g, int n, EFPlayer *p, int k);
  ~ChanceInfoset() override = default;

  // The new action's probability is exact 0.
  Action *InsertAction(int where) override;
  void RemoveAction(int which) override;

 private:
  gBlock<gNumber> probs;
};

class Node {
  friend class FullEfg;

 public:
  Node(const Node &) = delete;
  Node &operator=(const Node &) = delete;

  // The preorder number from 1 given by the last sorting pass (0 for a node
  // made since).
  int GetNumber() const { return number; }
  FullEfg *GetGame() const { return game; }
  const gText &GetName() const { return name; }
  void SetName(const gText &s) { name = s; }
  // Null exactly for a terminal node.
  Infoset *GetInfoset() const { return infoset; }
  EFPlayer *GetPlayer() const { return infoset ? infoset->GetPlayer() : nullptr; }
  Node *GetParent() const { return parent; }
  EFOutcome *GetOutcome() const { return outcome; }
  // Attaches an outcome of the same game (or none); not an edit.
  void SetOutcome(EFOutcome *o) { outcome = o; }

  int NumChildren() const { return children.Length(); }
  bool IsTerminal() const { return children.Length() == 0; }
  bool IsNonterminal() const { return children.Length() > 0; }
  const gArray<Node *> &Children() const { return children; }
  Node *GetChild(int i) const { return children[i]; }

  // The parent's child after (before) this one; null at the last (first)
  // child and at the root.
  Node *NextSibling() const;
  Node *PriorSibling() const;
  // The action of the parent's set leading here; throws Efg::Exception at
  // the root, and when the parent's set has no such action.
  Action *GetAction() const;
  // Position in the member list of this node's set; throws Efg::Exception
  // when the node is in no set's list (a terminal node).
  int NumberInInfoset() const;
  // Root of the innermost marked subgame holding the node; the node itself
  // when it is a marked subgame root.
  Node *GetSubgameRoot() const { return subgameRoot; }

  // Scratch link of the reduced-strategy enumeration.
  Node *enumLink = nullptr;

 private:
  // The subgame root is inherited from the parent; a node without parent is
  // its own.
  Node(FullEfg *g, Node *par);
  // Children are not touched: FullEfg::DestroySubtree destroys trees
  // without recursion.
  ~Node();

  bool mark = false;  // scratch of Reveal
  int number = 0;
  FullEfg *game;
  gText name;
  Infoset *infoset = nullptr;
  Node *parent;
  EFOutcome *outcome = nullptr;
  gBlock<Node *> children;
  // Stamp of the last legal-subgame test whose subtree held this node.
  unsigned subgameTag = 0;
  Node *subgameRoot;
};

class EFOutcome {
  friend class FullEfg;

 public:
  EFOutcome(const EFOutcome &) = delete;
  EFOutcome &operator=(const EFOutcome &) = delete;

  int GetNumber() const { return number; }
  const gText &GetName() const { return name; }
  void SetName(const gText &s) { name = s; }
  FullEfg *GetGame() const { return game; }
  // One payoff per personal player, indexed by player number.
  const gArray<gNumber> &Payoffs() const { return payoffs; }
  // The double cache of the payoffs, valid after RefreshDoublePayoffs.
  const gArray<double> &DoublePayoffs() const { return doublePayoffs; }

 private:
  EFOutcome(FullEfg *g, int n, int players);
  ~EFOutcome();

  int number;
  gText name;
  FullEfg *game;
  gBlock<gNumber> payoffs;
  gBlock<double> doublePayoffs;
};

// The interface through which the system reads extensive forms.
class Efg {
 public:
  class Exception : public gException {
   public:
    ~Exception() override;
    gText Message() const override;  // "Efg error"
  };

  virtual ~Efg();

  virtual const gText &GetTitle() const = 0;
  virtual int RevisionNumber() const = 0;
  virtual int NumPlayers() const = 0;
  virtual const gArray<EFPlayer *> &Players() const = 0;
  virtual EFPlayer *Chance() const = 0;
  // Actions summed over the personal players' sets.
  virtual int BehavProfileLength() const = 0;
  virtual int TotalNumInfosets() const = 0;
  virtual gArray<int> NumInfosets() const = 0;
  virtual int NumPlayerInfosets() const = 0;
  virtual int NumChanceInfosets() const = 0;
  // (pl, iset): the number of actions of that personal set.
  virtual gPVector<int> NumActions() const = 0;
  virtual int NumPlayerActions() const = 0;
  virtual int NumChanceActions() const = 0;
  // (pl, iset): the number of members of that personal set.
  virtual gPVector<int> NumMembers() const = 0;
  // The probability of action act at a chance set; exact 0 at a personal
  // one (an act outside a chance set's actions throws gArray's BadIndex).
  virtual gNumber ChanceProb(const Infoset *s, int act) const = 0;
  virtual gNumber ChanceProb(const Action *a) const = 0;

  virtual Node *RootNode() const = 0;
  // IsPredecessor(from, n).
  virtual bool IsSuccessor(const Node *n, const Node *from) const = 0;
  // True when n is of or one of its ancestors.
  virtual bool IsPredecessor(const Node *n, const Node *of) const = 0;
  virtual const gArray<Node *> &Children(const Node *n) const = 0;
  virtual int NumChildren(const Node *n) const = 0;
  // Every terminal node, in preorder.
  virtual gList<const Node *> TerminalNodes() const = 0;

  virtual bool IsLegalSubgame(Node *n) = 0;
  virtual void MarkSubgames(const gList<Node *> &list) = 0;
  virtual bool MarkSubgame(Node *n) = 0;
  virtual void UnMarkSubgame(Node *n) = 0;
  virtual void UnMarkSubgames(Node *n) = 0;

  virtual gNumber MinPayoff(int pl = 0) const = 0;
  virtual gNumber MaxPayoff(int pl = 0) const = 0;
  virtual bool IsConstSum() const = 0;
  virtual void RefreshDoublePayoffs() = 0;
  virtual gNumber Payoff(const EFOutcome *o, const EFPlayer *p) const = 0;
  virtual gNumber Payoff(const Node *n, const EFPlayer *p) const = 0;
  virtual gArray<gNumber> Payoff(const EFOutcome *o) const = 0;
  virtual void Payoff(const gPVector<int> &choice, gVector<gNumber> &payoff) const = 0;
  virtual void Payoff(const gArray<gArray<int> *> &choice, gArray<gNumber> &payoff) const = 0;

  virtual Nfg *GetReducedNfg() const = 0;
  virtual Nfg *GetAgentNfg() const = 0;
  virtual Lexicon *GetLexicon() const = 0;
};

class FullEfg : public Efg {
 public:
  // An empty game: no players, no outcomes, a terminal root, title
  // "UNTITLED".
  FullEfg();
  // A copy of g's subtree under subroot, or of the whole game when subroot
  // is null. The copy shares nothing with g; its root is a marked subgame
  // root. A subtree copy lacks the personal sets without a member in it.
  FullEfg(const FullEfg &g, Node *subroot);
  FullEfg(const FullEfg &) = delete;
  FullEfg &operator=(const FullEfg &) = delete;
  ~FullEfg() override;

  // ---- reading ----
  const gText &GetTitle() const override { return title; }
  const gText &Comment() const { return comment; }
  int RevisionNumber() const override { return revision; }
  int StructureRevision() const { return structure; }
  // Moves whenever a node, information set, action or outcome of the game is
  // destroyed, whatever the edit: something holding one of them need only
  // look for it again once this has moved.
  int DeletionRevision() const { return deletions; }
  bool IsDirty() const { return dirty; }
  int NumPlayers() const override { return players.Length(); }
  const gArray<EFPlayer *> &Players() const override { return players; }
  EFPlayer *GetPlayer(int pl) const { return players[pl]; }
  EFPlayer *Chance() const override { return chance; }
  int NumOutcomes() const { return outcomes.Length(); }
  const gArray<EFOutcome *> &Outcomes() const { return outcomes; }
  int BehavProfileLength() const override;
  int TotalNumInfosets() const override;
  gArray<int> NumInfosets() const override;
  int NumPlayerInfosets() const override;
  int NumChanceInfosets() const override;
  gPVector<int> NumActions() const override;
  int NumPlayerActions() const override;
  int NumChanceActions() const override;
  gPVector<int> NumMembers() const override;
  gNumber ChanceProb(const Infoset *s, int act) const override;
  gNumber ChanceProb(const Action *a) const override;

  Node *RootNode() const override { return root; }
  bool IsSuccessor(const Node *n, const Node *from) const override;
  bool IsPredecessor(const Node *n, const Node *of) const override;
  const gArray<Node *> &Children(const Node *n) const override { return n->children; }
  int NumChildren(const Node *n) const override { return n->children.Length(); }
  gList<const Node *> TerminalNodes() const override;

  // The walks under a support: at each personal node only the children of
  // the support's actions, at chance nodes all children.
  gList<const Node *> ReachableTerminalNodes(const Node *n, const EFSupport &s) const;
  gList<const Node *> ReachableNonterminalNodes(const Node *n, const EFSupport &s) const;
  gList<const Node *> ReachableNodes(const Node *n, const EFSupport &s) const;
  // The distinct sets of the reachable non-terminal nodes, in order of
  // first occurrence.
  gList<Infoset *> ReachableInfosets(const Node *n, const EFSupport &s) const;

  // The set of player p whose number is n, or null.
  Infoset *GetInfosetByIndex(EFPlayer *p, int n) const;
  // The outcome numbered n, or null.
  EFOutcome *GetOutcomeByIndex(int n) const;

  Nfg *GetReducedNfg() const override { return reducedNfg; }
  Nfg *GetAgentNfg() const override { return agentNfg; }
  Lexicon *GetLexicon() const override { return lexicon.get(); }
  // The reduced-form builder installs the lexicon together with the normal
  // form it holds; the game owns the lexicon from then on.
  void SetLexicon(std::shared_ptr<Lexicon> lex, Nfg *reduced);
  void SetAgentNfg(Nfg *afg) { agentNfg = afg; }
  // Destroys the lexicon, if any.
  void DeleteLexicon();

  // ---- game-level edits ----
  void SetTitle(const gText &s);
  void SetComment(const gText &s);
  // A new personal player numbered n+1; every outcome gains a payoff 0.
  EFPlayer *NewPlayer();
  EFOutcome *NewOutcome();
  // Detaches the outcome from every node, destroys it, renumbers the rest.
  void DeleteOutcome(EFOutcome *o);
  // Nothing for a null outcome; a pl outside 1..n throws BadIndex after
  // counting as an edit.
  void SetPayoff(EFOutcome *o, int pl, const gNumber &value);
  // Nothing for a personal set; an act outside the set throws BadIndex
  // after counting as an edit. Sign and sum are not checked.
  void SetChanceProb(Infoset *s, int act, const gNumber &value);

  // ---- information sets ----
  // Throws on a null player, a player of another game, or k < 1.
  Infoset *NewInfoset(EFPlayer *p, int k);
  bool DeleteEmptyInfoset(Infoset *s);
  void DeleteEmptyInfosets();
  Infoset *MoveToInfoset(Node *n, Infoset *s);
  Infoset *MergeInfosets(Infoset *to, Infoset *from);
  Infoset *LeaveInfoset(Node *n);
  Infoset *SplitInfoset(Node *n);
  Infoset *SwitchPlayer(Infoset *s, EFPlayer *p);
  void Reveal(Infoset *s, const gArray<EFPlayer *> &who);

  // ---- the tree ----
  Infoset *AddMove(Infoset *s, Node *n);
  Infoset *InsertMove(Infoset *s, Node *n);
  Node *DeleteMove(Node *n, Node *keep);
  Node *CopyTree(Node *from, Node *to);
  Node *MoveTree(Node *from, Node *to);
  Node *DeleteTree(Node *n);
  Infoset *AppendNode(Node *n, EFPlayer *p, int k);
  Infoset *InsertNode(Node *n, EFPlayer *p, int k);

  // ---- actions ----
  Action *InsertAction(Infoset *s);
  Action *InsertAction(Infoset *s, Action *at);
  Infoset *DeleteAction(Infoset *s, Action *a);

  // ---- subgames ----
  bool IsLegalSubgame(Node *n) override;
  void MarkSubgames(const gList<Node *> &list) override;
  bool MarkSubgame(Node *n) override;
  void UnMarkSubgame(Node *n) override;
  void UnMarkSubgames(Node *n) override;
  // Gives n and the nodes below it, up to deeper marked roots, the subgame
  // root r; nothing when n is its own root.
  void SetGameRoot(Node *n, Node *r);

  // ---- payoffs ----
  gNumber MinPayoff(int pl = 0) const override;
  gNumber MaxPayoff(int pl = 0) const override;
  bool IsConstSum() const override;
  void RefreshDoublePayoffs() override;
  gNumber Payoff(const EFOutcome *o, const EFPlayer *p) const override;
  gNumber Payoff(const Node *n, const EFPlayer *p) const override;
  gArray<gNumber> Payoff(const EFOutcome *o) const override;
  void Payoff(const gPVector<int> &choice, gVector<gNumber> &payoff) const override;
  void Payoff(const gArray<gArray<int> *> &choice, gArray<gNumber> &payoff) const override;
  // prob(pl, iset): the probability that play under choice and chance
  // reaches that personal set.
  void InfosetProbs(const gPVector<int> &choice, gPVector<gNumber> &prob) const;

  // ---- numbering ----
  // The sorting pass (see the invariants); nothing while the sort flag is
  // off.
  void SortInfosets();
  // Personal sets and outcomes numbered by position.
  void Reindex();

  // ---- the .efg file ----
  // Writes the game; the stream's precision is decimals while writing and
  // is restored afterwards, also when writing throws. Clears the dirty flag.
  void WriteEfgFile(gOutput &f, int decimals);

  // Creates a set numbered n for p (a chance set for the chance player)
  // with k unnamed actions, appended to p's list. Throws for k < 1.
  Infoset *CreateInfoset(int n, EFPlayer *p, int k);
  // Appends an outcome numbered n and returns it.
  EFOutcome *CreateOutcomeByIndex(int n);

  // All nodes below and at n, in preorder, without recursion.
  static void Preorder(Node *n, std::vector<Node *> &out);

 private:
  friend class EfgFileReader;
  friend class Node;
  friend class Infoset;
  friend class Action;
  friend class EFOutcome;

  void ElementDeleted() noexcept { ++deletions; }
  void Edit() {
    ++revision;
    dirty = true;
  }
  void StructureChanged() { ++structure; }
  void SetSortFlag(bool on) { sortFlag = on; }
  void ClearDirty() { dirty = false; }

  // n joins s and gets one terminal child per action, all or nothing; n
  // must be terminal.
  void JoinAsMove(Infoset *s, Node *n);
  // Appends a new terminal child to n; on a failure n is as it was.
  void AppendTerminalChild(Node *n);
  // Inserts a new action at position where (1 to NumActions() + 1) of s and
  // a new terminal child at the same position of each member, all or
  // nothing.
  Action *InsertActionAt(Infoset *s, int where);
  // n leaves its set's member list; n->infoset is left as it was.
  static void RemoveMember(Infoset *s, Node *n);
  // Destroys n and every node below it, without recursion and without
  // allocating, so that a game can go when memory has run out.
  static void DestroySubtree(Node *n) noexcept;
  void NewOutcomeNumbered(int n);
  void CopyNodeFrom(Node *dest, const Node *src);
  void CopySubtree(Node *dest, Node *src, Node *stop);
  void WriteEfgFile(gOutput &f, Node *n) const;

  bool sortFlag = true;
  bool dirty = false;
  int revision = 0;
  int structure = 0;
  int deletions = 0;
  int payoffCacheRevision = -1;
  unsigned legalStamp = 0;
  gText title;
  gText comment;
  gBlock<EFPlayer *> players;
  gBlock<EFOutcome *> outcomes;
  Node *root;
  EFPlayer *chance;
  Nfg *agentNfg = nullptr;
  std::shared_ptr<Lexicon> lexicon;
  Nfg *reducedNfg = nullptr;
};

// True when a is the action leading into n or into one of its ancestors
// (the walk stops below the root).
bool IsOnPathToNode(const Action *a, const Node *n);
// True when n or one of its ancestors other than the root is a member of s.
bool IsOnPathToNode(const Infoset *s, const Node *n);
// Every personal player's sets, player by player in list order.
gBlock<Infoset *> AllPlayerInfosets(const Efg &e);

#endif  // GAMES_EFG_H
