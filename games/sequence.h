#ifndef GAMES_SEQUENCE_H
#define GAMES_SEQUENCE_H

// Sequences of a personal player: the player's own actions on the way from
// the root to some point of the game. The empty sequence has number 1, no
// action and no parent; every other sequence is its parent extended by one
// action (its last action) at one of the player's sets.
//
// Invariants: a sequence owns nothing it points to; an SFSequenceSet holds
// its player's empty sequence at position 1, owns every sequence in it, and
// holds only sequences of its player.

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/glist.h"
#include "foundation/gtext.h"
#include "games/efg.h"

class Sequence {
 public:
  Sequence(EFPlayer *pl, const Action *a, const Sequence *p, int n)
      : number(n), player(pl), action(a), parent(p) {}
  Sequence(const Sequence &) = delete;
  Sequence &operator=(const Sequence &) = delete;

  int GetNumber() const { return number; }
  const gText &GetName() const { return name; }
  EFPlayer *Player() const { return player; }
  const Action *GetAction() const { return action; }
  const Sequence *Parent() const { return parent; }

  // The actions of the sequence, last action first; empty for the empty
  // sequence.
  gList<const Action *> History() const;

 private:
  int number;
  gText name;
  EFPlayer *player;
  const Action *action;
  const Sequence *parent;
};

class SFSequenceSet {
 public:
  // Raised by Add for a sequence of another player (an internal error).
  class WrongPlayer : public gException {
   public:
    ~WrongPlayer() override = default;
    gText Message() const override { return "SFSequenceSet: a sequence of another player"; }
  };

  // The set holding only p's empty sequence.
  explicit SFSequenceSet(EFPlayer *p);
  SFSequenceSet(const SFSequenceSet &) = delete;
  SFSequenceSet &operator=(const SFSequenceSet &) = delete;
  virtual ~SFSequenceSet();

  // Appends s and takes it over; throws WrongPlayer (and deletes s) when s
  // belongs to another player.
  void Add(Sequence *s);
  // The first sequence numbered n, or null.
  Sequence *Find(int n) const;
  int Size() const { return sequences.Length(); }
  // In the order added; position 1 holds the empty sequence.
  const gArray<Sequence *> &Elements() const { return sequences; }

 private:
  EFPlayer *efp;
  gBlock<Sequence *> sequences;
};

#endif  // GAMES_SEQUENCE_H
