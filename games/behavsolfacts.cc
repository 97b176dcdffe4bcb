// The facts of behaviour solution records: Nash, agent-form Nash, subgame
// perfect and sequential equilibrium, the Liapunov value and the regrets of
// the reduced pure strategies.
//
// Each fact is computed once per game revision and cached; a computation
// records what it implies for the other facts. A definite answer replaces a
// recorded "don't know" (gFact<gTriBool>), so the answers do not depend on
// the order in which facts are asked.

#include "games/behavsol.h"
#include "games/efgstatus.h"
#include "games/efgutil.h"
#include "games/lexicon.h"
#include "games/subperfect.h"

const gPVector<gNumber> &BehavSolution::NfgRegrets() const {
  CheckRevision();
  if (nfgRegrets.IsKnown()) return nfgRegrets.Get();
  FullEfg &e = Game();
  Lexicon lex(e);
  for (int i = 1; i <= e.NumPlayers(); ++i)
    lex.EnumerateStrategies(*support, e.Players()[i], e.RootNode(), nullptr);
  gArray<int> lengths(e.NumPlayers());
  for (int i = 1; i <= e.NumPlayers(); ++i)
    lengths[i] = lex.NumStrategies(i) > 0 ? lex.NumStrategies(i) : 1;
  gPVector<gNumber> regrets(lengths);
  regrets = gNumber(0);
  for (int i = 1; i <= e.NumPlayers(); ++i) {
    const gNumber pay = profile->Payoff(i);
    const gList<gArray<int> *> &strats = lex.Strategies(i);
    const EFPlayer *player = e.Players()[i];
    for (int j = 1; j <= strats.Length(); ++j) {
      const gArray<int> &choice = *strats[j];
      BehavProfile<gNumber> d(*this);
      for (int k = 1; k <= player->NumInfosets(); ++k) {
        for (int a = 1; a <= player->GetInfoset(k)->NumActions(); ++a) d(i, k, a) = gNumber(0);
        if (choice[k] > 0) d(i, k, choice[k]) = gNumber(1);
      }
      const gNumber v = d.Payoff(i);
      regrets(i, j) = v < pay ? pay - pay : v - pay;
    }
  }
  nfgRegrets.Set(regrets);
  return nfgRegrets.Get();
}

// In an incomplete profile the information sets left undefined hold zeros,
// so an action whose play runs through them is valued as if that play paid
// nothing: its regret says nothing. Deviations to actions outside the
// support are the extension tests' business, which complete those sets; the
// regrets that count are those of the support's own actions.
gNumber BehavSolution::SupportRegret() const {
  const FullEfg &e = Game();
  gNumber best(0);
  for (int pl = 1; pl <= e.NumPlayers(); ++pl)
    for (int j = 1; j <= e.Players()[pl]->NumInfosets(); ++j) {
      const gArray<Action *> &acts = support->Actions(pl, j);
      for (int k = acts.First(); k <= acts.Last(); ++k) {
        const gNumber &r = profile->Regret(acts[k]);
        if (r > best) best = r;
      }
    }
  return best;
}

gNumber BehavSolution::MaxNfgRegret() const {
  const gPVector<gNumber> &r = NfgRegrets();
  gNumber best(0);
  for (int k = r.First(); k <= r.Last(); ++k)
    if (r[k] >= best) best = r[k];
  return best;
}

void BehavSolution::ComputeNash() const {
  const FullEfg &e = Game();
  const bool subgames = HasSubgames(e);
  if (subgames && !isSubgamePerfect.IsKnown()) ComputeSubgamePerfect();
  if (isNash.IsKnown()) return;
  gTriBool answer;
  if (IsComplete())
    answer = MaxNfgRegret() <= epsilon ? T_YES : T_NO;
  else if (IsPerfectRecall(e))
    answer = (SupportRegret() <= epsilon &&
              profile->ExtendsToNash(*support, *support, GameStatus()))
                 ? T_YES
                 : T_NO;
  else
    answer = DecideWithoutPerfectRecall(subgames);
  isNash.Set(answer);
  if (answer == T_NO) {
    isSubgamePerfect.Set(T_NO);
    isSequential.Set(T_NO);
  } else if (answer == T_YES) {
    isANFNash.Set(T_YES);
    if (!subgames) isSubgamePerfect.Set(T_YES);
  }
}

