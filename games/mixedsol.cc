// Mixed solution records and their cached facts.

#include "games/mixedsol.h"

#include "games/soltolerance.h"

// Builds solution records from solver profiles, answers questions about them and keeps the answers
// until the profile or the game changes. The public constructors taking a profile delegate to the
// private one, which lays out zeros over the whole game, and then fill in the solver's entries.
// Checked queries compare revisions before they use a cached value, and edits call Invalidate
// before they change an entry, so both drop old answers in one place. IsPerfect builds on IsNash
// and turns the record back into a plain profile through the template constructor at the end.
gText NameNfgAlgType(NfgAlgType i) {
  // Indexed by enumerator value, so a new NfgAlgType needs its name at the matching position and a
  // higher bound in the range test.
  static const char *const names[] = {"User", "EnumPure", "EnumMixed", "Lcp",  "Lp",
                                      "Liap", "Simpdiv",  "PolEnum",   "Qre",  "QreAll"};
  const int k = static_cast<int>(i);
  return (k >= 0 && k <= 9) ? gText(names[k]) : gText("None");
}

MixedSolution::MixedSolution(const Nfg &n, NfgAlgType c)
    : nfg(const_cast<Nfg *>(&n)), profile(NFSupport(n)), precision(precRATIONAL), support(n),
      creator(c), epsilon(0), qreLambda(-1), qreValue(-1), revision(n.RevisionNumber()) {}

MixedSolution::MixedSolution(const MixedProfile<double> &p, NfgAlgType c)
    : MixedSolution(p.Game(), c) {
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) {
    for (int j = 1; j <= nfg->NumStrats(pl); ++j) {
      // Translates the game's strategy number j into its position k in the solver's support, 0 if
      // absent. With strategies 1 and 3 of three supported, j = 3 gives k = 2, so p(pl, 2) lands
      // in profile(pl, 3), and j = 2 stores zero.
      const int k = p.Support().StrategyNumber(nfg->Strategies(pl)[j]);
      profile(pl, j) = gNumber(k ? p(pl, k) : 0.0);
    }
  }
  precision = precDOUBLE;
  support = p.Support();
  epsilon = gNumber(kDoubleEpsilon);
}

MixedSolution::MixedSolution(const MixedProfile<gRational> &p, NfgAlgType c)
    : MixedSolution(p.Game(), c) {
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) {
    for (int j = 1; j <= nfg->NumStrats(pl); ++j) {
      const int k = p.Support().StrategyNumber(nfg->Strategies(pl)[j]);
      profile(pl, j) = k ? gNumber(p(pl, k)) : gNumber(0);
    }
  }
  // Precision and epsilon need no change here: the delegated constructor already set them for
  // exact entries.
  support = p.Support();
}

MixedSolution::MixedSolution(const MixedProfile<gNumber> &p, NfgAlgType c)
    : MixedSolution(p.Game(), c) {
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) {
    for (int j = 1; j <= nfg->NumStrats(pl); ++j) {
      const int k = p.Support().StrategyNumber(nfg->Strategies(pl)[j]);
      profile(pl, j) = k ? p(pl, k) : gNumber(0);
    }
  }
  support = p.Support();
  LevelPrecision();
  if (profile.Length() > 0 && profile[profile.First()].Precision() == precDOUBLE)
    epsilon = gNumber(kDoubleEpsilon);
  else
    epsilon = gNumber(0);
}

// The revision is copied with the facts, so a copy of an outdated record is still outdated and
// forgets them at its own first checked query.
MixedSolution::MixedSolution(const MixedSolution &s)
    : nfg(s.nfg), profile(s.profile), precision(s.precision), support(s.support),
      creator(s.creator), isNash(s.isNash), isPerfect(s.isPerfect), isProper(s.isProper),
      liapValue(s.liapValue), epsilon(s.epsilon), qreLambda(s.qreLambda), qreValue(s.qreValue),
      revision(s.revision) {}

MixedSolution::~MixedSolution() = default;

// ---------------------------------------------------------------- checked

NfgAlgType MixedSolution::Creator() const {
  CheckRevision();
  return creator;
}

const NFSupport &MixedSolution::Support() const {
  CheckRevision();
  return support;
}

const gNumber &MixedSolution::Epsilon() const {
  CheckRevision();
  return epsilon;
}

const gNumber &MixedSolution::QreLambda() const {
  CheckRevision();
  return qreLambda;
}

const gNumber &MixedSolution::QreValue() const {
  CheckRevision();
  return qreValue;
}

bool MixedSolution::IsComplete() const {
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) {
    // Starting at -1 makes sum the excess over one: 0.5 and 0.5 leave 0. With an exact epsilon of
    // 0 the entries must add up to exactly 1.
    gNumber sum(-1);
    for (int j = 1; j <= nfg->NumStrats(pl); ++j) sum += profile(pl, j);
    if (sum > epsilon || sum < -epsilon) return false;
  }
  return true;
}

gTriBool MixedSolution::IsNash() const {
  CheckRevision();
  if (!isNash.IsKnown()) {
    const gTriBool answer =
        (IsComplete() && profile.MaxRegret() <= epsilon) ? T_YES : T_NO;
    isNash.Set(answer);
    // A failed Nash test settles both refinements, replacing a T_DONTKNOW that IsProper may have
    // stored earlier. A T_YES leaves them open.
    if (answer == T_NO) {
      isPerfect.Set(T_NO);
      isProper.Set(T_NO);
    }
  }
  return isNash.Get();
}

