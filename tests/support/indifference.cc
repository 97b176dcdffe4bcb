// The indifference equations of a support and their roots by phc; see
// indifference.h.

#include "support/indifference.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace indifference {

namespace {

// o_i for every player (index pl - 1).
std::vector<int> FirstUnknowns(const NFSupport &support) {
  // A support of size k needs k - 1 unknowns, since its last probability follows from the others.
  // Support sizes 2, 3, 2 give offsets 0, 1, 3 and four unknowns in all. A player with one
  // strategy adds none and shares its offset with the next player.
  std::vector<int> first;
  int offset = 0;
  for (int pl = 1; pl <= support.Game().NumPlayers(); pl++) {
    first.push_back(offset);
    offset += support.NumStrats(pl) - 1;
  }
  return first;
}

// The probability of player pl's k-th support strategy over n unknowns.
rootfind::Poly Probability(const NFSupport &support, const std::vector<int> &first, int n, int pl,
                           int k) {
  const int size = support.NumStrats(pl);
  std::vector<int> zero(n, 0);
  // All but the last strategy are a single unknown. With size 3, offset 1 and four unknowns,
  // strategy 2 has exponents (0, 0, 1, 0), and strategy 3 becomes 1 minus unknowns 1 and 2
  // (0-based). A support of size 1 gives the constant 1.
  if (k < size) {
    std::vector<int> unit(n, 0);
    unit[first[pl - 1] + k - 1] = 1;
    return {{1.0, unit}};
  }
  rootfind::Poly p{{1.0, zero}};
  for (int m = 1; m < size; m++) {
    std::vector<int> unit(n, 0);
    unit[first[pl - 1] + m - 1] = 1;
    p.push_back({-1.0, unit});
  }
  return p;
}

// Player i's payoff gain from support strategy j over j + 1, weighted by
// the others' probabilities, summed over their support contingencies.
rootfind::Poly Equation(const NFSupport &support, const std::vector<int> &first, int n, int i,
                        int j) {
  const Nfg &game = support.Game();
  const int players = game.NumPlayers();
  std::vector<int> at(players, 1);  // the others' support positions
  // Keyed by exponents, so like terms from different contingencies are added together and can
  // cancel.
  std::map<std::vector<int>, double> sum;
  for (;;) {
    StrategyProfile cell(game);
    for (int pl = 1; pl <= players; pl++)
      if (pl != i) cell.Set(pl, support.Strategies(pl)[at[pl - 1]]);
    cell.Set(i, support.Strategies(i)[j]);
    const double u1 = game.Payoff(game.Outcome(cell), i).ToDouble();
    cell.Set(i, support.Strategies(i)[j + 1]);
    const double u2 = game.Payoff(game.Outcome(cell), i).ToDouble();
    rootfind::Poly weight{{u1 - u2, std::vector<int>(n, 0)}};
    for (int pl = 1; pl <= players; pl++)
      if (pl != i) weight = rootfind::Times(weight, Probability(support, first, n, pl, at[pl - 1]));
    for (const rootfind::Term &t : weight) sum[t.exps] += t.coef;
    // Advances the positions like an odometer that skips player i: (1,1), (2,1), (1,2), (2,2) for
    // two others with two strategies each. If every position wraps back to 1, pl runs past players
    // and the loop ends. Others with one strategy each give a single pass.
    int pl = 1;
    for (; pl <= players; pl++) {
      if (pl == i) continue;
      if (at[pl - 1] < support.NumStrats(pl)) {
        at[pl - 1]++;
        break;
      }
      at[pl - 1] = 1;
    }
    if (pl > players) break;
  }
  rootfind::Poly eq;
  // Dropping zero coefficients leaves an empty polynomial when the equation holds identically,
  // which PhcSupportRoots takes as a sign of degeneracy.
  for (const auto &[e, c] : sum)
    if (c != 0.0) eq.push_back({c, e});
  return eq;
}

// True for the empty polynomial too, so a caller looking for an unsolvable equation must rule that
// out first.
bool IsConstant(const rootfind::Poly &p) {
  for (const rootfind::Term &t : p)
    for (int e : t.exps)
      if (e != 0) return false;
  return true;
}

}  // namespace

int NumUnknowns(const NFSupport &support) {
  int n = 0;
  for (int pl = 1; pl <= support.Game().NumPlayers(); pl++) n += support.NumStrats(pl) - 1;
  return n;
}

rootfind::System IndifferenceSystem(const NFSupport &support) {
  const std::vector<int> first = FirstUnknowns(support);
  const int n = NumUnknowns(support);
  rootfind::System system;
  // Each player gives one equation per adjacent pair of support strategies, which is as many
  // equations as unknowns: the system is square. Indifference between neighbours implies
  // indifference across the whole support.
  for (int i = 1; i <= support.Game().NumPlayers(); i++)
    for (int j = 1; j < support.NumStrats(i); j++)
      system.push_back(Equation(support, first, n, i, j));
  return system;
}

std::vector<double> ProfileOf(const NFSupport &support, const rootfind::Point &root) {
  const Nfg &game = support.Game();
  const std::vector<int> first = FirstUnknowns(support);
  std::vector<double> probs;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    const int size = support.NumStrats(pl);
    for (int s = 1; s <= game.NumStrats(pl); s++) {
      // The position within the support, not within the game. A number outside 1..size leaves the
      // probability at 0.
      const int k = support.StrategyNumber(game.Strategies(pl)[s]);
      double p = 0.0;
      if (k >= 1 && k < size) {
        p = root[first[pl - 1] + k - 1];
      } else if (k == size) {
        // The last support strategy takes what remains. With support sizes 2 and 3 and root (0.4,
        // 0.2, 0.5), player 2 gets 0.2, 0.5 and 0.3; a support of size 1 gets probability 1.
        p = 1.0;
        for (int m = 1; m < size; m++) p -= root[first[pl - 1] + m - 1];
      }
      probs.push_back(p);
    }
  }
  return probs;
}

