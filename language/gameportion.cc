/*
 * Implements the language values that stand for games, for elements of games, and for supports,
 * solutions and bases computed on them. Traits tables hold what differs between the kinds, and the
 * class templates below turn them into values. An element value keeps an address, checked against
 * the game's deletion revision before Value hands it out; a rep or basis value owns a payload and,
 * if it depends on an extensive form's structure, refuses it once that structure's revision has
 * moved. Values count a hold on their game through SetGame, while reference copies lean on their
 * referent and pass assignments on to it. The free functions at the end pick the value class from
 * the type bit in order to find, compare and assign such values.
 */
#include "language/gameportion.h"

#include <memory>
#include <vector>

#include "games/behavsol.h"
#include "games/efbasis.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "language/zemstatus.h"

namespace {

// What distinguishes the element and game values: the type bit, the two
// texts, and the game an element belongs to. The kinds that an edit can
// delete while their game lives also say how to find them in the game
// (Holds, which compares addresses and reads nothing through x), the
// game's revision that moves at every such deletion (Revision), and their
// name in the error of a deleted one.
template <class T>
struct ElementTraits;

// Elements that edits never delete: they exist as long as their game.
struct Lasting {
  static constexpr bool deletable = false;
};

// An element reference stores its game as a void pointer, so one struct serves both families of
// games. Only the traits know the real type; a pointer passed here must come from an extensive
// form.
FullEfg *AsFullEfg(void *game) { return static_cast<FullEfg *>(game); }

// Every information set of the game, the chance player's included.
template <class F>
bool AnyInfoset(const FullEfg &efg, F &&f) {
  for (int i = 1; i <= efg.Chance()->NumInfosets(); ++i)
    if (f(efg.Chance()->GetInfoset(i))) return true;
  // Indices run from 1, as they do throughout the game classes. Once f returns true it is not
  // called again, so f may serve as a search test.
  for (int pl = 1; pl <= efg.NumPlayers(); ++pl) {
    const EFPlayer *p = efg.Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i)
      if (f(p->GetInfoset(i))) return true;
  }
  return false;
}

// "(label) address", then, for a non-null element, a blank and the name in
// double quotes.
template <class T>
void WriteElement(gOutput &out, const char *label, const T *x) {
  out << label << static_cast<const void *>(x);
  // The address may be printed for any x, but the name is read through x, so null has to leave
  // before it.
  if (!x) return;
  out << " \"" << x->GetName() << "\"";
}

// The pattern for a deletable kind. Home and GameOf read through x, so they may be used only while
// x is known to exist; Owner, Revision and Holds work from the stored game alone and stay usable
// after x is gone. GameOf accepts null, Home does not, which is why RefTo tests for null before
// calling it.
template <>
struct ElementTraits<EFOutcome> {
  static constexpr bool deletable = true;
  static constexpr const char *label = "(EFOutcome) ";
  static void *Home(const EFOutcome *x) { return x->GetGame(); }
  static Efg *Owner(void *game) { return AsFullEfg(game); }
  static constexpr const char *kind = "outcome";
  static int Revision(void *game) { return AsFullEfg(game)->DeletionRevision(); }
  static bool Holds(void *game, const EFOutcome *x) {
    const gArray<EFOutcome *> &outcomes = AsFullEfg(game)->Outcomes();
    for (int k = 1; k <= outcomes.Length(); ++k)
      if (outcomes[k] == x) return true;
    return false;
  }
  static constexpr PortionType type = porEFOUTCOME;
  static constexpr const char *text = "(EFOutcome)";
  static Efg *GameOf(const EFOutcome *x) { return x ? x->GetGame() : nullptr; }
  static void Write(gOutput &out, const EFOutcome *x) {
    WriteElement(out, "(EFOutcome) ", x);
  }
};

// A lasting kind has no Home, Owner, Revision, Holds, kind or label, so code that names one of
// these must sit inside an if constexpr on deletable or it will not compile for this kind.
template <>
struct ElementTraits<NFPlayer> : Lasting {
  static constexpr PortionType type = porNFPLAYER;
  static constexpr const char *text = "(NfPlayer)";
  static Nfg *GameOf(const NFPlayer *x) { return x ? x->Game() : nullptr; }
  static void Write(gOutput &out, const NFPlayer *x) { WriteElement(out, "(NfPlayer) ", x); }
};

