#ifndef TESTS_SUPPORT_TESTMACHINE_H
#define TESTS_SUPPORT_TESTMACHINE_H

// A machine for the tests of the call machinery and the parser: the test
// registration of the built-ins (Plus over NUMBER, Print), plus small
// handlers registered here from prototype texts, each showing one rule of
// call matching. The fixture installs the machine as gJorvel for the life
// of the test and resets the status object.
//
//   Plus          also over INTEGER (result INTEGER) and TEXT (joined)
//   Times, Less, Equal, Negate   over NUMBER
//   NthElement[list<->NLIST(ANYTYPE), n->INTEGER]: a reference to element n
//   Inc[x<->NUMBER]: adds 1 in place
//   Twice[x->NUMBER, {out<->0}]: sets out to 2 x, returns x
//   IsDefined: True for a value (ANYTYPE), False for an undefined variable
//   Quit[{value->0}], UnAssign[name->TEXT]
//   Check[x->NUMBER]: fails with "two" for 2
//   SumL[l->LIST(NUMBER)] (not listable), SumM[l->LIST(NUMBER)] (listable)
//   Nodes[] =: LIST(NODE): an untyped empty list; NoNodes[l->LIST(NODE)]
//   NullNum[], NullNode[], TakeNum[x->NUMBER*], TakeNode[x->NODE*]
//   Nothing[], NothingL[x->NUMBER] (listable): return null; Fail[]: raises an index error
//   Inspect[]: runs testmachine::Inspect
//   Kind[x, y]: "int" over INTEGER, "num" over NUMBER
//   Show[x]: writes any value or list (not listable) and a line break
//   Game[n->INTEGER]: a value of test game n; Same[a->NFG, b->NFG] with the
//   same-game flag; Rebuild[]: drops every variable holding a game value

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/garray.h"
#include "foundation/gconvert.h"
#include "games/nfg.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"
#include "support/language/testregistry.h"

namespace testmachine {

inline gNumber &Num(Portion *p) { return static_cast<NumberPortion *>(p)->Value(); }

// A value carrying a normal-form game, for the same-game rule.
class GameValue : public Portion {
 public:
  explicit GameValue(Nfg *g) : nfg(g) { SetGame(g); }
  PortionSpec Spec() const override { return PortionSpec(porNFG); }
  gText OutputString() const override { return "(Game)"; }
  Portion *ValCopy() const override { return new GameValue(nfg); }
  Portion *RefCopy() const override {
    auto *copy = new GameValue(nfg);
    return copy;
  }
  bool IsReference() const override { return false; }

