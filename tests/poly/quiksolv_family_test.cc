// The root finder on seeded families of systems whose roots are planted, so
// that every root in the unit box is known: univariate polynomials of degree
// up to 7, pairs of bilinear curves, pairs of circles. The families hold
// close pairs of roots (1e-3 to 1e-2 apart), roots on the faces of the first
// subdivisions (0.5, 0.25, 0.75), real roots outside the box and complex
// pairs. Every system must finish within its box budget with every planted
// root, no other, each within 1e-8. A sample is checked against phc too,
// which confirms the planting.

#include <gtest/gtest.h>

#include <algorithm>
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

using namespace rootfind;

constexpr int kBoxBudget = 200000;
constexpr double kRootAccuracy = 1e-8;

struct Planted {
  std::string kind;
  int n;
  System system;
  std::vector<Point> roots;  // every root in [0, 1]^n
};

// Roots that land within this of a face of the unit box are avoided (the
// tolerant box would count them in or out by a hair).
constexpr double kFaceMargin = 1e-6;

bool Inside(const Point &p) {
  for (double x : p)
    if (x < kFaceMargin || x > 1 - kFaceMargin) return false;
  return true;
}
bool NearTheBoxFaces(const Point &p) {
  for (double x : p)
    if (std::fabs(x) < kFaceMargin || std::fabs(x - 1) < kFaceMargin) return true;
  return false;
}

