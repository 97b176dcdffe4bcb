// Payoff of a mixed profile, through the machine: exact and double
// answers, the listed call over profiles, and the same-game rule.

#include <gtest/gtest.h>

#include "solverfuncs/sfregister.h"
#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

class PayoffMixed : public MachineTest {
 protected:
  PayoffMixed() {
    RegisterPayoff(&m);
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

}  // namespace