template <>
struct ElementTraits<Strategy> : Lasting {
  static constexpr PortionType type = porSTRATEGY;
  static constexpr const char *text = "(Strategy)";
  static Nfg *GameOf(const Strategy *x) { return x ? x->Player()->Game() : nullptr; }
  static void Write(gOutput &out, const Strategy *x) { WriteElement(out, "(Strategy) ", x); }
};

// The short text here is "(Outcome)", while the full output begins with "(NFOutcome) "; the two
// are separate constants, and changing one does not change the other.
template <>
struct ElementTraits<NFOutcome> {
  static constexpr bool deletable = true;
  static constexpr const char *label = "(NFOutcome) ";
  static void *Home(const NFOutcome *x) { return x->Game(); }
  static Nfg *Owner(void *game) { return static_cast<Nfg *>(game); }
  static constexpr const char *kind = "outcome";
  static int Revision(void *game) { return static_cast<Nfg *>(game)->DeletionRevision(); }
  static bool Holds(void *game, const NFOutcome *x) {
    const gBlock<NFOutcome *> &outcomes = static_cast<Nfg *>(game)->Outcomes();
    for (int k = 1; k <= outcomes.Length(); ++k)
      if (outcomes[k] == x) return true;
    return false;
  }
  static constexpr PortionType type = porNFOUTCOME;
  static constexpr const char *text = "(Outcome)";
  static Nfg *GameOf(const NFOutcome *x) { return x ? x->Game() : nullptr; }
  static void Write(gOutput &out, const NFOutcome *x) {
    WriteElement(out, "(NFOutcome) ", x);
  }
};

template <>
struct ElementTraits<EFPlayer> : Lasting {
  static constexpr PortionType type = porEFPLAYER;
  static constexpr const char *text = "(EfPlayer)";
  static Efg *GameOf(const EFPlayer *x) { return x ? x->GetGame() : nullptr; }
  static void Write(gOutput &out, const EFPlayer *x) { WriteElement(out, "(EfPlayer) ", x); }
};

// Holds must search the chance player's information sets too, since a value may stand for one of
// them; leaving them out would report such a set as deleted.
template <>
struct ElementTraits<Infoset> {
  static constexpr bool deletable = true;
  static constexpr const char *label = "(Infoset) ";
  static void *Home(const Infoset *x) { return x->GetGame(); }
  static Efg *Owner(void *game) { return AsFullEfg(game); }
  static constexpr const char *kind = "information set";
  static int Revision(void *game) { return AsFullEfg(game)->DeletionRevision(); }
  static bool Holds(void *game, const Infoset *x) {
    return AnyInfoset(*AsFullEfg(game), [x](const Infoset *s) { return s == x; });
  }
  static constexpr PortionType type = porINFOSET;
  static constexpr const char *text = "(Infoset)";
  static Efg *GameOf(const Infoset *x) { return x ? x->GetGame() : nullptr; }
  static void Write(gOutput &out, const Infoset *x) { WriteElement(out, "(Infoset) ", x); }
};

template <>
struct ElementTraits<Node> {
  static constexpr bool deletable = true;
  static constexpr const char *label = "(Node) ";
  static void *Home(const Node *x) { return x->GetGame(); }
  static Efg *Owner(void *game) { return AsFullEfg(game); }
  static constexpr const char *kind = "node";
  static int Revision(void *game) { return AsFullEfg(game)->DeletionRevision(); }
  // A walk with an explicit stack: trees can be very deep.
  static bool Holds(void *game, const Node *x) {
    // Starts at the root and reads only nodes that are still in the tree; x is just compared. A
    // miss costs a visit to the whole tree, which Exists avoids repeating by remembering the
    // revision at which it last looked.
    std::vector<const Node *> todo{AsFullEfg(game)->RootNode()};
    while (!todo.empty()) {
      const Node *n = todo.back();
      todo.pop_back();
      if (n == x) return true;
      for (int k = 1; k <= n->NumChildren(); ++k) todo.push_back(n->GetChild(k));
    }
    return false;
  }
  static constexpr PortionType type = porNODE;
  static constexpr const char *text = "(Node)";
  static Efg *GameOf(const Node *x) { return x ? x->GetGame() : nullptr; }
  static void Write(gOutput &out, const Node *x) { WriteElement(out, "(Node) ", x); }
};

