// The subgame adapters of the search methods: one table over the seven on
// a tree with two and with three marked subgames (solutions Nash, creators
// stamped, `total` the sum of the drivers' own counts where the method
// counts and 0 elsewhere), the Liapunov start mapping by subgame (the same
// start each time a subgame is solved again, the whole start on a game
// without proper subgames), and the entry game's pure equilibria.

#include "solvers/efgsearchsub.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "efg_solver_fixtures.h"
#include "foundation/gstream.h"
#include "games/lexicon.h"
#include "games/mixed.h"
#include "support/teststatus.h"

namespace {

// Player 1 picks L or R. Below L a prisoners' dilemma (value 3 each);
// below R player 2 picks a, a coordination game of three equilibria
// (values 2, 1 and 2/3 to player 1), or b. Player 2 always takes a, and
// player 1 always L: three subgame-perfect equilibria, one per equilibrium
// of the coordination game, so R and the root are solved three times.
const char *kTree =
    "p \"\" 1 1 \"\" { \"L\" \"R\" } 0\n"
    "p \"\" 1 2 \"\" { \"U\" \"D\" } 0\n"
    "p \"\" 2 1 \"\" { \"l\" \"r\" } 0\nt \"\" 1 \"\" { 5, 5 }\nt \"\" 2 \"\" { 0, 6 }\n"
    "p \"\" 2 1 \"\" { \"l\" \"r\" } 0\nt \"\" 3 \"\" { 6, 0 }\nt \"\" 4 \"\" { 3, 3 }\n"
    "p \"\" 2 2 \"\" { \"a\" \"b\" } 0\n"
    "p \"\" 1 3 \"\" { \"u\" \"d\" } 0\n"
    "p \"\" 2 3 \"\" { \"x\" \"y\" } 0\nt \"\" 5 \"\" { 2, 1 }\nt \"\" 6 \"\" { 0, 0 }\n"
    "p \"\" 2 3 \"\" { \"x\" \"y\" } 0\nt \"\" 7 \"\" { 0, 0 }\nt \"\" 8 \"\" { 1, 2 }\n"
    "t \"\" 9 \"\" { 1/2, -1/2 }\n";

// An entry game: player 1 stays out (0, 4) or enters a market where
// player 2 fights or accommodates while player 1 plays hard or soft.
const char *kEntry =
    "p \"\" 1 1 \"\" { \"Out\" \"In\" } 0\n"
    "t \"\" 1 \"\" { 0, 4 }\n"
    "p \"\" 2 1 \"\" { \"F\" \"A\" } 0\n"
    "p \"\" 1 2 \"\" { \"H\" \"S\" } 0\nt \"\" 2 \"\" { -2, -1 }\nt \"\" 3 \"\" { -3, 1 }\n"
    "p \"\" 1 2 \"\" { \"H\" \"S\" } 0\nt \"\" 4 \"\" { 2, 2 }\nt \"\" 5 \"\" { 3, 1 }\n";

// kTree with L and R marked, and with the coordination game marked too.
std::unique_ptr<FullEfg> MarkedTree(int marks) {
  auto e = fixtures::Tree(kTree);
  Node *root = e->RootNode();
  EXPECT_TRUE(e->MarkSubgame(root->GetChild(1)));
  EXPECT_TRUE(e->MarkSubgame(root->GetChild(2)));
  if (marks == 3) {
    EXPECT_TRUE(e->MarkSubgame(root->GetChild(2)->GetChild(1)));
  }
  return e;
}

// The driver's own count on one subgame, run apart from the adapter.
using DriverCount = std::function<int(const FullEfg &, const EFSupport &)>;

// An adapter that, on every subgame the frame hands it, first runs the
// adapter's driver itself and adds up the driver's counts.
template <class A>
class Counted : public A {
 public:
  template <class... Args>
  Counted(DriverCount c, Args &&...args) : A(std::forward<Args>(args)...), count(std::move(c)) {}
  int expected = 0;
  int calls = 0;

 protected:
  void SolveSubgame(const FullEfg &game, const EFSupport &support,
                    gList<BehavSolution> &solutions) override {
    ++calls;
    if (count) expected += count(game, support);
    A::SolveSubgame(game, support, solutions);
  }

