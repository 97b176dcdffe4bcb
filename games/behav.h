#ifndef GAMES_BEHAV_H
#define GAMES_BEHAV_H

// Behaviour profiles: a probability for every action of an extensive-form
// support, and what follows from them (realisation probabilities, beliefs,
// node, set and action values, regrets, payoffs). T is double, gRational
// or gNumber.
//
// The vector holds, per personal player, per information set, one entry
// per support action in support order: entry (pl, iset, k) belongs to the
// k-th support action of the set, not to action number k.
//
// Invariants:
//  - the records of nodes, sets and actions live in the profile's own
//    arrays (nodes in preorder; the personal sets in the order of
//    AllPlayerInfosets, then the chance sets; actions set by set), found
//    in constant time from the game's objects. No profile reads or writes
//    another's records, and the game holds no reference to any of them;
//  - a personal action's record reads its probability from the vector
//    entry; a chance action's record holds the chance probability as T,
//    refreshed only by RefreshChanceProbs;
//  - the records match the game's structure as it was when they were
//    built (StructureRevision): once the tree, the sets, the actions or the
//    players change, every use that needs them throws GameChanged. Edits of
//    outcomes, payoffs and chance probabilities keep the profile usable;
//  - the derived data are valid while m_computed is set; assignment and
//    MarkStale clear it, writes of entries do not (the owner calls
//    MarkStale).
//
// Zero tests compare a value with itself times 0, so that in gNumber the
// zero has the value's own precision.

#include <concepts>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/gdpvector.h"
#include "foundation/gstatus.h"
#include "foundation/gvector.h"
#include "games/efg.h"
#include "games/efsupport.h"

template <class T>
class MixedProfile;
class BehavSolution;

template <class T>
class BehavProfile : public gDPVector<T> {
 public:
  // Never raised: the records are always in place.
  class BadStuff : public gException {
   public:
    ~BadStuff() override = default;
    gText Message() const override { return "Solution not installed in BehavProfile"; }
  };
  // Raised by every use that needs the records after a structural edit of
  // the game.
  class GameChanged : public gException {
   public:
    ~GameChanged() override = default;
    gText Message() const override { return "the game has changed since this profile was made"; }
  };

  // The record of a node: its realisation probability, its belief within
  // its set and the expected total payoff per player given that play
  // reaches it.
  struct BehavNode {
    const Node *node;
    int parent;    // record index, -1 at the root
    int action;    // action record leading here, -1 at the root or outside the support
    int infoset;   // set record, -1 for a terminal node
    int firstChild, numChildren;  // into the child table
    T realizProb, belief;
  };
  // The record of a set: its probability and its value to its player; its
  // actions' records are numActions from firstAction.
  struct BehavInfoset {
    Infoset *infoset;
    int firstAction, numActions;
    T prob, value;
  };
  // The record of a support action (every action at a chance set).
  struct BehavAction {
    Action *action;
    T *prob;
    T value, regret;
  };

  // Every entry of each set 1/n; the records built for the game as it is.
  explicit BehavProfile(const EFSupport &s);
  // Same game, values and support; fresh records; nothing derived.
  BehavProfile(const BehavProfile<T> &p);
  // The behaviour profile, over every action, equivalent to a mixed profile
  // of the agent form or of the reduced normal form of an extensive form
  // (games/behavmixed.cc). A normal form without a link to an extensive
  // form, or whose extensive form has lost its Lexicon, is refused with
  // gException; an agent-form profile of another length raises BadDim.
  explicit BehavProfile(const MixedProfile<gNumber> &m)
    requires std::same_as<T, gNumber>;
  // Over every action of the record's game, each entry the record's
  // probability of that action (games/behavsol.cc).
  explicit BehavProfile(const BehavSolution &s)
    requires std::same_as<T, gNumber>;
  ~BehavProfile() override = default;

  // Nothing when p is this profile or of another game. Otherwise the values
  // (BadDim for another shape) and the support; the records are rebuilt
  // when the support's actions differ.
  BehavProfile<T> &operator=(const BehavProfile<T> &p);
  // Same game and equal vectors; supports are not compared.
  bool operator==(const BehavProfile<T> &p) const;
  bool operator!=(const BehavProfile<T> &p) const { return !(*this == p); }

  void Dump(gOutput &out) const override;
  virtual bool IsAssessment() const { return false; }

  FullEfg &Game() const { return *m_game; }
  const EFSupport &Support() const { return m_support; }

  // Makes the records again for the game as it is, and copies its chance
  // probabilities into them.
  void BuildRecords();
  // The records are the profile's own: there is nothing to install.
  void InstallRecords() {}
  bool RecordsInstalled() const { return true; }
  // The game's chance probabilities copied (as T) into the chance records;
  // the game's double payoffs refreshed.
  void RefreshChanceProbs();
  void SetCentroid();
  void MarkStale() { m_computed = false; }

  void ComputeDerivedData();
  T &RealizProb(const Node *n);
  T &Belief(const Node *n);
  gVector<T> &NodeValue(const Node *n);
  T &InfosetProb(const Infoset *s);
  T &InfosetValue(const Infoset *s);
  T &ActionValue(const Action *a);
  T &Regret(const Action *a);
  // The action's probability (a support action or a chance action); no
  // computation.
  T &ActionProb(const Action *a);
  // Player pl's expected payoff, walking the support's actions only.
  T Payoff(int pl) const;
  // Action values and set probabilities conditional on reaching each set,
  // over the support's actions only; m_computed is left as it was.
  void ComputeConditionalActionValues();

