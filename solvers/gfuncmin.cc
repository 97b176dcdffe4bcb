// Line minimisation, DFP and Powell. See gfuncmin.h for the method; the
// step numbers in the comments below are those of its outline.

#include "solvers/gfuncmin.h"

#include <cmath>
#include <utility>

using namespace gfuncmin;

gFuncMinError::~gFuncMinError() = default;

gText gFuncMinError::Message() const { return "Internal error in minimization code"; }

// Walks v once, with index at the start of the current segment. For one segment of length 3, (1,
// 0, 0) has mean 1/3 and becomes (2/3, -1/3, -1/3).
void ProjectSegments(gVector<double> &v, const gArray<int> &lengths) {
  int index = v.First();
  for (int s = lengths.First(); s <= lengths.Last(); s++) {
    const int len = lengths[s];
    // An empty segment owns no elements, so index stays put and the division by len is avoided.
    if (len <= 0) continue;
    double sum = 0.0;
    for (int k = 0; k < len; k++) sum += v[index + k];
    const double mean = sum / len;
    for (int k = 0; k < len; k++) v[index + k] -= mean;
    index += len;
  }
}

namespace {

// F(x) = f(p + x xi), evaluated in a work vector kept for the whole line
// minimisation so that no evaluation allocates.
class LineFunction {
 public:
  // work_ starts as a copy of p only to get its bounds; each evaluation overwrites every element.
  LineFunction(gFunction<double> &f, const gVector<double> &p, const gVector<double> &xi)
      : f_(f), p_(p), xi_(xi), work_(p) {}

  double operator()(double x) {
    for (int i = p_.First(); i <= p_.Last(); i++) work_[i] = p_[i] + x * xi_[i];
    return f_.Value(work_);
  }

