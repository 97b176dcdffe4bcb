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

#include <algorithm>
#include <cstddef>

#include "foundation/garray.h"
#include "foundation/gvector.h"
#include "poly/gspace.h"

class gOutput;

// The exponents of one exp_vect: a fixed-length array of ints held inside
// the object for spaces of up to kInline variables (the systems of the
// equilibrium solvers), on the heap beyond.  Polynomials hold one per term,
// so keeping them inline keeps a polynomial's terms in one block of memory
// and spares an allocation per term product.  A moved-from array is empty.
class ExponentArray {
 public:
  static constexpr int kInline = 8;

  // n zeros.
  explicit ExponentArray(int n) : n_(0) {
    Resize(n);
    std::fill(begin(), end(), 0);
  }
  // The n ints from first on.
  ExponentArray(const int *first, int n) : n_(0) {
    Resize(n);
    std::copy(first, first + n, begin());
  }
  ExponentArray(const ExponentArray &o) : n_(0) {
    Resize(o.n_);
    std::copy(o.begin(), o.end(), begin());
  }
  ExponentArray(ExponentArray &&o) noexcept : n_(0) { Take(o); }
  ExponentArray &operator=(const ExponentArray &o) {
    if (this != &o) {
      Resize(o.n_);
      std::copy(o.begin(), o.end(), begin());
    }
    return *this;
  }
  ExponentArray &operator=(ExponentArray &&o) noexcept {
    if (this != &o) {
      Release();
      Take(o);
    }
    return *this;
  }
  ~ExponentArray() { Release(); }

  size_t size() const { return static_cast<size_t>(n_); }
  int *begin() { return n_ > kInline ? heap_ : inline_; }
  int *end() { return begin() + n_; }
  const int *begin() const { return n_ > kInline ? heap_ : inline_; }
  const int *end() const { return begin() + n_; }
  int &operator[](size_t i) { return begin()[i]; }
  int operator[](size_t i) const { return begin()[i]; }
  bool operator==(const ExponentArray &o) const {
    return n_ == o.n_ && std::equal(begin(), end(), o.begin());
  }

 private:
  int n_;
  union {
    int inline_[kInline];
    int *heap_;
  };

  // Makes room for n ints, none for a negative n (contents unspecified);
  // the old contents stay when the length does not change, and nothing
  // changes if the allocation fails.
  void Resize(int n) {
    if (n < 0) n = 0;
    if (n == n_) return;
    int *fresh = n > kInline ? new int[static_cast<size_t>(n)] : nullptr;
    Release();
    n_ = n;
    if (fresh != nullptr) heap_ = fresh;
  }
  void Release() {
    if (n_ > kInline) delete[] heap_;
    n_ = 0;
  }
  // Takes o's contents, leaving o empty; the receiver must be empty.
  void Take(ExponentArray &o) {
    n_ = o.n_;
    if (n_ > kInline)
      heap_ = o.heap_;
    else
      std::copy(o.inline_, o.inline_ + n_, inline_);
    o.n_ = 0;
  }
};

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

  // Exponent i; outside 1..Dmnsn() the array index error.  Inline: the
  // evaluation of polynomials reads every exponent of every term.
  int operator[](int i) const {
    RequireIndex(i);
    return components[i - 1];
  }
  int Dmnsn() const { return Space->Dmnsn(); }
  // Whether exponents 1..n are all held (a vector built before its space
  // grew holds fewer than Dmnsn()), and those exponents as a plain array,
  // exponent i at position i - 1: the unchecked access of evaluation loops.
  bool Covers(int n) const { return n <= Length(); }
  const int *Exponents() const { return components.begin(); }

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
  ExponentArray components;

  int Length() const { return static_cast<int>(components.size()); }
  void RequireSameLength(const exp_vect &) const;
  void RequireIndex(int i) const {
    if (i < 1 || i > Length()) [[unlikely]]
      ThrowBadIndex();
  }
  [[noreturn]] static void ThrowBadIndex();

  friend bool lex(const exp_vect &, const exp_vect &);
  friend bool reverselex(const exp_vect &, const exp_vect &);
  friend bool deglex(const exp_vect &, const exp_vect &);
  friend bool degreverselex(const exp_vect &, const exp_vect &);
  friend bool degrevlex(const exp_vect &, const exp_vect &);
  friend bool deginvlex(const exp_vect &, const exp_vect &);
};

gOutput &operator<<(gOutput &, const exp_vect &);

#endif  // POLY_EXPVECT_H
