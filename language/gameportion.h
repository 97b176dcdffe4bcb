#ifndef LANGUAGE_GAMEPORTION_H
#define LANGUAGE_GAMEPORTION_H

// The values that carry the game model into the language: games, their
// players, strategies, outcomes, nodes, information sets and actions
// (payload in a cell: the element or game pointer), and supports and
// mixed and behaviour solutions (payload in a counted rep that value copies
// share too).
//
// Ownership: elements belong to their game and are never deleted by a
// value; games are deleted by the game count (Portion::SetGame) when the
// last value carrying them goes; a support or solution belongs to its rep
// and goes with the last value sharing it.
//
// Game references: every value that is no reference copy counts once on
// the game its payload belongs to (normal-form kinds through
// SetGame(Nfg *), extensive-form kinds through SetGame(Efg *)), so a node
// value keeps its game alive after the game value has gone.
//
// SetValue: a reference copy passes the call to the value it stands for
// (or, once that value is gone, changes the shared payload only); a value
// moves its game reference to the new payload's game.
//
// The machine removes the variables that a game edit made wrong, but a
// value can be out of its reach while an edit runs: an element of a list
// that a listed call walks, an argument evaluated before a later one
// edits the game. So an element that edits can delete (node, information
// set, action, outcome) is checked before it is used: Value() throws
// "Deleted ... encountered" once the element is no longer in its game, and
// such a value prints and copies without reading the element.

#include <memory>

#include "language/portion.h"

class Nfg;
class NFPlayer;
class Strategy;
class NFOutcome;
class NFSupport;
class MixedSolution;
class BehavSolution;
class EFSupport;
class EFBasis;
class FullEfg;
class EFPlayer;
class Infoset;
class Node;
class Action;
class EFOutcome;

// ---------------------------------------------------------------- cells

// An element as its values share it: the address, the game it was made
// in (null for the kinds that are never deleted while their game lives),
// and the game's revision at which the element was last seen in the game.
template <class T>
struct gElementRef {
  T *element;
  void *game;
  int seen;
};

// The common part of the element and game values; the traits of T (in the
// implementation) give the type bit, the texts and the game.
template <class Derived, class T>
class gElementPortion : public gCellPortion<gElementRef<T>> {
 public:
  // The element; throws zemRuntimeError when it has been deleted.
  T *Value() const;
  // The address as held, never read through: for comparisons and for the
  // machine's walks, which must not fail on a deleted element.
  T *Address() const { return this->cell->value.element; }
  // Whether the element is still part of its game (always, for the kinds
  // that are never deleted).
  bool Exists() const;
  void SetValue(T *x);

  PortionSpec Spec() const override;
  void Output(gOutput &out) const override;
  gText OutputString() const override;
  Portion *ValCopy() const override;
  Portion *RefCopy() const override;

 protected:
  // A new cell holding x; takes x's game reference.
  explicit gElementPortion(T *x);
  // A new cell holding ref, which may name a deleted element: the game
  // reference is taken from ref's game, not from the element.
  explicit gElementPortion(const gElementRef<T> &ref);
  gElementPortion(const gElementPortion &source, bool reference)
      : gCellPortion<gElementRef<T>>(source, reference) {}
};

#define ZEM_ELEMENT_PORTION(Name, T)                                                   \
  class Name : public gElementPortion<Name, T>, public gPooled<Name> {                 \
   public:                                                                             \
    explicit Name(T *x) : gElementPortion<Name, T>(x) {}                               \
    explicit Name(const gElementRef<T> &ref) : gElementPortion<Name, T>(ref) {}        \
    Name(const Name &source, bool reference) : gElementPortion<Name, T>(source, reference) {} \
  }

// (EFOutcome) address "name" and a line break; OutputString "(EFOutcome)".
ZEM_ELEMENT_PORTION(EfOutcomePortion, EFOutcome);
// (NfPlayer) address "name".
ZEM_ELEMENT_PORTION(NfPlayerPortion, NFPlayer);
// (Strategy) address "name".
ZEM_ELEMENT_PORTION(StrategyPortion, Strategy);
// (NFOutcome) address "name"; OutputString "(Outcome)".
ZEM_ELEMENT_PORTION(NfOutcomePortion, NFOutcome);
// (EfPlayer) address "name".
ZEM_ELEMENT_PORTION(EfPlayerPortion, EFPlayer);
// (Infoset) address "name".
ZEM_ELEMENT_PORTION(InfosetPortion, Infoset);
// (Node) address "name".
ZEM_ELEMENT_PORTION(NodePortion, Node);
// (Action) address "name".
ZEM_ELEMENT_PORTION(ActionPortion, Action);
// (Nfg) "title".
ZEM_ELEMENT_PORTION(NfgPortion, Nfg);
// (Efg) "title".
ZEM_ELEMENT_PORTION(EfgPortion, FullEfg);

#undef ZEM_ELEMENT_PORTION

// ---------------------------------------------------------------- reps

// The common part of the support and solution values: the payload lives in
// a rep shared by value copies and reference copies alike.
template <class Derived, class T>
class gRepPortion : public Portion {
 public:
  ~gRepPortion() override;

