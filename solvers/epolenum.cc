/*
 * Finds equilibria of an extensive-form support by solving polynomial equations in sequence form.
 * The constructor numbers the free sequences as variables and writes every sequence's probability
 * as a polynomial in them. Run multiplies these into payoff polynomials, collects the derivatives
 * and bounds into one system, and turns each root back into a behaviour profile, kept only if it
 * passes the Nash extension test. The polynomials and the numeric evaluation of a root share
 * varIndex and the same recursion, so the two must change together.
 */
#include "solvers/epolenum.h"

#include <cassert>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/gpvector.h"
#include "foundation/gwatch.h"
#include "games/behav.h"
#include "games/sfg.h"
#include "poly/gpolylst.h"
#include "poly/gspace.h"
#include "poly/termorder.h"
#include "solvers/candidatesolve.h"
#include "solvers/finitegame.h"
#include "solvers/unitroots.h"

EfgPolEnumParams::~EfgPolEnumParams() = default;

namespace {

// Each player's empty sequence is fixed at 1, and each infoset loses one sequence to its sum
// constraint. A player with one infoset of 3 actions has 4 sequences, hence 4 - 1 - 1 = 2
// variables.
int CountVariables(const Sfg &sf, int numPlayers) {
  int n = sf.TotalNumSequences() - numPlayers;
  for (int pl = 1; pl <= numPlayers; pl++) n -= sf.Infosets(pl).Length();
  return n;
}

class EfgPolEnumModule {
 public:
  EfgPolEnumModule(const EFSupport &s, const EfgPolEnumParams &p);

  void Run();

  int NumEvals() const { return nevals; }
  double Time() const { return time; }
  bool IsSingular() const { return singular; }
  const gList<BehavSolution> &Solutions() const { return solutions; }

 private:
  // The last action of an infoset is the dependent one, so an infoset with a single action has no
  // variable. The seq > 1 test comes first because the empty sequence belongs to no infoset.
  bool IsFree(int pl, int seq) const {
    return seq > 1 && sf.ActionNumber(pl, seq) < support.NumActions(sf.GetInfoset(pl, seq));
  }
  // (1) for every sequence of every player, built in sequence order (each
  // refers only to earlier ones), so no recursion is needed.
  void BuildSequencePolys();
  // U_i.
  gPoly<gDouble> PayoffPoly(int pl) const;
  // (1) at a root, for every sequence of every player.
  gPVector<double> SequenceValues(const gVector<gDouble> &root) const;

