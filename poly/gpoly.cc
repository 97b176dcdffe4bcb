#include "poly/gpoly.h"

#include <cassert>

#include "foundation/gdouble.h"
#include "foundation/gmisc.h"
#include "foundation/gstream.h"
#include "poly/gspace.h"

namespace {

// Normalized leaves a polynomial unscaled when its largest coefficient is
// below this, the tolerance of gDouble's comparisons: such a polynomial is
// zero to that tolerance, and scaling it would only magnify round-off.
constexpr double kNegligibleCoefficient = gDouble::Tolerance;

}  // namespace

//--------------------------------------------------------------------------
// Construction
//--------------------------------------------------------------------------

template <class T>
gPoly<T>::gPoly(const gSpace *s, const term_order *o) : Space(s), Order(o) {}

template <class T>
gPoly<T>::gPoly(const gSpace *s, const T &constant, const term_order *o) : Space(s), Order(o) {
  if (constant != T(0)) Terms.emplace_back(s, constant);
}

template <class T>
gPoly<T>::gPoly(const gSpace *s, int var, int exp, const term_order *o) : Space(s), Order(o) {
  Terms.emplace_back(T(1), exp_vect(s, var, exp));
}

template <class T>
gPoly<T>::gPoly(const gSpace *s, const exp_vect &exps, const T &coef, const term_order *o)
    : Space(s), Order(o) {
  Terms.emplace_back(coef, exps);
}

template <class T>
gPoly<T>::gPoly(const gSpace *s, const gMono<T> &term, const term_order *o) : Space(s), Order(o) {
  Terms.push_back(term);
}

template <class T>
gPoly<T> &gPoly<T>::operator=(const gPoly<T> &p) {
  assert(Space == p.Space && Order == p.Order);
  if (this != &p) Terms = p.Terms;
  return *this;
}

//--------------------------------------------------------------------------
// Arithmetic
//--------------------------------------------------------------------------

template <class T>
gPoly<T> gPoly<T>::operator-() const {
  gPoly<T> result(*this);
  for (gMono<T> &term : result.Terms) term = -term;
  return result;
}

// Merges the two sorted term lists.  Equal exponents are added, and their
// term is dropped when the sum is 0; every other term is taken as it is, so
// zero terms of either operand survive.
template <class T>
gPoly<T> &gPoly<T>::operator+=(const gPoly<T> &p) {
  assert(Space == p.Space);
  if (Terms.empty()) {
    Terms = p.Terms;
    return *this;
  }
  if (p.Terms.empty()) return *this;

  const std::vector<gMono<T>> &A = Terms, &B = p.Terms;
  std::vector<gMono<T>> merged;
  merged.reserve(A.size() + B.size());
  size_t i = 0, j = 0;
  while (i < A.size() || j < B.size()) {
    if (i == A.size())
      merged.push_back(B[j++]);
    else if (j == B.size())
      merged.push_back(A[i++]);
    else if (Order->Less(A[i].Exps(), B[j].Exps()))
      merged.push_back(A[i++]);
    else if (Order->Greater(A[i].Exps(), B[j].Exps()))
      merged.push_back(B[j++]);
    else {
      if (A[i].Coef() + B[j].Coef() != T(0)) merged.push_back(A[i] + B[j]);
      i++;
      j++;
    }
  }
  Terms = std::move(merged);
  return *this;
}

template <class T>
gPoly<T> &gPoly<T>::operator-=(const gPoly<T> &p) {
  assert(Space == p.Space);
  return *this += -p;
}

