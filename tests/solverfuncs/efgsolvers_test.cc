// The solver built-ins on extensive forms, through the machine: every
// signature on the entry game (solutions Nash, counts and times written
// back), the checks and their texts in order, singularSupps kept in front,
// and the interrupt path leaving the outputs alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "games/behavsol.h"
#include "support/random_efg.h"
#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

class EfgSolvers : public MachineTest {
 protected:
  EfgSolvers() {
    Run("e := LoadEfg[\"" ZEM_TEST_DATA "/entry.efg\"]; s := Support[e]");
    Run("p := LoadEfg[\"" ZEM_TEST_DATA "/poker.efg\"]; ps := Support[p]");
    Run("f := LoadEfg[\"" ZEM_TEST_DATA "/forgetful.efg\"]; fs := Support[f]");
    Run("i := LoadEfg[\"" ZEM_TEST_DATA "/indifferent.efg\"]; is := Support[i]");
  }
};

// Each call on the entry game, with the market marked as a subgame or not:
// the number of solutions, all Nash, and the count output positive where
// the method counts.
TEST_F(EfgSolvers, EverySignatureSolvesTheEntryGame) {
  struct Row {
    const char *call;  // with the outputs t (time) and n (count) named
    int solutions;     // -1: at least one; -2: any (the market has no pure equilibrium)
    bool counts;
  };
  const Row rows[] = {
      {"EnumMixedSolve[s, nPivots->n, time->t]", -1, true},
      {"LcpSolve[s, nPivots->n, time->t]", 1, true},
      {"LcpSolve[s, asNfg->True, nPivots->n, time->t]", 1, true},
      {"EnumPureSolve[s, time->t]", -2, false},
      {"EnumPureSolve[s, asNfg->True, time->t]", -2, false},
      {"LiapSolve[Behav[s], nEvals->n, time->t]", 1, true},
      {"LiapSolve[Behav[s], asNfg->True, nEvals->n, time->t]", 1, true},
      {"SimpDivSolve[s, asNfg->True, nEvals->n, time->t]", 1, true},
  };
  for (int marked = 0; marked < 2; ++marked) {
    if (marked) Run("b := MarkSubgame[NthChild[RootNode[e], 2]]");
    for (const Row &r : rows) {
      SCOPED_TRACE(std::string(r.call) + (marked ? " marked" : ""));
      Run("t := -1; n := -1");
      EXPECT_EQ(Run(std::string("x := ") + r.call), "");
      ASSERT_TRUE(m.VarIsDefined("x"));
      auto *list = static_cast<ListPortion *>(Var("x"));
      if (r.solutions >= 0) {
        EXPECT_EQ(list->Length(), r.solutions);
      } else if (r.solutions == -1) {
        EXPECT_GE(list->Length(), 1);
      }
      for (int i = 1; i <= list->Length(); ++i) {
        EXPECT_EQ(Value("IsNash[NthElement[x, " + std::to_string(i) + "]]"), "True");
      }
      EXPECT_EQ(Num(Var("t")).Precision(), precDOUBLE);
      EXPECT_GE(Num(Var("t")).ToDouble(), 0);
      if (r.counts) {
        EXPECT_EQ(Num(Var("n")).Precision(), precRATIONAL);
        EXPECT_GT(Num(Var("n")).ToDouble(), 0);
      }
    }
  }
}

TEST_F(EfgSolvers, LpSolveOnAZeroSumTree) {
  for (const char *call : {"LpSolve[ps]", "LpSolve[ps, asNfg->True]"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(Run(std::string("x := ") + call), "");
    EXPECT_EQ(Value("Length[x]"), "1");
    EXPECT_EQ(Value("IsNash[NthElement[x, 1]]"), "True");
  }
}

// The probabilities of every action of every solution of a list of
// behaviour solutions, players and sets in order.
std::vector<std::vector<double>> Profiles(Portion *value) {
  std::vector<std::vector<double>> profiles;
  const auto *list = static_cast<ListPortion *>(value);
  for (int i = 1; i <= list->Length(); ++i) {
    BehavSolution &s = static_cast<BehavPortion *>((*list)[i])->Value();
    std::vector<double> p;
    const Efg &e = s.Game();
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      for (int k = 1; k <= e.Players()[pl]->NumInfosets(); ++k) {
        const Infoset *h = e.Players()[pl]->GetInfoset(k);
        for (int a = 1; a <= h->NumActions(); ++a) p.push_back(s[h->GetAction(a)].ToDouble());
      }
    }
    profiles.push_back(p);
  }
  return profiles;
}

