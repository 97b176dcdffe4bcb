#include "solvers/enum.h"

#include <vector>

#include "games/behav.h"
#include "games/efgiter.h"
#include "games/mixed.h"
#include "solvers/finitegame.h"

namespace {

// The payoffs of the support's contingencies, laid out for the deviation
// test: cell[c] is the number of the outcome of support contingency c (0
// for none), c = sum over players of (position - 1) * stride, player 1's
// stride 1; value and exact hold each outcome's payoffs per player as a
// double and whether it is exact (outcome 0 is the exact 0 of an empty
// contingency).
//
// Greater answers gNumber `>` from the doubles: rounding to double keeps
// order, so different doubles decide every pair, and only equal doubles of
// two exact payoffs need the rationals.
class PayoffTable {
 public:
  explicit PayoffTable(const NFSupport &support);

  int Players() const { return players; }
  int Size(int pl) const { return size[pl]; }
  int Stride(int pl) const { return stride[pl]; }
  int Cell(int c) const { return cell[c]; }

  // Whether player pl's payoff at outcome a is greater than at outcome b.
  bool Greater(int a, int b, int pl) const {
    const double x = value[a * players + pl - 1], y = value[b * players + pl - 1];
    if (x != y) return x > y;
    if (!exact[a * players + pl - 1] || !exact[b * players + pl - 1]) return false;
    return Exact(a, pl) > Exact(b, pl);
  }

 private:
  const gNumber &Exact(int o, int pl) const {
    return o == 0 ? zero : game.Outcomes()[o]->Payoffs()[pl];
  }

  const Nfg &game;
  const gNumber zero;
  int players;
  std::vector<int> size, stride, cell;
  std::vector<double> value;
  std::vector<char> exact;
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
  for (int o = 1; o <= outcomes; o++) {
    const gArray<gNumber> &payoffs = game.Outcomes()[o]->Payoffs();
    for (int pl = 1; pl <= players; pl++) {
      value[o * players + pl - 1] = payoffs[pl].ToDouble();
      exact[o * players + pl - 1] = payoffs[pl].Precision() == precRATIONAL;
    }
  }
  // Fill the support's cells in their own order, player 1 fastest, with
  // the game's cell index kept as the sum of the strategies' indices.
  cell.resize(cells);
  std::vector<int> pos(players + 1, 1);
  int index = 0;
  for (int pl = 1; pl <= players; pl++) index += support.Strategies(pl)[1]->GetIndex();
  for (int c = 0; c < cells; c++) {
    const NFOutcome *o = game.CellOutcome(index + 1);
    cell[c] = o ? o->GetNumber() : 0;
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
  double total = 1.0;
  for (int pl = 1; pl <= players; pl++) total *= table.Size(pl);

  // pos: each player's support position; c: the contingency's cell.
  std::vector<int> pos(players + 1, 1);
  int c = 0;
  double count = 1.0;
  while (true) {
    status.Get();
    status.SetProgress(count / total);

    const int current = table.Cell(c);
    bool nash = true;
    for (int pl = 1; pl <= players && nash; pl++) {
      const int stride = table.Stride(pl), n = table.Size(pl);
      const int base = c - (pos[pl] - 1) * stride;
      for (int s = 0; s < n; s++) {
        if (s + 1 != pos[pl] && table.Greater(table.Cell(base + s * stride), current, pl)) {
          nash = false;
          break;
        }
      }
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

void RunEFEnumPure(const EFSupport &support, gList<BehavSolution> &solutions, int stopAfter,
                   gStatus &status) {
  const Efg &game = support.Game();
  RequireFinitePayoffs(game);
  EfgContIter citer(support);
  gPVector<gNumber> probs(game.NumInfosets());
  const gNumber zero(0);
  double total = 1.0;
  for (int pl = 1; pl <= game.NumPlayers(); pl++)
    for (int iset = 1; iset <= game.Players()[pl]->NumInfosets(); iset++)
      total *= support.NumActions(pl, iset);

  double count = 1.0;
  do {
    status.Get();
    status.SetProgress(count / total);
    citer.Profile().InfosetProbs(probs);
    EfgIter eiter(citer);
    bool nash = true;
    for (int pl = 1; pl <= game.NumPlayers() && nash; pl++) {
      const gNumber current = citer.Payoff(pl);
      for (int iset = 1; iset <= game.Players()[pl]->NumInfosets() && nash; iset++) {
        if (probs(pl, iset) == zero) continue;
        // Every step moves to the next support action; the last one
        // brings the copy back to the profile.
        for (int k = 1; k <= support.NumActions(pl, iset); k++) {
          eiter.Next(pl, iset);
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
