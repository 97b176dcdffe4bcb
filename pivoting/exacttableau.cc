#include <algorithm>
#include <utility>

#include "foundation/gstream.h"
#include "pivoting/fractionfree.h"
#include "pivoting/tableau.h"
#include "pivoting/tableaucheck.h"

gText Tableau<gRational>::BadDenom::Message() const { return "Bad Denominator in Tableau"; }

//--------------------------------------------------------------------------
// Construction
//--------------------------------------------------------------------------

Tableau<gRational>::Tableau(const gMatrix<gRational> &A_, const gVector<gRational> &b_)
    : Tableau(A_, gArray<int>(0), b_) {}

Tableau<gRational>::Tableau(const gMatrix<gRational> &A_, const gArray<int> &art,
                            const gVector<gRational> &b_)
    : TableauInterface<gRational>(A_, art, b_),
      integerTableau(A_.MinRow(), A_.MaxRow(), MinCol(), MaxCol()),
      integerRhs(b_.First(), b_.Last()),
      totalDenominator(1),
      denominator(1),
      workColumn(b_.First(), b_.Last()),
      nonbasic(MinCol(), MaxCol()),
      firstLabel(0) {
  Build();
}

void Tableau<gRational>::ResetPositions() {
  firstLabel = std::min(-MaxRow(), MinCol());
  positionOf.assign(std::max(0, MaxCol() - firstLabel + 1), kNoPosition);
  for (int p = MinCol(); p <= MaxCol(); p++) PositionOf(nonbasic[p]) = p;
}

void Tableau<gRational>::Build() {
  for (int p = MinCol(); p <= MaxCol(); p++) nonbasic[p] = p;
  ResetPositions();

  gInteger t = Lcm(CommonDenominator(*A), CommonDenominator(b));
  if (t <= 0) throw BadDenom();
  totalDenominator = t;
  const gRational scale(t);
  for (int j = b.First(); j <= b.Last(); j++) {
    gRational x = b[j] * scale;
    if (x.Denominator() != 1) throw BadDenom();
    integerRhs[j] = x.Numerator();
  }
  for (int k = A->MinRow(); k <= A->MaxRow(); k++) {
    for (int m = A->MinCol(); m <= A->MaxCol(); m++) {
      gRational x = (*A)(k, m) * scale;
      if (x.Denominator() != 1) throw BadDenom();
      integerTableau(k, m) = x.Numerator();
    }
  }
  for (int n = artificial.First(); n <= artificial.Last(); n++) integerTableau(artificial[n], n) = t;
  for (int j = b.First(); j <= b.Last(); j++) solution[j] = gRational(integerRhs[j]);
  builtFrom = A;
}

namespace {

// Between equal shapes the integers are copied one by one, so that each
// keeps the storage it has (the searches reassign one tableau copy per
// level many times over); otherwise the arrays' own assignment.
void CopyIntegers(gMatrix<gInteger> &to, const gMatrix<gInteger> &from) {
  if (to.MinRow() != from.MinRow() || to.MaxRow() != from.MaxRow() ||
      to.MinCol() != from.MinCol() || to.MaxCol() != from.MaxCol()) {
    to = from;
    return;
  }
  const int width = from.MaxCol() - from.MinCol() + 1;
  if (width <= 0) return;
  for (int i = from.MinRow(); i <= from.MaxRow(); i++) {
    const gInteger *source = &from(i, from.MinCol());
    gInteger *target = &to(i, to.MinCol());
    for (int j = 0; j < width; j++) target[j] = source[j];
  }
}

void CopyIntegers(gVector<gInteger> &to, const gVector<gInteger> &from) {
  if (to.First() != from.First() || to.Last() != from.Last()) {
    to = from;
    return;
  }
  for (int i = from.First(); i <= from.Last(); i++) to[i] = from[i];
}

}  // namespace

