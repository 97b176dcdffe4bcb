#include "foundation/gmath.h"

// Classification of the results that the inline fast paths let through. Each
// function here receives the argument(s) and the library's result, decides
// whether an error occurred, and if so hands it to the hook.

namespace {

gMathErrorHook errorHook = nullptr;

double Report(int kind, const char *name, double arg1, double arg2, double result) {
  if (!errorHook) return result;
  gMathError record{kind, name, arg1, arg2, result};
  errorHook(record);
  return record.retval;
}

bool IsFinite(double x) { return std::isfinite(x); }

double LogKind(const char *name, double x, double result) {
  if (x < 0.0) return Report(gMathError::Domain, name, x, 0.0, result);
  if (x == 0.0) return Report(gMathError::Singularity, name, x, 0.0, result);
  return result;  // NaN or +infinity: no error
}

}  // namespace

gMathErrorHook gSetMathErrorHook(gMathErrorHook hook) {
  gMathErrorHook old = errorHook;
  errorHook = hook;
  return old;
}

gMathErrorHook gGetMathErrorHook() { return errorHook; }

namespace gmath_detail {

double LogSlow(double x, double result) { return LogKind("log", x, result); }

double Log10Slow(double x, double result) { return LogKind("log10", x, result); }

double ExpSlow(double x, double result) {
  if (!IsFinite(x)) return result;  // exp(+inf) = inf, exp(-inf) = 0, NaN
  if (result == 0.0) return Report(gMathError::Underflow, "exp", x, 0.0, result);
  if (!IsFinite(result)) return Report(gMathError::Overflow, "exp", x, 0.0, result);
  return result;
}

double PowSlow(double x, double y, double result) {
  if (!IsFinite(x) || !IsFinite(y)) return result;
  if (x < 0.0 && std::trunc(y) != y)
    return Report(gMathError::Domain, "pow", x, y, result);
  if (x == 0.0) {
    if (y < 0.0) return Report(gMathError::Singularity, "pow", x, y, result);
    return result;  // 0 to a non-negative power is exact
  }
  if (result == 0.0) return Report(gMathError::Underflow, "pow", x, y, result);
  if (!IsFinite(result)) return Report(gMathError::Overflow, "pow", x, y, result);
  return result;
}

double SqrtSlow(double x, double result) {
  if (x < 0.0) return Report(gMathError::Domain, "sqrt", x, 0.0, result);
  return result;  // NaN
}

}  // namespace gmath_detail