 private:
  gFunction<double> &f_;
  // p_ and xi_ are references, so the caller must leave both vectors unchanged until the line
  // search is over.
  const gVector<double> &p_;
  const gVector<double> &xi_;
  gVector<double> work_;
};

// A bracket ax, bx, cx with F(bx) at or below F(ax) and F(cx); when the
// search fails, cx is the interval's end toward which F decreases.
struct Bracket {
  // The order may be descending: cx < bx < ax when the search ran toward lo.
  double ax, bx, cx;
  double fa, fb, fc;
};

// Seeks a bracket of a minimum of F inside (lo, hi) (requires lo < hi).
// True on success; false when F decreases up to the interval's end.
bool FindBracket(LineFunction &F, double lo, double hi, Bracket &br) {
  // w1 and w2 sum to 1 and place the limit point between the current cx and the bound. dir is the
  // sign of the downhill direction, and bound the interval's end on that side.
  double w1 = 0.5, w2 = 0.5, dir = 1.0, bound = hi;
  // The search starts at step 0 when lo is negative, else a quarter of the way in. bx is one unit
  // further if there is ample room, else a quarter of the remaining distance: (-0.2, 0.8) gives ax
  // = 0 and bx = 0.2.
  double ax = (lo >= 0.0) ? (3.0 * lo + hi) / 4.0 : 0.0;
  double bx = (hi - ax > 4.0) ? ax + 1.0 : ax + (hi - ax) / 4.0;
  // Written as a negated conjunction so that a NaN bound fails as well.
  if (!(lo < ax && ax < bx && bx < hi)) throw gFuncMinError();

  double fa = F(ax), fb = F(bx);
  // Swapping makes ax to bx the downhill direction, so the loop below needs only one form for both
  // directions.
  if (fb > fa) {
    std::swap(ax, bx);
    std::swap(fa, fb);
    dir = -1.0;
    bound = lo;
  }
  double cx = bx + GOLD * (bx - ax);
  // A golden step that reaches the bound is replaced by the midpoint of bx and the bound. With ax
  // = 0.2, bx = 0 and lo = -0.2 the step would land at -0.3236, so cx becomes -0.1.
  if (dir * (cx - bound) >= 0.0) cx = w1 * bx + w2 * bound;
  double fc = F(cx);

  bool found = true;
  // F is still falling from bx to cx here, so the three points must move further toward the bound.
  while (fb > fc) {
    const double r = (bx - ax) * (fb - fc);
    const double q = (bx - cx) * (fb - fa);
    // d is twice-used curvature information of the parabola through the three points; keeping it
    // at least TINY in size, with its sign, avoids a division by zero. For F = (x - 3)^2 at 0, 1
    // and 2.618, q is 8.09, r is 3.854 and u comes out as 3, the exact minimum.
    double d = q - r;
    if (d >= 0.0)
      d = std::max(d, TINY);
    else
      d = std::min(d, -TINY);
    double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * d);
    const double ulim = w1 * cx + w2 * bound;
    // The limit has merged with the bound, so there is no room left to bracket. cx becomes the
    // bound but fc still belongs to the former cx, which is why IntervalSearch evaluates F(cx)
    // itself.
    if (std::fabs(ulim - bound) < TINY) {
      ax = bx;
      fa = fb;
      bx = cx;
      fb = fc;
      cx = bound;
      found = false;
      break;
    }
    double fu;
    // The vertex lies between bx and cx. If F(u) is below fc, then bx, u, cx is a bracket; if it
    // is above fb, then ax, bx, u is one. Otherwise the parabola was no help and a golden step
    // follows.
    if ((bx - u) * (u - cx) > 0.0) {
      fu = F(u);
      if (fu < fc) {
        ax = bx;
        fa = fb;
        bx = u;
        fb = fu;
        break;
      }
      if (fu > fb) {
        cx = u;
        fc = fu;
        break;
      }
      u = cx + GOLD * (cx - bx);
    } else if ((cx - u) * (u - ulim) > 0.0) {
      fu = F(u);
      // Still falling at u, so the points move up by one and a golden step goes beyond u. If F
      // rose instead, u is kept and the common shift below makes it the closing end of the
      // bracket.
      if (fu < fc) {
        bx = cx;
        cx = u;
        fb = fc;
        fc = fu;
        u = cx + GOLD * (cx - bx);
      }
    } else if ((u - ulim) * (ulim - cx) >= 0.0) {
      u = ulim;
    } else {
      u = cx + GOLD * (cx - bx);
    }
    // Golden steps can overshoot the limit, so they are cut back to it; no trial point then passes
    // the bound.
    if (dir * (u - ulim) > 0.0) u = ulim;
    if (u * u > ulim * ulim) throw gFuncMinError();
    if (u == ulim) {
      // Each time the limit is reached, the next one lies closer to the end.
      w1 = w1 * w1;
      w2 = 1.0 - w1;
    }
    fu = F(u);
    // Drops the oldest point, so that bx and cx are again the two latest ones for the loop test.
    ax = bx;
    fa = fb;
    bx = cx;
    fb = fc;
    cx = u;
    fc = fu;
  }
  br = Bracket{ax, bx, cx, fa, fb, fc};
  return found;
}