// The chain of perturbed complementary paths finds the same equilibria in
// exact and in double arithmetic: on trees whose chain is longer than one
// path, as sets (to round-off), and each exact one is Nash.
TEST_F(EfgSolvers, LcpChainFindsTheSameEquilibriaInBothPrecisions) {
  for (unsigned seed : {21u, 27u, 30u, 36u}) {
    SCOPED_TRACE(seed);
    std::unique_ptr<FullEfg> tree = efgtest::PerfectRecallTree(seed, 5 + seed % 8);
    ASSERT_TRUE(tree);
    m.VarDefine("g", new EfgPortion(tree.release()));
    EXPECT_EQ(Run("d := LcpSolve[Support[g], stopAfter->0]"), "");
    EXPECT_EQ(Run("r := LcpSolve[Support[g], stopAfter->0, precision->Rational]"), "");
    const auto inDouble = Profiles(Var("d")), exact = Profiles(Var("r"));
    EXPECT_GT(exact.size(), 1u);
    ASSERT_EQ(exact.size(), inDouble.size());
    std::vector<bool> matched(inDouble.size(), false);
    for (size_t i = 0; i < exact.size(); ++i) {
      SCOPED_TRACE(i + 1);
      bool found = false;
      for (size_t j = 0; j < inDouble.size() && !found; ++j) {
        if (matched[j] || exact[i].size() != inDouble[j].size()) continue;
        bool same = true;
        for (size_t k = 0; k < exact[i].size() && same; ++k)
          same = std::abs(exact[i][k] - inDouble[j][k]) < 1e-9;
        found = matched[j] = same;
      }
      EXPECT_TRUE(found) << "an exact equilibrium the double chain does not find";
      EXPECT_EQ(Value("IsNash[NthElement[r, " + std::to_string(i + 1) + "]]"), "True");
    }
    m.Clear();
  }
}

// The sets of a behaviour solution whose probabilities do not sum to 1
// although the player's own actions on the way reach them, as "player:set
// sum" texts (the first node found of each).
std::vector<std::string> UnsummedSets(BehavSolution &s) {
  std::vector<std::string> bad;
  std::vector<const Infoset *> seen;
  // A node and the product of each player's own probabilities on its path.
  struct Item {
    const Node *node;
    double own[3];
  };
  std::vector<Item> stack{{s.Game().RootNode(), {1, 1, 1}}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    const Infoset *h = it.node->GetInfoset();
    if (!h) continue;
    const bool chance = h->IsChanceInfoset();
    const int pl = chance ? 0 : h->GetPlayer()->GetNumber();
    double sum = 0;
    for (int a = 1; a <= h->NumActions(); ++a) {
      const double p = chance ? 1.0 : s[h->GetAction(a)].ToDouble();
      sum += p;
      Item child{it.node->GetChild(a), {it.own[0], it.own[1], it.own[2]}};
      if (!chance) child.own[pl] *= p;
      stack.push_back(child);
    }
    if (!chance && it.own[pl] > 1e-9 && std::abs(sum - 1) > 1e-9 &&
        std::find(seen.begin(), seen.end(), h) == seen.end()) {
      seen.push_back(h);
      bad.push_back(std::to_string(pl) + ":" + std::to_string(h->GetNumber()) + " " +
                    std::to_string(sum));
    }
  }
  return bad;
}