  const Efg &efg;
  const EFSupport &support;
  const EfgPolEnumParams &params;
  // The order from here to varIndex matters: numVars is computed from sf, space from numVars, and
  // order takes the address of space. The polynomials are built with pointers to space and order,
  // so both must stay in place while seqPolys is used.
  Sfg sf;
  int numVars;
  gSpace space;
  term_order order;
  // 0 marks a sequence that is not a variable; variables count from 1 through all players in turn.
  std::vector<std::vector<int>> varIndex;  // [pl][seq], seq from 1
  std::vector<std::vector<gPoly<gDouble>>> seqPolys;  // [pl][seq], seq from 1
  int nevals = 0;
  double time = 0.0;
  gList<BehavSolution> solutions;
  bool singular = false;
};

EfgPolEnumModule::EfgPolEnumModule(const EFSupport &s, const EfgPolEnumParams &p)
    : efg(s.Game()),
      support(s),
      params(p),
      sf(s),
      numVars(CountVariables(sf, s.Game().NumPlayers())),
      space(numVars),
      order(&space, lex),
      varIndex(s.Game().NumPlayers() + 1) {
  [[maybe_unused]] int tnv = 0;
  for (int pl = 1; pl <= efg.NumPlayers(); pl++) {
    varIndex[pl].assign(sf.NumSequences(pl) + 1, 0);
    for (int j = 1; j <= sf.NumSequences(pl); j++) varIndex[pl][j] = IsFree(pl, j) ? ++tnv : 0;
  }
  assert(tnv == numVars && "tnv==num_vars");
  BuildSequencePolys();
  if (params.traceLevel > 1) {
    *params.traceFile << "\nNumSequences: " << support.TotalNumSequences();
    sf.Dump(*params.traceFile);
  }
}

void EfgPolEnumModule::BuildSequencePolys() {
  seqPolys.resize(efg.NumPlayers() + 1);
  for (int pl = 1; pl <= efg.NumPlayers(); pl++) {
    const gRectArray<gNumber> &E = sf.Constraints(pl);
    std::vector<gPoly<gDouble>> &polys = seqPolys[pl];
    polys.reserve(sf.NumSequences(pl) + 1);
    polys.emplace_back(&space, &order);  // slot 0, unused
    for (int s = 1; s <= sf.NumSequences(pl); s++) {
      if (s == 1) {
        polys.emplace_back(&space, gDouble(1.0), &order);
      } else if (varIndex[pl][s]) {
        [[maybe_unused]] const int varno = varIndex[pl][s];
        assert(varno >= 1 && "varno>=exps.First()");
        assert(varno <= numVars && "varno<=exps.Last()");
        polys.emplace_back(&space, varIndex[pl][s], 1, &order);
      } else {
        // The infoset's constraint row gives the last sequence as its parent minus its siblings:
        // with 3 actions at the root, 1 - x1 - x2. Only t < s is read, so parent and siblings must
        // be numbered before it.
        const int r = sf.InfosetRowNumber(pl, s);
        gPoly<gDouble> p(&space, &order);
        for (int t = 1; t < s; t++) {
          if (E(r, t) == gNumber(1))
            p += polys[t];
          else if (E(r, t) == gNumber(-1))
            p -= polys[t];
        }
        polys.push_back(p);
      }
    }
  }
}

// Sums, over every combination of one sequence per player, the payoff times the product of the
// sequence polynomials. The work grows with the product of the players' sequence counts.
gPoly<gDouble> EfgPolEnumModule::PayoffPoly(int pl) const {
  gPoly<gDouble> sum(&space, &order);
  const int n = efg.NumPlayers();
  gArray<int> index(n);
  for (int p = 1; p <= n; p++) index[p] = 1;
  for (;;) {
    const gNumber pay = sf.Payoff(index, pl);
    if (pay != gNumber(0)) {
      gPoly<gDouble> term(&space, gDouble(pay.ToDouble()), &order);
      for (int p = 1; p <= n; p++) term *= seqPolys[p][index[p]];
      sum += term;
    }
    // The odometer, first player fastest.
    int p = 1;
    while (p <= n && index[p] == sf.NumSequences(p)) index[p++] = 1;
    // The carry ran past the last player, so every combination has been visited.
    if (p > n) break;
    index[p]++;
  }
  if (params.traceLevel > 1) *params.traceFile << "\nPayoff( " << pl << "): " << sum;
  return sum;
}

// Must mirror BuildSequencePolys case by case, or the profile would not belong to the root that
// was solved for.
gPVector<double> EfgPolEnumModule::SequenceValues(const gVector<gDouble> &root) const {
  gPVector<double> x(sf.NumSequences());
  for (int pl = 1; pl <= efg.NumPlayers(); pl++) {
    const gRectArray<gNumber> &E = sf.Constraints(pl);
    for (int s = 1; s <= sf.NumSequences(pl); s++) {
      if (s == 1) {
        x(pl, s) = 1.0;
      } else if (varIndex[pl][s]) {
        x(pl, s) = root[varIndex[pl][s]].ToDouble();
      } else {
        const int r = sf.InfosetRowNumber(pl, s);
        double v = 0.0;
        for (int t = 1; t < s; t++) {
          if (E(r, t) == gNumber(1))
            v += x(pl, t);
          else if (E(r, t) == gNumber(-1))
            v -= x(pl, t);
        }
        x(pl, s) = v;
      }
    }
  }
  return x;
}

void EfgPolEnumModule::Run() {
  const gWatch watch;
  gPolyList<gDouble> system(&space, &order);
  for (int pl = 1; pl <= efg.NumPlayers(); pl++) {
    bool any = false;
    for (int j = 1; j <= sf.NumSequences(pl); j++) any = any || varIndex[pl][j];
    if (!any) continue;
    const gPoly<gDouble> payoff = PayoffPoly(pl);
    // Dependent sequences contain the variable too, so the derivative compares actions: for two
    // actions at the root, x and 1 - x, it is the payoff of the first minus that of the second.
    // Each variable gives one entry, so the first numVars entries of the system are these.
    for (int j = 1; j <= sf.NumSequences(pl); j++)
      if (varIndex[pl][j]) system += payoff.PartialDerivative(varIndex[pl][j]);
  }
  // Variables within [0, 1] can still leave a negative remainder: 0.7 and 0.6 give 1 - 1.3 = -0.3.
  // These polynomials therefore follow the derivatives. A single action merely repeats its
  // parent's probability and needs no entry.
  for (int pl = 1; pl <= efg.NumPlayers(); pl++)
    for (int k = 2; k <= sf.NumSequences(pl); k++)
      if (!varIndex[pl][k] && support.NumActions(sf.GetInfoset(pl, k)) >= 2)
        system += seqPolys[pl][k];

  const gList<gVector<gDouble>> roots = RootsInUnitBox(system, numVars, params, singular);
  gOutput &trace = *params.traceFile;
  for (int k = 1; k <= roots.Length(); k++) {
    const gPVector<double> x = SequenceValues(roots[k]);
    if (params.traceLevel > 1) trace << "\nk: " << k << " x: " << x;
    BehavSolution sol(sf.ToBehav(x), EfgAlg_PolEnumEfg);
    if (!sol.ExtendsToNash(sol.Support(), sol.Support(), params.status)) continue;
    // The roots are double approximations: the Nash tests need a double
    // tolerance, as for the normal-form twin.
    sol.SetEpsilon(gNumber(1.0e-8));
    solutions.Append(sol);
  }
  time = watch.Elapsed();
}

}  // namespace

int RunEfgPolEnum(const EFSupport &support, const EfgPolEnumParams &params,
                  gList<BehavSolution> &solutions, int &nEvals, double &time, bool &singular) {
  return RunSupportModule<EfgPolEnumModule>(support, params, solutions, nEvals, time, singular);
}

// The candidates' solutions kept are those not known to be no equilibrium
// of the agent form.
int RunAllEFNash(const EFSupport &support, const EfgPolEnumParams &params,
                 gList<BehavSolution> &solutions, int &nEvals, double &time,
                 gList<const EFSupport> &singularSupps) {
  return RunOnCandidates<EFSupport, BehavSolution, EfgPolEnumParams>(
      support, params, RunEfgPolEnum,
      [](const BehavSolution &s) { return s.IsANFNash() != T_NO; }, solutions, nEvals, time,
      singularSupps);
}