Tableau<gRational> &Tableau<gRational>::operator=(const Tableau<gRational> &other) {
  if (this == &other) return *this;
  TableauInterface<gRational>::operator=(other);  // checks the bounds first
  CopyIntegers(integerTableau, other.integerTableau);
  CopyIntegers(integerRhs, other.integerRhs);
  totalDenominator = other.totalDenominator;
  denominator = other.denominator;
  workColumn = other.workColumn;
  nonbasic = other.nonbasic;
  positionOf = other.positionOf;
  firstLabel = other.firstLabel;
  builtFrom = other.builtFrom;
  return *this;
}

//--------------------------------------------------------------------------
// Supporting operations
//--------------------------------------------------------------------------

gInteger Tableau<gRational>::CommonDenominator(const gRectArray<gRational> &M) {
  gInteger lcd(1);
  for (int i = M.MinRow(); i <= M.MaxRow(); i++)
    for (int j = M.MinCol(); j <= M.MaxCol(); j++) lcd = Lcm(M(i, j).Denominator(), lcd);
  return lcd;
}

gInteger Tableau<gRational>::CommonDenominator(const gArray<gRational> &v) {
  gInteger lcd(1);
  for (int i = v.First(); i <= v.Last(); i++) lcd = Lcm(v[i].Denominator(), lcd);
  return lcd;
}

int Tableau<gRational>::NonbasicPosition(int label) const {
  if (label < firstLabel || label > MaxCol()) throw BadDim();
  int p = positionOf[label - firstLabel];
  if (p == kNoPosition) throw BadDim();
  return p;
}

void Tableau<gRational>::IntegerColumn(int label, gVector<gRational> &out) const {
  if (IsLabel(label) && IsBasic(label)) {
    out = gRational(0);
    out[Find(label)] = gRational(Abs(denominator));
    return;
  }
  const int p = NonbasicPosition(label);
  const int s = SignDT();
  for (int i = MinRow(); i <= MaxRow(); i++) {
    gInteger x = integerTableau(i, p);
    if (s < 0) x.Negate();
    out[i] = gRational(x);
  }
}

int Tableau<gRational>::EntrySign(int label, int row) const {
  if (IsLabel(label) && IsBasic(label)) return Find(label) == row ? 1 : 0;
  return Sign(integerTableau(row, NonbasicPosition(label))) * SignDT();
}

gMatrix<gRational> Tableau<gRational>::ScaledInverse() const {
  gMatrix<gRational> inverse(MinRow(), MaxRow(), MinRow(), MaxRow());
  gVector<gRational> column(MinRow(), MaxRow());
  for (int i = MinRow(); i <= MaxRow(); i++) {
    IntegerColumn(-i, column);
    inverse.SetColumn(i, column);
  }
  return inverse;
}

void Tableau<gRational>::ScaledColumn(int label, gVector<gRational> &out) const {
  GetColumn(label, out);
  if (label >= 0) out *= gRational(totalDenominator);
}

//--------------------------------------------------------------------------
// Pivoting
//--------------------------------------------------------------------------

bool Tableau<gRational>::CanPivot(int outlabel, int col) {
  int row = Find(outlabel);
  if (!IsRowIndex(row)) throw BadDim();  // outlabel is not basic
  return EntrySign(col, row) != 0;
}

