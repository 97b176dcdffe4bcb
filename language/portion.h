#ifndef LANGUAGE_PORTION_H
#define LANGUAGE_PORTION_H

// The values of the language: the base class Portion, the print settings,
// the per-class pools and the scalar values.
//
// Whoever holds a value's pointer owns it (a variable, a list, an argument
// array) and deletes it through the virtual destructor.
//
// Copies. ValCopy gives an independent value. RefCopy gives a reference
// copy: it shares the payload of the value it stands for (its referent), so
// that assignment through it changes that value. A reference copy of a
// reference copy stands for the same referent. A reference copy holds no
// game reference: its Game() is null.
//
// Payloads live in one of three ways:
//  - inline (NullPortion, ReferencePortion), with no reference copies;
//  - in a cell (gPortionCell): ValCopy makes a new cell, RefCopy shares it;
//  - in a counted rep: ValCopy and RefCopy both share it.
// Cells are counted too, so a cell lives while its value or any reference
// copy of it does. The link from a reference copy to its referent goes
// through a counted PortionLink that the referent clears when it is
// destroyed: a reference copy that outlives its referent still reads and
// writes the shared payload, but never reaches the destroyed object, and
// its Referent() is then itself.
//
// Game references. A value that carries a game (an Nfg or an extensive
// form) counts once in the machine's table of game counts
// (Jorvel::GameRefCount); SetGame moves the count and deletes a game whose
// count reaches 0. The destructor releases the game, so a game lives while
// some value that is no reference copy carries it. The game is kept in the
// value's link, made when the first game or reference copy comes, so that
// the many values that never carry a game hold one pointer, not three
// fields.
//
// Pools. Every value class takes its objects from a gPool of its own
// (gPooled); cells and links are pooled the same way. A pool serves only
// blocks of its own class's size: a class derived elsewhere that adds
// fields gets its blocks from the global allocator. Built with ZEM_NO_POOL,
// every block comes from the global allocator.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "foundation/gnumber.h"
#include "foundation/gpool.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "language/portionspec.h"

class Nfg;
class Efg;

// Class-specific allocation from one pool per class T. The pool is built on
// first use and never destroyed, so values may be made and deleted from any
// static constructor or destructor.
template <class T>
class gPooled {
 public:
  static void *operator new(std::size_t size) {
    if (size != sizeof(T)) return ::operator new(size);
    return Pool().Alloc();
  }
  static void operator delete(void *block, std::size_t size) noexcept {
    if (!block) return;
    if (size != sizeof(T)) {
      ::operator delete(block);
      return;
    }
    Pool().Free(block);
  }
  static gPool &Pool() {
    static gPool *const pool = new gPool(sizeof(T));
    return *pool;
  }
};

// A payload shared by a value and its reference copies; count is the number
// of values holding it.
template <class T>
class gPortionCell : public gPooled<gPortionCell<T>> {
 public:
  explicit gPortionCell(const T &v) : value(v) {}
  explicit gPortionCell(T &&v) : value(std::move(v)) {}
  T value;
  int count = 1;
};

class Portion;

// The link between a value and its reference copies. target is the value
// (null once it is destroyed); count is the number of values holding the
// link, the value itself included while it lives; game and gameIsEfg are
// the target's game reference.
class PortionLink : public gPooled<PortionLink> {
 public:
  explicit PortionLink(Portion *p) : target(p) {}
  Portion *target;
  void *game = nullptr;
  int count = 1;
  bool gameIsEfg = false;
};

class Portion {
 public:
  Portion() = default;
  Portion(const Portion &) = delete;
  Portion &operator=(const Portion &) = delete;
  // Releases the game reference (which may delete the game) and the link to
  // the reference copies.
  virtual ~Portion() {
    if (link) ReleaseLink();
  }

  // The value's type.
  virtual PortionSpec Spec() const = 0;
  // Applies the print settings to out (width, decimals, real format; out
  // keeps them afterwards); every subclass calls this first and then writes
  // its own text.
  virtual void Output(gOutput &out) const;
  // The value's text, independent of the stream settings.
  virtual gText OutputString() const = 0;
  // A new value of the same class that is no reference copy.
  virtual Portion *ValCopy() const = 0;
  // A new reference copy standing for Referent().
  virtual Portion *RefCopy() const = 0;
  virtual bool IsReference() const = 0;

