// The pivoting solver built-ins: EnumMixedSolve, LcpSolve and LpSolve on
// normal-form supports, and the matrix forms LcpSolve[a, b],
// LpSolve[a, b, c, nEqualities] and VertEnum[A, b].
//
// The game signatures check the game before anything is run or printed,
// then run their driver under the interrupt guard (sfframe.h). The matrix
// signatures validate their arguments completely before building any
// solver object, so a bad matrix ends the call with its reason and never
// reaches a tableau; they catch no interrupt, since they have no partial
// result to give.

#include <cmath>
#include <memory>

#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gmisc.h"
#include "foundation/gvector.h"
#include "foundation/rational.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "games/nfgutil.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "language/listportion.h"
#include "language/portionconv.h"
#include "pivoting/lpsolve.h"
#include "pivoting/ltableau.h"
#include "pivoting/vertenum.h"
#include "solverfuncs/efgsolvers.h"
#include "solverfuncs/resultlists.h"
#include "solverfuncs/sfframe.h"
#include "solverfuncs/sfregister.h"
#include "solvers/enummixed.h"
#include "solvers/lemke.h"
#include "solvers/zsum.h"

using namespace sf;

namespace {

const NFSupport &SupportArg(Portion *p) { return static_cast<NfSupportPortion *>(p)->Value(); }

// ---------------------------------------------------------------- games

// EnumMixedSolve[support->NFSUPPORT, {stopAfter}, {precision}, {nPivots<->},
//                {time<->}, {traceFile<->}, {traceLevel}, {cliques}]
Portion *EnumMixedNfg(Portion **a) {
  const NFSupport &support = SupportArg(a[0]);
  // The driver finds nothing in a game of other than two players; refused,
  // as an empty list would read as "no equilibrium".
  if (support.Game().NumPlayers() != 2) throw zemRuntimeError("Only valid for two-person games");
  EnumParams params(gzemStatus);
  params.stopAfter = IntArg(a[1]);
  params.precision = PrecisionOption(a[2]);
  params.traceFile = &StreamOption(a[5]);
  params.traceLevel = IntArg(a[6]);
  params.cliques = BoolArg(a[7]);
  gList<MixedSolution> solutions;
  RunCounted(a[3], a[4], [&](int &nPivots, double &time) {
    RunEnumMixed(support, params, solutions, nPivots, time);
  });
  return new Mixed_ListPortion(solutions);
}

// LcpSolve[support->NFSUPPORT, {stopAfter}, {precision}, {nPivots<->},
//          {time<->}, {traceFile<->}, {traceLevel}]
Portion *LcpNfg(Portion **a) {
  const NFSupport &support = SupportArg(a[0]);
  if (support.Game().NumPlayers() > 2) throw zemRuntimeError("Only valid for two-person games");
  LemkeParams params(gzemStatus);
  params.stopAfter = IntArg(a[1]);
  params.precision = PrecisionOption(a[2]);
  params.traceFile = &StreamOption(a[5]);
  params.traceLevel = IntArg(a[6]);
  gList<MixedSolution> solutions;
  RunCounted(a[3], a[4], [&](int &nPivots, double &time) {
    RunLemke(support, params, solutions, nPivots, time);
  });
  return new Mixed_ListPortion(solutions);
}

// LpSolve[support->NFSUPPORT, {precision}, {nPivots<->}, {time<->},
//         {traceFile<->}, {traceLevel}]
Portion *LpNfg(Portion **a) {
  const NFSupport &support = SupportArg(a[0]);
  const Nfg &nfg = support.Game();
  if (nfg.NumPlayers() > 2 || !IsConstSum(nfg)) {
    throw zemRuntimeError("Only valid for two-person zero-sum games");
  }
  ZSumParams params(gzemStatus);
  params.stopAfter = 1;  // the function offers no stopAfter: one solution
  params.precision = PrecisionOption(a[1]);
  params.traceFile = &StreamOption(a[4]);
  params.traceLevel = IntArg(a[5]);
  gList<MixedSolution> solutions;
  RunCounted(a[2], a[3], [&](int &nPivots, double &time) {
    // The driver finds nothing in a game of fewer than two players, but its
    // solution builder reads player 2's support all the same; answer as it
    // means to: no solutions, no pivots, no time.
    if (nfg.NumPlayers() == 2) RunZSum(support, params, solutions, nPivots, time);
  });
  return new Mixed_ListPortion(solutions);
}

// ---------------------------------------------------------------- matrices

// Throws unless x, when it is a number, is finite: a double LP or tableau
// given an infinity or NaN reports nonsense (an infinite program "feasible
// with optimum 0"). Values of other kinds are left to the conversions.
void RequireFiniteEntry(const Portion *x, const char *name) {
  if (x->Spec().Depth != 0 || x->Spec().Type != porNUMBER) return;
  const gNumber &v = static_cast<const NumberPortion *>(x)->Value();
  if (v.Precision() == precDOUBLE && !std::isfinite(v.ToDouble())) {
    throw zemRuntimeError(gText(name) + " has an entry that is infinite or undefined");
  }
}

// The same for every entry of a vector, or of a matrix given as its rows.
void RequireFinite(const ListPortion &list, const char *name) {
  for (int i = 1; i <= list.Length(); ++i) {
    const Portion *e = list[i];
    if (e->Spec().Depth == 0) {
      RequireFiniteEntry(e, name);
      continue;
    }
    const auto &row = static_cast<const ListPortion &>(*e);
    for (int j = 1; j <= row.Length(); ++j) RequireFiniteEntry(row[j], name);
  }
}

template <class T>
gMatrix<T> *ToMatrix(const ListPortion &list);
template <>
gMatrix<double> *ToMatrix<double>(const ListPortion &list) {
  return ListToMatrixFloat(list);
}
template <>
gMatrix<gRational> *ToMatrix<gRational>(const ListPortion &list) {
  return ListToMatrixRational(list);
}
template <class T>
gVector<T> *ToVector(const ListPortion &list);
template <>
gVector<double> *ToVector<double>(const ListPortion &list) {
  return ListToVectorFloat(list);
}
template <>
gVector<gRational> *ToVector<gRational>(const ListPortion &list) {
  return ListToVectorRational(list);
}

gText Count(int n) { return ToText(n); }

// The matrix argument: a non-empty list of equally long, non-empty rows of
// finite numbers (an element of an unevenly nested list may be no list).
template <class T>
std::unique_ptr<gMatrix<T>> MatrixArg(Portion *p, const char *name) {
  const ListPortion *list = ListArg(p);
  if (list) RequireFinite(*list, name);
  std::unique_ptr<gMatrix<T>> m(list ? ToMatrix<T>(*list) : nullptr);
  if (!m) {
    throw zemRuntimeError(gText(name) + " is not a matrix: its rows must be lists of numbers " +
                          "of equal length");
  }
  if (m->NumRows() == 0) throw zemRuntimeError(gText(name) + " has no rows");
  if (m->NumColumns() == 0) throw zemRuntimeError(gText(name) + " has no columns");
  return m;
}

// A vector argument of finite numbers with the given number of entries.
template <class T>
std::unique_ptr<gVector<T>> VectorArg(Portion *p, const char *name, int length,
                                      const char *what) {
  const ListPortion *list = ListArg(p);
  if (list) RequireFinite(*list, name);
  std::unique_ptr<gVector<T>> v(list ? ToVector<T>(*list) : nullptr);
  if (!v) throw zemRuntimeError(gText(name) + " must be a list of numbers");
  if (v->Length() != length) {
    throw zemRuntimeError(gText(name) + " must have one entry per " + what + " (" +
                          Count(length) + "), not " + Count(v->Length()));
  }
  return v;
}

// The complementarity problem of the square matrix a and b, solved by the
// complementary path from the covering variable, label 0, whose column
// (column 0) has 1 in every row; the basic values by row.
template <class T>
Portion *LcpMatrix(Portion **a) {
  std::unique_ptr<gMatrix<T>> A = MatrixArg<T>(a[0], "a");
  const int n = A->NumRows();
  if (A->NumColumns() != n) {
    throw zemRuntimeError("a must be square: it has " + Count(n) + " rows and " +
                          Count(A->NumColumns()) + " columns");
  }
  std::unique_ptr<gVector<T>> b = VectorArg<T>(a[1], "b", n, "row of a");
  gMatrix<T> M(1, n, 0, n);
  for (int i = 1; i <= n; ++i) {
    M(i, 0) = T(1);
    for (int j = 1; j <= n; ++j) M(i, j) = (*A)(i, j);
  }
  LTableau<T> tableau(M, *b);
  tableau.LemkePath(0);
  gVector<T> x(b->First(), b->Last());
  tableau.BasisVector(x);
  return ArrayToList(x);
}

// LcpSolve[a->LIST(LIST(NUMBER)), b->LIST(NUMBER), {precision}]
Portion *LcpMatrixSolve(Portion **a) {
  return PrecisionOption(a[2]) ? LcpMatrix<gRational>(a) : LcpMatrix<double>(a);
}

gNumber CostNumber(double x) { return gNumber(x); }
gNumber CostNumber(const gRational &x) { return gNumber(x); }

// max c.x subject to A x <= b, x >= 0, the last nEqualities rows equalities.
template <class T>
Portion *LpMatrix(Portion **a) {
  std::unique_ptr<gMatrix<T>> A = MatrixArg<T>(a[0], "a");
  std::unique_ptr<gVector<T>> b = VectorArg<T>(a[1], "b", A->NumRows(), "row of a");
  std::unique_ptr<gVector<T>> c = VectorArg<T>(a[2], "c", A->NumColumns(), "column of a");
  const int nEqualities = IntArg(a[3]);
  if (nEqualities < 0 || nEqualities > A->NumRows()) {
    throw zemRuntimeError("nEqualities must lie between 0 and the number of rows of a (" +
                          Count(A->NumRows()) + "), not " + ToText(Number(a[3])));
  }
  LPSolve<T> lp(*A, *b, *c, nEqualities, gzemStatus);
  // The solver's vector holds every variable it used (the columns of a,
  // then its artificial and slack variables); the program's x is the first
  // part, one entry per column of a.
  gVector<T> x(A->NumColumns());
  for (int j = 1; j <= A->NumColumns(); ++j) x[j] = lp.OptimumVector()[j];
  std::unique_ptr<ListPortion> result(ArrayToList(x));
  static_cast<BoolPortion *>(a[5])->SetValue(lp.IsFeasible() ? 1 : 0);
  static_cast<BoolPortion *>(a[6])->SetValue(lp.IsBounded() ? 1 : 0);
  static_cast<NumberPortion *>(a[7])->SetValue(CostNumber(lp.OptimumCost()));
  return result.release();
}

// LpSolve[a, b, c, nEqualities->NUMBER, {precision}, {isFeasible<->},
//         {isBounded<->}, {optimalCost<->}]
Portion *LpMatrixSolve(Portion **a) {
  return PrecisionOption(a[4]) ? LpMatrix<gRational>(a) : LpMatrix<double>(a);
}

// The vertices of { x >= 0 : A x <= -b }, which the enumeration lists for a
// right-hand side b <= 0 only (with a positive entry the origin is no point
// of the set, and what it reported would be no vertices).
template <class T>
Portion *VertEnumMatrix(Portion **a) {
  std::unique_ptr<gMatrix<T>> A = MatrixArg<T>(a[0], "A");
  std::unique_ptr<gVector<T>> b = VectorArg<T>(a[1], "b", A->NumRows(), "row of A");
  for (int i = b->First(); i <= b->Last(); ++i) {
    if ((*b)[i] > T(0)) {
      throw zemRuntimeError("b must have no positive entry (the vertices listed are those of "
                            "{ x >= 0 : A x <= -b }); entry " + Count(i) + " is positive");
    }
  }
  VertEnum<T> enumeration(*A, *b, gzemStatus);
  gList<gVector<T>> vertices;
  enumeration.Vertices(vertices);
  auto result = std::make_unique<ListPortion>();
  result->SetDataType(porNUMBER);
  for (int i = 1; i <= vertices.Length(); ++i) result->Append(ArrayToList(vertices[i]));
  return result.release();
}

// VertEnum[A->LIST(LIST(NUMBER)), b->LIST(NUMBER), {precision}]
Portion *VertEnumSolve(Portion **a) {
  return PrecisionOption(a[2]) ? VertEnumMatrix<gRational>(a) : VertEnumMatrix<double>(a);
}

const PortionSpec kNumber(porNUMBER);
const PortionSpec kInteger(porINTEGER);
const PortionSpec kNumberList(porNUMBER, 1);
const PortionSpec kMatrix(porNUMBER, 2);

}  // namespace