void Tableau<gRational>::Pivot(int r, int col) {
  if (!IsRowIndex(r) || !IsLabel(col)) throw BadPivot();
  const int outlabel = Label(r);
  const int c = NonbasicPosition(col);
  gInteger pivot = integerTableau(r, c);
  if (Sign(pivot) == 0) throw BadPivot();

  // Fraction-free elimination: every quotient below is exact. Rows are
  // contiguous, so the inner loop runs on row pointers; a row with a zero in
  // the pivot column is only multiplied by the pivot and divided by d.
  const int lo = MinCol(), width = MaxCol() - MinCol() + 1, cc = c - lo;
  const gInteger *rowR = width > 0 ? &integerTableau(r, lo) : nullptr;
  const gInteger zero;
  gInteger term, product;
  for (int i = MinRow(); i <= MaxRow(); i++) {
    if (i == r) continue;
    gInteger *rowI = width > 0 ? &integerTableau(i, lo) : nullptr;
    const gInteger tic = rowI[cc];
    const bool eliminate = Sign(tic) != 0;
    for (int j = 0; j < width; j++) {
      if (j == cc) continue;
      fractionfree::EliminationStep(rowI[j], pivot, eliminate ? rowR[j] : zero, tic, denominator,
                                    term, product);
    }
    fractionfree::EliminationStep(integerRhs[i], pivot, eliminate ? integerRhs[r] : zero, tic,
                                  denominator, term, product);
  }
  for (int i = MinRow(); i <= MaxRow(); i++)
    if (i != r) integerTableau(i, c).Negate();
  std::swap(denominator, integerTableau(r, c));

  pivotCount++;
  basis.Pivot(r, col);
  nonbasic[c] = outlabel;
  PositionOf(outlabel) = c;
  PositionOf(col) = kNoPosition;
  const int s = SignDT();
  for (int i = MinRow(); i <= MaxRow(); i++) {
    gInteger x = integerRhs[i];
    if (s < 0) x.Negate();
    solution[i] = gRational(x);
  }
  tableaucheck::AfterPivot(*this);
}

// The integer tableau of a basis is d B'^-1 times the scaled columns, with
// d = det B'. When the common denominator changes from t to t' = rho t, each
// scaled column of a label >= 0 is multiplied by rho, so B'_new = B' D with D
// the diagonal of rho (rows holding a label >= 0) and 1 (slack rows), and
// d_new = d rho^k for the k rows holding a label >= 0. Hence
//   T_new(r, p) = T(r, p) rho^k / rho^[label(r) >= 0] * rho^[nonbasic(p) >= 0],
// integers again, and the right-hand column is recomputed from the scaled
// inverse for the new b. With t unchanged the entries of T stay what they
// are and only the right-hand column is recomputed.
void Tableau<gRational>::RefreshRightSide(const std::vector<char> *stale) {
  const gInteger newT = Lcm(CommonDenominator(*A), CommonDenominator(b));
  if (newT <= 0) throw BadDenom();
  const gRational rho(newT, totalDenominator);
  const int s = SignDT();

  int k = 0;
  for (int r = MinRow(); r <= MaxRow(); r++)
    if (Label(r) >= 0) k++;
  gRational rhoK(1);
  for (int i = 0; i < k; i++) rhoK *= rho;

  // New right-hand column: rho^k D^-1 (d B'^-1) (t' b), with d B'^-1 = s Inv.
  gVector<gRational> rhs(MinRow(), MaxRow()), column(MinRow(), MaxRow());
  rhs = gRational(0);
  for (int i = MinRow(); i <= MaxRow(); i++) {
    if (b[i] == gRational(0)) continue;
    IntegerColumn(-i, column);
    const gRational weight = b[i] * gRational(newT);
    for (int r = MinRow(); r <= MaxRow(); r++)
      if (column[r] != gRational(0)) rhs[r] += column[r] * weight;
  }
  gVector<gInteger> newRhs(MinRow(), MaxRow());
  for (int r = MinRow(); r <= MaxRow(); r++) {
    gRational x = rhs[r] * rhoK;
    if (Label(r) >= 0) x /= rho;
    if (s < 0) x = -x;
    if (x.Denominator() != 1) throw BadDenom();
    newRhs[r] = x.Numerator();
  }

  if (rho == gRational(1)) {
    integerRhs = newRhs;
  } else {
    gRational newD = gRational(denominator) * rhoK;
    if (newD.Denominator() != 1) throw BadDenom();
    gMatrix<gInteger> newTableau(integerTableau);
    for (int r = MinRow(); r <= MaxRow(); r++) {
      const gRational rowScale = (Label(r) >= 0) ? rhoK / rho : rhoK;
      for (int p = MinCol(); p <= MaxCol(); p++) {
        if (stale && (*stale)[p - MinCol()]) continue;  // the caller recomputes it
        if (Sign(newTableau(r, p)) == 0) continue;
        gRational x = gRational(newTableau(r, p)) * rowScale;
        if (nonbasic[p] >= 0) x *= rho;
        if (x.Denominator() != 1) throw BadDenom();
        newTableau(r, p) = x.Numerator();
      }
    }
    integerTableau = newTableau;
    integerRhs = newRhs;
    denominator = newD.Numerator();
    totalDenominator = newT;
  }
  SetSolutionFromRhs();
}