  // Makes this value stand for the referent of value (value itself when it
  // is no reference copy); null makes it stand for nothing else. value
  // must be of this value's class and share its payload: RefCopy is the
  // one ordinary user.
  void SetReferent(Portion *value);
  // For a reference copy, the value it stands for, or the copy itself once
  // that value has been destroyed; for any other value, the value itself.
  Portion *Referent() const;
  // Whether some reference copy standing for this value is alive.
  bool HasReferenceCopies() const {
    return link && link->target == this && link->count > 1;
  }

  // The game this value belongs to, null when none (and for every
  // reference copy).
  void *Game() const { return link && link->target == this ? link->game : nullptr; }
  // True for an EFG value, false for an NFG value, else whether the game
  // field holds an extensive form.
  bool GameIsEfg() const;
  // Moves the game reference: releases the current game (deleting it when
  // its count falls to 0) and counts the new one. Nothing happens when g is
  // the current game. Normal-form classes use the Nfg form, extensive-form
  // classes the Efg form. A reference copy carries no game: its SetGame
  // changes nothing.
  void SetGame(Nfg *g);
  void SetGame(Efg *g);

  // The print settings, shared by all values. The general built-ins set all
  // ten at start-up and whenever Format[] or ListFormat[] changes one; the
  // values here are those before that first call.
  static inline int WriteWidth = 0;
  static inline int WriteDecimals = 6;
  static inline bool WriteExpmode = false;
  static inline bool WriteQuote = true;
  static inline bool WriteListBraces = true;
  static inline bool WriteListCommas = true;
  static inline int WriteListLF = 0;
  static inline int WriteListIndent = 2;
  static inline bool WriteSolutionInfo = false;
  static inline bool WriteSolutionNames = true;

  static void SetWriteWidth(int width) { WriteWidth = width; }
  static void SetWriteDecimals(int decimals) { WriteDecimals = decimals; }
  static void SetWriteExpmode(bool expmode) { WriteExpmode = expmode; }
  static void SetWriteQuote(bool quote) { WriteQuote = quote; }
  static void SetWriteListBraces(bool braces) { WriteListBraces = braces; }
  static void SetWriteListCommas(bool commas) { WriteListCommas = commas; }
  static void SetWriteListLF(int lf) { WriteListLF = lf; }
  static void SetWriteListIndent(int indent) { WriteListIndent = indent; }
  static void SetWriteSolutionInfo(bool info) { WriteSolutionInfo = info; }
  static void SetWriteSolutionNames(bool names) { WriteSolutionNames = names; }

 protected:
  // Links this new reference copy to the referent of source: the value
  // source stands for, or source itself when it is no reference copy.
  void LinkTo(const Portion &source);

 private:
  // The link of this value as a referent, made on first use.
  PortionLink *OwnLink() const;
  // Drops this value's hold on its link, clearing it when this value is
  // its target; the value has a link.
  void ReleaseLink() noexcept;
  // Takes 1 from the count of the current game, deleting the game at 0.
  void ReleaseGame() noexcept;

  // Stores g in this value's link, counted already.
  void StoreGame(void *g, bool isEfg);

  mutable PortionLink *link = nullptr;
};

// Calls value->Output(out).
gOutput &operator<<(gOutput &out, Portion *value);
// The same for every kind of stream and value pointer, so that writing a
// value to a derived stream (gout, a gStringOutput) picks this over the
// stream's own pointer output.
template <class Out, class P>
  requires std::is_base_of_v<gOutput, Out> && std::is_base_of_v<Portion, P>
Out &operator<<(Out &out, P *value) {
  value->Output(out);
  return out;
}

