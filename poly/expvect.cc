/*
 * Implements arithmetic, comparison and tests on the exponent vectors of power products. Callers
 * number variables from 1 while storage starts at 0, hence the i - 1 throughout. Operations on two
 * vectors check that the lengths agree before touching any exponent, so a refused operation leaves
 * its operands unchanged. Operations that return a vector work on a copy.
 */
#include "poly/expvect.h"

#include <cassert>

#include "foundation/gstream.h"
#include "poly/gspace.h"

exp_vect::exp_vect(const gSpace *s) : Space(s), components(s->Dmnsn()) {}

exp_vect::exp_vect(const gSpace *s, int var, int exp) : Space(s), components(s->Dmnsn()) {
  // The index is checked against the zeroed storage built just before. In three variables, var 2
  // with exp 3 gives (0,3,0).
  RequireIndex(var);
  components[var - 1] = exp;
}

exp_vect::exp_vect(const gSpace *s, const int *exps) : Space(s), components(exps, s->Dmnsn()) {}

exp_vect::exp_vect(const gSpace *s, gVector<int> exps) : Space(s), components(s->Dmnsn()) {
  if (exps.First() != 1 || exps.Last() != Length()) throw gVector<int>::BadDim();
  for (int i = 1; i <= Length(); i++) components[i - 1] = exps[i];
}

exp_vect::exp_vect(const gSpace *s, gArray<int> exps) : Space(s), components(s->Dmnsn()) {
  for (int i = 1; i <= Length(); i++) components[i - 1] = exps[i];
}

exp_vect &exp_vect::operator=(const exp_vect &RHS) {
  // The equality test comes first, so both vectors must pass its space and length checks before
  // anything is copied.
  if (*this == RHS) return *this;
  Space = RHS.Space;
  components = RHS.components;
  return *this;
}

// Unlike the space assertions, this check also runs in builds with assertions disabled, and it
// keeps the loops from reading past the shorter vector.
void exp_vect::RequireSameLength(const exp_vect &v) const {
  if (components.size() != v.components.size()) throw gVector<int>::BadDim();
}

void exp_vect::ThrowBadIndex() { throw gArray<int>::BadIndex(); }

bool exp_vect::operator==(const exp_vect &RHS) const {
  assert(Space == RHS.Space);
  RequireSameLength(RHS);
  return components == RHS.components;
}

// This order is partial: for (1,2) and (2,1) both <= and >= are false. Since < is defined as not
// >=, and > as not <=, both of those are true for the same pair.
bool exp_vect::operator<=(const exp_vect &RHS) const {
  assert(Space == RHS.Space);
  RequireSameLength(RHS);
  for (int i = 0; i < Length(); i++)
    if (components[i] > RHS.components[i]) return false;
  return true;
}

bool exp_vect::operator>=(const exp_vect &RHS) const {
  assert(Space == RHS.Space);
  RequireSameLength(RHS);
  for (int i = 0; i < Length(); i++)
    if (components[i] < RHS.components[i]) return false;
  return true;
}

exp_vect exp_vect::operator-() const {
  exp_vect result(*this);
  for (int &e : result.components) e = -e;
  return result;
}

exp_vect exp_vect::operator+(const exp_vect &credit) const {
  exp_vect result(*this);
  result += credit;
  return result;
}

exp_vect exp_vect::operator-(const exp_vect &debit) const {
  exp_vect result(*this);
  result -= debit;
  return result;
}

exp_vect &exp_vect::operator+=(const exp_vect &credit) {
  assert(Space == credit.Space);
  RequireSameLength(credit);
  for (int i = 0; i < Length(); i++) components[i] += credit.components[i];
  return *this;
}

exp_vect &exp_vect::operator-=(const exp_vect &debit) {
  assert(Space == debit.Space);
  RequireSameLength(debit);
  for (int i = 0; i < Length(); i++) components[i] -= debit.components[i];
  return *this;
}

