#include "language/portion.h"

#include "language/jorvel.h"

// ---------------------------------------------------------------- base

Portion::~Portion() {
  ReleaseLink();
  ReleaseGame();
}

void Portion::Output(gOutput &out) const {
  out.SetWidth(WriteWidth);
  out.SetPrecision(WriteDecimals);
  if (WriteExpmode)
    out.SetExponentMode();
  else
    out.SetFixedMode();
}

PortionLink *Portion::OwnLink() const {
  if (!link) link = new PortionLink(const_cast<Portion *>(this));
  return link;
}

void Portion::ReleaseLink() noexcept {
  if (!link) return;
  if (link->target == this) link->target = nullptr;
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
  ReleaseLink();
  link = target;
}

void Portion::SetReferent(Portion *value) {
  if (value == this) return;
  if (!value) {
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
  return gameIsEfg;
}

void Portion::ReleaseGame() noexcept {
  if (!game) return;
  void *old = game;
  const bool oldIsEfg = gameIsEfg;
  game = nullptr;
  gameIsEfg = false;
  if (--Jorvel::GameRefCount(old) == 0) zemDeleteGame(old, oldIsEfg);
}

void Portion::SetGame(Nfg *g) {
  if (g == game) return;
  // The new count is found first: should its entry fail to be made,
  // nothing has changed.
  int *count = g ? &Jorvel::GameRefCount(g) : nullptr;
  ReleaseGame();
  game = g;
  gameIsEfg = false;
  if (count) ++*count;
}

void Portion::SetGame(Efg *g) {
  if (g == game) return;
  // The new count is found first: should its entry fail to be made,
  // nothing has changed.
  int *count = g ? &Jorvel::GameRefCount(g) : nullptr;
  ReleaseGame();
  game = g;
  gameIsEfg = true;
  if (count) ++*count;
}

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

void NumberPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << cell->value;
}

gText NumberPortion::OutputString() const { return ToText(cell->value); }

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

gText BoolPortion::OutputString() const {
  switch (cell->value) {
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

bool IsProcessStream(const gOutput *s) {
  return s == &gout || s == &gerr || s == &gNullOut;
}

bool IsProcessStream(const gInput *s) { return s == &gin || s == &gNullIn; }

}  // namespace

OutputPortion::OutputPortion(const OutputPortion &source, bool reference)
    : Portion(), rep(source.rep), isRef(reference) {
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
  if (--rep->count > 0) return;
  if (!IsProcessStream(rep->stream)) delete rep->stream;
  delete rep;
}

void InputPortion::Output(gOutput &out) const {
  Portion::Output(out);
  out << OutputString();
}