// The hooks into the game model, defined with the game-element values.
//
// Deletes a game whose last value has gone, each form through its own
// destructor.
void zemDeleteGame(void *game, bool isEfg) noexcept;
// For a value of one of the kinds that game edits can invalidate (EFSUPPORT,
// EFBASIS, EFPLAYER, INFOSET, NODE, ACTION, EFOUTCOME, NFOUTCOME, NFPLAYER,
// STRATEGY, NFSUPPORT), the element, support or basis object it holds;
// null for any other value.
const void *zemGameElementOf(const Portion &value);
// Equality of two values of one game-element, support, basis or solution
// type (the same Spec): the same element object, or equal supports, bases
// or solutions. False for games and for any other type.
bool zemGameValuesEqual(const Portion &a, const Portion &b);
// Assignment in place between two values of one game, game-element,
// support or basis type (the same Spec): lhs takes rhs's element or game,
// or a new copy of its support or basis, through SetValue. False, with
// nothing changed, for any other type.
bool zemAssignGameValue(Portion &lhs, const Portion &rhs);

// ---------------------------------------------------------------- inline

// A NULL value: no payload but the type it stands for. Its Spec is
// {NULL, 0, nullable}. RefCopy is an independent copy.
class NullPortion : public Portion, public gPooled<NullPortion> {
 public:
  explicit NullPortion(PortionType type) : dataType(type) {}

  PortionType DataType() const { return dataType; }

  PortionSpec Spec() const override { return PortionSpec(porNULL, 0, true); }
  void Output(gOutput &out) const override;
  // "Null(" + the type's text + ")".
  gText OutputString() const override;
  Portion *ValCopy() const override { return new NullPortion(dataType); }
  Portion *RefCopy() const override { return new NullPortion(dataType); }
  bool IsReference() const override { return false; }

 private:
  PortionType dataType;
};

// The value of a variable name in an expression: names a variable and holds
// nothing else (unrelated to reference copies).
class ReferencePortion : public Portion, public gPooled<ReferencePortion> {
 public:
  explicit ReferencePortion(const gText &variable) : name(variable) {}

  const gText &Value() const { return name; }

  PortionSpec Spec() const override { return PortionSpec(porREFERENCE); }
  void Output(gOutput &out) const override;
  // "(Reference) " + the name between double quotes.
  gText OutputString() const override;
  Portion *ValCopy() const override { return new ReferencePortion(name); }
  Portion *RefCopy() const override { return new ReferencePortion(name); }
  bool IsReference() const override { return false; }

 private:
  gText name;
};

// True for a variable name's value itself; a list of them (which holds
// REFERENCE as its element type) is an ordinary list.
inline bool IsReferenceValue(const Portion *value) {
  const PortionSpec s = value->Spec();
  return s.Type == porREFERENCE && s.Depth == 0;
}

// ---------------------------------------------------------------- cells

// The common part of the values whose payload lives in a cell shared by the
// value and its reference copies.
template <class T>
class gCellPortion : public Portion {
 public:
  bool IsReference() const override { return isRef; }

 protected:
  explicit gCellPortion(const T &value) : cell(new gPortionCell<T>(value)) {}
  // Takes over value: a result built for a new value is not copied again.
  explicit gCellPortion(T &&value) : cell(new gPortionCell<T>(std::move(value))) {}
  // Shares source's cell; a reference copy is linked to source's referent.
  gCellPortion(const gCellPortion &source, bool reference)
      : Portion(), cell(source.cell), isRef(reference) {
    ++cell->count;
    if (reference) LinkTo(source);
  }
  ~gCellPortion() override {
    if (--cell->count == 0) delete cell;
  }

  gPortionCell<T> *cell;
  bool isRef = false;
};

// PRECISION: 0 for float precision, any other value for rational.
class PrecisionPortion : public gCellPortion<int>, public gPooled<PrecisionPortion> {
 public:
  explicit PrecisionPortion(int precision) : gCellPortion<int>(precision) {}
  PrecisionPortion(const PrecisionPortion &source, bool reference)
      : gCellPortion<int>(source, reference) {}

  int Value() const { return cell->value; }
  void SetValue(int precision) { cell->value = precision; }

  PortionSpec Spec() const override { return PortionSpec(porPRECISION); }
  void Output(gOutput &out) const override;
  // "Float" for 0, else "Rational".
  gText OutputString() const override;
  Portion *ValCopy() const override { return new PrecisionPortion(cell->value); }
  Portion *RefCopy() const override { return new PrecisionPortion(*this, true); }
};

