#include "language/builtinkit.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "language/zemstatus.h"

namespace {

std::string Str(const gText &t) { return std::string(static_cast<const char *>(t)); }

Portion *Same(Portion **a) { return a[0]->ValCopy(); }

TEST(BuiltinKit, IntegersTruncateTowardZeroAndSaturate) {
  struct Row {
    gNumber in;
    int out;
  };
  const Row rows[] = {{gNumber(2.9), 2},        {gNumber(-1.5), -1},
                      {gNumber(gRational(7, 2)), 3}, {gNumber(1e300), 2147483647},
                      {gNumber(-1e300), -2147483647 - 1}, {gNumber(std::nan("")), 0}};
  for (const Row &r : rows) {
    NumberPortion p(r.in);
    EXPECT_EQ(IntArg(&p), r.out) << r.in.ToDouble();
  }
}

TEST(BuiltinKit, UnknownCountsAsTrue) {
  BoolPortion f(0), t(1), unknown(2);
  EXPECT_FALSE(BoolArg(&f));
  EXPECT_TRUE(BoolArg(&t));
  EXPECT_TRUE(BoolArg(&unknown));
}

// An element of an unevenly nested list reaches a LIST parameter as what
// it is: only a list is taken as one.
TEST(BuiltinKit, ListArgTakesOnlyLists) {
  ListPortion list;
  list.Append(new NumberPortion(gNumber(1)));
  NumberPortion number(gNumber(1));
  EXPECT_EQ(ListArg(&list), &list);
  EXPECT_EQ(ListArg(&number), nullptr);
}

TEST(BuiltinKit, MachineIsTheProgramsMachine) {
  Jorvel *previous = gJorvel;
  gJorvel = nullptr;
  try {
    Machine();
    ADD_FAILURE() << "no error without a machine";
  } catch (const zemRuntimeError &e) {
    EXPECT_EQ(Str(e.Message()), "Internal error: no machine");
  }
  {
    Jorvel m(gin, gout, gerr, {});
    gJorvel = &m;
    EXPECT_EQ(&Machine(), &m);
  }
  gJorvel = previous;
}

// The explicit form registers what the prototype form would: signatures
// and parameters in order, defaults and by-reference parameters as given,
// listable unless the flags say otherwise.
TEST(BuiltinKit, ExplicitRegistration) {
  Jorvel m(gin, gout, gerr, {});
  zemFunction *f = new zemFunction("Pick", 2);
  SetSig(f, 0, Same, PortionSpec(porNUMBER), 2);
  SetPar(f, 0, 0, "x", PortionSpec(porNUMBER));
  SetPar(f, 0, 1, "n", PortionSpec(porNUMBER), new NumberPortion(gNumber(1)), true);
  SetSig(f, 1, Same, PortionSpec(porTEXT), 1, 0);
  SetPar(f, 1, 0, "x", PortionSpec(porTEXT));
  AddBuiltin(&m, f);
  const zemFunction *pick = m.FunctionNamed("Pick");
  ASSERT_NE(pick, nullptr);
  ASSERT_EQ(pick->NumSignatures(), 2);
  const gList<gText> lines = pick->PrototypeLines(false, true, false);
  EXPECT_EQ(Str(lines[1]) + "\n" + Str(lines[2]),
            "Pick[x->NUMBER, {n<->1}] =: NUMBER\nPick[x->TEXT] =: TEXT");
  EXPECT_EQ(pick->Signature(0).Flags, sigLISTABLE);
  EXPECT_EQ(pick->Signature(1).Flags, 0);
}

}  // namespace