void RegisterEnumMixedSolve(Jorvel *machine) {
  auto *f = new zemFunction("EnumMixedSolve", 2);
  SetSig(f, 0, EnumMixedNfg, PortionSpec(porMIXED, 1), 8);
  SetPar(f, 0, 0, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, 1, "stopAfter", kInteger, ExactDefault(0));
  SetPar(f, 0, 2, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 0, 3, "nPivots", kInteger, ExactDefault(0), true);
  SetPar(f, 0, 4, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 0, 5);
  SetPar(f, 0, 7, "cliques", PortionSpec(porBOOLEAN), BoolDefault(false));

  SetSig(f, 1, EnumMixedEfg, PortionSpec(porBEHAV, 1), 9);
  SetPar(f, 1, 0, "support", PortionSpec(porEFSUPPORT));
  SetPar(f, 1, 1, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(true));
  SetPar(f, 1, 2, "stopAfter", kInteger, ExactDefault(0));
  SetPar(f, 1, 3, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 1, 4, "nPivots", kInteger, ExactDefault(0), true);
  SetPar(f, 1, 5, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 1, 6);
  SetPar(f, 1, 8, "cliques", PortionSpec(porBOOLEAN), BoolDefault(false));
  machine->AddFunction(f);
}

void RegisterLcpSolve(Jorvel *machine) {
  auto *f = new zemFunction("LcpSolve", 3);
  SetSig(f, 0, LcpNfg, PortionSpec(porMIXED, 1), 7);
  SetPar(f, 0, 0, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, 1, "stopAfter", kInteger, ExactDefault(1));
  SetPar(f, 0, 2, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 0, 3, "nPivots", kInteger, ExactDefault(0), true);
  SetPar(f, 0, 4, "time", kNumber, ExactDefault(0), true);
  SetTraceParams(f, 0, 5);

  SetSig(f, 1, LcpEfg, PortionSpec(porBEHAV, 1), 8);
  SetPar(f, 1, 0, "support", PortionSpec(porEFSUPPORT));
  SetPar(f, 1, 1, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 1, 2, "stopAfter", kInteger, ExactDefault(1));
  SetPar(f, 1, 3, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 1, 4, "nPivots", kInteger, ExactDefault(0), true);
  SetPar(f, 1, 5, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 1, 6);

  SetSig(f, 2, LcpMatrixSolve, kNumberList, 3);
  SetPar(f, 2, 0, "a", kMatrix);
  SetPar(f, 2, 1, "b", kNumberList);
  SetPar(f, 2, 2, "precision", PortionSpec(porPRECISION), FloatDefault());
  machine->AddFunction(f);
}