 private:
  DriverCount count;
};

struct Outcome {
  gList<BehavSolution> solutions;
  int total, expected, calls;
};

template <class A>
Outcome Solve(A &adapter, const EFSupport &s) {
  Outcome o{adapter.Solve(s), 0, 0, 0};
  o.total = adapter.total;
  o.expected = adapter.expected;
  o.calls = adapter.calls;
  return o;
}

// The mixed twin over the reduced form's full support of the centroid of
// a subgame's support, as the Liapunov start of that subgame.
MixedProfile<gNumber> CentroidOnReducedForm(const EFSupport &support, const NFSupport &s) {
  const BehavProfile<double> centroid(support);
  const MixedProfile<double> mixed(centroid);
  MixedProfile<gNumber> start(s);
  for (int i = start.First(); i <= start.Last(); ++i) start[i] = gNumber(mixed[i]);
  return start;
}

// Runs `driver` on the reduced normal form of the support, built and
// released here, and returns its count.
int OnReducedForm(const EFSupport &support,
                  const std::function<int(const NFSupport &)> &driver) {
  std::unique_ptr<Nfg> nfg(BuildReducedNfg(support));
  return driver(NFSupport(*nfg));
}

struct AdapterCase {
  const char *name;
  EfgAlgType id;
  int solutions;  // on kTree, either marking
  std::function<Outcome(const EFSupport &)> run;
};

std::vector<AdapterCase> Cases(TestStatus &status) {
  // Liapunov: one try from the start (the centroid), so that no random
  // start is drawn and the driver's count can be reproduced; the accuracy
  // LiapSolve sets by default, but for the normal form: from that start
  // its minimisation on the coordination subgame stalls at about 2e-15,
  // short of 1e-16 (the square of 1e-8), though at the equilibrium.
  auto liapEf = [&status] {
    EFLiapParams p(status);
    p.stopAfter = 1;
    p.nTries = 1;
    p.SetAccuracy(gNumber(1.0e-8));
    return p;
  };
  auto liapNf = [&status] {
    NFLiapParams p(status);
    p.stopAfter = 1;
    p.nTries = 1;
    p.SetAccuracy(gNumber(1.0e-7));
    return p;
  };
  auto simpdiv = [&status] {
    SimpdivParams p(status);
    p.stopAfter = 1;
    return p;
  };
  return {
      {"EnumPure[EFG]", EfgAlg_EnumPureEfg, 2,
       [&status](const EFSupport &s) {
         Counted<efgEnumPure> a(nullptr, 0, status);
         return Solve(a, s);
       }},
      {"EnumPure[NFG]", EfgAlg_EnumPureNfg, 2,
       [&status](const EFSupport &s) {
         Counted<efgEnumPureNfgSolve> a(nullptr, s, 0, status);
         return Solve(a, s);
       }},
      {"Liap[EFG]", EfgAlg_LiapEfg, 1,
       [liapEf](const EFSupport &s) {
         const EFLiapParams p = liapEf();
         auto count = [p](const FullEfg &g, const EFSupport &sub) {
           EFLiapParams q(p);
           gList<BehavSolution> found;
           int evals = 0, iters = 0;
           RunEFLiap(g, q, BehavProfile<double>(sub), found, evals, iters);
           return evals;
         };
         Counted<efgLiapSolve> a(count, static_cast<const FullEfg &>(s.Game()), p,
                                 BehavProfile<gNumber>(s), 0);
         return Solve(a, s);
       }},
      {"Liap[NFG]", EfgAlg_LiapNfg, 1,
       [liapNf](const EFSupport &s) {
         const NFLiapParams p = liapNf();
         auto count = [p](const FullEfg &, const EFSupport &sub) {
           return OnReducedForm(sub, [&](const NFSupport &nf) {
             NFLiapParams q(p);
             gList<MixedSolution> found;
             int evals = 0, iters = 0;
             RunNFLiap(nf.Game(), q, CentroidOnReducedForm(sub, nf), found, evals, iters);
             return evals;
           });
         };
         Counted<efgLiapNfgSolve> a(count, static_cast<const FullEfg &>(s.Game()), p,
                                    BehavProfile<gNumber>(s), 0);
         return Solve(a, s);
       }},
      {"Simpdiv[NFG]", EfgAlg_SimpdivNfg, 1,
       [simpdiv](const EFSupport &s) {
         const SimpdivParams p = simpdiv();
         auto count = [p](const FullEfg &, const EFSupport &sub) {
           return OnReducedForm(sub, [&](const NFSupport &nf) {
             gList<MixedSolution> found;
             int evals = 0, iters = 0;
             double time = 0;
             RunSimpdiv(nf, p, found, evals, iters, time);
             return evals;
           });
         };
         Counted<efgSimpDivNfgSolve> a(count, s, p, 0);
         return Solve(a, s);
       }},
      {"PolEnum[EFG]", EfgAlg_PolEnumEfg, 3,
       [&status](const EFSupport &s) {
         Counted<efgPolEnumSolve> a(nullptr, s, EfgPolEnumParams(status), 0);
         return Solve(a, s);
       }},
      {"PolEnum[NFG]", EfgAlg_PolEnumNfg, 3,
       [&status](const EFSupport &s) {
         const PolEnumParams p(status);
         auto count = [p](const FullEfg &, const EFSupport &sub) {
           return OnReducedForm(sub, [&](const NFSupport &nf) {
             gList<MixedSolution> found;
             gList<const NFSupport> singular;
             int evals = 0;
             double time = 0;
             RunAllNash(nf, p, found, evals, time, singular);
             return evals;
           });
         };
         Counted<efgPolEnumNfgSolve> a(count, s, p, 0);
         return Solve(a, s);
       }},
  };
}

TEST(EfgSearchSub, EveryAdapterOnTwoAndThreeMarkedSubgames) {
  TestStatus status(1000000);
  for (int marks : {2, 3}) {
    std::unique_ptr<FullEfg> e = MarkedTree(marks);
    const EFSupport support(*e);
    for (const AdapterCase &c : Cases(status)) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(marks) + " marked");
      const Outcome o = c.run(support);
      EXPECT_EQ(o.solutions.Length(), c.solutions);
      for (int i = 1; i <= o.solutions.Length(); ++i) {
        const BehavSolution &s = o.solutions[i];
        EXPECT_EQ(s.Creator(), c.id);
        EXPECT_EQ(s.IsNash(), T_YES);
        // Every one plays L, and a below R.
        EXPECT_NEAR(s.Profile()(1, 1, 1).ToDouble(), 1.0, 1e-6);
        EXPECT_NEAR(s.Profile()(2, 2, 1).ToDouble(), 1.0, 1e-6);
      }
      // Each subgame at least once, re-solves included; the count of the
      // drivers where the method has one, 0 for the others.
      EXPECT_GE(o.calls, marks + 1);
      EXPECT_EQ(o.total, o.expected);
      if (c.id == EfgAlg_LiapEfg || c.id == EfgAlg_LiapNfg || c.id == EfgAlg_SimpdivNfg) {
        EXPECT_GT(o.total, 0);
      } else {
        EXPECT_EQ(o.total, 0);
      }
    }
  }
}