// NUMBER. A number that is a double, or an exact integer of one machine
// word, is held in the value itself; any other number, and any number that
// a reference copy shares or that Value() has handed out, lives in a cell.
// Once in a cell a number stays there. The cell holds a double or a word
// integer as a word too, until it is given a number of any other kind or
// Value() hands out a reference; from then on it holds a gNumber, which
// stays where it is, so a reference from Value() lasts as long as the
// value.
class NumberPortion : public Portion, public gPooled<NumberPortion> {
 public:
  explicit NumberPortion(const gNumber &number) { Hold(number); }
  // Takes over number, so a result beyond a word moves into the cell.
  explicit NumberPortion(gNumber &&number) { Hold(std::move(number)); }
  // Shares source's cell (moving its number into one first) as a
  // reference copy linked to source's referent.
  NumberPortion(const NumberPortion &source, bool reference);
  ~NumberPortion() override;

  // The shared number: the value and its reference copies see one number.
  gNumber &Value() const;
  // The number, by value, leaving the storage as it is.
  gNumber Number() const;

  // How the number is held, as Read finds it: an exact integer below 2^63
  // in magnitude, a double, or any other exact number (a fraction, or an
  // integer beyond a word).
  enum class Form : unsigned char { integer, real, exact };
  // Reads the number in place, building no gNumber: for Form::integer the
  // integer is in word, for Form::real the double is in real; for
  // Form::exact, Exact() reads the number.
  Form Read(int64_t &word, double &real) const;
  // The number in place, once Read has given Form::exact; the reference
  // lasts while the value and its reference copies keep their number.
  const gNumber &Exact() const;
  // Whether the number is whole (gNumber::IsInteger), read in place.
  bool IsInteger() const;
  // A value holding an exact integer below 2^63 in magnitude, or a double,
  // as a word: what the operators give for results of one word.
  static NumberPortion *FromWord(int64_t word);
  static NumberPortion *FromDouble(double real);
  // Assigns into the shared number, so the value and all its reference
  // copies see the new number.
  void SetValue(const gNumber &number);
  void SetValue(gNumber &&number);
  // The same with source's number, read in place: a word or a double
  // passes as a word, with no gNumber made for it.
  void SetValueFrom(const NumberPortion &source);

  PortionSpec Spec() const override { return PortionSpec(porNUMBER); }
  // Writes the number through the stream's number output, under the width,
  // decimals and mode just applied.
  void Output(gOutput &out) const override;
  gText OutputString() const override;
  Portion *ValCopy() const override;
  Portion *RefCopy() const override;
  bool IsReference() const override { return isRef; }

 private:
  // In a value: the number is the word integer, the double, or in the
  // cell. In a cell: the word integer, the double, or a gNumber.
  enum class Held : unsigned char { integer, real, cell };
  class Cell;

  // Holds number (a gNumber, taken over when an rvalue) in this value or a
  // new cell; the storage is empty.
  template <class N>
  void Hold(N &&number);
  // Moves the number into a cell of its own.
  void ToCell() const;

  // A copy of the number that source holds in words, in this value.
  struct Word {};
  NumberPortion(Word, Held kind, int64_t i, double r) : held(kind) {
    if (kind == Held::real)
      real = r;
    else
      integer = i;
  }

  union {
    mutable int64_t integer;
    mutable double real;
    mutable Cell *cell;
  };
  mutable Held held = Held::integer;
  bool isRef = false;
};

// The number that a value and its reference copies share. A variable's
// value is shared on every assignment to it, so its number lives here;
// holding a double or a word integer as a word keeps the reads, copies and
// assignments of a loop counter free of gNumber copies. kind is integer or
// real for a word, cell for a gNumber, which then stays in place.
class NumberPortion::Cell : public gPooled<NumberPortion::Cell> {
 public:
  Cell(Held k, int64_t i, double r) : kind(k) {
    if (k == Held::real)
      real = r;
    else
      integer = i;
  }
  explicit Cell(const gNumber &x) : number(x), kind(Held::cell) {}
  explicit Cell(gNumber &&x) : number(std::move(x)), kind(Held::cell) {}
  Cell(const Cell &) = delete;
  Cell &operator=(const Cell &) = delete;
  ~Cell() {
    if (kind == Held::cell) number.~gNumber();
  }