gTriBool MixedSolution::IsPerfect() const {
  CheckRevision();
  if (!isPerfect.IsKnown()) {
    gTriBool answer;
    if (IsNash() == T_NO) {
      answer = T_NO;
    } else {
      MixedProfile<gNumber> p(*this);
      // Domination refutes perfection for any number of players, but its absence proves it only
      // for two; with three the answer stays T_DONTKNOW.
      if (p.IsDominated(false, precision, gNullOut))
        answer = T_NO;
      else
        answer = nfg->NumPlayers() == 2 ? T_YES : T_DONTKNOW;
    }
    isPerfect.Set(answer);
  }
  return isPerfect.Get();
}

gTriBool MixedSolution::IsProper() const {
  CheckRevision();
  // Reads the Nash fact without computing it, so T_NO needs an earlier IsNash call. T_YES is never
  // given.
  if (!isProper.IsKnown())
    isProper.Set(isNash.IsKnown() && isNash.Get() == T_NO ? T_NO : T_DONTKNOW);
  return isProper.Get();
}

const gNumber &MixedSolution::LiapValue() const {
  CheckRevision();
  if (!liapValue.IsKnown()) liapValue.Set(profile.LiapValue());
  return liapValue.Get();
}

// ---------------------------------------------------------------- edits

void MixedSolution::SetStrategyProb(const Strategy *s, const gNumber &v) {
  Invalidate();
  profile(s->Player()->GetNumber(), s->GetNumber()) = v;
  // Levelling also resets epsilon, so a tolerance given through SetEpsilon is lost when v's
  // precision differs from the record's.
  if (v.Precision() != precision) LevelPrecision();
}

MixedSolution &MixedSolution::operator+=(const MixedSolution &s) {
  Invalidate();
  profile += s.profile;
  if (precision == precRATIONAL && s.precision == precDOUBLE) precision = precDOUBLE;
  return *this;
}

MixedSolution &MixedSolution::operator-=(const MixedSolution &s) {
  Invalidate();
  profile -= s.profile;
  if (precision == precRATIONAL && s.precision == precDOUBLE) precision = precDOUBLE;
  return *this;
}

MixedSolution &MixedSolution::operator*=(const gNumber &x) {
  Invalidate();
  profile *= x;
  if (precision == precRATIONAL && x.Precision() == precDOUBLE) precision = precDOUBLE;
  return *this;
}

bool MixedSolution::Equals(const gArray<double> &v) const {
  gNumber tolerance(epsilon);
  ::Epsilon(tolerance, 4);
  // The bounds come from v, so its indices must exist in the profile; entries outside them are not
  // compared.
  for (int k = v.First(); k <= v.Last(); ++k)
    if (Abs(profile[k] - gNumber(v[k])) > tolerance) return false;
  return true;
}

void MixedSolution::LevelPrecision() {
  precision = precRATIONAL;
  epsilon = gNumber(0);
  // Stops at the first double, since one is enough to decide. Entries 1/2, 0.25, 1/4 stop at the
  // second, and the pass below makes them 0.5, 0.25, 0.25.
  for (int k = profile.First(); k <= profile.Last() && precision == precRATIONAL; ++k) {
    if (profile[k].Precision() == precDOUBLE) {
      precision = precDOUBLE;
      epsilon = gNumber(kDoubleEpsilon);
    }
  }
  if (precision == precDOUBLE)
    for (int k = profile.First(); k <= profile.Last(); ++k) profile[k] = gNumber(profile[k].ToDouble());
}

// Const because const queries reach it through CheckRevision, so it writes mutable members only;
// profile, precision and epsilon survive.
void MixedSolution::Invalidate() const {
  support = NFSupport(*nfg);
  creator = NfgAlg_User;
  isNash.Forget();
  isPerfect.Forget();
  isProper.Forget();
  liapValue.Forget();
  qreLambda = gNumber(-1);
  qreValue = gNumber(-1);
  // Without this, each later checked query would see a difference and forget the facts again.
  revision = nfg->RevisionNumber();
}

void MixedSolution::DumpInfo(gOutput &f) const {
  f << " Creator:" << NameNfgAlgType(Creator());
  // Asked before IsProper, so that a failed Nash test already shows there as T_NO.
  f << " IsNash:" << IsNash();
  f << " IsPerfect:" << IsPerfect();
  f << " IsProper:" << IsProper();
  f << " LiapValue:" << LiapValue();
  if (creator == NfgAlg_Qre || creator == NfgAlg_QreAll) {
    f << " QreLambda:" << QreLambda();
    f << " QreValue:" << QreValue();
  }
}

// ---------------------------------------------------------------- profile

template <class T>
MixedProfile<T>::MixedProfile(const MixedSolution &s)
  requires std::same_as<T, gNumber>
    : gPVector<T>(s.Game().NumStrats()), nfg(&s.Game()), support(s.Game()) {
  BuildIndex();
  // Reads entries through the unchecked operator, so making the profile never invalidates the
  // record.
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl)
    for (int j = 1; j <= nfg->NumStrats(pl); ++j) (*this)(pl, j) = s(nfg->Strategies(pl)[j]);
  nfg->RefreshDoublePayoffs();
}

// The template body is visible only in this source file, so other files link against this
// instantiation.
template MixedProfile<gNumber>::MixedProfile(const MixedSolution &);
