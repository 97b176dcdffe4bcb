#include "poly/gpartltr.h"

#include <cassert>

#include "foundation/gdouble.h"

//--------------------------------------------------------------------------
// TreeOfPartials
//--------------------------------------------------------------------------

template <class T>
TreeOfPartials<T>::TreeOfPartials(const gPoly<T> &p)
    : gTree<gPoly<T>>(p), RootIsMultiaffine(p.IsMultiaffine()), RootDegree(p.Degree()) {
  for (int j = 1; j <= p.Dmnsn(); j++)
    if (p.DegreeOfVar(j) > 0) OccurringVariables.push_back(j);
  BuildSubtree(this->RootNode());
}

// Depth first: child i's subtree is complete before child i + 1 is made.
template <class T>
void TreeOfPartials<T>::BuildSubtree(Node *node) {
  if (node->GetData().Degree() <= 0) return;
  const int n = node->GetData().Dmnsn();
  for (int i = 1; i <= n; i++) {
    this->InsertAt(node->GetData().PartialDerivative(i), node);
    BuildSubtree(node->GetYoungest());
  }
}

template <class T>
T TreeOfPartials<T>::FirstPartialAt(int i, const gVector<T> &x) const {
  if (RootDegree <= 0) return T(0);
  const Node *child = this->RootNode()->GetEldest();
  for (int k = 1; k < i && child != nullptr; k++) child = child->GetNext();
  if (i < 1 || child == nullptr) throw typename gList<Node *>::BadIndex();
  return child->GetData().Evaluate(x);
}

template <class T>
T TreeOfPartials<T>::BoundBelow(const Node *node, const gVector<T> &c, const gVector<T> &h,
                                gArray<int> &counts) const {
  T sum(0);
  int i = 1;
  for (const Node *child = node->GetEldest(); child != nullptr; child = child->GetNext(), i++) {
    counts[i]++;
    T v = child->GetData().Evaluate(c);
    if (v < T(0)) v = -v;
    for (int j = 1; j <= c.Length(); j++)
      for (int k = 1; k <= counts[j]; k++) {
        v *= h[j];
        v /= T(k);
      }
    sum += v;
    sum += BoundBelow(child, c, h, counts);
    counts[i]--;
  }
  return sum;
}

template <class T>
T TreeOfPartials<T>::NonconstantBound(const gVector<T> &c, const gVector<T> &h) const {
  gArray<int> counts(Dmnsn());
  for (int j = 1; j <= Dmnsn(); j++) counts[j] = 0;
  return BoundBelow(this->RootNode(), c, h, counts);
}

template <class T>
gVector<T> TreeOfPartials<T>::HalfSides(const gRectangle<T> &r) const {
  gVector<T> h = r.SideLengths();
  for (int i = 1; i <= Dmnsn(); i++) h[i] = h[i] / T(2);
  return h;
}

template <class T>
bool TreeOfPartials<T>::HasNoRootIn(const gRectangle<T> &r) const {
  if (RootIsMultiaffine) return MultiaffineHasNoRootIn(r);

  const gVector<T> c = r.Center();
  const T v = Abs(ValueAt(c));
  const T b = NonconstantBound(c, HalfSides(r));
  // Compared as plain doubles: gDouble's tolerance would take a value and a
  // bound both below 1e-9 as equal, so no small box near a curve of small
  // values would ever be excluded, and the search would not end there.
  return b.ToDouble() < v.ToDouble();
}

template <class T>
bool TreeOfPartials<T>::EverywhereNegativeIn(const gRectangle<T> &r) const {
  if (RootIsMultiaffine) return MultiaffineEverywhereNegativeIn(r);

  const gVector<T> c = r.Center();
  const T v = ValueAt(c);
  if (v >= T(0)) return false;
  const T b = NonconstantBound(c, HalfSides(r));
  return !(v + b >= T(0));
}

