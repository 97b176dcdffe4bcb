// Behav and Payoff, through the machine: the creator map of Behav, its
// refusal of a normal form made from no extensive form, the agent form's
// action-by-action copy; Payoff's exact and double answers, the listed call
// over profiles, and the same-game rule.

#include <gtest/gtest.h>

#include "games/behavsol.h"
#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

class PayoffMixed : public MachineTest {
 protected:
  PayoffMixed() {
    DefineNfgFile("pd", "prisoners_dilemma.nfg");
    DefineNfgFile("mp", "matching_pennies.nfg");
  }
};

TEST_F(PayoffMixed, ExpectedPayoffs) {
  const Case cases[] = {
      // The centroid of the dilemma: (3 + 0 + 5 + 1) / 4 each.
      {"Payoff[pdM, pdP1]", "9/4"},
      {"Payoff[pdM, pdP2]", "9/4"},
      {"Payoff[LcpSolve[pdS]_1, pdP1]", "1.000000"},
      {"Payoff[LcpSolve[pdS, precision->Rational]_1, pdP2]", "1"},
      // Listed over a list of profiles.
      {"Payoff[{pdM, LcpSolve[pdS, precision->Rational]_1}, pdP1]", "{ 9/4, 1 }"},
      {"Payoff[mpM, pdP1]",
       "ERROR: Function Payoff[] parameters do not belong to same game\nError at parameter #2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expression);
    const std::string error = Error(std::string("Print[") + c.expression + "]");
    if (!error.empty()) {
      EXPECT_EQ(error, c.result);
    } else {
      EXPECT_EQ(Run(std::string("Print[") + c.expression + "]"), std::string(c.result) + "\n");
    }
  }
}

class BehavOfMixed : public MachineTest {
 protected:
  BehavOfMixed() {
    Run("e := LoadEfg[\"" ZEM_TEST_DATA "/poker.efg\"]; n := Nfg[e]; a := AgentForm[e]");
  }
  Nfg &Game(const char *var) { return *static_cast<NfgPortion *>(Var(var))->Value(); }
  // Behav of a solution of the named form (the centroid, or the given
  // entries in order), as the new BEHAV value.
  std::unique_ptr<Portion> BehavOf(const char *var, NfgAlgType creator) {
    MixedProfile<gNumber> centroid{NFSupport(Game(var))};
    Args args{new MixedPortion(new MixedSolution(centroid, creator))};
    return Call("Behav", 0, args.v);
  }
  static const BehavSolution &Solution(const std::unique_ptr<Portion> &p) {
    return static_cast<BehavPortion *>(p.get())->Value();
  }
};

TEST_F(BehavOfMixed, CreatorsMapToTheirNormalFormMethods) {
  const std::pair<NfgAlgType, const char *> rows[] = {
      {NfgAlg_User, "User"},           {NfgAlg_EnumPure, "EnumPure[NFG]"},
      {NfgAlg_EnumMixed, "EnumMixed[NFG]"}, {NfgAlg_Lcp, "Lcp[NFG]"},
      {NfgAlg_Lp, "Lp[NFG]"},          {NfgAlg_Liap, "Liap[NFG]"},
      {NfgAlg_Simpdiv, "Simpdiv[NFG]"}, {NfgAlg_PolEnum, "PolEnum[NFG]"},
      {NfgAlg_Qre, "Qre[NFG]"},        {NfgAlg_QreAll, "QreAll[NFG]"}};
  for (const auto &[creator, name] : rows) {
    SCOPED_TRACE(name);
    std::unique_ptr<Portion> b = BehavOf("n", creator);
    EXPECT_EQ(Str(NameEfgAlgType(Solution(b).Creator())), name);
    EXPECT_EQ(Solution(b).Epsilon(), gNumber(0));  // the exact centroid's accuracy
  }
  // A solver's solution keeps its method; a double one its accuracy.
  Run("x := Behav[LcpSolve[Support[n]]_1]");
  const BehavSolution &lcp = static_cast<BehavPortion *>(Var("x"))->Value();
  EXPECT_EQ(Str(NameEfgAlgType(lcp.Creator())), "Lcp[NFG]");
  EXPECT_EQ(lcp.Epsilon(), gNumber(1e-8));
}

TEST_F(BehavOfMixed, AnEditedNormalFormGivesUser) {
  MixedProfile<gNumber> centroid{NFSupport(Game("n"))};
  Args args{new MixedPortion(new MixedSolution(centroid, NfgAlg_Lcp))};
  Game("n").SetTitle("edited");
  std::unique_ptr<Portion> b = Call("Behav", 0, args.v);
  EXPECT_EQ(Str(NameEfgAlgType(Solution(b).Creator())), "User");
}

TEST_F(BehavOfMixed, AgentFormIsCopiedActionByAction) {
  // Agents 1 and 2 are player 1's two sets, agent 3 player 2's.
  Nfg &agent = Game("a");
  MixedProfile<gNumber> p{NFSupport(agent)};
  const gNumber values[3][2] = {{gRational(1, 3), gRational(2, 3)},
                                {gRational(1, 4), gRational(3, 4)},
                                {gNumber(1), gNumber(0)}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) p(i, j) = values[i - 1][j - 1];
  Args args{new MixedPortion(new MixedSolution(p))};
  std::unique_ptr<Portion> b = Call("Behav", 0, args.v);
  EXPECT_EQ(Str(b->OutputString()), "(Behav)");
  gStringOutput out;
  b->Output(out);
  EXPECT_EQ(Str(out.Text()), "(Behav) { { 1/3 2/3 }{ 1/4 3/4 } }{ { 1 0 } }");
}

TEST_F(BehavOfMixed, NormalFormWithoutExtensiveFormIsRefused) {
  DefineNfgFile("pd", "prisoners_dilemma.nfg");
  EXPECT_EQ(Error("Behav[pdM]"),
            "ERROR: The profile's normal form was not made from an extensive form");
}

}  // namespace