double Distance(const Point &a, const Point &b) {
  double d = 0.0;
  for (size_t i = 0; i < a.size(); i++) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

// Roots placed where the first subdivisions put their faces.
const double kFaceRoots[] = {0.5, 0.25, 0.75, 0.125, 0.375};

double InBoxRoot(std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(0.02, 0.98);
  if (rng() % 4 == 0) return kFaceRoots[rng() % 5];
  return u(rng);
}

// Whether r keeps kSeparation from every root of `roots` (the close pairs
// apart, the roots are that far from each other).
constexpr double kSeparation = 0.1;
bool Separated(double r, const std::vector<double> &roots) {
  return std::all_of(roots.begin(), roots.end(),
                     [r](double x) { return std::fabs(x - r) >= kSeparation; });
}

// Univariate: real roots in the box (at most one close pair, some on
// faces), real roots outside it and complex pairs, degree at most 7.
Planted Univariate(std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Planted p{"univariate", 1, {}, {}};
  std::vector<double> real;
  Poly f{{0.5 + 2.5 * u(rng), {0}}};
  if (rng() % 2) f[0].coef = -f[0].coef;
  int degree = 0;
  bool closePair = false;
  const int target = 1 + static_cast<int>(rng() % 7);
  while (degree < target) {
    const int what = static_cast<int>(rng() % 5);
    if (what == 0 && !closePair && degree + 2 <= target) {
      const double r = 0.05 + 0.85 * u(rng), gap = std::pow(10.0, -3 + u(rng));
      if (!Separated(r, real) || !Separated(r + gap, real)) continue;
      real.push_back(r);
      real.push_back(r + gap);
      closePair = true;
      degree += 2;
    } else if (what == 1 && degree + 2 <= target) {  // a complex pair a +- bi
      const double a = u(rng) * 1.2 - 0.1, b = 0.2 + 0.5 * u(rng);
      f = Times(f, Poly{{1.0, {2}}, {-2 * a, {1}}, {a * a + b * b, {0}}});
      degree += 2;
    } else if (what == 2) {  // a real root outside the box
      const double r = rng() % 2 ? -0.1 - u(rng) : 1.1 + u(rng);
      if (!Separated(r, real)) continue;
      real.push_back(r);
      degree += 1;
    } else {
      const double r = InBoxRoot(rng);
      if (!Separated(r, real)) continue;
      real.push_back(r);
      degree += 1;
    }
  }
  std::sort(real.begin(), real.end());
  for (double r : real) {
    f = Times(f, Linear(1, 1, r));
    if (Inside({r})) p.roots.push_back({r});
  }
  p.system = {f};
  return p;
}

// c0 + c1 x + c2 y + c3 x y through the points a and b: the two conditions
// fix c0 and c1 once c2 and c3 are drawn.
bool BilinearThrough(const Point &a, const Point &b, std::mt19937 &rng, Poly &out) {
  std::uniform_real_distribution<double> coef(-1.0, 1.0);
  const double c2 = coef(rng), c3 = coef(rng);
  // c0 + c1 a0 = -(c2 a1 + c3 a0 a1), c0 + c1 b0 = -(c2 b1 + c3 b0 b1).
  if (std::fabs(a[0] - b[0]) < 1e-4) return false;
  const double ra = -(c2 * a[1] + c3 * a[0] * a[1]), rb = -(c2 * b[1] + c3 * b[0] * b[1]);
  const double c1 = (ra - rb) / (a[0] - b[0]), c0 = ra - c1 * a[0];
  out = {{c0, {0, 0}}, {c1, {1, 0}}, {c2, {0, 1}}, {c3, {1, 1}}};
  return true;
}

// The circle through a and b whose centre lies at signed distance t along
// their perpendicular bisector: (x - p)^2 + (y - q)^2 - r^2.
Poly CircleThrough(const Point &a, const Point &b, double t) {
  const double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
  const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
  const double p = mx - t * dy / len, q = my + t * dx / len;
  const double r2 = (a[0] - p) * (a[0] - p) + (a[1] - q) * (a[1] - q);
  return {{1.0, {2, 0}},
          {1.0, {0, 2}},
          {-2 * p, {1, 0}},
          {-2 * q, {0, 1}},
          {p * p + q * q - r2, {0, 0}}};
}

// Two points, one in the box; the other near it, anywhere in the box, or
// outside it.
std::vector<Point> TwoPoints(std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Point a{InBoxRoot(rng), InBoxRoot(rng)}, b;
  switch (rng() % 3) {
    case 0: {  // a close pair
      const double gap = std::pow(10.0, -3 + u(rng)), angle = 6.283185307179586 * u(rng);
      b = {a[0] + gap * std::cos(angle), a[1] + gap * std::sin(angle)};
      break;
    }
    case 1:
      b = {InBoxRoot(rng), InBoxRoot(rng)};
      break;
    default:
      b = {a[0] + 1.1 + u(rng), a[1] - 0.5 + u(rng)};
      break;
  }
  return {a, b};
}

bool Distinct(const Point &a, const Point &b) {
  return std::max(std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1])) > 5e-4;
}

// The hyperbola (x - p)(y - q) = k through a and b with the given p: for a
// close pair, p within a few gaps of the pair bends the curve there, so that
// two such curves cross at a fair angle (two flat curves through both points
// would nearly coincide between them, a system no subdivision settles).
bool HyperbolaThrough(const Point &a, const Point &b, double p, Poly &out) {
  if (std::fabs(b[0] - a[0]) < 1e-9) return false;
  const double q = (b[0] * b[1] - a[0] * a[1] - p * (b[1] - a[1])) / (b[0] - a[0]);
  const double k = (a[0] - p) * (a[1] - q);
  if (std::fabs(k) < 1e-12) return false;
  out = {{p * q - k, {0, 0}}, {-q, {1, 0}}, {-p, {0, 1}}, {1.0, {1, 1}}};
  return true;
}

// The sine of the angle at which the curves f = 0 and g = 0 cross at x.
double CrossingSine(const Poly &f, const Poly &g, const Point &x) {
  auto gradient = [&x](const Poly &p) {
    double d[2] = {0, 0};
    for (const Term &t : p)
      for (int v = 0; v < 2; v++) {
        if (t.exps[v] == 0) continue;
        double term = t.coef * t.exps[v];
        for (int w = 0; w < 2; w++)
          for (int k = 0; k < t.exps[w] - (w == v ? 1 : 0); k++) term *= x[w];
        d[v] += term;
      }
    return std::vector<double>{d[0], d[1]};
  };
  const std::vector<double> a = gradient(f), b = gradient(g);
  return std::fabs(a[0] * b[1] - a[1] * b[0]) / (std::hypot(a[0], a[1]) * std::hypot(b[0], b[1]));
}

