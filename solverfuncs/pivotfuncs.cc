// The pivoting solver built-ins: EnumMixedSolve, LcpSolve and LpSolve on
// normal- and extensive-form supports, and the matrix forms LcpSolve[a, b],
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
#include "games/efg.h"
#include "games/efgutil.h"
#include "games/efsupport.h"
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
#include "solverfuncs/resultlists.h"
#include "solverfuncs/sfframe.h"
#include "solverfuncs/sfregister.h"
#include "solvers/csseqform.h"
#include "solvers/efgsubsolve.h"
#include "solvers/enummixed.h"
#include "solvers/lemke.h"
#include "solvers/seqform.h"
#include "solvers/zsum.h"

using namespace sf;

namespace {

// ---------------------------------------------------------------- games

// EnumMixedSolve[support->NFSUPPORT, {stopAfter}, {precision}, {nPivots<->},
//                {time<->}, {traceFile<->}, {traceLevel}, {cliques}], and on
// an EFSUPPORT with {asNfg} (True) second: the extensive form is solved
// through its reduced normal form only.
namespace enummixed {

enum Arg {
  kSupport, kStopAfter, kPrecision, kNPivots, kTime, kTraceFile, kTraceLevel, kCliques, kArgs
};

void ReadOptions(EnumParams &params, const FormArgs &a) {
  ReadAlgOptions(params, a, kStopAfter, kPrecision, kTraceFile);
  params.cliques = BoolArg(a[kCliques]);
}

// The enumeration pairs the vertices of two players' polyhedra: any other
// number of players would give an empty list that reads as "no
// equilibrium", so it is refused.
void RequireTwoPlayers(int numPlayers) {
  if (numPlayers != 2) throw zemRuntimeError("Only valid for two-person games");
}

Portion *Nfg(Portion **p) {
  const FormArgs a(p, Form::kNfg);
  const NFSupport &support = NfSupportArg(a[kSupport]);
  RequireTwoPlayers(support.Game().NumPlayers());
  EnumParams params(gzemStatus);
  ReadOptions(params, a);
  gList<MixedSolution> solutions;
  RunCounted(a[kNPivots], a[kTime], [&](int &nPivots, double &time) {
    RunEnumMixed(support, params, solutions, nPivots, time);
  });
  return new Mixed_ListPortion(solutions);
}

Portion *Efg(Portion **p) {
  const FormArgs a(p, Form::kEfg);
  if (!a.AsNfg()) throw zemRuntimeError("algorithm not implemented for extensive forms");
  const EFSupport &support = EfSupportArg(a[kSupport]);
  RequireTwoPlayers(support.Game().NumPlayers());
  WarnImperfectRecall(support.Game(), "EnumMixed");
  return RunAdapter<EnumBySubgame, EnumParams>(
      support, [&](EnumParams &params) { ReadOptions(params, a); }, a[kNPivots], a[kTime]);
}

void Register(zemFunction *f, int sig, Form form) {
  const TwinParams par = SetTwinSig(f, sig, form, form == Form::kNfg ? Nfg : Efg, kArgs, true);
  if (form == Form::kNfg) {
    par(kSupport, "support", PortionSpec(porNFSUPPORT));
  } else {
    par(kSupport, "support", PortionSpec(porEFSUPPORT));
  }
  par(kStopAfter, "stopAfter", PortionSpec(porINTEGER), ExactDefault(0));
  par(kPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  par(kNPivots, "nPivots", PortionSpec(porINTEGER), ExactDefault(0), true);
  par(kTime, "time", PortionSpec(porNUMBER), DoubleDefault(0.0), true);
  par.Trace(kTraceFile);
  par(kCliques, "cliques", PortionSpec(porBOOLEAN), BoolDefault(false));
}

}  // namespace enummixed

// LcpSolve[support->NFSUPPORT, {stopAfter}, {precision}, {nPivots<->},
//          {time<->}, {traceFile<->}, {traceLevel}], and on an EFSUPPORT
// with {asNfg} (False) second: the sequence form, or the reduced normal
// form when asNfg.
namespace lcp {

enum Arg { kSupport, kStopAfter, kPrecision, kNPivots, kTime, kTraceFile, kTraceLevel, kArgs };

void ReadOptions(AlgParams &params, const FormArgs &a) {
  ReadAlgOptions(params, a, kStopAfter, kPrecision, kTraceFile);
}

void RequireTwoPlayers(int numPlayers) {
  if (numPlayers > 2) throw zemRuntimeError("Only valid for two-person games");
}

Portion *Nfg(Portion **p) {
  const FormArgs a(p, Form::kNfg);
  const NFSupport &support = NfSupportArg(a[kSupport]);
  RequireTwoPlayers(support.Game().NumPlayers());
  LemkeParams params(gzemStatus);
  ReadOptions(params, a);
  gList<MixedSolution> solutions;
  RunCounted(a[kNPivots], a[kTime], [&](int &nPivots, double &time) {
    RunLemke(support, params, solutions, nPivots, time);
  });
  return new Mixed_ListPortion(solutions);
}

Portion *Efg(Portion **p) {
  const FormArgs a(p, Form::kEfg);
  const EFSupport &support = EfSupportArg(a[kSupport]);
  RequireTwoPlayers(support.Game().NumPlayers());
  WarnImperfectRecall(support.Game(), "Lcp");
  auto read = [&](AlgParams &params) { ReadOptions(params, a); };
  if (a.AsNfg()) return RunAdapter<efgLcpNfgSolve, LemkeParams>(support, read, a[kNPivots], a[kTime]);
  return RunAdapter<efgLcpSolve, SeqFormParams>(support, read, a[kNPivots], a[kTime]);
}

void Register(zemFunction *f, int sig, Form form) {
  const TwinParams par = SetTwinSig(f, sig, form, form == Form::kNfg ? Nfg : Efg, kArgs);
  if (form == Form::kNfg) {
    par(kSupport, "support", PortionSpec(porNFSUPPORT));
    par(kTime, "time", PortionSpec(porNUMBER), ExactDefault(0), true);
  } else {
    par(kSupport, "support", PortionSpec(porEFSUPPORT));
    par(kTime, "time", PortionSpec(porNUMBER), DoubleDefault(0.0), true);
  }
  par(kStopAfter, "stopAfter", PortionSpec(porINTEGER), ExactDefault(1));
  par(kPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  par(kNPivots, "nPivots", PortionSpec(porINTEGER), ExactDefault(0), true);
  par.Trace(kTraceFile);
}

}  // namespace lcp

// LpSolve[support->NFSUPPORT, {precision}, {nPivots<->}, {time<->},
//         {traceFile<->}, {traceLevel}], and on an EFSUPPORT with {asNfg}
// (False) second: the sequence form, or the reduced normal form when
// asNfg. It offers no stopAfter: one solution.
namespace lp {

enum Arg { kSupport, kPrecision, kNPivots, kTime, kTraceFile, kTraceLevel, kArgs };

void ReadOptions(AlgParams &params, const FormArgs &a) {
  params.stopAfter = 1;
  ReadAlgOptions(params, a, kNotOffered, kPrecision, kTraceFile);
}

void RequireTwoPersonZeroSum(int numPlayers, bool constSum) {
  if (numPlayers > 2 || !constSum) throw zemRuntimeError("Only valid for two-person zero-sum games");
}

Portion *Nfg(Portion **p) {
  const FormArgs a(p, Form::kNfg);
  const NFSupport &support = NfSupportArg(a[kSupport]);
  const ::Nfg &nfg = support.Game();
  RequireTwoPersonZeroSum(nfg.NumPlayers(), IsConstSumOverCells(nfg));
  ZSumParams params(gzemStatus);
  ReadOptions(params, a);
  gList<MixedSolution> solutions;
  RunCounted(a[kNPivots], a[kTime], [&](int &nPivots, double &time) {
    // The driver finds nothing in a game of fewer than two players, but its
    // solution builder reads player 2's support all the same; answer as it
    // means to: no solutions, no pivots, no time.
    if (nfg.NumPlayers() == 2) RunZSum(support, params, solutions, nPivots, time);
  });
  return new Mixed_ListPortion(solutions);
}

Portion *Efg(Portion **p) {
  const FormArgs a(p, Form::kEfg);
  const EFSupport &support = EfSupportArg(a[kSupport]);
  const ::Efg &game = support.Game();
  RequireTwoPersonZeroSum(game.NumPlayers(), IsConstSumOverPlays(game));
  WarnImperfectRecall(game, "Lp");
  auto read = [&](AlgParams &params) { ReadOptions(params, a); };
  if (a.AsNfg()) return RunAdapter<efgLpNfgSolve, ZSumParams>(support, read, a[kNPivots], a[kTime]);
  return RunAdapter<efgLpSolve, CSSeqFormParams>(support, read, a[kNPivots], a[kTime]);
}

void Register(zemFunction *f, int sig, Form form) {
  const TwinParams par = SetTwinSig(f, sig, form, form == Form::kNfg ? Nfg : Efg, kArgs);
  par(kSupport, "support", PortionSpec(form == Form::kNfg ? porNFSUPPORT : porEFSUPPORT));
  par(kPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  par(kNPivots, "nPivots", PortionSpec(porINTEGER), ExactDefault(0), true);
  par(kTime, "time", PortionSpec(porNUMBER), DoubleDefault(0.0), true);
  par.Trace(kTraceFile);
}

}  // namespace lp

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
// LcpSolve[a->LIST(LIST(NUMBER)), b->LIST(NUMBER), {precision}]
enum LcpMatrixArg { kLcpA, kLcpB, kLcpPrecision, kLcpMatrixArgs };

template <class T>
Portion *LcpMatrix(Portion **a) {
  std::unique_ptr<gMatrix<T>> A = MatrixArg<T>(a[kLcpA], "a");
  const int n = A->NumRows();
  if (A->NumColumns() != n) {
    throw zemRuntimeError("a must be square: it has " + Count(n) + " rows and " +
                          Count(A->NumColumns()) + " columns");
  }
  std::unique_ptr<gVector<T>> b = VectorArg<T>(a[kLcpB], "b", n, "row of a");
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

Portion *LcpMatrixSolve(Portion **a) {
  return PrecisionOption(a[kLcpPrecision]) ? LcpMatrix<gRational>(a) : LcpMatrix<double>(a);
}

gNumber CostNumber(double x) { return gNumber(x); }
gNumber CostNumber(const gRational &x) { return gNumber(x); }

// LpSolve[a, b, c, nEqualities->NUMBER, {precision}, {isFeasible<->},
//         {isBounded<->}, {optimalCost<->}]
enum LpMatrixArg {
  kLpA, kLpB, kLpC, kLpNEqualities, kLpPrecision, kLpIsFeasible, kLpIsBounded, kLpOptimalCost,
  kLpMatrixArgs
};

// max c.x subject to A x <= b, x >= 0, the last nEqualities rows equalities.
template <class T>
Portion *LpMatrix(Portion **a) {
  std::unique_ptr<gMatrix<T>> A = MatrixArg<T>(a[kLpA], "a");
  std::unique_ptr<gVector<T>> b = VectorArg<T>(a[kLpB], "b", A->NumRows(), "row of a");
  std::unique_ptr<gVector<T>> c = VectorArg<T>(a[kLpC], "c", A->NumColumns(), "column of a");
  const int nEqualities = IntArg(a[kLpNEqualities]);
  if (nEqualities < 0 || nEqualities > A->NumRows()) {
    throw zemRuntimeError("nEqualities must lie between 0 and the number of rows of a (" +
                          Count(A->NumRows()) + "), not " + ToText(Number(a[kLpNEqualities])));
  }
  LPSolve<T> lp(*A, *b, *c, nEqualities, gzemStatus);
  // The solver's vector holds every variable it used (the columns of a,
  // then its artificial and slack variables); the program's x is the first
  // part, one entry per column of a.
  gVector<T> x(A->NumColumns());
  for (int j = 1; j <= A->NumColumns(); ++j) x[j] = lp.OptimumVector()[j];
  std::unique_ptr<ListPortion> result(ArrayToList(x));
  static_cast<BoolPortion *>(a[kLpIsFeasible])->SetValue(lp.IsFeasible() ? 1 : 0);
  static_cast<BoolPortion *>(a[kLpIsBounded])->SetValue(lp.IsBounded() ? 1 : 0);
  static_cast<NumberPortion *>(a[kLpOptimalCost])->SetValue(CostNumber(lp.OptimumCost()));
  return result.release();
}

Portion *LpMatrixSolve(Portion **a) {
  return PrecisionOption(a[kLpPrecision]) ? LpMatrix<gRational>(a) : LpMatrix<double>(a);
}

// The vertices of { x >= 0 : A x <= -b }, which the enumeration lists for a
// right-hand side b <= 0 only (with a positive entry the origin is no point
// of the set, and what it reported would be no vertices).
// VertEnum[A->LIST(LIST(NUMBER)), b->LIST(NUMBER), {precision}]
enum VertEnumArg { kVertA, kVertB, kVertPrecision, kVertEnumArgs };

template <class T>
Portion *VertEnumMatrix(Portion **a) {
  std::unique_ptr<gMatrix<T>> A = MatrixArg<T>(a[kVertA], "A");
  std::unique_ptr<gVector<T>> b = VectorArg<T>(a[kVertB], "b", A->NumRows(), "row of A");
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

Portion *VertEnumSolve(Portion **a) {
  return PrecisionOption(a[kVertPrecision]) ? VertEnumMatrix<gRational>(a) : VertEnumMatrix<double>(a);
}

const PortionSpec kNumber(porNUMBER);
const PortionSpec kNumberList(porNUMBER, 1);
const PortionSpec kMatrix(porNUMBER, 2);

}  // namespace

void RegisterEnumMixedSolve(Jorvel *machine) {
  auto *f = new zemFunction("EnumMixedSolve", 2);
  enummixed::Register(f, 0, Form::kNfg);
  enummixed::Register(f, 1, Form::kEfg);
  machine->AddFunction(f);
}

void RegisterLcpSolve(Jorvel *machine) {
  auto *f = new zemFunction("LcpSolve", 3);
  lcp::Register(f, 0, Form::kNfg);
  lcp::Register(f, 1, Form::kEfg);
  SetSig(f, 2, LcpMatrixSolve, kNumberList, kLcpMatrixArgs);
  SetPar(f, 2, kLcpA, "a", kMatrix);
  SetPar(f, 2, kLcpB, "b", kNumberList);
  SetPar(f, 2, kLcpPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  machine->AddFunction(f);
}

void RegisterLpSolve(Jorvel *machine) {
  auto *f = new zemFunction("LpSolve", 3);
  lp::Register(f, 0, Form::kNfg);
  lp::Register(f, 1, Form::kEfg);
  SetSig(f, 2, LpMatrixSolve, kNumberList, kLpMatrixArgs);
  SetPar(f, 2, kLpA, "a", kMatrix);
  SetPar(f, 2, kLpB, "b", kNumberList);
  SetPar(f, 2, kLpC, "c", kNumberList);
  SetPar(f, 2, kLpNEqualities, "nEqualities", kNumber);
  SetPar(f, 2, kLpPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  SetPar(f, 2, kLpIsFeasible, "isFeasible", PortionSpec(porBOOLEAN), BoolDefault(false), true);
  SetPar(f, 2, kLpIsBounded, "isBounded", PortionSpec(porBOOLEAN), BoolDefault(false), true);
  SetPar(f, 2, kLpOptimalCost, "optimalCost", kNumber, ExactDefault(0), true);
  machine->AddFunction(f);
}

void RegisterVertEnum(Jorvel *machine) {
  auto *f = new zemFunction("VertEnum", 1);
  SetSig(f, 0, VertEnumSolve, kMatrix, kVertEnumArgs);
  SetPar(f, 0, kVertA, "A", kMatrix);
  SetPar(f, 0, kVertB, "b", kNumberList);
  SetPar(f, 0, kVertPrecision, "precision", PortionSpec(porPRECISION), FloatDefault());
  machine->AddFunction(f);
}
