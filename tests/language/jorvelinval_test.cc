// The removal walks after game edits, on values of two small normal-form
// games held in scopes, in globals and in lists. The game-element values of
// the language come later; here stand-ins of the right types carry the
// games.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/gstream.h"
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

}  // namespace
