// The normal-form built-ins: creating, loading and saving games, their
// players, strategies and outcomes, payoffs, names, supports and the
// elimination of dominated strategies.
//
// Edits of payoffs and outcomes tell the machine, which makes the cached
// facts of the game's mixed profiles go (InvalidateGameProfile) and removes
// the variables holding a deleted outcome (UnAssignGameElement). Renames
// and comments are no edits the profiles depend on and tell nothing.
//
// Supports given as arguments are never changed, except for their name by
// SetName: every add or remove works on a copy.

#include <memory>

#include "foundation/gmisc.h"
#include "foundation/gstatus.h"
#include "foundation/gwatch.h"
#include "gamefuncs/gamefuncsreg.h"
#include "gamefuncs/gfuncs.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nashsupport.h"
#include "games/nfdom.h"
#include "games/nfg.h"
#include "games/nfgutil.h"
#include "games/nfsupport.h"
#include "language/formatvalues.h"
#include "language/portionconv.h"

namespace {

Nfg &NfgOf(Portion *p) { return *Val<NfgPortion>(p); }
NFSupport &SupportOf(Portion *p) { return Val<NfSupportPortion>(p); }

// ---------------------------------------------------------------- creation and files

// NewNfg[dim->LIST(INTEGER)] =: NFG. The dimensions are checked here, before
// anything is allocated, so that an absurd list costs nothing.
Portion *NewNfg(Portion **args) {
  const ListPortion *list = ListArg(args[0]);
  if (!list) throw zemRuntimeError("Invalid dimensions");
  const ListPortion &dims = *list;
  gArray<int> dim(dims.Length());
  for (int i = 1; i <= dims.Length(); ++i) {
    const Portion *d = dims[i];
    if (!d || d->Spec() != PortionSpec(porNUMBER)) throw zemRuntimeError("Invalid dimensions");
    dim[i] = gSaturateToInt(static_cast<const NumberPortion *>(d)->Value().ToDouble());
    if (dim[i] < 1) {
      throw zemRuntimeError("Player " + ToText(i) + " has " + ToText(dim[i]) +
                            " strategies; every player needs at least one");
    }
  }
  if (NfgCellCount(dim) < 0) {
    throw zemRuntimeError("Game too large: more than " + ToText(NfgMaxCells) +
                          " contingencies");
  }
  return new NfgPortion(new Nfg(dim));
}

// LoadNfg[file->TEXT] =: NFG. The stream goes before the value is made, so
// the file is closed on every path.
Portion *LoadNfg(Portion **args) {
  const gText file = Val<TextPortion>(args[0]);
  Nfg *nfg = nullptr;
  {
    const std::unique_ptr<gFileInput> in = OpenGameInput(file);
    if (!ReadNfgFile(*in, nfg) || !nfg) throw zemRuntimeError(file + " is not a valid .nfg file");
  }
  return new NfgPortion(nfg);
}

// SaveNfg[nfg->NFG, file->TEXT] =: NFG.
Portion *SaveNfg(Portion **args) {
  const gText file = Val<TextPortion>(args[1]);
  const std::unique_ptr<gFileOutput> out =
      OpenGameOutput(file, "Unable to open file " + file + " for output");
  NfgOf(args[0]).WriteNfgFile(*out, FormatGameDecimals());
  return args[0]->ValCopy();
}

// ---------------------------------------------------------------- queries

Portion *Players(Portion **args) {
  return TypedList(ArrayToList(NfgOf(args[0]).Players()), porNFPLAYER);
}

Portion *Outcomes(Portion **args) {
  return TypedList(ArrayToList(NfgOf(args[0]).Outcomes()), porNFOUTCOME);
}

Portion *Comment(Portion **args) { return new TextPortion(NfgOf(args[0]).Comment()); }

Portion *ConstSum(Portion **args) { return new BoolPortion(IsConstSum(NfgOf(args[0]))); }

// Strategies[player->NFPLAYER, support->NFSUPPORT] =: LIST(STRATEGY).
Portion *Strategies(Portion **args) {
  const NFPlayer *player = Val<NfPlayerPortion>(args[0]);
  return TypedList(ArrayToList(SupportOf(args[1]).Strategies(player->GetNumber())),
                   porSTRATEGY);
}

Portion *StrategyNumber(Portion **args) {
  return new NumberPortion(gNumber(SupportOf(args[1]).StrategyNumber(Val<StrategyPortion>(args[0]))));
}

Portion *PlayerOfStrategy(Portion **args) {
  if (IsNullArg(args[0])) return new NullPortion(porNFPLAYER);
  return new NfPlayerPortion(Val<StrategyPortion>(args[0])->Player());
}

Portion *Payoff(Portion **args) {
  if (IsNullArg(args[0])) return new NumberPortion(gNumber(0));
  const NFOutcome *o = Val<NfOutcomePortion>(args[0]);
  return new NumberPortion(o->Game()->Payoff(o, Val<NfPlayerPortion>(args[1])->GetNumber()));
}

// The profile check of Outcome and SetOutcome: one strategy per player, the
// strategy of player i at position i, all of the game of the first one.
// Returns the game and fills profile; "Invalid profile" otherwise.
Nfg &CheckedProfile(Portion *list, std::unique_ptr<StrategyProfile> &profile) {
  if (!ListArg(list)) throw zemRuntimeError("Invalid profile");
  const ListPortion &l = *ListArg(list);
  auto strategyAt = [&](int i) -> Strategy * {
    const Portion *e = l[i];
    if (!e || e->Spec() != PortionSpec(porSTRATEGY)) throw zemRuntimeError("Invalid profile");
    return static_cast<const StrategyPortion *>(e)->Value();
  };
  if (l.Length() == 0) throw zemRuntimeError("Invalid profile");
  Nfg &nfg = *strategyAt(1)->Player()->Game();
  if (l.Length() != nfg.NumPlayers()) throw zemRuntimeError("Invalid profile");
  profile = std::make_unique<StrategyProfile>(nfg);
  for (int pl = 1; pl <= nfg.NumPlayers(); ++pl) {
    Strategy *s = strategyAt(pl);
    if (s->Player() != nfg.Players()[pl]) throw zemRuntimeError("Invalid profile");
    profile->Set(pl, s);
  }
  return nfg;
}

Portion *OutcomeOfProfile(Portion **args) {
  std::unique_ptr<StrategyProfile> profile;
  Nfg &nfg = CheckedProfile(args[0], profile);
  NFOutcome *o = nfg.Outcome(*profile);
  if (!o) return new NullPortion(porNFOUTCOME);
  return new NfOutcomePortion(o);
}

Portion *GameOfElement(Portion **args) {
  switch (args[0]->Spec().Type) {
    case porNFPLAYER:
      return new NfgPortion(Val<NfPlayerPortion>(args[0])->Game());
    case porSTRATEGY:
      return new NfgPortion(Val<StrategyPortion>(args[0])->Player()->Game());
    case porNFOUTCOME:
      return new NfgPortion(Val<NfOutcomePortion>(args[0])->Game());
    default:
      throw InternalError("Game");
  }
}

Portion *Name(Portion **args) {
  Portion *x = args[0];
  switch (x->Spec().Type) {
    case porNULL:
      return new TextPortion("");
    case porNFG:
      return new TextPortion(NfgOf(x).GetTitle());
    case porNFPLAYER:
      return new TextPortion(Val<NfPlayerPortion>(x)->GetName());
    case porSTRATEGY:
      return new TextPortion(Val<StrategyPortion>(x)->GetName());
    case porNFOUTCOME:
      return new TextPortion(Val<NfOutcomePortion>(x)->GetName());
    case porNFSUPPORT:
      return new TextPortion(SupportOf(x).GetName());
    default:
      throw zemRuntimeError("Unknown type passed to Name[]");
  }
}

// ---------------------------------------------------------------- changes

Portion *NewOutcome(Portion **args) { return new NfOutcomePortion(NfgOf(args[0]).NewOutcome()); }

// SetOutcome[profile->LIST(STRATEGY), outcome->NFOUTCOME] =: NFOUTCOME. The
// same-game check of the machine does not look into lists, so the outcome
// is held to the profile's game here.
Portion *SetOutcome(Portion **args) {
  std::unique_ptr<StrategyProfile> profile;
  Nfg &nfg = CheckedProfile(args[0], profile);
  NFOutcome *o = Val<NfOutcomePortion>(args[1]);
  if (o->Game() != &nfg) throw SameGameError("SetOutcome", 2);
  nfg.SetOutcome(*profile, o);
  Machine().InvalidateGameProfile(&nfg, false);
  return args[1]->ValCopy();
}

Portion *SetPayoff(Portion **args) {
  NFOutcome *o = Val<NfOutcomePortion>(args[0]);
  Nfg &nfg = *o->Game();
  nfg.SetPayoff(o, Val<NfPlayerPortion>(args[1])->GetNumber(), Val<NumberPortion>(args[2]));
  Machine().InvalidateGameProfile(&nfg, false);
  return args[0]->ValCopy();
}

// DeleteOutcome[outcome->NFOUTCOME] =: BOOLEAN. The variables holding the
// outcome go while it still exists; the argument itself is the call's.
Portion *DeleteOutcome(Portion **args) {
  NFOutcome *o = Val<NfOutcomePortion>(args[0]);
  Nfg &nfg = *o->Game();
  Machine().InvalidateGameProfile(&nfg, false);
  Machine().UnAssignGameElement(&nfg, PortionSpec(porNFOUTCOME), o);
  nfg.DeleteOutcome(o);
  return new BoolPortion(true);
}

Portion *SetComment(Portion **args) {
  NfgOf(args[0]).SetComment(Val<TextPortion>(args[1]));
  return args[0]->ValCopy();
}

Portion *SetNameGame(Portion **args) {
  NfgOf(args[0]).SetTitle(Val<TextPortion>(args[1]));
  return args[0]->ValCopy();
}

Portion *SetNamePlayer(Portion **args) {
  Val<NfPlayerPortion>(args[0])->SetName(Val<TextPortion>(args[1]));
  return args[0]->ValCopy();
}

Portion *SetNameStrategy(Portion **args) {
  Val<StrategyPortion>(args[0])->SetName(Val<TextPortion>(args[1]));
  return args[0]->ValCopy();
}

Portion *SetNameOutcome(Portion **args) {
  Val<NfOutcomePortion>(args[0])->SetName(Val<TextPortion>(args[1]));
  return args[0]->ValCopy();
}

// The support object is the one every value sharing it sees; the result
// is a reference copy, which shares it too.
Portion *SetNameSupport(Portion **args) {
  SupportOf(args[0]).SetName(Val<TextPortion>(args[1]));
  return args[0]->RefCopy();
}

// ---------------------------------------------------------------- supports

Portion *FullSupport(Portion **args) { return new NfSupportPortion(new NFSupport(NfgOf(args[0]))); }

Portion *AddStrategy(Portion **args) {
  auto copy = std::make_unique<NFSupport>(SupportOf(args[0]));
  copy->AddStrategy(Val<StrategyPortion>(args[1]));
  return new NfSupportPortion(copy.release());
}

Portion *RemoveStrategy(Portion **args) {
  auto copy = std::make_unique<NFSupport>(SupportOf(args[0]));
  copy->RemoveStrategy(Val<StrategyPortion>(args[1]));
  return new NfSupportPortion(copy.release());
}

Portion *Compress(Portion **args) {
  const NFSupport &support = SupportOf(args[0]);
  return new NfgPortion(CompressNfg(support.Game(), support));
}

Portion *PossibleNashSupportsNfg(Portion **args) {
  const gList<const NFSupport> found = PossibleNashSupports(NFSupport(NfgOf(args[0])), gstatus);
  auto result = std::make_unique<ListPortion>();
  for (int i = 1; i <= found.Length(); ++i) result->Append(new NfSupportPortion(found[i]));
  return TypedList(result.release(), porNFSUPPORT);
}

// ---------------------------------------------------------------- dominance

// The arguments after the support (or profile) of the dominance built-ins.
struct DominanceOptions {
  bool strong;
  bool mixed;
  int precision;
  NumberPortion *time;
  gOutput *traceFile;
};

// UnDominated[support, strong, mixed, precision, time, traceFile,
// traceLevel] =: NFSUPPORT.
Portion *UnDominatedNfg(Portion **args) {
  gWatch watch;
  const NFSupport &support = SupportOf(args[0]);
  const bool strong = BoolArg(args[1]);
  const bool mixed = BoolArg(args[2]);
  const int precision = Val<PrecisionPortion>(args[3]);
  gOutput &trace = Val<OutputPortion>(args[5]);
  gArray<int> players(support.Game().NumPlayers());
  for (int pl = 1; pl <= players.Length(); ++pl) players[pl] = pl;
  NFSupport *result = mixed ? UnDominatedMixed(support, strong, precision, players, trace, gstatus)
                            : UnDominated(support, strong, players, trace, gstatus);
  std::unique_ptr<NFSupport> owned(result ? result : new NFSupport(support));
  static_cast<NumberPortion *>(args[4])->SetValue(gNumber(watch.Elapsed()));
  return new NfSupportPortion(owned.release());
}

// IsDominated[strategy, support, strong, mixed, precision, time, traceFile,
// traceLevel] =: BOOLEAN. Registered without the same-game flag, so the
// strategy's game is checked here. The mixed test asks about a strategy of
// the support; one outside it is tested against a copy that holds it.
Portion *IsDominatedStrategy(Portion **args) {
  gWatch watch;
  Strategy *s = Val<StrategyPortion>(args[0]);
  const NFSupport &support = SupportOf(args[1]);
  if (s->Player()->Game() != &support.Game()) throw SameGameError("IsDominated", 2);
  const bool strong = BoolArg(args[2]);
  bool answer;
  if (BoolArg(args[3])) {
    NFSupport holding(support);
    holding.AddStrategy(s);
    answer = IsDominatedMixed(holding, s, strong, Val<PrecisionPortion>(args[4]),
                              Val<OutputPortion>(args[6]));
  } else {
    answer = IsDominated(support, s, strong);
  }
  static_cast<NumberPortion *>(args[5])->SetValue(gNumber(watch.Elapsed()));
  return new BoolPortion(answer);
}

// IsDominated[profile, strong, mixed, time, traceFile, traceLevel] =:
// BOOLEAN; mixed does not change the test.
Portion *IsDominatedProfile(Portion **args) {
  const MixedSolution &solution = Val<MixedPortion>(args[0]);
  MixedProfile<gNumber> profile(solution);
  gWatch watch;
  const bool answer =
      profile.IsDominated(BoolArg(args[1]), solution.Precision(), Val<OutputPortion>(args[4]));
  static_cast<NumberPortion *>(args[3])->SetValue(gNumber(watch.Elapsed()));
  return new BoolPortion(answer);
}

const gfTableRow kNfgTable[] = {
    {"NewNfg[dim->LIST(INTEGER)] =: NFG", NewNfg},
    {"LoadNfg[file->TEXT] =: NFG", LoadNfg},
    {"SaveNfg[nfg->NFG, file->TEXT] =: NFG", SaveNfg},
    {"Players[nfg->NFG] =: LIST(NFPLAYER)", Players},
    {"Outcomes[nfg->NFG] =: LIST(NFOUTCOME)", Outcomes},
    {"Comment[nfg->NFG] =: TEXT", Comment},
    {"IsConstSum[nfg->NFG] =: BOOLEAN", ConstSum},
    {"Strategies[player->NFPLAYER, support->NFSUPPORT] =: LIST(STRATEGY)", Strategies},
    {"StrategyNumber[strategy->STRATEGY, sup->NFSUPPORT] =: NUMBER", StrategyNumber},
    {"Player[strategy->STRATEGY*] =: NFPLAYER", PlayerOfStrategy},
    {"Payoff[outcome->NFOUTCOME*, player->NFPLAYER] =: NUMBER", Payoff},
    {"Outcome[profile->LIST(STRATEGY)] =: NFOUTCOME", OutcomeOfProfile},
    {"Game[player->NFPLAYER] =: NFG", GameOfElement},
    {"Game[strategy->STRATEGY] =: NFG", GameOfElement},
    {"Game[outcome->NFOUTCOME] =: NFG", GameOfElement},
    {"Name[x->NFG*] =: TEXT", Name},
    {"Name[x->NFPLAYER*] =: TEXT", Name},
    {"Name[x->STRATEGY*] =: TEXT", Name},
    {"Name[x->NFOUTCOME*] =: TEXT", Name},
    {"Name[x->NFSUPPORT*] =: TEXT", Name},
    {"NewOutcome[nfg->NFG] =: NFOUTCOME", NewOutcome},
    {"SetOutcome[profile->LIST(STRATEGY), outcome->NFOUTCOME] =: NFOUTCOME", SetOutcome},
    {"SetPayoff[outcome->NFOUTCOME, player->NFPLAYER, payoff->NUMBER] =: NFOUTCOME", SetPayoff},
    {"DeleteOutcome[outcome->NFOUTCOME] =: BOOLEAN", DeleteOutcome},
    {"SetComment[nfg->NFG, comment->TEXT] =: NFG", SetComment},
    {"SetName[x->NFG, name->TEXT] =: NFG", SetNameGame},
    {"SetName[x->NFPLAYER, name->TEXT] =: NFPLAYER", SetNamePlayer},
    {"SetName[x->STRATEGY, name->TEXT] =: STRATEGY", SetNameStrategy},
    {"SetName[x->NFOUTCOME, name->TEXT] =: NFOUTCOME", SetNameOutcome},
    {"SetName[x->NFSUPPORT, name->TEXT] =: NFSUPPORT", SetNameSupport},
    {"Support[nfg->NFG] =: NFSUPPORT", FullSupport},
    {"AddStrategy[support->NFSUPPORT, strategy->STRATEGY] =: NFSUPPORT", AddStrategy},
    {"RemoveStrategy[support->NFSUPPORT, strategy->STRATEGY] =: NFSUPPORT", RemoveStrategy},
    {"CompressNfg[support->NFSUPPORT] =: NFG", Compress},
    {"PossibleNashSupports[nfg->NFG] =: LIST(NFSUPPORT)", PossibleNashSupportsNfg},
    {nullptr, nullptr}};

// The options shared by the dominance signatures, from parameter `first`
// on: strong, mixed, [precision,] time, traceFile, traceLevel.
void SetDominancePars(zemFunction *f, int sig, int first, bool withPrecision) {
  int j = first;
  SetPar(f, sig, j++, "strong", PortionSpec(porBOOLEAN), new BoolPortion(false));
  SetPar(f, sig, j++, "mixed", PortionSpec(porBOOLEAN), new BoolPortion(false));
  if (withPrecision) {
    SetPar(f, sig, j++, "precision", PortionSpec(porPRECISION), new PrecisionPortion(precRATIONAL));
  }
  SetPar(f, sig, j++, "time", PortionSpec(porNUMBER), new NumberPortion(gNumber(0.0)), true);
  SetPar(f, sig, j++, "traceFile", PortionSpec(porOUTPUT), new OutputPortion(&gNullOut), true);
  SetPar(f, sig, j++, "traceLevel", PortionSpec(porNUMBER), new NumberPortion(gNumber(0)));
}

}  // namespace

void InitNfgFunctions(Jorvel *machine) {
  RegisterTable(machine, kNfgTable);

  zemFunction *f = new zemFunction("UnDominated", 1);
  SetSig(f, 0, UnDominatedNfg, PortionSpec(porNFSUPPORT), 7, sigLISTABLE);
  SetPar(f, 0, 0, "support", PortionSpec(porNFSUPPORT));
  SetDominancePars(f, 0, 1, true);
  AddBuiltin(machine, f);

  f = new zemFunction("IsDominated", 2);
  SetSig(f, 0, IsDominatedStrategy, PortionSpec(porBOOLEAN), 8, sigLISTABLE);
  SetPar(f, 0, 0, "strategy", PortionSpec(porSTRATEGY));
  SetPar(f, 0, 1, "support", PortionSpec(porNFSUPPORT));
  SetDominancePars(f, 0, 2, true);
  SetSig(f, 1, IsDominatedProfile, PortionSpec(porBOOLEAN), 6, sigLISTABLE);
  SetPar(f, 1, 0, "profile", PortionSpec(porMIXED));
  SetDominancePars(f, 1, 1, false);
  AddBuiltin(machine, f);
}