// An action finds its game through its information set, so Home and GameOf need both to be alive.
template <>
struct ElementTraits<Action> {
  static constexpr bool deletable = true;
  static constexpr const char *label = "(Action) ";
  static void *Home(const Action *x) { return x->BelongsTo()->GetGame(); }
  static Efg *Owner(void *game) { return AsFullEfg(game); }
  static constexpr const char *kind = "action";
  static int Revision(void *game) { return AsFullEfg(game)->DeletionRevision(); }
  static bool Holds(void *game, const Action *x) {
    // The inner return ends the search of one information set; AnyInfoset passes a true on and
    // stops there.
    return AnyInfoset(*AsFullEfg(game), [x](const Infoset *s) {
      for (int k = 1; k <= s->NumActions(); ++k)
        if (s->GetAction(k) == x) return true;
      return false;
    });
  }
  static constexpr PortionType type = porACTION;
  static constexpr const char *text = "(Action)";
  static Efg *GameOf(const Action *x) { return x ? x->BelongsTo()->GetGame() : nullptr; }
  static void Write(gOutput &out, const Action *x) { WriteElement(out, "(Action) ", x); }
};

// A game value is treated as an element whose game is itself, so holding the value holds the game.
// A null game prints its label alone.
template <>
struct ElementTraits<Nfg> : Lasting {
  static constexpr PortionType type = porNFG;
  static constexpr const char *text = "(Nfg)";
  static Nfg *GameOf(Nfg *x) { return x; }
  static void Write(gOutput &out, const Nfg *x) {
    out << "(Nfg) ";
    if (x) out << "\"" << x->GetTitle() << "\"";
  }
};

template <>
struct ElementTraits<FullEfg> : Lasting {
  static constexpr PortionType type = porEFG;
  static constexpr const char *text = "(Efg)";
  static Efg *GameOf(FullEfg *x) { return x; }
  static void Write(gOutput &out, const FullEfg *x) {
    out << "(Efg) ";
    if (x) out << "\"" << x->GetTitle() << "\"";
  }
};

// The same for the rep values.
template <class T>
struct RepTraits;

// One entry of a solution's profile: with names on, "name=value " for a
// positive probability and nothing otherwise; with names off, "value ".
void WriteEntry(gOutput &out, const gText &name, const gNumber &v) {
  if (Portion::WriteSolutionNames) {
    // v - v is a zero computed from v itself, so the test reads v > 0. With names on, a zero entry
    // vanishes from the output; with names off it is still written, so positions keep their
    // meaning.
    if (v > v - v) out << name << "=" << v << " ";
  } else {
    out << v << " ";
  }
}

// The facts of a solution record, for the solution-info setting. A record
// type that cannot write its facts (yet) writes nothing.
template <class S>
void WriteFacts(gOutput &out, const S &solution) {
  // The requires test is settled at compile time for each record type: giving a type a DumpInfo
  // that takes the stream switches its facts on without a change here.
  if constexpr (requires { solution.DumpInfo(out); }) solution.DumpInfo(out);
}

// The rep kinds that a change of an extensive form's structure outdates
// say so, with their game's structure revision and the word for them in
// the error.
struct Undated {
  // For an undated kind StructureOf gives 0 both when the value is made and when it is checked, so
  // Current holds for as long as the value lives.
  static constexpr bool dated = false;
};

// GameOf reads through x and needs a payload, unlike the GameOf of the element kinds; only Write
// allows for null.
template <>
struct RepTraits<NFSupport> : Undated {
  static constexpr PortionType type = porNFSUPPORT;
  static constexpr const char *text = "(NfSupport)";
  static Nfg *GameOf(const NFSupport *x) { return &x->Game(); }
  static void Write(gOutput &out, const NFSupport *x) {
    out << "(NfSupport) " << static_cast<const void *>(x);
    if (x) out << " " << *x;
  }
};

template <>
struct RepTraits<EFSupport> {
  static constexpr bool dated = true;
  static constexpr const char *kind = "support";
  // The support hands out its game as the base type, but the revision belongs to FullEfg, so the
  // game of an EFSupport used here must be a FullEfg.
  static int Structure(const EFSupport &x) {
    return static_cast<const FullEfg &>(x.Game()).StructureRevision();
  }
  static constexpr PortionType type = porEFSUPPORT;
  static constexpr const char *text = "(EfSupport)";
  static Efg *GameOf(const EFSupport *x) { return const_cast<Efg *>(&x->Game()); }
  static void Write(gOutput &out, const EFSupport *x) {
    out << "(EfSupport) " << static_cast<const void *>(x);
    if (x) out << " " << *x;
  }
};