// Curves that cross at the planted points at less than this angle (in
// sine) nearly coincide there: no test of this family's kind.
constexpr double kLeastCrossing = 0.05;

bool CrossWell(const Poly &f, const Poly &g, const std::vector<Point> &points) {
  return std::all_of(points.begin(), points.end(),
                     [&](const Point &x) { return CrossingSine(f, g, x) >= kLeastCrossing; });
}

Planted Bilinear(std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (;;) {
    const std::vector<Point> ab = TwoPoints(rng);
    Poly f, g;
    if (NearTheBoxFaces(ab[1]) || !Distinct(ab[0], ab[1])) continue;
    const double gap = Distance(ab[0], ab[1]);
    if (gap < 0.02) {
      // The asymptote across the pair's longer extent, so that both
      // curves turn between the two points.
      const bool alongY = std::fabs(ab[1][1] - ab[0][1]) > std::fabs(ab[1][0] - ab[0][0]);
      const int k = alongY ? 1 : 0;
      const Point a = alongY ? Point{ab[0][1], ab[0][0]} : ab[0];
      const Point b = alongY ? Point{ab[1][1], ab[1][0]} : ab[1];
      const double mid = (ab[0][k] + ab[1][k]) / 2;
      if (!HyperbolaThrough(a, b, mid + gap * u(rng), f) ||
          !HyperbolaThrough(a, b, mid + gap * u(rng), g))
        continue;
      if (alongY)
        for (Poly *h : {&f, &g})
          for (Term &t : *h) std::swap(t.exps[0], t.exps[1]);
    } else if (!BilinearThrough(ab[0], ab[1], rng, f) || !BilinearThrough(ab[0], ab[1], rng, g)) {
      continue;
    }
    if (!CrossWell(f, g, ab)) continue;
    Planted p{"bilinear", 2, {f, g}, {}};
    for (const Point &x : ab)
      if (Inside(x)) p.roots.push_back(x);
    return p;
  }
}

Planted Circles(std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (;;) {
    const std::vector<Point> ab = TwoPoints(rng);
    if (NearTheBoxFaces(ab[1]) || !Distinct(ab[0], ab[1])) continue;
    // Centres on either side of the chord, so the circles cross there; for a
    // close pair small circles, which cross at a fair angle (two wide ones
    // would nearly coincide along the chord).
    const double gap = Distance(ab[0], ab[1]);
    const double scale = gap < 0.02 ? 2 * gap : 1.0;
    const double t1 = scale * (0.1 + u(rng)), t2 = -scale * (0.1 + u(rng));
    Planted p{"circles", 2, {CircleThrough(ab[0], ab[1], t1), CircleThrough(ab[0], ab[1], t2)}, {}};
    if (!CrossWell(p.system[0], p.system[1], ab)) continue;
    for (const Point &x : ab)
      if (Inside(x)) p.roots.push_back(x);
    return p;
  }
}

std::vector<Planted> Family() {
  std::mt19937 rng(5318008u);
  std::vector<Planted> family;
  for (int k = 0; k < 600; k++) family.push_back(Univariate(rng));
  for (int k = 0; k < 250; k++) family.push_back(Bilinear(rng));
  for (int k = 0; k < 250; k++) family.push_back(Circles(rng));
  return family;
}

// What the root finder made of one system: finished within the budget, or
// an exception's text.
struct Outcome {
  bool finished = false;
  std::string error;
  std::vector<Point> roots;
};