 private:
  Nfg *nfg;
};

inline Nfg *TestGame(int n) {
  static Nfg *games[2] = {nullptr, nullptr};
  const int i = n == 1 ? 0 : 1;
  if (!games[i]) {
    gArray<int> dim(2);
    dim[1] = 2;
    dim[2] = 2;
    games[i] = new Nfg(dim);
    ++Jorvel::GameRefCount(games[i]);  // kept for the whole test program
  }
  return games[i];
}

inline Portion *PlusInt(Portion **a) { return new NumberPortion(Num(a[0]) + Num(a[1])); }
inline Portion *PlusText(Portion **a) {
  return new TextPortion(static_cast<TextPortion *>(a[0])->Value() +
                         static_cast<TextPortion *>(a[1])->Value());
}
inline Portion *Times(Portion **a) { return new NumberPortion(Num(a[0]) * Num(a[1])); }
inline Portion *Less(Portion **a) { return new BoolPortion(Num(a[0]) < Num(a[1])); }
inline Portion *Equal(Portion **a) { return new BoolPortion(Num(a[0]) == Num(a[1])); }
inline Portion *Negate(Portion **a) { return new NumberPortion(-Num(a[0])); }
inline Portion *NthElement(Portion **a) {
  auto *list = static_cast<ListPortion *>(a[0]);
  const int n = gSaturateToInt(Num(a[1]).ToDouble());
  Portion *e = list->SubscriptCopy(n);
  if (!e) throw zemRuntimeError("Subscript out of range");
  return e;
}
inline Portion *Inc(Portion **a) {
  Num(a[0]) = Num(a[0]) + gNumber(1);
  return a[0]->ValCopy();
}
inline Portion *Twice(Portion **a) {
  Num(a[1]) = Num(a[0]) * gNumber(2);
  return a[0]->ValCopy();
}
inline Portion *True(Portion **) { return new BoolPortion(true); }
inline Portion *False(Portion **) { return new BoolPortion(false); }
inline Portion *Quit(Portion **a) {
  throw zemQuitOccurred(gSaturateToInt(Num(a[0]).ToDouble()));
}
inline Portion *UnAssign(Portion **a) {
  return new BoolPortion(gJorvel->UnAssignByName(static_cast<TextPortion *>(a[0])->Value()));
}
inline Portion *Check(Portion **a) {
  if (Num(a[0]) == gNumber(2)) throw zemRuntimeError("two");
  return a[0]->ValCopy();
}
inline Portion *Sum(Portion **a) {
  auto *list = static_cast<ListPortion *>(a[0]);
  gNumber s(0);
  for (int i = 1; i <= list->Length(); ++i) {
    if (auto *n = dynamic_cast<NumberPortion *>((*list)[i])) s = s + n->Value();
  }
  return new NumberPortion(s);
}
inline Portion *Nodes(Portion **) { return new ListPortion; }
inline Portion *Length(Portion **a) {
  return new NumberPortion(gNumber(static_cast<ListPortion *>(a[0])->Length()));
}
inline Portion *NullNum(Portion **) { return new NullPortion(porNUMBER); }
inline Portion *NullNode(Portion **) { return new NullPortion(porNODE); }
inline Portion *Nothing(Portion **) { return nullptr; }
inline Portion *Fail(Portion **) {
  gArray<int> a(1);
  return new NumberPortion(gNumber(a[5]));
}
inline Portion *Game(Portion **a) {
  return new GameValue(TestGame(gSaturateToInt(Num(a[0]).ToDouble())));
}

inline Portion *KindInt(Portion **) { return new TextPortion("int"); }
inline Portion *KindNum(Portion **) { return new TextPortion("num"); }
inline Portion *Show(Portion **a) {
  gout << a[0] << "\n";
  return new BoolPortion(true);
}

// What Inspect[] runs: a test's look at the machine from inside a call.
inline std::function<void()> Inspect;
inline Portion *RunInspect(Portion **) {
  if (Inspect) Inspect();
  return new BoolPortion(true);
}

inline void RegisterTestFunctions(Jorvel &m) {
  struct Row {
    const char *prototype;
    zemHandler handler;
    int flags;
  };
  const Row rows[] = {
      {"Plus[x->INTEGER, y->INTEGER] =: INTEGER", PlusInt, sigLISTABLE},
      {"Plus[x->TEXT, y->TEXT] =: TEXT", PlusText, sigLISTABLE},
      {"Times[x->NUMBER, y->NUMBER] =: NUMBER", Times, sigLISTABLE},
      {"Less[x->NUMBER, y->NUMBER] =: BOOLEAN", Less, sigLISTABLE},
      {"Equal[x->NUMBER, y->NUMBER] =: BOOLEAN", Equal, sigLISTABLE},
      {"Negate[x->NUMBER] =: NUMBER", Negate, sigLISTABLE},
      {"NthElement[list<->NLIST(ANYTYPE), n->INTEGER] =: ANYTYPE", NthElement, 0},
      {"Inc[x<->NUMBER] =: NUMBER", Inc, sigLISTABLE},
      {"Twice[x->NUMBER, {out<->0}] =: NUMBER", Twice, sigLISTABLE},
      {"Quit[{value->0}] =: BOOLEAN", Quit, 0},
      {"UnAssign[name->TEXT] =: BOOLEAN", UnAssign, sigLISTABLE},
      {"Check[x->NUMBER] =: NUMBER", Check, sigLISTABLE},
      {"SumL[l->LIST(NUMBER)] =: NUMBER", Sum, 0},
      {"SumM[l->LIST(NUMBER)] =: NUMBER", Sum, sigLISTABLE},
      {"Nodes[] =: LIST(NODE)", Nodes, sigLISTABLE},
      {"NoNodes[l->LIST(NODE)] =: NUMBER", Length, sigLISTABLE},
      {"NullNum[] =: NUMBER", NullNum, 0},
      {"NullNode[] =: NODE", NullNode, 0},
      {"TakeNum[x->NUMBER*] =: BOOLEAN", True, 0},
      {"TakeNode[x->NODE*] =: BOOLEAN", True, 0},
      {"Nothing[] =: NUMBER", Nothing, 0},
      {"NothingL[x->NUMBER] =: NUMBER", Nothing, sigLISTABLE},
      {"Fail[] =: NUMBER", Fail, 0},
      {"Game[n->INTEGER] =: NFG", Game, 0},
      {"Same[a->NFG, b->NFG] =: BOOLEAN", True, sigLISTABLE | sigSAMEGAME},
      {"Kind[x->INTEGER, y->INTEGER] =: TEXT", KindInt, sigLISTABLE},
      {"Kind[x->NUMBER, y->NUMBER] =: TEXT", KindNum, sigLISTABLE},
      {"Show[x->ANYTYPE*] =: BOOLEAN", Show, 0},
      {"Show[x->NLIST(ANYTYPE*)] =: BOOLEAN", Show, 0},
      {"Inspect[] =: BOOLEAN", RunInspect, 0},
  };
  for (const Row &r : rows) m.AddFunction(new zemFunction(r.prototype, r.handler, r.flags));

  // IsDefined in the explicit form: UNDEFINED has no prototype name.
  auto *isDefined = new zemFunction("IsDefined", 2);
  isDefined->SetFuncInfo(0, zemSignature(True, PortionSpec(porBOOLEAN), 1, nullptr, 0));
  isDefined->SetParamInfo(0, 0, zemParameter("x", PortionSpec(porANYTYPE), nullptr, false));
  isDefined->SetFuncInfo(1, zemSignature(False, PortionSpec(porBOOLEAN), 1, nullptr, 0));
  isDefined->SetParamInfo(1, 0, zemParameter("x", PortionSpec(porUNDEFINED), nullptr, false));
  m.AddFunction(isDefined);
}

}  // namespace testmachine

class TestMachineTest : public ::testing::Test {
 protected:
  TestMachineTest() : machine(gin, gout, gerr, LanguageTestBuiltins()) {
    previous = gJorvel;
    gJorvel = &machine;
    testmachine::RegisterTestFunctions(machine);
    gzemStatus.Reset();
  }
  ~TestMachineTest() override {
    testmachine::Inspect = nullptr;
    gJorvel = previous;
    gzemStatus.Reset();
  }

  Jorvel machine;
  Jorvel *previous = nullptr;
};

#endif  // TESTS_SUPPORT_TESTMACHINE_H