TEST(EfgSearchSub, EntryGameHasItsPureEquilibria) {
  // Without the mark: (Out, F, H), (Out, F, S) (the set after In is never
  // reached) and (In, A, S); with the market marked, only the
  // subgame-perfect (In, A, S) survives.
  for (int marked = 0; marked < 2; ++marked) {
    auto e = fixtures::Tree(kEntry);
    if (marked) {
      ASSERT_TRUE(e->MarkSubgame(e->RootNode()->GetChild(2)));
    }
    EFSupport support(*e);
    TestStatus status;
    efgEnumPure a(0, status);
    EXPECT_EQ(a.Solve(support).Length(), marked ? 1 : 3);
  }
}

// An interrupt inside a Liapunov minimisation ends the solve with the
// evaluations made so far counted, on the extensive form and on the
// reduced form alike. Poll 1 is the first try's; the later ones fall inside
// its minimisation, after the start has been evaluated.
TEST(EfgSearchSub, LiapunovCountsSurviveAnInterrupt) {
  std::unique_ptr<FullEfg> e = MarkedTree(2);
  const EFSupport support(*e);
  struct Case {
    const char *name;
    std::function<int(TestStatus &)> total;  // after the interrupted solve
  };
  const Case cases[] = {
      {"Liap[EFG]",
       [&](TestStatus &status) {
         EFLiapParams p(status);
         p.nTries = 1;
         efgLiapSolve a(*e, p, BehavProfile<gNumber>(support), 0);
         a.Solve(support);
         return a.total;
       }},
      {"Liap[NFG]",
       [&](TestStatus &status) {
         NFLiapParams p(status);
         p.nTries = 1;
         efgLiapNfgSolve a(*e, p, BehavProfile<gNumber>(support), 0);
         a.Solve(support);
         return a.total;
       }},
  };
  for (const Case &c : cases) {
    int previous = 0;
    for (int poll = 2; poll <= 6; ++poll) {
      SCOPED_TRACE(std::string(c.name) + ", interrupt at poll " + std::to_string(poll));
      TestStatus status(1000000);
      status.InterruptAtPoll(poll);
      const int total = c.total(status);
      EXPECT_TRUE(status.Interrupted());
      EXPECT_GT(total, 0);
      EXPECT_GE(total, previous);
      previous = total;
    }
  }
}

