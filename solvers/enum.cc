#include "solvers/enum.h"

#include <algorithm>
#include <vector>

#include "foundation/gmisc.h"
#include "games/behav.h"
#include "games/efgiter.h"
#include "games/mixed.h"
#include "solvers/finitegame.h"

namespace {

// The payoffs of the support's contingencies, laid out for the deviation
// test: cell[c] is the number of the outcome of support contingency c (0
// for none), c = sum over players of (position - 1) * stride, player 1's
// stride 1 (the game's own order, so the table is filled reading the
// game's cells in order); value and exact hold each outcome's payoffs per
// player as a double and whether it is exact (outcome 0 is the exact 0 of
// an empty contingency).
//
// Greater answers gNumber `>` from the doubles: rounding to double keeps
// order, so different doubles decide every pair, and only equal doubles of
// two exact payoffs need the rationals. When every payoff is a double, or
// every one exact, Greater is a strict order and a contingency survives
// exactly when no player's payoff lies below the best along that player's
// axis; with mixed precisions (where gNumber compares exact pairs exactly
// and the others as doubles, which is not transitive) each deviation is
// compared on its own.
class PayoffTable {
 public:
  explicit PayoffTable(const NFSupport &support);

  int Players() const { return players; }
  int Size(int pl) const { return size[pl]; }
  int Stride(int pl) const { return stride[pl]; }
  int Cells() const { return static_cast<int>(cell.size()); }
  int Cell(int c) const { return cell[c]; }
  // Whether NoDeviationFlags may settle every contingency at once: the
  // comparisons form a strict order (one precision), or every one of them
  // is a comparison of doubles (no exact payoff is rounded by its double).
  bool SettlesAtOnce() const { return onePrecision || !anyRounded; }

  // Whether player pl's payoff at outcome a is greater than at outcome b.
  bool Greater(int a, int b, int pl) const {
    const double x = value[a * players + pl - 1], y = value[b * players + pl - 1];
    if (x != y) return x > y;
    const int ka = a * players + pl - 1, kb = b * players + pl - 1;
    if (!exact[ka] || !exact[kb]) return false;
    // Equal doubles of two exact payoffs that both convert without
    // rounding are equal payoffs.
    if (!rounded[ka] && !rounded[kb]) return false;
    return Exact(a, pl) > Exact(b, pl);
  }

  // Whether no player gains by a deviation from contingency c, each
  // deviation compared with the contingency's own payoff.
  bool NoDeviation(int c, const std::vector<int> &pos) const;
  // For every contingency at once (SettlesAtOnce only): ok[c] is 1 exactly
  // when NoDeviation(c) holds.
  std::vector<char> NoDeviationFlags() const;

 private:
  const gNumber &Exact(int o, int pl) const {
    return o == 0 ? zero : game.Outcomes()[o]->Payoffs()[pl];
  }

