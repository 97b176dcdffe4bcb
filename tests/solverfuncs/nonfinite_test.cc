// Every solver built-in, on each form and in each precision it offers,
// refuses a game holding a payoff that is not a finite number (a NaN, or
// an infinity), whatever route it takes to its method: no answer computed
// from such payoffs means anything.

#include <gtest/gtest.h>

#include <string>

#include "tests/solverfuncs/sftest.h"

namespace {

using namespace sftest;

// The statements build, in the language, a 2x2 normal form g and a
// two-player tree e (player A moves, then B after A's first action), each
// with one outcome paying `bad` to one player; gS and eS are their
// supports, gM and eB their centroids.
const char *const kGames[] = {
    "g := NewNfg[{2, 2}]; p := Players[g]; o := NewOutcome[g]",
    "SetPayoff[o, p_1, 1]; SetPayoff[o, p_2, bad]",
    "SetOutcome[{Strategies[p_1, Support[g]]_1, Strategies[p_2, Support[g]]_2}, o]",
    "gS := Support[g]; gM := Mixed[gS]",
    "e := NewEfg[{\"A\", \"B\"}]; q := Players[e]",
    "s1 := NewInfoset[q_1, 2]; s2 := NewInfoset[q_2, 2]",
    "AddMove[s1, RootNode[e]]; AddMove[s2, NthChild[RootNode[e], 1]]",
    "eo := NewOutcome[e]; SetPayoff[eo, q_1, bad]; SetPayoff[eo, q_2, 1]",
    "SetOutcome[NthChild[NthChild[RootNode[e], 1], 2], eo]",
    "eS := Support[e]; eB := Behav[eS]",
};

// Every solver call on a game (the matrix forms take no game).
const char *const kCalls[] = {
    // normal forms
    "EnumPureSolve[gS]",
    "EnumMixedSolve[gS]",
    "EnumMixedSolve[gS, precision->Rational]",
    "LcpSolve[gS]",
    "LcpSolve[gS, precision->Rational]",
    "LpSolve[gS]",
    "LpSolve[gS, precision->Rational]",
    "LiapSolve[gM]",
    "SimpDivSolve[gS]",
    "SimpDivSolve[gS, precision->Rational]",
    "PolEnumSolve[gS]",
    "PolEnumSolve[gS, recurse->False]",
    "QreSolve[gM]",
    "QreGridSolve[gS]",
    // extensive forms, by the tree's own method and through reduced forms
    "EnumPureSolve[eS]",
    "EnumPureSolve[eS, asNfg->True]",
    "EnumMixedSolve[eS]",
    "EnumMixedSolve[eS, precision->Rational]",
    "LcpSolve[eS]",
    "LcpSolve[eS, precision->Rational]",
    "LcpSolve[eS, asNfg->True]",
    "LcpSolve[eS, asNfg->True, precision->Rational]",
    "LpSolve[eS]",
    "LpSolve[eS, precision->Rational]",
    "LpSolve[eS, asNfg->True]",
    "LpSolve[eS, asNfg->True, precision->Rational]",
    "LiapSolve[eB]",
    "LiapSolve[eB, asNfg->True]",
    "SimpDivSolve[eS, asNfg->True]",
    "SimpDivSolve[eS, asNfg->True, precision->Rational]",
    "PolEnumSolve[eS]",
    "PolEnumSolve[eS, recurse->False]",
    "PolEnumSolve[eS, asNfg->True, recurse->False]",
    "QreSolve[eB]",
};

class NonFinitePayoffs : public MachineTest,
                         public ::testing::WithParamInterface<const char *> {};

TEST_P(NonFinitePayoffs, EverySolverRefusesTheGame) {
  Run(std::string("inf := Exp[1000.0]; bad := ") + GetParam());
  for (const char *statement : kGames) ASSERT_EQ(Error(statement), "") << statement;
  // The zero-sum solvers' own test comes first: a NaN or an infinity
  // breaks the constant sum (NaN is equal to nothing, inf - inf is NaN).
  for (const char *call : kCalls) {
    SCOPED_TRACE(call);
    const std::string error = Error(call);
    if (std::string(call).rfind("LpSolve", 0) == 0 &&
        error == "ERROR: Only valid for two-person zero-sum games") {
      continue;
    }
    EXPECT_NE(error.find("Game has a payoff that is not a finite number"), std::string::npos)
        << error;
  }
}

// An infinite payoff, and a NaN (inf - inf).
INSTANTIATE_TEST_SUITE_P(Payoffs, NonFinitePayoffs, ::testing::Values("inf", "inf - inf"));

}  // namespace