// The subgame number of every information set, in the frame's bottom-up
// order: L is 1, the coordination game 2, R 3, the root 4.
TEST(EfgSearchSub, LiapunovStartMapFollowsTheSubgames) {
  auto e = MarkedTree(3);
  EFSupport support(*e);
  BehavProfile<gNumber> start(support);
  start(1, 2, 1) = gNumber(0.9);
  start(1, 2, 2) = gNumber(0.1);
  LiapStartMap map(*e, start);
  const int expected[2][3] = {{4, 1, 2}, {1, 3, 2}};
  for (int pl = 1; pl <= 2; ++pl)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(map.SubgameOf(pl, j), expected[pl - 1][j - 1]);

  // Subgame 1 (L) has player 1's set U/D and player 2's set l/r: its start
  // takes the user's 0.9 / 0.1 at its own set 1 of player 1.
  FullEfg sub(*e, e->RootNode()->GetChild(1));
  EFSupport subSupport(sub);
  const BehavProfile<double> s1 = map.StartFor(1, subSupport);
  EXPECT_DOUBLE_EQ(s1(1, 1, 1), 0.9);
  EXPECT_DOUBLE_EQ(s1(1, 1, 2), 0.1);
  EXPECT_DOUBLE_EQ(s1(2, 1, 1), 0.5);

  // Without proper subgames every set belongs to subgame 1.
  auto plain = fixtures::Tree(kTree);
  EFSupport plainSupport(*plain);
  LiapStartMap whole(*plain, BehavProfile<gNumber>(plainSupport));
  for (int pl = 1; pl <= 2; ++pl)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(whole.SubgameOf(pl, j), 1);
}

// The point (one brace group per player, two players; in a behaviour
// profile one inner group per information set) on each "<tag> start:" line of a minimiser's trace that opens a first try: one per
// SolveSubgame call, in the order of the calls.
std::vector<std::vector<double>> Starts(const std::string &trace, const std::string &tag) {
  std::vector<std::vector<double>> starts;
  const std::regex line("Try #: 1 p: \n\n" + tag + " start:[^\n]* p = ((\\{(?:[^{}]|\\{[^{}]*\\})*\\}){2})");
  const std::regex number("-?[0-9]+\\.[0-9]+");
  for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it) {
    const std::string values = (*it)[1];
    std::vector<double> v;
    for (std::sregex_iterator n(values.begin(), values.end(), number), stop; n != stop; ++n)
      v.push_back(std::stod(n->str()));
    starts.push_back(v);
  }
  return starts;
}

// An adapter that notes the number of each subgame it is handed.
template <class A>
class Numbered : public A {
 public:
  using A::A;
  std::vector<int> numbers;

 protected:
  void PreSolveHook(int k, const FullEfg &g, const EFSupport &s) override {
    numbers.push_back(k);
    A::PreSolveHook(k, g, s);
  }
};

// A user start away from the centroid, different at every set: the first
// action of player 1's set j at 0.1 (j + 1), of player 2's at 0.1 j + 0.15.
BehavProfile<gNumber> UserStart(const EFSupport &support) {
  BehavProfile<gNumber> start(support);
  const Efg &e = support.Game();
  for (int pl = 1; pl <= 2; ++pl)
    for (int j = 1; j <= e.Players()[pl]->NumInfosets(); ++j) {
      const gNumber first(pl == 1 ? 0.1 * (j + 1) : 0.1 * j + 0.15);
      start(pl, j, 1) = first;
      start(pl, j, 2) = gNumber(1.0) - first;
    }
  return start;
}

