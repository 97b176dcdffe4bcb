// Test and benchmark support for the root finder: polynomial systems as
// plain term tables (built into gPoly systems, or written for phc), random
// systems of the kinds the equilibrium solvers meet, and a driver that runs
// phc's blackbox solver on a system and reads back the real roots in a box.
//
// phc is an independent oracle found on PATH; nothing here is linked into
// the product libraries.

#ifndef TESTS_SUPPORT_PHC_H
#define TESTS_SUPPORT_PHC_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/oracle.h"

namespace rootfind {

// One term: coefficient and exponents of x1..xn.
struct Term {
  double coef;
  std::vector<int> exps;
};
using Poly = std::vector<Term>;
using System = std::vector<Poly>;
using Point = std::vector<double>;

// p * q, gathering equal exponent vectors.
inline Poly Times(const Poly &p, const Poly &q) {
  std::map<std::vector<int>, double> sum;
  for (const Term &a : p)
    for (const Term &b : q) {
      std::vector<int> e(a.exps.size());
      for (size_t k = 0; k < e.size(); k++) e[k] = a.exps[k] + b.exps[k];
      sum[e] += a.coef * b.coef;
    }
  Poly out;
  for (const auto &[e, c] : sum) out.push_back({c, e});
  return out;
}

// x_var - root over n variables (var 1-based).
inline Poly Linear(int n, int var, double root) {
  std::vector<int> zero(n, 0), unit(n, 0);
  unit[var - 1] = 1;
  return {{1.0, unit}, {-root, zero}};
}

// scale * prod_k (x1 - roots[k]).
inline Poly FromRoots(const std::vector<double> &roots, double scale) {
  Poly p{{scale, {0}}};
  for (double r : roots) p = Times(p, Linear(1, 1, r));
  return p;
}

// The indifference equations of a random game of n players with two
// strategies each, in the unknowns x_j = probability that player j plays
// his first strategy: equation i says that player i's two strategies earn
// the same against the others' mixture, a multiaffine polynomial in the
// other players' unknowns.  Payoffs are drawn uniformly from [0, 1].
inline System IndifferenceEquations(std::mt19937 &rng, int n) {
  std::uniform_real_distribution<double> payoff(0.0, 1.0);
  System system;
  const int profiles = 1 << (n - 1);
  for (int i = 0; i < n; i++) {
    std::map<std::vector<int>, double> sum;
    // Profile bit k (over the others, in player order) set: that player
    // plays his second strategy, weight 1 - x_j; clear: weight x_j.
    for (int s = 0; s < profiles; s++) {
      const double gain = payoff(rng) - payoff(rng);
      Poly weight{{gain, std::vector<int>(n, 0)}};
      for (int j = 0, k = 0; j < n; j++) {
        if (j == i) continue;
        const bool second = (s >> k++) & 1;
        std::vector<int> zero(n, 0), unit(n, 0);
        unit[j] = 1;
        const Poly factor = second ? Poly{{1.0, zero}, {-1.0, unit}} : Poly{{1.0, unit}};
        weight = Times(weight, factor);
      }
      for (const Term &t : weight) sum[t.exps] += t.coef;
    }
    Poly eq;
    for (const auto &[e, c] : sum) eq.push_back({c, e});
    system.push_back(eq);
  }
  return system;
}

// p(x), in plain double.
inline double Evaluate(const Poly &p, const Point &x) {
  double sum = 0.0;
  for (const Term &t : p) {
    double v = t.coef;
    for (size_t j = 0; j < x.size(); j++)
      for (int k = 0; k < t.exps[j]; k++) v *= x[j];
    sum += v;
  }
  return sum;
}

// The system with each polynomial's constant term shifted so that x is a
// root.  The weights of an indifference equation sum to 1, so for a game
// this adds one amount to every payoff difference of a player: the result
// is again the system of a game, now with an equilibrium at x.
inline System Planted(System system, const Point &x) {
  for (Poly &p : system) {
    const double value = Evaluate(p, x);
    p.push_back({-value, std::vector<int>(x.size(), 0)});
  }
  return system;
}

inline Point RandomInteriorPoint(std::mt19937 &rng, int n) {
  std::uniform_real_distribution<double> where(0.05, 0.95);
  Point x(n);
  for (double &v : x) v = where(rng);
  return x;
}

// Two random bilinear equations c0 + c1 x1 + c2 x2 + c3 x1 x2 = 0.
inline System RandomBilinear(std::mt19937 &rng) {
  std::uniform_real_distribution<double> coef(-1.0, 1.0);
  System system;
  for (int i = 0; i < 2; i++)
    system.push_back(
        {{coef(rng), {0, 0}}, {coef(rng), {1, 0}}, {coef(rng), {0, 1}}, {coef(rng), {1, 1}}});
  return system;
}

inline std::string PhcText(const System &system, int n) {
  std::ostringstream out;
  out << system.size();
  if (static_cast<int>(system.size()) != n) out << " " << n;
  out << "\n";
  char buffer[64];
  for (const Poly &p : system) {
    bool any = false;
    for (const Term &t : p) {
      if (t.coef == 0.0) continue;
      std::snprintf(buffer, sizeof buffer, "%+.17E", t.coef);
      out << " " << buffer;
      for (int j = 0; j < n; j++)
        if (t.exps[j] > 0) {
          out << "*x" << j + 1;
          if (t.exps[j] > 1) out << "^" << t.exps[j];
        }
      any = true;
    }
    if (!any) out << " 0";
    out << ";\n";
  }
  return out.str();
}

// What phc reported for a system.
struct PhcResult {
  bool ran = false;  // phc ran and its output could be read
  int failures = 0;  // paths phc reports as failed
  std::vector<Point> real_roots_in_box;
};

// Runs `phc -b` on the system in a fresh temporary directory and keeps the
// solutions whose imaginary parts are all below 1e-8 and whose real parts
// lie in the box [lo, hi]^n widened by `slack`.
inline PhcResult RunPhc(const System &system, int n, double lo, double hi, double slack = 1e-9) {
  PhcResult result;
  const oracle::ScratchDir scratch("zem-phc-");
  if (scratch.Path().empty()) return result;
  {
    std::ofstream in(scratch.File("input"));
    in << PhcText(system, n);
  }
  const std::string command = "cd '" + scratch.Path() +
                              "' && rm -f output && phc -b input output </dev/null >/dev/null 2>&1";
  // phc draws its homotopy at random on every run, and once in a long
  // while a run ends without its report (seen once in a full parallel
  // test run): a failed run is repeated, up to three runs in all.
  int rc = -1;
  for (int attempt = 0; attempt < 3 && rc != 0; attempt++) rc = std::system(command.c_str());
  std::ifstream out(scratch.File("output"));
  if (rc == 0 && out) {
    std::string line;
    bool inSolutions = false;
    while (std::getline(out, line)) {
      if (line.find("THE SOLUTIONS") != std::string::npos) inSolutions = true;
      if (line.find("Number of failures") != std::string::npos) {
        const size_t colon = line.find(':');
        result.failures = std::atoi(line.c_str() + colon + 1);
      }
      if (!inSolutions || line.find("the solution for t") == std::string::npos) continue;
      Point re(n, 0.0);
      bool real = true, inside = true;
      for (int k = 0; k < n && std::getline(out, line); k++) {
        std::istringstream fields(line);
        std::string name, colon;
        double x = 0.0, y = 0.0;
        fields >> name >> colon >> x >> y;
        const int var = std::atoi(name.c_str() + 1);
        if (var < 1 || var > n) continue;
        re[var - 1] = x;
        if (std::fabs(y) >= 1e-8) real = false;
        if (x < lo - slack || x > hi + slack) inside = false;
      }
      if (real && inside) result.real_roots_in_box.push_back(re);
    }
    result.ran = true;
  }
  return result;
}

}  // namespace rootfind

#endif  // TESTS_SUPPORT_PHC_H
