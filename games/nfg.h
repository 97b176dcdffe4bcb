#ifndef GAMES_NFG_H
#define GAMES_NFG_H

// The normal-form (strategic) game: players, their pure strategies, the
// outcomes with one payoff per player, and the contingency table that gives
// every pure-strategy profile an outcome (or none).
//
// Contingency addressing: strategy j of player i carries the index
// (j - 1) * (product of the strategy counts of players 1..i-1). The table
// cell of a profile is 1 + the sum of its strategies' indices, so the first
// player's strategy varies fastest.
//
// Invariants:
//  - players, strategies and their numbers and indices are fixed when the
//    game is built; no operation adds or removes any;
//  - outcome numbers are 1..n in list order (deleting one renumbers);
//  - every cell is null or one of this game's own outcomes;
//  - the table has NfgCellCount(dimensions) <= NfgMaxCells cells, every
//    dimension is at least 1;
//  - revision counts the edits; each edit also sets dirty. Renames are not
//    edits. The double payoff caches are current exactly when
//    cacheRevision == revision.
//
// Ownership: the game owns its players (and their strategies) and its
// outcomes; the table only refers to outcomes. Supports, iterators and
// profiles hold plain pointers into the game and must not outlive it.

#include <memory>
#include <vector>

#include "foundation/garray.h"
#include "foundation/gblock.h"
#include "foundation/gnumber.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"

class Efg;
class Lexicon;
class NfgDerivedForms;
class Nfg;
class NFPlayer;
class StrategyProfile;

// The largest contingency table a normal form may have, in cells. The
// game's constructor refuses larger tables before allocating anything, and
// every builder of normal forms (the file reader, the restricted game, the
// reduced and agent forms of an extensive game) is held to the same limit.
// 2^24 cells are 128 MB of cell pointers alone.
constexpr int NfgMaxCells = 1 << 24;

// The number of cells of a table with the given dimensions, computed with
// an overflow check: -1 when some dimension is below 1 or the product
// exceeds NfgMaxCells. An empty list of dimensions has one cell.
int NfgCellCount(const gArray<int> &dim);

// A refusal by the normal-form model (bad dimensions, a table beyond the
// limit, an outcome of another game); the text says what was refused.
class NfgError : public gException {
 public:
  explicit NfgError(const gText &text) : text_(text) {}
  ~NfgError() override;
  gText Message() const override { return text_; }

 private:
  gText text_;
};

class Strategy {
 public:
  int GetNumber() const { return number; }
  NFPlayer *Player() const { return player; }
  // (number - 1) times the product of the strategy counts of the players
  // before this strategy's player.
  int GetIndex() const { return index; }
  const gText &GetName() const { return name; }
  // Renaming is not an edit of the game.
  void SetName(const gText &s) { name = s; }

 private:
  friend class Nfg;
  friend class NFPlayer;
  // The player makes all of its strategies in one block.
  Strategy() = default;

  int number = 0;
  NFPlayer *player = nullptr;
  int index = 0;
  gText name;
};

class NFPlayer {
 public:
  NFPlayer(const NFPlayer &) = delete;
  NFPlayer &operator=(const NFPlayer &) = delete;
  ~NFPlayer();

  int GetNumber() const { return number; }
  Nfg *Game() const { return game; }
  const gText &GetName() const { return name; }
  // Renaming is not an edit of the game.
  void SetName(const gText &s) { name = s; }
  int NumStrats() const { return strategies.Length(); }
  const gArray<Strategy *> &Strategies() const { return strategies; }

 private:
  friend class Nfg;
  // Player n of game g with count strategies named "1".."count".
  NFPlayer(Nfg *g, int n, int count);

  int number;
  gText name;
  Nfg *game;
  // The strategies live in one block (a game may give one player millions
  // of them); the array points into it.
  std::unique_ptr<Strategy[]> block;
  gArray<Strategy *> strategies;
};

class NFOutcome {
  // The derived-form builders write the payoffs of the outcomes they make.
  friend class NfgDerivedForms;

 public:
  NFOutcome(const NFOutcome &) = delete;
  NFOutcome &operator=(const NFOutcome &) = delete;
  ~NFOutcome();