// Takes the larger exponent of each variable: (2,0,1) and (1,3,1) give (2,3,1).
exp_vect exp_vect::LCM(const exp_vect &arg2) const {
  assert(Space == arg2.Space);
  RequireSameLength(arg2);
  exp_vect result(*this);
  for (int i = 0; i < Length(); i++)
    if (arg2.components[i] > result.components[i]) result.components[i] = arg2.components[i];
  return result;
}

// The result starts at zero in the larger space and only the old positions are filled, so (2,1)
// becomes (2,1,0). A space with fewer variables than this vector holds is refused.
exp_vect exp_vect::WithAppendedVariable(const gSpace *larger) const {
  exp_vect result(larger);
  if (result.Length() < Length()) throw gArray<int>::BadIndex();
  for (int i = 0; i < Length(); i++) result.components[i] = components[i];
  return result;
}

exp_vect exp_vect::WithZeroExponent(int i) const {
  RequireIndex(i);
  exp_vect result(*this);
  result.components[i - 1] = 0;
  return result;
}

// There is no floor at zero: decrementing an exponent of 0 gives -1.
exp_vect exp_vect::WithDecrementedExponent(int i) const {
  RequireIndex(i);
  exp_vect result(*this);
  result.components[i - 1]--;
  return result;
}

// With no variables the loop finds nothing to reject, so this test and the three after it return
// true.
bool exp_vect::IsPositive() const {
  for (int e : components)
    if (e < 1) return false;
  return true;
}

bool exp_vect::IsNonnegative() const {
  for (int e : components)
    if (e < 0) return false;
  return true;
}

bool exp_vect::IsConstant() const {
  for (int e : components)
    if (e > 0) return false;
  return true;
}

bool exp_vect::IsMultiaffine() const {
  for (int e : components)
    if (e > 1) return false;
  return true;
}

// Needs exactly one positive exponent: (0,3) passes, while (0,0) and (1,1) do not.
bool exp_vect::IsUnivariate() const {
  int active = 0;
  for (int e : components)
    if (e > 0) active++;
  return active == 1;
}

int exp_vect::SoleActiveVariable() const {
  // Variables count from 1, so 0 can mark that none has been found yet.
  int sole_active_variable = 0;
  for (int i = 1; i <= Length(); i++)
    if (components[i - 1] > 0) {
      assert(sole_active_variable == 0);
      sole_active_variable = i;
    }
  assert(sole_active_variable > 0);
  return sole_active_variable;
}

// Negative exponents lower the sum: (2,-1) has degree 1. With no variables it is 0.
int exp_vect::TotalDegree() const {
  int sum = 0;
  for (int e : components) sum += e;
  return sum;
}

// The same componentwise test as <=, but it checks only the lengths and does not assert a common
// space.
bool exp_vect::Divides(const exp_vect &other) const {
  RequireSameLength(other);
  for (int i = 0; i < Length(); i++)
    if (components[i] > other.components[i]) return false;
  return true;
}

// True when no variable has a positive exponent in both: (2,0) and (0,1) are disjoint, (2,1) and
// (0,1) are not. A vector without positive exponents is disjoint from any other of its length.
bool exp_vect::DisjointFrom(const exp_vect &other) const {
  RequireSameLength(other);
  for (int i = 0; i < Length(); i++)
    if (components[i] > 0 && other.components[i] > 0) return false;
  return true;
}

void exp_vect::SetExp(int varno, int pow) {
  assert(1 <= varno && varno <= Dmnsn() && 0 <= pow);
  // Still refuses a bad index where assertions are disabled; the sign of pow is covered by the
  // assertion alone.
  RequireIndex(varno);
  components[varno - 1] = pow;
}

void exp_vect::ToZero() {
  for (int &e : components) e = 0;
}

gOutput &operator<<(gOutput &out, const exp_vect &v) {
  out << "(";
  // The loop runs over the space's current dimension and reads through the checked operator, so a
  // vector built before its space grew throws the index error part way through the output.
  for (int i = 1; i <= v.Dmnsn(); i++) {
    if (i > 1) out << ",";
    out << v[i];
  }
  out << ")";
  return out;
}
