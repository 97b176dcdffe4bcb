// The root finder against phc's blackbox solver: on random systems of the
// kinds the equilibrium enumeration meets, the real roots that phc finds in
// the unit box and the roots QuikSolv finds there must agree as sets within
// 1e-6.  Univariate systems are built from chosen roots, so they are also
// checked against those.
//
// Systems where the comparison would be ambiguous are left out and counted:
// phc reporting failed paths, or a root within 1e-6 of the box's boundary
// (in for one solver, out for the other by rounding alone).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gdouble.h"
#include "poly/expvect.h"
#include "poly/gpolylst.h"
#include "poly/gspace.h"
#include "poly/quiksolv.h"
#include "poly/rectangl.h"
#include "poly/termorder.h"
#include "support/phc.h"
#include "support/requiretool.h"
#include "support/teststatus.h"

namespace {

// Polls allowed to one search (one per box), far above what these need, so
// that a search that never ends fails at once with the budget's message.
constexpr int kPollBudget = 200000;

using namespace rootfind;

constexpr double kAgreement = 1e-6;

std::vector<Point> QuikSolvRoots(const System &system, int n) {
  gSpace space(n);
  term_order order(&space, lex);
  gPolyList<gDouble> list(&space, &order);
  for (const Poly &p : system) {
    gPoly<gDouble> poly(&space, &order);
    for (const Term &t : p)
      poly += gPoly<gDouble>(&space, exp_vect(&space, t.exps.data()), gDouble(t.coef), &order);
    list += poly;
  }
  TestStatus status(kPollBudget);
  QuikSolv<gDouble> solver(list, status);
  gVector<gDouble> lo(n), hi(n);
  lo = gDouble(0.0);
  hi = gDouble(1.0);
  EXPECT_TRUE(solver.FindRoots(gRectangle<gDouble>(lo, hi), INT_MAX, 0));
  std::vector<Point> roots;
  for (int k = 1; k <= solver.FoundRoots().Length(); k++) {
    Point r;
    for (int i = 1; i <= n; i++) r.push_back(solver.FoundRoots()[k][i].ToDouble());
    roots.push_back(r);
  }
  return roots;
}

double Distance(const Point &a, const Point &b) {
  double d = 0.0;
  for (size_t i = 0; i < a.size(); i++) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

// Every point of `a` is within kAgreement of one of `b`.
bool Covers(const std::vector<Point> &a, const std::vector<Point> &b) {
  for (const Point &p : a)
    if (std::none_of(b.begin(), b.end(),
                     [&](const Point &q) { return Distance(p, q) < kAgreement; }))
      return false;
  return true;
}

std::string Show(const std::vector<Point> &roots) {
  std::ostringstream out;
  out.precision(12);
  for (const Point &r : roots) {
    out << " (";
    for (size_t i = 0; i < r.size(); i++) out << (i ? ", " : "") << r[i];
    out << ")";
  }
  return out.str();
}

bool NearBoundary(const std::vector<Point> &roots) {
  for (const Point &r : roots)
    for (double x : r)
      if (std::fabs(x) < kAgreement || std::fabs(x - 1.0) < kAgreement) return true;
  return false;
}

// Roots of a univariate system, drawn from [-0.5, 1.5] at least 0.05 apart
// so that no two are nearly double.
std::vector<double> DrawRoots(std::mt19937 &rng, int count) {
  std::uniform_real_distribution<double> where(-0.5, 1.5);
  std::vector<double> roots;
  while (static_cast<int>(roots.size()) < count) {
    const double r = where(rng);
    if (std::all_of(roots.begin(), roots.end(), [&](double s) { return std::fabs(r - s) > 0.05; }))
      roots.push_back(r);
  }
  return roots;
}

struct Tally {
  int compared = 0, skipped = 0;
  int roots = 0;  // phc's roots in the box over the compared systems
};

// Compares QuikSolv with phc on one system; `known`, when given, are the
// real roots in the box by construction.
void Compare(const System &system, int n, const std::string &label, Tally &tally,
             const std::vector<Point> *known = nullptr) {
  const PhcResult phc = RunPhc(system, n, 0.0, 1.0, kAgreement);
  if (!phc.ran || phc.failures > 0 || NearBoundary(phc.real_roots_in_box)) {
    tally.skipped++;
    return;
  }
  tally.compared++;
  tally.roots += static_cast<int>(phc.real_roots_in_box.size());
  const std::vector<Point> ours = QuikSolvRoots(system, n);
  const std::string what = label + "\n" + PhcText(system, n) + "QuikSolv:" + Show(ours) +
                           "\nphc:" + Show(phc.real_roots_in_box);
  EXPECT_TRUE(Covers(ours, phc.real_roots_in_box) && Covers(phc.real_roots_in_box, ours)) << what;
  for (size_t i = 0; i < ours.size(); i++)
    for (size_t j = i + 1; j < ours.size(); j++)
      EXPECT_GT(Distance(ours[i], ours[j]), kAgreement) << "listed twice: " << what;
  if (known != nullptr) {
    EXPECT_TRUE(Covers(ours, *known) && Covers(*known, ours)) << "known roots differ: " << what;
  }
}

class QuikSolvOracle : public ::testing::Test {
 protected:
  void SetUp() override { ZEM_REQUIRE_TOOL("phc", "phcpack"); }
  static void ExpectMostCompared(const Tally &tally) {
    RecordProperty("compared", tally.compared);
    RecordProperty("skipped", tally.skipped);
    RecordProperty("roots", tally.roots);
    EXPECT_GE(tally.compared, 4 * (tally.compared + tally.skipped) / 5)
        << tally.skipped << " systems skipped";
    EXPECT_GE(tally.roots, tally.compared / 2) << "too few roots for a meaningful comparison";
  }
};

TEST_F(QuikSolvOracle, UnivariateQuadraticsAndCubics) {
  std::mt19937 rng(20240611);
  Tally tally;
  for (int degree : {2, 3})
    for (int k = 0; k < 8; k++) {
      const std::vector<double> roots = DrawRoots(rng, degree);
      const System system = {FromRoots(roots, k % 2 == 0 ? 1.0 : -2.5)};
      std::vector<Point> inside;
      for (double r : roots)
        if (r >= 0.0 && r <= 1.0) inside.push_back({r});
      if (NearBoundary(inside)) {
        tally.skipped++;
        continue;
      }
      Compare(system, 1, "degree " + std::to_string(degree), tally, &inside);
    }
  ExpectMostCompared(tally);
}

TEST_F(QuikSolvOracle, BilinearPairs) {
  std::mt19937 rng(777);
  Tally tally;
  for (int k = 0; k < 8; k++) {
    const System system = RandomBilinear(rng);
    Compare(k % 2 == 0 ? system : Planted(system, RandomInteriorPoint(rng, 2)), 2, "bilinear",
            tally);
  }
  ExpectMostCompared(tally);
}

TEST_F(QuikSolvOracle, IndifferenceEquationsOfThreeAndFourPlayerGames) {
  std::mt19937 rng(31337);
  Tally tally;
  for (int players : {3, 4})
    for (int k = 0; k < (players == 3 ? 10 : 8); k++) {
      // Half the games get an equilibrium planted inside the box, so that
      // most comparisons have roots to compare.
      const System system = IndifferenceEquations(rng, players);
      Compare(k % 2 == 0 ? system : Planted(system, RandomInteriorPoint(rng, players)), players,
              std::to_string(players) + " players", tally);
    }
  ExpectMostCompared(tally);
}

}  // namespace
