#ifndef FOUNDATION_GMATH_H
#define FOUNDATION_GMATH_H

// The math layer: every call of a math function that can fail (a domain,
// pole or range error) goes through here, so that one hook sees every such
// error in the whole program.
//
// Each function returns what the C library returns, except that on an error
// the installed hook is called with a record of the error and the function
// then returns the record's `retval`, which the hook may change. With no hook
// installed (the default) errors pass silently and the library's value is
// returned. The common path (no error) is an inline test and the library
// call; only suspicious results take the out-of-line classification.
//
// Classification follows C99 Annex F: NaN arguments and exact infinities
// produced from infinite arguments are not errors.

#include <cfloat>
#include <cmath>

struct gMathError {
  // The kinds, numbered as the math-error report of the console expects.
  enum Kind {
    Domain = 1,       // argument outside the function's domain
    Singularity = 2,  // pole: the exact result is infinite
    Overflow = 3,     // finite arguments, result too large
    Underflow = 4,    // finite arguments, non-zero result rounded to zero
    TotalLoss = 5,    // total loss of significance (never raised here)
    PartialLoss = 6   // partial loss of significance (never raised here)
  };

  int kind;
  const char *name;  // the C library's name of the function: "log", "pow", ...
  double arg1;
  double arg2;       // 0 for functions of one argument
  double retval;     // the value the failing call returns; the hook may set it
};

// A hook returns nonzero when it has handled the error; either way the call
// returns the record's retval afterwards.
using gMathErrorHook = int (*)(gMathError &);

// Installs hook (null removes it) and returns the previous hook.
gMathErrorHook gSetMathErrorHook(gMathErrorHook hook);
gMathErrorHook gGetMathErrorHook();

namespace gmath_detail {
double LogSlow(double x, double result);
double Log10Slow(double x, double result);
double ExpSlow(double x, double result);
double PowSlow(double x, double y, double result);
double SqrtSlow(double x, double result);
}  // namespace gmath_detail

// Natural logarithm. x < 0: domain error; x == 0: singularity.
inline double gLog(double x) {
  double r = std::log(x);
  if (x > 0.0 && x <= DBL_MAX) [[likely]] return r;
  return gmath_detail::LogSlow(x, r);
}

// Decimal logarithm, with the errors of gLog.
inline double gLog10(double x) {
  double r = std::log10(x);
  if (x > 0.0 && x <= DBL_MAX) [[likely]] return r;
  return gmath_detail::Log10Slow(x, r);
}

// e to the x. Overflow when the result is infinite, underflow when it is 0.
inline double gExp(double x) {
  double r = std::exp(x);
  if (r != 0.0 && r <= DBL_MAX) [[likely]] return r;
  return gmath_detail::ExpSlow(x, r);
}

// x to the y. Negative x with non-integral y: domain error; 0 to a negative
// power: singularity; otherwise overflow or underflow as for gExp.
inline double gPow(double x, double y) {
  double r = std::pow(x, y);
  if (r != 0.0 && r >= -DBL_MAX && r <= DBL_MAX) [[likely]]
    return r;
  return gmath_detail::PowSlow(x, y, r);
}

// Square root. x < 0: domain error.
inline double gSqrt(double x) {
  double r = std::sqrt(x);
  if (x >= 0.0) [[likely]] return r;
  return gmath_detail::SqrtSlow(x, r);
}

#endif  // FOUNDATION_GMATH_H
