/*
 * Carries out the sharing and release behind value and reference copies. A reference copy shares
 * its source's cell or counted stream holder, and finds its referent through a counted link that
 * also holds the referent's game. Numbers and booleans sit as plain words inside the value until a
 * reference copy, or a number that fits no word, calls for a cell; a value never moves back out of
 * its cell. On destruction the payload count drops first, then the base destructor gives up the
 * link and with it the game.
 */
#include "language/portion.h"

#include <new>
#include <utility>

#include "language/jorvel.h"

// ---------------------------------------------------------------- base

void Portion::Output(gOutput &out) const {
  out.SetWidth(WriteWidth);
  out.SetPrecision(WriteDecimals);
  if (WriteExpmode)
    out.SetExponentMode();
  else
    out.SetFixedMode();
}

PortionLink *Portion::OwnLink() const {
  // A new link starts with count 1, which is this value's own hold, so a count above 1 means that
  // reference copies exist.
  if (!link) link = new PortionLink(const_cast<Portion *>(this));
  return link;
}

void Portion::ReleaseLink() noexcept {
  if (link->target == this) {
    // The game goes before target is cleared, because ReleaseGame acts only while the link still
    // names this value as its target.
    ReleaseGame();
    link->target = nullptr;
  }
  // A value with two reference copies has count 3. Destroying the value leaves 2 and a null
  // target, and the last copy to go deletes the link.
  if (--link->count == 0) delete link;
  link = nullptr;
}

void Portion::LinkTo(const Portion &source) {
  // A reference copy holds the link of the value it stands for, live or
  // already cleared; any other source is the referent itself.
  PortionLink *target = (source.link && source.link->target != &source) ? source.link
                                                                         : source.OwnLink();
  if (target == link) return;
  ++target->count;
  if (link) ReleaseLink();
  link = target;
}

void Portion::SetReferent(Portion *value) {
  if (value == this) return;
  if (!value) {
    // Only a link to another value is dropped. A link that names this value stays, since its
    // reference copies and its game depend on it.
    if (link && link->target != this) ReleaseLink();
    return;
  }
  LinkTo(*value);
}

Portion *Portion::Referent() const {
  if (!IsReference() || !link || !link->target) return const_cast<Portion *>(this);
  return link->target;
}

bool Portion::GameIsEfg() const {
  const PortionType type = Spec().Type;
  if (type == porEFG) return true;
  if (type == porNFG) return false;
  // A reference copy shares the referent's link, so the target test keeps it from reporting the
  // referent's flag as its own.
  return link && link->target == this && link->gameIsEfg;
}

void Portion::ReleaseGame() noexcept {
  if (!link || link->target != this || !link->game) return;
  void *old = link->game;
  // Both fields are saved and then cleared before the deletion, so the link no longer names the
  // game while zemDeleteGame runs.
  const bool oldIsEfg = link->gameIsEfg;
  link->game = nullptr;
  link->gameIsEfg = false;
  if (--Jorvel::GameRefCount(old) == 0) zemDeleteGame(old, oldIsEfg);
}

void Portion::StoreGame(void *g, bool isEfg) {
  // Going on with the same game would be harmful: at count 1, ReleaseGame would delete the very
  // game about to be stored.
  if (g == Game()) return;
  if (link && link->target != this) return;  // a reference copy
  // The link and the new count are found first: should either fail to be
  // made, nothing has changed. The link comes first, as the value owns it
  // whatever happens next; a count entry made before a failing link would
  // stay in the table with nobody to remove it.
  PortionLink *own = g ? OwnLink() : link;
  int *count = g ? &Jorvel::GameRefCount(g) : nullptr;
  ReleaseGame();
  // Clearing the game of a value that never had a link leaves nothing to update.
  if (!own) return;
  own->game = g;
  own->gameIsEfg = g && isEfg;
  if (count) ++*count;
}

void Portion::SetGame(Nfg *g) { StoreGame(g, false); }

void Portion::SetGame(Efg *g) { StoreGame(g, true); }

gOutput &operator<<(gOutput &out, Portion *value) {
  value->Output(out);
  return out;
}