Outcome Solve(const Planted &p) {
  gSpace space(p.n);
  term_order order(&space, lex);
  gPolyList<gDouble> list(&space, &order);
  for (const Poly &f : p.system) {
    gPoly<gDouble> poly(&space, &order);
    for (const Term &t : f)
      poly += gPoly<gDouble>(&space, exp_vect(&space, t.exps.data()), gDouble(t.coef), &order);
    list += poly;
  }
  TestStatus status;
  QuikSolv<gDouble> solver(list, status);
  gVector<gDouble> lo(p.n), hi(p.n);
  lo = gDouble(0.0);
  hi = gDouble(1.0);
  Outcome out;
  try {
    out.finished = solver.FindRoots(gRectangle<gDouble>(lo, hi), kBoxBudget, 0);
  } catch (const gException &e) {
    out.error = static_cast<const char *>(e.Message());
    return out;
  }
  for (int k = 1; k <= solver.FoundRoots().Length(); k++) {
    Point r;
    for (int i = 1; i <= p.n; i++) r.push_back(solver.FoundRoots()[k][i].ToDouble());
    out.roots.push_back(r);
  }
  return out;
}

// Roots of `a` with none of `b` within `within`.
int Unmatched(const std::vector<Point> &a, const std::vector<Point> &b, double within) {
  int count = 0;
  for (const Point &x : a)
    if (std::none_of(b.begin(), b.end(), [&](const Point &y) { return Distance(x, y) <= within; }))
      count++;
  return count;
}

std::string Show(const std::vector<Point> &points) {
  std::ostringstream s;
  s.precision(17);
  for (const Point &p : points) {
    s << " (";
    for (size_t i = 0; i < p.size(); i++) s << (i ? ", " : "") << p[i];
    s << ")";
  }
  return s.str();
}

TEST(QuikSolvFamily, EveryPlantedRootAndNoOther) {
  const std::vector<Planted> family = Family();
  int failures = 0, roots = 0;
  for (const Planted &p : family) {
    const Outcome out = Solve(p);
    roots += static_cast<int>(p.roots.size());
    std::string why;
    if (!out.error.empty())
      why = "threw: " + out.error;
    else if (!out.finished)
      why = "did not finish within the budget";
    else if (Unmatched(p.roots, out.roots, kRootAccuracy) > 0)
      why = "missed a root";
    else if (out.roots.size() != p.roots.size() || Unmatched(out.roots, p.roots, kRootAccuracy) > 0)
      why = "found a root that is not planted, or one twice";
    if (why.empty()) continue;
    failures++;
    ADD_FAILURE() << p.kind << " system " << why << "\n"
                  << PhcText(p.system, p.n) << "planted:" << Show(p.roots)
                  << "\nfound:" << Show(out.roots);
  }
  EXPECT_EQ(failures, 0) << "of " << family.size() << " systems";
  EXPECT_GT(roots, 1000);
}

// phc on every 25th system: the planted roots are all the real roots in the
// box (and the root finder found them above).
TEST(QuikSolvFamily, PhcFindsThePlantedRootsOnASample) {
  ZEM_REQUIRE_TOOL("phc", "phcpack");
  const std::vector<Planted> family = Family();
  int compared = 0;
  for (size_t k = 0; k < family.size(); k += 25) {
    const Planted &p = family[k];
    const PhcResult phc = RunPhc(p.system, p.n, 0.0, 1.0, 0.0);
    ASSERT_TRUE(phc.ran);
    if (phc.failures > 0) continue;
    compared++;
    EXPECT_EQ(Unmatched(p.roots, phc.real_roots_in_box, 1e-6), 0)
        << PhcText(p.system, p.n) << "planted:" << Show(p.roots)
        << "\nphc:" << Show(phc.real_roots_in_box);
    EXPECT_EQ(Unmatched(phc.real_roots_in_box, p.roots, 1e-6), 0)
        << PhcText(p.system, p.n) << "planted:" << Show(p.roots)
        << "\nphc:" << Show(phc.real_roots_in_box);
  }
  EXPECT_GT(compared, 30);
}

}  // namespace
