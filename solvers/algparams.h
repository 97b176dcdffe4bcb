#ifndef SOLVERS_ALGPARAMS_H
#define SOLVERS_ALGPARAMS_H

// The parameter objects of the equilibrium solvers.
//
// Every solver takes its settings in one object derived from AlgParams. The
// caller (a solver built-in) builds it with its status object, fills the
// fields from its options, and hands it to the solver's driver. The object
// owns nothing it points to: the trace stream and the status object belong
// to the caller, who must keep them alive while the driver runs.
//
// The conventions every driver follows with these fields:
//  - precision 0 runs the double instance of a method, 1 the exact one;
//    methods that exist in double only do not read it;
//  - stopAfter 0 is no limit; k > 0 stops once k solutions are found, for
//    the methods that honour it;
//  - traceLevel 0 writes nothing; a routine passes its callees its level
//    reduced by one (by two for a deeper role), so each level adds the next
//    layer of detail. Small reals in trace text are written in exponent
//    mode, and the stream is put back into fixed mode afterwards;
//  - each outer step polls status.Get(), which throws gSignalBreak while an
//    interrupt is pending; long loops report progress as a fraction 0..1. A
//    driver that catches gSignalBreak to keep a partial result rethrows it;
//  - timing uses a gWatch started when the computation starts.

#include "foundation/gnumber.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"

class AlgParams {
 public:
  // All fields at their defaults, status bound to the argument.
  explicit AlgParams(gStatus &s);
  AlgParams(const AlgParams &) = default;
  virtual ~AlgParams();

  // Stores a as the method's tolerance.
  virtual void SetAccuracy(const gNumber &a);

  gNumber accuracy;             // exact 0 until SetAccuracy
  int traceLevel = 0;           // 0: no trace text
  int stopAfter = 0;            // 0: no limit on the number of solutions
  int precision = 0;            // 0 double, 1 exact rational
  gOutput *traceFile;           // the null output by default; not owned
  gStatus &status;              // not owned
};

// The base of the methods that minimise an objective (Liapunov and the
// quantal-response paths): the limits and tolerances of the minimisers.
class FuncMinParams : public AlgParams {
 public:
  explicit FuncMinParams(gStatus &s);
  FuncMinParams(const FuncMinParams &) = default;
  ~FuncMinParams() override;

  // Stores a, raises both iteration limits to 200 and sets both tolerances
  // to a * a (squared in gNumber arithmetic, then converted to double).
  void SetAccuracy(const gNumber &a) override;

  int maxits1 = 100;     // iteration limit of each line minimisation
  int maxitsN = 20;      // iteration limit of the multidimensional method
  double tol1 = 2.0e-10; // relative tolerance of each line minimisation
  double tolN = 1.0e-10; // the multidimensional method stops at or below it
};

// The lambda path of the quantal-response methods of both forms.
class QrePathParams : public FuncMinParams {
 public:
  explicit QrePathParams(gStatus &s) : FuncMinParams(s) {}
  QrePathParams(gStatus &s, gOutput &out) : FuncMinParams(s), quvfile(&out) {}
  QrePathParams(const QrePathParams &) = default;
  ~QrePathParams() override;

  int powLam = 1;         // lambda += step * lambda^powLam (0: additive)
  double minLam = 0.01;   // lowest lambda
  double maxLam = 30.0;   // highest lambda
  double delLam = 0.01;   // first and largest step; bound on a profile's move
  bool fullGraph = false; // every recorded point instead of the last one
  gOutput *quvfile = &gNullOut;  // the plotter data file; not owned
};

#endif  // SOLVERS_ALGPARAMS_H