// Places every product term into the sorted result by bisection.  A product
// meeting a term of equal exponents is added into it, and the sum stays even
// when it is 0.  The product's own constructor zeroes the exponents of a zero
// product, so such terms gather at the constant.
template <class T>
gPoly<T> &gPoly<T>::operator*=(const gPoly<T> &p) {
  assert(Space == p.Space);
  std::vector<gMono<T>> result;
  for (const gMono<T> &a : Terms)
    for (const gMono<T> &b : p.Terms) {
      gMono<T> t = a * b;
      if (result.empty()) {
        result.push_back(std::move(t));
        continue;
      }
      // Positions below are 0-based; low and high bracket t's place.
      size_t low = 0, high = result.size() - 1;
      if (Order->Less(result[high].Exps(), t.Exps())) {
        result.push_back(std::move(t));
        continue;
      }
      if (Order->Greater(result[low].Exps(), t.Exps())) {
        result.insert(result.begin(), std::move(t));
        continue;
      }
      if (result[low].Exps() == t.Exps())
        high = low;
      else if (result[high].Exps() == t.Exps())
        low = high;
      while (low + 1 < high) {
        const size_t mid = low + (high - low) / 2;
        if (result[mid].Exps() == t.Exps())
          low = high = mid;
        else if (Order->Less(result[mid].Exps(), t.Exps()))
          low = mid;
        else
          high = mid;
      }
      if (low == high)
        result[low] += t;
      else
        result.insert(result.begin() + high, std::move(t));
    }
  Terms = std::move(result);
  return *this;
}

template <class T>
gPoly<T> &gPoly<T>::operator+=(const T &c) {
  return *this += gPoly<T>(Space, c, Order);
}

template <class T>
gPoly<T> &gPoly<T>::operator*=(const T &c) {
  for (gMono<T> &term : Terms) term *= c;
  return *this;
}

template <class T>
gPoly<T> operator+(const gPoly<T> &p, const T &c) {
  gPoly<T> result(p);
  result += c;
  return result;
}

template <class T>
gPoly<T> operator+(const T &c, const gPoly<T> &p) {
  return p + c;
}

//--------------------------------------------------------------------------
// Queries
//--------------------------------------------------------------------------

template <class T>
int gPoly<T>::Dmnsn() const {
  return Space->Dmnsn();
}

template <class T>
int gPoly<T>::DegreeOfVar(int var) const {
  int degree = 0;
  for (const gMono<T> &term : Terms)
    if (term.Exps()[var] > degree) degree = term.Exps()[var];
  return degree;
}

template <class T>
int gPoly<T>::Degree() const {
  int degree = 0;
  for (const gMono<T> &term : Terms)
    if (term.TotalDegree() > degree) degree = term.TotalDegree();
  return degree;
}

template <class T>
bool gPoly<T>::IsMultiaffine() const {
  for (const gMono<T> &term : Terms)
    if (!term.IsMultiaffine()) return false;
  return true;
}

// The point's range is checked once for all terms when it covers the
// space; each term then evaluates without checks.
template <class T>
T gPoly<T>::Evaluate(const gVector<T> &x) const {
  T answer(0);
  const int n = Dmnsn();
  if (n > 0 && x.First() <= 1 && n <= x.Last()) {
    const T *xs = &x[1];
    for (const gMono<T> &term : Terms)
      answer += term.Covers(n) ? term.EvaluateAt(xs, n) : term.Evaluate(x);
    return answer;
  }
  for (const gMono<T> &term : Terms) answer += term.Evaluate(x);
  return answer;
}

template <class T>
gList<gMono<T>> gPoly<T>::MonomialList() const {
  gList<gMono<T>> list;
  for (const gMono<T> &term : Terms) list.Append(term);
  return list;
}

template <class T>
T gPoly<T>::NonlinearSum(const T &r) const {
  T sum(0);
  for (const gMono<T> &term : Terms)
    if (term.TotalDegree() > 1) sum += term.Coef() * Pow(r, static_cast<long>(term.TotalDegree()));
  return sum;
}

//--------------------------------------------------------------------------
// Calculus and coordinate changes
//--------------------------------------------------------------------------

// Decrementing one exponent of every term keeps the term order (each order
// ranks a shifted pair as it ranks the pair), so only the dropped zero terms
// change the list.
template <class T>
gPoly<T> gPoly<T>::PartialDerivative(int var) const {
  gPoly<T> result(*this);
  for (gMono<T> &term : result.Terms) {
    const int exponent = term.Exps()[var];
    term = gMono<T>(term.Coef() * T(exponent), term.Exps().WithDecrementedExponent(var));
  }
  std::erase_if(result.Terms, [](const gMono<T> &term) { return term.Coef() == T(0); });
  return result;
}