// ---------------------------------------------------------------- scalars

void NullPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}

gText NullPortion::OutputString() const {
  return "Null(" + PortionSpecToText(PortionSpec(dataType, 0, false)) + ")";
}

void ReferencePortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}

gText ReferencePortion::OutputString() const { return "(Reference) \"" + name + "\""; }

void PrecisionPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}

gText PrecisionPortion::OutputString() const {
  return cell->value == 0 ? "Float" : "Rational";
}

template <class N>
void NumberPortion::Cell::Assign(N &&x) {
  // Once the cell holds a gNumber, even a double or small integer is assigned into it, so
  // references given out by Pin stay valid.
  if (kind == Held::cell) {
    number = std::forward<N>(x);
    return;
  }
  int64_t word;
  // Precision is tested before wholeness, so a double 2.0 stays a double and does not become the
  // word integer 2.
  if (x.Precision() == precDOUBLE) {
    real = x.ToDouble();
    kind = Held::real;
  } else if (x.IsWordInteger(word)) {
    integer = word;
    kind = Held::integer;
  } else {
    Become(std::forward<N>(x));
  }
}

void NumberPortion::Cell::Set(const gNumber &x) { Assign(x); }

void NumberPortion::Cell::Set(gNumber &&x) { Assign(std::move(x)); }

void NumberPortion::Cell::Become(const gNumber &x) { Become(gNumber(x)); }

void NumberPortion::Cell::Become(gNumber &&x) noexcept {
  // The gNumber is built in the bytes of the old word, so x must not depend on that word. kind
  // changes afterwards, as it tells the destructor to destroy a gNumber.
  new (&number) gNumber(std::move(x));
  kind = Held::cell;
}

// The value, its storage and its reference copies fit in few words: a
// list of a million numbers holds a pointer and one such value for each.
static_assert(sizeof(NumberPortion) <= 32);

// An exact 7 is kept as a word integer, a double 0.5 as a double, and 1/3 in a new cell. Any old
// cell pointer would be overwritten, so callers use this only when the value has no cell.
template <class N>
void NumberPortion::Hold(N &&number) {
  int64_t word;
  if (number.Precision() == precDOUBLE) {
    real = number.ToDouble();
    held = Held::real;
  } else if (number.IsWordInteger(word)) {
    integer = word;
    held = Held::integer;
  } else {
    cell = new Cell(std::forward<N>(number));
    held = Held::cell;
  }
}

// The inline constructors in the header call Hold, whose body is visible only here, so both forms
// are instantiated explicitly.
template void NumberPortion::Hold<const gNumber &>(const gNumber &);
template void NumberPortion::Hold<gNumber>(gNumber &&);

void NumberPortion::ToCell() const {
  if (held == Held::cell) return;
  // The word and the cell pointer share one union, so the cell is built from the word before the
  // pointer overwrites it.
  Cell *c = held == Held::real ? new Cell(Held::real, 0, real) : new Cell(Held::integer, integer, 0);
  cell = c;
  held = Held::cell;
}

void NumberPortion::SetValueFrom(const NumberPortion &source) {
  int64_t word;
  double x;
  const Form form = source.Read(word, x);
  // For an exact form Read sets neither word nor x, so the number is taken through Exact instead.
  if (form == Form::exact) {
    SetValue(source.Exact());
    return;
  }
  const Held kind = form == Form::real ? Held::real : Held::integer;
  if (held == Held::cell) {
    cell->SetWord(kind, word, x);
  } else {
    held = kind;
    if (kind == Held::real)
      real = x;
    else
      integer = word;
  }
}

NumberPortion::NumberPortion(const NumberPortion &source, bool reference) : isRef(reference) {
  // The source moves its number into a cell first, so that both values can hold the same one. The
  // count rises last, since LinkTo may fail to allocate and this destructor would then not run to
  // lower it.
  source.ToCell();
  if (reference) LinkTo(source);
  cell = source.cell;
  held = Held::cell;
  ++cell->count;
}