  int GetNumber() const { return number; }
  Nfg *Game() const { return game; }
  const gText &GetName() const { return name; }
  // Renaming is not an edit of the game.
  void SetName(const gText &s) { name = s; }
  // One payoff per player; edited through Nfg::SetPayoff only.
  const gArray<gNumber> &Payoffs() const { return payoffs; }
  // The payoffs as doubles, as of the game's last RefreshDoublePayoffs.
  const gArray<double> &DoublePayoffs() const { return doublePayoffs; }
  // Raw views for the inner loops of the profiles: payoff of player pl at
  // [pl - 1]. Null for a game without players.
  const gNumber *PayoffData() const { return payoffs.Length() ? &payoffs[1] : nullptr; }
  const double *DoublePayoffData() const {
    return doublePayoffs.Length() ? &doublePayoffs[1] : nullptr;
  }

 private:
  friend class Nfg;
  NFOutcome(Nfg *g, int n, int players)
      : number(n), game(g), payoffs(players), doublePayoffs(players) {}

  int number;
  Nfg *game;
  gText name;
  gArray<gNumber> payoffs;
  gArray<double> doublePayoffs;
};

// One strategy per player (entries may be null) and the sum of their
// indices, so the profile's cell is GetIndex() + 1 once every entry is set.
class StrategyProfile {
 public:
  // Every player on its first strategy; index 0.
  explicit StrategyProfile(const Nfg &n);
  StrategyProfile(const StrategyProfile &) = default;
  StrategyProfile &operator=(const StrategyProfile &) = default;

  // Puts player pl on s (null allowed), keeping the index the sum of the
  // entries' indices.
  void Set(int pl, const Strategy *s) {
    const Strategy *&entry = strategies[pl];
    if (entry) index -= entry->GetIndex();
    if (s) index += s->GetIndex();
    entry = s;
  }
  const Strategy *operator[](int pl) const { return strategies[pl]; }
  int GetIndex() const { return index; }

 private:
  int index;
  gArray<const Strategy *> strategies;
};

class Nfg {
 public:
  // dim.Length() players, player i with dim[i] strategies; every name its
  // decimal number; title "UNTITLED"; no outcomes; every cell empty.
  // Refuses (NfgError, before allocating) a dimension below 1 and a table
  // of more than NfgMaxCells cells.
  explicit Nfg(const gArray<int> &dim);
  // A copy sharing nothing: names, payoffs, outcomes and cells are copied
  // (cells map to the copy's outcomes of the same number). The copy starts
  // clean at revision 0 and is associated with no extensive form.
  Nfg(const Nfg &n);
  Nfg &operator=(const Nfg &) = delete;
  // Deletes players, strategies and outcomes; breaks the association.
  ~Nfg();

  // ---- queries
  const gText &GetTitle() const { return title; }
  const gText &Comment() const { return comment; }
  int NumPlayers() const { return players.Length(); }
  const gArray<NFPlayer *> &Players() const { return players; }
  // 0 when pl names no player.
  int NumStrats(int pl) const {
    return (pl < 1 || pl > players.Length()) ? 0 : dimensions[pl];
  }
  const gArray<int> &NumStrats() const { return dimensions; }
  // Bad index in gArray when pl names no player.
  const gArray<Strategy *> &Strategies(int pl) const { return players[pl]->Strategies(); }
  int MixedProfileLength() const;
  const gBlock<NFOutcome *> &Outcomes() const { return outcomes; }
  int NumOutcomes() const { return outcomes.Length(); }
  int NumCells() const { return static_cast<int>(table.size()); }

  // The outcome in the profile's cell, or null.
  NFOutcome *Outcome(const StrategyProfile &p) const { return CellOutcome(p.GetIndex() + 1); }
  // The outcome of the contingency of strategy numbers[pl] of each player;
  // a number out of range gives Bad index in gArray.
  NFOutcome *Outcome(const gArray<int> &numbers) const;
  // The outcome in cell c (1..NumCells()), or null; Bad index in gArray
  // outside the table.
  NFOutcome *CellOutcome(int c) const {
    if (c < 1 || c > NumCells()) throw gArray<NFOutcome *>::BadIndex();
    return table[c - 1];
  }
  // The table for the inner loops: cell c at Cells()[c - 1].
  NFOutcome *const *Cells() const { return table.data(); }
  // A copy of player pl's payoff in o; an exact 0 when o is null.
  gNumber Payoff(const NFOutcome *o, int pl) const;