  const Nfg &game;
  const gNumber zero;
  int players;
  std::vector<int> size, stride, cell;
  std::vector<double> value;
  std::vector<char> exact, rounded;  // rounded: exact, and its double is not the same number
  bool onePrecision = true;
  bool anyRounded = false;
};

PayoffTable::PayoffTable(const NFSupport &support)
    : game(support.Game()), zero(0), players(game.NumPlayers()),
      size(players + 1), stride(players + 1) {
  int cells = 1;
  for (int pl = 1; pl <= players; pl++) {
    size[pl] = support.NumStrats(pl);
    stride[pl] = cells;
    cells *= size[pl];  // within the game's table, so no overflow
  }
  const int outcomes = game.NumOutcomes();
  value.assign(static_cast<size_t>(outcomes + 1) * players, 0.0);
  exact.assign(value.size(), 1);
  rounded.assign(value.size(), 0);
  bool anyDouble = false, anyExact = false;
  for (int o = 1; o <= outcomes; o++) {
    const gArray<gNumber> &payoffs = game.Outcomes()[o]->Payoffs();
    for (int pl = 1; pl <= players; pl++) {
      value[o * players + pl - 1] = payoffs[pl].ToDouble();
      const bool isExact = payoffs[pl].Precision() == precRATIONAL;
      exact[o * players + pl - 1] = isExact;
      if (isExact && !(gRational(payoffs[pl].ToDouble()) == payoffs[pl].ToRational())) {
        rounded[o * players + pl - 1] = 1;
        anyRounded = true;
      }
      anyExact = anyExact || isExact;
      anyDouble = anyDouble || !isExact;
    }
  }
  // An empty contingency pays the exact 0.
  bool anyEmpty = false;
  // Fill the support's cells in their own order, player 1 fastest, with
  // the game's cell index kept as the sum of the strategies' indices.
  cell.resize(cells);
  if (cells == game.NumCells()) {
    // The whole game: the support's cells are the game's, in its order.
    NFOutcome *const *all = game.Cells();
    for (int c = 0; c < cells; c++) {
      cell[c] = all[c] ? all[c]->GetNumber() : 0;
      anyEmpty = anyEmpty || !all[c];
    }
    onePrecision = !(anyDouble && (anyExact || anyEmpty));
    return;
  }
  std::vector<int> pos(players + 1, 1);
  int index = 0;
  for (int pl = 1; pl <= players; pl++) index += support.Strategies(pl)[1]->GetIndex();
  for (int c = 0; c < cells; c++) {
    const NFOutcome *o = game.CellOutcome(index + 1);
    cell[c] = o ? o->GetNumber() : 0;
    anyEmpty = anyEmpty || !o;
    for (int pl = 1; pl <= players; pl++) {
      const gBlock<Strategy *> &strats = support.Strategies(pl);
      index -= strats[pos[pl]]->GetIndex();
      if (pos[pl] < size[pl]) {
        index += strats[++pos[pl]]->GetIndex();
        break;
      }
      pos[pl] = 1;
      index += strats[1]->GetIndex();
    }
  }
  onePrecision = !(anyDouble && (anyExact || anyEmpty));
}

bool PayoffTable::NoDeviation(int c, const std::vector<int> &pos) const {
  const int current = cell[c];
  for (int pl = 1; pl <= players; pl++) {
    const int base = c - (pos[pl] - 1) * stride[pl];
    for (int s = 0; s < size[pl]; s++)
      if (s + 1 != pos[pl] && Greater(cell[base + s * stride[pl]], current, pl)) return false;
  }
  return true;
}

std::vector<char> PayoffTable::NoDeviationFlags() const {
  const int cells = Cells();
  std::vector<char> ok(cells, 1);
  // A game without players has one contingency and no one to deviate.
  if (players == 0) return ok;
  if (!anyRounded) {
    // Every comparison is one of doubles.
    std::vector<double> payoff(value.size() / players), best;
    for (int pl = 1; pl <= players; pl++) {
      for (size_t o = 0; o < payoff.size(); o++) payoff[o] = value[o * players + pl - 1];
      const int s = stride[pl], n = size[pl], block = s * n;
      best.resize(s);
      if (s == 1) {
        // Player 1's alternatives lie next to each other.
        for (int b = 0; b < cells; b += n) {
          double top = payoff[cell[b]];
          for (int j = 1; j < n; j++) top = std::max(top, payoff[cell[b + j]]);
          for (int j = 0; j < n; j++) ok[b + j] &= static_cast<char>(payoff[cell[b + j]] >= top);
        }
        continue;
      }
      for (int b = 0; b < cells; b += block) {
        for (int k = 0; k < s; k++) best[k] = payoff[cell[b + k]];
        for (int j = 1; j < n; j++) {
          const int *row = &cell[b + j * s];
          for (int k = 0; k < s; k++) best[k] = std::max(best[k], payoff[row[k]]);
        }
        for (int j = 0; j < n; j++) {
          const int *row = &cell[b + j * s];
          char *flag = &ok[b + j * s];
          for (int k = 0; k < s; k++) flag[k] &= static_cast<char>(payoff[row[k]] >= best[k]);
        }
      }
    }
    return ok;
  }
  std::vector<int> best;
  for (int pl = 1; pl <= players; pl++) {
    // The cells are blocks of size[pl] * stride[pl]; within a block, the
    // contingencies that differ only in pl's strategy lie stride apart.
    const int s = stride[pl], n = size[pl], block = s * n;
    best.resize(s);
    for (int b = 0; b < cells; b += block) {
      for (int k = 0; k < s; k++) best[k] = cell[b + k];
      for (int j = 1; j < n; j++) {
        const int row = b + j * s;
        for (int k = 0; k < s; k++)
          if (Greater(cell[row + k], best[k], pl)) best[k] = cell[row + k];
      }
      for (int j = 0; j < n; j++) {
        const int row = b + j * s;
        for (int k = 0; k < s; k++)
          if (Greater(best[k], cell[row + k], pl)) ok[row + k] = 0;
      }
    }
  }
  return ok;
}

// The exact 0/1 profile over the whole game that puts every player on the
// strategy of the given support positions.
MixedSolution PureSolution(const NFSupport &support, const std::vector<int> &pos) {
  const Nfg &game = support.Game();
  MixedProfile<gNumber> profile{NFSupport(game)};
  for (int k = profile.First(); k <= profile.Last(); k++) profile[k] = gNumber(0);
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    profile(pl, support.Strategies(pl)[pos[pl]]->GetNumber()) = gNumber(1);
  return MixedSolution(profile, NfgAlg_EnumPure);
}

}  // namespace