NumberPortion::~NumberPortion() {
  if (held == Held::cell && --cell->count == 0) delete cell;
}

gNumber &NumberPortion::Value() const {
  ToCell();
  // Pin turns a word in the cell into a gNumber, which later assignments change in place.
  return cell->Pin();
}

void NumberPortion::SetValue(const gNumber &number) {
  if (held == Held::cell)
    cell->Set(number);
  else
    Hold(number);
}

void NumberPortion::SetValue(gNumber &&number) {
  if (held == Held::cell)
    cell->Set(std::move(number));
  else
    Hold(std::move(number));
}

Portion *NumberPortion::ValCopy() const {
  switch (held) {
    case Held::integer:
      return new NumberPortion(Word{}, Held::integer, integer, 0);
    case Held::real:
      return new NumberPortion(Word{}, Held::real, 0, real);
    case Held::cell:
      break;
  }
  // A word held in the source's cell is copied back into an inline word, so copying a shared
  // counter makes no cell. A pinned gNumber goes through Hold and may become a word again too.
  switch (cell->kind) {
    case Held::integer:
      return new NumberPortion(Word{}, Held::integer, cell->integer, 0);
    case Held::real:
      return new NumberPortion(Word{}, Held::real, 0, cell->real);
    case Held::cell:
      break;
  }
  return new NumberPortion(cell->number);
}

Portion *NumberPortion::RefCopy() const { return new NumberPortion(*this, true); }

void NumberPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << Number();
}

gText NumberPortion::OutputString() const { return ToText(Number()); }

void TextPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}

gText TextPortion::OutputString() const {
  if (WriteQuote) return "\"" + cell->value + "\"";
  return cell->value;
}

void BoolPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}

// Shares the value's storage and its reference copies in 32 bytes, like
// the numbers: a loop condition makes and drops one on every test.
static_assert(sizeof(BoolPortion) <= 32);

void BoolPortion::ToCell() const {
  if (inCell) return;
  // As with numbers, the int is read into the new cell before the pointer replaces it in the
  // union.
  gPortionCell<int> *c = new gPortionCell<int>(word);
  cell = c;
  inCell = true;
}

BoolPortion::BoolPortion(const BoolPortion &source, bool reference) : isRef(reference) {
  source.ToCell();
  if (reference) LinkTo(source);
  cell = source.cell;
  inCell = true;
  ++cell->count;
}

BoolPortion::~BoolPortion() {
  // Without inCell the union holds the int, not a pointer, so the flag must be tested first.
  if (inCell && --cell->count == 0) delete cell;
}

gText BoolPortion::OutputString() const {
  switch (Value()) {
    case 0:
      return "False";
    case 1:
      return "True";
    default:
      return "Unknown";
  }
}

// ---------------------------------------------------------------- streams

namespace {

// Streams are compared by address, so the last value holding a process-wide stream deletes its
// holder but not the stream.
bool IsProcessStream(const gOutput *s) {
  return s == &gout || s == &gerr || s == &gNullOut;
}

bool IsProcessStream(const gInput *s) { return s == &gin || s == &gNullIn; }

}  // namespace

OutputPortion::OutputPortion(const OutputPortion &source, bool reference)
    : Portion(), rep(source.rep), isRef(reference) {
  // Value copies count here as well as reference copies, but only the latter are linked to the
  // source.
  ++rep->count;
  if (reference) LinkTo(source);
}

OutputPortion::~OutputPortion() {
  if (--rep->count > 0) return;
  if (!IsProcessStream(rep->stream)) delete rep->stream;
  delete rep;
}

void OutputPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}

InputPortion::InputPortion(const InputPortion &source, bool reference)
    : Portion(), rep(source.rep), isRef(reference) {
  ++rep->count;
  if (reference) LinkTo(source);
}

InputPortion::~InputPortion() {
  // A value with one value copy and one reference copy gives count 3; the first two to go only
  // lower it, in whatever order they are destroyed.
  if (--rep->count > 0) return;
  if (!IsProcessStream(rep->stream)) delete rep->stream;
  delete rep;
}

void InputPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}
