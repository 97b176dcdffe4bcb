#ifndef GAMES_NFSUPPORT_H
#define GAMES_NFSUPPORT_H

// A support of a normal-form game: per player, the strategies still in
// play.
//
// Invariants:
//  - one nfgSupportPlayer per player of the game, in player order, each
//    bound to that player object;
//  - each list holds strategies of its own player only, in increasing
//    strategy number, without duplicates. A strategy's position in its list
//    is its support number (1..n), which profiles and iterators count in;
//  - a list may be empty; iterating over such a support fails with the
//    list's bad-index error.
//
// A support refers to its game without owning it and must not outlive it.

#include "foundation/gblock.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "games/nfg.h"

class nfgSupportPlayer {
 public:
  // Every strategy of p, in order.
  explicit nfgSupportPlayer(NFPlayer *p);
  nfgSupportPlayer(const nfgSupportPlayer &) = default;
  nfgSupportPlayer &operator=(const nfgSupportPlayer &) = default;
  virtual ~nfgSupportPlayer();

  NFPlayer *Player() const { return player; }
  const gBlock<Strategy *> &Strategies() const { return strategies; }
  int NumStrats() const { return strategies.Length(); }
  // The support number of s, 0 when s is not in the list.
  int StrategyNumber(const Strategy *s) const;
  // Inserts s before the first strategy whose number is at least s's;
  // nothing when s is there already or belongs to another player object.
  void AddStrategy(Strategy *s);
  // True when s was in the list and is removed.
  bool RemoveStrategy(Strategy *s);

 private:
  NFPlayer *player;
  gBlock<Strategy *> strategies;
};

class NFSupport {
 public:
  // The full support, unnamed.
  explicit NFSupport(const Nfg &n);
  NFSupport(const NFSupport &s);
  virtual ~NFSupport();

  // Copies name and lists from a support of the same game; a support of
  // another game (or this one) changes nothing.
  NFSupport &operator=(const NFSupport &s);
  // Same game and the same lists; names are not compared.
  bool operator==(const NFSupport &s) const;
  bool operator!=(const NFSupport &s) const { return !(*this == s); }

  Nfg &Game() const { return *nfg; }
  const gText &GetName() const { return name; }
  void SetName(const gText &s) { name = s; }

  // Player pl's list; Bad index in gArray when pl names no player.
  const gBlock<Strategy *> &Strategies(int pl) const { return sets[pl]->Strategies(); }
  int NumStrats(int pl) const { return sets[pl]->NumStrats(); }
  // Every player's list length: the dimensions of the restricted game.
  gArray<int> NumStrats() const;
  int MixedProfileLength() const;

  // s's support number within its player's list, 0 when s is not in the
  // support (a null s, or a strategy of another game, included).
  int StrategyNumber(const Strategy *s) const;
  bool Contains(const Strategy *s) const { return StrategyNumber(s) >= 1; }
  // See nfgSupportPlayer: sorted insertion; foreign strategies are ignored.
  void AddStrategy(Strategy *s);
  // True when s was in the support; false for a foreign strategy.
  bool RemoveStrategy(Strategy *s);

 private:
  // The list of s's player in this support, or null when s is null or its
  // player is not this game's player of that number.
  nfgSupportPlayer *ListOf(const Strategy *s) const;

  Nfg *nfg;
  gText name;
  gArray<nfgSupportPlayer *> sets;
};

// The name between double quotes, " { ", per player "{ " and each support
// strategy's name between double quotes and a blank, then "} "; finally
// "} ". Names are written as they are, unescaped.
gOutput &operator<<(gOutput &f, const NFSupport &s);

#endif  // GAMES_NFSUPPORT_H
