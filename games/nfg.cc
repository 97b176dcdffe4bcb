// The normal-form game: construction, copy, edits and the payoff cache.

#include "games/nfg.h"

#include <memory>

#include "foundation/gmisc.h"
#include "games/efg.h"

// Builds, copies and edits a table that maps each combination of strategies to an outcome.
// Construction checks the dimensions, makes the players, then assigns the strategy indices and
// sizes the table, which must happen before a cell is filled. Edits check that the outcome belongs
// to the game before they change anything, then advance the revision, which is how the cached
// double payoffs are known to be stale. Destruction first detaches the game from its extensive
// form.
NfgError::~NfgError() = default;

int NfgCellCount(const gArray<int> &dim) {
  long long cells = 1;
  for (int pl = dim.First(); pl <= dim.Last(); ++pl) {
    if (dim[pl] < 1) return -1;
    cells *= dim[pl];  // at most 2^24 * 2^31: no overflow before the test
    // Testing after each factor keeps the product small enough for the next multiplication: 5000
    // by 5000 gives 25000000, above 16777216, and returns -1.
    if (cells > NfgMaxCells) return -1;
  }
  return static_cast<int>(cells);
}

// ---------------------------------------------------------------- players

NFPlayer::NFPlayer(Nfg *g, int n, int count)
    : number(n), name(ToText(n)), game(g), block(new Strategy[count]), strategies(count) {
  for (int j = 1; j <= count; ++j) {
    Strategy &s = block[j - 1];
    s.number = j;
    s.player = this;
    s.name = ToText(j);
    strategies[j] = &s;
  }
}

NFPlayer::~NFPlayer() = default;

// Index 0 is already the right sum, because the first strategy of a player has index (1 - 1) *
// product = 0.
StrategyProfile::StrategyProfile(const Nfg &n) : index(0), strategies(n.NumPlayers()) {
  for (int pl = 1; pl <= n.NumPlayers(); ++pl) strategies[pl] = n.Strategies(pl)[1];
}

// ---------------------------------------------------------------- game

namespace {

// Refuses what the model cannot hold, before anything is allocated.
void CheckDimensions(const gArray<int> &dim) {
  // NfgCellCount returns -1 for a bad dimension and for an oversized table alike; looking for the
  // bad dimension first lets the message name the player and leaves size as the only cause below.
  for (int pl = dim.First(); pl <= dim.Last(); ++pl) {
    if (dim[pl] < 1) {
      throw NfgError("Nfg: player " + ToText(pl) + " has " + ToText(dim[pl]) +
                     " strategies; every player needs at least one");
    }
  }
  if (NfgCellCount(dim) < 0) {
    throw NfgError("Nfg: the table would have more than " + ToText(NfgMaxCells) +
                   " contingencies");
  }
}

}  // namespace

// The game's fields with no player and no outcome yet. The constructors
// below delegate here and fill the game in; one that fails part way leaves
// through the destructor, which deletes whatever was made.
Nfg::Nfg(const gText &t, const gText &c, const gArray<int> &dim)
    : dirty(false), revision(0), cacheRevision(-1), title(t), comment(c), dimensions(dim),
      players(dim.Length()), efg(nullptr) {}

Nfg::Nfg(const gArray<int> &dim) : Nfg("UNTITLED", gText(), dim) {
  CheckDimensions(dim);
  // Renumber the dimensions from 1, whatever range the caller's array had.
  gArray<int> counts(dim.Length());
  // For a caller's array with range 0..1, player 1 reads dim[0] and player 2 reads dim[1].
  for (int pl = 1; pl <= dim.Length(); ++pl) counts[pl] = dim[dim.First() + pl - 1];
  dimensions = counts;
  for (int pl = 1; pl <= players.Length(); ++pl)
    players[pl] = new NFPlayer(this, pl, dimensions[pl]);
  IndexStrategies();
}

Nfg::Nfg(const Nfg &n) : Nfg(n.title, n.comment, n.dimensions) {
  for (int pl = 1; pl <= players.Length(); ++pl) {
    players[pl] = new NFPlayer(this, pl, dimensions[pl]);
    players[pl]->name = n.players[pl]->name;
    for (int j = 1; j <= dimensions[pl]; ++j)
      players[pl]->strategies[j]->name = n.players[pl]->strategies[j]->name;
  }
  IndexStrategies();
  for (int k = 1; k <= n.outcomes.Length(); ++k) {
    // The fields are written directly, not through the edit operations, so the copy stays at
    // revision 0 and not dirty. The pointer guards the outcome until the list holds it; from then
    // on the destructor deletes it.
    std::unique_ptr<NFOutcome> o(new NFOutcome(this, k, players.Length()));
    o->name = n.outcomes[k]->name;
    o->payoffs = n.outcomes[k]->payoffs;
    outcomes.Append(o.get());
    o.release();
  }
  // Equal dimensions give both tables the same cell layout, and the outcomes were appended in
  // number order, so a number finds its counterpart in the copy.
  for (size_t c = 0; c < table.size(); ++c)
    table[c] = n.table[c] ? outcomes[n.table[c]->number] : nullptr;
}

