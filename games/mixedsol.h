#ifndef GAMES_MIXEDSOL_H
#define GAMES_MIXEDSOL_H

// MixedSolution: the record of a mixed profile over a whole normal-form
// game, as the solvers return it and the language's MIXED values hold it,
// with what is known about it.
//
// Invariants:
//  - profile covers the full support of the game (0 outside the support
//    the producer worked on); after construction and LevelPrecision every
//    entry has the record's precision;
//  - epsilon is the double 10^-8 in double precision and an exact 0 in
//    rational precision (the arithmetic operators leave it as it is);
//  - the cached facts, the creator, the support and the quantal-response
//    values belong to the game revision `revision`: every checked query
//    first compares it with the game's, and on a difference (and before
//    every change of the profile) the record forgets its facts and reverts
//    to creator "User", the full support and QreLambda = QreValue = -1.
//
// A record owns its profile and support, never its game.

#include "foundation/garray.h"
#include "foundation/gnumber.h"
#include "foundation/gstream.h"
#include "foundation/rational.h"
#include "games/gfact.h"
#include "games/mixed.h"
#include "games/nfg.h"
#include "games/nfsupport.h"

// The producers of mixed solutions.
enum NfgAlgType {
  NfgAlg_User = 0,
  NfgAlg_EnumPure = 1,
  NfgAlg_EnumMixed = 2,
  NfgAlg_Lcp = 3,
  NfgAlg_Lp = 4,
  NfgAlg_Liap = 5,
  NfgAlg_Simpdiv = 6,
  NfgAlg_PolEnum = 7,
  NfgAlg_Qre = 8,
  NfgAlg_QreAll = 9
};

// "User", "EnumPure", ... "QreAll"; "None" for any other value.
gText NameNfgAlgType(NfgAlgType i);

class MixedSolution {
 public:
  // The profile's entries as doubles (0.0 outside its support); double
  // precision, epsilon 10^-8.
  explicit MixedSolution(const MixedProfile<double> &p, NfgAlgType creator = NfgAlg_User);
  // Exact entries (exact 0 outside the support); rational precision,
  // epsilon 0.
  explicit MixedSolution(const MixedProfile<gRational> &p, NfgAlgType creator = NfgAlg_User);
  // The entries as they are (exact 0 outside the support), then levelled.
  explicit MixedSolution(const MixedProfile<gNumber> &p, NfgAlgType creator = NfgAlg_User);
  MixedSolution(const MixedSolution &s);
  MixedSolution &operator=(const MixedSolution &) = delete;
  virtual ~MixedSolution();

  // ---- read without the revision check
  Nfg &Game() const { return *nfg; }
  const MixedProfile<gNumber> &Profile() const { return profile; }
  gPrecision Precision() const { return precision; }
  // The entry of s (by its player's number and its own number).
  const gNumber &operator()(const Strategy *s) const {
    return profile(s->Player()->GetNumber(), s->GetNumber());
  }
  // The expected payoff of pl when s's player plays s.
  gNumber StrategyValue(const NFPlayer *pl, const Strategy *s) const {
    return profile.Payoff(pl->GetNumber(), s);
  }

  // ---- checked against the game's revision first
  NfgAlgType Creator() const;
  const NFSupport &Support() const;
  const gNumber &Epsilon() const;
  const gNumber &QreLambda() const;
  const gNumber &QreValue() const;
  gTriBool IsNash() const;
  gTriBool IsPerfect() const;
  gTriBool IsProper() const;
  const gNumber &LiapValue() const;

  // The tolerance of the Nash test and of the entry comparisons; solvers
  // set it to the precision of their method right after construction.
  void SetEpsilon(const gNumber &e) { epsilon = e; }
  // Written by the quantal-response solvers; does not invalidate.
  void SetQre(const gNumber &lambda, const gNumber &value) {
    qreLambda = lambda;
    qreValue = value;
  }

  // ---- edits: each invalidates first
  // The entry of s becomes v; a v of another precision levels the record.
  void SetStrategyProb(const Strategy *s, const gNumber &v);
  // Entrywise sum, difference and product (gVector<gNumber>::BadDim for
  // records of different shape); a double operand makes a rational record
  // double. The epsilon is left as it is.
  MixedSolution &operator+=(const MixedSolution &s);
  MixedSolution &operator-=(const MixedSolution &s);
  MixedSolution &operator*=(const gNumber &x);

  // Same game and equal entries.
  bool operator==(const MixedSolution &s) const { return profile == s.profile; }
  bool operator!=(const MixedSolution &s) const { return !(*this == s); }
  // Whether every entry k (all players in order) is within 10^-4 of v[k]
  // for a double record, equal to it for a rational one.
  bool Equals(const gArray<double> &v) const;

  // Makes precision and entries agree: double when any entry is a double
  // (every entry then converted, epsilon 10^-8), else rational (epsilon 0).
  void LevelPrecision();
  // Forgets everything derived from the profile (see the invariants).
  void Invalidate() const;

  // " Creator:" name, " IsNash:", " IsPerfect:", " IsProper:" answers,
  // " LiapValue:" value, and for creators Qre and QreAll " QreLambda:" and
  // " QreValue:"; no line breaks.
  void DumpInfo(gOutput &f) const;

 private:
  // The full support of the game with every entry 0.
  explicit MixedSolution(const Nfg &n, NfgAlgType creator);
  void CheckRevision() const {
    if (revision != nfg->RevisionNumber()) Invalidate();
  }
  bool IsComplete() const;

  Nfg *nfg;
  MixedProfile<gNumber> profile;
  gPrecision precision;
  mutable NFSupport support;
  mutable NfgAlgType creator;
  mutable gFact<gTriBool> isNash, isPerfect, isProper;
  mutable gFact<gNumber> liapValue;
  gNumber epsilon;
  mutable gNumber qreLambda, qreValue;
  mutable int revision;
};

#endif  // GAMES_MIXEDSOL_H