// The constant-sum program's solution is a behaviour profile: every set the
// player's own plan reaches has probabilities summing to 1, in both
// precisions, and the profile is Nash.
TEST_F(EfgSolvers, LpSolveGivesAProfileThatSumsToOne) {
  for (unsigned seed : {21u, 27u, 30u, 36u}) {
    SCOPED_TRACE(seed);
    std::unique_ptr<FullEfg> tree = efgtest::PerfectRecallTree(seed, 5 + seed % 8);
    ASSERT_TRUE(tree);
    efgtest::MakeConstantSum(*tree, gNumber(0));
    m.VarDefine("g", new EfgPortion(tree.release()));
    for (const char *call : {"LpSolve[Support[g]]", "LpSolve[Support[g], precision->Rational]"}) {
      SCOPED_TRACE(call);
      EXPECT_EQ(Run(std::string("x := ") + call), "");
      auto *list = static_cast<ListPortion *>(Var("x"));
      ASSERT_EQ(list->Length(), 1);
      BehavSolution &sol = static_cast<BehavPortion *>((*list)[1])->Value();
      const std::vector<std::string> bad = UnsummedSets(sol);
      EXPECT_TRUE(bad.empty()) << "first: " << bad.front();
      EXPECT_EQ(Value("IsNash[NthElement[x, 1]]"), "True");
    }
    m.Clear();
  }
}

TEST_F(EfgSolvers, ChecksAndWarningsInOrder) {
  const std::string warning = "WARNING: Solving game of imperfect recall with ";
  const Case errors[] = {
      {"x := EnumMixedSolve[fs, asNfg->False]",
       "ERROR: algorithm not implemented for extensive forms"},
      {"x := SimpDivSolve[s]", "ERROR: algorithm not implemented for extensive forms"},
      {"x := LpSolve[s]", "ERROR: Only valid for two-person zero-sum games"},
      {"x := PolEnumSolve[s, asNfg->True]", "ERROR: Recursion not implemented for asNfg->True"},
  };
  for (const Case &c : errors) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Error(c.expression), c.result);
  }
  // Refusals before the warning print nothing else.
  EXPECT_EQ(Run("x := EnumMixedSolve[fs, asNfg->False]").find("WARNING"), std::string::npos);
  EXPECT_EQ(Run("x := SimpDivSolve[fs]").find("WARNING"), std::string::npos);
  // The recursion refusal comes after the warning.
  const std::string out = Run("x := PolEnumSolve[fs, asNfg->True]");
  EXPECT_EQ(out.find(warning + "AllNash"), 0u) << out;
  EXPECT_NE(out.find("Recursion not implemented"), std::string::npos);
  // Warned, and solved all the same.
  const Case warned[] = {
      {"x := EnumPureSolve[fs]", "EnumPure"},
      {"x := EnumMixedSolve[fs]", "EnumMixed"},
      {"x := LcpSolve[fs, asNfg->True]", "Lcp"},
      {"x := SimpDivSolve[fs, asNfg->True]", "Simpdiv"},
      {"x := LiapSolve[Behav[fs]]", "Liap"},
  };
  for (const Case &c : warned) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Run(c.expression).find(warning + c.result + "; results not guaranteed\n"), 0u);
  }
  // No warning on Liapunov's normal-form route.
  EXPECT_EQ(Run("x := LiapSolve[Behav[fs], asNfg->True]").find("WARNING"), std::string::npos);
}

// The indifferent game's whole support carries a segment of equilibria:
// singular. What singularSupps held stays in front; with recurse False the
// support itself is the one new entry.
TEST_F(EfgSolvers, SingularSupportsAreAppended) {
  EXPECT_EQ(Run("x := PolEnumSolve[is, singularSupps->sing]"), "");
  const std::string before = Value("Length[sing]");
  ASSERT_NE(before, "0");
  EXPECT_EQ(Value("Equal[NthElement[sing, 1], is]"), "True");
  EXPECT_EQ(Run("first := sing"), "");
  EXPECT_EQ(Run("x := PolEnumSolve[is, recurse->False, singularSupps->sing]"), "");
  EXPECT_EQ(Value("Length[sing]"), std::to_string(std::stoi(before) + 1));
  EXPECT_EQ(Value("Equal[NthElement[sing, Length[sing]], is]"), "True");
  for (int k = 1; k <= std::stoi(before); ++k) {
    const std::string at = std::to_string(k);
    EXPECT_EQ(Value("Equal[NthElement[sing, " + at + "], NthElement[first, " + at + "]]"), "True");
  }
  // A regular support adds nothing.
  EXPECT_EQ(Run("x := PolEnumSolve[s, recurse->False, singularSupps->sing]"), "");
  EXPECT_EQ(Value("Length[sing]"), std::to_string(std::stoi(before) + 1));
}