// Brent's method on the bracket: the step x and F(x) in value.
double Brent(LineFunction &F, const Bracket &br, int itmax, double tol, double &value) {
  // From here [a, b] is ordered whatever the bracket's direction. x is the best point so far, w
  // the second best and v the previous w; with all three equal at first, the first step is a
  // golden one.
  double a = std::min(br.ax, br.cx), b = std::max(br.ax, br.cx);
  double x = br.bx, w = br.bx, v = br.bx;
  double fx = F(x);
  double fw = fx, fv = fx;
  double d = 0.0, e = 0.0;
  for (int iter = 1; iter <= itmax; iter++) {
    const double xm = (a + b) / 2.0;
    // ZEPS keeps the tolerance positive when x is at or near 0, where the relative term vanishes.
    const double t1 = tol * std::fabs(x) + ZEPS;
    const double t2 = 2.0 * t1;
    // True exactly when both a and b lie within t2 of x. For x at the midpoint, this means b - a
    // is at most 4 t1.
    if (std::fabs(x - xm) <= t2 - (b - a) / 2.0) break;
    bool golden = true;
    // e holds the step before last. A parabola is tried only if that step was larger than the
    // tolerance, and accepted only if the new step is under half of it, which forces the steps to
    // shrink.
    if (std::fabs(e) > t1) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = d;
      // A parabola whose denominator is this small gives no usable step.
      if (!(std::fabs(p) >= std::fabs(q * etemp / 2.0) || p <= q * (a - x) ||
            p >= q * (b - x) || q <= QMIN)) {
        golden = false;
        d = p / q;
        const double u = x + d;
        // A trial point almost on an end of [a, b] would tell little, so a step of t1 toward the
        // midpoint is taken instead.
        if (u - a < t2 || b - u < t2) d = (xm > x) ? t1 : -t1;
      }
    }
    if (golden) {
      // The golden step goes into the longer of the two parts, and e is set to that part's full
      // length.
      e = (x >= xm) ? a - x : b - x;
      d = CGOLD * e;
    }
    // F is never sampled closer than t1 to x, where differences would be lost in rounding.
    const double u = (std::fabs(d) >= t1) ? x + d : (d > 0.0 ? x + t1 : x - t1);
    const double fu = F(u);
    if (fu <= fx) {
      // u is the new best point, so the old x becomes an end of the interval, on the side away
      // from u.
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        b = u;
      // x stays best and u closes the interval on its side. The equality tests let u replace
      // duplicates among x, w and v, which would otherwise leave the parabola degenerate.
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  value = fx;
  return x;
}

// The step length on (lo, hi) and F there.
double IntervalSearch(LineFunction &F, const gVector<double> &p, const gVector<double> &xi,
                      double lo, double hi, int maxits1, double tol1, gOutput &trace,
                      int traceLevel, double &value) {
  if (traceLevel > 0) {
    trace.SetExponentMode();
    trace << "\nSearching from " << p << "\n    Direction: " << xi;
    trace.SetFixedMode();
  }
  if (lo >= hi) throw gFuncMinError();
  Bracket br;
  if (FindBracket(F, lo, hi, br)) {
    const double x = Brent(F, br, maxits1, tol1, value);
    if (traceLevel > 0) {
      trace.SetExponentMode();
      trace << "\n   step size = " << x << "  value = " << value;
      trace.SetFixedMode();
    }
    return x;
  }
  const double x = br.cx;
  if (traceLevel > 0) {
    trace << "\n   Bracketing failed.";
    trace.SetExponentMode();
    trace << "\n   step size = " << x;
    trace.SetFixedMode();
  }
  value = F(x);
  return x;
}

void RequirePositive(const gVector<double> &p) {
  // The negated test rejects NaN as well as zero and negative coordinates.
  for (int i = p.First(); i <= p.Last(); i++)
    if (!(p[i] > 0.0)) throw gFuncMinError();
}

}  // namespace

void LineMin(gFunction<double> &f, gVector<double> &p, gVector<double> &xi, double &fret,
             int maxits1, double tol1, gOutput &traceFile, int traceLevel, bool constrained) {
  // (1) the steps at which a coordinate reaches 0 bound the interval.
  double lo = -BIG, hi = BIG;
  // With p = (0.5, 0.3, 0.2) and xi = (0.2, -0.1, -0.1) the crossings are -2.5, 3 and 2, so the
  // interval is (-2.5, 2), or (-2.475, 1.98) after shrinking.
  for (int i = xi.First(); i <= xi.Last(); i++) {
    if (xi[i] >= QMIN || xi[i] <= -QMIN) {
      const double t = -p[i] / xi[i];
      if (t < 0.0 && t > lo) lo = t;
      if (t > 0.0 && t < hi) hi = t;
    }
  }
  if (constrained) {
    lo *= SHRINK;
    hi *= SHRINK;
  }
  LineFunction F(f, p, xi);
  double value;
  const double x = IntervalSearch(F, p, xi, lo, hi, maxits1, tol1, traceFile, traceLevel, value);
  // F refers to p and xi, so they change only now that the search has ended. DFP relies on xi
  // being the actual displacement, not the direction it passed in.
  for (int i = xi.First(); i <= xi.Last(); i++) {
    xi[i] *= x;
    p[i] += xi[i];
  }
  fret = value;
  if (constrained) RequirePositive(p);
}