void Tableau<gRational>::SetSolutionFromRhs() {
  const int sign = SignDT();
  for (int i = MinRow(); i <= MaxRow(); i++) {
    gInteger x = integerRhs[i];
    if (sign < 0) x.Negate();
    solution[i] = gRational(x);
  }
}

std::vector<int> Tableau<gRational>::ChangedColumns() const {
  std::vector<int> changed;
  // The tableau's own copy of its matrix never changes.
  if (A == builtFrom && A.get() == ownMatrix) return changed;
  const gMatrix<gRational> &seen = *builtFrom;
  for (int j = A->MinCol(); j <= A->MaxCol(); j++) {
    for (int i = A->MinRow(); i <= A->MaxRow(); i++) {
      if ((*A)(i, j) != seen(i, j)) {
        changed.push_back(j);
        break;
      }
    }
  }
  return changed;
}

// A change confined to nonbasic columns leaves B' as it is but for the
// scale t: the tableau is rescaled to the new t as for a new right-hand
// side, and those columns are d B'^-1 a' = Sign(d) ScaledInverse() a'
// afresh. A change that reaches a basic column rebuilds the whole tableau.
void Tableau<gRational>::Refactor() {
  const std::vector<int> changed = ChangedColumns();
  if (changed.empty()) {
    RefreshRightSide();
    return;
  }
  if (std::any_of(changed.begin(), changed.end(), [&](int j) { return IsBasic(j); })) {
    Rebuild();
    return;
  }
  std::vector<char> stale(MaxCol() - MinCol() + 1, 0);
  for (int j : changed) stale[NonbasicPosition(j) - MinCol()] = 1;
  RefreshRightSide(&stale);
  const gMatrix<gRational> inverse = ScaledInverse();
  gVector<gRational> column(MinRow(), MaxRow()), product(MinRow(), MaxRow());
  for (int j : changed) {
    ScaledColumn(j, column);
    product = inverse * column;
    const int p = NonbasicPosition(j);
    for (int i = MinRow(); i <= MaxRow(); i++) {
      gRational x = product[i];
      if (SignDT() < 0) x = -x;
      if (x.Denominator() != 1) throw BadDenom();
      integerTableau(i, p) = x.Numerator();
    }
  }
  builtFrom = std::make_shared<const gMatrix<gRational>>(*A);
}

