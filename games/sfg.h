#ifndef GAMES_SFG_H
#define GAMES_SFG_H

// Sfg: the sequence form of an extensive form restricted to a support.
//
// Every personal player p has sequences numbered 1 (the empty one) and
// then, set by set in set-number order over the sets reachable under the
// support, one per support action in action order. The payoff array holds,
// for every combination of one sequence per player, the expected payoff
// vector of the terminal (and interior) outcomes whose path plays exactly
// those sequences, weighted by chance; player p's constraint matrix has
// one row per reachable set of p plus row 1, and columns by sequence
// number:
//   row 1:        x(empty) = 1
//   row r(I):     x(sequence into I) - sum_{a at I} x(sequence into I, a) = 0
// Rows r(I) = 2, 3, ... follow the order in which a depth-first walk first
// meets the sets.
//
// Invariants: the sequence form keeps its own copy of the support and is
// valid while the game's structure is unchanged; it owns its sequence
// sets, the payoff array with its vectors, and the matrices. The numbering
// assumes perfect recall; callers refuse games without it.

#include <vector>

#include "foundation/garray.h"
#include "foundation/glist.h"
#include "foundation/gnumber.h"
#include "foundation/gpvector.h"
#include "foundation/grarray.h"
#include "foundation/gstream.h"
#include "games/behav.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/gnarray.h"
#include "games/sequence.h"

class Sfg {
 public:
  // Builds the sequence form of the support's game. Refuses, before
  // allocating the payoff array, a form with more than NfgMaxCells
  // combinations of sequences (gNArray's TooLarge).
  explicit Sfg(const EFSupport &s);
  Sfg(const Sfg &) = delete;
  Sfg &operator=(const Sfg &) = delete;
  virtual ~Sfg();

  int NumSequences(int pl) const { return seq[pl]; }
  const gArray<int> &NumSequences() const { return seq; }
  int TotalNumSequences() const;
  int NumPlayerInfosets() const;
  const gList<Infoset *> &Infosets(int pl) const { return infosets[pl]; }
  const gRectArray<gNumber> &Constraints(int pl) const { return *(*E)[pl]; }
  const SFSequenceSet &Sequences(int pl) const { return *(*sequences)[pl]; }
  // Player pl's payoff at one sequence number per player (gNArray's
  // BadIndex for a bad combination).
  gNumber Payoff(const gArray<int> &index, int pl) const;

  // For player pl's sequence number j; j = 1 (the empty sequence) answers
  // 0 or null. A number beyond the player's sequences throws BadIndex.
  int InfosetRowNumber(int pl, int j) const;
  const Infoset *GetInfoset(int pl, int j) const;
  const Action *GetAction(int pl, int j) const;
  int ActionNumber(int pl, int j) const;

  // The behaviour profile over the support of a point x of the sequence
  // form (x(p, j): player p's value at sequence j): each action's value is
  // its sequence's over its parent's, a double, or an exact 0 where the
  // parent's value is not positive.
  BehavProfile<gNumber> ToBehav(const gPVector<double> &x) const;

  // The numbers of sequences, every combination's payoff vector in
  // odometer order (first place fastest), and the constraint matrices.
  void Dump(gOutput &out) const;

 private:
  // The sequence of player pl numbered j; BadIndex when there is none.
  const Sequence &SequenceAt(int pl, int j) const;
  void NumberSequences();
  void FillTables();
  // Selects the constructor that numbers the sequences only.
  struct Numbering {};
  Sfg(const EFSupport &s, Numbering);
  // Frees what the form owns; safe on a partly built form.
  void Release();

  const Efg *efg;
  EFSupport support;
  gArray<SFSequenceSet *> *sequences = nullptr;
  gNArray<gArray<gNumber> *> *SF = nullptr;
  gArray<gRectArray<gNumber> *> *E = nullptr;
  gArray<int> seq;
  gPVector<int> isetFlag, isetRow;
  gArray<gList<Infoset *>> infosets;
  // Per player, the sequences by number (index 0 unused).
  std::vector<std::vector<Sequence *>> byNumber;
};

#endif  // GAMES_SFG_H