  int RevisionNumber() const { return revision; }
  // Moves whenever an outcome of the game is destroyed, whatever the edit:
  // something holding one need only look for it again once this has moved.
  int DeletionRevision() const { return deletions; }
  bool IsDirty() const { return dirty; }
  Efg *AssociatedEfg() const { return efg; }

  // ---- edits: each sets dirty and increments the revision
  void SetTitle(const gText &s);
  void SetComment(const gText &s);
  // A new outcome numbered NumOutcomes() + 1, unnamed, every payoff an exact
  // 0, in no cell yet.
  NFOutcome *NewOutcome();
  // Empties the cells holding o, deletes it and renumbers the rest. A null
  // o does nothing; an outcome of another game is refused (NfgError).
  void DeleteOutcome(NFOutcome *o);
  // Stores o (or null, an empty cell) in p's cell and breaks the
  // association with an extensive form. An outcome of another game is
  // refused (NfgError) and nothing changes.
  void SetOutcome(const StrategyProfile &p, NFOutcome *o);
  // Player pl's payoff in o becomes v, precision kept. A null o does
  // nothing at all (no revision); an outcome of another game is refused.
  void SetPayoff(NFOutcome *o, int pl, const gNumber &v);

  // ---- association with an extensive form (reduced or agent form)
  // Drops the association: when there is one, the extensive form loses its
  // Lexicon (and with it its reduced form's association) and, when this
  // game is its agent form, its agent-form reference, so that nothing of
  // the extensive form names this game any more. Nothing without one.
  void BreakLink();

  // ---- payoff cache
  // Brings every outcome's double payoffs up to date, at most once per
  // revision.
  void RefreshDoublePayoffs();
  bool DoublePayoffsCurrent() const { return cacheRevision == revision; }

  // ---- files
  // Writes the game in the .nfg format with doubles at `decimals` places;
  // the stream's precision is restored afterwards, also when writing
  // throws. Clears dirty once everything is written.
  void WriteNfgFile(gOutput &f, int decimals) const;

 private:
  friend class NfgFileReader;
  friend class NFOutcome;
  // The builders of the reduced and agent forms fill cells without breaking
  // the association, and set and clear it (games/lexicon.h).
  friend class NfgDerivedForms;
  // Title, comment and dimensions; no players and no outcomes yet.
  Nfg(const gText &title, const gText &comment, const gArray<int> &dim);
  void MarkEdited() {
    dirty = true;
    ++revision;
  }
  // Assigns strategy numbers and indices and sizes the table.
  void IndexStrategies();
  void CheckOwn(const NFOutcome *o, const char *operation) const;
  // The reader's cell setter: stores o in cell c without breaking a link.
  void SetCell(int c, NFOutcome *o) { table[c - 1] = o; }

  mutable bool dirty;
  int deletions = 0;
  int revision;
  int cacheRevision;
  gText title, comment;
  gArray<int> dimensions;
  gArray<NFPlayer *> players;
  gBlock<NFOutcome *> outcomes;
  // Cell c at table[c - 1].
  std::vector<NFOutcome *> table;
  Efg *efg;
};

// Reads a game in the .nfg format from the start of f (both body forms).
// nfg must be null on entry. Returns 1 with nfg the new game (owned by the
// caller, not dirty), or 0 with nfg null and nothing left behind; then,
// when reason is not null, *reason says why, starting with the line
// ("line 7: 3 payoffs for 2 players"). A syntax error also writes
// "parse error\n" on gout; no other failure writes anything. Throws only
// when memory runs out (std::bad_alloc), for that is no fault of the file.
int ReadNfgFile(gInput &f, Nfg *&nfg, gText *reason = nullptr);

#endif  // GAMES_NFG_H
