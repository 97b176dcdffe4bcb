// Behaviour solution records: construction, access, edits and
// invalidation. Their facts are in behavsolfacts.cc.

#include "games/behavsol.h"

#include <utility>

#include "games/soltolerance.h"

// Builds and maintains a record that pairs a gNumber profile over the whole game with the support,
// creator, epsilon and cached answers that go with it. The converting constructors get an unfilled
// profile from FullProfile, fill it through CopyEntries, and so hold entries even for actions
// outside the given support. The edits call Invalidate before they touch the profile, then bring
// precision and epsilon back into line with the new entries. The checked getters compare revisions
// first, so a change in the game resets the record on the next query.
gText NameEfgAlgType(EfgAlgType i) {
  // Indexed by the enumerator's value, so the order must follow EfgAlgType: EfgAlg_QreEfg is 13
  // and picks "Qre[EFG]". A new producer needs an entry here and a higher bound in the range test
  // below.
  static const char *const names[] = {
      "User",          "EnumPure[EFG]", "EnumPure[NFG]", "EnumMixed[NFG]", "Lcp[EFG]",
      "Lcp[NFG]",      "Lp[EFG]",       "Lp[NFG]",       "Liap[EFG]",      "Liap[NFG]",
      "Simpdiv[NFG]",  "PolEnum[EFG]",  "PolEnum[NFG]",  "Qre[EFG]",       "Qre[NFG]",
      "QreAll[NFG]"};
  const int k = static_cast<int>(i);
  return (k >= 0 && k <= 15) ? gText(names[k]) : gText("None");
}

std::unique_ptr<BehavProfile<gNumber>> BehavSolution::FullProfile(const EFSupport &from) {
  // A support that holds every action already is the full support: its copy
  // shares its arrays instead of making one per set.
  const EFSupport full = from.HasEveryAction() ? from : EFSupport(from.Game());
  auto profile = std::unique_ptr<BehavProfile<gNumber>>(
      new BehavProfile<gNumber>(full, BehavProfile<gNumber>::EntriesToBeWritten{}));
  profile->m_support.SetName(gText());
  return profile;
}

template <class T, class Conv>
void BehavSolution::CopyEntries(const BehavProfile<T> &p, const gNumber &zero, Conv conv) {
  const FullEfg &e = p.Game();
  const EFSupport &from = p.Support();
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *player = e.Players()[pl];
    for (int i = 1; i <= player->NumInfosets(); ++i) {
      const Infoset *s = player->GetInfoset(i);
      for (int a = 1; a <= s->NumActions(); ++a) {
        // The two profiles count actions differently: the target by action number, the source by
        // position in its support. With three actions and a support holding the first and third, k
        // is 1, 0, 2, so the target gets p's first entry, zero, and p's second entry.
        const int k = from.ActionNumber(pl, i, s->GetAction(a));
        (*profile)(pl, i, a) = k ? conv(p(pl, i, k)) : zero;
      }
    }
  }
}

BehavSolution::BehavSolution(const BehavProfile<double> &p, EfgAlgType c)
    : profile(FullProfile(p.Support())),
      precision(precDOUBLE), support(std::make_unique<EFSupport>(p.Support())), creator(c),
      epsilon(kDoubleEpsilon), qreLambda(-1), qreValue(-1), revision(p.Game().RevisionNumber()) {
  // The filler is a double zero, not an exact one, so that entries outside the support have the
  // record's precision too.
  CopyEntries(p, gNumber(0.0), [](double x) { return gNumber(x); });
}

BehavSolution::BehavSolution(const BehavProfile<gRational> &p, EfgAlgType c)
    : profile(FullProfile(p.Support())),
      precision(precRATIONAL), support(std::make_unique<EFSupport>(p.Support())), creator(c),
      epsilon(0), qreLambda(-1), qreValue(-1), revision(p.Game().RevisionNumber()) {
  CopyEntries(p, gNumber(0), [](const gRational &x) { return gNumber(x); });
}

BehavSolution::BehavSolution(const BehavProfile<gNumber> &p, EfgAlgType c)
    : profile(FullProfile(p.Support())),
      precision(precRATIONAL), support(std::make_unique<EFSupport>(p.Support())), creator(c),
      epsilon(0), qreLambda(-1), qreValue(-1), revision(p.Game().RevisionNumber()) {
  CopyEntries(p, gNumber(0), [](const gNumber &x) { return x; });
  // The entries may be mixed, and the filler zeros are exact, so the rational precision set above
  // is provisional until this scan.
  LevelPrecision();
  // After levelling, the first entry's precision stands for all of them. The length test covers a
  // profile without entries, which gets epsilon 0.
  if (profile->Length() > 0 && (*profile)[profile->First()].Precision() == precDOUBLE)
    epsilon = gNumber(kDoubleEpsilon);
  else
    epsilon = gNumber(0);
}

