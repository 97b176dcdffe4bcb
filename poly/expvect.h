// exp_vect: the exponent vector of one power product over a gSpace.
//
// Component i (1-based) is the exponent of variable i.  Exponents are signed:
// the arithmetic does not keep them non-negative.  Every operation that takes
// a second vector requires both to be over the same space (asserted) and of
// the same length (a vector built before its space grew is not, and is
// refused with the vector dimension error).
//
// The comparison operators are the componentwise partial order and its
// complements; only a term_order ranks power products.

#ifndef POLY_EXPVECT_H
#define POLY_EXPVECT_H

#include <vector>

#include "foundation/garray.h"
#include "foundation/gvector.h"

class gOutput;
class gSpace;

class exp_vect {
public:
  // All exponents 0.
  explicit exp_vect(const gSpace *);
  // All 0 except variable `var`, which gets `exp`; an unknown variable
  // throws the array index error.
  exp_vect(const gSpace *, int var, int exp);
  // Exponent i from element i-1 of a plain array of Dmnsn() ints.
  exp_vect(const gSpace *, const int *);
  // Exponents from a vector with bounds 1..Dmnsn() (else the vector
  // dimension error), or from an array holding indices 1..Dmnsn() (else the
  // array index error).
  exp_vect(const gSpace *, gVector<int>);
  exp_vect(const gSpace *, gArray<int>);
  exp_vect(const exp_vect &) = default;
  exp_vect(exp_vect &&) noexcept = default;
  ~exp_vect() = default;

  // Copies the other vector unless the two are already equal (which asserts
  // the same space).
  exp_vect &operator=(const exp_vect &);
  exp_vect &operator=(exp_vect &&) noexcept = default;

  // Exponent i; outside 1..Dmnsn() the array index error.
  int operator[](int i) const;
  int Dmnsn() const;

  bool operator==(const exp_vect &) const;
  bool operator!=(const exp_vect &v) const { return !(*this == v); }
  bool operator<=(const exp_vect &) const;
  bool operator>=(const exp_vect &) const;
  bool operator<(const exp_vect &v) const { return !(*this >= v); }
  bool operator>(const exp_vect &v) const { return !(*this <= v); }

  exp_vect operator-() const;
  exp_vect operator+(const exp_vect &) const;
  exp_vect operator-(const exp_vect &) const;
  exp_vect &operator+=(const exp_vect &);
  exp_vect &operator-=(const exp_vect &);
  exp_vect LCM(const exp_vect &) const;

  // Over a space with one more variable: the old exponents and a 0.
  exp_vect WithAppendedVariable(const gSpace *) const;
  exp_vect WithZeroExponent(int i) const;
  exp_vect WithDecrementedExponent(int i) const;

  bool IsPositive() const;
  bool IsNonnegative() const;
  bool IsConstant() const;
  bool IsMultiaffine() const;
  bool IsUnivariate() const;
  // The one variable with a positive exponent; meant for univariate vectors
  // only (asserted).
  int SoleActiveVariable() const;
  int TotalDegree() const;
  bool Divides(const exp_vect &) const;
  bool DisjointFrom(const exp_vect &) const;

  void SetExp(int varno, int pow);
  void ToZero();

  const gSpace *GetSpace() const { return Space; }

private:
  const gSpace *Space;
  // components[i - 1] is the exponent of variable i.
  std::vector<int> components;

  int Length() const { return static_cast<int>(components.size()); }
  void RequireSameLength(const exp_vect &) const;
  void RequireIndex(int i) const;

  friend bool lex(const exp_vect &, const exp_vect &);
  friend bool reverselex(const exp_vect &, const exp_vect &);
  friend bool deglex(const exp_vect &, const exp_vect &);
  friend bool degreverselex(const exp_vect &, const exp_vect &);
  friend bool degrevlex(const exp_vect &, const exp_vect &);
  friend bool deginvlex(const exp_vect &, const exp_vect &);
};

gOutput &operator<<(gOutput &, const exp_vect &);

#endif // POLY_EXPVECT_H