  // The payload; a support or behaviour profile of an extensive form
  // whose tree, sets or actions have changed since it was made throws
  // zemRuntimeError, for it may name what the change deleted.
  T &Value() const;
  // The payload as held, unchecked: for the machine's walks.
  T &Payload() const { return *rep->payload; }
  // Whether the payload still fits its game (always, for the kinds that
  // no edit can outdate).
  bool Current() const;
  // Replaces the payload by x, owned from now on (see the file comment).
  void SetValue(T *x);

  PortionSpec Spec() const override;
  void Output(gOutput &out) const override;
  gText OutputString() const override;
  Portion *ValCopy() const override;
  Portion *RefCopy() const override;
  bool IsReference() const override { return isRef; }

 protected:
  // A new rep owning x; takes x's game reference.
  explicit gRepPortion(T *x);
  // Shares source's rep: a value copy takes its own game reference, a
  // reference copy is linked to source's referent.
  gRepPortion(const gRepPortion &source, bool reference);

 private:
  class Rep : public gPooled<Rep> {
   public:
    explicit Rep(T *p) : payload(p) {}
    T *payload;
    int count = 1;
    // The game's structure revision when the payload was made (for the
    // kinds it outdates).
    int structure = 0;
  };
  // A new rep owning x; no game reference yet.
  explicit gRepPortion(std::unique_ptr<T> x);
  void Release() noexcept;

  Rep *rep;
  bool isRef = false;
};

// (NfSupport) address and the support.
class NfSupportPortion : public gRepPortion<NfSupportPortion, NFSupport>,
                         public gPooled<NfSupportPortion> {
 public:
  // Owns support.
  explicit NfSupportPortion(NFSupport *support);
  // Owns a new copy of support.
  explicit NfSupportPortion(const NFSupport &support);
  NfSupportPortion(const NfSupportPortion &source, bool reference)
      : gRepPortion<NfSupportPortion, NFSupport>(source, reference) {}
};

// (EfSupport) address and the support.
class EfSupportPortion : public gRepPortion<EfSupportPortion, EFSupport>,
                         public gPooled<EfSupportPortion> {
 public:
  // Owns support.
  explicit EfSupportPortion(EFSupport *support);
  // Owns a new copy of support.
  explicit EfSupportPortion(const EFSupport &support);
  EfSupportPortion(const EfSupportPortion &source, bool reference)
      : gRepPortion<EfSupportPortion, EFSupport>(source, reference) {}
};

// (Mixed) and the profile, one "{ ... }" per player, under the solution
// names and info settings.
class MixedPortion : public gRepPortion<MixedPortion, MixedSolution>,
                     public gPooled<MixedPortion> {
 public:
  // Owns solution.
  explicit MixedPortion(MixedSolution *solution)
      : gRepPortion<MixedPortion, MixedSolution>(solution) {}
  MixedPortion(const MixedPortion &source, bool reference)
      : gRepPortion<MixedPortion, MixedSolution>(source, reference) {}
};

// (Behav) and the profile: per personal player "{ ", one "{ ... }" per
// information set, " }"; under the solution names and info settings.
class BehavPortion : public gRepPortion<BehavPortion, BehavSolution>,
                     public gPooled<BehavPortion> {
 public:
  // Owns solution.
  explicit BehavPortion(BehavSolution *solution)
      : gRepPortion<BehavPortion, BehavSolution>(solution) {}
  BehavPortion(const BehavPortion &source, bool reference)
      : gRepPortion<BehavPortion, BehavSolution>(source, reference) {}
};

// A basis as its values share it, with its game's structure revision when
// it was made: like a support, it names nodes and actions that a later
// change of the tree may delete.
struct gBasisRef {
  EFBasis *basis;
  int structure;
};

// (EfBasis) address and the basis. The basis lives in a cell shared by the
// value and its reference copies and goes with the last of them; ValCopy
// copies the basis.
class EfBasisPortion : public gCellPortion<gBasisRef>, public gPooled<EfBasisPortion> {
 public:
  // Owns basis.
  explicit EfBasisPortion(EFBasis *basis);
  EfBasisPortion(const EfBasisPortion &source, bool reference);
  ~EfBasisPortion() override;

  // The basis; throws zemRuntimeError once its game's structure has
  // changed since it was made.
  EFBasis &Value() const;
  // The basis as held, unchecked: for the machine's walks.
  EFBasis &Payload() const { return *cell->value.basis; }
  bool Current() const;
  // Replaces the basis by x, owned from now on; the old one is deleted.
  void SetValue(EFBasis *x);

  PortionSpec Spec() const override { return PortionSpec(porEFBASIS); }
  void Output(gOutput &out) const override;
  gText OutputString() const override { return "(EfBasis)"; }
  Portion *ValCopy() const override;
  Portion *RefCopy() const override { return new EfBasisPortion(*this, true); }

 private:
  // A new cell owning basis; no game reference yet.
  explicit EfBasisPortion(std::unique_ptr<EFBasis> basis);
};

#endif  // LANGUAGE_GAMEPORTION_H