// Returns the largest gain any player could make by switching to a pure strategy, which is 0 at a
// Nash equilibrium. probs must list all strategies of the game player by player, as ProfileOf
// does.
double MaxRegret(const Nfg &game, const std::vector<double> &probs) {
  const int players = game.NumPlayers();
  std::vector<int> offset(players + 1, 0);
  for (int pl = 1; pl <= players; pl++) offset[pl] = offset[pl - 1] + game.NumStrats(pl);
  // value[pl][s]: pl's expected payoff from its pure strategy s.
  std::vector<std::vector<double>> value(players + 1);
  for (int pl = 1; pl <= players; pl++) value[pl].assign(game.NumStrats(pl) + 1, 0.0);
  for (int c = 1; c <= game.NumCells(); c++) {
    std::vector<int> s(players + 1);
    // Splits the cell number into strategies, player 1's fastest. In a 2 x 3 game cell 4 gives
    // rest 3, so player 1 plays 3 % 2 + 1 = 2, and the remaining 1 gives player 2 strategy 2.
    int rest = c - 1;
    for (int pl = 1; pl <= players; pl++) {
      s[pl] = rest % game.NumStrats(pl) + 1;
      rest /= game.NumStrats(pl);
    }
    for (int pl = 1; pl <= players; pl++) {
      // The player's own probability is left out, so strategies it does not play are valued too;
      // those are where a profitable deviation may hide. Skipping zero weights also avoids 0 times
      // an infinite payoff, which is NaN.
      double w = 1.0;
      for (int q = 1; q <= players; q++)
        if (q != pl) w *= probs[offset[q - 1] + s[q] - 1];
      if (w != 0.0) value[pl][s[pl]] += w * game.Payoff(game.CellOutcome(c), pl).ToDouble();
    }
  }
  double regret = 0.0;
  for (int pl = 1; pl <= players; pl++) {
    // Seeded with a real payoff, since all of them may be negative.
    double mean = 0.0, best = value[pl][1];
    for (int s = 1; s <= game.NumStrats(pl); s++) {
      mean += probs[offset[pl - 1] + s - 1] * value[pl][s];
      best = std::max(best, value[pl][s]);
    }
    regret = std::max(regret, best - mean);
  }
  return regret;
}

bool Near(const std::vector<double> &a, const std::vector<double> &b, double tol) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); k++)
    if (std::fabs(a[k] - b[k]) > tol) return false;
  return true;
}

// Settles what it can without phc, then filters the roots phc returns. In the early exits ran is
// true while calledPhc keeps its initial value, so a caller can tell an answer found here from one
// of phc's.
SupportRoots PhcSupportRoots(const NFSupport &support) {
  SupportRoots result;
  const int n = NumUnknowns(support);
  // Every player has one support strategy, so the only candidate is the point with no coordinates;
  // ProfileOf turns it into the pure profile.
  if (n == 0) {
    result.ran = true;
    result.roots.push_back({});
    return result;
  }
  const rootfind::System system = IndifferenceSystem(support);
  std::vector<bool> appears(n, false);
  for (const rootfind::Poly &p : system) {
    if (p.empty()) result.degenerate = true;
    // A nonzero constant cannot equal 0: one strategy beats its neighbour by the same amount
    // whatever the others play.
    if (!p.empty() && IsConstant(p)) {
      result.ran = true;  // no point solves it
      return result;
    }
    for (const rootfind::Term &t : p)
      for (int v = 0; v < n; v++)
        if (t.exps[v] != 0) appears[v] = true;
  }
  // An unknown that occurs in no equation can vary freely, so any solutions are not isolated
  // points.
  if (std::find(appears.begin(), appears.end(), false) != appears.end()) result.degenerate = true;
  if (result.degenerate) {
    result.ran = true;  // nothing to ask phc
    return result;
  }

  const rootfind::PhcResult phc = rootfind::RunPhc(system, n, 0.0, 1.0);
  result.ran = phc.ran;
  result.calledPhc = true;
  result.failures = phc.failures;
  const std::vector<int> first = FirstUnknowns(support);
  for (const rootfind::Point &x : phc.real_roots_in_box) {
    bool solves = true;
    for (const rootfind::Poly &p : system) {
      // The residual is judged against the largest coefficient, but never against less than 1: a
      // coefficient of 50 allows 5e-6.
      double scale = 1.0;
      for (const rootfind::Term &t : p) scale = std::max(scale, std::fabs(t.coef));
      solves = solves && std::fabs(rootfind::Evaluate(p, x)) <= 1e-7 * scale;
    }
    for (int pl = 1; pl <= support.Game().NumPlayers(); pl++) {
      // The box bounds each unknown by itself, not their sum. Unknowns 0.7 and 0.6 of one player
      // both lie in it, yet leave -0.3 for the last strategy, so that root is dropped.
      double last = 1.0;
      for (int m = 1; m < support.NumStrats(pl); m++) last -= x[first[pl - 1] + m - 1];
      solves = solves && last >= -1e-9;
    }
    if (!solves) continue;
    // Roots that agree within 1e-6 in every coordinate count as one, and the first is kept.
    bool seen = false;
    for (const rootfind::Point &y : result.roots) seen = seen || Near(x, y, 1e-6);
    if (!seen) result.roots.push_back(x);
  }
  return result;
}

}  // namespace indifference
