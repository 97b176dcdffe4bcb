#ifndef GAMES_LEXICON_H
#define GAMES_LEXICON_H

// The reduced normal form of an extensive form and the table that links
// the two, the Lexicon.
//
// A reduced pure strategy of a player picks an action at every information
// set of the player that the player's own choices do not rule out, and
// nothing at the others. Its action vector has one entry per set of the
// player, in the player's set order: the number of the chosen action within
// its set, or 0 where the strategy does not reach the set.
//
// Invariants:
//  - strategy k of player i of the reduced form is entry k of player i's
//    list; the lists follow the enumeration's order: the set met first in
//    depth-first order varies slowest, actions in increasing number;
//  - a reduced form is associated with its extensive form exactly while
//    that game's Lexicon refers to it; destroying the Lexicon clears the
//    association, so the form stays usable as a plain normal form;
//  - no pointer between the forms outlives what it names: the extensive
//    form's destructor and Nfg::BreakLink (run by the normal form's table
//    edits and destructor) clear both sides.

#include "foundation/garray.h"
#include "foundation/glist.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/nfg.h"

class Lexicon {
 public:
  // An empty list for every personal player of e; no normal form.
  explicit Lexicon(const Efg &e);
  Lexicon(const Lexicon &) = delete;
  Lexicon &operator=(const Lexicon &) = delete;
  // Deletes the action vectors; clears the association of the normal form,
  // if any.
  ~Lexicon();

  // Appends to p's list every reduced pure strategy of p that uses only
  // actions of S, enumerated in the subtree of n. c is the continuation of
  // the walk, which only exists inside it: callers pass null (a non-null c
  // is refused with Efg::Exception). The walk keeps its state in arrays of
  // its own and in p's sets' scratch fields (Infoset::enumFlag,
  // enumAction), which it leaves cleared; it is not re-entrant for one
  // game.
  void EnumerateStrategies(const EFSupport &S, EFPlayer *p, Node *n, Node *c);
  // Appends to p's list the vector of the current marks of p's sets: the
  // decided action where a set is marked decided, else 0.
  void AddStrategy(EFPlayer *p);

  // The reduced form built from this table, or null.
  Nfg *NormalForm() const { return N; }
  int NumPlayers() const { return strategies.Length(); }
  // Player pl's action vectors, in strategy-number order.
  const gList<gArray<int> *> &Strategies(int pl) const { return strategies[pl]; }
  int NumStrategies(int pl) const { return strategies[pl].Length(); }

 private:
  friend Nfg *BuildReducedNfg(const EFSupport &S);

  // EnumerateStrategies under a cap: false, as soon as p's list would hold
  // more than cap vectors, with the vectors found so far left in the list.
  // When a reached set of p has no action in S, *empty (if not null) gets
  // the first such set met.
  bool Enumerate(const EFSupport &S, EFPlayer *p, Node *n, long long cap, Infoset **empty);

  Nfg *N = nullptr;
  gArray<gList<gArray<int> *>> strategies;
};

// The reduced normal form of S's game restricted to S: one strategy per
// reduced pure strategy of each player using only actions of S, one new
// outcome per cell in walk order (the last player fastest) holding the
// game's expected payoffs. A new game owned by the caller, associated with
// S's game, which keeps the new Lexicon (the earlier one is destroyed and
// its form left unassociated). Refused with NfgError before any normal form
// is built: a support that leaves a player without a reduced strategy (a
// reached set with no action in S), and a table beyond NfgMaxCells.
Nfg *BuildReducedNfg(const EFSupport &S);

// The access of the derived-form builders and of the extensive form's
// lifecycle to the normal form's association and cells.
class NfgDerivedForms {
 public:
  static void Associate(Nfg &n, Efg *e) { n.efg = e; }
  static void Dissociate(Nfg &n) { n.efg = nullptr; }
  // Stores o in cell c (1..NumCells()) without breaking the association.
  static void SetCell(Nfg &n, int c, NFOutcome *o) { n.SetCell(c, o); }
  // The payoffs of an outcome the builder has just made; writing them
  // directly is what Nfg::SetPayoff does, but for counting the edit.
  static gArray<gNumber> &Payoffs(NFOutcome &o) { return o.payoffs; }
  // Advances the revision by k, as k payoff settings would have. Only
  // changes are compared, so the count wraps within the int range.
  static void CountEdits(Nfg &n, long long k) {
    n.dirty = true;
    n.revision = static_cast<int>((static_cast<long long>(n.revision) + k) % (1LL << 30));
  }
};

#endif  // GAMES_LEXICON_H
