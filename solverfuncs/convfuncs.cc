// The form-conversion built-ins: the reduced normal form (Nfg) and the
// agent form (AgentForm) of an extensive form, the behaviour profile of a
// mixed profile of such a form (Behav), and Payoff of a profile to a
// player. They run no solver and use no status object.

#include <memory>

#include "foundation/gwatch.h"
#include "games/agentform.h"
#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/lexicon.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "language/gameportion.h"
#include "solverfuncs/sfframe.h"
#include "solverfuncs/sfregister.h"

using namespace sf;

namespace {

FullEfg &EfgArg(Portion *p) { return *static_cast<EfgPortion *>(p)->Value(); }

// AgentForm[efg->EFG, {time<->NUMBER 0}]: the time is written before the
// result is looked at.
Portion *AgentFormHandler(Portion **a) {
  gWatch watch;
  Nfg *nfg = AgentForm(EfgArg(a[0]));
  WriteTime(a[1], watch.Elapsed());
  if (!nfg) throw zemRuntimeError("Conversion to agent form failed");
  return new NfgPortion(nfg);
}

// Nfg[efg->EFG, {time<->NUMBER 0}]: the reduced normal form over all
// actions, linked back to the game, which keeps its table of reduced
// strategies.
Portion *NfgHandler(Portion **a) {
  gWatch watch;
  EFSupport support(EfgArg(a[0]));
  Nfg *nfg = BuildReducedNfg(support);
  WriteTime(a[1], watch.Elapsed());
  if (!nfg) throw zemRuntimeError("Conversion to reduced nfg failed");
  return new NfgPortion(nfg);
}

// The behaviour creator of a solution converted from a mixed solution of
// the reduced or agent form.
EfgAlgType BehavCreator(NfgAlgType mixed) {
  switch (mixed) {
    case NfgAlg_EnumPure: return EfgAlg_EnumPureNfg;
    case NfgAlg_EnumMixed: return EfgAlg_EnumMixedNfg;
    case NfgAlg_Lcp: return EfgAlg_LcpNfg;
    case NfgAlg_Lp: return EfgAlg_LpNfg;
    case NfgAlg_Liap: return EfgAlg_LiapNfg;
    case NfgAlg_Simpdiv: return EfgAlg_SimpdivNfg;
    case NfgAlg_PolEnum: return EfgAlg_PolEnumNfg;
    case NfgAlg_Qre: return EfgAlg_QreNfg;
    case NfgAlg_QreAll: return EfgAlg_QreAllNfg;
    default: return EfgAlg_User;
  }
}

// Behav[mixed->MIXED]: the behaviour profile of the extensive form the
// normal form was made from (copied action by action from an agent form,
// realisation-equivalent through the table of reduced strategies
// otherwise), with the mixed solution's creator mapped and its accuracy.
// Reading the creator first brings the solution up to date with its game,
// so a normal form edited since gives "User".
Portion *BehavHandler(Portion **a) {
  const MixedSolution &mixed = static_cast<MixedPortion *>(a[0])->Value();
  if (!mixed.Game().AssociatedEfg()) {
    throw zemRuntimeError("The profile's normal form was not made from an extensive form");
  }
  MixedProfile<gNumber> profile(mixed);
  auto solution = std::make_unique<BehavSolution>(BehavProfile<gNumber>(profile));
  solution->SetCreator(BehavCreator(mixed.Creator()));
  solution->SetEpsilon(mixed.Epsilon());
  return new BehavPortion(solution.release());
}

// Payoff[profile->BEHAV, player->EFPLAYER]: the player's expected payoff.
Portion *PayoffBehav(Portion **a) {
  const BehavSolution &solution = static_cast<BehavPortion *>(a[0])->Value();
  const EFPlayer *player = static_cast<EfPlayerPortion *>(a[1])->Value();
  return new NumberPortion(solution.Profile().Payoff(player->GetNumber()));
}

// Payoff[profile->MIXED, player->NFPLAYER]: the player's expected payoff,
// exact or double as the profile's arithmetic makes it.
Portion *PayoffMixed(Portion **a) {
  const MixedSolution &solution = static_cast<MixedPortion *>(a[0])->Value();
  const NFPlayer *player = static_cast<NfPlayerPortion *>(a[1])->Value();
  MixedProfile<gNumber> profile(solution);
  return new NumberPortion(profile.Payoff(player->GetNumber()));
}

void RegisterConversion(Jorvel *machine, const char *name, zemHandler handler) {
  auto *f = new zemFunction(name, 1);
  SetSig(f, 0, handler, PortionSpec(porNFG), 2);
  SetPar(f, 0, 0, "efg", PortionSpec(porEFG));
  SetPar(f, 0, 1, "time", PortionSpec(porNUMBER), ExactDefault(0), true);
  machine->AddFunction(f);
}

}  // namespace

void RegisterAgentForm(Jorvel *machine) { RegisterConversion(machine, "AgentForm", AgentFormHandler); }

void RegisterBehav(Jorvel *machine) {
  auto *f = new zemFunction("Behav", 1);
  SetSig(f, 0, BehavHandler, PortionSpec(porBEHAV), 1);
  SetPar(f, 0, 0, "mixed", PortionSpec(porMIXED));
  machine->AddFunction(f);
}

void RegisterNfg(Jorvel *machine) { RegisterConversion(machine, "Nfg", NfgHandler); }

// Joins the Payoff signatures of the game built-ins; the profile and the
// player must belong to one game.
void RegisterPayoff(Jorvel *machine) {
  auto *f = new zemFunction("Payoff", 2);
  SetSig(f, 0, PayoffBehav, PortionSpec(porNUMBER), 2, kListableSameGame);
  SetPar(f, 0, 0, "profile", PortionSpec(porBEHAV));
  SetPar(f, 0, 1, "player", PortionSpec(porEFPLAYER));
  SetSig(f, 1, PayoffMixed, PortionSpec(porNUMBER), 2, kListableSameGame);
  SetPar(f, 1, 0, "profile", PortionSpec(porMIXED));
  SetPar(f, 1, 1, "player", PortionSpec(porNFPLAYER));
  machine->AddFunction(f);
}
