// The profile and solution built-ins: making behaviour and mixed profiles,
// reading their probabilities, values, beliefs and regrets and the facts
// their solutions cache, setting probabilities, and the game a profile,
// support or basis belongs to.
//
// A BEHAV or MIXED value shares its solution with its copies. The queries
// read it (the checked ones first let the solution compare its revision
// with the game's); the setters never change it in place: they give the
// variable a changed copy, so values sharing the old solution keep it, and
// an error discards the copy and leaves the variable as it was.
//
// The derived quantities of a behaviour profile (realisation
// probabilities, beliefs, values, regrets) are computed on a copy of the
// solution's profile, which the solution keeps to itself.

#include <memory>

#include "gamefuncs/gamefuncsreg.h"
#include "gamefuncs/gfuncs.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efbasis.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"

namespace {

const MixedSolution &SolutionOf(Portion *p) { return Val<MixedPortion>(p); }
const BehavSolution &BehavOf(Portion *p) { return Val<BehavPortion>(p); }

Portion *Tri(gTriBool b) { return new BoolPortion(static_cast<int>(b)); }
Portion *NullNumber() { return new NullPortion(porNUMBER); }

// Whether x is above 0: exactly for an exact x, as a double otherwise.
bool IsPositive(const gNumber &x) {
  if (x.Precision() == precRATIONAL) return x.ToRational() > gRational(0);
  return x.ToDouble() > 0.0;
}

// ---------------------------------------------------------------- making and games

Portion *MakeMixed(Portion **args) {
  const MixedProfile<gNumber> centroid(Val<NfSupportPortion>(args[0]));
  return new MixedPortion(new MixedSolution(centroid));
}

Portion *MakeBehav(Portion **args) {
  auto centroid = std::make_unique<BehavProfile<gNumber>>(Val<EfSupportPortion>(args[0]));
  return new BehavPortion(new BehavSolution(*centroid));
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
    case porBEHAV:
      efg = &BehavOf(args[0]).Game();
      break;
    default:
      throw InternalError("Game");
  }
  return new EfgPortion(static_cast<FullEfg *>(const_cast<Efg *>(efg)));
}

Portion *SupportOfMixed(Portion **args) { return new NfSupportPortion(SolutionOf(args[0]).Support()); }
Portion *SupportOfBehav(Portion **args) { return new EfSupportPortion(BehavOf(args[0]).Support()); }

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

Portion *CreatorOfBehav(Portion **args) {
  return new TextPortion(NameEfgAlgType(BehavOf(args[0]).Creator()));
}

Portion *AccuracyOfBehav(Portion **args) { return new NumberPortion(BehavOf(args[0]).Epsilon()); }

bool IsQreBehav(const BehavSolution &s) {
  const EfgAlgType creator = s.Creator();
  return creator == EfgAlg_QreEfg || creator == EfgAlg_QreNfg;
}

Portion *QreLambdaOfBehav(Portion **args) {
  const BehavSolution &s = BehavOf(args[0]);
  if (!IsQreBehav(s)) return NullNumber();
  return new NumberPortion(s.QreLambda());
}

Portion *QreValueOfBehav(Portion **args) {
  const BehavSolution &s = BehavOf(args[0]);
  if (!IsQreBehav(s)) return NullNumber();
  return new NumberPortion(s.QreValue());
}

Portion *IsNashBehav(Portion **args) { return Tri(BehavOf(args[0]).IsNash()); }
Portion *IsANFNash(Portion **args) { return Tri(BehavOf(args[0]).IsANFNash()); }
Portion *IsSubgamePerfect(Portion **args) { return Tri(BehavOf(args[0]).IsSubgamePerfect()); }
Portion *IsSequential(Portion **args) { return Tri(BehavOf(args[0]).IsSequential()); }
Portion *LiapValueBehav(Portion **args) { return new NumberPortion(BehavOf(args[0]).LiapValue()); }

Portion *IsNashMixed(Portion **args) { return Tri(SolutionOf(args[0]).IsNash()); }
Portion *IsPerfectMixed(Portion **args) { return Tri(SolutionOf(args[0]).IsPerfect()); }
Portion *LiapValueMixed(Portion **args) { return new NumberPortion(SolutionOf(args[0]).LiapValue()); }

// ---------------------------------------------------------------- behaviour quantities

const Action *ActionArg(Portion *p) { return Val<ActionPortion>(p); }
const Node *NodeArg(Portion *p) { return Val<NodePortion>(p); }
const Infoset *InfosetArg(Portion *p) { return Val<InfosetPortion>(p); }

// A copy of the solution's profile, for the derived quantities.
std::unique_ptr<BehavProfile<gNumber>> DerivedOf(const BehavSolution &s) {
  return std::make_unique<BehavProfile<gNumber>>(s);
}