// The source is not checked against its game, so a copy of an outdated record keeps the old
// revision and drops its facts at its own first checked query.
BehavSolution::BehavSolution(const BehavSolution &s)
    : profile(std::make_unique<BehavProfile<gNumber>>(*s.profile)), precision(s.precision),
      support(std::make_unique<EFSupport>(*s.support)), creator(s.creator),
      isANFNash(s.isANFNash), isNash(s.isNash), isSubgamePerfect(s.isSubgamePerfect),
      isSequential(s.isSequential), epsilon(s.epsilon), qreLambda(s.qreLambda),
      qreValue(s.qreValue), liapValue(s.liapValue), nfgRegrets(s.nfgRegrets),
      revision(s.revision) {}

// Leaves s with null profile and support, so even Game() on s would dereference null.
BehavSolution::BehavSolution(BehavSolution &&s)
    : profile(std::move(s.profile)), precision(s.precision), support(std::move(s.support)),
      creator(s.creator), isANFNash(s.isANFNash), isNash(s.isNash),
      isSubgamePerfect(s.isSubgamePerfect), isSequential(s.isSequential), epsilon(s.epsilon),
      qreLambda(s.qreLambda), qreValue(s.qreValue), liapValue(s.liapValue),
      nfgRegrets(s.nfgRegrets), revision(s.revision) {}

BehavSolution &BehavSolution::operator=(const BehavSolution &s) {
  // Without this test a self-assignment would forget the facts below and then copy them from the
  // record just emptied.
  if (this == &s) return *this;
  // Everything new is made before anything is replaced.
  auto p = std::make_unique<BehavProfile<gNumber>>(*s.profile);
  auto sup = std::make_unique<EFSupport>(*s.support);
  profile = std::move(p);
  support = std::move(sup);
  precision = s.precision;
  creator = s.creator;
  isANFNash.Forget();
  isNash.Forget();
  isSubgamePerfect.Forget();
  isSequential.Forget();
  liapValue.Forget();
  nfgRegrets.Forget();
  isANFNash = s.isANFNash;
  isNash = s.isNash;
  isSubgamePerfect = s.isSubgamePerfect;
  isSequential = s.isSequential;
  liapValue = s.liapValue;
  nfgRegrets = s.nfgRegrets;
  epsilon = s.epsilon;
  qreLambda = s.qreLambda;
  qreValue = s.qreValue;
  revision = s.revision;
  return *this;
}

BehavSolution::~BehavSolution() = default;

// ---------------------------------------------------------------- access

const gNumber &BehavSolution::operator()(const Action *a) const {
  const Infoset *s = a->BelongsTo();
  return (*profile)(s->GetPlayer()->GetNumber(), s->GetNumber(), a->GetNumber());
}

// A double written through this reference into a rational record leaves precision and epsilon as
// they were until LevelPrecision runs.
gNumber &BehavSolution::operator[](const Action *a) {
  const Infoset *s = a->BelongsTo();
  return (*profile)(s->GetPlayer()->GetNumber(), s->GetNumber(), a->GetNumber());
}

// The check must come first because it can rewrite the value returned: once the game has changed,
// a record made by EfgAlg_LcpEfg answers EfgAlg_User.
EfgAlgType BehavSolution::Creator() const {
  CheckRevision();
  return creator;
}

// Invalidate assigns into the same support object, so a reference kept by a caller sees its
// contents turn into the full support. Assigning to the whole record replaces the object and ends
// the reference.
const EFSupport &BehavSolution::Support() const {
  CheckRevision();
  return *support;
}

// Unlike the other checked values, epsilon survives an invalidation.
const gNumber &BehavSolution::Epsilon() const {
  CheckRevision();
  return epsilon;
}

const gNumber &BehavSolution::QreLambda() const {
  CheckRevision();
  return qreLambda;
}

const gNumber &BehavSolution::QreValue() const {
  CheckRevision();
  return qreValue;
}

// ---------------------------------------------------------------- edits

void BehavSolution::SetActionProb(const Action *a, const gNumber &v) {
  const Infoset *s = a->BelongsTo();
  SetActionProb(s->GetPlayer()->GetNumber(), s->GetNumber(), a->GetNumber(), v);
}

void BehavSolution::SetActionProb(int pl, int iset, int act, const gNumber &v) {
  Invalidate();
  (*profile)(pl, iset, act) = v;
  // Writing the double 0.25 over the first entry of an exact (1/2, 1/2) turns the record into
  // (0.25, 0.5) and an exact-zero epsilon into 10^-8. An exact v in a double record is normally
  // converted to double instead.
  if (v.Precision() != precision) LevelPrecision();
}

void BehavSolution::SetActionProbs(const std::vector<ActionEntry> &entries) {
  if (entries.empty()) return;
  Invalidate();
  for (const ActionEntry &e : entries) {
    (*profile)(e.pl, e.iset, e.act) = e.value;
    // Levelling has to happen inside the loop. If a double is written to an entry and an exact
    // value then overwrites it, the other entries have already become double; one scan at the end
    // could find only exact entries and leave the record rational.
    if (e.value.Precision() != precision) LevelPrecision();
  }
}