// H approximates the inverse Hessian, starting from the identity, so the first move is steepest
// descent. Each iteration does one line search and then corrects H from the change in position and
// the change in gradient.
bool DFP(gPVector<double> &p, gC2Function<double> &f, double &fret, int &iter, int maxits1,
         double tol1, int maxitsN, double tolN, gOutput &traceFile, int traceLevel,
         bool constrained, gStatus &status) {
  const int n = p.Length();
  gMatrix<double> H(n, n);
  H.SetIdentity();
  gVector<double> g(p.First(), p.Last()), xi(p.First(), p.Last());
  gVector<double> dg(p.First(), p.Last()), hdg(p.First(), p.Last());

  double fp = f.Value(p);
  const double f0 = fp;
  f.Gradient(p, g);
  for (int i = p.First(); i <= p.Last(); i++) xi[i] = -g[i];
  fret = f.Value(p);
  if (traceLevel > 0) {
    traceFile.SetExponentMode();
    traceFile << "\n\nDFP start:  val = " << fret << " ";
    traceFile.SetFixedMode();
    traceFile << " p = " << p;
  }

  for (int its = 1; its <= maxitsN; its++) {
    status.Get();
    iter = its;
    // The product of H and the gradient need not sum to 0 in each segment, so the direction is
    // projected before every move.
    ProjectSegments(xi, p.Lengths());
    LineMin(f, p, xi, fret, maxits1, tol1, traceFile, traceLevel - 1, constrained);
    // Stops on success, on a step without decrease, or at the last iteration, and only the first
    // counts as convergence. The return after the loop is therefore reached only when maxitsN is
    // below 1.
    if (!(fret > tolN && fret < fp && its < maxitsN)) return fret <= tolN;
    fp = fret;
    // The share of the way from f0 down to tolN: from 1 to 0 with fret at 0.25 it is 0.75. The
    // guard keeps the divisor positive.
    if (f0 > tolN) status.SetProgress((f0 - fp) / (f0 - tolN));

    dg = g;
    fret = f.Value(p);
    f.Gradient(p, g);
    ProjectSegments(g, p.Lengths());
    // dg held the previous gradient and now becomes the gradient change; hdg is H times it.
    for (int i = p.First(); i <= p.Last(); i++) dg[i] = g[i] - dg[i];
    H.TimesVector(dg, hdg);
    double fac = dg * xi;
    double fae = dg * hdg;
    // A zero product would make the reciprocals below infinite.
    if (fac == 0.0) fac = TINY;
    if (fae == 0.0) fae = TINY;
    fac = 1.0 / fac;
    const double fad = 1.0 / fae;
    // dg is reused for the vector of the third correction term, the one that turns the DFP update
    // into BFGS.
    for (int i = p.First(); i <= p.Last(); i++) dg[i] = fac * xi[i] - fad * hdg[i];
    for (int i = 1; i <= n; i++) {
      // H is indexed from 1, while the vectors keep the bounds of p.
      const int a = p.First() + i - 1;
      for (int j = 1; j <= n; j++) {
        const int b = p.First() + j - 1;
        H(i, j) += fac * xi[a] * xi[b] - fad * hdg[a] * hdg[b] + fae * dg[a] * dg[b];
      }
    }
    H.TimesVector(g, xi);
    for (int i = p.First(); i <= p.Last(); i++) xi[i] = -xi[i];

    if (traceLevel > 0) {
      traceFile << "\nDFP iter: " << its;
      traceFile.SetExponentMode();
      traceFile << " val = " << fret;
      traceFile.SetFixedMode();
      traceFile << " p = " << p;
      if (traceLevel > 1) traceFile << "\nHessian:\n" << H;
    }
  }
  return false;
}

