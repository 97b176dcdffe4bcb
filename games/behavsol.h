#ifndef GAMES_BEHAVSOL_H
#define GAMES_BEHAVSOL_H

// BehavSolution: the record of a behaviour profile over a whole extensive
// form, as the solvers return it and the language's BEHAV values hold it,
// with what is known about it.
//
// Invariants:
//  - the record owns its profile, a BehavProfile<gNumber> over every action
//    of the game (entry (pl, iset, a) is action number a), which no other
//    record or profile shares; after construction and LevelPrecision every
//    entry has the record's precision;
//  - a record whose entries are doubles has a non-zero epsilon: turning a
//    record double gives an exact-zero epsilon the double 10^-8, and keeps
//    any other epsilon (one a solver wrote);
//  - the cached facts, the creator, the support and the quantal-response
//    values belong to the game revision `revision`: every checked query
//    first compares it with the game's, and on a difference (and before
//    every change of the profile) the record forgets its facts and reverts
//    to creator "User", the full support and QreLambda = QreValue = -1.
//
// A record owns its profile and support, never its game.

#include <vector>
#include <memory>

#include "foundation/garray.h"
#include "foundation/gnumber.h"
#include "foundation/gpvector.h"
#include "foundation/gstatus.h"
#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "games/behav.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/gfact.h"

// The producers of behaviour solutions.
enum EfgAlgType {
  EfgAlg_User = 0,
  EfgAlg_EnumPureEfg = 1,
  EfgAlg_EnumPureNfg = 2,
  EfgAlg_EnumMixedNfg = 3,
  EfgAlg_LcpEfg = 4,
  EfgAlg_LcpNfg = 5,
  EfgAlg_LpEfg = 6,
  EfgAlg_LpNfg = 7,
  EfgAlg_LiapEfg = 8,
  EfgAlg_LiapNfg = 9,
  EfgAlg_SimpdivNfg = 10,
  EfgAlg_PolEnumEfg = 11,
  EfgAlg_PolEnumNfg = 12,
  EfgAlg_QreEfg = 13,
  EfgAlg_QreNfg = 14,
  EfgAlg_QreAllNfg = 15
};

// "User", "EnumPure[EFG]", ... "QreAll[NFG]"; "None" for any other value.
gText NameEfgAlgType(EfgAlgType i);

class BehavSolution {
 public:
  // The profile's entries as doubles (0.0 outside its support); double
  // precision, epsilon 10^-8.
  explicit BehavSolution(const BehavProfile<double> &p, EfgAlgType creator = EfgAlg_User);
  // Exact entries (exact 0 outside the support); rational precision,
  // epsilon 0.
  explicit BehavSolution(const BehavProfile<gRational> &p, EfgAlgType creator = EfgAlg_User);
  // The entries as they are (exact 0 outside the support), then levelled;
  // epsilon 10^-8 when the entries are doubles, else 0.
  explicit BehavSolution(const BehavProfile<gNumber> &p, EfgAlgType creator = EfgAlg_User);
  // Copies the profile (fresh records), the support, the creator, every
  // set fact, the epsilon, the quantal-response values and the revision.
  BehavSolution(const BehavSolution &s);
  // Takes s's profile and support as they are, and copies the rest; s is
  // left only to be destroyed.
  BehavSolution(BehavSolution &&s);
  // Becomes a copy of s (of any game): nothing is shared afterwards.
  BehavSolution &operator=(const BehavSolution &s);
  virtual ~BehavSolution();

  // ---- read without the revision check
  FullEfg &Game() const { return profile->Game(); }
  const BehavProfile<gNumber> &Profile() const { return *profile; }
  gPrecision Precision() const { return precision; }
  // The entry of a (by its set's player number, its set's number and its
  // own number).
  const gNumber &operator()(const Action *a) const;
  // The entry of a in this record's profile, writable. Does not
  // invalidate: a caller writing through it answers for the facts.
  gNumber &operator[](const Action *a);

  // ---- checked against the game's revision first
  EfgAlgType Creator() const;
  const EFSupport &Support() const;
  const gNumber &Epsilon() const;
  const gNumber &QreLambda() const;
  const gNumber &QreValue() const;

  // Written by the solvers; do not invalidate.
  void SetEpsilon(const gNumber &e) { epsilon = e; }
  void SetQre(const gNumber &lambda, const gNumber &value) {
    qreLambda = lambda;
    qreValue = value;
  }
  // The record's creator, written by the subgame decomposition after it
  // has filled the record in.
  void SetCreator(EfgAlgType c) { creator = c; }