template <>
struct RepTraits<MixedSolution> : Undated {
  static constexpr PortionType type = porMIXED;
  static constexpr const char *text = "(Mixed)";
  static Nfg *GameOf(const MixedSolution *x) { return &x->Game(); }
  // One "{ ... }" per player over the strategies of the whole game; with
  // names on, "name=value " for each strategy of positive probability only.
  static void Write(gOutput &out, const MixedSolution *x) {
    out << "(Mixed) ";
    const Nfg &nfg = x->Game();
    for (int pl = 1; pl <= nfg.NumPlayers(); ++pl) {
      // Entries end in a blank, so the closing brace needs none before it. With names off, two
      // players with two strategies each give "(Mixed) { a b }{ c d }", with no blank between the
      // players.
      out << "{ ";
      const gArray<Strategy *> &strategies = nfg.Strategies(pl);
      for (int s = 1; s <= strategies.Length(); ++s)
        WriteEntry(out, strategies[s]->GetName(), (*x)(strategies[s]));
      out << "}";
    }
    if (Portion::WriteSolutionInfo) WriteFacts(out, *x);
  }
};

template <>
struct RepTraits<BehavSolution> {
  static constexpr bool dated = true;
  static constexpr const char *kind = "profile";
  static int Structure(const BehavSolution &x) { return x.Game().StructureRevision(); }
  static constexpr PortionType type = porBEHAV;
  static constexpr const char *text = "(Behav)";
  static Efg *GameOf(const BehavSolution *x) { return &x->Game(); }
  // Per personal player "{ ", one "{ ... }" per information set over all
  // its actions, then " }".
  static void Write(gOutput &out, const BehavSolution *x) {
    out << "(Behav) ";
    const FullEfg &efg = x->Game();
    for (int pl = 1; pl <= efg.NumPlayers(); ++pl) {
      const EFPlayer *player = efg.Players()[pl];
      // With names off, a player with one information set of two actions and one of a single
      // action prints "{ { a b }{ c } }". A player with no information sets prints an empty pair
      // of braces with two blanks inside.
      out << "{ ";
      for (int i = 1; i <= player->NumInfosets(); ++i) {
        const Infoset *s = player->GetInfoset(i);
        out << "{ ";
        for (int a = 1; a <= s->NumActions(); ++a) {
          const Action *action = s->GetAction(a);
          WriteEntry(out, action->GetName(), (*x)(action));
        }
        out << "}";
      }
      out << " }";
    }
    if (Portion::WriteSolutionInfo) WriteFacts(out, *x);
  }
};

}  // namespace

// ---------------------------------------------------------------- elements

namespace {

// The reference a new value of x holds: x is in its game now.
template <class T>
gElementRef<T> RefTo(T *x) {
  // Must be called only while x is in its game, because the revision taken here vouches for x
  // until the next deletion. A null or lasting element gets a null game and revision 0, which
  // Exists does not consult.
  if constexpr (ElementTraits<T>::deletable) {
    if (x) {
      void *game = ElementTraits<T>::Home(x);
      return {x, game, ElementTraits<T>::Revision(game)};
    }
  }
  return {x, nullptr, 0};
}

}  // namespace

template <class Derived, class T>
gElementPortion<Derived, T>::gElementPortion(T *x) : gCellPortion<gElementRef<T>>(RefTo(x)) {
  this->SetGame(ElementTraits<T>::GameOf(x));
}

// Takes over a reference that may be to a deleted element: the game comes from the reference, not
// from the element, and the seen mark is kept as it is. For a lasting kind no game would be set,
// so ValCopy builds those from the address instead.
template <class Derived, class T>
gElementPortion<Derived, T>::gElementPortion(const gElementRef<T> &ref)
    : gCellPortion<gElementRef<T>>(ref) {
  if constexpr (ElementTraits<T>::deletable) this->SetGame(ElementTraits<T>::Owner(ref.game));
}

template <class Derived, class T>
bool gElementPortion<Derived, T>::Exists() const {
  if constexpr (!ElementTraits<T>::deletable) {
    return true;
  } else {
    // A reference and not a copy: although the method is const, the outcome of the check is
    // written to the cell, so reference copies sharing the cell profit from it too.
    gElementRef<T> &ref = this->cell->value;
    if (!ref.element) return true;
    // A deleted element never comes back; marking it keeps a later element
    // made at the same address from passing for it.
    constexpr int deleted = -1;
    if (ref.seen == deleted) return false;
    // The search runs only after some deletion in the game. If the element was last seen at
    // revision 4 and the game is now at 6, Holds searches once; if the element is found, seen
    // becomes 6 and further calls return at the comparison. The mark -1 relies on revisions never
    // being -1.
    const int now = ElementTraits<T>::Revision(ref.game);
    if (ref.seen == now) return true;
    if (!ElementTraits<T>::Holds(ref.game, ref.element)) {
      ref.seen = deleted;
      return false;
    }
    ref.seen = now;
    return true;
  }
}

