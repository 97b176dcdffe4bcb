// The form-conversion built-ins: the reduced normal form (Nfg) and the
// agent form (AgentForm) of an extensive form, and Payoff of a mixed
// profile to a player. They run no solver and use no status object.

#include "foundation/gwatch.h"
#include "games/agentform.h"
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

void RegisterNfg(Jorvel *machine) { RegisterConversion(machine, "Nfg", NfgHandler); }

// Joins the Payoff signatures of the game built-ins; the profile and the
// player must belong to one game.
void RegisterPayoff(Jorvel *machine) {
  auto *f = new zemFunction("Payoff", 1);
  SetSig(f, 0, PayoffMixed, PortionSpec(porNUMBER), 2, kListableSameGame);
  SetPar(f, 0, 0, "profile", PortionSpec(porMIXED));
  SetPar(f, 0, 1, "player", PortionSpec(porNFPLAYER));
  machine->AddFunction(f);
}
