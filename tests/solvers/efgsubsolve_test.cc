// The subgame adapters of the pivoting methods, one table over the five:
// total is the sum of the drivers' counts, creators are restamped, a
// subgame without solutions empties the result, stopAfter 1 gives at most
// one solution, interrupts keep what each route keeps, and the reduced
// normal form is released when a driver throws.

#include "solvers/efgsubsolve.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "efg_solver_fixtures.h"
#include "games/lexicon.h"
#include "solvers/finitegame.h"
#include "support/teststatus.h"

namespace {

// Player 1 picks L or R. Below L a simultaneous 2x2 game (matching
// pennies); below R player 2 picks a (a simultaneous 2x2 game) or b.
// Zero-sum throughout.
const char *kTree =
    "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\n"
    "p \"\" 1 2 \"\" { \"U\" \"D\" } 0\n"
    "p \"\" 2 1 \"\" { \"l\" \"r\" } 0\nt \"\" 1 \"\" { 1, -1 }\nt \"\" 2 \"\" { -1, 1 }\n"
    "p \"\" 2 1 \"\" { \"l\" \"r\" } 0\nt \"\" 3 \"\" { -1, 1 }\nt \"\" 4 \"\" { 1, -1 }\n"
    "p \"\" 2 2 \"\" { \"a\" \"b\" } 0\n"
    "p \"\" 1 3 \"\" { \"u\" \"d\" } 0\n"
    "p \"\" 2 3 \"\" { \"x\" \"y\" } 0\nt \"\" 5 \"\" { 2, -2 }\nt \"\" 6 \"\" { 0, 0 }\n"
    "p \"\" 2 3 \"\" { \"x\" \"y\" } 0\nt \"\" 7 \"\" { 0, 0 }\nt \"\" 8 \"\" { 1, -1 }\n"
    "t \"\" 9 \"\" { 1/2, -1/2 }\n";

// The tree with its subgames below L (and, with `three`, below R and R a)
// marked.
std::unique_ptr<FullEfg> MarkedTree(bool three) {
  auto e = fixtures::Tree(kTree);
  Node *root = e->RootNode();
  EXPECT_TRUE(e->MarkSubgame(root->GetChild(1)));
  if (three) {
    EXPECT_TRUE(e->MarkSubgame(root->GetChild(2)));
    EXPECT_TRUE(e->MarkSubgame(root->GetChild(2)->GetChild(1)));
  }
  return e;
}

// An adapter that also runs its driver on every subgame before the adapter
// does, summing the driver's counts.
template <class Adapter, class Params>
class Counted : public Adapter {
 public:
  using Driver = std::function<int(const EFSupport &, const Params &)>;
  Counted(const EFSupport &s, const Params &p, Driver d)
      : Adapter(s, p, 0), params(p), driver(std::move(d)) {}
  int expected = 0;
  int subgames = 0;

 protected:
  void PreSolveHook(int, const FullEfg &, const EFSupport &support) override {
    subgames++;
    expected += driver(support, params);
  }

 private:
  const Params &params;
  Driver driver;
};

template <class Params, class Run>
int OnReducedForm(const EFSupport &support, const Params &params, Run run) {
  std::unique_ptr<Nfg> nfg(BuildReducedNfg(support));
  gList<MixedSolution> out;
  int pivots = 0;
  double time = 0;
  run(NFSupport(*nfg), params, out, pivots, time);
  return pivots;
}

template <class Params, class Run>
int OnTree(const EFSupport &support, const Params &params, Run run) {
  gList<BehavSolution> out;
  int pivots = 0;
  double time = 0;
  run(support, params, out, pivots, time);
  return pivots;
}

struct Outcome {
  int solutions, total, expected, subgames;
  EfgAlgType creator;
};

// Runs the adapter of id `id` with the given precision and stopAfter.
Outcome RunAdapter(int id, const FullEfg &e, gStatus &status, int precision, int stopAfter) {
  EFSupport support(e);
  auto finish = [&](auto &adapter) {
    gList<BehavSolution> sols = adapter.Solve(support);
    Outcome o{sols.Length(), adapter.total, adapter.expected, adapter.subgames, EfgAlg_User};
    for (int k = 1; k <= sols.Length(); k++) {
      if (k == 1) o.creator = sols[k].Creator();
      EXPECT_EQ(sols[k].Creator(), o.creator);
      EXPECT_LT(sols[k].MaxNfgRegret().ToDouble(), 1e-8);
    }
    return o;
  };
  auto setup = [&](AlgParams &p) {
    p.precision = precision;
    p.stopAfter = stopAfter;
  };
  switch (id) {
    case 3: {
      EnumParams p(status);
      setup(p);
      Counted<EnumBySubgame, EnumParams> a(support, p, [](const EFSupport &s, const EnumParams &q) {
        return OnReducedForm(s, q, [](const NFSupport &n, const EnumParams &r, auto &out, int &piv,
                                      double &t) { RunEnumMixed(n, r, out, piv, t); });
      });
      return finish(a);
    }
    case 4: {
      SeqFormParams p(status);
      setup(p);
      Counted<efgLcpSolve, SeqFormParams> a(support, p, [](const EFSupport &s, const SeqFormParams &q) {
        return OnTree(s, q, RunSeqForm);
      });
      return finish(a);
    }
    case 5: {
      LemkeParams p(status);
      setup(p);
      Counted<efgLcpNfgSolve, LemkeParams> a(support, p, [](const EFSupport &s, const LemkeParams &q) {
        return OnReducedForm(s, q, RunLemke);
      });
      return finish(a);
    }
    case 6: {
      CSSeqFormParams p(status);
      setup(p);
      Counted<efgLpSolve, CSSeqFormParams> a(support, p,
                                              [](const EFSupport &s, const CSSeqFormParams &q) {
                                                return OnTree(s, q, RunCSSeqForm);
                                              });
      return finish(a);
    }
    default: {
      ZSumParams p(status);
      setup(p);
      Counted<efgLpNfgSolve, ZSumParams> a(support, p, [](const EFSupport &s, const ZSumParams &q) {
        return OnReducedForm(s, q, [](const NFSupport &n, const ZSumParams &r, auto &out, int &piv,
                                      double &t) { RunZSum(n, r, out, piv, t); });
      });
      return finish(a);
    }
  }
}

TEST(PivotingAdapters, TotalsCreatorsAndStopAfter) {
  for (bool three : {false, true}) {
    auto e = MarkedTree(three);
    for (int id = 3; id <= 7; id++) {
      for (int precision : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "id " << id << " three " << three << " precision "
                                        << precision);
        TestStatus status;
        const Outcome o = RunAdapter(id, *e, status, precision, 1);
        EXPECT_EQ(o.subgames, three ? 4 : 2);
        EXPECT_EQ(o.total, o.expected);
        EXPECT_GT(o.total, 0);
        EXPECT_GE(o.solutions, 1);
        EXPECT_EQ(o.creator, static_cast<EfgAlgType>(id));
        // Every driver here honours stopAfter 1 on these games.
        EXPECT_EQ(o.solutions, 1);
      }
    }
  }
}