template <class Derived, class T>
T *gElementPortion<Derived, T>::Value() const {
  // A null element counts as existing, so it is returned as null and not reported as deleted;
  // callers must be ready for it.
  if constexpr (ElementTraits<T>::deletable) {
    if (!Exists()) throw zemRuntimeError(gText("Deleted ") + ElementTraits<T>::kind + " encountered");
  }
  return Address();
}

template <class Derived, class T>
void gElementPortion<Derived, T>::SetValue(T *x) {
  // A reference with a living referent leaves the work to it. The referent updates its own hold on
  // the game and the cell the two share, so nothing remains to be done here.
  if (this->IsReference()) {
    Portion *referent = this->Referent();
    if (referent != this) {
      static_cast<Derived *>(referent)->SetValue(x);
      return;
    }
    // The value it stood for is gone: the shared cell alone changes.
    this->cell->value = RefTo(x);
    return;
  }
  // The hold on the new game comes first: if its count cannot grow, the cell still has the old
  // element.
  this->SetGame(ElementTraits<T>::GameOf(x));
  this->cell->value = RefTo(x);
}

template <class Derived, class T>
PortionSpec gElementPortion<Derived, T>::Spec() const {
  return PortionSpec(ElementTraits<T>::type);
}

// A deleted element shows its address alone: its name went with it.
template <class Derived, class T>
void gElementPortion<Derived, T>::Output(gOutput &out) const {
  Portion::Output(out);
  // Asks Exists and not Value, so that printing a deleted element does not throw.
  if (Exists())
    ElementTraits<T>::Write(out, Address());
  else
    if constexpr (ElementTraits<T>::deletable)
      out << ElementTraits<T>::label << static_cast<const void *>(Address()) << " (deleted)";
}

template <class Derived, class T>
gText gElementPortion<Derived, T>::OutputString() const {
  return ElementTraits<T>::text;
}

// A copy of a deleted element is as deleted, and is made without reading it.
template <class Derived, class T>
Portion *gElementPortion<Derived, T>::ValCopy() const {
  if constexpr (ElementTraits<T>::deletable)
    return new Derived(this->cell->value);
  else
    return new Derived(Address());
}

template <class Derived, class T>
Portion *gElementPortion<Derived, T>::RefCopy() const {
  return new Derived(static_cast<const Derived &>(*this), true);
}

// The member definitions live in this source file, so each kind has to be instantiated here. A new
// element kind needs its traits above and a line in this list.
template class gElementPortion<EfOutcomePortion, EFOutcome>;
template class gElementPortion<NfPlayerPortion, NFPlayer>;
template class gElementPortion<StrategyPortion, Strategy>;
template class gElementPortion<NfOutcomePortion, NFOutcome>;
template class gElementPortion<EfPlayerPortion, EFPlayer>;
template class gElementPortion<InfosetPortion, Infoset>;
template class gElementPortion<NodePortion, Node>;
template class gElementPortion<ActionPortion, Action>;
template class gElementPortion<NfgPortion, Nfg>;
template class gElementPortion<EfgPortion, FullEfg>;

// ---------------------------------------------------------------- reps

// The payload is owned from the first moment: when the rep cannot be made,
// the payload goes; when the game's count cannot grow, the destructor
// releases the rep, and the payload with it.
namespace {

// A null payload counts as structure 0 at every time, so it never goes out of date.
template <class T>
int StructureOf(const T *x) {
  if constexpr (RepTraits<T>::dated)
    return x ? RepTraits<T>::Structure(*x) : 0;
  else
    return 0;
}

}  // namespace

template <class Derived, class T>
gRepPortion<Derived, T>::gRepPortion(std::unique_ptr<T> x) : rep(new Rep(x.get())) {
  // The payload is released only once the rep has it: if the allocation had thrown, x would still
  // own the payload and delete it.
  x.release();
  rep->structure = StructureOf(rep->payload);
}

template <class Derived, class T>
bool gRepPortion<Derived, T>::Current() const {
  // Any move of the revision outdates the payload, whether or not the change touched what it
  // describes: made at revision 3, it is refused at 4 and after.
  return rep->structure == StructureOf(rep->payload);
}

