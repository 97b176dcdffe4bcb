// term_order: a variable space together with a strict total order on power
// products.  A polynomial keeps its terms ascending in its term order.
//
// A term_order is a plain two-word value (space pointer, comparison
// function); it owns nothing.

#ifndef POLY_TERMORDER_H
#define POLY_TERMORDER_H

#include "poly/expvect.h"

class gSpace;

// A comparison: true exactly when the first vector strictly precedes the
// second (false for equal vectors).
typedef bool (*ORD_PTR)(const exp_vect &, const exp_vect &);

// The six orders.  "deg" orders compare total degrees first; then the scan
// runs over positions 1..n (lex, deglex, deginvlex) or n..1 (the others) and
// stops at the first difference, where a precedes b when its exponent is
// smaller, except for degrevlex and deginvlex, where it is larger.
bool lex(const exp_vect &, const exp_vect &);
bool reverselex(const exp_vect &, const exp_vect &);
bool deglex(const exp_vect &, const exp_vect &);
bool degreverselex(const exp_vect &, const exp_vect &);
bool degrevlex(const exp_vect &, const exp_vect &);
bool deginvlex(const exp_vect &, const exp_vect &);

class term_order {
 public:
  term_order(const gSpace *space, ORD_PTR order) : Space(space), compare(order) {}
  term_order(const term_order &) = default;
  term_order &operator=(const term_order &) = default;

  bool operator==(const term_order &o) const { return Space == o.Space && compare == o.compare; }
  bool operator!=(const term_order &o) const { return !(*this == o); }

  bool Less(const exp_vect &a, const exp_vect &b) const { return compare(a, b); }
  bool LessOrEqual(const exp_vect &a, const exp_vect &b) const { return Less(a, b) || a == b; }
  bool Greater(const exp_vect &a, const exp_vect &b) const { return !LessOrEqual(a, b); }
  bool GreaterOrEqual(const exp_vect &a, const exp_vect &b) const { return !Less(a, b); }

  term_order WithSpace(const gSpace *space) const { return term_order(space, compare); }

  const gSpace *GetSpace() const { return Space; }

 private:
  const gSpace *Space;
  ORD_PTR compare;
};

#endif  // POLY_TERMORDER_H
