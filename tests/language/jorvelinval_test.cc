// The removal walks after game edits, on values of two small normal-form
// games held in scopes, in globals and in lists. The game-element values of
// the language come later; here stand-ins of the right types carry the
// games.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efg.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemparse.h"
#include "support/testmachine.h"

namespace {

// A value of the given type that belongs to a game; its reference copies
// stand for it and carry no game, as those of the real values do.
class Held : public Portion {
 public:
  Held(PortionType t, Nfg *g) : type_(t), nfg(g) {
    if (g) SetGame(g);
  }
  PortionSpec Spec() const override { return PortionSpec(type_); }
  gText OutputString() const override { return "(Held)"; }
  Portion *ValCopy() const override { return new Held(type_, nfg); }
  Portion *RefCopy() const override {
    auto *copy = new Held(type_, nullptr);
    copy->isRef = true;
    copy->LinkTo(*this);
    return copy;
  }
  bool IsReference() const override { return isRef; }

 private:
  PortionType type_;
  Nfg *nfg;
  bool isRef = false;
};

class Invalidation : public TestMachineTest {
 protected:
  Nfg *a = testmachine::TestGame(1), *b = testmachine::TestGame(2);

  ListPortion *ListOf(PortionType type, Nfg *g) {
    auto *l = new ListPortion;
    l->Append(new Held(type, g));
    auto *inner = new ListPortion;
    inner->Append(new Held(type, g));
    l->Append(inner);
    return l;
  }
  bool Has(const char *name) { return machine.VarIsDefined(name); }
};

TEST_F(Invalidation, UnAssignGameTypeTakesValuesAndListsOfTheGame) {
  machine.VarDefine("supp", new Held(porEFSUPPORT, a));
  machine.VarDefine("behav", new Held(porBEHAV, a));
  machine.VarDefine("node", new Held(porNODE, a));
  machine.VarDefine("other", new Held(porEFSUPPORT, b));
  machine.VarDefine("list", ListOf(porEFSUPPORT, a));
  machine.VarDefine("otherlist", ListOf(porEFSUPPORT, b));
  machine.VarDefine("$$global", new Held(porEFSUPPORT, a));
  machine.VarDefine("num", new NumberPortion(gNumber(1)));

  // A list spec does nothing.
  machine.UnAssignGameType(a, true, PortionSpec(porEFSUPPORT | porBEHAV, 1));
  EXPECT_TRUE(Has("supp") && Has("list") && Has("$$global"));

  machine.UnAssignGameType(a, true, PortionSpec(porEFSUPPORT | porBEHAV));
  EXPECT_FALSE(Has("supp"));
  EXPECT_FALSE(Has("behav"));
  EXPECT_FALSE(Has("list"));
  EXPECT_FALSE(Has("$$global"));
  EXPECT_TRUE(Has("node"));
  EXPECT_TRUE(Has("other"));
  EXPECT_TRUE(Has("otherlist"));
  EXPECT_TRUE(Has("num"));
}

TEST_F(Invalidation, ReferenceCopiesAreJudgedByTheirReferent) {
  machine.VarDefine("supp", new Held(porEFSUPPORT, a));
  bool localGone = false, outerKept = false;
  testmachine::Inspect = [&] {
    // Inside the call the by-reference local s is a reference copy of the
    // value of supp, carrying no game itself.
    outerKept = gJorvel->VarIsDefined("s");
    gJorvel->UnAssignGameType(a, true, PortionSpec(porEFSUPPORT));
    localGone = !gJorvel->VarIsDefined("s");
  };
  gStringOutput out, err;
  {
    gRedirect r1(gout, out), r2(gerr, err);
    Parse("NewFunction[byref[s<->EFSUPPORT], Inspect[]]; byref[supp]", "test", 1, "");
  }
  testmachine::Inspect = nullptr;
  EXPECT_TRUE(outerKept);
  EXPECT_TRUE(localGone);
  EXPECT_FALSE(Has("supp"));
  EXPECT_EQ(std::string(err.Text()), "");
}

TEST_F(Invalidation, ProfilesInScopesForgetTheirFacts) {
  auto solution = [&] {
    MixedProfile<double> p{NFSupport(*a)};
    return new MixedPortion(new MixedSolution(p, NfgAlg_EnumPure));
  };
  machine.VarDefine("m", solution());
  machine.VarDefine("$$m", solution());
  machine.InvalidateGameProfile(a, false);
  auto creator = [&](const char *name) {
    return static_cast<MixedPortion *>(machine.VarValue(name))->Value().Creator();
  };
  EXPECT_EQ(creator("m"), NfgAlg_User);
  EXPECT_EQ(creator("$$m"), NfgAlg_EnumPure);
  // The extensive flag must agree with the game's kind.
  machine.VarDefine("m2", solution());
  machine.InvalidateGameProfile(a, true);
  EXPECT_EQ(creator("m2"), NfgAlg_EnumPure);
}

TEST_F(Invalidation, BehaviourProfilesInScopesForgetTheirFacts) {
  auto *efg = new FullEfg;
  machine.VarDefine("game", new EfgPortion(efg));
  efg->AppendNode(efg->RootNode(), efg->NewPlayer(), 2);
  auto solution = [&] {
    BehavProfile<double> p{EFSupport(*efg)};
    return new BehavPortion(new BehavSolution(p, EfgAlg_LcpEfg));
  };
  machine.VarDefine("b", solution());
  machine.VarDefine("$$b", solution());
  auto *list = new ListPortion;
  list->Append(solution());
  machine.VarDefine("l", list);
  auto creator = [&](Portion *v) { return static_cast<BehavPortion *>(v)->Value().Creator(); };

  // The extensive flag must agree with the game's kind.
  machine.InvalidateGameProfile(efg, false);
  EXPECT_EQ(creator(machine.VarValue("b")), EfgAlg_LcpEfg);
  machine.InvalidateGameProfile(efg, true);
  EXPECT_EQ(creator(machine.VarValue("b")), EfgAlg_User);
  // Neither globals nor lists of profiles are visited.
  EXPECT_EQ(creator(machine.VarValue("$$b")), EfgAlg_LcpEfg);
  EXPECT_EQ(creator((*static_cast<ListPortion *>(machine.VarValue("l")))[1]), EfgAlg_LcpEfg);
}

// A small tree: the root's move leads to c1 and c2, and c1 has a move of
// its own leading to g1 and g2.
class TreeRemoval : public TestMachineTest {
 protected:
  TreeRemoval() {
    efg = new FullEfg;
    machine.VarDefine("game", new EfgPortion(efg));
    EFPlayer *p = efg->NewPlayer();
    Node *root = efg->RootNode();
    rootSet = efg->AppendNode(root, p, 2);
    c1 = root->GetChild(1);
    c2 = root->GetChild(2);
    c1Set = efg->AppendNode(c1, p, 2);
    g1 = c1->GetChild(1);
    outcome = efg->NewOutcome();
  }
  ListPortion *Nodes(std::initializer_list<Node *> nodes) {
    auto *l = new ListPortion;
    for (Node *n : nodes) l->Append(new NodePortion(n));
    return l;
  }
  bool Has(const char *name) { return machine.VarIsDefined(name); }