template <class T>
gPoly<T> gPoly<T>::ShiftedVariable(int var, const T &shift) const {
  gPoly<T> factor(Space, var, 1, Order);
  factor += shift;
  return factor;
}

template <class T>
gPoly<T> gPoly<T>::MappedVariable(int var, const gRectArray<T> &M) const {
  gPoly<T> factor(Space, Order);
  for (int j = 1; j <= Dmnsn(); j++)
    factor += gPoly<T>(Space, exp_vect(Space, j, 1), M(var, j), Order);
  return factor;
}

// Sum over the terms c x^e of c * prod_i factor(i)^e_i, each power taken by
// repeated multiplication, variables in ascending order.
template <class T>
template <class Factor>
gPoly<T> gPoly<T>::Substituted(Factor factor) const {
  gPoly<T> result(Space, Order);
  for (const gMono<T> &term : Terms) {
    gPoly<T> image(Space, term.Coef(), Order);
    for (int i = 1; i <= Dmnsn(); i++) {
      const int exponent = term.Exps()[i];
      if (exponent <= 0) continue;
      const gPoly<T> linear = factor(i);
      for (int k = 1; k <= exponent; k++) image *= linear;
    }
    result += image;
  }
  return result;
}

template <class T>
gPoly<T> gPoly<T>::Translated(const gVector<T> &origin) const {
  return Substituted([&](int i) { return ShiftedVariable(i, origin[i]); });
}

template <class T>
gPoly<T> gPoly<T>::InNewCoordinates(const gRectArray<T> &M) const {
  assert(Terms.empty() || M.NumRows() == Dmnsn());
  return Substituted([&](int i) { return MappedVariable(i, M); });
}

template <class T>
gPoly<T> gPoly<T>::Normalized() const {
  T maxcoef(0);
  for (const gMono<T> &term : Terms) maxcoef = Max(maxcoef, Abs(term.Coef()));

  const bool unscaled = maxcoef < T(kNegligibleCoefficient);
  gPoly<T> result(Space, Order);
  for (const gMono<T> &term : Terms) {
    const T coef = unscaled ? term.Coef() : term.Coef() / maxcoef;
    result += gPoly<T>(Space, term.Exps(), coef, Order);
  }
  return result;
}

//--------------------------------------------------------------------------
// Text form
//--------------------------------------------------------------------------

template <class T>
gText ToText(const gPoly<T> &p) {
  if (p.Terms.empty()) return gText("0");

  gText text;
  const int n = static_cast<int>(p.Terms.size());
  for (int i = 1; i <= n; i++) {
    const gMono<T> &term = p.Terms[i - 1];
    if (term.Coef() < T(0)) {
      text += "-";
      if (i > 1) text += " ";
    } else if (i > 1)
      text += "+ ";

    if ((term.Coef() != T(1) && term.Coef() != T(-1)) || term.IsConstant())
      text += ToText(Abs(term.Coef()));

    for (int j = 1; j <= p.Dmnsn(); j++) {
      const int exponent = term.Exps()[j];
      if (exponent <= 0) continue;
      text += " ";
      text += p.Space->VariableAt(j)->Name;
      if (exponent != 1) {
        char digits[16];
        snprintf(digits, sizeof digits, "%d", exponent);
        text += "^";
        text += digits;
      }
    }
    if (i < n) text += " ";
  }
  return text;
}

template <class T>
gOutput &operator<<(gOutput &out, const gPoly<T> &p) {
  return out << ToText(p);
}

template class gPoly<gDouble>;
template gPoly<gDouble> operator+(const gPoly<gDouble> &, const gDouble &);
template gPoly<gDouble> operator+(const gDouble &, const gPoly<gDouble> &);
template gText ToText(const gPoly<gDouble> &);
template gOutput &operator<<(gOutput &, const gPoly<gDouble> &);