void RunEnumPure(const NFSupport &support, int stopAfter, gStatus &status,
                 gList<MixedSolution> &solutions) {
  RequireFinitePayoffs(support.Game());
  const PayoffTable table(support);
  const int players = table.Players();
  const double total = static_cast<double>(table.Cells());

  // When the comparisons allow, every contingency is settled first, in the table's
  // order; the equilibria are then kept by their place in the walk (the
  // last player fastest), which is what decides the order of the results
  // and where stopAfter cuts.
  std::vector<int> equilibria;  // walk positions, 0-based, ascending
  if (table.SettlesAtOnce()) {
    const std::vector<char> ok = table.NoDeviationFlags();
    for (int c = 0; c < table.Cells(); c++) {
      if (!ok[c]) continue;
      int walk = 0, rest = c;
      std::vector<int> digit(players + 1);
      for (int pl = 1; pl <= players; pl++) {
        digit[pl] = rest % table.Size(pl);
        rest /= table.Size(pl);
      }
      for (int pl = 1; pl <= players; pl++) walk = walk * table.Size(pl) + digit[pl];
      equilibria.push_back(walk);
    }
    std::sort(equilibria.begin(), equilibria.end());
  }
  size_t nextEquilibrium = 0;

  // pos: each player's support position; c: the contingency's cell.
  std::vector<int> pos(players + 1, 1);
  int c = 0;
  double count = 1.0;
  for (int walk = 0;; walk++) {
    status.Get();
    status.SetProgress(count / total);
    bool nash;
    if (table.SettlesAtOnce()) {
      nash = nextEquilibrium < equilibria.size() && equilibria[nextEquilibrium] == walk;
      if (nash) nextEquilibrium++;
    } else {
      nash = table.NoDeviation(c, pos);
    }
    if (nash) solutions.Append(PureSolution(support, pos));
    count += 1.0;

    if (stopAfter > 0 && solutions.Length() >= stopAfter) return;
    // The odometer: the last player fastest.
    int pl = players;
    for (; pl >= 1; pl--) {
      if (pos[pl] < table.Size(pl)) {
        pos[pl]++;
        c += table.Stride(pl);
        break;
      }
      c -= (pos[pl] - 1) * table.Stride(pl);
      pos[pl] = 1;
    }
    if (pl < 1) return;
  }
}

EFEnumPureTooLarge::~EFEnumPureTooLarge() = default;

gText EFEnumPureTooLarge::Message() const {
  return "Game too large: more than " + ToText(EFEnumPureMaxProfiles) + " pure profiles";
}