  FullEfg *efg;
  Infoset *rootSet, *c1Set;
  Node *c1, *c2, *g1;
  EFOutcome *outcome;
};

TEST_F(TreeRemoval, SubtreeTakesItsElementsAndTheListsHoldingThem) {
  machine.VarDefine("r", new NodePortion(efg->RootNode()));
  machine.VarDefine("n1", new NodePortion(c1));
  machine.VarDefine("n2", new NodePortion(c2));
  machine.VarDefine("s0", new InfosetPortion(rootSet));
  machine.VarDefine("s1", new InfosetPortion(c1Set));
  machine.VarDefine("a0", new ActionPortion(rootSet->GetAction(1)));
  machine.VarDefine("a1", new ActionPortion(c1Set->GetAction(2)));
  machine.VarDefine("l", Nodes({c2, g1}));
  machine.VarDefine("lo", Nodes({c2}));
  auto *nested = new ListPortion;
  nested->Append(Nodes({g1}));
  machine.VarDefine("deep", nested);
  machine.VarDefine("$$gn", new NodePortion(g1));

  machine.UnAssignEfgSubTree(efg, c1);
  for (const char *gone : {"n1", "s1", "a1", "l", "deep", "$$gn"}) EXPECT_FALSE(Has(gone)) << gone;
  for (const char *kept : {"r", "n2", "s0", "a0", "lo", "game"}) EXPECT_TRUE(Has(kept)) << kept;
}

TEST_F(TreeRemoval, ElementRemovalTakesOutcomesInListsAndByReferenceLocals) {
  auto *outcomes = new ListPortion;
  outcomes->Append(new EfOutcomePortion(outcome));
  machine.VarDefine("ol", outcomes);
  machine.VarDefine("o", new EfOutcomePortion(outcome));
  machine.VarDefine("$o", new EfOutcomePortion(outcome));
  machine.VarDefine("other", new EfOutcomePortion(efg->NewOutcome()));
  machine.UnAssignGameElement(efg, PortionSpec(porEFOUTCOME), outcome);
  EXPECT_FALSE(Has("ol"));
  EXPECT_FALSE(Has("o"));
  EXPECT_FALSE(Has("$o"));
  EXPECT_TRUE(Has("other"));

  // A node passed by reference into a user function: the local is a
  // reference copy, judged by the node it stands for.
  machine.VarDefine("n", new NodePortion(g1));
  bool localGone = false;
  testmachine::Inspect = [&] {
    gJorvel->UnAssignGameElement(efg, PortionSpec(porNODE), g1);
    localGone = !gJorvel->VarIsDefined("x");
  };
  gStringOutput out, err;
  {
    gRedirect r1(gout, out), r2(gerr, err);
    Parse("NewFunction[byref[x<->NODE], Inspect[]]; byref[n]", "test", 1, "");
  }
  testmachine::Inspect = nullptr;
  EXPECT_TRUE(localGone);
  EXPECT_FALSE(Has("n"));
  EXPECT_EQ(std::string(out.Text()) + std::string(err.Text()), "");
}

}  // namespace