  // ---- facts (games/behavsolfacts.cc), each computed once per revision,
  // recording what it implies for the others. The extension tests poll the
  // games-level status (GameStatus()): gSignalBreak passes out, nothing is
  // cached.
  gTriBool IsNash() const;
  gTriBool IsANFNash() const;
  gTriBool IsSubgamePerfect() const;
  gTriBool IsSequential() const;
  const gNumber &LiapValue() const;
  // The regrets of the reduced pure strategies under the record's support,
  // one group per personal player (one exact 0 for a player without any).
  const gPVector<gNumber> &NfgRegrets() const;
  // The largest of NfgRegrets, at least an exact 0.
  gNumber MaxNfgRegret() const;
  // The profile's own test (BehavProfile::ExtendsToNash), after the
  // revision check.
  bool ExtendsToNash(const EFSupport &little_supp, const EFSupport &big_supp,
                     gStatus &m_status) const;
  // " Creator:" name, " IsNash:", " IsSubgamePerfect:", " IsSequential:"
  // answers, " LiapValue:" value, and for creators Qre[EFG] and Qre[NFG]
  // " QreLambda:" and " QreValue:"; no line breaks.
  void DumpInfo(gOutput &f) const;

  // ---- edits: each invalidates first
  // The entry becomes v; a v of another precision levels the record.
  void SetActionProb(const Action *a, const gNumber &v);
  void SetActionProb(int pl, int iset, int act, const gNumber &v);
  // SetActionProb(pl, iset, act, v) for each entry in turn, invalidating
  // once: between the writes only entries change, so the later writes'
  // invalidations would change nothing (and each costs a pass over the
  // game). No entries, no invalidation.
  struct ActionEntry {
    int pl, iset, act;
    gNumber value;
  };
  void SetActionProbs(const std::vector<ActionEntry> &entries);
  // Entrywise sum, difference and product (BadDim for records of different
  // shape); a double operand makes a rational record double.
  BehavSolution &operator+=(const BehavSolution &s);
  BehavSolution &operator-=(const BehavSolution &s);
  BehavSolution &operator*=(const gNumber &x);

  // Same game and equal entries.
  bool operator==(const BehavSolution &s) const { return *profile == *s.profile; }
  bool operator!=(const BehavSolution &s) const { return !(*this == s); }
  // Whether every entry k (players, sets and actions in order) is within
  // 10^-4 of v[k] for a double record, equal to it for a rational one.
  bool Equals(const gArray<double> &v) const;

  // Whether every set's entries sum to 1 within epsilon.
  bool IsComplete() const;
  // Makes precision and entries agree: double when any entry is a double
  // (every entry then converted), else rational.
  void LevelPrecision();
  // Forgets everything derived from the profile (see the invariants).
  void Invalidate() const;

 private:
  // A profile over every action of from's game, whose entries the caller
  // then writes, every one (CopyEntries does).
  static std::unique_ptr<BehavProfile<gNumber>> FullProfile(const EFSupport &from);
  // The full support of p's game; every entry set from p through p's
  // support (conv turns p's entries into gNumber), zero outside it.
  template <class T, class Conv>
  void CopyEntries(const BehavProfile<T> &p, const gNumber &zero, Conv conv);
  void CheckRevision() const {
    if (revision != Game().RevisionNumber()) Invalidate();
  }
  // After the entries turned double: an exact-zero epsilon becomes 10^-8.
  void BecameDouble();
  // The computations of IsNash and IsSubgamePerfect with their
  // implications; each leaves its fact set.
  void ComputeNash() const;
  void ComputeSubgamePerfect() const;
  void ComputeANF() const;
  gTriBool DecideWithoutPerfectRecall(bool subgames) const;
  // The largest regret of an action of the record's support (exact 0 when
  // none is positive): the regret test of an incomplete profile.
  gNumber SupportRegret() const;

  std::unique_ptr<BehavProfile<gNumber>> profile;
  gPrecision precision;
  std::unique_ptr<EFSupport> support;
  mutable EfgAlgType creator;
  mutable gFact<gTriBool> isANFNash, isNash, isSubgamePerfect, isSequential;
  gNumber epsilon;
  mutable gNumber qreLambda, qreValue;
  mutable gFact<gNumber> liapValue;
  mutable gFact<gPVector<gNumber>> nfgRegrets;
  mutable int revision;
};

#endif  // GAMES_BEHAVSOL_H