// Whether a personal action is in the solution's support, after the
// revision check (which may have widened the support to the whole game).
bool InSupport(const BehavSolution &s, const Action *a) {
  return s.Support().ActionNumber(a) > 0;
}

Portion *ActionProb(Portion **args) {
  const BehavSolution &s = BehavOf(args[0]);
  const Action *a = ActionArg(args[1]);
  if (a->BelongsTo()->IsChanceInfoset()) return new NumberPortion(DerivedOf(s)->ActionProb(a));
  if (!InSupport(s, a)) return new NumberPortion(gNumber(0.0));
  return new NumberPortion(s(a));
}

Portion *ActionValue(Portion **args) {
  const BehavSolution &s = BehavOf(args[0]);
  const Action *a = ActionArg(args[1]);
  if (a->BelongsTo()->IsChanceInfoset() || !InSupport(s, a)) return NullNumber();
  auto p = DerivedOf(s);
  if (!IsPositive(p->InfosetProb(a->BelongsTo()))) return NullNumber();
  return new NumberPortion(p->ActionValue(a));
}

Portion *Belief(Portion **args) {
  const Node *n = NodeArg(args[1]);
  if (!n->GetInfoset()) return NullNumber();
  return new NumberPortion(DerivedOf(BehavOf(args[0]))->Belief(n));
}

Portion *InfosetProb(Portion **args) {
  if (IsNullArg(args[1])) return NullNumber();
  return new NumberPortion(DerivedOf(BehavOf(args[0]))->InfosetProb(InfosetArg(args[1])));
}

Portion *InfosetValue(Portion **args) {
  if (IsNullArg(args[1])) return NullNumber();
  const Infoset *set = InfosetArg(args[1]);
  if (set->IsChanceInfoset()) return NullNumber();
  return new NumberPortion(DerivedOf(BehavOf(args[0]))->InfosetValue(set));
}

// The entry of the player's number in the node's value vector, which has
// one entry per personal player: the chance player's number 0 is out of
// its range.
Portion *NodeValue(Portion **args) {
  const int pl = Val<EfPlayerPortion>(args[1])->GetNumber();
  const auto p = DerivedOf(BehavOf(args[0]));
  return new NumberPortion(p->NodeValue(NodeArg(args[2]))[pl]);
}

Portion *RealizProb(Portion **args) {
  return new NumberPortion(DerivedOf(BehavOf(args[0]))->RealizProb(NodeArg(args[1])));
}

Portion *RegretBehav(Portion **args) {
  const Action *a = ActionArg(args[1]);
  if (a->BelongsTo()->IsChanceInfoset()) return NullNumber();
  return new NumberPortion(DerivedOf(BehavOf(args[0]))->Regret(a));
}

// One list per personal player of the regrets of its reduced strategies.
Portion *NfgRegrets(Portion **args) {
  const gPVector<gNumber> &r = BehavOf(args[0]).NfgRegrets();
  auto result = std::make_unique<ListPortion>();
  for (int pl = 1; pl <= r.Lengths().Length(); ++pl) {
    auto row = std::make_unique<ListPortion>();
    row->SetDataType(porNUMBER);
    for (int j = 1; j <= r.Lengths()[pl]; ++j) row->Append(new NumberPortion(r(pl, j)));
    result->Append(row.release());
  }
  return TypedList(result.release(), porNUMBER);
}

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

Portion *ReplaceBehav(Portion *profile, std::unique_ptr<BehavSolution> copy) {
  static_cast<BehavPortion *>(profile)->SetValue(copy.release());
  return profile->RefCopy();
}

Portion *SetActionProb(Portion **args) {
  auto copy = std::make_unique<BehavSolution>(BehavOf(args[0]));
  copy->SetActionProb(ActionArg(args[1]), Val<NumberPortion>(args[2]));
  return ReplaceBehav(args[0], std::move(copy));
}