// The vertices in the order of an index odometer over the occurring
// variables, each place running from the lower end (0) to the upper (1),
// the first place fastest; the other coordinates stay at their lower ends.
template <class T>
template <class Visit>
bool TreeOfPartials<T>::EveryVertex(const gRectangle<T> &r, Visit visit) const {
  const int n = Dmnsn();
  gVector<T> vertex(n);
  for (int j = 1; j <= n; j++) vertex[j] = r.LowerBoundOfCoord(j);
  // up[k]: whether occurring variable k sits at its upper end.  Kept on the
  // stack for the sizes that can be enumerated at all.
  const size_t m = OccurringVariables.size();
  char local[64] = {};
  std::vector<char> wide;
  if (m > sizeof local) wide.assign(m, 0);
  char *up = m > sizeof local ? wide.data() : local;
  for (;;) {
    if (!visit(Root().Evaluate(vertex))) return false;
    size_t k = 0;
    for (; k < m && up[k]; k++) {
      up[k] = 0;
      vertex[OccurringVariables[k]] = r.LowerBoundOfCoord(OccurringVariables[k]);
    }
    if (k == m) return true;
    up[k] = 1;
    vertex[OccurringVariables[k]] = r.UpperBoundOfCoord(OccurringVariables[k]);
  }
}

template <class T>
bool TreeOfPartials<T>::MultiaffineHasNoRootIn(const gRectangle<T> &r) const {
  // Plain doubles, as in HasNoRootIn: every vertex strictly on the side of
  // the centre.
  const double sign = ValueAt(r.Center()).ToDouble() > 0.0 ? 1.0 : -1.0;
  return EveryVertex(r, [&](const T &value) { return sign * value.ToDouble() > 0.0; });
}

template <class T>
bool TreeOfPartials<T>::MultiaffineEverywhereNegativeIn(const gRectangle<T> &r) const {
  if (Dmnsn() == 0) return !(Root().Evaluate(gVector<T>(0)) >= T(0));
  return EveryVertex(r, [](const T &value) { return !(value >= T(0)); });
}

//--------------------------------------------------------------------------
// ListOfPartialTrees
//--------------------------------------------------------------------------

template <class T>
ListOfPartialTrees<T>::ListOfPartialTrees(const gPolyList<T> &system) {
  Trees.reserve(system.Length());
  for (int i = 1; i <= system.Length(); i++)
    Trees.push_back(std::make_unique<TreeOfPartials<T>>(system[i]));
}

template <class T>
const TreeOfPartials<T> &ListOfPartialTrees<T>::operator[](int i) const {
  if (i < 1 || i > Length()) throw typename gList<TreeOfPartials<T>>::BadIndex();
  return *Trees[i - 1];
}

template <class T>
int ListOfPartialTrees<T>::Dmnsn() const {
  assert(Length() > 0);
  return (*this)[1].Dmnsn();
}

template <class T>
gMatrix<T> ListOfPartialTrees<T>::DerivativeMatrix(const gVector<T> &x, int k) const {
  gMatrix<T> answer(k, Dmnsn());
  for (int i = 1; i <= k; i++)
    for (int j = 1; j <= Dmnsn(); j++) answer(i, j) = (*this)[i].FirstPartialAt(j, x);
  return answer;
}

template <class T>
gSquareMatrix<T> ListOfPartialTrees<T>::SquareDerivativeMatrix(const gVector<T> &x) const {
  assert(Length() >= Dmnsn());
  gSquareMatrix<T> answer(Dmnsn());
  for (int i = 1; i <= Dmnsn(); i++)
    for (int j = 1; j <= Dmnsn(); j++) answer(i, j) = (*this)[i].FirstPartialAt(j, x);
  return answer;
}

template <class T>
gVector<T> ListOfPartialTrees<T>::ValuesOfRootPolys(const gVector<T> &x, int k) const {
  gVector<T> answer(k);
  for (int i = 1; i <= k; i++) answer[i] = (*this)[i].ValueAt(x);
  return answer;
}

template class TreeOfPartials<gDouble>;
template class ListOfPartialTrees<gDouble>;
