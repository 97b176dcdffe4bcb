#ifndef SOLVERS_GFUNCMIN_H
#define SOLVERS_GFUNCMIN_H

// Minimisers of nonnegative objectives over products of simplices.
//
// The point is a gPVector<double>: one segment per player (or per
// information set). Both multidimensional methods move only along
// directions whose every segment sums to 0 (ProjectSegments), so each
// segment keeps its sum. They stop when the objective reaches tolN, not
// when it stops decreasing, since the objectives are 0 exactly at the
// equilibria sought.
//
// Line minimisation along xi from p, F(x) = f(p + x xi):
//   (1) the step interval (lo, hi) is where no coordinate crosses 0,
//       t_i = -p_i / xi_i over the components with |xi_i| >= QMIN, and
//       (-BIG, BIG) when none limits it; times SHRINK when constrained;
//   (2) a bracket a < b < c (or c < b < a) with F(b) below F(a) and F(c)
//       is sought by parabolic extrapolation and golden magnification
//       toward the interval's end; the limit point w1 c + w2 end creeps to
//       the end with w1 squared each time it is reached;
//   (3) Brent's method on the bracket gives the step; when no bracket is
//       found, the step is the interval's end toward which F decreases.
// Every operation runs in the order given above: the points found, the
// trace texts and the evaluation counts of the callers depend on it.
//
// Trace texts go to the given stream; reals that may be small are written
// in exponent mode and the stream is left in fixed mode.

#include "foundation/gmatrix.h"
#include "foundation/gpvector.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "solvers/gfunc.h"

// Thrown when a line minimisation cannot proceed: an empty step interval, a
// bracket start outside the interval, a trial point beyond the limit point,
// or a constrained step that leaves a coordinate at or below 0.
class gFuncMinError : public gException {
 public:
  ~gFuncMinError() override;
  gText Message() const override;  // "Internal error in minimization code"
};

// The constants of the line search and the minimisers.
namespace gfuncmin {
inline constexpr double GOLD = 1.618034;    // bracket magnification
inline constexpr double TINY = 1.0e-20;     // least parabola denominator, limit closeness
inline constexpr double CGOLD = 0.381966;   // Brent's golden-section fraction
inline constexpr double ZEPS = 1.0e-10;     // Brent's absolute tolerance term
inline constexpr double QMIN = 1.0e-200;    // least usable denominator / direction component
inline constexpr double BIG = 1.0e20;       // step bound when no coordinate limits it
inline constexpr double SHRINK = 0.99;      // step bounds factor when constrained
}  // namespace gfuncmin

// Subtracts from every element of each segment (lengths in order) the mean
// of that segment, so that every segment sums to 0. The lengths must sum to
// v's length.
void ProjectSegments(gVector<double> &v, const gArray<int> &lengths);

// Minimises f along xi from p. On return p is the new point, xi the step
// taken (the direction times the step length) and fret the objective at p.
// Constrained: the interval is shrunk and every coordinate of the new p
// must be positive, else gFuncMinError (p and fret then hold the step).
void LineMin(gFunction<double> &f, gVector<double> &p, gVector<double> &xi, double &fret,
             int maxits1, double tol1, gOutput &traceFile, int traceLevel, bool constrained);

// Davidon-Fletcher-Powell quasi-Newton minimisation from p (in-out). fret is
// the final objective, iter the iteration reached. True when fret <= tolN.
// Polls status once per iteration (gSignalBreak passes, p holding the last
// completed step) and reports progress toward tolN.
bool DFP(gPVector<double> &p, gC2Function<double> &f, double &fret, int &iter, int maxits1,
         double tol1, int maxitsN, double tolN, gOutput &traceFile, int traceLevel,
         bool constrained, gStatus &status);

// Powell's direction-set minimisation from p (in-out). directions is square
// with one direction per row (as InitPowellDirections makes it); the method
// replaces rows and the caller may keep the matrix between calls. The last
// row of each segment's block is never used. True when fret <= tolN.
bool Powell(gPVector<double> &p, gMatrix<double> &directions, gFunction<double> &f,
            double &fret, int &iter, int maxits1, double tol1, int maxitsN, double tolN,
            gOutput &traceFile, int traceLevel, bool constrained, gStatus &status);

// Sets directions to the identity with each row projected onto the segment
// sums (ProjectSegments): rows that move weight inside one segment only.
void InitPowellDirections(gMatrix<double> &directions, const gArray<int> &lengths);

#endif  // SOLVERS_GFUNCMIN_H