// The set is found among the personal players' sets by its player's number
// and its own; a chance set is among none of them, so the players' index
// check refuses it before anything is checked or set.
Portion *SetActionProbs(Portion **args) {
  auto copy = std::make_unique<BehavSolution>(BehavOf(args[0]));
  const Infoset *set = InfosetArg(args[1]);
  const int pl = set->GetPlayer()->GetNumber();
  const int iset = set->GetNumber();
  (void)copy->Game().Players()[pl];  // personal players only: BadIndex for chance
  copy->Support();                   // the revision check
  if (!ListArg(args[2])) throw zemRuntimeError("Mismatching dimensionality");
  const ListPortion &values = *ListArg(args[2]);
  if (values.Length() != set->NumActions()) throw zemRuntimeError("Mismatching number of actions");
  for (int i = 1; i <= values.Length(); ++i) {
    const Portion *v = values[i];
    if (v->Spec() != PortionSpec(porNUMBER)) throw zemRuntimeError("Mismatching dimensionality");
    copy->SetActionProb(pl, iset, i, static_cast<const NumberPortion *>(v)->Value());
  }
  return ReplaceBehav(args[0], std::move(copy));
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
    {"Behav[support->EFSUPPORT] =: BEHAV", MakeBehav},
    {"Mixed[support->NFSUPPORT] =: MIXED", MakeMixed},
    {"Game[profile->MIXED] =: NFG", GameOfMixed},
    {"Game[profile->BEHAV] =: EFG", GameOfEfValue},
    {"Game[support->EFSUPPORT] =: EFG", GameOfEfValue},
    {"Game[basis->EFBASIS] =: EFG", GameOfEfValue},
    {"Game[support->NFSUPPORT] =: NFG", GameOfNfSupport},
    {"Support[profile->BEHAV] =: EFSUPPORT", SupportOfBehav},
    {"Support[profile->MIXED] =: NFSUPPORT", SupportOfMixed},
    {"Creator[profile->BEHAV] =: TEXT", CreatorOfBehav},
    {"Creator[profile->MIXED] =: TEXT", CreatorOfMixed},
    {"Accuracy[profile->BEHAV] =: NUMBER", AccuracyOfBehav},
    {"Accuracy[profile->MIXED] =: NUMBER", AccuracyOfMixed},
    {"QreLambda[profile->BEHAV] =: NUMBER", QreLambdaOfBehav},
    {"QreValue[profile->BEHAV] =: NUMBER", QreValueOfBehav},
    {"QreLambda[profile->MIXED] =: NUMBER", QreLambdaOfMixed},
    {"QreValue[profile->MIXED] =: NUMBER", QreValueOfMixed},
    {"IsNash[profile->BEHAV] =: BOOLEAN", IsNashBehav},
    {"IsANFNash[profile->BEHAV] =: BOOLEAN", IsANFNash},
    {"IsSubgamePerfect[profile->BEHAV] =: BOOLEAN", IsSubgamePerfect},
    {"IsSequential[profile->BEHAV] =: BOOLEAN", IsSequential},
    {"IsNash[profile->MIXED] =: BOOLEAN", IsNashMixed},
    {"IsPerfect[profile->MIXED] =: BOOLEAN", IsPerfectMixed},
    {"LiapValue[profile->BEHAV] =: NUMBER", LiapValueBehav},
    {"LiapValue[profile->MIXED] =: NUMBER", LiapValueMixed},
    {"ActionProb[profile->BEHAV, action->ACTION] =: NUMBER", ActionProb},
    {"ActionValue[profile->BEHAV, action->ACTION] =: NUMBER", ActionValue},
    {"Belief[profile->BEHAV, node->NODE] =: NUMBER", Belief},
    {"InfosetProb[profile->BEHAV, infoset->INFOSET*] =: NUMBER", InfosetProb},
    {"InfosetValue[profile->BEHAV, infoset->INFOSET*] =: NUMBER", InfosetValue},
    {"NodeValue[profile->BEHAV, player->EFPLAYER, node->NODE] =: NUMBER", NodeValue},
    {"RealizProb[profile->BEHAV, node->NODE] =: NUMBER", RealizProb},
    {"Regret[profile->BEHAV, action->ACTION] =: NUMBER", RegretBehav},
    {"NfgRegrets[profile->BEHAV] =: LIST(NUMBER)", NfgRegrets},
    {"StrategyProb[profile->MIXED, strategy->STRATEGY] =: NUMBER", StrategyProb},
    {"StrategyProbs[profile->MIXED] =: LIST(LIST(NUMBER))", StrategyProbs},
    {"StrategyValue[profile->MIXED, strategy->STRATEGY] =: NUMBER", StrategyValue},
    {"Regret[profile->MIXED, strategy->STRATEGY] =: NUMBER", RegretMixed},
    {"Regrets[profile->MIXED] =: LIST(LIST(NUMBER))", RegretsMixed},
    {"SetActionProb[profile<->BEHAV, action->ACTION, value->NUMBER] =: BEHAV", SetActionProb},
    {"SetActionProbs[profile<->BEHAV, infoset->INFOSET, value->LIST(NUMBER)] =: BEHAV",
     SetActionProbs},
    {"SetStrategyProb[profile<->MIXED, strategy->STRATEGY, value->NUMBER] =: MIXED",
     SetStrategyProb},
    {"SetStrategyProbs[profile<->MIXED, player->NFPLAYER, value->LIST(NUMBER)] =: MIXED",
     SetStrategyProbs},
    {nullptr, nullptr}};

}  // namespace

void InitSolutionFunctions(Jorvel *machine) { RegisterTable(machine, kSolutionTable); }