  gNumber Get() const {
    switch (kind) {
      case Held::integer:
        return gNumber(static_cast<long>(integer));
      case Held::real:
        return gNumber(real);
      case Held::cell:
        break;
    }
    return number;
  }
  // The number as a gNumber that stays in place from now on.
  gNumber &Pin() {
    if (kind != Held::cell) Become(Get());
    return number;
  }
  // Gives the cell the number x, as a word while it holds words and x is
  // a double or a word integer.
  void Set(const gNumber &x);
  void Set(gNumber &&x);
  // The same for a word integer (kind integer) or a double (kind real).
  void SetWord(Held k, int64_t i, double r) {
    if (kind == Held::cell) {
      number = k == Held::real ? gNumber(r) : gNumber(static_cast<long>(i));
    } else if (k == Held::real) {
      real = r;
      kind = k;
    } else {
      integer = i;
      kind = k;
    }
  }

  union {
    int64_t integer;
    double real;
    gNumber number;
  };
  int count = 1;
  Held kind;

 private:
  // Replaces the word by a gNumber holding x. The copy is made first, so
  // should it fail the word is unchanged.
  void Become(const gNumber &x);
  void Become(gNumber &&x) noexcept;
  template <class N>
  void Assign(N &&x);
};

inline gNumber NumberPortion::Number() const {
  switch (held) {
    case Held::integer:
      return gNumber(static_cast<long>(integer));
    case Held::real:
      return gNumber(real);
    case Held::cell:
      break;
  }
  return cell->Get();
}

inline NumberPortion::Form NumberPortion::Read(int64_t &word, double &x) const {
  Held kind = held;
  const Cell *c = nullptr;
  if (kind == Held::cell) {
    c = cell;
    kind = c->kind;
  }
  switch (kind) {
    case Held::integer:
      word = c ? c->integer : integer;
      return Form::integer;
    case Held::real:
      x = c ? c->real : real;
      return Form::real;
    case Held::cell:
      break;
  }
  // A number that Value() has pinned may still be a word or a double.
  const gNumber &number = c->number;
  if (number.Precision() == precDOUBLE) {
    x = number.DoubleValue();
    return Form::real;
  }
  return number.IsWordInteger(word) ? Form::integer : Form::exact;
}

inline const gNumber &NumberPortion::Exact() const { return cell->number; }

inline bool NumberPortion::IsInteger() const {
  int64_t word;
  double x;
  switch (Read(word, x)) {
    case Form::integer:
      return true;
    case Form::real:
      return gNumber(x).IsInteger();
    case Form::exact:
      break;
  }
  return Exact().IsInteger();
}

inline NumberPortion *NumberPortion::FromWord(int64_t word) {
  return new NumberPortion(Word{}, Held::integer, word, 0);
}

inline NumberPortion *NumberPortion::FromDouble(double x) {
  return new NumberPortion(Word{}, Held::real, 0, x);
}

class TextPortion : public gCellPortion<gText>, public gPooled<TextPortion> {
 public:
  explicit TextPortion(const gText &text) : gCellPortion<gText>(text) {}
  // Takes over text, so a text just computed (a concatenation, a line
  // read) moves into the value instead of being copied.
  explicit TextPortion(gText &&text) : gCellPortion<gText>(std::move(text)) {}
  TextPortion(const TextPortion &source, bool reference)
      : gCellPortion<gText>(source, reference) {}

  gText &Value() const { return cell->value; }
  void SetValue(const gText &text) { cell->value = text; }
  void SetValue(gText &&text) { cell->value = std::move(text); }
  // Gives this value source's text for an assignment after which source is
  // deleted: the text moves over when no other value shares source's cell,
  // and is copied otherwise.
  void SetValueFrom(TextPortion &source) {
    if (source.cell->count == 1)
      cell->value = std::move(source.cell->value);
    else
      cell->value = source.cell->value;
  }