template <class Derived, class T>
T &gRepPortion<Derived, T>::Value() const {
  if constexpr (RepTraits<T>::dated) {
    if (!Current())
      throw zemRuntimeError(gText("The game has changed since this ") + RepTraits<T>::kind +
                            " was made");
  }
  return *rep->payload;
}

// The delegated constructor finishes first, and from then on the object counts as built; that is
// why an exception from SetGame runs the destructor and frees the rep.
template <class Derived, class T>
gRepPortion<Derived, T>::gRepPortion(T *x) : gRepPortion(std::unique_ptr<T>(x)) {
  SetGame(RepTraits<T>::GameOf(x));
}

template <class Derived, class T>
gRepPortion<Derived, T>::gRepPortion(const gRepPortion &source, bool reference)
    : Portion(), rep(source.rep), isRef(reference) {
  // Both kinds of copy share the rep, so even a value copy does not duplicate the payload, and a
  // change made in place through Value() shows in all holders. The kinds differ in the game: a
  // value copy takes its own hold on it, a reference is linked to its source instead.
  ++rep->count;
  if (reference)
    LinkTo(source);
  else
    SetGame(RepTraits<T>::GameOf(rep->payload));
}

template <class Derived, class T>
gRepPortion<Derived, T>::~gRepPortion() {
  Release();
}

// Leaves rep pointing at what may have been freed, so a caller must assign rep at once or be the
// destructor.
template <class Derived, class T>
void gRepPortion<Derived, T>::Release() noexcept {
  if (--rep->count > 0) return;
  delete rep->payload;
  delete rep;
}

template <class Derived, class T>
void gRepPortion<Derived, T>::SetValue(T *x) {
  // Takes ownership of x. Setting the payload already held must do nothing: a second rep for it
  // would mean two owners, and releasing the old rep could delete x itself.
  if (x == rep->payload) return;
  if (isRef) {
    Portion *referent = Referent();
    if (referent != this) {
      auto *value = static_cast<Derived *>(referent);
      // A value changes by moving to a new rep, not by altering the shared one, so this reference
      // has to follow: it joins the referent's new rep and gives up its place in the old one.
      value->SetValue(x);
      Rep *shared = value->rep;
      ++shared->count;
      Release();
      rep = shared;
      return;
    }
  }
  // The new rep is made before the old one is released, so a failed allocation leaves this value
  // as it was. Value copies that share the old rep keep the old payload.
  Rep *fresh = new Rep(x);
  fresh->structure = StructureOf(x);
  Release();
  rep = fresh;
  // A reference copy holds no game reference.
  if (!isRef) SetGame(RepTraits<T>::GameOf(x));
}

template <class Derived, class T>
PortionSpec gRepPortion<Derived, T>::Spec() const {
  return PortionSpec(RepTraits<T>::type);
}

template <class Derived, class T>
void gRepPortion<Derived, T>::Output(gOutput &out) const {
  Portion::Output(out);
  // The contents may be written only while current, since writing a profile or support walks the
  // structure of the game. Otherwise the kind and the address must do.
  if (Current())
    RepTraits<T>::Write(out, rep->payload);
  else
    out << RepTraits<T>::text << " " << static_cast<const void *>(rep->payload) << " (out of date)";
}

template <class Derived, class T>
gText gRepPortion<Derived, T>::OutputString() const {
  return RepTraits<T>::text;
}

// Works on a value that is out of date as well: the copy shares the rep with its recorded revision
// and is therefore just as outdated.
template <class Derived, class T>
Portion *gRepPortion<Derived, T>::ValCopy() const {
  return new Derived(static_cast<const Derived &>(*this), false);
}

template <class Derived, class T>
Portion *gRepPortion<Derived, T>::RefCopy() const {
  return new Derived(static_cast<const Derived &>(*this), true);
}

template class gRepPortion<NfSupportPortion, NFSupport>;
template class gRepPortion<EfSupportPortion, EFSupport>;
template class gRepPortion<MixedPortion, MixedSolution>;
template class gRepPortion<BehavPortion, BehavSolution>;

// Takes ownership of support; the overload below copies its argument and leaves the caller's
// object alone.
EfSupportPortion::EfSupportPortion(EFSupport *support)
    : gRepPortion<EfSupportPortion, EFSupport>(support) {}

EfSupportPortion::EfSupportPortion(const EFSupport &support)
    : gRepPortion<EfSupportPortion, EFSupport>(new EFSupport(support)) {}