TEST(PivotingAdapters, SubgameWithoutSolutionsEmptiesTheResult) {
  // Not constant-sum below L: the programs give nothing there.
  auto e = MarkedTree(true);
  e->SetPayoff(e->Outcomes()[1], 2, gNumber(5));
  for (int id : {6, 7}) {
    TestStatus status;
    EXPECT_EQ(RunAdapter(id, *e, status, 1, 1).solutions, 0) << "id " << id;
  }
}

TEST(PivotingAdapters, InterruptsKeepWhatTheRouteKeeps) {
  // An interrupt pending from the start: the first subgame's driver stops
  // at its first poll, so no route has anything to keep, and Solve returns.
  auto e = MarkedTree(true);
  for (int id = 3; id <= 7; id++) {
    TestStatus status;
    status.SetInterrupt();
    EFSupport support(*e);
    gList<BehavSolution> sols;
    if (id == 3) {
      EnumParams p(status);
      EnumBySubgame a(support, p);
      sols = a.Solve(support);
    } else if (id == 4) {
      SeqFormParams p(status);
      p.stopAfter = 0;
      efgLcpSolve a(support, p);
      sols = a.Solve(support);
    } else if (id == 5) {
      LemkeParams p(status);
      efgLcpNfgSolve a(support, p);
      sols = a.Solve(support);
    } else if (id == 6) {
      CSSeqFormParams p(status);
      efgLpSolve a(support, p);
      sols = a.Solve(support);
    } else {
      ZSumParams p(status);
      efgLpNfgSolve a(support, p);
      sols = a.Solve(support);
    }
    EXPECT_EQ(sols.Length(), 0) << "id " << id;
  }
}

TEST(PivotingAdapters, ReducedFormReleasedWhenTheDriverThrows) {
  // A non-finite payoff below R: the driver refuses it, and the exception
  // passes through the frame; the sanitizer build checks for leaks.
  auto e = MarkedTree(true);
  e->SetPayoff(e->Outcomes()[5], 1, gNumber(std::numeric_limits<double>::infinity()));
  TestStatus status;
  LemkeParams p(status);
  EFSupport support(*e);
  efgLcpNfgSolve a(support, p);
  EXPECT_THROW(a.Solve(support), NonFinitePayoff);
}

TEST(PivotingAdapters, EnumMixedOnExtensiveForms) {
  auto e = MarkedTree(true);
  TestStatus status;
  EnumParams p(status);
  gList<BehavSolution> sols;
  sols.Append(BehavSolution(BehavProfile<double>(EFSupport(*e))));
  int pivots = -1;
  double time = -1;
  EXPECT_EQ(RunEFEnumMixed(EFSupport(*e), p, sols, pivots, time), 1);
  ASSERT_GE(sols.Length(), 1);
  for (int k = 1; k <= sols.Length(); k++) {
    EXPECT_EQ(sols[k].Creator(), EfgAlg_EnumMixedNfg);
    EXPECT_EQ(sols[k].IsSubgamePerfect(), T_YES);
  }
  EXPECT_GT(pivots, 0);
  EXPECT_GE(time, 0);
}

}  // namespace