// The tableau of the basis for the current A, by fraction-free Gauss-Jordan
// elimination on the scaled system [B' | columns of the positions | t b],
// m rows. Each elimination step is the pivot rule of Pivot with row
// exchanges allowed, so every entry stays an integer (a minor of the
// system) and every division is exact. At the end the left block is D I,
// with D = det(P B') for the exchanges P, and the rest is D B'^-1 times the
// columns; d = det B' = sign(P) D, and the tableau is d B'^-1 times them,
// which is the state any sequence of pivots to this basis leaves.
void Tableau<gRational>::Rebuild() {
  const gInteger t = Lcm(CommonDenominator(*A), CommonDenominator(b));
  if (t <= 0) throw BadDenom();
  const int m = MaxRow() - MinRow() + 1, positions = MaxCol() - MinCol() + 1;
  const int width = m + positions + 1;
  std::vector<gInteger> M(static_cast<size_t>(m) * width);
  auto at = [&](int row, int col) -> gInteger & {
    return M[static_cast<size_t>(row) * width + col];
  };

  const gRational scale(t);
  gVector<gRational> column(MinRow(), MaxRow());
  auto place = [&](int label, int col) {
    GetColumn(label, column);
    for (int i = MinRow(); i <= MaxRow(); i++) {
      gRational x = column[i];
      if (label >= 0) x *= scale;
      if (x.Denominator() != 1) throw BadDenom();
      at(i - MinRow(), col) = x.Numerator();
    }
  };
  for (int r = MinRow(); r <= MaxRow(); r++) place(Label(r), r - MinRow());
  for (int p = MinCol(); p <= MaxCol(); p++) place(nonbasic[p], m + p - MinCol());
  for (int i = b.First(); i <= b.Last(); i++) {
    gRational x = b[i] * scale;
    if (x.Denominator() != 1) throw BadDenom();
    at(i - MinRow(), width - 1) = x.Numerator();
  }

  gInteger previous(1), term, product;
  int sign = 1;
  for (int k = 0; k < m; k++) {
    int p = k;
    while (p < m && Sign(at(p, k)) == 0) p++;
    if (p == m) throw BadPivot();  // the basis of the changed A is singular
    if (p != k) {
      for (int j = 0; j < width; j++) std::swap(at(p, j), at(k, j));
      sign = -sign;
    }
    const gInteger pivot = at(k, k);
    for (int i = 0; i < m; i++) {
      if (i == k) continue;
      const gInteger factor = at(i, k);
      const bool eliminate = Sign(factor) != 0;
      for (int j = 0; j < width; j++) {
        if (j == k) continue;
        term = pivot;
        term *= at(i, j);
        if (eliminate && Sign(at(k, j)) != 0) {
          product = at(k, j);
          product *= factor;
          term -= product;
        }
        term /= previous;
        std::swap(at(i, j), term);
      }
      at(i, k) = gInteger(0);
    }
    previous = pivot;
  }

  // Nothing has changed so far: commit.
  for (int r = MinRow(); r <= MaxRow(); r++) {
    for (int p = MinCol(); p <= MaxCol(); p++) {
      gInteger x = at(r - MinRow(), m + p - MinCol());
      if (sign < 0) x.Negate();
      integerTableau(r, p) = x;
    }
    gInteger x = at(r - MinRow(), width - 1);
    if (sign < 0) x.Negate();
    integerRhs[r] = x;
  }
  if (sign < 0) previous.Negate();
  denominator = previous;
  totalDenominator = t;
  builtFrom = std::make_shared<const gMatrix<gRational>>(*A);
  SetSolutionFromRhs();
}

void Tableau<gRational>::SetRightSide(const gVector<gRational> &newB) {
  if (!b.Check(newB)) throw BadDim();
  gVector<gRational> old(b);
  b = newB;
  try {
    Refactor();
  } catch (...) {
    b = old;
    throw;
  }
}

//--------------------------------------------------------------------------
// Read-out
//--------------------------------------------------------------------------

void Tableau<gRational>::BasisVector(gVector<gRational> &out) const {
  if (!out.Check(solution)) throw gVector<gRational>::BadDim();
  // solution[i] is an integer: one reduction per entry.
  const gInteger absD = Abs(denominator), slackD = absD * totalDenominator;
  for (int i = MinRow(); i <= MaxRow(); i++)
    out[i] = gRational(solution[i].Numerator(), Label(i) < 0 ? slackD : absD);
}

