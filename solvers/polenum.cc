/*
 * Turns the indifference conditions of a support into a polynomial system, finds its roots in the
 * unit box and reads each root back as a mixed profile. The variable offsets tie the two
 * directions together: ProbPoly builds polynomials and ProfileOf decodes roots with the same
 * numbering, so a change to one needs the other. Run appends to the module's own list, so a second
 * run on the same module would repeat its solutions. RunAllNash applies the single-support solver
 * to candidate supports and filters the results.
 */
#include "solvers/polenum.h"

#include "foundation/gdouble.h"
#include "foundation/gwatch.h"
#include "games/mixed.h"
#include "games/nfgiter.h"
#include "poly/gpolylst.h"
#include "poly/gspace.h"
#include "poly/termorder.h"
#include "solvers/candidatesolve.h"
#include "solvers/finitegame.h"
#include "solvers/unitroots.h"

PolEnumParams::~PolEnumParams() = default;

namespace {

// The polynomials (1)-(3) of one support and the conversion of roots back
// to profiles.
class PolEnumModule {
 public:
  PolEnumModule(const NFSupport &s, const PolEnumParams &p);

  // Builds and solves the system; fills the solutions.
  void Run();

  int NumEvals() const { return nevals; }
  double Time() const { return time; }
  bool IsSingular() const { return singular; }
  const gList<MixedSolution> &Solutions() const { return solutions; }

 private:
  // (1): the probability of player i's k-th support strategy.
  gPoly<gDouble> ProbPoly(int i, int k) const;
  // (2): player i's indifference between support strategies j and j + 1.
  gPoly<gDouble> IndiffPoly(int i, int j, int jj) const;
  gPolyList<gDouble> System() const;
  // The profile over the support of a root.
  MixedProfile<double> ProfileOf(const gVector<gDouble> &root) const;

  const Nfg &nfg;
  const NFSupport &support;
  const PolEnumParams &params;
  // The order of these members matters, because members are initialised in the order of
  // declaration: space is built from numVars, and order takes the address of space.
  int numVars;
  gSpace space;
  term_order order;
  gArray<int> firstVar;  // o_i
  int nevals = 0;        // nothing counts evaluations here
  double time = 0.0;
  gList<MixedSolution> solutions;
  bool singular = false;
};

int CountVariables(const NFSupport &s) {
  int n = 0;
  for (int pl = 1; pl <= s.Game().NumPlayers(); pl++) n += s.NumStrats(pl) - 1;
  return n;
}

PolEnumModule::PolEnumModule(const NFSupport &s, const PolEnumParams &p)
    : nfg(s.Game()),
      support(s),
      params(p),
      numVars(CountVariables(s)),
      space(numVars),
      order(&space, lex),
      firstVar(s.Game().NumPlayers()) {
  int offset = 0;
  for (int pl = 1; pl <= nfg.NumPlayers(); pl++) {
    // Support sizes 3, 2, 1 give offsets 0, 2, 3 and three variables in all. A player with a
    // single strategy owns none, and ProbPoly yields the constant 1 for it.
    firstVar[pl] = offset;
    offset += support.NumStrats(pl) - 1;
  }
}

gPoly<gDouble> PolEnumModule::ProbPoly(int i, int k) const {
  const int n = support.NumStrats(i);
  if (k < n) return gPoly<gDouble>(&space, firstVar[i] + k, 1, &order);
  gPoly<gDouble> p(&space, gDouble(1.0), &order);
  for (int m = 1; m < n; m++) p -= gPoly<gDouble>(&space, firstVar[i] + m, 1, &order);
  return p;
}

gPoly<gDouble> PolEnumModule::IndiffPoly(int i, int j, int jj) const {
  gPoly<gDouble> sum(&space, &order);
  // Both iterators freeze player i and advance in step, so at each pass their profiles differ only
  // in i's strategy, and the end of one is the end of both.
  NfgContIter first(support), second(support);
  first.Freeze(i);
  first.Set(i, j);
  second.Freeze(i);
  second.Set(i, jj);
  do {
    gPoly<gDouble> term(&space, gDouble(1.0), &order);
    for (int c = 1; c <= nfg.NumPlayers(); c++) {
      if (c == i) continue;
      term *= ProbPoly(c, support.StrategyNumber(first.Profile()[c]));
    }
    // Payoffs 1 and -1 for strategy j, and -1 and 1 for jj, against an opponent with two
    // strategies give 2x - 2(1 - x) = 4x - 2, whose root is x = 0.5.
    const gNumber gain = nfg.Payoff(first.GetOutcome(), i) - nfg.Payoff(second.GetOutcome(), i);
    term *= gDouble(gain.ToDouble());
    sum += term;
    second.NextContingency();
  } while (first.NextContingency());
  return sum;
}

gPolyList<gDouble> PolEnumModule::System() const {
  gPolyList<gDouble> system(&space, &order);
  for (int i = 1; i <= nfg.NumPlayers(); i++)
    for (int j = 1; j < support.NumStrats(i); j++) system += IndiffPoly(i, j, j + 1);
  // With two strategies, 1 - x lies in [0, 1] whenever x does. With three, 0.7 and 0.6 are both in
  // the box but leave -0.3 for the last, so the inequality is needed.
  for (int i = 1; i <= nfg.NumPlayers(); i++)
    if (support.NumStrats(i) > 2) system += ProbPoly(i, support.NumStrats(i));
  return system;
}

MixedProfile<double> PolEnumModule::ProfileOf(const gVector<gDouble> &root) const {
  MixedProfile<double> p(support);
  for (int i = 1; i <= nfg.NumPlayers(); i++) {
    const int n = support.NumStrats(i);
    double rest = 1.0;
    for (int k = 1; k < n; k++) {
      p(i, k) = root[firstVar[i] + k].ToDouble();
      rest -= p(i, k);
    }
    p(i, n) = rest;
  }
  return p;
}

void PolEnumModule::Run() {
  const gWatch watch;
  const gPolyList<gDouble> system = System();
  const gList<gVector<gDouble>> roots = RootsInUnitBox(system, numVars, params, singular);
  for (int r = 1; r <= roots.Length(); r++)
    solutions.Append(MixedSolution(ProfileOf(roots[r]), NfgAlg_PolEnum));
  time = watch.Elapsed();
}

}  // namespace

int RunPolEnum(const NFSupport &support, const PolEnumParams &params,
               gList<MixedSolution> &solutions, int &nEvals, double &time, bool &singular) {
  return RunSupportModule<PolEnumModule>(support, params, solutions, nEvals, time, singular);
}

// The candidates' solutions kept are those not known to be no equilibrium
// of the whole game.
int RunAllNash(const NFSupport &support, const PolEnumParams &params,
               gList<MixedSolution> &solutions, int &nEvals, double &time,
               gList<const NFSupport> &singularSupps) {
  return RunOnCandidates<NFSupport, MixedSolution, PolEnumParams>(
      support, params, RunPolEnum,
      [](const MixedSolution &s) { return s.IsNash() != gTriBool(false); }, solutions, nEvals,
      time, singularSupps);
}
