/*
 * Builds the solvers' parameter objects, silent until given a trace stream, and derives the
 * minimisers' limits from one accuracy.
 */
#include "solvers/algparams.h"

AlgParams::AlgParams(gStatus &s) : accuracy(0), traceFile(&gNullOut), status(s) {}

AlgParams::~AlgParams() = default;

void AlgParams::SetAccuracy(const gNumber &a) { accuracy = a; }

FuncMinParams::FuncMinParams(gStatus &s) : AlgParams(s) {}

FuncMinParams::~FuncMinParams() = default;
QrePathParams::~QrePathParams() = default;

void FuncMinParams::SetAccuracy(const gNumber &a) {
  accuracy = a;
  maxits1 = 200;
  maxitsN = 200;
  // An accuracy of 1/1000 gives 1e-6 for both.
  const double squared = (a * a).ToDouble();
  tol1 = squared;
  tolN = squared;
}