void Tableau<gRational>::SolveColumn(int col, gVector<gRational> &out) {
  const gRational t(totalDenominator);
  if (IsLabel(col) && IsBasic(col)) {
    // |d| e / |d|, then scaled by t and back: the unit column.
    out = gRational(0);
    out[Find(col)] = gRational(1);
    return;
  }
  const int p = NonbasicPosition(col);
  const int s = SignDT();
  const gRational absD(Abs(denominator));
  for (int i = MinRow(); i <= MaxRow(); i++) {
    gInteger x = integerTableau(i, p);
    if (Sign(x) == 0) {
      out[i] = gRational(0);
      continue;
    }
    if (s < 0) x.Negate();
    gRational v = gRational(x) / absD;
    if (col < 0) v *= t;
    if (Label(i) < 0) v /= t;
    out[i] = v;
  }
}

// out = (|d| B'^-1 in) / |d|: a basic slack -i contributes in[i] to its row,
// a nonbasic one in[i] times its integer column.
void Tableau<gRational>::Solve(const gVector<gRational> &in, gVector<gRational> &out) {
  if (!in.Check(solution) || !out.Check(solution)) throw BadDim();
  const gRational absD(Abs(denominator));
  const int s = SignDT();
  gVector<gRational> sum(MinRow(), MaxRow());
  sum = gRational(0);
  for (int i = MinRow(); i <= MaxRow(); i++) {
    if (in[i] == gRational(0)) continue;
    if (IsBasic(-i)) {
      sum[Find(-i)] += in[i] * absD;
      continue;
    }
    const int p = NonbasicPosition(-i);
    for (int r = MinRow(); r <= MaxRow(); r++) {
      const gInteger &x = integerTableau(r, p);
      if (Sign(x) != 0) sum[r] += in[i] * gRational(s < 0 ? -x : x);
    }
  }
  for (int r = MinRow(); r <= MaxRow(); r++) out[r] = sum[r] / absD;
}

// out[i] = (in . |d| B'^-1 e_i) / |d|. With integer entries in (costs are
// integers in the enumerations), each dot product is summed in integers and
// reduced once.
void Tableau<gRational>::SolveT(const gVector<gRational> &in, gVector<gRational> &out) {
  if (!in.Check(solution) || !out.Check(solution)) throw BadDim();
  const gRational absD(Abs(denominator));
  const int s = SignDT();
  bool integral = true;
  for (int r = MinRow(); r <= MaxRow() && integral; r++) integral = in[r].Denominator() == 1;
  gVector<gRational> result(MinRow(), MaxRow());
  gInteger sum, product;
  for (int i = MinRow(); i <= MaxRow(); i++) {
    if (IsBasic(-i)) {
      result[i] = in[Find(-i)];
      continue;
    }
    const int p = NonbasicPosition(-i);
    if (integral) {
      sum = 0;
      for (int r = MinRow(); r <= MaxRow(); r++)
        fractionfree::AddProduct(sum, in[r].Numerator(), integerTableau(r, p), product);
      if (s < 0) sum.Negate();
      result[i] = gRational(sum, absD.Numerator());
      continue;
    }
    gRational total(0);
    for (int r = MinRow(); r <= MaxRow(); r++) {
      const gInteger &x = integerTableau(r, p);
      if (Sign(x) != 0 && in[r] != gRational(0)) total += in[r] * gRational(x);
    }
    if (s < 0) total = -total;
    result[i] = total / absD;
  }
  out = result;
}

bool Tableau<gRational>::IsLexMinimal() {
  for (int i = MinRow(); i <= MaxRow(); i++) {
    if (Sign(integerRhs[i]) != 0) continue;
    for (int j = -MaxRow(); j < Label(i); j++) {
      if (j == 0 || !IsLabel(j)) continue;  // gaps below the first row or column
      if (EntrySign(j, i) < 0) return false;
    }
  }
  return true;
}

gOutput &operator<<(gOutput &out, const Tableau<gRational> &tableau) {
  tableau.Dump(out);
  return out;
}