// ---------------------------------------------------------------- basis

namespace {

Efg *GameOfBasis(const EFBasis *b) { return b ? const_cast<Efg *>(&b->Game()) : nullptr; }

int StructureOfBasis(const EFBasis *b) {
  return b ? static_cast<const FullEfg &>(b->Game()).StructureRevision() : 0;
}

}  // namespace

// As for the reps: the basis is owned from the first moment, and a game
// count that cannot grow leaves through the destructor, which deletes it.
EfBasisPortion::EfBasisPortion(std::unique_ptr<EFBasis> basis)
    : gCellPortion<gBasisRef>(gBasisRef{basis.get(), StructureOfBasis(basis.get())}) {
  // By now the cell holds the pointer; had building the base thrown, the unique_ptr would still
  // have deleted the basis.
  basis.release();
}

EfBasisPortion::EfBasisPortion(EFBasis *basis) : EfBasisPortion(std::unique_ptr<EFBasis>(basis)) {
  SetGame(GameOfBasis(basis));
}

// Shares the source's cell, and so its basis. ValCopy does not come this way: a value copy of a
// basis gets a basis of its own, unlike the reps, whose value copies share the payload.
EfBasisPortion::EfBasisPortion(const EfBasisPortion &source, bool reference)
    : gCellPortion<gBasisRef>(source, reference) {}

EfBasisPortion::~EfBasisPortion() {
  // The cell itself goes in the base destructor, after the last holder.
  if (cell->count == 1) {
    delete cell->value.basis;
    cell->value.basis = nullptr;
  }
}

bool EfBasisPortion::Current() const {
  return cell->value.structure == StructureOfBasis(cell->value.basis);
}

EFBasis &EfBasisPortion::Value() const {
  if (!Current()) throw zemRuntimeError("The game has changed since this basis was made");
  return *cell->value.basis;
}

void EfBasisPortion::SetValue(EFBasis *x) {
  // Takes ownership of x. Without this test, setting the basis already held would delete it and
  // then store the dangling pointer.
  if (x == cell->value.basis) return;
  if (IsReference()) {
    Portion *referent = Referent();
    if (referent != this) {
      static_cast<EfBasisPortion *>(referent)->SetValue(x);
      return;
    }
  }
  // The basis is replaced inside the shared cell, so reference copies see the new one at once. The
  // revision is taken anew, which makes an outdated value current again.
  delete cell->value.basis;
  cell->value = gBasisRef{x, StructureOfBasis(x)};
  if (!IsReference()) SetGame(GameOfBasis(x));
}

void EfBasisPortion::Output(gOutput &out) const {
  Portion::Output(out);
  EFBasis *basis = cell->value.basis;
  out << "(EfBasis) " << static_cast<const void *>(basis);
  // The address is printed in either case, but the basis is read only while it is current; a null
  // basis counts as current and prints nothing more.
  if (!Current())
    out << " (out of date)";
  else if (basis)
    out << " " << *basis;
}

// A basis that is out of date is not copied: its copy would read what the
// change deleted.
Portion *EfBasisPortion::ValCopy() const {
  // A null basis gives a null copy and must not reach Value(), which would dereference it. For an
  // outdated basis Value() throws before anything is copied.
  EFBasis *basis = cell->value.basis;
  return new EfBasisPortion(basis ? new EFBasis(Value()) : nullptr);
}

NfSupportPortion::NfSupportPortion(NFSupport *support)
    : gRepPortion<NfSupportPortion, NFSupport>(support) {}

NfSupportPortion::NfSupportPortion(const NFSupport &support)
    : gRepPortion<NfSupportPortion, NFSupport>(new NFSupport(support)) {}

// ---------------------------------------------------------------- hooks