void RegisterLpSolve(Jorvel *machine) {
  auto *f = new zemFunction("LpSolve", 3);
  SetSig(f, 0, LpNfg, PortionSpec(porMIXED, 1), 6);
  SetPar(f, 0, 0, "support", PortionSpec(porNFSUPPORT));
  SetPar(f, 0, 1, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 0, 2, "nPivots", kInteger, ExactDefault(0), true);
  SetPar(f, 0, 3, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 0, 4);

  SetSig(f, 1, LpEfg, PortionSpec(porBEHAV, 1), 7);
  SetPar(f, 1, 0, "support", PortionSpec(porEFSUPPORT));
  SetPar(f, 1, 1, "asNfg", PortionSpec(porBOOLEAN), BoolDefault(false));
  SetPar(f, 1, 2, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 1, 3, "nPivots", kInteger, ExactDefault(0), true);
  SetPar(f, 1, 4, "time", kNumber, DoubleDefault(0.0), true);
  SetTraceParams(f, 1, 5);

  SetSig(f, 2, LpMatrixSolve, kNumberList, 8);
  SetPar(f, 2, 0, "a", kMatrix);
  SetPar(f, 2, 1, "b", kNumberList);
  SetPar(f, 2, 2, "c", kNumberList);
  SetPar(f, 2, 3, "nEqualities", kNumber);
  SetPar(f, 2, 4, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 2, 5, "isFeasible", PortionSpec(porBOOLEAN), BoolDefault(false), true);
  SetPar(f, 2, 6, "isBounded", PortionSpec(porBOOLEAN), BoolDefault(false), true);
  SetPar(f, 2, 7, "optimalCost", kNumber, ExactDefault(0), true);
  machine->AddFunction(f);
}

void RegisterVertEnum(Jorvel *machine) {
  auto *f = new zemFunction("VertEnum", 1);
  SetSig(f, 0, VertEnumSolve, kMatrix, 3);
  SetPar(f, 0, 0, "A", kMatrix);
  SetPar(f, 0, 1, "b", kNumberList);
  SetPar(f, 0, 2, "precision", PortionSpec(porPRECISION), FloatDefault());
  machine->AddFunction(f);
}
