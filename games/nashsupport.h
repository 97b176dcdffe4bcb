#ifndef GAMES_NASHSUPPORT_H
#define GAMES_NASHSUPPORT_H

// The enumeration of possible Nash supports: the subsupports of a given
// support that can carry a Nash equilibrium, for the all-equilibria
// solvers, in extensive and in normal form.
//
// Two phases. A depth-first search removes actions (strategies) from a
// working copy one at a time, in the order of a cursor up to which the
// actions kept are committed, prunes every branch in which a strongly
// dominated action would have to stay, and collects the subsupports it
// reaches; then a filter drops every candidate in which a kept action is
// weakly dominated (also against actions of the game outside the
// candidate). The result is in the order the search found the candidates.
//
// The search keeps its branches on an explicit stack, not on the machine
// stack: its depth grows with the number of actions. It polls the status
// object once per visited subsupport and the filter once per candidate; an
// interrupt (gSignalBreak) frees everything made and passes on. Progress: 0
// at the start, 0.5 after the search, (2 - q / n) * 0.5 in the filter.

#include "foundation/glist.h"
#include "foundation/gstatus.h"
#include "games/efsupport.h"
#include "games/nfsupport.h"

// A position (player, set, position among the support's actions there) in
// an extensive-form support, ordered by player, set, position.
class ActionCursorForSupport {
 public:
  // At (1, 1, 1).
  explicit ActionCursorForSupport(const EFSupport &s);
  ActionCursorForSupport(const ActionCursorForSupport &) = default;
  ActionCursorForSupport &operator=(const ActionCursorForSupport &) = default;

  // The support's action at the cursor; null when the cursor names no
  // support action (a start on a set without support actions).
  Action *Current() const;
  // The next position in the set, else position 1 of the next set (later
  // sets of the player, then later players' sets) with a support action;
  // false, staying put, when there is none.
  bool Next();
  // Whether a lies before the cursor; chance actions always do.
  bool IsPast(const Action *a) const;

  int PlayerNumber() const { return pl; }
  int InfosetNumber() const { return iset; }
  int Position() const { return act; }

 private:
  const EFSupport *support;
  int pl = 1, iset = 1, act = 1;
};

// A position (player, position among the support's strategies) in a
// normal-form support.
class StrategyCursorForSupport {
 public:
  // At (1, 1).
  explicit StrategyCursorForSupport(const NFSupport &s);
  StrategyCursorForSupport(const StrategyCursorForSupport &) = default;
  StrategyCursorForSupport &operator=(const StrategyCursorForSupport &) = default;

  // Null when the cursor names no support strategy.
  Strategy *Current() const;
  // The next position of the player, else position 1 of the next player;
  // false after the last player's last strategy.
  bool Next();
  bool IsPast(const Strategy *s) const;

 private:
  const NFSupport *support;
  int pl = 1, strat = 1;
};

gList<const EFSupport> PossibleNashSupports(const EFSupport &S, gStatus &status);
gList<const NFSupport> PossibleNashSupports(const NFSupport &S, gStatus &status);

#endif  // GAMES_NASHSUPPORT_H