  PortionSpec Spec() const override { return PortionSpec(porTEXT); }
  void Output(gOutput &out) const override;
  // The text, between double quotes when WriteQuote is set; nothing inside
  // is escaped.
  gText OutputString() const override;
  Portion *ValCopy() const override { return new TextPortion(cell->value); }
  Portion *RefCopy() const override { return new TextPortion(*this, true); }
};

// BOOLEAN, three-valued: 0 false, 1 true, any other value "Unknown". The
// three-valued int is held in the value itself until a reference copy
// shares it; from then on it lives in a cell that the value and its
// reference copies share, and stays there.
class BoolPortion : public Portion, public gPooled<BoolPortion> {
 public:
  explicit BoolPortion(bool value) : word(value ? 1 : 0) {}
  // The three-valued int, stored unchanged.
  explicit BoolPortion(int value) : word(value) {}
  // Shares source's cell (moving its int into one first) as a reference
  // copy linked to source's referent.
  BoolPortion(const BoolPortion &source, bool reference);
  ~BoolPortion() override;

  int Value() const { return inCell ? cell->value : word; }
  // Assigns into the shared int, so the value and all its reference copies
  // see the new state.
  void SetValue(int value) {
    if (inCell)
      cell->value = value;
    else
      word = value;
  }

  PortionSpec Spec() const override { return PortionSpec(porBOOLEAN); }
  void Output(gOutput &out) const override;
  // "True" for 1, "False" for 0, "Unknown" otherwise.
  gText OutputString() const override;
  Portion *ValCopy() const override { return new BoolPortion(Value()); }
  Portion *RefCopy() const override { return new BoolPortion(*this, true); }
  bool IsReference() const override { return isRef; }

 private:
  // Moves the int into a cell of its own.
  void ToCell() const;

  union {
    mutable int word;
    mutable gPortionCell<int> *cell;
  };
  mutable bool inCell = false;
  bool isRef = false;
};

// ---------------------------------------------------------------- reps

// A stream shared by every value that holds it, value copies included;
// the last one to go deletes it, unless it is one of the process-wide
// streams (gout, gerr, gNullOut, gin, gNullIn), which nothing deletes.
template <class S>
class gStreamRep : public gPooled<gStreamRep<S>> {
 public:
  explicit gStreamRep(S *s) : stream(s) {}
  S *stream;
  int count = 1;
};

class OutputPortion : public Portion, public gPooled<OutputPortion> {
 public:
  // Takes ownership of stream.
  explicit OutputPortion(gOutput *stream) : rep(new gStreamRep<gOutput>(stream)) {}
  // Shares source's rep; a reference copy is linked to source's referent.
  OutputPortion(const OutputPortion &source, bool reference);
  ~OutputPortion() override;

  gOutput &Value() const { return *rep->stream; }

  PortionSpec Spec() const override { return PortionSpec(porOUTPUT); }
  void Output(gOutput &out) const override;
  gText OutputString() const override { return "(Output)"; }
  Portion *ValCopy() const override { return new OutputPortion(*this, false); }
  Portion *RefCopy() const override { return new OutputPortion(*this, true); }
  bool IsReference() const override { return isRef; }

 private:
  gStreamRep<gOutput> *rep;
  bool isRef = false;
};

class InputPortion : public Portion, public gPooled<InputPortion> {
 public:
  // Takes ownership of stream.
  explicit InputPortion(gInput *stream) : rep(new gStreamRep<gInput>(stream)) {}
  InputPortion(const InputPortion &source, bool reference);
  ~InputPortion() override;

  gInput &Value() const { return *rep->stream; }

  PortionSpec Spec() const override { return PortionSpec(porINPUT); }
  void Output(gOutput &out) const override;
  gText OutputString() const override { return "(Input)"; }
  Portion *ValCopy() const override { return new InputPortion(*this, false); }
  Portion *RefCopy() const override { return new InputPortion(*this, true); }
  bool IsReference() const override { return isRef; }

 private:
  gStreamRep<gInput> *rep;
  bool isRef = false;
};

#endif  // LANGUAGE_PORTION_H