// Each round line-searches along the stored directions in turn, then considers the round's overall
// displacement as a new direction in place of the one that gained most. No gradient is needed.
bool Powell(gPVector<double> &p, gMatrix<double> &directions, gFunction<double> &f,
            double &fret, int &iter, int maxits1, double tol1, int maxitsN, double tolN,
            gOutput &traceFile, int traceLevel, bool constrained, gStatus &status) {
  const gArray<int> &lengths = p.Lengths();
  fret = f.Value(p);
  const double f0 = fret;
  if (traceLevel > 0) {
    traceFile.SetExponentMode();
    traceFile << "\n\nPow start:  val = " << fret << " ";
    traceFile.SetFixedMode();
    traceFile << " p = " << p;
  }
  gVector<double> pt(p), ptt(p.First(), p.Last()), xit(p.First(), p.Last());
  gVector<double> row(directions.MinCol(), directions.MaxCol());
  iter = 1;
  while (true) {
    status.Get();
    const double fp = fret;
    if (f0 > tolN) status.SetProgress((f0 - fp) / (f0 - tolN));

    // The sweep: every row of a segment's block but the last.
    double del = 0.0;
    // ibig is the row whose search lowered f most in this sweep, and del that decrease; 0 means no
    // row lowered it.
    int ibig = 0;
    int r = directions.MinRow();
    for (int s = lengths.First(); s <= lengths.Last(); s++) {
      // The projected unit rows of a segment sum to 0, so its last row adds no new direction. With
      // lengths (2, 3), rows 1, 3 and 4 are searched.
      for (int k = 1; k < lengths[s]; k++, r++) {
        const double fptt = fret;
        // LineMin overwrites its direction with the step, so it works on a copy and the matrix
        // keeps the row.
        directions.GetRow(r, row);
        LineMin(f, p, row, fret, maxits1, tol1, traceFile, traceLevel - 1, constrained);
        if (fptt - fret > del) {
          del = fptt - fret;
          ibig = r;
        }
      }
      if (lengths[s] > 0) r++;
    }
    if (traceLevel > 0) {
      traceFile << "\nPow iter: " << iter;
      traceFile.SetExponentMode();
      traceFile << " val = " << fret << " ";
      traceFile.SetFixedMode();
      traceFile << " p = " << p;
    }

    status.Get();
    if (fret <= tolN) return true;
    // At or beyond the limit: a limit below 1 would otherwise never be met.
    if (iter >= maxitsN) {
      if (traceLevel > 0) {
        traceFile << "\nlocation = " << p;
        traceFile.SetExponentMode();
        traceFile << " value = " << fret << "\n\n";
        traceFile.SetFixedMode();
        traceFile << "Powell failed to converge in " << iter << " iterations\n\n";
      }
      return false;
    }

    // ptt is as far beyond p as p is from the round's start, xit is the round's displacement, and
    // pt is saved as the next round's start.
    for (int i = p.First(); i <= p.Last(); i++) {
      ptt[i] = 2.0 * p[i] - pt[i];
      xit[i] = p[i] - pt[i];
      pt[i] = p[i];
    }
    const double fptt = f.Value(ptt);
    if (fptt < fp) {
      // t is negative when the gain was not mainly due to one direction and f still falls along
      // xit. With fp = 10, fret = 4, fptt = 3 and del = 4, t = 40 - 196 = -156, so the new
      // direction is used.
      const double t = 2.0 * (fp - 2.0 * fret + fptt) * (fp - fret - del) * (fp - fret - del) -
                       del * (fp - fptt) * (fp - fptt);
      if (t < 0.0) {
        ProjectSegments(xit, lengths);
        LineMin(f, p, xit, fret, maxits1, tol1, traceFile, traceLevel - 2, constrained);
        // The new direction replaces the one of largest decrease (there is
        // one whenever t < 0 can hold, but a sweep without a decrease
        // leaves nothing to replace).
        if (ibig > 0) directions.SetRow(ibig, xit);
        if (constrained) RequirePositive(p);
      }
    }
    if (traceLevel > 1) {
      traceFile.SetExponentMode();
      traceFile << "\nApproximate Hessian:\n" << directions << "\nlocation = " << p
                << " value = " << fret;
      traceFile.SetFixedMode();
    }
    iter++;
  }
}

void InitPowellDirections(gMatrix<double> &directions, const gArray<int> &lengths) {
  directions.SetIdentity();
  gVector<double> row(directions.MinCol(), directions.MaxCol());
  for (int i = directions.MinRow(); i <= directions.MaxRow(); i++) {
    // In a segment of length 2 the rows become (0.5, -0.5) and (-0.5, 0.5); entries of other
    // segments stay 0.
    directions.GetRow(i, row);
    ProjectSegments(row, lengths);
    directions.SetRow(i, row);
  }
}