const void *zemGameElementOf(const Portion &value) {
  const PortionSpec s = value.Spec();
  // A list can carry the type of its elements, but it is not one of the classes cast to below.
  if (s.Depth != 0) return nullptr;
  switch (s.Type) {
    case porEFPLAYER:
      // Address and Payload, unlike Value, do not check whether the element still exists or the
      // payload is current, so the identity can be asked for without an error. Games and solutions
      // have none here and give null.
      return static_cast<const EfPlayerPortion &>(value).Address();
    case porINFOSET:
      return static_cast<const InfosetPortion &>(value).Address();
    case porNODE:
      return static_cast<const NodePortion &>(value).Address();
    case porACTION:
      return static_cast<const ActionPortion &>(value).Address();
    case porEFOUTCOME:
      return static_cast<const EfOutcomePortion &>(value).Address();
    case porNFOUTCOME:
      return static_cast<const NfOutcomePortion &>(value).Address();
    case porNFPLAYER:
      return static_cast<const NfPlayerPortion &>(value).Address();
    case porSTRATEGY:
      return static_cast<const StrategyPortion &>(value).Address();
    case porNFSUPPORT:
      return &static_cast<const NfSupportPortion &>(value).Value();
    case porEFSUPPORT:
      return &static_cast<const EfSupportPortion &>(value).Payload();
    case porEFBASIS:
      return &static_cast<const EfBasisPortion &>(value).Payload();
    default:
      return nullptr;
  }
}

bool zemGameValuesEqual(const Portion &a, const Portion &b) {
  // Only the type of a is looked at before both are cast, so the caller must pass two values of
  // the same type. Supports, bases and solutions compare by content through Value(), which throws
  // if a dated one is out of date.
  switch (a.Spec().Type) {
    case porNFSUPPORT:
      return static_cast<const NfSupportPortion &>(a).Value() ==
             static_cast<const NfSupportPortion &>(b).Value();
    case porEFSUPPORT:
      return static_cast<const EfSupportPortion &>(a).Value() ==
             static_cast<const EfSupportPortion &>(b).Value();
    case porEFBASIS:
      return static_cast<const EfBasisPortion &>(a).Value() ==
             static_cast<const EfBasisPortion &>(b).Value();
    case porMIXED:
      return static_cast<const MixedPortion &>(a).Value() ==
             static_cast<const MixedPortion &>(b).Value();
    case porBEHAV:
      return static_cast<const BehavPortion &>(a).Value() ==
             static_cast<const BehavPortion &>(b).Value();
    // Games have no equality here: the answer is false even for a value and itself.
    case porNFG:
    case porEFG:
      return false;
    default: {
      // Elements are equal when they are the same object. Two null elements are not equal, because
      // x must be non-null.
      const void *x = zemGameElementOf(a);
      return x && x == zemGameElementOf(b);
    }
  }
}

namespace {

template <class V>
bool AssignElement(Portion &lhs, const Portion &rhs) {
  // Value() of a deleted right-hand element throws before SetValue is entered, so the left side
  // keeps what it had. Both sides must be of class V.
  static_cast<V &>(lhs).SetValue(static_cast<const V &>(rhs).Value());
  return true;
}

}  // namespace

bool zemAssignGameValue(Portion &lhs, const Portion &rhs) {
  // The type of lhs alone selects the cast for both sides, so rhs must already be known to have
  // the same type.
  switch (lhs.Spec().Type) {
    case porNFG:
      return AssignElement<NfgPortion>(lhs, rhs);
    case porEFG:
      return AssignElement<EfgPortion>(lhs, rhs);
    case porEFOUTCOME:
      return AssignElement<EfOutcomePortion>(lhs, rhs);
    case porNFOUTCOME:
      return AssignElement<NfOutcomePortion>(lhs, rhs);
    case porINFOSET:
      return AssignElement<InfosetPortion>(lhs, rhs);
    case porNFPLAYER:
      return AssignElement<NfPlayerPortion>(lhs, rhs);
    case porEFPLAYER:
      return AssignElement<EfPlayerPortion>(lhs, rhs);
    case porNODE:
      return AssignElement<NodePortion>(lhs, rhs);
    case porACTION:
      return AssignElement<ActionPortion>(lhs, rhs);
    case porSTRATEGY:
      return AssignElement<StrategyPortion>(lhs, rhs);
    case porNFSUPPORT:
      // SetValue takes ownership, so it is given a fresh copy; handing it the address inside rhs
      // would give one support two owners.
      static_cast<NfSupportPortion &>(lhs).SetValue(
          new NFSupport(static_cast<const NfSupportPortion &>(rhs).Value()));
      return true;
    case porEFSUPPORT:
      static_cast<EfSupportPortion &>(lhs).SetValue(
          new EFSupport(static_cast<const EfSupportPortion &>(rhs).Value()));
      return true;
    case porEFBASIS:
      static_cast<EfBasisPortion &>(lhs).SetValue(
          new EFBasis(static_cast<const EfBasisPortion &>(rhs).Value()));
      return true;
    // Solutions end here along with types that are no game values: false tells the caller that
    // nothing was assigned.
    default:
      return false;
  }
}
