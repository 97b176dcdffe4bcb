// The profile and solution built-ins: making mixed profiles, reading their
// probabilities, values and regrets and the facts their solutions cache,
// setting probabilities, and the game a profile, support or basis belongs
// to.
//
// A MIXED value shares its MixedSolution with its copies. The queries read
// it (the checked ones first let the solution compare its revision with
// the game's); the setters never change it in place: they give the
// variable a changed copy, so values sharing the old solution keep it, and
// an error discards the copy and leaves the variable as it was.
//
// Behaviour profiles have no value kind yet; their rows join the table
// when they do.

#include <memory>

#include "gamefuncs/gfuncs.h"
#include "games/efbasis.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "language/builtinreg.h"

namespace {

const MixedSolution &SolutionOf(Portion *p) { return Val<MixedPortion>(p); }

Portion *Tri(gTriBool b) { return new BoolPortion(static_cast<int>(b)); }

// ---------------------------------------------------------------- making and games

Portion *MakeMixed(Portion **args) {
  const MixedProfile<gNumber> centroid(Val<NfSupportPortion>(args[0]));
  return new MixedPortion(new MixedSolution(centroid));
}

Portion *GameOfMixed(Portion **args) { return new NfgPortion(&SolutionOf(args[0]).Game()); }

Portion *GameOfNfSupport(Portion **args) {
  return new NfgPortion(&Val<NfSupportPortion>(args[0]).Game());
}

// The one extensive-form game class is FullEfg; supports and bases read
// their game through the Efg interface.
Portion *GameOfEfValue(Portion **args) {
  const Efg *efg;
  switch (args[0]->Spec().Type) {
    case porEFSUPPORT:
      efg = &Val<EfSupportPortion>(args[0]).Game();
      break;
    case porEFBASIS:
      efg = &Val<EfBasisPortion>(args[0]).Game();
      break;
    default:
      throw InternalError("Game");
  }
  return new EfgPortion(static_cast<FullEfg *>(const_cast<Efg *>(efg)));
}

Portion *SupportOfMixed(Portion **args) { return new NfSupportPortion(SolutionOf(args[0]).Support()); }

// ---------------------------------------------------------------- solution data

Portion *CreatorOfMixed(Portion **args) {
  return new TextPortion(NameNfgAlgType(SolutionOf(args[0]).Creator()));
}

Portion *AccuracyOfMixed(Portion **args) { return new NumberPortion(SolutionOf(args[0]).Epsilon()); }

bool IsQreMixed(const MixedSolution &s) {
  const NfgAlgType creator = s.Creator();
  return creator == NfgAlg_Qre || creator == NfgAlg_QreAll;
}

Portion *QreLambdaOfMixed(Portion **args) {
  const MixedSolution &s = SolutionOf(args[0]);
  if (!IsQreMixed(s)) return new NullPortion(porNUMBER);
  return new NumberPortion(s.QreLambda());
}

Portion *QreValueOfMixed(Portion **args) {
  const MixedSolution &s = SolutionOf(args[0]);
  if (!IsQreMixed(s)) return new NullPortion(porNUMBER);
  return new NumberPortion(s.QreValue());
}

Portion *IsNashMixed(Portion **args) { return Tri(SolutionOf(args[0]).IsNash()); }
Portion *IsPerfectMixed(Portion **args) { return Tri(SolutionOf(args[0]).IsPerfect()); }
Portion *LiapValueMixed(Portion **args) { return new NumberPortion(SolutionOf(args[0]).LiapValue()); }

// ---------------------------------------------------------------- mixed quantities

Portion *StrategyProb(Portion **args) {
  return new NumberPortion(SolutionOf(args[0])(Val<StrategyPortion>(args[1])));
}

// One list per player of the entries of all the player's strategies.
Portion *StrategyProbs(Portion **args) {
  const MixedSolution &s = SolutionOf(args[0]);
  const Nfg &nfg = s.Game();
  auto result = std::make_unique<ListPortion>();
  for (int pl = 1; pl <= nfg.NumPlayers(); ++pl) {
    auto row = std::make_unique<ListPortion>();
    row->SetDataType(porNUMBER);
    for (int j = 1; j <= nfg.NumStrats(pl); ++j)
      row->Append(new NumberPortion(s(nfg.Strategies(pl)[j])));
    result->Append(row.release());
  }
  return TypedList(result.release(), porNUMBER);
}

Portion *StrategyValue(Portion **args) {
  const Strategy *st = Val<StrategyPortion>(args[1]);
  return new NumberPortion(SolutionOf(args[0]).StrategyValue(st->Player(), st));
}

// The regrets of every strategy of the game, shaped like the game.
gPVector<gNumber> RegretsOf(const MixedSolution &s) {
  const MixedProfile<gNumber> profile(s);
  gPVector<gNumber> r(s.Game().NumStrats());
  profile.Regret(r);
  return r;
}

Portion *RegretMixed(Portion **args) {
  const Strategy *st = Val<StrategyPortion>(args[1]);
  const gPVector<gNumber> r = RegretsOf(SolutionOf(args[0]));
  return new NumberPortion(r(st->Player()->GetNumber(), st->GetNumber()));
}

Portion *RegretsMixed(Portion **args) {
  const MixedSolution &s = SolutionOf(args[0]);
  const gPVector<gNumber> r = RegretsOf(s);
  auto result = std::make_unique<ListPortion>();
  for (int pl = 1; pl <= s.Game().NumPlayers(); ++pl) {
    auto row = std::make_unique<ListPortion>();
    row->SetDataType(porNUMBER);
    for (int j = 1; j <= s.Game().NumStrats(pl); ++j) row->Append(new NumberPortion(r(pl, j)));
    result->Append(row.release());
  }
  return TypedList(result.release(), porNUMBER);
}

// ---------------------------------------------------------------- setters

// The variable's solution becomes copy; the result stands for the
// variable.
Portion *ReplaceMixed(Portion *profile, std::unique_ptr<MixedSolution> copy) {
  static_cast<MixedPortion *>(profile)->SetValue(copy.release());
  return profile->RefCopy();
}

Portion *SetStrategyProb(Portion **args) {
  auto copy = std::make_unique<MixedSolution>(SolutionOf(args[0]));
  copy->SetStrategyProb(Val<StrategyPortion>(args[1]), Val<NumberPortion>(args[2]));
  return ReplaceMixed(args[0], std::move(copy));
}

Portion *SetStrategyProbs(Portion **args) {
  auto copy = std::make_unique<MixedSolution>(SolutionOf(args[0]));
  const NFPlayer *player = Val<NfPlayerPortion>(args[1]);
  if (!ListArg(args[2])) throw zemRuntimeError("Mismatching dimensionality");
  const ListPortion &values = *ListArg(args[2]);
  if (values.Length() != player->NumStrats())
    throw zemRuntimeError("Mismatching number of strategies");
  for (int i = 1; i <= values.Length(); ++i) {
    const Portion *v = values[i];
    if (v->Spec().Depth > 0) throw zemRuntimeError("Mismatching dimensionality");
    if (v->Spec() != PortionSpec(porNUMBER)) throw zemRuntimeError("Mismatching dimensionality");
    copy->SetStrategyProb(player->Strategies()[i], static_cast<const NumberPortion *>(v)->Value());
  }
  return ReplaceMixed(args[0], std::move(copy));
}

const gfTableRow kSolutionTable[] = {
    {"Mixed[support->NFSUPPORT] =: MIXED", MakeMixed},
    {"Game[profile->MIXED] =: NFG", GameOfMixed},
    {"Game[support->EFSUPPORT] =: EFG", GameOfEfValue},
    {"Game[basis->EFBASIS] =: EFG", GameOfEfValue},
    {"Game[support->NFSUPPORT] =: NFG", GameOfNfSupport},
    {"Support[profile->MIXED] =: NFSUPPORT", SupportOfMixed},
    {"Creator[profile->MIXED] =: TEXT", CreatorOfMixed},
    {"Accuracy[profile->MIXED] =: NUMBER", AccuracyOfMixed},
    {"QreLambda[profile->MIXED] =: NUMBER", QreLambdaOfMixed},
    {"QreValue[profile->MIXED] =: NUMBER", QreValueOfMixed},
    {"IsNash[profile->MIXED] =: BOOLEAN", IsNashMixed},
    {"IsPerfect[profile->MIXED] =: BOOLEAN", IsPerfectMixed},
    {"LiapValue[profile->MIXED] =: NUMBER", LiapValueMixed},
    {"StrategyProb[profile->MIXED, strategy->STRATEGY] =: NUMBER", StrategyProb},
    {"StrategyProbs[profile->MIXED] =: LIST(LIST(NUMBER))", StrategyProbs},
    {"StrategyValue[profile->MIXED, strategy->STRATEGY] =: NUMBER", StrategyValue},
    {"Regret[profile->MIXED, strategy->STRATEGY] =: NUMBER", RegretMixed},
    {"Regrets[profile->MIXED] =: LIST(LIST(NUMBER))", RegretsMixed},
    {"SetStrategyProb[profile<->MIXED, strategy->STRATEGY, value->NUMBER] =: MIXED",
     SetStrategyProb},
    {"SetStrategyProbs[profile<->MIXED, player->NFPLAYER, value->LIST(NUMBER)] =: MIXED",
     SetStrategyProbs},
    {nullptr, nullptr}};

}  // namespace

void InitSolutionFunctions(Jorvel *machine) { RegisterTable(machine, kSolutionTable); }