// Both Liapunov adapters, finding every minimum they can: the subgame
// below R has several solutions, so R and the root are solved once per
// solution, each time from the same start; and on R (player 2's set a/b)
// that start is the user's.
TEST(EfgSearchSub, ASubgameSolvedAgainStartsWhereItStartedBefore) {
  for (bool nf : {false, true}) {
    SCOPED_TRACE(nf ? "Liap[NFG]" : "Liap[EFG]");
    auto e = MarkedTree(3);
    const EFSupport support(*e);
    TestStatus status(1000000);
    gStringOutput trace;
    std::vector<int> numbers;
    if (nf) {
      NFLiapParams p(status);
      p.stopAfter = 0;
      p.nTries = 6;
      p.SetAccuracy(gNumber(1.0e-8));
      p.traceFile = &trace;
      p.traceLevel = 2;
      Numbered<efgLiapNfgSolve> a(*e, p, UserStart(support), 0);
      a.Solve(support);
      numbers = a.numbers;
    } else {
      EFLiapParams p(status);
      p.stopAfter = 0;
      p.nTries = 6;
      p.SetAccuracy(gNumber(1.0e-8));
      p.traceFile = &trace;
      p.traceLevel = 2;
      Numbered<efgLiapSolve> a(*e, p, UserStart(support), 0);
      a.Solve(support);
      numbers = a.numbers;
    }
    const auto starts = Starts(static_cast<const char *>(trace.Text()), nf ? "DFP" : "Pow");
    ASSERT_EQ(starts.size(), numbers.size());
    std::map<int, std::vector<double>> first;
    std::map<int, int> times;
    for (size_t c = 0; c < numbers.size(); ++c) {
      const int k = numbers[c];
      ++times[k];
      if (!first.count(k)) first[k] = starts[c];
      EXPECT_EQ(starts[c], first[k]) << "subgame " << k << ", call " << c + 1;
    }
    EXPECT_GE(times[3], 2);  // R solved again
    // On R player 1 has no move (one strategy in the reduced form).
    const std::vector<double> onR = nf ? std::vector<double>{1.0, 0.35, 0.65}
                                       : std::vector<double>{0.35, 0.65};
    EXPECT_EQ(first[3], onR);
  }
}

// Without proper subgames there is one subgame, and its start is the
// user's start at every information set; through the reduced form, its
// realisation-equivalent mixture (Out 0.2, In H 0.8 * 0.3, In S 0.8 * 0.7).
TEST(EfgSearchSub, WithoutSubgamesTheStartCoversEverySet) {
  {
    auto e = fixtures::Tree(kTree);
    const EFSupport support(*e);
    TestStatus status(1000000);
    gStringOutput trace;
    EFLiapParams p(status);
    p.nTries = 1;
    p.traceFile = &trace;
    p.traceLevel = 2;
    Numbered<efgLiapSolve> a(*e, p, UserStart(support), 0);
    a.Solve(support);
    EXPECT_EQ(a.numbers, std::vector<int>{1});
    const auto starts = Starts(static_cast<const char *>(trace.Text()), "Pow");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (std::vector<double>{0.2, 0.8, 0.3, 0.7, 0.4, 0.6,
                                              0.25, 0.75, 0.35, 0.65, 0.45, 0.55}));
  }
  {
    auto e = fixtures::Tree(kEntry);
    const EFSupport support(*e);
    TestStatus status(1000000);
    gStringOutput trace;
    NFLiapParams p(status);
    p.nTries = 1;
    p.traceFile = &trace;
    p.traceLevel = 2;
    Numbered<efgLiapNfgSolve> a(*e, p, UserStart(support), 0);
    a.Solve(support);
    EXPECT_EQ(a.numbers, std::vector<int>{1});
    const auto starts = Starts(static_cast<const char *>(trace.Text()), "DFP");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (std::vector<double>{0.2, 0.24, 0.56, 0.25, 0.75}));
  }
}

}  // namespace