void BehavSolution::ComputeSubgamePerfect() const {
  const FullEfg &e = Game();
  const bool subgames = HasSubgames(e);
  if (!subgames && !isNash.IsKnown()) ComputeNash();
  if (isSubgamePerfect.IsKnown()) return;
  gTriBool answer = T_NO;
  if (IsComplete()) {
    BehavProfile<gNumber> p(*this);
    CheckRevision();
    SubgamePerfectChecker checker(p.Game(), p, epsilon);
    checker.Solve(p.Support());
    answer = checker.Answer();
  }
  isSubgamePerfect.Set(answer);
  if (answer != T_NO) {
    isNash.Set(T_YES);
    isANFNash.Set(T_YES);
  } else {
    isSequential.Set(T_NO);
    if (!subgames) isNash.Set(T_NO);
  }
}

gTriBool BehavSolution::IsNash() const {
  CheckRevision();
  if (!isNash.IsKnown()) ComputeNash();
  return isNash.Get();
}

gTriBool BehavSolution::IsSubgamePerfect() const {
  CheckRevision();
  if (!isSubgamePerfect.IsKnown()) ComputeSubgamePerfect();
  return isSubgamePerfect.Get();
}

// An incomplete profile of a game without perfect recall: its Nash answer
// is "don't know" unless another fact settles it. The agent-form test can
// (answer 0 implies not Nash); and without proper subgames the
// subgame-perfection answer of an incomplete profile is 0, which implies
// not Nash. Deciding both here gives the answer every order of queries
// arrives at.
gTriBool BehavSolution::DecideWithoutPerfectRecall(bool subgames) const {
  if (!isANFNash.IsKnown()) ComputeANF();
  if (isANFNash.Get() == T_NO || !subgames) return T_NO;
  return T_DONTKNOW;
}

void BehavSolution::ComputeANF() const {
  // The regret test is cheap and decides most profiles.
  const gNumber regret = IsComplete() ? profile->MaxRegret() : SupportRegret();
  const bool yes =
      regret <= epsilon && profile->ExtendsToANFNash(*support, *support, GameStatus());
  isANFNash.Set(yes ? T_YES : T_NO);
  if (!yes) {
    isNash.Set(T_NO);
    isSubgamePerfect.Set(T_NO);
    isSequential.Set(T_NO);
  }
}

gTriBool BehavSolution::IsANFNash() const {
  CheckRevision();
  if (!isANFNash.IsKnown()) ComputeANF();
  return isANFNash.Get();
}

gTriBool BehavSolution::IsSequential() const {
  CheckRevision();
  if (!isSequential.IsKnown()) {
    const gTriBool s = IsSubgamePerfect();
    if (!isSequential.IsKnown()) {
      gTriBool answer = s;
      if (s == T_YES) {
        if (creator == EfgAlg_LiapEfg || creator == EfgAlg_QreEfg) {
          answer = T_YES;
        } else {
          answer = T_YES;
          const FullEfg &e = Game();
          for (int pl = 1; pl <= e.NumPlayers() && answer == T_YES; ++pl)
            for (int j = 1; j <= e.Players()[pl]->NumInfosets(); ++j)
              if (e.Players()[pl]->GetInfoset(j)->NumMembers() > 1) {
                answer = T_DONTKNOW;
                break;
              }
        }
      }
      isSequential.Set(answer);
    }
  }
  return isSequential.Get();
}

const gNumber &BehavSolution::LiapValue() const {
  CheckRevision();
  if (!liapValue.IsKnown()) liapValue.Set(profile->LiapValue());
  return liapValue.Get();
}

bool BehavSolution::ExtendsToNash(const EFSupport &little_supp, const EFSupport &big_supp,
                                  gStatus &m_status) const {
  CheckRevision();
  return profile->ExtendsToNash(little_supp, big_supp, m_status);
}

void BehavSolution::DumpInfo(gOutput &f) const {
  f << " Creator:" << NameEfgAlgType(Creator());
  f << " IsNash:" << IsNash();
  f << " IsSubgamePerfect:" << IsSubgamePerfect();
  f << " IsSequential:" << IsSequential();
  f << " LiapValue:" << LiapValue();
  if (creator == EfgAlg_QreEfg || creator == EfgAlg_QreNfg) {
    f << " QreLambda:" << QreLambda();
    f << " QreValue:" << QreValue();
  }
}