  // ---- equilibrium measures (games/behavtest.cc)
  // The Liapunov value: 0 exactly when every set's probabilities are
  // non-negative and sum to 1 and no support action beats its set's
  // average; overwrites the conditional action values.
  T LiapValue();
  // The squared distance of the profile from its own logit response at the
  // per-player parameters lambda (indexed by player number; a missing player
  // throws gArray's BadIndex). Exponents beyond +-500 continue linearly and
  // set clamped; otherwise clamped is left alone. Leaves the logit weights
  // in the action records' values.
  double QreObjective(const gArray<double> &lambda, bool &clamped)
    requires std::is_same_v<T, double>;
  // The largest action regret, an exact 0 when none is positive.
  T MaxRegret();
  // Whether the profile can be completed, at the sets where big_supp has no
  // action, to a Nash equilibrium (respectively an agent-form equilibrium)
  // against every deviation from little_supp. Decided by IneqSolv, which
  // polls m_status: gSignalBreak passes out.
  bool ExtendsToNash(const EFSupport &little_supp, const EFSupport &big_supp, gStatus &m_status);
  bool ExtendsToANFNash(const EFSupport &little_supp, const EFSupport &big_supp,
                        gStatus &m_status);

 private:
  friend class BehavSolution;
  // For a maker that writes every entry itself: the entries are left as
  // T's default, with no centroid computed first.
  struct EntriesToBeWritten {};
  BehavProfile(const EFSupport &s, EntriesToBeWritten);

  void CheckGame() const;
  // The records are made by the first use that needs them (a profile that
  // only carries values, as most do on their way into a solution, never
  // pays for them); the chance probabilities are copied in at construction
  // and by RefreshChanceProbs, as if the records had been made then.
  void Records() const {
    if (!m_built) BuildTables();
  }
  void BuildTables() const;
  // Sizes the chance table for the game as it is and fills it.
  void MakeChanceProbs();
  int NodeIndex(const Node *n) const;
  int InfosetIndex(const Infoset *s) const;
  int ActionIndex(const Action *a) const;
  // The payoff of node record i's own outcome for player pl.
  T NodePayoff(int i, int pl) const;
  // The probability of a personal action: its entry when it is in the
  // support, 0 otherwise.
  T ProbOrZero(const Action *a) const;
  // The extension tests; later is false for the agent form's.
  bool Extends(const EFSupport &little_supp, const EFSupport &big_supp, gStatus &m_status,
               bool later);

  FullEfg *m_game;
  EFSupport m_support;
  bool m_computed = false;
  int m_structure;

  // The node values, one vector per node record, made (all zero) by the
  // first computation that needs them.
  void MakeNodeValues();

  mutable bool m_built = false;
  mutable std::vector<BehavNode> m_nodes;
  mutable std::vector<int> m_children;            // record indices, child order
  mutable std::vector<gVector<T>> m_nodeValues;   // per node record, or empty
  mutable std::vector<BehavInfoset> m_isets;
  mutable std::vector<BehavAction> m_actions;
  // The chance probabilities as T, in the order of the chance action
  // records (chance sets by number, actions by number), which point here.
  std::vector<T> m_chanceProbs;
  // Lookups: a node's record is at its preorder number - 1, a set's at
  // m_setBase[its player's number] + its number - 1 (chance is player 0),
  // whenever the game's numbering is current, which the record found there
  // confirms; otherwise the maps answer, made at the first such lookup.
  mutable std::vector<int> m_setBase;
  mutable std::unordered_map<const Node *, int> m_nodeIndex;
  mutable std::unordered_map<const Infoset *, int> m_isetIndex;
  // Set record k's action numbers 0..n map to m_actionIndex[m_actionStart[k]
  // + number] (the action record, -1 outside the support; number 0 unused).
  mutable std::vector<int> m_actionStart;
  mutable std::vector<int> m_actionIndex;

  // Scratch stack of ComputeConditionalActionValues, kept so that the walk
  // allocates nothing once it has run (it runs at every evaluation of the
  // minimisers).
  struct ConditionalFrame {
    int node;
    T x;
    int next;
  };
  std::vector<ConditionalFrame> m_conditionalStack;
  // Scratch of QreObjective: the exponent of every action record.
  std::vector<double> m_qreExponents;
};

// A behaviour profile with a second vector of the same shape, for values
// its maker attaches to each action (all zero when made).
template <class T>
class BehavAssessment : public BehavProfile<T> {
 public:
  explicit BehavAssessment(const EFSupport &s) : BehavProfile<T>(s), m_second(s.NumActions()) {
    m_second = T(0);
  }
  ~BehavAssessment() override = default;

  gDPVector<T> &Second() { return m_second; }
  const gDPVector<T> &Second() const { return m_second; }
  void Dump(gOutput &out) const override;
  bool IsAssessment() const override { return true; }

 private:
  gDPVector<T> m_second;
};

// The payoff readers of the profiles: the gNumber payoff, its exact value,
// or the game's cached double.
template <class T>
T OutcomePayoffAs(const EFOutcome *o, int pl);

extern template class BehavProfile<double>;
extern template class BehavProfile<gRational>;
extern template class BehavProfile<gNumber>;
extern template class BehavAssessment<double>;
extern template class BehavAssessment<gRational>;
extern template class BehavAssessment<gNumber>;

#endif  // GAMES_BEHAV_H