BehavSolution &BehavSolution::operator+=(const BehavSolution &s) {
  Invalidate();
  *profile += *s.profile;
  // No scan is needed: the entries of s are all doubles, so each sum is one. A record that is
  // already double stays double whatever s holds.
  if (precision == precRATIONAL && s.precision == precDOUBLE) {
    precision = precDOUBLE;
    BecameDouble();
  }
  return *this;
}

BehavSolution &BehavSolution::operator-=(const BehavSolution &s) {
  Invalidate();
  *profile -= *s.profile;
  if (precision == precRATIONAL && s.precision == precDOUBLE) {
    precision = precDOUBLE;
    BecameDouble();
  }
  return *this;
}

BehavSolution &BehavSolution::operator*=(const gNumber &x) {
  Invalidate();
  *profile *= x;
  if (precision == precRATIONAL && x.Precision() == precDOUBLE) {
    precision = precDOUBLE;
    BecameDouble();
  }
  return *this;
}

bool BehavSolution::Equals(const gArray<double> &v) const {
  // The copy hands epsilon's precision to ::Epsilon, which decides between 10^-4 and an exact 0;
  // the record's own precision field is not consulted.
  gNumber tolerance(epsilon);
  ::Epsilon(tolerance, 4);
  // The bounds are those of v, so v must not reach beyond the profile's entries, and a shorter v
  // is compared only over its own length.
  for (int k = v.First(); k <= v.Last(); ++k)
    if (Abs((*profile)[k] - gNumber(v[k])) > tolerance) return false;
  return true;
}

bool BehavSolution::IsComplete() const {
  const FullEfg &e = Game();
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *player = e.Players()[pl];
    for (int i = 1; i <= player->NumInfosets(); ++i) {
      // Starting at -1 lets the total be compared with 0: 1/3 and 2/3 give 0, while a set left all
      // zeros stays at -1 and makes the profile incomplete. Only sums are tested, so 3/2 and -1/2
      // pass.
      gNumber sum(-1);
      for (int a = 1; a <= player->GetInfoset(i)->NumActions(); ++a) sum += (*profile)(pl, i, a);
      if (sum > epsilon || sum < -epsilon) return false;
    }
  }
  return true;
}

void BehavSolution::BecameDouble() {
  // The precision test keeps a double 0.0 that was set on purpose; only a rational zero is
  // replaced.
  if (epsilon.Precision() == precRATIONAL && epsilon == gNumber(0))
    epsilon = gNumber(kDoubleEpsilon);
}

void BehavSolution::LevelPrecision() {
  precision = precRATIONAL;
  BehavProfile<gNumber> &p = *profile;
  // Stops at the first double, since one is enough to convert the rest. If none is found the
  // record becomes rational, but its epsilon is left alone.
  for (int k = p.First(); k <= p.Last() && precision == precRATIONAL; ++k)
    if (p[k].Precision() == precDOUBLE) precision = precDOUBLE;
  if (precision == precDOUBLE) {
    for (int k = p.First(); k <= p.Last(); ++k) p[k] = gNumber(p[k].ToDouble());
    BecameDouble();
  }
}

// Const because the checked queries call it; it writes through the owning pointers and to mutable
// members.
void BehavSolution::Invalidate() const {
  profile->MarkStale();
  profile->RefreshChanceProbs();
  *support = EFSupport(Game());
  // IsSequential answers yes for some creators without looking at the information sets, so an old
  // creator must not outlive the profile it produced.
  creator = EfgAlg_User;
  isANFNash.Forget();
  isNash.Forget();
  isSubgamePerfect.Forget();
  isSequential.Forget();
  liapValue.Forget();
  nfgRegrets.Forget();
  qreLambda = gNumber(-1);
  qreValue = gNumber(-1);
  // Without this, each later checked query would find a difference again and throw away the facts
  // computed since.
  revision = Game().RevisionNumber();
}

// ---------------------------------------------------------------- profile

template <class T>
BehavProfile<T>::BehavProfile(const BehavSolution &s)
  requires std::same_as<T, gNumber>
    : BehavProfile(EFSupport(s.Game()), EntriesToBeWritten{}) {
  const FullEfg &e = s.Game();
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *player = e.Players()[pl];
    for (int i = 1; i <= player->NumInfosets(); ++i) {
      const Infoset *set = player->GetInfoset(i);
      // Reads through the unchecked operator, so building a profile never invalidates s. The full
      // support makes this loop write every entry, as EntriesToBeWritten demands.
      for (int a = 1; a <= set->NumActions(); ++a) (*this)(pl, i, a) = s(set->GetAction(a));
    }
  }
}

// The constructor is defined in this source file, so other sources can link to it only through
// this instantiation; gNumber is the one type its constraint admits.
template BehavProfile<gNumber>::BehavProfile(const BehavSolution &);