namespace {

// Whether the walk of EfgContIter over the support (every combination of
// support actions at the sets the support reaches) has more than
// EFEnumPureMaxProfiles profiles; counted without overflow.
bool TooManyProfiles(const EFSupport &support) {
  const Efg &game = support.Game();
  long profiles = 1;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    const EFPlayer *player = game.Players()[pl];
    for (int iset = 1; iset <= player->NumInfosets(); iset++) {
      const int actions = support.NumActions(pl, iset);
      if (actions < 1 || !support.IsReachable(player->GetInfoset(iset))) continue;
      profiles *= actions;
      if (profiles > EFEnumPureMaxProfiles) return true;
    }
  }
  return false;
}

}  // namespace

void RunEFEnumPure(const EFSupport &support, gList<BehavSolution> &solutions, int stopAfter,
                   gStatus &status) {
  const Efg &game = support.Game();
  RequireFinitePayoffs(game);
  if (TooManyProfiles(support)) throw EFEnumPureTooLarge();
  EfgContIter citer(support);
  gPVector<gNumber> probs(game.NumInfosets());
  const gNumber zero(0);
  double total = 1.0;
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int iset = 1; iset <= game.Players()[pl]->NumInfosets(); iset++)
      if (support.NumActions(pl, iset) > 0) total *= support.NumActions(pl, iset);

  // A set the support leaves without actions has no choice to make: a
  // profile, or a deviation, that reaches it with positive probability is
  // not a play of the restricted game. It is skipped, as the sequence form
  // and the reduced normal form leave no plan that reaches such a set.
  bool anyEmpty = false;
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int iset = 1; iset <= game.Players()[pl]->NumInfosets(); iset++)
      if (support.NumActions(pl, iset) == 0) anyEmpty = true;
  gPVector<gNumber> reached(game.NumInfosets());
  const auto reachesEmptySet = [&](const PureBehavProfile<gNumber> &profile) {
    if (!anyEmpty) return false;
    profile.InfosetProbs(reached);
    for (int pl = 1; pl <= game.NumPlayers(); pl++)
      for (int iset = 1; iset <= game.Players()[pl]->NumInfosets(); iset++)
        if (support.NumActions(pl, iset) == 0 && reached(pl, iset) != zero) return true;
    return false;
  };

  double count = 1.0;
  do {
    status.Get();
    status.SetProgress(count / total);
    citer.Profile().InfosetProbs(probs);
    EfgIter eiter(citer);
    bool nash = !reachesEmptySet(citer.Profile());
    for (int pl = 1; pl <= game.NumPlayers() && nash; pl++) {
      const gNumber current = citer.Payoff(pl);
      for (int iset = 1; iset <= game.Players()[pl]->NumInfosets() && nash; iset++) {
        if (probs(pl, iset) == zero) continue;
        // Every step moves to the next support action; the last one
        // brings the copy back to the profile.
        for (int k = 1; k <= support.NumActions(pl, iset); k++) {
          eiter.Next(pl, iset);
          if (reachesEmptySet(eiter.Profile())) continue;
          if (eiter.Payoff(pl) > current) {
            nash = false;
            break;
          }
        }
      }
    }
    if (nash) {
      const FullEfg &full = citer.Profile().Game();
      BehavProfile<gNumber> profile{EFSupport(full)};
      for (int k = profile.First(); k <= profile.Last(); k++) profile[k] = zero;
      for (int pl = 1; pl <= full.NumPlayers(); pl++) {
        const EFPlayer *player = full.Players()[pl];
        for (int iset = 1; iset <= player->NumInfosets(); iset++) {
          const Action *a = citer.Profile().Get(player->Infosets()[iset]);
          profile(pl, iset, a->GetNumber()) = gNumber(1);
        }
      }
      solutions.Append(BehavSolution(profile, EfgAlg_EnumPureEfg));
    }
    count += 1.0;
  } while ((stopAfter == 0 || solutions.Length() < stopAfter) && citer.NextContingency());
}