// A pending interrupt on the Liapunov routes and the polynomial ones
// (whose singular supports are an output too; the indifferent game has
// some): every output keeps what the caller had.
TEST_F(EfgSolvers, InterruptKeepsEveryOutput) {
  Run("b := Behav[s]; ns := Support[Nfg[i]]");
  struct Row {
    const char *name, *first;
    int sig, count, time, singular;  // argument positions; -1: none
    int flag;                        // a BOOLEAN argument to set True (asNfg), or -1
    bool recurse;
  };
  const Row rows[] = {
      {"LiapSolve", "b", 0, 6, 5, -1, -1, false},
      {"LiapSolve", "b", 0, 6, 5, -1, 1, false},
      {"PolEnumSolve", "is", 1, 3, 4, 7, -1, true},
      {"PolEnumSolve", "is", 1, 3, 4, 7, -1, false},
      {"PolEnumSolve", "ns", 0, 2, 3, 6, -1, true},
      {"PolEnumSolve", "ns", 0, 2, 3, 6, -1, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.first + (r.flag >= 0 ? " asNfg" : "") +
                 (r.recurse ? "" : " one support"));
    Args args{Var(r.first)->ValCopy()};
    const zemSignature &sig = m.FunctionNamed(r.name)->Signature(r.sig);
    for (int j = 1; j < sig.ParamCount; ++j) args.v.push_back(sig.Params[j].Default->ValCopy());
    if (r.flag >= 0) static_cast<BoolPortion *>(args[r.flag])->SetValue(T_YES);
    if (r.singular >= 0 && !r.recurse) {
      static_cast<BoolPortion *>(args[sig.ParamCount - 1])->SetValue(T_NO);
    }
    static_cast<NumberPortion *>(args[r.count])->SetValue(gNumber(17));
    static_cast<NumberPortion *>(args[r.time])->SetValue(gNumber(2.5));
    gzemStatus.SetInterrupt();
    std::unique_ptr<Portion> result = Call(r.name, r.sig, args.v);
    EXPECT_FALSE(gzemStatus.Interrupted());
    EXPECT_EQ(Num(args[r.count]), gNumber(17));
    EXPECT_EQ(Num(args[r.time]), gNumber(2.5));
    if (r.singular >= 0) {
      EXPECT_EQ(static_cast<ListPortion *>(args[r.singular])->Length(), 0);
    }
  }
}

// A pending interrupt: the outputs keep the caller's values.
TEST_F(EfgSolvers, InterruptKeepsTheOutputs) {
  struct Row {
    const char *name;
    int sig, count, time;
  };
  const Row rows[] = {{"EnumMixedSolve", 1, 4, 5}, {"LcpSolve", 1, 4, 5},
                      {"EnumPureSolve", 1, -1, 4}, {"SimpDivSolve", 1, 6, 7},
                      {"PolEnumSolve", 1, 3, 4}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Args args{Var("s")->ValCopy()};
    const zemSignature &sig = m.FunctionNamed(r.name)->Signature(r.sig);
    for (int j = 1; j < sig.ParamCount; ++j) args.v.push_back(sig.Params[j].Default->ValCopy());
    static_cast<BoolPortion *>(args[1])->SetValue(T_YES);
    if (std::string(r.name) == "PolEnumSolve") {
      static_cast<BoolPortion *>(args[1])->SetValue(T_NO);
    }
    if (r.count >= 0) static_cast<NumberPortion *>(args[r.count])->SetValue(gNumber(17));
    static_cast<NumberPortion *>(args[r.time])->SetValue(gNumber(2.5));
    gzemStatus.SetInterrupt();
    std::unique_ptr<Portion> result = Call(r.name, r.sig, args.v);
    EXPECT_FALSE(gzemStatus.Interrupted());
    if (r.count >= 0) {
      EXPECT_EQ(Num(args[r.count]), gNumber(17));
    }
    EXPECT_EQ(Num(args[r.time]), gNumber(2.5));
  }
}

}  // namespace
