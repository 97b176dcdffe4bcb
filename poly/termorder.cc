#include "poly/termorder.h"

#include "foundation/gvector.h"

// The comparisons read the exponents directly: they sit in the innermost loop
// of polynomial multiplication.

namespace {

// Outcome of comparing total degrees: -1 when a's is smaller, +1 when larger,
// 0 when equal.
int CompareDegrees(const ExponentArray &a, const ExponentArray &b) {
  int da = 0, db = 0;
  for (int e : a) da += e;
  for (int e : b) db += e;
  return (da < db) ? -1 : (da > db) ? 1 : 0;
}

// First difference scanning positions up (1..n): true when a's exponent is
// smaller there (or larger, with `largerPrecedes`); false for equal vectors.
bool ScanUp(const ExponentArray &a, const ExponentArray &b, bool largerPrecedes) {
  if (a.size() != b.size()) throw gVector<int>::BadDim();
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] != b[i]) return largerPrecedes ? a[i] > b[i] : a[i] < b[i];
  return false;
}

bool ScanDown(const ExponentArray &a, const ExponentArray &b, bool largerPrecedes) {
  if (a.size() != b.size()) throw gVector<int>::BadDim();
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return largerPrecedes ? a[i] > b[i] : a[i] < b[i];
  return false;
}

}  // namespace

bool lex(const exp_vect &a, const exp_vect &b) { return ScanUp(a.components, b.components, false); }

bool reverselex(const exp_vect &a, const exp_vect &b) {
  return ScanDown(a.components, b.components, false);
}

bool deglex(const exp_vect &a, const exp_vect &b) {
  const int d = CompareDegrees(a.components, b.components);
  return d != 0 ? d < 0 : ScanUp(a.components, b.components, false);
}

bool degreverselex(const exp_vect &a, const exp_vect &b) {
  const int d = CompareDegrees(a.components, b.components);
  return d != 0 ? d < 0 : ScanDown(a.components, b.components, false);
}

bool degrevlex(const exp_vect &a, const exp_vect &b) {
  const int d = CompareDegrees(a.components, b.components);
  return d != 0 ? d < 0 : ScanDown(a.components, b.components, true);
}

bool deginvlex(const exp_vect &a, const exp_vect &b) {
  const int d = CompareDegrees(a.components, b.components);
  return d != 0 ? d < 0 : ScanUp(a.components, b.components, true);
}