Nfg::~Nfg() {
  // Must come first, while the game is still whole, since the extensive form may still refer to
  // it.
  BreakLink();
  for (int pl = 1; pl <= players.Length(); ++pl) delete players[pl];
  for (int k = 1; k <= outcomes.Length(); ++k) delete outcomes[k];
}

void Nfg::IndexStrategies() {
  int product = 1;
  for (int pl = 1; pl <= players.Length(); ++pl) {
    gArray<Strategy *> &strats = players[pl]->strategies;
    for (int j = 1; j <= strats.Length(); ++j) {
      strats[j]->number = j;
      // With 2, 3 and 2 strategies the products are 1, 2 and 6: strategy 3 of player 2 gets (3 -
      // 1) * 2 = 4, and the table has 12 cells.
      strats[j]->index = (j - 1) * product;
    }
    product *= strats.Length();  // bounded by NfgMaxCells
  }
  table.assign(product, nullptr);
}

int Nfg::MixedProfileLength() const {
  int total = 0;
  for (int pl = 1; pl <= dimensions.Length(); ++pl) total += dimensions[pl];
  return total;
}

// The game counts every outcome destroyed, for the values that hold them.
NFOutcome::~NFOutcome() { ++game->deletions; }

NFOutcome *Nfg::Outcome(const gArray<int> &numbers) const {
  int index = 0;
  // Numbers in range give a sum below the table size, so the lookup needs no check of its own;
  // with 2 and 3 strategies, numbers 2 and 3 give 1 + 4 = 5, the last cell.
  for (int pl = 1; pl <= players.Length(); ++pl)
    index += players[pl]->strategies[numbers[pl]]->index;
  return table[index];
}

gNumber Nfg::Payoff(const NFOutcome *o, int pl) const {
  if (!o) return gNumber(0);
  return o->payoffs[pl];
}

void Nfg::CheckOwn(const NFOutcome *o, const char *operation) const {
  if (o && o->game != this)
    throw NfgError(gText("Nfg::") + operation + ": the outcome belongs to another game");
}

// ---------------------------------------------------------------- edits

void Nfg::SetTitle(const gText &s) {
  title = s;
  MarkEdited();
}

void Nfg::SetComment(const gText &s) {
  comment = s;
  MarkEdited();
}

NFOutcome *Nfg::NewOutcome() {
  std::unique_ptr<NFOutcome> o(new NFOutcome(this, outcomes.Length() + 1, players.Length()));
  outcomes.Append(o.get());
  MarkEdited();
  return o.release();
}

void Nfg::DeleteOutcome(NFOutcome *o) {
  if (!o) return;
  CheckOwn(o, "DeleteOutcome");
  for (NFOutcome *&cell : table)
    if (cell == o) cell = nullptr;
  // Numbers equal list positions, so the number locates the entry; it has to be read before the
  // delete. Deleting outcome 2 of 4 then turns 3 and 4 into 2 and 3.
  outcomes.Remove(o->number);
  delete o;
  for (int k = 1; k <= outcomes.Length(); ++k) outcomes[k]->number = k;
  MarkEdited();
}

void Nfg::SetOutcome(const StrategyProfile &p, NFOutcome *o) {
  CheckOwn(o, "SetOutcome");
  const int cell = p.GetIndex() + 1;
  // The index is only a sum kept by the profile, so one made for a larger game could point past
  // this table.
  if (cell < 1 || cell > NumCells()) throw gArray<NFOutcome *>::BadIndex();
  table[cell - 1] = o;
  MarkEdited();
  BreakLink();
}

void Nfg::SetPayoff(NFOutcome *o, int pl, const gNumber &v) {
  if (!o) return;
  CheckOwn(o, "SetPayoff");
  // The cached double is left as it was; the new revision makes the next RefreshDoublePayoffs
  // convert it.
  o->payoffs[pl] = v;
  MarkEdited();
}

void Nfg::BreakLink() {
  if (!efg) return;
  // Cleared first: destroying the Lexicon clears the association of the
  // reduced form it refers to, which may be this game.
  Efg *e = efg;
  efg = nullptr;
  if (auto *full = dynamic_cast<FullEfg *>(e)) {
    // This game may be the reduced form while another is the agent form, so that reference is
    // dropped only when it names this game.
    if (full->GetAgentNfg() == this) full->SetAgentNfg(nullptr);
    full->DeleteLexicon();
  }
}

void Nfg::RefreshDoublePayoffs() {
  // The cache starts at -1 and the revision at 0, so the first call converts even in a game
  // without edits.
  if (cacheRevision == revision) return;
  for (int k = 1; k <= outcomes.Length(); ++k) {
    NFOutcome *o = outcomes[k];
    for (int pl = 1; pl <= o->payoffs.Length(); ++pl)
      o->doublePayoffs[pl] = o->payoffs[pl].ToDouble();
  }
  // Recorded last, so that a conversion cut short by an exception does not count as current.
  cacheRevision = revision;
}
