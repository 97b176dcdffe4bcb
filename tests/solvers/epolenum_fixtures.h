// Shared by the oracle test and the benchmark of the sequence-form
// polynomial enumeration: the system of a support written as plain term
// tables from the sequence form (for phc), and small trees whose supports
// often carry mixed roots.

#ifndef TESTS_SOLVERS_EPOLENUM_FIXTURES_H
#define TESTS_SOLVERS_EPOLENUM_FIXTURES_H

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "games/efsupport.h"
#include "games/sfg.h"
#include "foundation/gstream.h"
#include "games/efgfile.h"
#include "support/phc.h"

namespace epolenum {

using rootfind::Poly;

// The game of an .efg text (null when the text is refused).
inline std::unique_ptr<FullEfg> EfgFromText(const std::string &text) {
  gStringInput in(text.c_str());
  gText reason;
  return std::unique_ptr<FullEfg>(ReadEfgFile(in, &reason));
}

// The sequence-form system of a support as term tables: the derivative of
// each player's payoff by each of his free sequences, and the inequalities
// of the last-action sequences of sets with two or more actions.
struct SequenceSystem {
  int vars = 0;
  rootfind::System equations, inequalities;
};

inline Poly Constant(int n, double c) { return {{c, std::vector<int>(n, 0)}}; }

inline Poly Plus(const Poly &p, const Poly &q, double sign) {
  std::map<std::vector<int>, double> sum;
  for (const auto &t : p) sum[t.exps] += t.coef;
  for (const auto &t : q) sum[t.exps] += sign * t.coef;
  Poly out;
  for (const auto &[e, c] : sum)
    if (c != 0.0) out.push_back({c, e});
  return out;
}

inline Poly Derivative(const Poly &p, int var) {
  Poly out;
  for (const auto &t : p) {
    if (t.exps[var - 1] == 0) continue;
    rootfind::Term d = t;
    d.coef *= t.exps[var - 1];
    d.exps[var - 1]--;
    out.push_back(d);
  }
  return out;
}

inline SequenceSystem BuildSystem(const EFSupport &support) {
  const Sfg sf(support);
  const int players = support.Game().NumPlayers();
  SequenceSystem sys;
  // A sequence is free when its last action is not the set's last in the
  // support.
  std::vector<std::vector<int>> var(players + 1);
  for (int pl = 1; pl <= players; pl++) {
    var[pl].assign(sf.NumSequences(pl) + 1, 0);
    for (int s = 2; s <= sf.NumSequences(pl); s++)
      if (sf.ActionNumber(pl, s) < support.NumActions(sf.GetInfoset(pl, s)))
        var[pl][s] = ++sys.vars;
  }
  const int n = sys.vars;
  // Realisation probabilities: 1, a variable, or the parent's less the
  // siblings' (the set's row of the constraint matrix).
  std::vector<std::vector<Poly>> prob(players + 1);
  for (int pl = 1; pl <= players; pl++) {
    prob[pl].resize(sf.NumSequences(pl) + 1);
    for (int s = 1; s <= sf.NumSequences(pl); s++) {
      if (s == 1) {
        prob[pl][s] = Constant(n, 1.0);
      } else if (var[pl][s]) {
        std::vector<int> e(n, 0);
        e[var[pl][s] - 1] = 1;
        prob[pl][s] = {{1.0, e}};
      } else {
        const int r = sf.InfosetRowNumber(pl, s);
        Poly p;
        for (int t = 1; t < s; t++) {
          const double c = sf.Constraints(pl)(r, t).ToDouble();
          if (c != 0.0) p = Plus(p, prob[pl][t], c);
        }
        prob[pl][s] = p;
        if (support.NumActions(sf.GetInfoset(pl, s)) >= 2) sys.inequalities.push_back(p);
      }
    }
  }
  for (int pl = 1; pl <= players; pl++) {
    Poly payoff;
    gArray<int> index(players);
    for (int p = 1; p <= players; p++) index[p] = 1;
    for (;;) {
      const double pay = sf.Payoff(index, pl).ToDouble();
      if (pay != 0.0) {
        Poly term = Constant(n, pay);
        for (int p = 1; p <= players; p++) term = rootfind::Times(term, prob[p][index[p]]);
        payoff = Plus(payoff, term, 1.0);
      }
      int p = 1;
      while (p <= players && index[p] == sf.NumSequences(p)) index[p++] = 1;
      if (p > players) break;
      index[p]++;
    }
    for (int s = 2; s <= sf.NumSequences(pl); s++)
      if (var[pl][s]) sys.equations.push_back(Derivative(payoff, var[pl][s]));
  }
  return sys;
}

// Small trees whose supports carry mixed roots often: two players moving
// at once, each with a later move on one path (two players), or three
// players moving at once, the first with a later move (three players).
// Payoffs are integers from -9 to 9, drawn per terminal node.
inline std::unique_ptr<FullEfg> ShapedTree(std::mt19937 &rng, int players) {
  std::uniform_int_distribution<int> pay(-9, 9);
  int outcome = 0;
  auto leaf = [&]() {
    std::string t = "t \"\" " + std::to_string(++outcome) + " \"\" { ";
    for (int pl = 1; pl <= players; pl++) t += (pl > 1 ? ", " : "") + std::to_string(pay(rng));
    return t + " }\n";
  };
  const std::string p1 = "p \"\" 1 1 \"\" { \"A\" \"B\" } 0\n",
                    p2 = "p \"\" 2 1 \"\" { \"a\" \"b\" } 0\n",
                    later = "p \"\" 1 2 \"\" { \"c\" \"d\" } 0\n";
  std::string body = p1;
  if (players == 2) {
    body += p2 + later + leaf() + leaf() + leaf();
    body += p2 + leaf() + "p \"\" 2 2 \"\" { \"e\" \"f\" } 0\n" + leaf() + leaf();
    return EfgFromText("EFG 2 R \"two\" { \"1\" \"2\" }\n\"\"\n\n" + body);
  }
  const std::string p3 = "p \"\" 3 1 \"\" { \"x\" \"y\" } 0\n";
  body += p2 + p3 + later + leaf() + leaf() + leaf() + p3 + leaf() + leaf();
  body += p2 + p3 + leaf() + leaf() + p3 + leaf() + leaf();
  return EfgFromText("EFG 2 R \"three\" { \"1\" \"2\" \"3\" }\n\"\"\n\n" + body);
}

}  // namespace epolenum

#endif  // TESTS_SOLVERS_EPOLENUM_FIXTURES_H
